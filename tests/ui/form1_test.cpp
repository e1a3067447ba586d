// The main window on a temporary program folder: where each box sits and which line of the data
// files it fills, start-up, confirm and close, the flag boxes, the item lock, the calculate
// buttons, and what the user is told when a data file cannot be read or written.
#include "ui/form1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/looks.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"

namespace {

// The Base colour a lockable box or list takes while Check4 is ticked; when the lock is lifted the
// box goes back to the application palette's Base colour, so a box that still showed this grey
// after unlocking would fail the lock test.
const QColor lock_grey(192, 192, 192);

// jyoho.dat with year 2010, month 3 and "v<line>" on every text line, so each box shows where
// it was read from.
std::vector<std::string> marked_workspace_lines() {
    // The first two lines hold the chosen year and month as list indexes written with a space on
    // each side (index 1 gives ２０１０, index 2 gives ３); an unchosen index is written as "-1 ".
    std::vector<std::string> lines{" 1 ", " 2 "};
    for (int n = 3; n <= 90; ++n) lines.push_back("v" + std::to_string(n));
    return lines;
}

// What the lock may change, for every box and flag: read-only, colour, enabled, ticked.
struct control_state {
    // For a line edit this is isReadOnly, for a check box it is !isEnabled, and for a dependents
    // list it is its line edit's isReadOnly, so one field covers each kind of control the lock
    // touches.
    bool read_only_or_disabled;
    // Check boxes get an invalid QColor; the governed lambda in the lock test tests isValid so
    // that it greys only boxes and lists.
    QColor colour;
    // Only check boxes fill this; boxes and lists always record false.
    bool ticked;
    // The defaulted comparison compares all three fields, which lets whole snapshots be compared
    // with one QCOMPARE and single names with ==.
    bool operator==(const control_state&) const = default;
};
// Snapshots every lockable control by object name; a std::map keeps names ordered, so two
// snapshots compare in one step and an expected snapshot can be made by copying one and editing
// only the names that should change.
std::map<QString, control_state> lockable_state(const Form1& w) {
    std::map<QString, control_state> state;
    for (QLineEdit* b : w.findChildren<QLineEdit*>()) {
        if (b->objectName().isEmpty()) continue;  // the text part of a list
        state[b->objectName()] = {b->isReadOnly(), b->palette().color(QPalette::Base), false};
    }
    for (QCheckBox* c : w.findChildren<QCheckBox*>())
        state[c->objectName()] = {!c->isEnabled(), QColor(), c->isChecked()};
    // A dependents list's text part has no object name and was skipped above; it is recorded here
    // under the list's own name, "Combo3(i)".
    for (QComboBox* c : w.Combo3)
        state[c->objectName()] = {c->lineEdit()->isReadOnly(),
                                  c->lineEdit()->palette().color(QPalette::Base), false};
    return state;
}

// The controls Tab reaches from `from`, one for each of `count` presses, by name (a list for its
// text part).
QStringList tab_walk(Form1& w, QWidget* from, int count) {
    // Keyboard focus and Tab move only inside the active window, so the window is raised first; if
    // it never becomes active the walk returns a one-name marker list, which makes the caller's
    // comparison fail with a readable message instead of recording empty steps.
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return {QStringLiteral("<the window is not active>")};
    // The walk starts with focus on `from`, so the first Tab press moves off it and `from` itself
    // never appears in the result.
    from->setFocus(Qt::TabFocusReason);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Each press goes to whatever widget holds focus now, so every step continues from the
        // stop before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* at = QApplication::focusWidget();
        while (at && at->objectName().isEmpty()) at = at->parentWidget();
        names << (at ? at->objectName() : QStringLiteral("<none>"));
    }
    return names;
}

}  // namespace

// Each test makes its own program_folder and window through start, so no test sees files another
// wrote; each *_data slot fills the rows that the slot of the same name reads with QFETCH, and
// QtTest runs that slot once per newRow.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void boxes_sit_in_their_panel_rows_data();
    void boxes_sit_in_their_panel_rows();
    void boxes_read_and_write_their_lines_data();
    void boxes_read_and_write_their_lines();
    void first_start_shows_the_initial_workspace_and_writes_nothing();
    void restoring_flags_and_lock_writes_nothing();
    void confirm_and_restart_keep_everything();
    void close_right_after_start_writes_what_was_read_data();
    void close_right_after_start_writes_what_was_read();
    void a_flag_click_rewrites_one_settings_line_data();
    void a_flag_click_rewrites_one_settings_line();
    void the_lock_governs_exactly_its_controls();
    void calculate_changes_only_its_own_payslip();
    void calculation_messages_data();
    void calculation_messages();
    void unreadable_data_file_is_set_aside_data();
    void unreadable_data_file_is_set_aside();
    void unreadable_file_that_cannot_be_set_aside_is_told();
    void missing_tax_table_is_told_once();
    void a_note_from_before_the_window_comes_first();
    void failed_save_at_confirm_keeps_the_old_file_data();
    void failed_save_at_confirm_keeps_the_old_file();
    void failed_save_after_a_click_data();
    void failed_save_after_a_click();
    void close_with_a_failed_save_asks_data();
    void close_with_a_failed_save_asks();
    void a_list_shows_what_it_stores_data();
    void a_list_shows_what_it_stores();
    void each_payslip_uses_its_own_insurance_class();
    void the_wheel_leaves_a_locked_dependents_list_alone();
    void tab_passes_over_the_grey_boxes_under_the_lock();
    void list_rows_are_tall_enough_to_hit();
};

// Several tests close the window or destroy it and start another; turning off
// quit-on-last-window-closed keeps the application running between those windows.
void Form1Test::initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

// Left and top are design coordinates that px converts to pixels. Rows sit 360 apart: row 1 at
// 1080, row 5 at 1080 + 4 × 360 = 2520. Earnings rows start at 1080 and deduction rows at 3600;
// the totals sit at 1440 across.
void Form1Test::boxes_sit_in_their_panel_rows_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // The middle panel's arrays run from the bottom up; its top row has the highest indexes.
    QTest::newRow("中の1行目の支給項目名") << "Text2(9)" << 1 << 240 << 1080;
    QTest::newRow("中の1行目の支給額") << "Text3(9)" << 1 << 1680 << 1080;
    QTest::newRow("中の1行目の控除項目名") << "Text6(9)" << 1 << 240 << 3600;
    QTest::newRow("中の1行目の控除額") << "Text7(9)" << 1 << 1680 << 3600;
    QTest::newRow("中の1行目の課税") << "Check1(19)" << 1 << 2520 << 1080;
    QTest::newRow("中の1行目の報酬") << "Check1(14)" << 1 << 2880 << 1080;
    QTest::newRow("中の1行目の計算") << "Check2(19)" << 1 << 2520 << 3600;
    QTest::newRow("中の1行目の控除") << "Check2(14)" << 1 << 2880 << 3600;
    QTest::newRow("中の5行目の支給額") << "Text3(5)" << 1 << 1680 << 2520;
    QTest::newRow("中の5行目の報酬") << "Check1(10)" << 1 << 2880 << 2520;
    // Text4 indexes by panel: the left panel holds 0 and 1, the middle 3 (earnings) and 2
    // (deductions), the right 4 (earnings) and 5 (deductions).
    QTest::newRow("中の支給額合計") << "Text4(3)" << 1 << 1440 << 2880;
    QTest::newRow("中の控除額合計") << "Text4(2)" << 1 << 1440 << 5400;
    QTest::newRow("左の5行目の報酬") << "Check1(9)" << 0 << 2880 << 2520;
    QTest::newRow("左の控除額合計") << "Text4(1)" << 0 << 1440 << 5400;
    QTest::newRow("右の1行目の支給額") << "Text3(10)" << 2 << 1680 << 1080;
    QTest::newRow("右の1行目の控除") << "Check2(25)" << 2 << 2880 << 3600;
    QTest::newRow("右の支給額合計") << "Text4(4)" << 2 << 1440 << 2880;
    QTest::newRow("右の控除額合計") << "Text4(5)" << 2 << 1440 << 5400;
    // The name boxes do not share one left edge: the right panel's sits at 2040, the left panel's
    // at 1920.
    QTest::newRow("右の氏名") << "Text1(2)" << 2 << 2040 << 300;
    QTest::newRow("左の氏名") << "Text1(0)" << 0 << 1920 << 300;
    QTest::newRow("右の扶養人数") << "Combo3(2)" << 2 << 960 << 6320;
}

