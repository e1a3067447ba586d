// The main window: the pay period, three payslip panels and the command bar; start-up, confirm
// and shut-down; the flag boxes, the item lock and the calculate buttons.
#include "ui/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

#include "storage/field_file.h"
#include "storage/settings_file.h"
#include "storage/tax_table_file.h"
#include "storage/workspace_file.h"
#include "ui/message_box.h"
#include "ui/window_fonts.h"

namespace {

constexpr int px(int twips) { return (twips + 7) / 15; }  // 15 twips per pixel at 96 dpi

QRect place(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

const QColor window_cyan(0, 255, 255);
const QColor panel_cyan(192, 255, 255);
const QColor lock_grey(192, 192, 192);  // also the colour of the boxes the user never types in

constexpr int box_height = 270;
constexpr int button_height = 375;
constexpr int caption_height = 255;
constexpr int list_height = 300;

// --- top bar, all at top 120 ---
constexpr int top_bar = 120;

struct caption_place {
    int left, width;
    const char* text;
};
constexpr std::array<caption_place, 8> top_captions{{
    {1110, 255, "年"},
    {1935, 735, "月分給与"},
    {3360, 255, "自"},
    {4110, 255, "月"},
    {4710, 375, "日～"},
    {5040, 255, "至"},
    {5790, 255, "月"},
    {6390, 255, "日"},
}};

struct period_place {
    int index, left;
    const char* initial;
};
constexpr std::array<period_place, 4> period_boxes{{
    {0, 3720, "１"},    // from month
    {2, 4320, "１"},    // from day
    {1, 5400, "１"},    // to month
    {3, 6000, "３１"},  // to day
}};
constexpr int period_width = 375;

constexpr std::array<const char*, year_count> years{
    "２００９", "２０１０", "２０１１", "２０１２", "２０１３", "２０１４",
    "２０１５", "２０１６", "２０１７", "２０１８", "２０１９",
};
constexpr std::array<const char*, month_count> months{
    "　１", "　２", "　３", "　４", "　５", "　６", "　７", "　８", "　９", "１０", "１１", "１２",
};
constexpr std::array<const char*, dependents_count> dependents{
    "０", "１", "２", "３", "４", "５", "６", "７",
};

// --- payslip panels; positions inside a panel ---
constexpr std::array<int, payslip_count> panel_lefts{120, 3600, 7080};
constexpr int panel_top = 600, panel_width = 3375, panel_height = 6735;

constexpr std::array<int, row_count> earnings_tops{1080, 1440, 1800, 2160, 2520};
constexpr std::array<int, row_count> deduction_tops{3600, 3960, 4320, 4680, 5040};
constexpr int gross_top = 2880, deduction_total_top = 5400, net_pay_top = 5880;
constexpr int row_label_left = 240, row_label_width = 1335;
constexpr int amount_left = 1680, amount_width = 735;
constexpr std::array<int, 2> flag_lefts{2520, 2880};
constexpr int flag_width = 255, flag_height = 180;
constexpr int total_label_left = 240, total_label_width = 1095;
constexpr int total_left = 1440, total_width = 975;

// The two sections' frame lines: earnings, then deductions.
struct section_place {
    int top, bottom, caption_top, column_caption_top;
    const char* caption;
    std::array<const char*, 2> columns;  // two characters each, shown one above the other
};
constexpr std::array<section_place, 2> sections{{
    {960, 3240, 840, 670, "支給額", {"課税", "報酬"}},
    {3480, 5760, 3360, 3200, "控除額", {"計算", "控除"}},
}};
constexpr int section_left = 120, section_right = 3240;
constexpr int section_caption_left = 360, section_caption_width = 1215;
constexpr std::array<int, 2> column_caption_lefts{2550, 2910};
constexpr int column_caption_width = 255, column_caption_height = 375;
constexpr int corner_cut = 480;  // the slanted corner leads the eye to the 計算 button below it

// Box indexes of the control arrays; p is the payslip 0..2, r the row 0..4, c the column 0..1.
// In the middle payslip every row array runs from the bottom up.
int row_box(int p, int r) { return p == 0 ? r : p == 1 ? 9 - r : 10 + r; }
int flag_box(int p, int c, int r) {
    if (c == 0) return p == 0 ? r : p == 1 ? 19 - r : 20 + r;
    return p == 0 ? 5 + r : p == 1 ? 14 - r : 25 + r;
}
constexpr std::array<int, payslip_count> gross_box{0, 3, 4};
constexpr std::array<int, payslip_count> deduction_total_box{1, 2, 5};

// Deduction flag boxes the user can never change: 計算 of rows 3 to 5, 控除 of rows 1 and 2.
bool always_disabled_deduction_flag(int c, int r) { return c == 0 ? r >= 2 : r <= 1; }
// Deduction labels of rows 1 and 2 ("所得税", "雇用保険料") are written by the program only.
bool always_grey_deduction_label(int r) { return r <= 1; }

QFont font_named(const char* family) {
    QFont font(QString::fromUtf8(family));
    font.setPointSizeF(8.25);
    return font;
}

void set_box_colour(QWidget* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

QLineEdit* new_box(QWidget* parent, const QString& name, const QRect& where,
                   Qt::Alignment alignment = Qt::AlignLeft) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(where);
    box->setAlignment(alignment | Qt::AlignVCenter);
    return box;
}

// A box the user reads but never types in: totals, net pay and their labels.
QLineEdit* new_grey_box(QWidget* parent, const QString& name, const QRect& where,
                        Qt::Alignment alignment = Qt::AlignLeft) {
    QLineEdit* box = new_box(parent, name, where, alignment);
    box->setReadOnly(true);
    set_box_colour(box, lock_grey);
    return box;
}

QLabel* new_caption(QWidget* parent, const char* text, const QRect& where,
                    Qt::Alignment alignment = Qt::AlignLeft) {
    auto* caption = new QLabel(QString::fromUtf8(text), parent);
    caption->setGeometry(where);
    caption->setAlignment(alignment | Qt::AlignVCenter);
    return caption;
}

QComboBox* new_list(QWidget* parent, const QString& name, const QRect& where, const auto& entries) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);  // typing never adds an entry to the list
    for (const char* entry : entries) list->addItem(QString::fromUtf8(entry));
    list->setGeometry(where);
    return list;
}

