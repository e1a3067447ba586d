// The print layout: where every box, label and line of a printed payslip stands, in twips as
// designed, filling it from the main window's texts and arranging its panels for a print.
#include "ui/form3.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <cassert>

#include "ui/box_index.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "ui/window_fonts.h"

namespace {

constexpr int layout_width = 9585, layout_height = 8415;
constexpr int panel_top = 120, panel_width = 2655, panel_height = 8055;
// The panels' left edges as designed: panel 0 (left payslip), 1 (middle) and 2 (right).
constexpr std::array<int, payslip_count> panel_places{240, 3360, 6480};

// Where each panel stands for each payslip print, [choice][panel]: a single payslip always at
// the left edge, the others moved out of its way (they are hidden and not printed).
constexpr std::array<std::array<int, payslip_count>, 4> panel_lefts{{
    {240, 3360, 6480},  // 全部印刷
    {240, 3360, 6480},  // 左印刷
    {3360, 240, 6480},  // 中印刷
    {6480, 3360, 240},  // 右印刷
}};

constexpr int box_height = 270, label_height = 255;

struct box_place {
    int left, top, width;
};
constexpr box_place shop_name{120, 150, 1695};
constexpr box_place title{120, 480, 855};
constexpr box_place employee_name{120, 1200, 1335};
constexpr box_place title_word{1080, 525, 735};   // "月分給与"
constexpr box_place period{120, 840, 2055};       // "期間 ..."
constexpr box_place honorific{1560, 1250, 255};   // "殿"
constexpr box_place stamp_mark{1560, 7560, 255};  // "印"
constexpr int stamp_left = 1800, stamp_top = 7350, stamp_size = 615;

constexpr std::array<int, row_count> earnings_tops{1920, 2280, 2640, 3000, 3360};
constexpr std::array<int, row_count> deduction_tops{4560, 4920, 5280, 5640, 6000};
constexpr int row_label_left = 240, row_label_width = 1335;
constexpr int amount_left = 1680, amount_width = 735;
constexpr int total_label_left = 240, total_label_width = 1095;
constexpr int total_left = 1440, total_width = 975;
constexpr int net_pay_top = 6960;

// The two sections: their heading, the open box of lines around the rows (its top line broken
// for the heading), the rule above the total and the total's row.
struct section_place {
    const char* heading;
    int heading_top, box_top, box_bottom, rule, total_top;
};
constexpr std::array<section_place, 2> sections{{
    {"支給額", 1680, 1800, 4200, 3720, 3840},
    {"控除額", 4320, 4440, 6840, 6360, 6480},
}};
constexpr int heading_left = 360, heading_width = 615;
constexpr int lines_left = 120, lines_right = 2520;
constexpr int heading_gap_left = 300, heading_gap_right = 960;

const QColor paper_white(255, 255, 255);
const QColor ink_black(0, 0, 0);

// A box as it prints: white, black text; a read-only box looks the same as the others.
QLineEdit* new_print_box(QWidget* panel, const QString& name, const QRect& where,
                         Qt::Alignment alignment = Qt::AlignLeft, bool read_only = false) {
    QLineEdit* box = new_box(panel, name, where, alignment);
    box->setReadOnly(read_only);
    box->setFocusPolicy(Qt::NoFocus);  // never shown, never typed into
    return box;
}

QLabel* new_label(QWidget* panel, const char* text, const box_place& where,
                  Qt::Alignment alignment = Qt::AlignLeft) {
    return new_caption(panel, to_qstring(text),
                       place(where.left, where.top, where.width, label_height), alignment);
}

// Puts `text` into a print box, showing it from its first character. The box itself draws a
// text that does not fit in a smaller font (keep_figures_whole, keep_text_whole); this only
// makes sure that a text even the smallest font cannot show whole starts at its beginning.
void set_print_text(QLineEdit* box, const std::string& text) {
    box->setText(to_qstring(text));
    box->setCursorPosition(0);
}

// A label's text in its font, or smaller until it fits the label's width.
void set_label_text(QLabel* label, const QString& text, const QFont& base) {
    label->setFont(font_that_fits(base, text, label->width()));
    label->setText(text);
}

}  // namespace

Form3::Form3(QWidget* parent) : QWidget(parent, Qt::Window) {
    map_window_fonts();
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("明細印刷"));
    // A window takes neither font nor colours from its parent: the page is white with black
    // text whatever the desktop's colours are.
    setFont(window_font());
    QPalette palette = this->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, paper_white);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, ink_black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(px(layout_width), px(layout_height));
    // Until the first print fills them, the panels show a first start's texts.
    const payslip_workspace initial = initial_workspace();
    for (int p = 0; p < payslip_count; ++p) {
        build_panel(p);
        show_payslip(p, initial.payslips[p]);
    }
}

void Form3::build_panel(int p) {
    auto* panel = new QFrame(this);
    panel->setObjectName(indexed("Frame1", p));
    panel->setGeometry(place(panel_places[p], panel_top, panel_width, panel_height));
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);  // a thin line to cut along
    panel->setAutoFillBackground(true);
    Frame1[p] = panel;

    build_heading(p, panel);
    std::vector<QLine> lines;
    for (int k : {earnings_section, deductions_section}) build_section(p, k, panel, lines);
    new line_drawing(std::move(lines), panel);
    build_net_pay_and_stamp(p, panel);

    // Figures keep every digit in a font whose digits fit; names and labels keep every
    // character, drawn smaller where a long one would not fit.
    for (QLineEdit* box : panel->findChildren<QLineEdit*>()) {
        if (box == Text12[p]) continue;
        if (box->alignment() & Qt::AlignRight)
            keep_figures_whole(box);
        else
            keep_text_whole(box);
    }
}