// control resolves a name such as "Text3(9)" to the widget; the object name must match exactly and
// the parent must be the panel frame itself, so pos() is measured from the panel and the same
// design numbers hold in each panel.
void Form1Test::boxes_sit_in_their_panel_rows() {
    QFETCH(QString, name);
    QFETCH(int, panel);
    QFETCH(int, left);
    QFETCH(int, top);
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    QWidget* c = control(*w, name);
    QVERIFY(c != nullptr);
    QCOMPARE(c->objectName(), name);
    QCOMPARE(c->parentWidget(), static_cast<QWidget*>(w->Frame1[panel]));
    QCOMPARE(c->pos(), QPoint(px(left), px(top)));
    // The default folder holds gensen.csv, so a plain start shows no box at all.
    QVERIFY(boxes.seen().empty());
}

void Form1Test::boxes_read_and_write_their_lines_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("line");
    QTest::newRow("自の月") << "Text11(0)" << 3;
    QTest::newRow("自の日") << "Text11(2)" << 4;
    QTest::newRow("至の月") << "Text11(1)" << 5;
    QTest::newRow("至の日") << "Text11(3)" << 6;
    QTest::newRow("左の店名") << "Text10(0)" << 7;
    QTest::newRow("中の氏名") << "Text1(1)" << 12;
    QTest::newRow("中の差引支給額の見出し") << "Text8(1)" << 13;
    QTest::newRow("右の差引支給額") << "Text9(2)" << 18;
    QTest::newRow("左の5行目の控除額") << "Text7(4)" << 38;
    QTest::newRow("中の1行目の支給項目名") << "Text2(9)" << 39;
    QTest::newRow("中の1行目の支給額") << "Text3(9)" << 40;
    QTest::newRow("中の1行目の控除項目名") << "Text6(9)" << 41;
    QTest::newRow("中の1行目の控除額") << "Text7(9)" << 42;
    QTest::newRow("中の5行目の控除項目名") << "Text6(5)" << 57;
    QTest::newRow("右の1行目の支給額") << "Text3(10)" << 60;
    QTest::newRow("右の5行目の支給項目名") << "Text2(14)" << 75;
    QTest::newRow("右の5行目の控除項目名") << "Text6(14)" << 77;
    QTest::newRow("左の控除額合計の見出し") << "Text5(1)" << 80;
    QTest::newRow("中の支給額合計の見出し") << "Text5(3)" << 81;
    QTest::newRow("中の控除額合計の見出し") << "Text5(2)" << 82;
    QTest::newRow("右の控除額合計の見出し") << "Text5(5)" << 83;
    QTest::newRow("右の支給額合計の見出し") << "Text5(4)" << 84;
    QTest::newRow("中の支給額合計") << "Text4(3)" << 87;
    QTest::newRow("中の控除額合計") << "Text4(2)" << 88;
    QTest::newRow("右の控除額合計") << "Text4(5)" << 89;
    QTest::newRow("右の支給額合計") << "Text4(4)" << 90;
}

void Form1Test::boxes_read_and_write_their_lines() {
    QFETCH(QString, name);
    QFETCH(int, line);
    program_folder folder;
    write_lines(folder.file("jyoho.dat"), marked_workspace_lines());
    message_box_answerer boxes;
    const auto w = start(folder);
    QLineEdit* b = box(*w, name);
    QVERIFY(b != nullptr);
    QCOMPARE(b->text(), QStringLiteral("v%1").arg(line));

    // Typed where the user can type; the read-only boxes change only by calculation.
    if (b->isReadOnly()) {
        b->setText(QStringLiteral("w%1").arg(line));
    } else {
        b->selectAll();
        // Selecting all and then typing replaces the marker the way a user would, so the value
        // reaches the file through the typing path.
        QTest::keyClicks(b, QStringLiteral("w%1").arg(line));
    }
    // Command5 is the confirm button, which saves both data files.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    const std::vector<std::string> lines = file_lines(folder.file("jyoho.dat"));
    // The saved file must keep all 90 lines; a save that dropped or added a line would shift every
    // box after it.
    QCOMPARE(lines.size(), std::size_t(90));
    std::vector<std::string> expected = marked_workspace_lines();
    // Only the box's own line may change, which proves each box writes back to the line it was
    // read from and that no other box shares that line.
    expected[line - 1] = "w" + std::to_string(line);
    QCOMPARE(lines, expected);
    QVERIFY(boxes.seen().empty());
}