QPushButton* new_button(QWidget* parent, const QString& name, const char* caption,
                        const QRect& where, std::optional<QColor> face = std::nullopt) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setGeometry(where);
    if (face) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, *face);
        button->setPalette(palette);
    }
    return button;
}

QString indexed(const char* control, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(control)).arg(index);
}

// The style's tick box is 13 pixels, taller than the 12-pixel flag boxes of the layout, and
// would lose its lower edge; an 11-pixel one shows whole. One style shared by the 60 boxes costs
// far less at start-up than a style sheet on each.
class small_tick_style : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) return 11;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The thin frame lines of a panel's two sections, drawn beneath the panel's boxes.
class section_lines : public QWidget {
public:
    section_lines(std::vector<QLine> lines, QWidget* panel)
        : QWidget(panel), lines_(std::move(lines)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(panel->rect());
        lower();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawLines(lines_.data(), int(lines_.size()));
    }

private:
    std::vector<QLine> lines_;
};

// One section's frame: the top edge leaves gaps for the section caption and the two column
// captions, and the lower right corner is cut by a slanted line.
void add_section_lines(std::vector<QLine>& lines, const section_place& s, int caption_text_width) {
    const int top = px(s.top), bottom = px(s.bottom);
    const int left = px(section_left), right = px(section_right), cut = px(corner_cut);
    std::vector<std::pair<int, int>> gaps{
        {px(section_caption_left) - 4, px(section_caption_left) + caption_text_width + 4}};
    for (int left_of_caption : column_caption_lefts)
        gaps.emplace_back(px(left_of_caption), px(left_of_caption + column_caption_width));
    int from = left;
    for (const auto& [gap_start, gap_end] : gaps) {
        lines.emplace_back(from, top, gap_start, top);
        from = gap_end;
    }
    lines.emplace_back(from, top, right, top);
    lines.emplace_back(right, top, right, bottom - cut);
    lines.emplace_back(right, bottom - cut, right - cut, bottom);
    lines.emplace_back(right - cut, bottom, left, bottom);
    lines.emplace_back(left, bottom, left, top);
}

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string utf8_of(const QLineEdit* box) { return box->text().toStdString(); }

