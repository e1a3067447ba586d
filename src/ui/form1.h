// The main window: the pay period, three payslip panels and the command bar.
#pragma once

#include <sys/types.h>

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "model/law.h"
#include "model/pay_calc.h"
#include "model/pay_day.h"
#include "model/payslip.h"
#include "model/print_texts.h"
#include "model/result.h"
#include "storage/program_files.h"
#include "ui/form2.h"

class Form3;
class QMenu;
struct printed_page;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QStyle;
class Form4;
class files;
class pay_day_dialog;
struct local_time;
struct replaced_text;
class year_end_window;
struct year_end_source;
class year_books_window;
struct employee_year_totals;

// The standard save dialog for a PDF file, proposing `proposed`; empty when cancelled.
[[nodiscard]] QString ask_pdf_path_in_dialog(QWidget* parent, const QString& proposed);

class Form1 : public QMainWindow {
public:
    // Builds the window and restores the last run's workspace from the data files in
    // `places.data`, with the tax tables, help.dat and the manual from `places.shipped`. Files
    // that cannot be read are set aside; the user hears about them once the window shows.
    explicit Form1(program_places places, QWidget* parent = nullptr);
    // The same with the data and the shipped files in one folder, as in a portable run.
    explicit Form1(std::filesystem::path folder, QWidget* parent = nullptr);
    // Lets go of the lists' text parts first: the window closing under them ends their editing,
    // and that must no longer reach this window.
    ~Form1() override;

    // The client area as designed, 10635 x 7890 twips: everything below the menu bar. The
    // controls are its children; the screen print prints it.
    QWidget* client = nullptr;

    // The boxes, indexed as the rest of the program indexes them: in the middle panel every row
    // array runs from the bottom up (its top row is Text2(9), Check1(19) and Check1(14)).
    std::array<QFrame*, 3> Frame1{};      // the three payslip panels
    std::array<QLineEdit*, 3> Text1{};    // employee names
    std::array<QLineEdit*, 15> Text2{};   // earnings labels
    std::array<QLineEdit*, 15> Text3{};   // earnings amounts
    std::array<QLineEdit*, 6> Text4{};    // totals: gross 0, 3, 4; deductions 1, 2, 5
    std::array<QLineEdit*, 6> Text5{};    // total labels, indexed as Text4
    std::array<QLineEdit*, 15> Text6{};   // deduction labels
    std::array<QLineEdit*, 15> Text7{};   // deduction amounts
    std::array<QLineEdit*, 3> Text8{};    // net pay labels
    std::array<QLineEdit*, 3> Text9{};    // net pay
    std::array<QLineEdit*, 3> Text10{};   // shop names
    std::array<QLineEdit*, 4> Text11{};   // period: 0 from month, 2 from day, 1 to month, 3 to day
    std::array<QCheckBox*, 30> Check1{};  // earnings flags "課税" and "報酬"
    std::array<QCheckBox*, 30> Check2{};  // deduction flags "計算" and "控除"
    QCheckBox* Check4 = nullptr;          // "項目のロック"
    QComboBox* Combo1 = nullptr;          // year
    QComboBox* Combo2 = nullptr;          // month
    std::array<QComboBox*, 3> Combo3{};   // dependents
    std::array<QPushButton*, 3> Command1{};  // "計算"
    QPushButton* Command2 = nullptr;         // "終了"
    QPushButton* Command3 = nullptr;         // "画面印刷"
    std::array<QPushButton*, 4> Command4{};  // "全部印刷", "左印刷", "中印刷", "右印刷"
    QPushButton* Command5 = nullptr;         // "確定"
    QPushButton* Command6 = nullptr;         // "ヘルプ"
    std::array<QPushButton*, 3> Command8{};  // "設定"
    QPushButton* Command10 = nullptr;        // "取説へ"