// The folder starts with only gensen.csv, so the window shows its built-in first contents.
void Form1Test::first_start_shows_the_initial_workspace_and_writes_nothing() {
    program_folder folder;
    message_box_answerer boxes;
    auto w = start(folder);
    QCOMPARE(w->windowTitle(), QStringLiteral("給与明細"));
    // The client area keeps its designed size below the menu bar.
    QCOMPARE(w->client->size(), QSize(709, 526));
    // The client widget starts on the first pixel row below the menu bar, and the window is
    // exactly the client plus the bar's height.
    QCOMPARE(w->client->y(), w->menuBar()->geometry().bottom() + 1);
    QCOMPARE(w->size(), QSize(709, 526 + w->menuBar()->height()));
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("２００９"));
    QCOMPARE(w->Combo1->currentIndex(), -1);
    QCOMPARE(w->Combo2->currentText(), QStringLiteral("　１"));
    QCOMPARE(w->Combo2->currentIndex(), -1);
    // Each dependents list starts on its first entry, ０, not on an empty choice.
    for (QComboBox* dependents : w->Combo3) {
        QCOMPARE(dependents->currentIndex(), 0);
        QCOMPARE(dependents->currentText(), QStringLiteral("０"));
    }
    const std::vector<std::pair<const char*, const char*>> texts{
        {"Text11(0)", "１"},
        {"Text11(2)", "１"},
        {"Text11(1)", "１"},
        {"Text11(3)", "３１"},
        {"Text10(1)", "店名・事業名など"},
        {"Text1(2)", "氏名"},
        {"Text2(9)", "基本給"},
        {"Text2(8)", "時間外賃金"},
        {"Text2(7)", ""},
        {"Text2(5)", "通勤手当"},
        {"Text6(9)", "所得税"},
        {"Text6(8)", "雇用保険料"},
        {"Text6(7)", "健康保険料"},
        {"Text6(5)", "前払金"},
        {"Text5(3)", "支給額合計"},
        {"Text5(2)", "控除額合計"},
        {"Text8(1)", "差引支給額"},
        {"Text3(9)", ""},
        {"Text4(3)", ""},
        {"Text9(1)", ""},
    };
    // Each entry is a Latin-1 object name and a UTF-8 expected text; an empty text means the box
    // starts empty.
    for (const auto& [name, text] : texts)
        QCOMPARE(box(*w, QString::fromLatin1(name))->text(), QString::fromUtf8(text));

    // The middle payslip's flags, rows 1 to 5 top down, as Check1/Check2 index and state.
    const std::vector<std::tuple<const char*, bool, bool>> flags{
        {"Check1(19)", true, true},   {"Check1(18)", true, true},   {"Check1(17)", false, true},
        {"Check1(16)", false, true},  {"Check1(15)", false, true},  {"Check1(14)", true, true},
        {"Check1(13)", true, true},   {"Check1(12)", false, true},  {"Check1(11)", false, true},
        {"Check1(10)", true, true},   {"Check2(19)", true, true},   {"Check2(18)", true, true},
        {"Check2(17)", false, false}, {"Check2(16)", false, false}, {"Check2(15)", false, false},
        {"Check2(14)", false, false}, {"Check2(13)", true, false},  {"Check2(12)", true, true},
        {"Check2(11)", false, true},  {"Check2(10)", false, true},
    };
    // Each tuple holds the name, whether the flag is ticked and whether it is enabled; in the
    // middle payslip, Check2(17) to Check2(13) start disabled.
    for (const auto& [name, ticked, enabled] : flags) {
        auto* flag = qobject_cast<QCheckBox*>(control(*w, QString::fromLatin1(name)));
        QVERIFY2(flag->isChecked() == ticked, name);
        QVERIFY2(flag->isEnabled() == enabled, name);
    }
    QVERIFY(!w->Check4->isChecked());
    // Starting wrote nothing: gensen.csv is still the only file.
    QCOMPARE(folder.names(), (std::vector<std::string>{"gensen.csv"}));

    // Confirm stores no chosen year or month; the next start shows both boxes empty.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    // Confirm creates both data files.
    QCOMPARE(folder.names(), (std::vector<std::string>{"gensen.csv", "jyoho.dat", "settei.dat"}));
    const std::vector<std::string> texts_file = file_lines(folder.file("jyoho.dat"));
    QCOMPARE(texts_file.size(), std::size_t(90));
    QCOMPARE(texts_file[0], std::string("-1 "));
    QCOMPARE(texts_file[1], std::string("-1 "));
    // The settings written on a first confirm equal default_settings_lines, so the built-in flag
    // values and the ones the tests use as defaults agree.
    QCOMPARE(file_lines(folder.file("settei.dat")), default_settings_lines());
    // The first window is destroyed before the second starts; on reading -1 back the lists show no
    // text at all, unlike on the very first start.
    w.reset();
    w = start(folder);
    QCOMPARE(w->Combo1->currentIndex(), -1);
    QCOMPARE(w->Combo1->currentText(), QString());
    QCOMPARE(w->Combo2->currentIndex(), -1);
    QCOMPARE(w->Combo2->currentText(), QString());
    QVERIFY(boxes.seen().empty());
}

void Form1Test::restoring_flags_and_lock_writes_nothing() {
    program_folder folder;
    std::vector<std::string> settings = default_settings_lines();
    settings[28] = " 1 ";  // mem2_chk1_3: middle payslip, earnings row 3 課税, Check1(17)
    settings[41] = " 1 ";  // mem2_chk2_6: middle payslip, 控除 of 所得税, Check2(14), disabled
    settings[6] = " 0 ";   // mem1_chk1_1: left payslip, earnings row 1 課税, Check1(0)
    settings[66] = " 1 ";  // locked
    settings[68] = " 3 ";  // middle payslip: 3 dependents
    write_lines(folder.file("settei.dat"), settings);
    // The file's time is set a day back, so any rewrite, even one with the same bytes, would show
    // as a newer time.
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(folder.file("settei.dat"), long_ago);
    const std::string before = file_bytes(folder.file("settei.dat"));

    message_box_answerer boxes;
    const auto w = start(folder);
    QVERIFY(w->Check1[17]->isChecked());
    QVERIFY(w->Check2[14]->isChecked());
    QVERIFY(!w->Check2[14]->isEnabled());
    QVERIFY(!w->Check1[0]->isChecked());
    // Check1[1] is not changed in the file and is still ticked, so the restore changed only the
    // flags the file names.
    QVERIFY(w->Check1[1]->isChecked());
    QVERIFY(w->Check4->isChecked());
    // The lock read from the file is applied at start: names go grey and read-only, and flags such
    // as Check1[5] are disabled.
    QVERIFY(w->Text2[0]->isReadOnly());
    QCOMPARE(w->Text2[0]->palette().color(QPalette::Base), lock_grey);
    QVERIFY(!w->Check1[5]->isEnabled());
    // A stored index of 3 selects the entry ３.
    QCOMPARE(w->Combo3[1]->currentIndex(), 3);
    QCOMPARE(w->Combo3[1]->currentText(), QStringLiteral("３"));

    // The restore ran no click handling: the file was neither rewritten nor touched.
    QCOMPARE(folder.names(), (std::vector<std::string>{"gensen.csv", "settei.dat"}));
    QCOMPARE(file_bytes(folder.file("settei.dat")), before);
    QCOMPARE(std::filesystem::last_write_time(folder.file("settei.dat")), long_ago);

    // Nor did it change a remembered flag: closing writes back the same 70 values.
    w->close();
    QCOMPARE(file_bytes(folder.file("settei.dat")), before);
    QVERIFY(boxes.seen().empty());
}

void Form1Test::confirm_and_restart_keep_everything() {
    program_folder folder;
    message_box_answerer boxes;
    auto w = start(folder);
    w->Combo1->setCurrentIndex(1);
    w->Combo2->setCurrentIndex(2);
    w->Text10[0]->setText(QStringLiteral("山田商店"));
    w->Text1[1]->setText(QStringLiteral("鈴木　花子"));
    w->Text2[10]->setText(QStringLiteral("家族手当"));
    QTest::keyClicks(w->Text3[9], "250000");
    // Check1[17] starts unticked, so this click ticks it.
    QTest::mouseClick(w->Check1[17], Qt::LeftButton);
    w->Combo3[2]->setCurrentIndex(5);
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    const std::string texts = file_bytes(folder.file("jyoho.dat"));
    const std::string settings = file_bytes(folder.file("settei.dat"));
    const std::vector<std::string> lines = file_lines(folder.file("jyoho.dat"));
    QCOMPARE(lines[0], std::string(" 1 "));
    QCOMPARE(lines[1], std::string(" 2 "));
    QCOMPARE(lines[6], std::string("山田商店"));
    QCOMPARE(lines[11], std::string("鈴木　花子"));
    QCOMPARE(lines[39], std::string("250000"));
    QCOMPARE(lines[86], std::string("250000"));
    // The 70th line of settei.dat holds the right payslip's dependents index, 5.
    QCOMPARE(file_lines(folder.file("settei.dat"))[69], std::string(" 5 "));

    w.reset();
    w = start(folder);
    QCOMPARE(w->Combo1->currentIndex(), 1);
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("２０１０"));
    QCOMPARE(w->Combo2->currentText(), QStringLiteral("　３"));
    QCOMPARE(w->Text10[0]->text(), QStringLiteral("山田商店"));
    QCOMPARE(w->Text1[1]->text(), QStringLiteral("鈴木　花子"));
    QCOMPARE(w->Text2[10]->text(), QStringLiteral("家族手当"));
    QCOMPARE(w->Text4[3]->text(), QStringLiteral("250000"));
    QVERIFY(w->Check1[17]->isChecked());
    QCOMPARE(w->Combo3[2]->currentIndex(), 5);
    // Closing the restarted window saves again; the files must be byte-identical to what confirm
    // wrote, so a read followed by a write loses nothing.
    w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(file_bytes(folder.file("jyoho.dat")), texts);
    QCOMPARE(file_bytes(folder.file("settei.dat")), settings);
    QVERIFY(boxes.seen().empty());
}