// The shop name, the year and month with "月分給与", the period line, the employee name and "殿".
void Form3::build_heading(int p, QWidget* panel) {
    Text10[p] = new_print_box(panel, indexed("Text10", p),
                              place(shop_name.left, shop_name.top, shop_name.width, box_height));
    Text11[p] =
        new_print_box(panel, indexed("Text11", p),
                      place(title.left, title.top, title.width, box_height), Qt::AlignHCenter);
    Text11[p]->setFont(font_named("ＭＳ ゴシック"));  // "2009年12" whole, in even digits
    Label3[p] = new_label(panel, "月分給与", title_word);
    Label4[p] = new_label(panel, "期間", period);
    Label4[p]->setObjectName(indexed("Label4", p));
    Label4[p]->setFont(font_named("ＭＳ Ｐゴシック"));
    Text1[p] =
        new_print_box(panel, indexed("Text1", p),
                      place(employee_name.left, employee_name.top, employee_name.width, box_height),
                      Qt::AlignHCenter);
    Label1[p] = new_label(panel, "殿", honorific, Qt::AlignHCenter);
}

// Section k: its heading and lines, its rows' labels and amounts, and its total with its label.
void Form3::build_section(int p, int k, QWidget* panel, std::vector<QLine>& lines) {
    const section_place& s = sections[k];
    Label2[k * payslip_count + p] =
        new_label(panel, s.heading, {heading_left, s.heading_top, heading_width});
    add_open_box(lines, px(lines_left), px(s.box_top), px(lines_right), px(s.box_bottom),
                 {{px(heading_gap_left), px(heading_gap_right)}});
    lines.emplace_back(px(lines_left), px(s.rule), px(lines_right), px(s.rule));

    const bool earnings = k == earnings_section;
    const auto& tops = earnings ? earnings_tops : deduction_tops;
    for (int r = 0; r < row_count; ++r) {
        const int i = form3_index::row(p, r);
        (earnings ? Text2 : Text6)[i] =
            new_print_box(panel, indexed(earnings ? "Text2" : "Text6", i),
                          place(row_label_left, tops[r], row_label_width, box_height),
                          Qt::AlignLeft, !earnings && form1_index::always_grey_deduction_label(r));
        (earnings ? Text3 : Text7)[i] =
            new_print_box(panel, indexed(earnings ? "Text3" : "Text7", i),
                          place(amount_left, tops[r], amount_width, box_height), Qt::AlignRight);
    }
    const int t = earnings ? form3_index::gross[p] : form3_index::deduction_total[p];
    Text5[t] = new_print_box(panel, indexed("Text5", t),
                             place(total_label_left, s.total_top, total_label_width, box_height),
                             Qt::AlignLeft, true);
    Text4[t] = new_print_box(panel, indexed("Text4", t),
                             place(total_left, s.total_top, total_width, box_height),
                             Qt::AlignRight, true);
}

// The net pay with its label, and the stamp box with "印".
void Form3::build_net_pay_and_stamp(int p, QWidget* panel) {
    Text8[p] = new_print_box(panel, indexed("Text8", p),
                             place(total_label_left, net_pay_top, total_label_width, box_height),
                             Qt::AlignLeft, true);
    Text9[p] = new_print_box(panel, indexed("Text9", p),
                             place(total_left, net_pay_top, total_width, box_height),
                             Qt::AlignRight, true);
    Label5[p] = new_label(panel, "印", stamp_mark, Qt::AlignHCenter);
    Text12[p] =
        new_print_box(panel, indexed("Text12", p),
                      place(stamp_left, stamp_top, stamp_size, stamp_size), Qt::AlignLeft, true);
}

void Form3::show_texts(const print_texts& texts) {
    for (int p = 0; p < payslip_count; ++p) {
        set_print_text(Text11[p], texts.title);
        set_label_text(Label4[p], to_qstring(texts.period_line), font_named("ＭＳ Ｐゴシック"));
        show_payslip(p, texts.payslips[p]);
    }
}

// Every text of payslip p in its panel, exactly as given.
void Form3::show_payslip(int p, const payslip& slip) {
    set_print_text(Text10[p], slip.shop_name);
    set_print_text(Text1[p], slip.employee_name);
    set_print_text(Text8[p], slip.net_pay_label);
    set_print_text(Text9[p], slip.net_pay);
    for (int r = 0; r < row_count; ++r) {
        const int i = form3_index::row(p, r);
        set_print_text(Text2[i], slip.earnings[r].label);
        set_print_text(Text3[i], slip.earnings[r].amount);
        set_print_text(Text6[i], slip.deductions[r].label);
        set_print_text(Text7[i], slip.deductions[r].amount);
    }
    set_print_text(Text5[form3_index::gross[p]], slip.gross_label);
    set_print_text(Text4[form3_index::gross[p]], slip.gross_total);
    set_print_text(Text5[form3_index::deduction_total[p]], slip.deduction_label);
    set_print_text(Text4[form3_index::deduction_total[p]], slip.deduction_total);
}

void Form3::arrange(print_choice choice) {
    assert(choice != print_choice::screen);
    const auto& lefts = panel_lefts[static_cast<int>(choice)];
    const int alone = single_payslip(choice);
    for (int p = 0; p < payslip_count; ++p) {
        Frame1[p]->move(px(lefts[p]), px(panel_top));
        Frame1[p]->setVisible(alone < 0 || alone == p);
    }
}