    // Copies the 60 flag boxes into the remembered flags and the lock box into mem_rock.
    void chk_set();
    // Sets the 60 flag boxes and the lock box from the remembered flags; callers set dis first.
    void gyaku_chk_set();
    // Greys and freezes the labels, names, dependents and flag boxes the lock governs, or frees
    // them, as the lock box shows. While locked, Tab passes over every grey box and the
    // dependents lists; a click still reaches them.
    void lock_set();
    // Writes jyoho.dat, copies the flag boxes into the remembered flags and writes settei.dat,
    // each file on its own. Fails when either write failed; the detail names what failed.
    [[nodiscard]] io_result filesave();
    // Shows a whole workspace: its settings and remembered flags become the record, then the
    // dependents, the texts, the flag boxes and the lock box (under dis) and the lock.
    void show_workspace(const payslip_workspace& ws);
    // Every box gathered into a workspace, with the record's settings and remembered flags.
    [[nodiscard]] payslip_workspace read_boxes() const;

    // Fills the print layout from the boxes: the title from the year and month lists, the period
    // line, every other text as its box holds it. Creates the layout, hidden, on first use.
    void insatsu();

    // Asks where to write a PDF file, proposing `proposed` (a full path); an empty answer means
    // the user cancelled. The standard save dialog, unless a test puts its own answer here.
    std::function<QString(const QString& proposed)> ask_pdf_path;

    // The payslip file dialog, prepared for saving (ファイル→保存…): closes the settings dialog
    // and the help window, proposes the name of the month on screen (2026-11.dat), or of today's
    // month while the year or the month is not chosen, and shows the dialog.
    void files_save_show();
    // The payslip file dialog, prepared for opening (ファイル→開く…): asks first, writes the data
    // files, then shows the dialog. Answered No, it only tells how to keep the current month.
    void files_open_show();
    // ファイル→年間集計…: the year's sheet of each employee from every payslip file of the payslip
    // folder and the month on screen, in a window of its own (read afresh at every opening).
    void year_books_show();
    // What the year's sheet's 年末調整… does with one employee's totals: open_year_end() with them
    // unless a test has put something else here.
    std::function<void(const employee_year_totals&)> year_end_from_books;
    // The menu "ファイル" of the menu bar, made on first use.
    QMenu* file_menu();
    // The menu "設定" of the menu bar, beside ファイル: 給与の支給日….
    QMenu* settings_menu() const { return settings_menu_; }
    // The shop's pay day, as read at start or last chosen.
    [[nodiscard]] const pay_day& shop_pay_day() const { return pay_day_; }
    // The clock the payslip files take today's date and time from; tests set a fixed one.
    void set_clock(std::function<QDateTime()> now);
    // A note for the user once the window is on screen, before the notes of start-up (a data
    // folder that cannot be written comes before what could not be read from it). Call it before
    // the window is first shown.
    void tell_at_start(const QString& note);
    // The session is ending (a termination signal): saves what was typed as closing does, but
    // asks nothing, since nobody may be there to answer; then closes every window and ends the
    // run. A text the files cannot hold is stored with a stand-in (〓) and kept whole, as typed,
    // in a text file in a folder of the user's. A failed save leaves the old files whole, and the
    // month is kept instead as a payslip file there (form1_session.cpp says which). Each is said
    // on standard error and told at the next start.
    void end_session();
    // The desktop session is about to log out: saves as closing does. When the save fails and
    // `may_ask()` (asked only then) lets the program ask, asks as closing does and answers false
    // when the user chooses to stay, so that the logout is cancelled; without leave to ask,
    // keeps the month as end_session() does. True when the session may end.
    [[nodiscard]] bool save_before_session_ends(const std::function<bool()>& may_ask);

