// The main window in window tests: starting it on a program folder as a user does, finding a
// control by its name or an item of the PDF menu, and settei.dat as a first start writes it.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "support/program_folder.h"
#include "ui/form1.h"

class QAction;
class QLineEdit;
class QMenu;

// Starts the program on `folder` the way a user does: the window is built and shown, and the
// first turns of the event loop run (start-up notes appear then).
[[nodiscard]] std::unique_ptr<Form1> start(const program_folder& folder);

// The control named like "Text3(9)", "Check4" or "Combo1", taken from the window's public
// controls; null when there is none of that name.
[[nodiscard]] QWidget* control(const Form1& w, const QString& name);
[[nodiscard]] QLineEdit* box(const Form1& w, const QString& name);

// The ファイル menu's submenu PDFに書き出す, or null.
[[nodiscard]] QMenu* pdf_menu(Form1& w);
// The item `caption` (全部, 左, 中, 右 or 画面) of that submenu, or null.
[[nodiscard]] QAction* pdf_action(Form1& w, const QString& caption);

// Types `text` into the focused part of `target` as key presses carrying the text, which, unlike
// QTest::keyClicks, also carries full-width and Japanese characters.
void type_text(QWidget* target, const QString& text);

// The window of type T that the main window has made and shows now, or nullptr.
template <class T>
[[nodiscard]] T* shown_window(const Form1& w) {
    for (T* window : w.findChildren<T*>(Qt::FindDirectChildrenOnly))
        if (window->isVisible()) return window;
    return nullptr;
}

// settei.dat as a first start writes it, line by line.
[[nodiscard]] std::vector<std::string> default_settings_lines();
