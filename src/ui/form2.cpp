// The settings dialog: where each control stands, in twips as designed, and what a click does.
#include "ui/form2.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "ui/layout.h"
#include "ui/text.h"

namespace {

const QColor dialog_green(192, 255, 192);
const QColor close_cyan(128, 255, 255);

constexpr int dialog_width = 5700, dialog_height = 4005;

constexpr control_place shop_box{720, 120, 1815, 270};
constexpr control_place name_box{2880, 120, 1455, 270};
constexpr std::array<control_place, 2> headings{{
    {960, 600, 735, 255, "雇用保険"},
    {960, 2280, 615, 255, "所得税"},
}};
constexpr control_place insured_share{1100, 1000, 1215, 255, "被保険者負担"};  // Label6
constexpr control_place question{1080, 2690, 2655, 375,
                                 "源泉徴収額の計算の際、電子計算機"};         // Label4
constexpr control_place premium_frame{960, 1200, 1935, 735, "一般保険料額"};  // Frame2
constexpr control_place method_frame{960, 2880, 2895, 735,
                                     "による計算の特例を適用するか。"};  // Frame3
// Inside their frames.
constexpr std::array<control_place, 2> class_options{{
    {120, 240, 1695, 180, "一般の事業"},
    {120, 480, 1695, 180, "農林・酒造・建設"},
}};
constexpr std::array<control_place, 2> method_options{{
    {120, 240, 2055, 180, "特例による。"},
    {120, 480, 1935, 180, "税額表による。"},
}};
constexpr control_place close_button{4560, 3360, 735, 375, "閉じる"};

// The open boxes of lines around the two parts, with a gap in the top edge for the heading.
constexpr std::array<open_box, 2> part_boxes{{
    {720, 720, 3120, 2040, 840, 1800},   // 雇用保険
    {720, 2400, 4080, 3720, 840, 1680},  // 所得税
}};

QLabel* new_label(QWidget* parent, const control_place& c, Qt::Alignment alignment) {
    auto* label = new QLabel(to_qstring(c.text), parent);
    label->setGeometry(place_of(c));
    label->setAlignment(alignment);
    return label;
}

// A frame whose caption stands in its top edge, the etched line passing through the caption's
// middle, so that the option buttons below have the whole inside to themselves.
class captioned_frame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int middle = metrics.height() / 2;
        const QRect edge = rect().adjusted(0, middle, -2, -2);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(edge);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(edge.translated(1, 1));
        const QRect caption(caption_left, 0, metrics.horizontalAdvance(title()) + 4,
                            metrics.height());
        painter.fillRect(caption, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter, title());
    }

private:
    static constexpr int caption_left = 6;
};

QGroupBox* new_frame(QWidget* parent, const char* name, const control_place& c) {
    auto* frame = new captioned_frame(to_qstring(c.text), parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place_of(c));
    frame->setFont(font_named("ＭＳ ゴシック"));
    return frame;
}

}  // namespace

Form2::Form2(choice_handler on_choice, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),  // fixed in size: nothing to maximise
      on_choice_(std::move(on_choice)) {
    setWindowTitle(QStringLiteral("設定"));
    setFont(window_font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, dialog_green);
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(px(dialog_width), px(dialog_height));
    keep_on_screen(this);  // placed by the window system, or where the user last left it

    build_names_and_headings();
    build_options();

    auto* face_style = new button_face_style;
    face_style->setParent(this);
    Command1 = new_button(this, QStringLiteral("Command1"), to_qstring(close_button.text),
                          place_of(close_button), close_cyan, face_style);
    connect(Command1, &QPushButton::clicked, this, [this] { on_Command1_clicked(); });

    draw_open_boxes(this, part_boxes);
}

// The payslip's two names, the two parts' headings and the captions that lead into the frames.
void Form2::build_names_and_headings() {
    for (QLineEdit** box : {&Text1, &Text2}) {
        const bool shop = box == &Text1;
        *box = new_box(this, shop ? QStringLiteral("Text1") : QStringLiteral("Text2"),
                       place_of(shop ? shop_box : name_box));
        (*box)->setReadOnly(true);
        // Selectable with the mouse, but the keyboard starts on the option buttons.
        (*box)->setFocusPolicy(Qt::ClickFocus);
    }

    // The headings stand in the gaps of the lines, centred on them.
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new_label(this, headings[i], Qt::AlignLeft | Qt::AlignVCenter);
        Label1[i]->setObjectName(indexed("Label1", i));
    }
    // Label6 and Label4 stand just above their frames and read on into the frames' captions.
    Label6 = new_label(this, insured_share, Qt::AlignLeft | Qt::AlignTop);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFont(font_named("ＭＳ ゴシック"));
    Label4 = new_label(this, question, Qt::AlignLeft | Qt::AlignTop);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(font_named("ＭＳ ゴシック"));
}

// The two frames and their option buttons, the first of each chosen.
void Form2::build_options() {
    Frame2 = new_frame(this, "Frame2", premium_frame);
    Frame3 = new_frame(this, "Frame3", method_frame);
    for (int k = 0; k < 2; ++k) {
        auto* insurance = new QRadioButton(to_qstring(class_options[k].text), Frame2);
        insurance->setObjectName(indexed("Option3", k));
        insurance->setGeometry(place_of(class_options[k]));
        insurance->setFont(window_font());  // the frame's own font is for its caption
        connect(insurance, &QRadioButton::clicked, this, [this, k] { on_Option3_clicked(k); });
        Option3[k] = insurance;

        auto* method = new QRadioButton(to_qstring(method_options[k].text), Frame3);
        method->setObjectName(indexed("Option2", k));
        method->setGeometry(place_of(method_options[k]));
        method->setFont(font_named("ＭＳ ゴシック", 9));
        connect(method, &QRadioButton::clicked, this, [this, k] { on_Option2_clicked(k); });
        Option2[k] = method;
    }
    Option3[0]->setChecked(true);
    Option2[0]->setChecked(true);
}

void Form2::show_payslip(int payslip, std::int16_t a_b, std::int16_t jido_hyo,
                         const QString& shop_name, const QString& employee_name) {
    payslip_ = payslip;
    // Any value other than 0 counts as 1 in the calculation, and shows so here.
    Option3[a_b == 0 ? 0 : 1]->setChecked(true);
    Option2[jido_hyo == 0 ? 0 : 1]->setChecked(true);
    Text1->setText(shop_name);
    Text2->setText(employee_name);
    Text1->setCursorPosition(0);  // a name too long for its box shows its beginning
    Text2->setCursorPosition(0);
}

void Form2::on_Option3_clicked(int k) {
    if (on_choice_) on_choice_(payslip_, setting::a_b, std::int16_t(k));
}

void Form2::on_Option2_clicked(int k) {
    if (on_choice_) on_choice_(payslip_, setting::jido_hyo, std::int16_t(k));
}

void Form2::on_Command1_clicked()  // 閉じる: each choice was stored when it was made
{
    close();
}
