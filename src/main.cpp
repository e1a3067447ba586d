// Starts the program: the application object and the main window, on the program's places.
#include <QApplication>
#include <QIcon>

#include "storage/program_lock.h"
#include "storage/program_places.h"
#include "ui/data_folder.h"
#include "ui/form1.h"
#include "ui/message_box.h"
#include "ui/session_end.h"
#include "ui/text.h"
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

    // One copy at a time on a data folder: two windows would overwrite each other's files. The
    // lock is held until the program ends.
    program_lock lock(places.data / "payslip.lock");
    const QString title = QStringLiteral("注意");
    const lock_taken taken = lock.take(
        {[&](const std::string& text) { return ask_yes_no(nullptr, title, to_qstring(text)); },
         [&](const std::string& text) { warn(nullptr, title, to_qstring(text)); }});
    if (!taken.start) return 1;

    offer_portable_data(places);  // at the first installed start only

    Form1 w(places);
    if (!taken.note.empty()) w.tell_at_start(to_qstring(taken.note));
    end_session_with(w);
    w.show();
    return app.exec();
}
