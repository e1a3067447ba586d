// The pay-day dialog: where each control stands, in twips as designed, and what a choice does.
#include "ui/pay_day_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <utility>
#include <vector>

#include "ui/layout.h"
#include "ui/text.h"

namespace {

// The dialog's background colour, set on the palette's Window role; setAutoFillBackground below
// makes the palette colour actually fill the window.
const QColor dialog_green(192, 255, 192);
const QColor close_cyan(128, 255, 255);

// The outer size in twips, fixed as pixels: px(5700) = 5707 / 15 = 380 and px(4005) = 4012 / 15 =
// 267, so the dialog is 380 by 267 pixels.
constexpr int dialog_width = 5700, dialog_height = 4005;

// Rows for Label1[0] and Label1[1], each standing in the gap its part box leaves in its top edge:
// heading one spans 960 to 2055 inside the gap 840 to 2160, heading two spans 960 to 1695 inside
// 840 to 1800.
constexpr std::array<control_place, 2> headings{{
    {960, 240, 1095, 255, "支給する月"},
    {960, 1560, 735, 255, "支給日"},
}};
// Option1[k] stands on row k: 当月 first, 翌月 second, the order show_pay_day and shown() rely on,
// index 1 meaning next_month.
constexpr std::array<control_place, 2> month_options{{
    {960, 600, 3855, 255, "当月（その月の給与をその月に支給）"},
    {960, 960, 3855, 255, "翌月（その月の給与を次の月に支給）"},
}};
constexpr control_place day_list{960, 1920, 1095, 300};
constexpr control_place explanation{720, 2520, 4260, 780,
                                    "所得税は支給する月の年の定めで計算します。\n"
                                    "雇用保険料は給与の月の料率で計算します。\n"
                                    "例: 12月分を翌年1月25日に支給 → 翌月・25日"};
constexpr control_place close_button{4560, 3360, 735, 375, "閉じる"};

// The open boxes of lines around the two parts, with a gap in the top edge for the heading.
constexpr std::array<open_box, 2> part_boxes{{
    {720, 360, 4980, 1380, 840, 2160},   // 支給する月
    {720, 1680, 4980, 2400, 840, 1800},  // 支給日
}};

// The day list: 1日 to 28日, then 末日.
constexpr int last_day_entry = latest_fixed_pay_day;

// The list entry of a day: days 1 to latest_fixed_pay_day map to day - 1 (25 gives entry 24,
// "25日"); any other value (0, negative, or past the fixed days) gives the 末日 entry that follows
// them.
int entry_of(int day) { return day >= 1 && day <= latest_fixed_pay_day ? day - 1 : last_day_entry; }

// The inverse of entry_of: entry 24 gives day 25, and the 末日 entry gives last_day_of_month rather
// than a day number.
int day_of(int entry) { return entry == last_day_entry ? last_day_of_month : entry + 1; }

}  // namespace

// A title bar with only a close button; the window is modal to the whole application and cannot be
// resized.
pay_day_dialog::pay_day_dialog(change_handler on_change, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      on_change_(std::move(on_change)) {
    setObjectName(QStringLiteral("pay_day_dialog"));
    setWindowTitle(QStringLiteral("給与の支給日"));
    setWindowModality(Qt::ApplicationModal);
    setFont(window_font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, dialog_green);
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(px(dialog_width), px(dialog_height));

    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(to_qstring(headings[i].text), this);
        Label1[i]->setObjectName(indexed("Label1", i));
        Label1[i]->setGeometry(place_of(headings[i]));
        Label1[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Controls are created in tab order, since the focus chain follows creation: Tab moves from
    // the month options to the day list and then to 閉じる.
    build_month_options();
    build_day_list();

    Label2 = new QLabel(to_qstring(explanation.text), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(place_of(explanation));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setWordWrap(true);

    // The style is parented to the window so that it is deleted with it; new_button paints the
    // cyan face through it.
    auto* face_style = new button_face_style;
    face_style->setParent(this);
    Command1 = new_button(this, QStringLiteral("Command1"), to_qstring(close_button.text),
                          place_of(close_button), close_cyan, face_style);
    // Closing stores nothing here: every choice has already gone to on_change_.
    connect(Command1, &QPushButton::clicked, this, [this] { close(); });

    draw_open_boxes(this, part_boxes);
}

void pay_day_dialog::build_month_options() {
    for (int k = 0; k < 2; ++k) {
        auto* option = new QRadioButton(to_qstring(month_options[k].text), this);
        option->setObjectName(indexed("Option1", k));
        option->setGeometry(place_of(month_options[k]));
        connect(option, &QRadioButton::clicked, this, [this, k] { on_Option1_clicked(k); });
        Option1[k] = option;
    }
    // 当月 is checked until show_pay_day says otherwise; the two buttons share a parent and so
    // exclude each other.
    Option1[0]->setChecked(true);
}

void pay_day_dialog::build_day_list() {
    Combo1 = new QComboBox(this);  // only the entries: a day is chosen, never typed
    Combo1->setObjectName(QStringLiteral("Combo1"));
    for (int day = 1; day <= latest_fixed_pay_day; ++day)
        Combo1->addItem(QStringLiteral("%1日").arg(day));
    Combo1->addItem(QStringLiteral("末日"));
    Combo1->setGeometry(place_of(day_list));
    // 末日 is shown until show_pay_day sets a day.
    Combo1->setCurrentIndex(last_day_entry);
    // `activated` comes from the user's choice only, never from show_pay_day().
    connect(Combo1, &QComboBox::activated, this, [this](int index) { on_Combo1_activated(index); });
}

void pay_day_dialog::show_pay_day(const pay_day& day) {
    // Checking one option unchecks the other. Neither setChecked nor setCurrentIndex emits clicked
    // or activated, so on_change_ is not told.
    Option1[day.month == paid_in::next_month ? 1 : 0]->setChecked(true);
    Combo1->setCurrentIndex(entry_of(day.day));
}

pay_day pay_day_dialog::shown() const {
    // Anything but a checked 翌月 reads as same_month.
    return {Option1[1]->isChecked() ? paid_in::next_month : paid_in::same_month,
            day_of(Combo1->currentIndex())};
}

// Both handlers ignore their argument and report the whole setting, read back through shown();
// with an empty handler a choice changes only the controls.
void pay_day_dialog::on_Option1_clicked(int) {
    if (on_change_) on_change_(shown());
}

void pay_day_dialog::on_Combo1_activated(int) {
    if (on_change_) on_change_(shown());
}
