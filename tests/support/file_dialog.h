// The payslip file dialog in window tests: saving and opening through it as a user does.
#pragma once

#include <QString>

#include "ui/files.h"
#include "ui/form1.h"

// The file dialog the main window made, or nullptr.
[[nodiscard]] files* dialog_of(const Form1& w);
// Clicks a file of the file list, as the user chooses one.
void choose_file(files& d, const QString& name);
// Saves through the menu's 保存… under `name`; the caller's answerer answers the boxes.
files& save_as(Form1& w, const QString& name);
// Opens through the menu's 開く… (answered Yes first by the caller's answerer) the file `name`
// of the payslip folder.
files& open_file(Form1& w, const QString& name);