// Both ways of closing, the window's close box and the 終了 button Command2, must save the same way.
void Form1Test::close_right_after_start_writes_what_was_read_data() {
    QTest::addColumn<bool>("exit_button");
    QTest::newRow("閉じるボックス") << false;
    QTest::newRow("終了ボタン") << true;
}

void Form1Test::close_right_after_start_writes_what_was_read() {
    QFETCH(bool, exit_button);
    program_folder folder;
    write_lines(folder.file("jyoho.dat"), marked_workspace_lines());
    std::vector<std::string> settings = default_settings_lines();
    // Non-default values on these lines show that close writes back what it read, not the
    // defaults.
    settings[0] = " 1 ";   // a_b1
    settings[5] = " 1 ";   // jido_hyo3
    settings[30] = " 1 ";  // mem2_chk1_5
    // -1 chooses no entry, so the list shows empty text, and on close "-1 " must be written back
    // unchanged.
    settings[69] = "-1 ";  // right payslip: no dependents entry chosen
    write_lines(folder.file("settei.dat"), settings);
    const std::string texts = file_bytes(folder.file("jyoho.dat"));
    const std::string stored_settings = file_bytes(folder.file("settei.dat"));

    message_box_answerer boxes;
    const auto w = start(folder);
    QCOMPARE(w->Combo3[2]->currentText(), QString());
    if (exit_button)
        QTest::mouseClick(w->Command2, Qt::LeftButton);
    else
        w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(file_bytes(folder.file("jyoho.dat")), texts);
    QCOMPARE(file_bytes(folder.file("settei.dat")), stored_settings);
    QVERIFY(boxes.seen().empty());
}

// line is the 1-based settei.dat line and after is its new text. Check1(17) starts unticked, so
// the click writes " 1 "; Check1(29) and Check2(12) start ticked, so they write " 0 ".
void Form1Test::a_flag_click_rewrites_one_settings_line_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("after");
    QTest::newRow("中の3行目の課税") << "Check1(17)" << 29 << " 1 ";
    QTest::newRow("左の3行目の課税") << "Check1(2)" << 9 << " 1 ";
    QTest::newRow("右の5行目の報酬") << "Check1(29)" << 56 << " 0 ";
    QTest::newRow("中の控除3行目の控除") << "Check2(12)" << 44 << " 0 ";
    QTest::newRow("右の控除1行目の計算") << "Check2(20)" << 57 << " 0 ";
    QTest::newRow("項目のロック") << "Check4" << 67 << " 1 ";
}

void Form1Test::a_flag_click_rewrites_one_settings_line() {
    QFETCH(QString, name);
    QFETCH(int, line);
    QFETCH(QString, after);
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    auto* flag = qobject_cast<QCheckBox*>(control(*w, name));
    QVERIFY(flag != nullptr);

    // One click saves settei.dat at once, with no confirm, and does not create jyoho.dat.
    QTest::mouseClick(flag, Qt::LeftButton);
    std::vector<std::string> expected = default_settings_lines();
    expected[line - 1] = after.toStdString();
    QCOMPARE(file_lines(folder.file("settei.dat")), expected);
    QCOMPARE(folder.names(), (std::vector<std::string>{"gensen.csv", "settei.dat"}));

    // Clicking again restores the whole file to its default lines.
    QTest::mouseClick(flag, Qt::LeftButton);  // and back
    QCOMPARE(file_lines(folder.file("settei.dat")), default_settings_lines());
    QVERIFY(boxes.seen().empty());
}

void Form1Test::the_lock_governs_exactly_its_controls() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    const std::map<QString, control_state> unlocked = lockable_state(*w);

    // Grey boxes take nothing typed.
    QTest::keyClicks(w->Text4[0], "123");
    QTest::keyClicks(w->Text6[8], "x");
    QCOMPARE(w->Text4[0]->text(), QString());
    QCOMPARE(w->Text6[8]->text(), QStringLiteral("雇用保険料"));

    QTest::mouseClick(w->Check4, Qt::LeftButton);
    // Expected starts as the unlocked snapshot and only governed names change; comparing every
    // name also proves that the lock touched no other control.
    std::map<QString, control_state> expected = unlocked;
    const auto governed = [&](const QString& name) {
        control_state& s = expected[name];
        s.read_only_or_disabled = true;
        // Only boxes and lists turn grey; check boxes keep their invalid colour and are only
        // disabled.
        if (s.colour.isValid()) s.colour = lock_grey;
    };
    for (int i = 0; i < 15; ++i) governed(QStringLiteral("Text2(%1)").arg(i));
    // The lock covers deduction names of rows 3 to 5 in each panel: left 2 to 4, middle 7 to 5
    // (its indexes run upward), right 12 to 14.
    for (int i : {2, 3, 4, 7, 6, 5, 12, 13, 14}) governed(QStringLiteral("Text6(%1)").arg(i));
    for (int i = 0; i < 3; ++i) {
        governed(QStringLiteral("Text1(%1)").arg(i));
        governed(QStringLiteral("Text10(%1)").arg(i));
        governed(QStringLiteral("Combo3(%1)").arg(i));
    }
    for (int i = 0; i < 30; ++i) governed(QStringLiteral("Check1(%1)").arg(i));
    // The lock covers the 計算 flags of deduction rows 1 and 2 (left 0 and 1, middle 19 and 18,
    // right 20 and 21) and the 控除 flags of rows 3 to 5 (left 7 to 9, middle 12 to 10, right 27 to
    // 29).
    for (int i : {0, 1, 7, 8, 9, 19, 18, 12, 11, 10, 20, 21, 27, 28, 29})
        governed(QStringLiteral("Check2(%1)").arg(i));
    // Check4 itself only changes from unticked to ticked.
    expected["Check4"].ticked = true;
    const std::map<QString, control_state> locked = lockable_state(*w);
    // map::at throws if a name is absent from the locked snapshot, so a control that disappeared
    // while locked would not pass silently.
    for (const auto& [name, state] : expected) QVERIFY2(locked.at(name) == state, qPrintable(name));

    // Amounts stay open, names and dependents are frozen, and calculation still works.
    QTest::keyClicks(w->Text3[9], "500");
    QTest::keyClicks(w->Text7[5], "20");
    QTest::keyClicks(w->Text1[0], "x");
    // A key press and a click on the locked list must neither change its entry nor open its popup.
    QTest::keyClick(w->Combo3[1], Qt::Key_Down);
    QTest::mouseClick(w->Combo3[1], Qt::LeftButton);
    QVERIFY(!w->Combo3[1]->view()->isVisible());
    QCOMPARE(w->Text3[9]->text(), QStringLiteral("500"));
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("氏名"));
    QCOMPARE(w->Combo3[1]->currentIndex(), 0);
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    QCOMPARE(w->Text4[3]->text(), QStringLiteral("500"));
    QCOMPARE(w->Text9[1]->text(), QStringLiteral("478"));  // 500 - premium 2 - 前払金 20

    // Unlocking must return every control to exactly its state before the lock, including the
    // application's own Base colour for names.
    QTest::mouseClick(w->Check4, Qt::LeftButton);
    QCOMPARE(lockable_state(*w), unlocked);
    QCOMPARE(w->Text2[0]->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Base));
    // Unlocked, Down moves the list from ０ to １.
    QTest::keyClick(w->Combo3[1], Qt::Key_Down);
    QCOMPARE(w->Combo3[1]->currentIndex(), 1);
    QVERIFY(boxes.seen().empty());
}

