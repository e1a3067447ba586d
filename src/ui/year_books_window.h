// The window "年間集計": the year's sheet of one employee from every saved payslip file (and the
// month on screen), the months held twice with the choice of which counts, the files that could
// not be read, and the sheet out as CSV, on paper and as PDF.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <vector>

#include "model/pay_calc.h"
#include "model/year_books.h"
#include "storage/payslip_folder.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

// What the window needs from the main window. It never touches the main window's boxes.
struct year_books_host {
    std::filesystem::path payslip_folder;          // files/ beside the program
    std::function<payslip_workspace()> on_screen;  // the month on screen, as it stands
    std::function<pay_tables()> tables;            // for telling a month not calculated
    std::function<paid_in()> paid;                 // the shop's pay day
    std::function<QDate()> today;                  // the date a sheet is made
};

class year_books_window : public QWidget {
    // So that qobject_cast and findChild know the window.
    Q_OBJECT

public:
    year_books_window(year_books_host host, QWidget* parent);

    QComboBox* Combo1 = nullptr;      // the year (of payment)
    QComboBox* Combo2 = nullptr;      // the employee
    QTableWidget* Grid1 = nullptr;    // the sheet
    QTabWidget* Tab1 = nullptr;       // 重複する月, 読めなかったファイル
    QTableWidget* Grid2 = nullptr;    // the months held twice, with the file that counts
    QTableWidget* Grid3 = nullptr;    // the files left out, with their reasons
    QLabel* Label1 = nullptr;         // what was read
    QPushButton* Command1 = nullptr;  // "読み直す"
    QPushButton* Command2 = nullptr;  // "CSV（この人）…"
    QPushButton* Command3 = nullptr;  // "CSV（全員）…"
    QPushButton* Command4 = nullptr;  // "印刷"
    QPushButton* Command5 = nullptr;  // "PDF…"
    QPushButton* Command6 = nullptr;  // "年末調整…"
    QPushButton* Command7 = nullptr;  // "閉じる"
    QPushButton* Command8 = nullptr;  // "PDF（全員）…"

    // Reads the payslip folder and the month on screen again, and shows the year of the month on
    // screen (else the latest) and its first employee, unless the choice still holds.
    void read_again();

    // Opens the year-end adjustment of the employee and year shown; 年末調整… stays greyed while
    // none is set.
    void set_open_year_end(std::function<void(const employee_year_totals&)> open);

    // Asks where to write a file, proposing `proposed` (a full path) and naming the kind of file
    // (`filter`, as a file dialog takes it); empty when cancelled. The standard save dialog,
    // unless a test puts its own answer here.
    std::function<QString(const QString& proposed, const QString& filter)> ask_path;

    // The sheet shown, and the sheets of every employee of the year shown.
    [[nodiscard]] const year_sheet& shown_sheet() const { return sheet_; }
    [[nodiscard]] std::vector<year_sheet> sheets_of_shown_year() const;

private:
    void build();
    void fill_years();
    void fill_employees();
    void show_sheet();
    void show_duplicates();
    void show_left_out();
    [[nodiscard]] int shown_employee() const;
    [[nodiscard]] int shown_year() const;

    void on_Combo1_activated();
    void on_Combo2_activated();
    void on_Grid2_choice(int month, int candidate);
    void on_Command2_clicked();  // CSV（この人）
    void on_Command3_clicked();  // CSV（全員）
    void on_Command4_clicked();  // 印刷
    void on_Command5_clicked();  // PDF
    void on_Command6_clicked();  // 年末調整
    void on_Command8_clicked();  // PDF（全員）
    void save_pdf(const std::vector<year_sheet>& sheets, const QString& title);

    // Asks for a path (adding `extension` when none is given, and asking before replacing a
    // file then); empty when the user gives none.
    [[nodiscard]] QString ask_where(const QString& name, const QString& filter,
                                    const QString& extension);
    void save_csv(const std::vector<year_sheet>& sheets, bool name_column, const QString& name);
    [[nodiscard]] bool tell_doubtful_months(const QString& question);

    year_books_host host_;
    payslip_folder_scan scan_;  // its sources move into books_
    std::size_t read_files_ = 0;
    year_books books_;
    month_choices choices_;
    year_sheet sheet_;
    std::function<void(const employee_year_totals&)> open_year_end_;
};
