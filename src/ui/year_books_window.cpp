// The window "年間集計": choosing the year and the employee, the sheet as a table, the months
// held twice and the files left out, and the sheet out as CSV, on paper and as PDF.
#include "ui/year_books_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "print/page_print.h"
#include "print/year_sheet_page.h"
#include "ui/export_folder.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

// Row backgrounds for a sheet line's marks. A line with several marks takes one colour, in the
// order not calculated, then duplicate, then unsaved (see show_sheet).
const QColor not_calculated_yellow(255, 236, 120);  // as the main window marks such totals
const QColor unsaved_blue(200, 230, 255);
const QColor duplicate_pink(255, 200, 200);

const QString notice_title = QStringLiteral("注意");

// A read-only cell: its flags leave out ItemIsEditable, and its text is always vertically centred,
// whatever horizontal alignment is asked for.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// What a mark on a line means, for its tooltip.
QString marks_tip(const sheet_line& line) {
    // One sentence per mark, in a fixed order, joined by line breaks; a line without marks gets an
    // empty text and so no tooltip.
    QStringList tips;
    if (line.not_calculated)
        tips << QStringLiteral(
            "未計算: 合計が行の金額と合っていません（計算し直していない月）。"
            "行の金額を足した額を表示しています。");
    if (line.unsaved) tips << QStringLiteral("未保存: 画面の月で、ファイルに保存していません。");
    if (line.duplicate)
        tips << QStringLiteral(
            "重複: 内容の違うファイルがほかにもあります。"
            "下の「重複する月」で、どちらを数えるか選べます。");
    if (line.unread)
        tips << QStringLiteral("読取注意: 読み取れない文字のある金額か、1銭未満のある金額です。");
    return tips.join(u'\n');
}