void Form1Test::calculate_changes_only_its_own_payslip() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    // Full-width digits in the left payslip and a comma-grouped figure in the right one must stay
    // untouched by the middle payslip's calculation.
    w->Text3[0]->setText(QStringLiteral("１００"));  // left payslip, not calculated
    QTest::keyClicks(w->Text3[10], "1,000");         // right payslip, not calculated
    QTest::keyClicks(w->Text3[9], "300000");         // middle payslip, row 1

    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    // Premium 300000 x 4 / 1000 = 1200 into row 2; base 298800 gives 8120 by the special rule.
    QCOMPARE(w->Text4[3]->text(), QStringLiteral("300000"));
    QCOMPARE(w->Text7[8]->text(), QStringLiteral("1200"));
    QCOMPARE(w->Text7[9]->text(), QStringLiteral("8120"));
    // Deductions total 1200 + 8120 = 9320, and the net pay is 300000 - 9320 = 290680.
    QCOMPARE(w->Text4[2]->text(), QStringLiteral("9320"));
    QCOMPARE(w->Text9[1]->text(), QStringLiteral("290680"));
    // The other payslips' totals and net pay stay empty.
    for (int i : {0, 1, 4, 5}) QCOMPARE(w->Text4[i]->text(), QString());
    for (int p : {0, 2}) QCOMPARE(w->Text9[p]->text(), QString());
    QCOMPARE(w->Text3[0]->text(), QStringLiteral("１００"));
    QCOMPARE(w->Text3[10]->text(), QStringLiteral("1,000"));
    for (int i : {1, 11}) QCOMPARE(w->Text7[i]->text(), QString());
    QVERIFY(boxes.seen().empty());
    QCOMPARE(folder.names(),
             (std::vector<std::string>{"gensen.csv"}));  // calculating saves nothing
}

// Each row gives whether gensen.csv is present, the amount typed, the warning text and what the
// amount, gross and tax boxes hold afterwards; an empty expected value means the box stays empty.
void Form1Test::calculation_messages_data() {
    QTest::addColumn<bool>("tax_table_file");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("amount_after");
    QTest::addColumn<QString>("gross_after");
    QTest::addColumn<QString>("tax_after");
    // 600000 is over the table's upper limit: the gross is written and the tax is set to 0.
    QTest::newRow("税額表の上限以上")
        << true << "600000"
        << "課税所得額が５０万円を超えています。税額表からは所得税は求められ"
           "ません。"
        << "600000"
        << "600000"
        << "0";
    // Without gensen.csv, table tax cannot be computed and no figure is written.
    QTest::newRow("税額表がない")
        << false << "1,000"
        << "税額表ファイル（gensen.csv）が読み込めなかったため、税額表による所"
           "得税は求められません。"
        << "1,000"
        << ""
        << "";
    // 1E39 is refused before anything is written, and the amount is left as typed.
    QTest::newRow("金額が大きすぎる") << true << "1E39"
                                      << "金額が大きすぎるため計算できません。"
                                      << "1E39"
                                      << ""
                                      << "";
}

void Form1Test::calculation_messages() {
    QFETCH(bool, tax_table_file);
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QFETCH(QString, amount_after);
    QFETCH(QString, gross_after);
    QFETCH(QString, tax_after);
    // The folder either does or does not contain gensen.csv.
    program_folder folder(tax_table_file ? program_folder::with_tax_table
                                         : program_folder::without_tax_table);
    std::vector<std::string> settings = default_settings_lines();
    settings[4] = " 1 ";  // jido_hyo2: the middle payslip's tax comes from the table
    write_lines(folder.file("settei.dat"), settings);
    const std::size_t notes = tax_table_file ? 0 : 1;  // the missing table is told at start

    QString gross_while_shown = QStringLiteral("not shown");
    QString tax_while_shown = QStringLiteral("not shown");
    std::unique_ptr<Form1> w;
    // The callback runs while each box is open and records the gross and tax at that moment;
    // during the start note the window may not exist yet, so it guards against a null w.
    message_box_answerer boxes({QMessageBox::Ok, QMessageBox::Ok}, [&] {
        gross_while_shown = w ? w->Text4[3]->text() : QString();
        tax_while_shown = w ? w->Text7[9]->text() : QString();
    });
    w = start(folder);
    // QTRY waits, because the start note appears only once the window is on screen.
    QTRY_COMPARE(boxes.seen().size(), notes);
    QTest::keyClicks(w->Text3[9], amount);
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);

    // The calculation shows exactly one more box, the warning checked below.
    QCOMPARE(boxes.seen().size(), notes + 1);
    const seen_box& warning = boxes.seen().back();
    QCOMPARE(warning.title, QStringLiteral("警告"));
    QCOMPARE(warning.text, text);
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Over the limit the gross is already written when the warning shows, the tax not yet;
    // the other two messages come before any figure changes.
    QCOMPARE(gross_while_shown, gross_after);
    QCOMPARE(tax_while_shown, QString());
    QCOMPARE(w->Text3[9]->text(), amount_after);
    QCOMPARE(w->Text4[3]->text(), gross_after);
    QCOMPARE(w->Text7[9]->text(), tax_after);
}

void Form1Test::unreadable_data_file_is_set_aside_data() {
    QTest::addColumn<QString>("bad_name");
    QTest::addColumn<int>("bad_line");  // the line replaced by `bad_value`; 0: cut the file short
    QTest::addColumn<QString>("bad_value");
    QTest::addColumn<QString>("fresh_start");
    QTest::newRow("jyoho.datが短い") << "jyoho.dat" << 0 << ""
                                     << "初期の内容";
    QTest::newRow("jyoho.datの年が範囲外") << "jyoho.dat" << 1 << " 19 "
                                           << "初期の内容";
    QTest::newRow("settei.datが短い") << "settei.dat" << 0 << ""
                                      << "初期の設定";
    QTest::newRow("settei.datのフラグが2") << "settei.dat" << 29 << " 2 "
                                           << "初期の設定";
    QTest::newRow("settei.datの扶養人数が8") << "settei.dat" << 69 << " 8 "
                                             << "初期の設定";
}