// One result for writes made one after another: ok only if all were, with every detail.
io_result both(const io_result& first, const io_result& second) {
    io_result joined;
    joined.ok = first.ok && second.ok;
    for (const io_result* r : {&first, &second})
        if (!r->ok) joined.detail += (joined.detail.empty() ? "" : "\n") + r->detail;
    return joined;
}

QString save_failed_text(const io_result& result) {
    return QStringLiteral("データを保存できませんでした。\n") + text_of(result.detail);
}

}  // namespace

Form1::Form1(std::filesystem::path folder, QWidget* parent)
    : QWidget(parent), folder_(std::move(folder)) {
    map_window_fonts();
    setWindowTitle(QStringLiteral("給与明細"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, window_cyan);
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(px(10635), px(7890));
    flag_style_ = new small_tick_style;
    flag_style_->setParent(this);  // the window owns it, like its widgets

    build_top_bar();
    for (int p = 0; p < payslip_count; ++p) build_panel(p);
    build_bottom_bar();

    // The month's work starts with the amounts. Focus that started in the year box would, on
    // leaving it, choose the entry its text matches; a first start keeps no year chosen.
    Text3[0]->setFocus();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    start_up();
}

void Form1::build_top_bar() {
    Combo1 = new_list(this, QStringLiteral("Combo1"), place(240, top_bar, 855, list_height), years);
    Combo2 =
        new_list(this, QStringLiteral("Combo2"), place(1320, top_bar, 615, list_height), months);
    for (const caption_place& c : top_captions)
        new_caption(this, c.text, place(c.left, top_bar, c.width, caption_height));
    for (const period_place& b : period_boxes)
        Text11[b.index] = new_box(this, indexed("Text11", b.index),
                                  place(b.left, top_bar, period_width, box_height), Qt::AlignRight);

    Command6 = new_button(this, QStringLiteral("Command6"), "ヘルプ",
                          place(8760, top_bar, 735, button_height));
    Command6->setFont(font_named("ＭＳ ゴシック"));
    Command10 = new_button(this, QStringLiteral("Command10"), "取説へ",
                           place(9720, top_bar, 735, button_height));
}

void Form1::build_panel(int p) {
    auto* panel = new QFrame(this);
    panel->setObjectName(indexed("Frame1", p));
    panel->setGeometry(place(panel_lefts[p], panel_top, panel_width, panel_height));
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, panel_cyan);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    Frame1[p] = panel;

    // In the left panel the shop and employee names sit further left, the name box wider.
    const int shop_left = p == 0 ? 120 : 240;
    const int name_left = p == 0 ? 1920 : 2040;
    const int name_width = p == 0 ? 1335 : 1215;
    // These two captions end where their boxes begin, so that no box hides part of a caption.
    new_caption(panel, "店名・事業名など", place(shop_left, 150, 1215, 150), Qt::AlignLeft)
        ->setFont(font_named("ＭＳ Ｐゴシック"));
    Text10[p] = new_box(panel, indexed("Text10", p), place(shop_left, 300, 1695, box_height));
    new_caption(panel, "氏名", place(name_left, 150, 855, 150))
        ->setFont(font_named("ＭＳ Ｐゴシック"));
    Text1[p] = new_box(panel, indexed("Text1", p), place(name_left, 300, name_width, box_height));

    std::vector<QLine> lines;
    for (int k = 0; k < 2; ++k) {
        const section_place& s = sections[k];
        QLabel* caption = new_caption(
            panel, s.caption,
            place(section_caption_left, s.caption_top, section_caption_width, caption_height));
        add_section_lines(lines, s, caption->fontMetrics().horizontalAdvance(caption->text()));
        for (int c = 0; c < 2; ++c) {
            const QString two = QString::fromUtf8(s.columns[c]);
            auto* column = new QLabel(two.left(1) + u'\n' + two.mid(1), panel);
            column->setGeometry(place(column_caption_lefts[c], s.column_caption_top,
                                      column_caption_width, column_caption_height));
            column->setAlignment(Qt::AlignCenter);
        }

        const auto& tops = k == earnings_section ? earnings_tops : deduction_tops;
        auto& labels = k == earnings_section ? Text2 : Text6;
        auto& amounts = k == earnings_section ? Text3 : Text7;
        auto& flags = k == earnings_section ? Check1 : Check2;
        const char* label_name = k == earnings_section ? "Text2" : "Text6";
        const char* amount_name = k == earnings_section ? "Text3" : "Text7";
        const char* flag_name = k == earnings_section ? "Check1" : "Check2";
        for (int r = 0; r < row_count; ++r) {
            const int i = row_box(p, r);
            const QRect label_place = place(row_label_left, tops[r], row_label_width, box_height);
            labels[i] = k == deductions_section && always_grey_deduction_label(r)
                            ? new_grey_box(panel, indexed(label_name, i), label_place)
                            : new_box(panel, indexed(label_name, i), label_place);
            amounts[i] =
                new_box(panel, indexed(amount_name, i),
                        place(amount_left, tops[r], amount_width, box_height), Qt::AlignRight);
            for (int c = 0; c < 2; ++c) {
                const int f = flag_box(p, c, r);
                auto* flag = new QCheckBox(panel);
                flag->setObjectName(indexed(flag_name, f));
                flag->setGeometry(place(flag_lefts[c], tops[r], flag_width, flag_height));
                flag->setStyle(flag_style_);
                if (k == deductions_section && always_disabled_deduction_flag(c, r))
                    flag->setEnabled(false);
                if (k == earnings_section)
                    connect(flag, &QCheckBox::clicked, this, [this, f] { on_Check1_clicked(f); });
                else
                    connect(flag, &QCheckBox::clicked, this, [this, f] { on_Check2_clicked(f); });
                flags[f] = flag;
            }
        }
        const int total_top = k == earnings_section ? gross_top : deduction_total_top;
        const int t = k == earnings_section ? gross_box[p] : deduction_total_box[p];
        Text5[t] = new_grey_box(panel, indexed("Text5", t),
                                place(total_label_left, total_top, total_label_width, box_height));
        Text4[t] =
            new_grey_box(panel, indexed("Text4", t),
                         place(total_left, total_top, total_width, box_height), Qt::AlignRight);
    }
    new section_lines(std::move(lines), panel);

    Text8[p] = new_grey_box(panel, indexed("Text8", p),
                            place(total_label_left, net_pay_top, total_label_width, box_height));
    Text9[p] =
        new_grey_box(panel, indexed("Text9", p),
                     place(total_left, net_pay_top, total_width, box_height), Qt::AlignRight);

    Command1[p] = new_button(panel, indexed("Command1", p), "計算",
                             place(2760, 5760, 495, button_height), QColor(192, 192, 255));
    connect(Command1[p], &QPushButton::clicked, this, [this, p] { on_Command1_clicked(p); });
    // The settings dialog opens from here once it is built.
    Command8[p] = new_button(panel, indexed("Command8", p), "設定",
                             place(2760, 6240, 495, button_height), QColor(128, 255, 128));

    new_caption(panel, "扶養人数", place(240, 6360, 735, caption_height), Qt::AlignHCenter)
        ->setFont(font_named("ＭＳ ゴシック"));
    Combo3[p] =
        new_list(panel, indexed("Combo3", p), place(960, 6320, 495, list_height), dependents);
    Combo3[p]->installEventFilter(this);  // the lock fixes its choice
    new_caption(panel, "人", place(1500, 6360, 255, caption_height))
        ->setFont(font_named("ＭＳ ゴシック"));
}

