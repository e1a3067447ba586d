// The help window "ヘルプ": the entries of help.dat, where to read more, and the manual's address.
#pragma once

#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScreen;

// The address of the user's manual shipped with the program: manual/index.html in the folder of
// the shipped files, as a file URL.
[[nodiscard]] QUrl manual_url(const std::filesystem::path& shipped_folder);

// What the help list shows of an entry: the entry from its second character on, since the
// first is a marker; an entry of one character or none shows as an empty row.
[[nodiscard]] QString help_row(const std::string& entry);

class Form4 : public QWidget {
    // For qobject_cast and findChildren<Form4*>; no slots of its own.
    Q_OBJECT

public:
    // A help window showing `manual` as the manual's address. It is discarded when closed.
    Form4(const QUrl& manual, QWidget* parent);

    // Places the window, frame and all, centred across `screen`, its top edge at `top` (the main
    // window's), keeping its size; where that would reach past the screen's available area, as
    // close to that place as the area allows. Placed before it first shows, it is placed again
    // once the window manager has framed it, the frame's size then being known.
    void place_at_top(int top, const QScreen* screen);
    // Empties the list and fills it with one row for each entry; no row is chosen.
    void show_entries(const std::vector<std::string>& entries);

    QLabel* Label1 = nullptr;         // "ヘルプの画面"
    QListWidget* List1 = nullptr;     // the help entries
    QLabel* Label2 = nullptr;         // where to read more
    QLabel* Label3 = nullptr;         // how to reach the manual
    QLabel* Label4 = nullptr;         // the version that reads and writes payslip files
    QLineEdit* Text1 = nullptr;       // the manual's address, to select and copy
    QPushButton* Command1 = nullptr;  // "終了"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void on_Command1_clicked();
    void place();

    QRect screen_area_;     // the screen it is centred on; empty until place_at_top()
    QRect available_area_;  // that screen less its panels: the window stays inside it
    int top_ = 0;           // where its top edge goes
};
