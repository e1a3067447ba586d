// The main window's layout: where every control stands, in twips as designed, and building them.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "ui/box_index.h"
#include "ui/form1.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "ui/window_fonts.h"

namespace {

const QColor window_cyan(0, 255, 255);
const QColor panel_cyan(192, 255, 255);

constexpr int box_height = 270;
constexpr int button_height = 375;
constexpr int caption_height = 255;
constexpr int list_height = 300;

// --- top bar, all at top 120 ---
constexpr int top_bar = 120;

// A control in a line of controls that share one top: its left edge, its width and its text.
struct line_place {
    int left, width;
    const char* text;
};
constexpr std::array<line_place, 8> top_captions{{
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

// Position = year - 2009, as every stored file and the printed title read it.
const std::vector<const char*> years{
    "２００９", "２０１０", "２０１１", "２０１２", "２０１３", "２０１４", "２０１５",
    "２０１６", "２０１７", "２０１８", "２０１９", "２０２０", "２０２１", "２０２２",
    "２０２３", "２０２４", "２０２５", "２０２６", "２０２７",
};
const std::vector<const char*> months{
    "　１", "　２", "　３", "　４", "　５", "　６", "　７", "　８", "　９", "１０", "１１", "１２",
};
const std::vector<const char*> dependents{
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
constexpr int names_top = 300;  // the shop and employee name boxes; their captions sit above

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
constexpr int section_caption_left = 360;
constexpr std::array<int, 2> column_caption_lefts{2550, 2910};
constexpr int column_caption_width = 255, column_caption_height = 375;
constexpr int corner_cut = 480;  // the slanted corner leads the eye to the 計算 button below it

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

}  // namespace

Form1::Form1(std::filesystem::path folder, QWidget* parent)
    : Form1(program_places{folder, folder}, parent) {}

Form1::Form1(program_places places, QWidget* parent)
    : QMainWindow(parent),
      folder_(std::move(places.data)),
      shipped_folder_(std::move(places.shipped)) {
    map_window_fonts();
    setWindowTitle(QStringLiteral("給与明細"));
    setFont(window_font());
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, window_cyan);
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    client->setFixedSize(px(10635), px(7890));
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);  // the layout keeps its designed size

    flag_style_ = new small_tick_style;
    flag_style_->setParent(this);  // the window owns it, like its widgets
    face_style_ = new button_face_style;
    face_style_->setParent(this);

    build_top_bar();
    for (int p = 0; p < payslip_count; ++p) build_panel(p);
    build_bottom_bar();
    build_menu();
    build_settings_menu();
    ask_pdf_path = [this](const QString& proposed) {
        return ask_pdf_path_in_dialog(this, proposed);
    };

    // The month's work starts with the amounts.
    Text3[0]->setFocus();
    centre_on_screen();
    watch_figures();
    start_up();
}

// The whole window, frame, title bar and menu bar included, centred on the screen. Before the
// window is shown its frame is not known yet; showEvent() centres it again once it is.
void Form1::centre_on_screen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    adjustSize();
    QRect whole(QPoint(), frameGeometry().size().expandedTo(size()));
    whole.moveCenter(screen->availableGeometry().center());
    move(whole.topLeft());  // for a window, move() places the frame's top-left corner
}

void Form1::build_top_bar() {
    Combo1 =
        new_list(client, QStringLiteral("Combo1"), place(240, top_bar, 855, list_height), years);
    Combo2 =
        new_list(client, QStringLiteral("Combo2"), place(1320, top_bar, 615, list_height), months);
    for (QComboBox* list : {Combo1, Combo2})
        connect(list->lineEdit(), &QLineEdit::editingFinished, this,
                [this, list] { on_list_edited(list); });
    for (const line_place& c : top_captions)
        new_caption(client, to_qstring(c.text), place(c.left, top_bar, c.width, caption_height));
    for (const period_place& b : period_boxes)
        Text11[b.index] = new_box(client, indexed("Text11", b.index),
                                  place(b.left, top_bar, period_width, box_height), Qt::AlignRight);

    Command6 = new_button(client, QStringLiteral("Command6"), to_qstring("ヘルプ"),
                          place(8760, top_bar, 735, button_height));
    Command6->setFont(font_named("ＭＳ ゴシック"));
    connect(Command6, &QPushButton::clicked, this, [this] { on_Command6_clicked(); });
    Command10 = new_button(client, QStringLiteral("Command10"), to_qstring("取説へ"),
                           place(9720, top_bar, 735, button_height));
    connect(Command10, &QPushButton::clicked, this, [this] { on_Command10_clicked(); });
}