void Form1::build_bottom_bar() {
    constexpr int bar = 7440;
    // The print buttons, 画面印刷, 設定, ヘルプ and 取説へ are wired up with the windows they open.
    Command3 = new_button(this, QStringLiteral("Command3"), "画面印刷",
                          place(120, bar, 975, button_height));
    struct button_place {
        int left, width;
        const char* caption;
    };
    constexpr std::array<button_place, 4> print_buttons{{
        {1320, 975, "全部印刷"},
        {2520, 735, "左印刷"},
        {3480, 735, "中印刷"},
        {4440, 735, "右印刷"},
    }};
    for (int i = 0; i < int(print_buttons.size()); ++i) {
        const button_place& b = print_buttons[i];
        Command4[i] = new_button(this, indexed("Command4", i), b.caption,
                                 place(b.left, bar, b.width, button_height));
    }
    Command5 =
        new_button(this, QStringLiteral("Command5"), "確定", place(5760, bar, 615, button_height));
    connect(Command5, &QPushButton::clicked, this, [this] { on_Command5_clicked(); });

    Check4 = new QCheckBox(QStringLiteral("項目のロック"), this);
    Check4->setObjectName(QStringLiteral("Check4"));
    Check4->setGeometry(place(6960, bar, 1455, caption_height));
    connect(Check4, &QCheckBox::clicked, this, [this] { on_Check4_clicked(); });

    Command2 = new_button(this, QStringLiteral("Command2"), "終了",
                          place(9600, bar, 855, button_height), QColor(0, 255, 0));
    connect(Command2, &QPushButton::clicked, this, [this] { on_Command2_clicked(); });
}

