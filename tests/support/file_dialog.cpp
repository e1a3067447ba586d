// The payslip file dialog in window tests.
#include "support/file_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// findChild gives the first files child of the window, or nullptr when none has been made.
files* dialog_of(const Form1& w) { return w.findChild<files*>(); }

void choose_file(files& d, const QString& name) {
    const QList<QListWidgetItem*> found = d.File1->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    // Scrolled into view first so the click point taken from visualItemRect lies inside the
    // viewport.
    d.File1->scrollToItem(found[0]);
    QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {},
                      d.File1->visualItemRect(found[0]).center());
}

files& save_as(Form1& w, const QString& name) {
    w.files_save_show();
    // Dereferenced without a check, so files_save_show must have made the dialog.
    files& d = *dialog_of(w);
    d.Text1->setText(name);
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    return d;
}

files& open_file(Form1& w, const QString& name) {
    w.files_open_show();
    files& d = *dialog_of(w);
    choose_file(d, name);
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    return d;
}