namespace {

// A section's caption, as wide as its text so that its background hides no more of the frame
// line than the gap the line leaves for it, and its two column captions; then the open box of
// lines around the section with gaps for all three.
void add_section_captions(QWidget* panel, const section_place& s, std::vector<QLine>& lines) {
    QLabel* caption = new_caption(panel, to_qstring(s.caption),
                                  place(section_caption_left, s.caption_top, 0, caption_height));
    const int caption_width = caption->fontMetrics().horizontalAdvance(caption->text());
    caption->resize(caption_width + 2, caption->height());
    std::vector<std::pair<int, int>> gaps{
        {px(section_caption_left) - 4, px(section_caption_left) + caption_width + 4}};
    for (int c = 0; c < 2; ++c) {
        const QString two = to_qstring(s.columns[c]);
        // Two lines of the stand-in font need a pixel or two more than the layout's 375 twips;
        // the caption grows downwards, where the first row leaves room.
        QRect where = place(column_caption_lefts[c], s.column_caption_top, column_caption_width,
                            column_caption_height);
        where.setHeight(std::max(where.height(), 2 * panel->fontMetrics().lineSpacing() + 1));
        new_caption(panel, two.left(1) + u'\n' + two.mid(1), where, Qt::AlignHCenter);
        gaps.emplace_back(px(column_caption_lefts[c]),
                          px(column_caption_lefts[c] + column_caption_width));
    }
    add_open_box(lines, px(section_left), px(s.top), px(section_right), px(s.bottom), gaps,
                 px(corner_cut));
}

}  // namespace

void Form1::build_panel(int p) {
    auto* panel = new QFrame(client);
    panel->setObjectName(indexed("Frame1", p));
    panel->setGeometry(place(panel_lefts[p], panel_top, panel_width, panel_height));
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, panel_cyan);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    Frame1[p] = panel;

    build_names(p, panel);
    std::vector<QLine> lines;
    for (int k : {earnings_section, deductions_section}) {
        add_section_captions(panel, sections[k], lines);
        for (int r = 0; r < row_count; ++r) build_row(p, k, r, panel);
        build_total(p, k, panel);
    }
    new line_drawing(std::move(lines), panel);
    build_net_pay_and_commands(p, panel);
}

// The shop and employee names. In the left panel they sit further left, the name box wider.
// Their captions stand on the boxes' top edges, tall enough for the whole of their characters.
void Form1::build_names(int p, QWidget* panel) {
    const int shop_left = p == 0 ? 120 : 240;
    const int name_left = p == 0 ? 1920 : 2040;
    const int name_width = p == 0 ? 1335 : 1215;
    const QFont small = font_named("ＭＳ Ｐゴシック");
    const int caption_pixels = QFontMetrics(small).height();
    for (const auto& [left, width, text] :
         {line_place{shop_left, 1215, "店名・事業名など"}, line_place{name_left, 855, "氏名"}}) {
        // The stand-in font is a little wider than the one the layout was drawn with: the
        // caption grows to its text rather than lose its last character.
        const int text_width = QFontMetrics(small).horizontalAdvance(to_qstring(text)) + 2;
        QLabel* caption = new_caption(panel, to_qstring(text),
                                      QRect(px(left), px(names_top) - caption_pixels,
                                            std::max(px(width), text_width), caption_pixels));
        caption->setFont(small);
    }
    Text10[p] = new_box(panel, indexed("Text10", p), place(shop_left, names_top, 1695, box_height));
    Text1[p] =
        new_box(panel, indexed("Text1", p), place(name_left, names_top, name_width, box_height));
}

// Row r of section k: its label, its amount and its two flag boxes.
void Form1::build_row(int p, int k, int r, QWidget* panel) {
    const bool earnings = k == earnings_section;
    const int top = earnings ? earnings_tops[r] : deduction_tops[r];
    const int i = form1_index::row(p, r);
    const char* label_name = earnings ? "Text2" : "Text6";
    const QRect label_place = place(row_label_left, top, row_label_width, box_height);
    QLineEdit* label = !earnings && form1_index::always_grey_deduction_label(r)
                           ? new_grey_box(panel, indexed(label_name, i), label_place)
                           : new_box(panel, indexed(label_name, i), label_place);
    (earnings ? Text2 : Text6)[i] = label;

    QLineEdit* amount = new_box(panel, indexed(earnings ? "Text3" : "Text7", i),
                                place(amount_left, top, amount_width, box_height), Qt::AlignRight);
    keep_figures_whole(amount);
    // The tax and the premium carry the law they were worked out by until the user types over
    // them.
    if (!earnings && r <= 1)
        connect(amount, &QLineEdit::textEdited, this, [amount] { set_figure_note(amount, {}); });
    (earnings ? Text3 : Text7)[i] = amount;

    for (int c = 0; c < 2; ++c) {
        const int f = form1_index::flag(p, c, r);
        auto* flag = new QCheckBox(panel);
        flag->setObjectName(indexed(earnings ? "Check1" : "Check2", f));
        flag->setGeometry(place(flag_lefts[c], top, flag_width, flag_height));
        flag->setStyle(flag_style_);
        if (!earnings && form1_index::always_disabled_deduction_flag(c, r)) flag->setEnabled(false);
        if (earnings)
            connect(flag, &QCheckBox::clicked, this, [this, f] { on_Check1_clicked(f); });
        else
            connect(flag, &QCheckBox::clicked, this, [this, f] { on_Check2_clicked(f); });
        (earnings ? Check1 : Check2)[f] = flag;
    }
}