// --- start-up, confirm and shut-down ---

void Form1::start_up() {
    dis = 0;

    // The texts a first start shows; the year and month show a text but no chosen entry.
    workspace_ = initial_workspace();
    show_texts(workspace_);
    Combo1->setEditText(QString::fromUtf8(years[0]));
    Combo2->setEditText(QString::fromUtf8(months[0]));

    io_result table_error;
    tax_table_ = load_tax_table(folder_ / "gensen.csv", &table_error);
    if (!tax_table_)
        start_notes_ << QStringLiteral("税額表ファイル（gensen.csv）を読み込めませんでした。\n") +
                            text_of(table_error.detail) +
                            QStringLiteral("\n税額表による所得税の計算はできません。");

    // Settings first: classes, methods, remembered flags, the lock and the dependents.
    payslip_workspace settings = workspace_;
    restore_file("settei.dat", load_settings, QStringLiteral("初期の設定"), settings);
    workspace_ = settings;
    for (int p = 0; p < payslip_count; ++p)
        Combo3[p]->setCurrentIndex(workspace_.payslips[p].dependents_index);

    // Then the texts, the year and the month. Without the file the boxes keep what they show.
    payslip_workspace texts = workspace_;
    if (restore_file("jyoho.dat", load_workspace, QStringLiteral("初期の内容"), texts))
        show_texts(texts);

    dis = 1;
    gyaku_chk_set();
    dis = 0;
    lock_set();
}

// Reads one data file if it is there. A file that cannot be read is moved aside, so that no
// later save overwrites what it holds, and `ws` keeps the defaults. True when the file was read.
bool Form1::restore_file(const char* name, file_loader load, const QString& fresh_start,
                         payslip_workspace& ws) {
    const std::filesystem::path file = folder_ / name;
    bool existed = false;
    const io_result read = load(file, ws, &existed);
    if (read.ok) return existed;

    QString note = QStringLiteral("%1 を読み込めませんでした。\n").arg(QLatin1String(name)) +
                   text_of(read.detail) + u'\n';
    io_result move_error;
    if (const auto aside = set_aside_file(file, &move_error))
        note += QStringLiteral("元のファイルは %1 という名前で残し、%2から始めます。")
                    .arg(QString::fromStdString(aside->filename().string()), fresh_start);
    else
        note += QStringLiteral("元のファイルを別の名前で残せませんでした。\n") +
                text_of(move_error.detail) +
                QStringLiteral("\n%1から始めます。次に保存すると、元のファイルは上書きされます。")
                    .arg(fresh_start);
    start_notes_ << note;
    return false;
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_before_) return;
    shown_before_ = true;
    // After the first paint, so that the user sees the window the notes are about.
    if (!start_notes_.isEmpty()) QTimer::singleShot(0, this, [this] { show_start_notes(); });
}

void Form1::show_start_notes() {
    const QStringList notes = std::exchange(start_notes_, {});
    for (const QString& note : notes) warn(this, QStringLiteral("注意"), note);
}

io_result Form1::filesave() {
    const io_result texts = save_workspace(folder_ / "jyoho.dat", read_boxes());
    chk_set();
    return both(texts, save_settings_file());
}

io_result Form1::save_settings_file() const {
    return save_settings(folder_ / "settei.dat", read_boxes());
}

// The settings dialog, the print layout and the help window close here once they exist.
void Form1::close_secondary_windows() {}

void Form1::on_Command5_clicked()  // 確定
{
    close_secondary_windows();
    const io_result saved = filesave();
    if (!saved.ok) warn(this, QStringLiteral("警告"), save_failed_text(saved));
}

void Form1::on_Command2_clicked()  // 終了: the same as the window's close box
{
    close();
}

