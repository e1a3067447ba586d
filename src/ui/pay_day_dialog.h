// The dialog "給与の支給日": whether the shop hands over a month's pay in that month (当月) or in
// the month after (翌月), and on which day. Opened from the menu 設定 → 給与の支給日….
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "model/pay_day.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class pay_day_dialog : public QWidget {
    // For qobject_cast and findChildren<pay_day_dialog*>; no slots of its own.
    Q_OBJECT

public:
    // Told of every choice the user makes, with the whole setting as it now stands.
    using change_handler = std::function<void(const pay_day& day)>;

    // A dialog that reports the user's choices to `on_change`; it stores nothing itself. While it
    // shows, the other windows wait: the setting changes the law of every calculation.
    pay_day_dialog(change_handler on_change, QWidget* parent);

    // Shows `day`. Setting the controls is no choice of the user's: `on_change` is not told. A
    // day outside 1..28 shows as 末日.
    void show_pay_day(const pay_day& day);
    // The setting the controls show.
    [[nodiscard]] pay_day shown() const;

    std::array<QLabel*, 2> Label1{};         // headings "支給する月" and "支給日"
    std::array<QRadioButton*, 2> Option1{};  // 当月, 翌月
    QComboBox* Combo1 = nullptr;             // the day: "1日" … "28日", "末日"
    QLabel* Label2 = nullptr;                // what the setting changes, with an example
    QPushButton* Command1 = nullptr;         // "閉じる"

private:
    void build_month_options();
    void build_day_list();

    void on_Option1_clicked(int k);
    void on_Combo1_activated(int index);

    change_handler on_change_;
};