// The test damages one data file and expects it to be renamed with .bad1 and a note shown, while
// the other file is read as usual.
void Form1Test::unreadable_data_file_is_set_aside() {
    QFETCH(QString, bad_name);
    QFETCH(int, bad_line);
    QFETCH(QString, bad_value);
    QFETCH(QString, fresh_start);
    program_folder folder;
    // Both files marked: the middle payslip's name, and 4 dependents and row 3 課税 in it.
    std::vector<std::string> texts = marked_workspace_lines();
    std::vector<std::string> settings = default_settings_lines();
    settings[28] = " 1 ";
    settings[68] = " 4 ";
    // A reference selects which of the two line vectors is damaged, so one code path serves both
    // files.
    std::vector<std::string>& bad = bad_name == "jyoho.dat" ? texts : settings;
    if (bad_line == 0)
        bad.resize(bad.size() / 2);
    else
        bad[bad_line - 1] = bad_value.toStdString();
    write_lines(folder.file("jyoho.dat"), texts);
    write_lines(folder.file("settei.dat"), settings);
    // The damaged bytes are kept, so the set-aside copy can be shown to be byte-identical.
    const std::string bad_bytes = file_bytes(folder.file(bad_name.toStdString()));

    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    // QTRY waits for the note, which shows after the window is on screen.
    QTRY_COMPARE(boxes.seen().size(), std::size_t(1));
    const seen_box& note = boxes.seen()[0];
    QCOMPARE(note.title, QStringLiteral("注意"));
    QCOMPARE(note.icon, QMessageBox::Warning);
    QVERIFY2(note.text.startsWith(bad_name + QStringLiteral(" を読み込めませんでした。\n")),
             qPrintable(note.text));
    const QString tail =
        QStringLiteral("\n元のファイルは %1.bad1 という名前で残し、%2から始めます。")
            .arg(bad_name, fresh_start);
    QVERIFY2(note.text.endsWith(tail), qPrintable(note.text));
    // Requiring 16 characters beyond the fixed head and tail means the note must say why the file
    // could not be read.
    QVERIFY2(note.text.size() > bad_name.size() + tail.size() + 16, "the note gives no reason");

    // The bad file is kept whole under its new name; the good one was read as usual.
    const std::string aside = bad_name.toStdString() + ".bad1";
    QCOMPARE(file_bytes(folder.file(aside)), bad_bytes);
    // The damaged name no longer exists: the file was moved, not copied.
    QVERIFY(!std::filesystem::exists(folder.file(bad_name.toStdString())));
    if (bad_name == "jyoho.dat") {
        QCOMPARE(w->Text1[1]->text(), QStringLiteral("氏名"));
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("２００９"));
        QCOMPARE(w->Combo3[1]->currentIndex(), 4);
        QVERIFY(w->Check1[17]->isChecked());
    } else {
        QCOMPARE(w->Text1[1]->text(), QStringLiteral("v12"));
        QCOMPARE(w->Combo3[1]->currentIndex(), 0);
        QVERIFY(!w->Check1[17]->isChecked());
    }

    // The next save writes a fresh file and leaves the set-aside one alone.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    // The fresh save is a full file of 90 lines (jyoho.dat) or 70 lines (settei.dat), and no
    // further box is shown.
    QCOMPARE(file_lines(folder.file(bad_name.toStdString())).size(),
             std::size_t(bad_name == "jyoho.dat" ? 90 : 70));
    QCOMPARE(file_bytes(folder.file(aside)), bad_bytes);
    QCOMPARE(boxes.seen().size(), std::size_t(1));
}

void Form1Test::unreadable_file_that_cannot_be_set_aside_is_told() {
    program_folder folder;
    std::vector<std::string> texts = marked_workspace_lines();
    // Ten lines are far short of 90, so the file cannot be read.
    texts.resize(10);
    write_lines(folder.file("jyoho.dat"), texts);
    const std::string bad_bytes = file_bytes(folder.file("jyoho.dat"));
    // Every name the file could be moved to is taken.
    for (int n = 1; n < 10000; ++n)
        write_bytes(folder.file("jyoho.dat.bad" + std::to_string(n)), "");

    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    QTRY_COMPARE(boxes.seen().size(), std::size_t(1));
    const QString text = boxes.seen()[0].text;
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QVERIFY2(text.startsWith(QStringLiteral("jyoho.dat を読み込めませんでした。\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\n元のファイルを別の名前で残せませんでした。\n")),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(
                 "\n初期の内容から始めます。次に保存すると、元のファイルは上書きされます。")),
             qPrintable(text));
    // The unreadable file stays in place byte for byte, and the window starts from its first
    // contents.
    QCOMPARE(file_bytes(folder.file("jyoho.dat")), bad_bytes);
    QCOMPARE(w->Text1[1]->text(), QStringLiteral("氏名"));
}

// What the start had to say before the window existed (the data folder cannot be written) comes
// first, before what could not be read from the folder, once the window is on screen.
void Form1Test::a_note_from_before_the_window_comes_first() {
    program_folder folder;
    // A single short line makes jyoho.dat unreadable, which produces the second note.
    write_bytes(folder.file("jyoho.dat"), "short\r\n");
    message_box_answerer boxes({QMessageBox::Ok, QMessageBox::Ok});
    // The window is built directly instead of through start, so a note can be queued before it is
    // shown.
    Form1 w(folder.path());
    w.tell_at_start(QStringLiteral("このフォルダには書き込めません"));
    // A note queued before show is held back; no box appears yet.
    QVERIFY(boxes.seen().empty());
    w.show();
    // Both notes come once the window is shown, the queued one first.
    QTRY_COMPARE(boxes.seen().size(), std::size_t(2));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[0].text, QStringLiteral("このフォルダには書き込めません"));
    QVERIFY2(boxes.seen()[1].text.startsWith(QStringLiteral("jyoho.dat を読み込めませんでした")),
             qPrintable(boxes.seen()[1].text));
}

void Form1Test::missing_tax_table_is_told_once() {
    program_folder folder(program_folder::without_tax_table);
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    QTRY_COMPARE(boxes.seen().size(), std::size_t(1));
    const seen_box& note = boxes.seen()[0];
    QCOMPARE(note.title, QStringLiteral("注意"));
    QCOMPARE(note.icon, QMessageBox::Warning);
    QCOMPARE(note.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    const QString head = QStringLiteral("税額表ファイル（gensen.csv）を読み込めませんでした。\n");
    const QString tail = QStringLiteral("\n税額表による所得税の計算はできません。");
    QVERIFY2(note.text.startsWith(head) && note.text.endsWith(tail), qPrintable(note.text));
    QVERIFY2(note.text.size() > head.size() + tail.size(), "the note gives no reason");

    // The special rule needs no table: the program works on, and says nothing more.
    QTest::keyClicks(w->Text3[9], "300000");
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    // The special rule gives 8120 for 300000 without the table, the same as with it.
    QCOMPARE(w->Text7[9]->text(), QStringLiteral("8120"));
    w->hide();
    w->show();
    // Events are processed after showing the window again, so a repeated note would be counted
    // before the check.
    QCoreApplication::processEvents();
    QCOMPARE(boxes.seen().size(), std::size_t(1));
}

void Form1Test::failed_save_at_confirm_keeps_the_old_file_data() {
    QTest::addColumn<QString>("blocked");  // a file whose saves fail
    QTest::addColumn<QString>("name");     // typed into the left payslip's name box
    QTest::addColumn<bool>("texts_saved");
    QTest::addColumn<bool>("settings_saved");
    QTest::addColumn<QString>("named");  // what the warning must name for the user
    QTest::newRow("jyoho.datを書けない") << "jyoho.dat"
                                         << "" << false << true << "jyoho.dat";
    QTest::newRow("settei.datを書けない") << "settei.dat"
                                          << "" << true << false << "settei.dat";
    QTest::newRow("Shift_JISにない文字") << ""
                                         << "佐藤😀" << false << true << "😀";
}

void Form1Test::failed_save_at_confirm_keeps_the_old_file() {
    QFETCH(QString, blocked);
    QFETCH(QString, name);
    QFETCH(bool, texts_saved);
    QFETCH(bool, settings_saved);
    QFETCH(QString, named);
    program_folder folder;
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    // The first confirm writes both files, so a later failed save can be compared with their old
    // bytes.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    const std::string old_texts = file_bytes(folder.file("jyoho.dat"));
    const std::string old_settings = file_bytes(folder.file("settei.dat"));
    const blocked_saves blocked_files(blocked.isEmpty() ? std::vector<std::string>()
                                                        : std::vector{blocked.toStdString()});

    QTest::keyClicks(w->Text3[0], "777");
    if (!name.isEmpty()) w->Text1[0]->setText(name);
    // Entry 2 of the left dependents list is saved on the 68th line of settei.dat (index 67).
    w->Combo3[0]->setCurrentIndex(2);
    QTest::mouseClick(w->Command5, Qt::LeftButton);

    QCOMPARE(boxes.seen().size(), std::size_t(1));
    const seen_box& warning = boxes.seen()[0];
    QCOMPARE(warning.title, QStringLiteral("警告"));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    const QString head = QStringLiteral("データを保存できませんでした。\n");
    QVERIFY2(warning.text.startsWith(head), qPrintable(warning.text));
    QVERIFY2(warning.text.contains(named), qPrintable(warning.text));
    // What the user typed stays on screen.
    QCOMPARE(w->Text3[0]->text(), QStringLiteral("777"));
    if (!name.isEmpty()) QCOMPARE(w->Text1[0]->text(), name);
    // Each file on its own: the one that failed is as it was, the other took the new values.
    if (texts_saved)
        QCOMPARE(file_lines(folder.file("jyoho.dat"))[19], std::string("777"));
    else
        QCOMPARE(file_bytes(folder.file("jyoho.dat")), old_texts);
    if (settings_saved)
        QCOMPARE(file_lines(folder.file("settei.dat"))[67], std::string(" 2 "));
    else
        QCOMPARE(file_bytes(folder.file("settei.dat")), old_settings);
}

void Form1Test::failed_save_after_a_click_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("フラグ") << "Check1(17)";
    QTest::newRow("項目のロック") << "Check4";
}

