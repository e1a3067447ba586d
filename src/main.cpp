// Starts the program: the application object and the main window, on the program's places.
#include <QApplication>
#include <QIcon>
#include <QLockFile>

#include "storage/program_places.h"
#include "ui/data_folder.h"
#include "ui/form1.h"
#include "ui/message_box.h"
#include "ui/session_end.h"
#include "ui/window_fonts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    use_japanese_toolkit_texts(app);
    use_window_font_everywhere();
    // The installed menu entry and icon go by this name (PAYSLIP_APP_ID, cmake/packaging.cmake):
    // the desktop then shows the program's own icon on its window. A run that is not installed
    // finds no icon and keeps the default one.
    app.setDesktopFileName(QStringLiteral(PAYSLIP_APP_ID));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral(PAYSLIP_APP_ID)));
    // The user's data folder of an installed run is named after the program:
    // ~/.local/share/payslip.
    QCoreApplication::setApplicationName(QStringLiteral("payslip"));
    const program_places places =
        places_of_program(QCoreApplication::applicationDirPath().toStdString(), user_data_folder());
    make_data_folder_or_warn(places);

    // One copy at a time on a program folder: two windows would overwrite each other's files.
    // A lock left by a copy that was killed is taken over; a folder where no lock can be made
    // (read-only) does not stop the program, which then says so at its first save.
    QLockFile lock(QString::fromStdString((places.data / "payslip.lock").string()));
    lock.setStaleLockTime(0);  // only a lock whose process is gone is stale, however old
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) {
        warn(nullptr, QStringLiteral("注意"),
             QStringLiteral("給与明細はすでに起動しています。\n"
                            "同じフォルダの給与明細を二つ同時には開けません。"
                            "起動している方の画面をお使い下さい。"));
        return 1;
    }

    offer_portable_data(places);  // at the first installed start only

    Form1 w(places);
    end_session_with(w);
    w.show();
    return app.exec();
}