    // Opens the year-end adjustment window "年末調整" of one employee and tax year with what the
    // year's books give for them (the year's sheet calls this). A window of the same employee
    // and year already open comes to the front instead. The window reads and saves
    // nencho-<year>.dat in the data folder and puts its difference on a payslip through
    // put_year_end_difference().
    year_end_window* open_year_end(const year_end_source& source);
    // Puts the year-end difference of `employee` of `shop` on the payslip on screen that holds
    // that employee (shop and name compared without blanks), in its first empty deduction row
    // below 雇用保険料: "年末調整還付" with the refund as a negative amount, or "年末調整徴収",
    // the row's 計算 and 控除 cleared so that it neither enters the tax base nor is
    // recalculated. The totals then show as out of date until 計算. Answers what it did, for the
    // user; fails, writing nothing, when no payslip or more than one holds the employee, when
    // that payslip has a year-end row already, or when it has no empty row.
    [[nodiscard]] result<std::string> put_year_end_difference(const std::string& shop,
                                                              const std::string& employee,
                                                              std::int64_t difference);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window (form1_layout.cpp).
    void build_top_bar();
    void build_panel(int p);
    void build_names(int p, QWidget* panel);
    void build_row(int p, int section, int r, QWidget* panel);
    void build_total(int p, int section, QWidget* panel);
    void build_net_pay_and_commands(int p, QWidget* panel);
    void build_bottom_bar();
    void centre_on_screen();

    // Between the boxes and the record (form1_boxes.cpp).
    [[nodiscard]] payslip read_payslip(int p) const;
    [[nodiscard]] pay_month chosen_month() const;
    void show_texts(const payslip_workspace& ws);
    void show_results(int p, const payslip& slip);
    void on_list_edited(QComboBox* list);
    [[nodiscard]] QString shown_when_unchosen(const QComboBox* list) const;

    // Start-up, saving and the commands (form1.cpp).
    void start_up();
    void show_start_notes();
    [[nodiscard]] io_result save_settings_file() const;
    void warn_unsaved(const io_result& saved);
    // Closing although the data could not be saved: asks, true when the user chooses to close.
    [[nodiscard]] bool may_close_unsaved(const io_result& saved);

    // Saving when the session ends and nobody may answer (form1_session.cpp): a text the files
    // cannot hold is stored with stand-ins and kept whole elsewhere; a month that could not be
    // saved is kept elsewhere; the next start tells of both.
    void save_unattended();
    void keep_typed_texts(const std::vector<replaced_text>& replaced, const local_time& now,
                          mode_t most_open);
    void rescue_unsaved_month(const io_result& saved, const payslip_workspace& ws,
                              const local_time& now, mode_t most_open);
    void find_rescued_months();
    void forget_told_rescued_months();

    // Each secondary window closes on its own, where a command asks for it.
    void close_form2();  // the settings dialog
    void close_form3();  // the print layout
    void close_form4();  // the help window
    void close_files();  // the payslip file dialog
    void close_pay_day_dialog();
    // The year-end windows: each asks about declarations not saved; false when one stays open.
    [[nodiscard]] bool close_year_end_windows();
    // As the session ends: each year-end window saves its declarations without asking; a
    // failure is said on standard error.
    void save_year_end_windows();
    void close_year_books();  // the year's books

    // The payslip files (form1_files.cpp).
    void build_menu();
    // Makes sure the folder "files" beside the program is there, telling the user when it is
    // made; false, after telling why, when it is not a folder and cannot be made one.
    [[nodiscard]] bool ensure_payslip_folder();
    [[nodiscard]] files* prepare_files();

    // Printing (form1_print.cpp): the page of a choice, printing it, or writing it as PDF.
    void build_pdf_menu();  // ファイル → PDFに書き出す → 全部, 左, 中, 右, 画面
    void insatsu(const print_texts& texts);
    [[nodiscard]] printed_page page_of(print_choice choice);
    void print_page(print_choice choice);
    void save_pdf(const printed_page& page);
    void on_pdf_export(print_choice choice);

