// The program's message boxes: a warning with OK, and a question with Yes and No. Every box stays
// wholly on the screen.
#pragma once

class QString;
class QWidget;

// Shows a modal box with the warning icon and an OK button, and waits until it is closed.
void warn(QWidget* parent, const QString& title, const QString& text);
// The same box, its text selectable with the mouse or the keyboard, so that the user can copy
// what it shows (an address).
void warn_selectable(QWidget* parent, const QString& title, const QString& text);

// Asks a question in a modal box with the warning icon and Yes and No; No is the default, so
// that Enter never throws work away. True only for Yes: Esc and the close box mean No.
[[nodiscard]] bool ask_yes_no(QWidget* parent, const QString& title, const QString& text);