// A flag click saves settei.dat at once; when that save fails, a warning is shown, the tick stays
// on screen and the file keeps its old bytes.
void Form1Test::failed_save_after_a_click() {
    QFETCH(QString, name);
    program_folder folder;
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    const std::string old_settings = file_bytes(folder.file("settei.dat"));
    const blocked_saves blocked({"settei.dat"});

    auto* flag = qobject_cast<QCheckBox*>(control(*w, name));
    QTest::mouseClick(flag, Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("警告"));
    QVERIFY2(boxes.seen()[0].text.startsWith(QStringLiteral("データを保存できませんでした。\n")),
             qPrintable(boxes.seen()[0].text));
    QVERIFY(flag->isChecked());  // the click itself stands
    QCOMPARE(file_bytes(folder.file("settei.dat")), old_settings);
}

// answer is the button the close question receives; No keeps the window open, Yes closes it
// without saving.
void Form1Test::close_with_a_failed_save_asks_data() {
    QTest::addColumn<bool>("exit_button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("閉じるボックスでいいえ") << false << int(QMessageBox::No) << false;
    QTest::newRow("終了ボタンでいいえ") << true << int(QMessageBox::No) << false;
    QTest::newRow("閉じるボックスではい") << false << int(QMessageBox::Yes) << true;
}

void Form1Test::close_with_a_failed_save_asks() {
    QFETCH(bool, exit_button);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    program_folder folder;
    message_box_answerer boxes({QMessageBox::StandardButton(answer)});
    const auto w = start(folder);
    // Not const: the block is lifted later to test a second close.
    blocked_saves blocked({"jyoho.dat"});
    QTest::keyClicks(w->Text3[0], "777");
    // This click saves settei.dat on its own, even though jyoho.dat is blocked, setting its 9th
    // line to " 1 ".
    QTest::mouseClick(w->Check1[2], Qt::LeftButton);

    if (exit_button)
        QTest::mouseClick(w->Command2, Qt::LeftButton);
    else
        w->close();
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    const seen_box& question = boxes.seen()[0];
    QCOMPARE(question.title, QStringLiteral("注意"));
    QCOMPARE(question.icon, QMessageBox::Warning);
    // The question offers exactly Yes and No.
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    const QString head = QStringLiteral("データを保存できませんでした。\n");
    const QString tail =
        QStringLiteral("\nこのまま終了すると、今回の変更は保存されません。終了しますか？");
    QVERIFY2(question.text.startsWith(head) && question.text.endsWith(tail),
             qPrintable(question.text));
    QVERIFY2(question.text.size() > head.size() + tail.size(), "the question gives no reason");
    QCOMPARE(w->isVisible(), !closes);
    QCOMPARE(w->Text3[0]->text(), QStringLiteral("777"));
    QVERIFY(w->Check1[2]->isChecked());
    // jyoho.dat was never written: no confirm came before the block, and the save at close failed.
    QVERIFY(!std::filesystem::exists(folder.file("jyoho.dat")));
    QCOMPARE(file_lines(folder.file("settei.dat"))[8], std::string(" 1 "));  // saved on its own

    if (!closes) {
        // Once the way is clear, the next close saves everything and asks nothing.
        blocked.lift();
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(file_lines(folder.file("jyoho.dat"))[19], std::string("777"));
        QCOMPARE(boxes.seen().size(), std::size_t(1));
    }
}

// Each row gives the list, whether jyoho.dat starts with year and month at -1, the entry chosen
// first, the text typed, and the index and text expected after focus leaves the box.
void Form1Test::a_list_shows_what_it_stores_data() {
    QTest::addColumn<QString>("list");   // Combo1, Combo2 or Combo3(1)
    QTest::addColumn<bool>("restart");   // jyoho.dat holds -1 for year and month
    QTest::addColumn<int>("before");     // the entry chosen first; -1: none
    QTest::addColumn<QString>("typed");  // empty: the focus only passes through
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    // Passing through an unchosen list keeps index -1 and its placeholder text.
    QTest::newRow("初回の年を通り過ぎる") << "Combo1" << false << -1 << "" << -1 << "２００９";
    QTest::newRow("初回の月を通り過ぎる") << "Combo2" << false << -1 << "" << -1 << "　１";
    QTest::newRow("選んだ月を通り過ぎる") << "Combo2" << false << 4 << "" << 4 << "　５";
    QTest::newRow("月に全角で１０") << "Combo2" << false << -1 << "１０" << 9 << "１０";
    QTest::newRow("月に半角で3") << "Combo2" << false << 7 << "3" << 2 << "　３";
    QTest::newRow("年に2010") << "Combo1" << false << -1 << "2010" << 1 << "２０１０";
    // 2030 is not in the list, so the previous entry, index 1 (２０１０), comes back.
    QTest::newRow("年に一覧にない2030") << "Combo1" << false << 1 << "2030" << 1 << "２０１０";
    QTest::newRow("初回の年に一覧にない年")
        << "Combo1" << false << -1 << "1999" << -1 << "２００９";
    // With -1 read back the list shows no text, and a mistyped entry returns to that empty state.
    QTest::newRow("空の年に打ち損じ") << "Combo1" << true << -1 << "abc" << -1 << "";
    QTest::newRow("扶養人数に3") << "Combo3(1)" << false << 0 << "3" << 3 << "３";
    QTest::newRow("扶養人数に一覧にない8") << "Combo3(1)" << false << 2 << "8" << 2 << "２";
}

// What a list shows is what is stored and printed: a typed entry is chosen on leaving the box,
// anything else gives way to the entry chosen before, and passing through changes nothing.
void Form1Test::a_list_shows_what_it_stores() {
    QFETCH(QString, list);
    QFETCH(bool, restart);
    QFETCH(int, before);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, shown);
    program_folder folder;
    if (restart) {
        std::vector<std::string> lines = marked_workspace_lines();
        lines[0] = lines[1] = "-1 ";
        write_lines(folder.file("jyoho.dat"), lines);
    }
    message_box_answerer boxes;
    const auto w = start(folder);
    // Focus changes happen only in the active window, so the window is raised and awaited first.
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QComboBox* combo = qobject_cast<QComboBox*>(control(*w, list));
    QVERIFY(combo != nullptr);
    if (before >= 0) combo->setCurrentIndex(before);

    combo->lineEdit()->setFocus();
    // Focus changes are delivered through events, so QTRY waits for them.
    QTRY_VERIFY(combo->lineEdit()->hasFocus());
    if (!typed.isEmpty()) {
        combo->lineEdit()->selectAll();
        type_text(combo->lineEdit(), typed);
        QCOMPARE(combo->currentText(), typed);  // shown as typed while the box has the focus
    }
    w->Text3[0]->setFocus();  // leave the box
    QTRY_VERIFY(!combo->lineEdit()->hasFocus());
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->currentText(), shown);

    QTest::mouseClick(w->Command5, Qt::LeftButton);
    // The index is stored with a space on each side, for example index 9 as " 9 ", and -1 as "-1
    // ".
    const std::string stored = (index < 0 ? "-1 " : " " + std::to_string(index) + " ");
    if (list == "Combo1") QCOMPARE(file_lines(folder.file("jyoho.dat"))[0], stored);
    if (list == "Combo2") QCOMPARE(file_lines(folder.file("jyoho.dat"))[1], stored);
    if (list == "Combo3(1)") QCOMPARE(file_lines(folder.file("settei.dat"))[68], stored);
    QVERIFY(boxes.seen().empty());
}