void Form1::closeEvent(QCloseEvent* event) {
    const io_result saved = filesave();
    if (!saved.ok &&
        !ask_yes_no(this, QStringLiteral("注意"),
                    save_failed_text(saved) +
                        QStringLiteral("\nこのまま終了すると、今回の変更は保存されません。"
                                       "終了しますか？"))) {
        event->ignore();
        return;
    }
    event->accept();
    close_secondary_windows();
}

// --- boxes and the record ---

payslip_workspace Form1::read_boxes() const {
    payslip_workspace ws = workspace_;
    ws.period.year_index = std::int16_t(Combo1->currentIndex());
    ws.period.month_index = std::int16_t(Combo2->currentIndex());
    ws.period.from_month = utf8_of(Text11[0]);
    ws.period.from_day = utf8_of(Text11[2]);
    ws.period.to_month = utf8_of(Text11[1]);
    ws.period.to_day = utf8_of(Text11[3]);
    for (int p = 0; p < payslip_count; ++p) {
        payslip& slip = ws.payslips[p];
        slip.shop_name = utf8_of(Text10[p]);
        slip.employee_name = utf8_of(Text1[p]);
        for (int r = 0; r < row_count; ++r) {
            const int i = row_box(p, r);
            slip.earnings[r].label = utf8_of(Text2[i]);
            slip.earnings[r].amount = utf8_of(Text3[i]);
            slip.deductions[r].label = utf8_of(Text6[i]);
            slip.deductions[r].amount = utf8_of(Text7[i]);
            for (int c = 0; c < 2; ++c) {
                slip.earnings[r].flags[c] = Check1[flag_box(p, c, r)]->isChecked() ? 1 : 0;
                slip.deductions[r].flags[c] = Check2[flag_box(p, c, r)]->isChecked() ? 1 : 0;
            }
        }
        slip.gross_label = utf8_of(Text5[gross_box[p]]);
        slip.gross_total = utf8_of(Text4[gross_box[p]]);
        slip.deduction_label = utf8_of(Text5[deduction_total_box[p]]);
        slip.deduction_total = utf8_of(Text4[deduction_total_box[p]]);
        slip.net_pay_label = utf8_of(Text8[p]);
        slip.net_pay = utf8_of(Text9[p]);
        slip.dependents_index = std::int16_t(Combo3[p]->currentIndex());
    }
    return ws;
}

// Shows the texts, the year and the month of `ws`; flags and dependents are not touched.
void Form1::show_texts(const payslip_workspace& ws) {
    Combo1->setCurrentIndex(ws.period.year_index);  // -1 empties the box
    Combo2->setCurrentIndex(ws.period.month_index);
    Text11[0]->setText(text_of(ws.period.from_month));
    Text11[2]->setText(text_of(ws.period.from_day));
    Text11[1]->setText(text_of(ws.period.to_month));
    Text11[3]->setText(text_of(ws.period.to_day));
    for (int p = 0; p < payslip_count; ++p) {
        const payslip& slip = ws.payslips[p];
        Text10[p]->setText(text_of(slip.shop_name));
        Text1[p]->setText(text_of(slip.employee_name));
        for (int r = 0; r < row_count; ++r) {
            const int i = row_box(p, r);
            Text2[i]->setText(text_of(slip.earnings[r].label));
            Text6[i]->setText(text_of(slip.deductions[r].label));
        }
        show_results(p, slip);
        Text5[gross_box[p]]->setText(text_of(slip.gross_label));
        Text5[deduction_total_box[p]]->setText(text_of(slip.deduction_label));
        Text8[p]->setText(text_of(slip.net_pay_label));
    }
}

// Writes the texts a calculation changes into payslip p's boxes: amounts, totals and net pay.
void Form1::show_results(int p, const payslip& slip) {
    for (int r = 0; r < row_count; ++r) {
        const int i = row_box(p, r);
        Text3[i]->setText(text_of(slip.earnings[r].amount));
        Text7[i]->setText(text_of(slip.deductions[r].amount));
    }
    Text4[gross_box[p]]->setText(text_of(slip.gross_total));
    Text4[deduction_total_box[p]]->setText(text_of(slip.deduction_total));
    Text9[p]->setText(text_of(slip.net_pay));
}

// --- item flags and the item lock ---

