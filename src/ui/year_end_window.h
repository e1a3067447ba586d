// The year-end adjustment window "年末調整": one employee's declarations for one tax year, the
// calculation box by box (⑦ to ㉗) with its parts and remarks, and what becomes of it: saved in
// nencho-<year>.dat, printed or written as a PDF, the shop's CSV, and the difference put on a
// payslip on screen at the user's request.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/result.h"
#include "model/year_end.h"
#include "storage/program_places.h"
#include "storage/year_end_tables_file.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class year_end_sheet;
struct year_end_entry;

// What the year's books give for one employee: the window opens with this. Amounts are whole
// yen for the tax year `year` (the year the pay was handed over).
struct year_end_source {
    std::string shop;      // the shop name on the payslips (UTF-8)
    std::string employee;  // the 氏名 on the payslips (UTF-8)
    int year = 0;
    std::int64_t pay = 0;               // 給料・手当等 paid in the year
    std::int64_t bonuses = 0;           // 賞与等 paid in the year
    std::int64_t social_insurance = 0;  // 社会保険料等 deducted from them
    std::int64_t tax_withheld = 0;      // income tax withheld from them
};

// Puts the difference ㉗ of `employee` of `shop` on a payslip on screen; answers what it did, in
// a sentence for the user, or why it wrote nothing. The main window does it (Form1).
using put_on_payslip_handler = std::function<result<std::string>(
    const std::string& shop, const std::string& employee, std::int64_t difference)>;

class year_end_window : public QWidget {
    // For qobject_cast and findChildren<year_end_window*>; no slots of its own.
    Q_OBJECT

public:
    // The window of one employee and year. Reads the tables of the year from
    // `places.shipped`/year-end and the declarations saved for the employee from
    // nencho-<year>.dat in `places.data`: those saved are shown as saved; without them the
    // declarations start from `source`. A file that cannot be read is set aside and the user
    // told once the window shows. `put_on_payslip` may be empty: the button is then not offered.
    year_end_window(year_end_source source, program_places places,
                    put_on_payslip_handler put_on_payslip, QWidget* parent);
    ~year_end_window() override;

    // Whose declarations the window shows, and of which year.
    [[nodiscard]] const std::string& shop() const { return source_.shop; }
    [[nodiscard]] const std::string& employee() const { return source_.employee; }
    [[nodiscard]] int year() const { return source_.year; }

    // The declarations as the boxes hold them; nullopt with `problem` naming the box when one
    // cannot be read.
    [[nodiscard]] std::optional<year_end_declarations> declarations(
        std::string* problem = nullptr) const;
    // Shows `d` in the boxes (and the result of it).
    void show_declarations(const year_end_declarations& d);
    // The result on screen, as last worked out from the boxes.
    [[nodiscard]] const year_end_result& shown_result() const { return result_; }
    // True when the boxes hold something not saved yet.
    [[nodiscard]] bool has_unsaved_changes() const;
    // Saves the declarations into nencho-<year>.dat; tells the user when it cannot. True when
    // saved.
    bool save();
    // Saves without asking anything, as the session ends; true when saved or nothing to save.
    bool save_quietly();
    // Where the PDF and CSV files go: the standard save dialog, unless a test puts its own answer
    // here. Empty means cancelled.
    std::function<QString(const QString& title, const QString& proposed, const QString& filter)>
        ask_save_path;

    // The boxes, for the tests and for the user's eyes: amounts by declared_amounts' order.
    std::array<QLineEdit*, 18> amount_boxes{};
    QComboBox* own_disability = nullptr;  // 本人の障害: なし, 障害者, 特別障害者
    QComboBox* widow = nullptr;           // 該当なし, 寡婦, ひとり親
    QCheckBox* working_student = nullptr;
    QCheckBox* spouse_declared = nullptr;
    QLineEdit* spouse_income = nullptr;
    QLineEdit* spouse_birth = nullptr;
    QCheckBox* spouse_living_together = nullptr;
    QComboBox* spouse_disability = nullptr;
    QTableWidget* dependants = nullptr;  // 氏名, 生年月日, 所得の見積額, 同居, 直系尊属, 障害
    QPushButton* add_dependant = nullptr;
    QPushButton* remove_dependant = nullptr;
    QLabel* books_note = nullptr;              // the saved figures differ from the year's books
    QPushButton* take_books = nullptr;         // "年間集計の金額にする"
    std::array<QLineEdit*, 21> box_figures{};  // ⑦ to ㉗
    QLabel* result_note = nullptr;        // the year not carried, or why nothing was worked out
    QLabel* details = nullptr;            // the parts of ⑮, ⑰, ⑲ and the remarks
    QLabel* outcome = nullptr;            // "還付 115,270円" / "徴収 …" / "過不足なし"
    QPushButton* save_button = nullptr;   // "保存"
    QPushButton* print_button = nullptr;  // "印刷"
    QPushButton* pdf_button = nullptr;    // "PDFに書き出す…"
    QPushButton* csv_button = nullptr;    // "CSVに書き出す…"
    QPushButton* payslip_button = nullptr;  // "明細に入れる"
    QPushButton* close_button = nullptr;    // "閉じる"

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* build_declarations();
    int build_amount_rows(QWidget* page, int first, int last, int top);
    int build_own_and_spouse(QWidget* page, int top);
    int build_dependants(QWidget* page, int top);
    QWidget* build_result();
    void build_commands();
    void add_dependant_row(const dependant_declaration& d);
    void watch_boxes();
    void recalculate();
    void show_result();
    void show_books_note();
    [[nodiscard]] QString books_difference() const;
    [[nodiscard]] bool carried() const;
    // Saves first when the file does not hold the boxes as they stand; false when that fails.
    [[nodiscard]] bool save_first();
    // A sheet of `e` with its result, to print; the caller owns it.
    [[nodiscard]] year_end_sheet* sheet_of(const year_end_entry& e, const year_end_result& r);
    // "年末調整-2026-山田太郎": the print job's title and the PDF file's proposed name.
    [[nodiscard]] QString page_title() const;

    void on_save_clicked();
    void on_take_books_clicked();
    void on_print_clicked();
    void on_pdf_clicked();
    void on_csv_clicked();
    void on_payslip_clicked();

    year_end_source source_;
    program_places places_;
    put_on_payslip_handler put_on_payslip_;
    std::optional<year_end_tables> tables_;  // nullopt when the year cannot be calculated
    QString tables_problem_;                 // why, when the year is carried but unreadable
    year_end_result result_;
    std::optional<year_end_declarations> saved_;  // as last saved or read from the file
    // The declarations as the window opened or last saved them: a change from these is unsaved.
    std::optional<year_end_declarations> baseline_;
    QString open_note_;  // a damaged file set aside, told once shown
    bool shown_before_ = false;
    int holding_ = 0;  // above 0 while the boxes are filled: one calculation at the end
};
