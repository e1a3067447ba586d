// The folder the save dialogs start in, remembered between runs.
#include "ui/export_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The key keeps its first name: the folder was first remembered for PDF files alone.
const QString folder_key = QStringLiteral("pdf/folder");

QSettings preferences() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("payslip"),
                     QStringLiteral("payslip"));
}

}  // namespace

QString export_folder() {
    const QString remembered = preferences().value(folder_key).toString();
    for (const QString& folder :
         {remembered, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return QDir::homePath();
}

void remember_export_folder(const QString& folder) {
    QSettings kept = preferences();
    kept.setValue(folder_key, folder);
}