    // Figures out of date and amounts not wholly read (form1_figures.cpp).
    void watch_figures();
    [[nodiscard]] bool out_of_date(int p) const;
    void show_out_of_date(int p);
    void show_out_of_date();  // all three payslips
    void show_unread(int p, const payslip& typed, const calculation_result& result);
    void clear_unread(int p);
    // Before payslips are handed over: when any of `payslips` is out of date, asks whether to
    // go on with them as they stand. `question` ends the message ("このまま印刷しますか？").
    // True to go on.
    [[nodiscard]] bool hand_over_as_it_stands(QWidget* parent, const std::vector<int>& payslips,
                                              const QString& question);

    void on_Command1_clicked(int index);
    void tell_newest_edition(const pay_law& law);
    void on_Command2_clicked();
    void on_Command3_clicked();
    void on_Command4_clicked(int index);
    void on_Command5_clicked();
    // The settings dialog and the help window (form1_settings_help.cpp).
    void on_Command6_clicked();
    void on_Command8_clicked(int index);
    void on_Command10_clicked();
    void store_setting(int payslip, Form2::setting which, std::int16_t k);
    // The menu 設定 and its dialog 給与の支給日 (form1_settings_help.cpp).
    void build_settings_menu();
    void pay_day_show();
    void store_pay_day(const pay_day& day);
    void on_Check1_clicked(int index);
    void on_Check2_clicked(int index);
    void on_Check4_clicked();

    std::filesystem::path folder_;          // the data files: read and written
    std::filesystem::path shipped_folder_;  // the files shipped with the program: only read
    QStyle* flag_style_ = nullptr;          // the flag boxes' style, with a tick box that fits them
    QStyle* face_style_ = nullptr;  // the coloured buttons' style, faces in their own colour
    // The record: the settings, remembered flags and lock state are held here; the texts, the
    // chosen entries and the flag boxes' working states live in the boxes.
    payslip_workspace workspace_;
    program_tables tables_;  // the monthly tax tables, or the files that could not be used
    pay_day pay_day_;        // the shop's pay day (shikyubi.dat): 当月 unless chosen otherwise
    // The user has been told, in this run, that a year after the newest edition is calculated
    // by the newest one.
    bool told_newest_edition_ = false;
    std::int16_t set_no = 0;   // the payslip whose settings dialog was opened last
    float fuyo = 0;            // dependents count of the last calculation
    std::int16_t dis = 0;      // 1 while the program itself sets the flag boxes and the lock box
    QStringList start_notes_;  // what start-up could not read, told once the window shows
    bool shown_before_ = false;
    bool session_ending_ = false;  // closing now asks nothing: the session is ending
    // The boxes as they stood when a logout settled what becomes of them (the user let them go,
    // or they were kept elsewhere): the close that ends the session asks nothing about them.
    std::optional<payslip_workspace> settled_at_logout_;
    std::vector<std::filesystem::path> rescued_untold_;  // told with the start notes
    // Each payslip as its last 計算 in this run left it; a payslip that still reads so is not
    // out of date, even where a second calculation would change its figures again.
    std::array<std::optional<calculation_snapshot>, payslip_count> calculated_;
    int holding_marks_ = 0;  // above 0 while many boxes change at once: marks wait for the end
    // What the year and month lists show while no entry is chosen: "２００９" and "　１" on a
    // first start, nothing once a stored -1 has been shown.
    std::array<QString, 2> unchosen_text_;

    // The secondary windows, each created on first use, parented to this window.
    QPointer<Form2> form2_;                    // settings dialog
    QPointer<Form3> form3_;                    // print layout, never shown
    QPointer<Form4> form4_;                    // help window
    QPointer<files> files_;                    // payslip file dialog
    QPointer<pay_day_dialog> pay_day_dialog_;  // 給与の支給日
    QPointer<year_books_window> year_books_;   // 年間集計

    QMenu* file_menu_ = nullptr;
    QMenu* settings_menu_ = nullptr;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
};