QString date_text(const QDate& d) {
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

// A file's change time in local time, to the minute; 0 gives an empty text. Nanoseconds are cut to
// whole milliseconds, so 1,700,000,000,123,456,789 becomes 1,700,000,000,123 ms before formatting.
QString changed_text(std::int64_t nanoseconds) {
    if (nanoseconds == 0) return {};
    // The files' clock counts from the same epoch as the system clock on this platform.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(nanoseconds / 1'000'000);
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

}  // namespace

year_books_window::year_books_window(year_books_host host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(std::move(host)) {
    setObjectName(QStringLiteral("year_books_window"));
    setWindowTitle(QStringLiteral("年間集計"));
    setFont(window_font());
    // The one place the save dialog opens; ask_where calls it. The title follows the filter: one
    // beginning with "CSV" titles the dialog CSVに書き出す, any other PDFに書き出す.
    ask_path = [this](const QString& proposed, const QString& filter) {
        const QString title = filter.startsWith(QStringLiteral("CSV"))
                                  ? QStringLiteral("CSVに書き出す")
                                  : QStringLiteral("PDFに書き出す");
        return QFileDialog::getSaveFileName(this, title, proposed, filter);
    };
    build();
    resize(1180, 620);
    // Runs after the controls are built and the window sized, so the window is moved only as far
    // as it must be to stay inside the screen when it shows.
    keep_on_screen(this);
}

void year_books_window::build() {
    auto* top = new QHBoxLayout;
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Width hints in characters, so the year and the "name（shop）" texts fit.
    Combo1->setMinimumContentsLength(8);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setMinimumContentsLength(24);
    top->addWidget(new QLabel(QStringLiteral("支給した年"), this));
    top->addWidget(Combo1);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("氏名"), this));
    top->addWidget(Combo2);
    top->addStretch(1);
    Command1 = new QPushButton(QStringLiteral("読み直す"), this);
    top->addWidget(Command1);
    // activated comes only from the user's choice, so refilling the lists in read_again calls no
    // handler; read_again shows the sheet itself.
    connect(Combo1, &QComboBox::activated, this, [this] { on_Combo1_activated(); });
    connect(Combo2, &QComboBox::activated, this, [this] { on_Combo2_activated(); });
    connect(Command1, &QPushButton::clicked, this, [this] { read_again(); });

    Grid1 = new QTableWidget(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    // The tab titles are left empty here; show_duplicates and show_left_out set them with their
    // counts.
    Tab1 = new QTabWidget(this);
    Grid2 = new QTableWidget(0, 4, this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->setHorizontalHeaderLabels({QStringLiteral("氏名"), QStringLiteral("給与の月"),
                                      QStringLiteral("数えるファイル"), QStringLiteral("内容")});
    Grid3 = new QTableWidget(0, 2, this);
    Grid3->setObjectName(QStringLiteral("Grid3"));
    Grid3->setHorizontalHeaderLabels({QStringLiteral("ファイル"), QStringLiteral("理由")});
    for (QTableWidget* grid : {Grid2, Grid3}) {
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    Tab1->addTab(Grid2, QString());
    Tab1->addTab(Grid3, QString());
    Tab1->setMaximumHeight(150);

    auto* bottom = new QHBoxLayout;
    Command2 = new QPushButton(QStringLiteral("CSV（この人）…"), this);
    Command3 = new QPushButton(QStringLiteral("CSV（全員）…"), this);
    Command4 = new QPushButton(QStringLiteral("印刷"), this);
    Command5 = new QPushButton(QStringLiteral("PDF…"), this);
    Command8 = new QPushButton(QStringLiteral("PDF（全員）…"), this);
    Command6 = new QPushButton(QStringLiteral("年末調整…"), this);
    Command7 = new QPushButton(QStringLiteral("閉じる"), this);
    // Command1 was made with the top row; in this array each button stands at its number less one,
    // so the loop names them Command1 to Command8.
    const std::array<QPushButton*, 8> commands{Command1, Command2, Command3, Command4,
                                               Command5, Command6, Command7, Command8};
    for (std::size_t i = 0; i < commands.size(); ++i)
        commands[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    // Keys for the commands a shop owner repeats every December.
    const std::array<std::pair<QPushButton*, QKeySequence>, 3> keys{{
        {Command2, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {Command3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
        {Command4, QKeySequence(Qt::CTRL | Qt::Key_P)},
    }};
    for (const auto& [button, key] : keys) {
        button->setShortcut(key);
        // The tooltip shows the shortcut in the platform's own notation.
        button->setToolTip(key.toString(QKeySequence::NativeText));
    }
    // Stays disabled until set_open_year_end gives a handler and an employee's sheet is shown.
    Command6->setEnabled(false);
    Command6->setToolTip(QStringLiteral("この人のこの年の年末調整を開きます。"));
    for (QPushButton* b : {Command2, Command3, Command4, Command5, Command8}) bottom->addWidget(b);
    bottom->addSpacing(16);
    bottom->addWidget(Command6);
    bottom->addStretch(1);
    bottom->addWidget(Command7);
    connect(Command2, &QPushButton::clicked, this, [this] { on_Command2_clicked(); });
    connect(Command3, &QPushButton::clicked, this, [this] { on_Command3_clicked(); });
    connect(Command4, &QPushButton::clicked, this, [this] { on_Command4_clicked(); });
    connect(Command5, &QPushButton::clicked, this, [this] { on_Command5_clicked(); });
    connect(Command6, &QPushButton::clicked, this, [this] { on_Command6_clicked(); });
    connect(Command7, &QPushButton::clicked, this, [this] { close(); });
    connect(Command8, &QPushButton::clicked, this, [this] { on_Command8_clicked(); });

    // Only the sheet stretches (factor 1) and the tabs are capped at 150 pixels, so any extra
    // height goes to Grid1.
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(Grid1, 1);
    all->addWidget(Label1);
    all->addWidget(Tab1);
    all->addLayout(bottom);
}

// Enabled only with a handler and a sheet that has lines; show_sheet later enables it whenever an
// employee is chosen and a handler is set.
void year_books_window::set_open_year_end(std::function<void(const employee_year_totals&)> open) {
    open_year_end_ = std::move(open);
    Command6->setEnabled(open_year_end_ && !sheet_.lines.empty());
}

void year_books_window::read_again() {
    const int year_before = shown_year();
    // The employee is kept by id, not by index: indices into books_.employees belong to the old
    // books and change when they are rebuilt.
    const employee_id who_before =
        shown_employee() >= 0 ? books_.employees[shown_employee()].id : employee_id{};
    scan_ = scan_payslip_folder(host_.payslip_folder);
    // Counted before the screen's month is added, so the label reports folder files only.
    read_files_ = scan_.sources.size();
    std::vector<payslip_source> sources = std::move(scan_.sources);
    // The month on screen joins as a source with no name, no change time (0) and on_screen set, so
    // figures not yet saved are counted too.
    if (host_.on_screen) sources.push_back({"", 0, true, host_.on_screen()});
    books_ = gather_books(std::move(sources), host_.paid());
    // The choices made under 重複する月 refer to the old books and are dropped.
    choices_.clear();

    // The year of the month on screen comes first, else the latest year; a year already shown
    // stays while it is there.
    int year = year_before;
    const std::vector<int> years = years_of(books_);
    if (std::find(years.begin(), years.end(), year) == years.end()) {
        // With no years at all the year is 0; findData then finds nothing, and Combo1 is left
        // without a current entry.
        year = years.empty() ? 0 : years.back();
        if (host_.on_screen) {
            const payslip_workspace ws = host_.on_screen();
            if (ws.period.year_index >= 0 && ws.period.month_index >= 0) {
                // The on-screen period holds indices: the year is first_list_year + year_index and
                // the month month_index + 1. They are turned into the month of payment under the
                // setting host_.paid() gives.
                const calendar_month paid = payment_month_of(
                    {first_list_year + ws.period.year_index, ws.period.month_index + 1},
                    host_.paid());
                if (std::find(years.begin(), years.end(), paid.year) != years.end())
                    year = paid.year;
            }
        }
    }
    fill_years();
    // findData returns -1 for a year not in the list, leaving no year chosen, and shown_year then
    // gives 0.
    Combo1->setCurrentIndex(Combo1->findData(year));
    // Employees are listed for the year just chosen, so this must follow it; the first entry
    // becomes current as the list fills.
    fill_employees();
    // Searches by id; if the employee shown before has no sheet this year, the first entry stays
    // current.
    for (int i = 0; i < Combo2->count(); ++i)
        if (books_.employees[Combo2->itemData(i).toInt()].id == who_before)
            Combo2->setCurrentIndex(i);
    show_sheet();
    show_left_out();

    // The count left out adds the files the scan could not read to the sources gather_books left
    // out; with neither, the second sentence is left off.
    Label1->setText(
        QStringLiteral("給与明細のフォルダ %1 から %2 個のファイルを読みました。")
            .arg(QDir::toNativeSeparators(to_qstring(host_.payslip_folder.string())))
            .arg(read_files_) +
        (scan_.unread.empty() && books_.left_out.empty()
             ? QString()
             : QStringLiteral("読めなかったファイルなど %1 個は数えていません（下の一覧）。")
                   .arg(scan_.unread.size() + books_.left_out.size())));
}

void year_books_window::fill_years() {
    Combo1->clear();
    // Each entry's data is the year number that shown_year reads back.
    for (int year : years_of(books_)) Combo1->addItem(QStringLiteral("%1年").arg(year), year);
}

void year_books_window::fill_employees() {
    // Each entry's data is an index into books_.employees, and its text is "name（shop）".
    Combo2->clear();
    for (int who : employees_in(books_, shown_year())) {
        const employee& e = books_.employees[who];
        Combo2->addItem(
            to_qstring(e.name) + QStringLiteral("（") + to_qstring(e.shop) + QStringLiteral("）"),
            who);
    }
}

int year_books_window::shown_year() const {
    // 0 when no year is current, or when called before build has made the list.
    return Combo1 && Combo1->currentIndex() >= 0 ? Combo1->currentData().toInt() : 0;
}

int year_books_window::shown_employee() const {
    // -1 when no employee is current; show_sheet then shows an empty sheet.
    return Combo2 && Combo2->currentIndex() >= 0 ? Combo2->currentData().toInt() : -1;
}

// A new year brings a new employee list, whose first entry becomes current; unlike read_again,
// this does not look for the employee shown before.
void year_books_window::on_Combo1_activated() {
    fill_employees();
    show_sheet();
}

void year_books_window::on_Combo2_activated() { show_sheet(); }

void year_books_window::show_sheet() {
    const int who = shown_employee();
    // No employee gives an empty sheet and no rows; otherwise there is one row per line, plus a
    // last row for sheet_.total.
    sheet_ = who < 0 ? year_sheet{}
                     : sheet_of(books_, who, shown_year(), choices_, host_.tables(), host_.paid());
    const std::vector<std::string> captions = sheet_captions(sheet_);
    Grid1->clear();
    Grid1->setColumnCount(static_cast<int>(captions.size()));
    Grid1->setRowCount(who < 0 ? 0 : static_cast<int>(sheet_.lines.size()) + 1);
    QStringList headers;
    for (const std::string& c : captions) headers << to_qstring(c);
    Grid1->setHorizontalHeaderLabels(headers);
    const auto fill = [&](int row, const sheet_line& line) {
        const std::vector<std::string> cells = sheet_cells(sheet_, line);
        const QString tip = marks_tip(line);
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            // The first two and the last two columns hold words and align left; the rest hold
            // figures and align right. With 10 cells, columns 0, 1, 8 and 9 are words.
            const bool words = c < 2 || c + 2 >= static_cast<int>(cells.size());
            QTableWidgetItem* item =
                cell(to_qstring(cells[c]), words ? Qt::AlignLeft : Qt::AlignRight);
            if (line.not_calculated)
                item->setBackground(not_calculated_yellow);
            else if (line.duplicate)
                item->setBackground(duplicate_pink);
            else if (line.unsaved)
                item->setBackground(unsaved_blue);
            // A line with no paid year (0) is drawn bold, which sets it apart from the month rows.
            if (line.paid.year == 0) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            item->setToolTip(tip);
            Grid1->setItem(row, c, item);
        }
    };
    if (who >= 0) {
        for (int r = 0; r < static_cast<int>(sheet_.lines.size()); ++r) fill(r, sheet_.lines[r]);
        fill(static_cast<int>(sheet_.lines.size()), sheet_.total);
    }
    Grid1->resizeColumnsToContents();
    const bool any = who >= 0;
    // Every out command needs a chosen employee; 年末調整 also needs a handler.
    for (QPushButton* b : {Command2, Command3, Command4, Command5, Command8}) b->setEnabled(any);
    Command6->setEnabled(any && open_year_end_);
    // Rebuilt with every sheet, since a choice made in 重複する月 changes both.
    show_duplicates();
}

// Every month of the year shown that more than one file holds, for every employee: the file
// that counts can be changed here.
void year_books_window::show_duplicates() {
    // Lists the months of every employee, not only the one shown, that are paid in the shown year
    // and held by two or more files.
    Grid2->setRowCount(0);
    int shown = 0;
    for (int m = 0; m < static_cast<int>(books_.months.size()); ++m) {
        const employee_month& month = books_.months[m];
        if (month.candidates.size() < 2 || month.paid.year != shown_year()) continue;
        const int row = Grid2->rowCount();
        Grid2->insertRow(row);
        Grid2->setItem(row, 0, cell(to_qstring(books_.employees[month.employee].name)));
        Grid2->setItem(row, 1, cell(to_qstring(month_text(month.wage))));
        auto* list = new QComboBox(Grid2);
        for (const month_candidate& c : month.candidates) {
            const payslip_source& s = books_.sources[c.source];
            // One entry per candidate source: the screen's month reads 画面（未保存）, a file shows its
            // name and change time.
            list->addItem(s.on_screen ? QStringLiteral("画面（未保存）")
                                      : to_qstring(s.name) + QStringLiteral("（") +
                                            changed_text(s.changed) + QStringLiteral("）"));
        }
        // The current entry is the candidate chosen_candidate picks from choices_; activated fires
        // only on the user's own pick.
        list->setCurrentIndex(chosen_candidate(month, choices_));
        // m indexes books_.months, which stays as it is until read_again rebuilds the books, and
        // these rows with them.
        connect(list, &QComboBox::activated, this,
                [this, m](int candidate) { on_Grid2_choice(m, candidate); });
        Grid2->setCellWidget(row, 2, list);
        Grid2->setItem(
            row, 3,
            cell(month.differ ? QStringLiteral("内容が違います。どちらか一つを数えます。")
                              : QStringLiteral("同じ内容です。一つだけ数えます。")));
        // Only rows whose files differ in content are marked pink; identical files count once
        // without a mark.
        if (month.differ) Grid2->item(row, 3)->setBackground(duplicate_pink);
        ++shown;
    }
    // Columns are fitted to their contents first, and the last column is then stretched again to
    // fill the width.
    Grid2->resizeColumnsToContents();
    Grid2->horizontalHeader()->setStretchLastSection(true);
    Tab1->setTabText(0, QStringLiteral("重複する月（%1）").arg(shown));
}

// Stores the pick under the month's key and redraws the sheet, which also rebuilds Grid2,
// including the list that was just used.
void year_books_window::on_Grid2_choice(int month, int candidate) {
    choices_[choice_key(books_.months[month])] = candidate;
    show_sheet();
}

void year_books_window::show_left_out() {
    Grid3->setRowCount(0);
    const auto add = [this](const std::string& name, const std::string& reason) {
        const int row = Grid3->rowCount();
        Grid3->insertRow(row);
        Grid3->setItem(row, 0, cell(to_qstring(name)));
        Grid3->setItem(row, 1, cell(to_qstring(reason)));
        // The reason also goes into the cell's tooltip, so a long one can be read whole.
        Grid3->item(row, 1)->setToolTip(to_qstring(reason));
    };
    // Files the scan could not read come first, then the sources gather_books left out.
    for (const unread_payslip_file& u : scan_.unread) add(u.name, u.reason);
    for (const source_left_out& l : books_.left_out) add(l.name, l.reason);
    Grid3->resizeColumnToContents(0);
    Tab1->setTabText(1, QStringLiteral("読めなかったファイル（%1）").arg(Grid3->rowCount()));
}

std::vector<year_sheet> year_books_window::sheets_of_shown_year() const {
    // Every employee's sheet for the shown year, counted with the same choices as the sheet on
    // screen.
    return sheets_of_year(books_, shown_year(), choices_, host_.tables(), host_.paid());
}

// --- out: CSV, paper, PDF ---------------------------------------------------------------------

// Before a sheet goes out with months that are not calculated, not saved or held twice with
// other figures: says which, and asks.
bool year_books_window::tell_doubtful_months(const QString& question) {
    QStringList doubtful;
    // Looks only at the sheet of the employee shown; the exports for all employees (Command3,
    // Command8) ask nothing.
    for (const sheet_line& line : sheet_.lines)
        if (const std::string marks = remarks_of(line); !marks.empty())
            doubtful << to_qstring(month_text(line.paid)) + QStringLiteral("支給: ") +
                            to_qstring(marks);
    // With no marked month this returns true without a question; otherwise it returns true only
    // when the user answers Yes, No being the default.
    if (doubtful.isEmpty()) return true;
    return ask_yes_no(
        this, notice_title,
        QStringLiteral("次の月は印のとおりです。\n%1\n%2").arg(doubtful.join(u'\n'), question));
}

QString year_books_window::ask_where(const QString& name, const QString& filter,
                                     const QString& extension) {
    // The dialog opens on the proposed name in the last export folder; an empty path means the
    // user cancelled.
    QString path = ask_path(QDir(export_folder()).filePath(name), filter);
    if (path.isEmpty()) return {};
    // A path typed without a suffix gets the extension here ("sheet" becomes "sheet.csv"). The
    // dialog never saw that name, so replacing an existing file is asked about here. A path with
    // any suffix, even a different one, is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += extension;
        if (QFileInfo::exists(path) &&
            !ask_yes_no(this, QStringLiteral("確認"),
                        QStringLiteral("%1 はすでにあります。\n置き換えますか？")
                            .arg(QDir::toNativeSeparators(path))))
            return {};
    }
    return path;
}

void year_books_window::save_csv(const std::vector<year_sheet>& sheets, bool name_column,
                                 const QString& name) {
    const QString path =
        ask_where(name, QStringLiteral("CSVファイル (*.csv)"), QStringLiteral(".csv"));
    if (path.isEmpty()) return;
    const std::string bytes = sheet_csv(sheets, name_column);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
    // leaves any existing file as it was.
    QSaveFile file(path);
    // Each step runs only if the one before succeeded, and a short write counts as a failure.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) &&
                         file.commit();
    if (!written) {
        warn(this, QStringLiteral("警告"),
             QStringLiteral("CSVファイルを保存できませんでした。\n%1\n%2")
                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    // The folder is remembered only after a successful save, so ask_where proposes it next time.
    remember_export_folder(QFileInfo(path).absolutePath());
}

void year_books_window::on_Command2_clicked()  // CSV（この人）
{
    if (!tell_doubtful_months(QStringLiteral("このままCSVに書き出しますか？"))) return;
    // One sheet, without a name column.
    save_csv({sheet_}, false, to_qstring(sheet_file_name(sheet_.year, sheet_.name, ".csv")));
}

void year_books_window::on_Command3_clicked()  // CSV（全員）
{
    // The sheets of all employees, with a name column, under a file name that carries only the
    // year.
    save_csv(sheets_of_shown_year(), true, to_qstring(sheet_file_name(shown_year(), "", ".csv")));
}

namespace {

// The page of a sheet, in the figures' font of the payslips.
std::unique_ptr<year_sheet_page> page_of(const year_sheet& sheet, const QDate& made) {
    // Figures are set in ＭＳ ゴシック, with the date the page was made.
    return std::make_unique<year_sheet_page>(sheet, date_text(made), font_named("ＭＳ ゴシック"));
}

}  // namespace

void year_books_window::on_Command4_clicked()  // 印刷
{
    if (!tell_doubtful_months(QStringLiteral("このまま印刷しますか？"))) return;
    // The printer note is modal, so printing starts only once it is closed.
    warn(this, notice_title, QStringLiteral("プリンターの準備をして下さい。"));
    const std::unique_ptr<year_sheet_page> page = page_of(sheet_, host_.today());
    const QString title = to_qstring(sheet_file_name(sheet_.year, sheet_.name, ""));
    const printed_page printed{page.get(), title, QRect(), true};
    const result<int> job = print_on_default_printer(std::vector{printed});
    // A result that tests true means the job went out.
    if (job) return;
    // On failure the same sheet, under the same title, can be saved as a PDF instead.
    if (ask_yes_no(this, notice_title,
                   QStringLiteral("印刷できませんでした。\n") + to_qstring(job.detail()) +
                       QStringLiteral("\n同じページをPDFファイルとして保存しますか？")))
        save_pdf({sheet_}, title);
}

// Asks where, then writes one page a sheet as one PDF file.
void year_books_window::save_pdf(const std::vector<year_sheet>& sheets, const QString& title) {
    const QString path = ask_where(title + QStringLiteral(".pdf"),
                                   QStringLiteral("PDFファイル (*.pdf)"), QStringLiteral(".pdf"));
    if (path.isEmpty()) return;
    // drawn owns the pages and pages holds raw pointers to them, so drawn must live until
    // save_pages_pdf has finished.
    std::vector<std::unique_ptr<year_sheet_page>> drawn;
    std::vector<printed_page> pages;
    for (const year_sheet& sheet : sheets) {
        drawn.push_back(page_of(sheet, host_.today()));
        // Every page carries the same title.
        pages.push_back({drawn.back().get(), title, QRect(), true});
    }
    if (const io_result saved = save_pages_pdf(pages, path); !saved) {
        warn(this, QStringLiteral("警告"),
             QStringLiteral("PDFファイルを保存できませんでした。\n") + to_qstring(saved.detail()));
        return;
    }
    // As with CSV, the folder is remembered only after the PDF is saved.
    remember_export_folder(QFileInfo(path).absolutePath());
}

void year_books_window::on_Command5_clicked()  // PDF
{
    if (!tell_doubtful_months(QStringLiteral("このままPDFに書き出しますか？"))) return;
    save_pdf({sheet_}, to_qstring(sheet_file_name(sheet_.year, sheet_.name, "")));
}

void year_books_window::on_Command8_clicked()  // PDF（全員）
{
    save_pdf(sheets_of_shown_year(), to_qstring(sheet_file_name(shown_year(), "", "")));
}

void year_books_window::on_Command6_clicked()  // 年末調整
{
    // The same conditions that enable the button, checked again at the moment of the click.
    if (!open_year_end_ || sheet_.lines.empty()) return;
    if (!tell_doubtful_months(QStringLiteral("この集計で年末調整を開きますか？"))) return;
    // The year-end window receives the totals of the sheet on screen, with the choices made under
    // 重複する月.
    open_year_end_(year_totals_of(sheet_));
}