void Form1::chk_set() {
    for (int p = 0; p < payslip_count; ++p)
        for (int k = 0; k < 2; ++k)
            for (int m = 0; m < flag_count; ++m) {
                const auto& boxes = k == earnings_section ? Check1 : Check2;
                workspace_.mem[p][k][m] =
                    boxes[flag_box(p, m / row_count, m % row_count)]->isChecked() ? 1 : 0;
            }
    workspace_.mem_rock = Check4->isChecked() ? 1 : 0;
}

void Form1::gyaku_chk_set() {
    for (int p = 0; p < payslip_count; ++p)
        for (int k = 0; k < 2; ++k)
            for (int m = 0; m < flag_count; ++m) {
                const auto& boxes = k == earnings_section ? Check1 : Check2;
                boxes[flag_box(p, m / row_count, m % row_count)]->setChecked(
                    workspace_.mem[p][k][m] != 0);
            }
    Check4->setChecked(workspace_.mem_rock != 0);
}

void Form1::lock_set() {
    const bool locked = Check4->isChecked();
    const QColor colour = locked ? lock_grey : QApplication::palette().color(QPalette::Base);
    const auto govern_box = [&](QLineEdit* box) {
        box->setReadOnly(locked);
        set_box_colour(box, colour);
    };
    for (int p = 0; p < payslip_count; ++p) {
        govern_box(Text1[p]);
        govern_box(Text10[p]);
        set_box_colour(Combo3[p], colour);  // the frame around the text part
        set_box_colour(Combo3[p]->lineEdit(), colour);
        Combo3[p]->lineEdit()->setReadOnly(locked);  // eventFilter() keeps the list shut
        for (int r = 0; r < row_count; ++r) {
            govern_box(Text2[row_box(p, r)]);
            if (!always_grey_deduction_label(r)) govern_box(Text6[row_box(p, r)]);
            for (int c = 0; c < 2; ++c) {
                Check1[flag_box(p, c, r)]->setEnabled(!locked);
                if (!always_disabled_deduction_flag(c, r))
                    Check2[flag_box(p, c, r)]->setEnabled(!locked);
            }
        }
    }
}

// While the lock holds, a dependents list neither opens nor changes by key or wheel.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    for (QComboBox* list : Combo3) {
        if (watched != list || !list->lineEdit()->isReadOnly()) continue;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return true;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                return key != Qt::Key_Tab && key != Qt::Key_Backtab;
            }
            default:
                return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::on_Check1_clicked(int) {
    if (dis == 1) return;
    chk_set();
    const io_result saved = save_settings_file();
    if (!saved.ok) warn(this, QStringLiteral("警告"), save_failed_text(saved));
}

void Form1::on_Check2_clicked(int index) {
    on_Check1_clicked(index);  // every flag box is handled alike, whichever was clicked
}

void Form1::on_Check4_clicked() {
    if (dis == 1) return;
    lock_set();
    chk_set();
    const io_result saved = save_settings_file();
    if (!saved.ok) warn(this, QStringLiteral("警告"), save_failed_text(saved));
}

// --- calculation ---

void Form1::on_Command1_clicked(int index)  // 計算 on panel index (0 left, 1 middle, 2 right)
{
    close_secondary_windows();
    const payslip_workspace ws = read_boxes();
    const calculation_result result =
        calculate_payslip(ws.payslips[index], a_b(workspace_, index), jido_hyo(workspace_, index),
                          tax_table_ ? &*tax_table_ : nullptr);
    switch (result.note) {
        case calc_note::table_unavailable:
            warn(this, QStringLiteral("警告"),
                 QStringLiteral("税額表ファイル（gensen.csv）が読み込めなかったため、"
                                "税額表による所得税は求められません。"));
            return;
        case calc_note::amount_out_of_range:
            warn(this, QStringLiteral("警告"),
                 QStringLiteral("金額が大きすぎるため計算できません。"));
            return;
        case calc_note::over_table_limit:
            // The amounts are tidied and the gross and premium written before the tax is
            // looked up; the warning comes then, and the tax, total and net pay after it.
            show_results(index, result.shown_at_warning);
            warn(this, QStringLiteral("警告"),
                 QStringLiteral("課税所得額が５０万円を超えています。"
                                "税額表からは所得税は求められません。"));
            break;
        case calc_note::none:
            break;
    }
    fuyo = result.fuyo;
    show_results(index, result.slip);
}
