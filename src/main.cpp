// Starts the program: the application object and the main window, from the program's folder.
#include <QApplication>
#include <QLockFile>

#include "ui/form1.h"
#include "ui/message_box.h"
#include "ui/session_end.h"
#include "ui/window_fonts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    use_japanese_toolkit_texts(app);
    use_window_font_everywhere();
    const QString folder = QCoreApplication::applicationDirPath();

    // One copy at a time on a program folder: two windows would overwrite each other's files.
    // A lock left by a copy that was killed is taken over; a folder where no lock can be made
    // (read-only) does not stop the program, which then says so at its first save.
    QLockFile lock(folder + QStringLiteral("/payslip.lock"));
    lock.setStaleLockTime(0);  // only a lock whose process is gone is stale, however old
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) {
        warn(nullptr, QStringLiteral("注意"),
             QStringLiteral("給与明細はすでに起動しています。\n"
                            "同じフォルダの給与明細を二つ同時には開けません。"
                            "起動している方の画面をお使い下さい。"));
        return 1;
    }

    Form1 w(folder.toStdString());
    end_session_with(w);
    w.show();
    return app.exec();
}
