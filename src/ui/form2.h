// The settings dialog "設定": one payslip's employment-insurance class and income-tax method.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Form2 : public QWidget {
    // For qobject_cast and findChildren<Form2*>; no slots of its own.
    Q_OBJECT

public:
    // Which of a payslip's two settings an option button sets.
    enum class setting {
        a_b,       // Option3: employment-insurance class, 0 general business, 1 agriculture...
        jido_hyo,  // Option2: income-tax method, 0 the computer special rule, 1 the tax table
    };
    // Told of every click on an option button: the payslip shown (0 left, 1 middle, 2 right),
    // the setting, and the clicked button's index k (0 or 1), which becomes the setting.
    using choice_handler = std::function<void(int payslip, setting which, std::int16_t k)>;

    // A dialog that reports the user's choices to `on_choice`; it stores nothing itself.
    Form2(choice_handler on_choice, QWidget* parent);

    // Shows payslip `payslip`'s settings and names. A setting other than 0 shows as button 1.
    // Setting the buttons is no choice of the user's: `on_choice` is not told.
    void show_payslip(int payslip, std::int16_t a_b, std::int16_t jido_hyo,
                      const QString& shop_name, const QString& employee_name);
    // The payslip the dialog shows.
    [[nodiscard]] int payslip() const { return payslip_; }

    QLineEdit* Text1 = nullptr;              // the payslip's shop or business name, read-only
    QLineEdit* Text2 = nullptr;              // the payslip's employee name, read-only
    std::array<QLabel*, 2> Label1{};         // headings "雇用保険" and "所得税"
    QLabel* Label4 = nullptr;                // first half of the question on the special rule
    QLabel* Label6 = nullptr;                // "被保険者負担"
    QGroupBox* Frame2 = nullptr;             // "一般保険料額", holding Option3
    QGroupBox* Frame3 = nullptr;             // second half of the question, holding Option2
    std::array<QRadioButton*, 2> Option3{};  // "一般の事業", "農林・酒造・建設"
    std::array<QRadioButton*, 2> Option2{};  // "特例による。", "税額表による。"
    QPushButton* Command1 = nullptr;         // "閉じる"

private:
    void build_names_and_headings();
    void build_options();

    void on_Option3_clicked(int k);
    void on_Option2_clicked(int k);
    void on_Command1_clicked();

    choice_handler on_choice_;
    int payslip_ = 0;
};