// Section k's total, with its label: the gross pay or the deduction total.
void Form1::build_total(int p, int k, QWidget* panel) {
    const bool earnings = k == earnings_section;
    const int top = earnings ? gross_top : deduction_total_top;
    const int t = earnings ? form1_index::gross[p] : form1_index::deduction_total[p];
    Text5[t] = new_grey_box(panel, indexed("Text5", t),
                            place(total_label_left, top, total_label_width, box_height));
    Text4[t] = new_grey_box(panel, indexed("Text4", t),
                            place(total_left, top, total_width, box_height), Qt::AlignRight);
    keep_figures_whole(Text4[t]);
}

// The net pay with its label, 計算 and 設定, and the dependents list.
void Form1::build_net_pay_and_commands(int p, QWidget* panel) {
    Text8[p] = new_grey_box(panel, indexed("Text8", p),
                            place(total_label_left, net_pay_top, total_label_width, box_height));
    Text9[p] =
        new_grey_box(panel, indexed("Text9", p),
                     place(total_left, net_pay_top, total_width, box_height), Qt::AlignRight);
    keep_figures_whole(Text9[p]);

    Command1[p] =
        new_button(panel, indexed("Command1", p), to_qstring("計算"),
                   place(2760, 5760, 495, button_height), QColor(192, 192, 255), face_style_);
    connect(Command1[p], &QPushButton::clicked, this, [this, p] { on_Command1_clicked(p); });
    Command8[p] =
        new_button(panel, indexed("Command8", p), to_qstring("設定"),
                   place(2760, 6240, 495, button_height), QColor(128, 255, 128), face_style_);
    connect(Command8[p], &QPushButton::clicked, this, [this, p] { on_Command8_clicked(p); });

    new_caption(panel, to_qstring("扶養人数"), place(240, 6360, 735, caption_height),
                Qt::AlignHCenter)
        ->setFont(font_named("ＭＳ ゴシック"));
    Combo3[p] =
        new_list(panel, indexed("Combo3", p), place(960, 6320, 495, list_height), dependents);
    Combo3[p]->installEventFilter(this);  // the lock fixes its choice
    QComboBox* list = Combo3[p];
    connect(list->lineEdit(), &QLineEdit::editingFinished, this,
            [this, list] { on_list_edited(list); });
    new_caption(panel, to_qstring("人"), place(1500, 6360, 255, caption_height))
        ->setFont(font_named("ＭＳ ゴシック"));
}

void Form1::build_bottom_bar() {
    constexpr int bar = 7440;
    Command3 = new_button(client, QStringLiteral("Command3"), to_qstring("画面印刷"),
                          place(120, bar, 975, button_height));
    connect(Command3, &QPushButton::clicked, this, [this] { on_Command3_clicked(); });
    constexpr std::array<line_place, 4> print_buttons{{
        {1320, 975, "全部印刷"},
        {2520, 735, "左印刷"},
        {3480, 735, "中印刷"},
        {4440, 735, "右印刷"},
    }};
    for (int i = 0; i < int(print_buttons.size()); ++i) {
        const line_place& b = print_buttons[i];
        Command4[i] = new_button(client, indexed("Command4", i), to_qstring(b.text),
                                 place(b.left, bar, b.width, button_height));
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { on_Command4_clicked(i); });
    }
    Command5 = new_button(client, QStringLiteral("Command5"), to_qstring("確定"),
                          place(5760, bar, 615, button_height));
    connect(Command5, &QPushButton::clicked, this, [this] { on_Command5_clicked(); });

    Check4 = new QCheckBox(to_qstring("項目のロック"), client);
    Check4->setObjectName(QStringLiteral("Check4"));
    Check4->setGeometry(place(6960, bar, 1455, caption_height));
    connect(Check4, &QCheckBox::clicked, this, [this] { on_Check4_clicked(); });

    Command2 = new_button(client, QStringLiteral("Command2"), to_qstring("終了"),
                          place(9600, bar, 855, button_height), QColor(0, 255, 0), face_style_);
    connect(Command2, &QPushButton::clicked, this, [this] { on_Command2_clicked(); });
}
