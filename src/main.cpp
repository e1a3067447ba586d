// Starts the program: the application object and the main window, from the program's folder.
#include <QApplication>

#include "ui/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Form1 w(QCoreApplication::applicationDirPath().toStdString());
    w.show();
    return app.exec();
}
