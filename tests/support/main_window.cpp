// The main window in window tests.
#include "support/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <map>

// Two passes of the event loop let events posted while showing run, and then those posted by their
// handlers.
std::unique_ptr<Form1> start(const program_folder& folder) {
    auto w = std::make_unique<Form1>(folder.path());
    w->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return w;
}

namespace {

// Keeps lookups inside the array. For example, index 15 on an array of 15 gives null instead of
// reading past the end.
template <class T, std::size_t N>
QWidget* element(const std::array<T*, N>& controls, int index) {
    return index >= 0 && index < int(N) ? controls[index] : nullptr;
}

}  // namespace

// The three single controls are matched by their whole name. Any other name must be written
// kind(index).
QWidget* control(const Form1& w, const QString& name) {
    if (name == QLatin1String("Check4")) return w.Check4;
    if (name == QLatin1String("Combo1")) return w.Combo1;
    if (name == QLatin1String("Combo2")) return w.Combo2;
    const qsizetype open = name.indexOf(u'(');
    if (open < 0) return nullptr;
    const QString kind = name.left(open);
    // Drops the last character, taken to be ')', and reads the rest as the index. "Text3(9)" gives
    // kind "Text3" and 9. toInt gives 0 for text that is no number, so "Text1(x)" finds Text1(0).
    const int i = name.mid(open + 1).chopped(1).toInt();
    // Every kind is built with the same index, and element checks each array's bounds, though only
    // one entry is used.
    const std::map<QString, QWidget*> found{
        {"Text1", element(w.Text1, i)},   {"Text2", element(w.Text2, i)},
        {"Text3", element(w.Text3, i)},   {"Text4", element(w.Text4, i)},
        {"Text5", element(w.Text5, i)},   {"Text6", element(w.Text6, i)},
        {"Text7", element(w.Text7, i)},   {"Text8", element(w.Text8, i)},
        {"Text9", element(w.Text9, i)},   {"Text10", element(w.Text10, i)},
        {"Text11", element(w.Text11, i)}, {"Check1", element(w.Check1, i)},
        {"Check2", element(w.Check2, i)}, {"Combo3", element(w.Combo3, i)},
    };
    const auto it = found.find(kind);
    return it == found.end() ? nullptr : it->second;
}

QLineEdit* box(const Form1& w, const QString& name) {
    // A control that is not a QLineEdit, or no control at all, gives null.
    return qobject_cast<QLineEdit*>(control(w, name));
}

QMenu* pdf_menu(Form1& w) {
    for (QAction* item : w.file_menu()->actions())
        if (item->menu() && item->text() == QStringLiteral("PDFに書き出す")) return item->menu();
    return nullptr;
}

QAction* pdf_action(Form1& w, const QString& caption) {
    if (QMenu* pdf = pdf_menu(w))
        for (QAction* choice : pdf->actions())
            if (choice->text() == caption) return choice;
    return nullptr;
}

void type_text(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        // Key code 0 with the character as the event's text: the widget takes the text whatever
        // the key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

std::vector<std::string> default_settings_lines() {
    // Gives 70 lines. Six " 0 " lines come first. Each of the 3 payslips then adds ten earnings
    // flags and ten deductions flags, 60 in all. One lock line and three dependents lines follow.
    std::vector<std::string> lines(6, " 0 ");  // classes and methods
    for (int p = 0; p < 3; ++p)
        for (const char* flags : {"1100011001", "1100001100"})  // earnings, deductions
            for (const char* f = flags; *f; ++f) lines.push_back(*f == '1' ? " 1 " : " 0 ");
    lines.push_back(" 0 ");               // unlocked
    lines.insert(lines.end(), 3, " 0 ");  // dependents "０"
    return lines;
}
