// The folder where the save dialogs for PDF and CSV files start: the folder of the last file
// written, kept in the user's own configuration (~/.config/payslip/payslip.conf), never in the
// data files.
#pragma once

#include <QString>

// The folder of the last file written while it is there, else the documents folder, else the
// home folder.
[[nodiscard]] QString export_folder();
// Remembers the folder of a file just written. Losing this preference costs the user one more
// choice of folder, never any data: a configuration that cannot be written is not told.
void remember_export_folder(const QString& folder);