// a_b2 belongs to the middle payslip, whose boxes run from the bottom up: each payslip's own
// class must reach its own calculation.
void Form1Test::each_payslip_uses_its_own_insurance_class() {
    // One fresh folder per setting, each with one of the first three settings lines set to 1.
    for (int special = 0; special < 3; ++special) {
        program_folder folder;
        std::vector<std::string> settings = default_settings_lines();
        settings[special] = " 1 ";  // a_b1, a_b2 or a_b3: 5 per 1000
        write_lines(folder.file("settei.dat"), settings);
        message_box_answerer boxes;
        const auto w = start(folder);
        for (int p = 0; p < 3; ++p) {
            // Row 1's amount index for each payslip: left 0, middle 9, right 10.
            const int row1 = p == 0 ? 0 : p == 1 ? 9 : 10;
            w->Text3[row1]->setText(QStringLiteral("123456"));
            QTest::mouseClick(w->Command1[p], Qt::LeftButton);
            // Deduction row 2 holds the premium: 123,456 x 4 or 5 per 1000, fraction dropped.
            const int row2 = p == 0 ? 1 : p == 1 ? 8 : 11;
            // 123456 × 5 / 1000 = 617.28 gives 617 and 123456 × 4 / 1000 = 493.824 gives 493, so
            // only the payslip whose own setting is on shows 617.
            QCOMPARE(w->Text7[row2]->text(),
                     p == special ? QStringLiteral("617") : QStringLiteral("493"));
        }
        QVERIFY(boxes.seen().empty());
    }
}

void Form1Test::the_wheel_leaves_a_locked_dependents_list_alone() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    QComboBox* list = w->Combo3[1];
    list->setCurrentIndex(3);
    // An angle delta of -120 is one wheel notch downward, which moves the list to its next entry;
    // sendEvent delivers the event before returning.
    const auto wheel = [&](int steps) {
        const QPointF at = list->rect().center();
        QWheelEvent event(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &event);
    };
    wheel(1);
    QCOMPARE(list->currentIndex(), 4);  // unlocked, the wheel chooses as in any list

    // While locked, one notch down and three up would have moved entry 4 to 5 and then to 2; it
    // must stay 4.
    QTest::mouseClick(w->Check4, Qt::LeftButton);  // lock
    wheel(1);
    wheel(-3);
    QCOMPARE(list->currentIndex(), 4);
    QCOMPARE(list->currentText(), QStringLiteral("４"));
    // The file keeps " 4 ", the entry chosen before the lock.
    QCOMPARE(file_lines(folder.file("settei.dat"))[68], std::string(" 4 "));
    QVERIFY(boxes.seen().empty());
}

// Locked, Tab goes from amount to amount and on to 計算 and 設定, passing over every grey box and
// the dependents list; a click still reaches a grey box. Unlocked, Tab stops everywhere again.
void Form1Test::tab_passes_over_the_grey_boxes_under_the_lock() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    QTest::mouseClick(w->Check4, Qt::LeftButton);  // lock
    // From the left payslip's first amount, Tab visits only its amounts, then Command1(0) and
    // Command8(0), then the middle payslip's amounts from Text3(9) down.
    QCOMPARE(tab_walk(*w, w->Text3[0], 13),
             (QStringList{"Text3(1)", "Text3(2)", "Text3(3)", "Text3(4)", "Text7(0)", "Text7(1)",
                          "Text7(2)", "Text7(3)", "Text7(4)", "Command1(0)", "Command8(0)",
                          "Text3(9)", "Text3(8)"}));
    // A click still gives a grey box focus, even though it is read-only.
    QTest::mouseClick(w->Text2[1], Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w->Text2[1]);  // to select and copy its text
    QVERIFY(w->Text2[1]->isReadOnly());

    QTest::mouseClick(w->Check4, Qt::LeftButton);  // unlock
    // Fifty presses reach far enough to show that the boxes skipped while locked are stops again.
    const QStringList unlocked = tab_walk(*w, w->Text3[0], 50);
    for (const char* name : {"Text2(1)", "Text4(0)", "Text6(0)", "Text9(0)", "Combo3(0)",
                             "Text10(1)", "Text1(1)", "Check1(5)"})
        QVERIFY2(unlocked.contains(QLatin1String(name)), qPrintable(unlocked.join(u' ')));
    QVERIFY(boxes.seen().empty());
}

// Every row of the year, month and dependents lists' popups is at least 20 pixels tall, and the
// whole list shows without scrolling.
void Form1Test::list_rows_are_tall_enough_to_hit() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    for (QComboBox* list : {w->Combo3[0], w->Combo3[1], w->Combo3[2], w->Combo1, w->Combo2}) {
        // The popup opens through events, so QTRY waits for the view to become visible.
        list->showPopup();
        QAbstractItemView* view = list->view();
        QTRY_VERIFY(view->isVisible());
        for (int i = 0; i < list->count(); ++i) {
            const QRect row = view->visualRect(view->model()->index(i, 0));
            QVERIFY2(row.height() >= 20, qPrintable(QStringLiteral("%1 row %2: %3 px")
                                                        .arg(list->objectName())
                                                        .arg(i)
                                                        .arg(row.height())));
            // Each row's rectangle must lie inside the viewport, which holds only when the whole
            // list fits without scrolling.
            QVERIFY2(view->viewport()->rect().contains(row),
                     qPrintable(QStringLiteral("%1 row %2").arg(list->objectName()).arg(i)));
        }
        // Each popup is closed before the next list opens its own.
        list->hidePopup();
    }
    QVERIFY(boxes.seen().empty());
}

// QTEST_MAIN creates the application and runs the private slots in the order they are declared;
// the moc include is needed because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
