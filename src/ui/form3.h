// The print layout "明細印刷": three plain payslip panels on a white page, never shown, only
// printed.
#pragma once

#include <QLine>
#include <QWidget>
#include <array>
#include <vector>

#include "model/print_texts.h"

class QFrame;
class QLabel;
class QLineEdit;

class Form3 : public QWidget {
public:
    // A window of its own (parent: the main window), white, 9585 x 8415 twips. It is discarded
    // when closed.
    explicit Form3(QWidget* parent);

    // The boxes, indexed as the print layout indexes them: in the right panel every row array
    // runs from the bottom up (its top row is Text2(14)); the middle panel's totals are Text4(2)
    // for the gross pay and Text4(3) for the deductions, the right panel's Text4(5) and Text4(4).
    std::array<QFrame*, 3> Frame1{};     // the three panels: 0 left, 1 middle, 2 right payslip
    std::array<QLineEdit*, 3> Text1{};   // employee names
    std::array<QLineEdit*, 15> Text2{};  // earnings labels
    std::array<QLineEdit*, 15> Text3{};  // earnings amounts
    std::array<QLineEdit*, 6> Text4{};   // totals: gross 0, 2, 5; deductions 1, 3, 4
    std::array<QLineEdit*, 6> Text5{};   // total labels, indexed as Text4
    std::array<QLineEdit*, 15> Text6{};  // deduction labels
    std::array<QLineEdit*, 15> Text7{};  // deduction amounts
    std::array<QLineEdit*, 3> Text8{};   // net pay labels
    std::array<QLineEdit*, 3> Text9{};   // net pay
    std::array<QLineEdit*, 3> Text10{};  // shop names
    std::array<QLineEdit*, 3> Text11{};  // the year and month, "2009年1"
    std::array<QLineEdit*, 3> Text12{};  // the stamp boxes, always empty
    std::array<QLabel*, 3> Label1{};     // "殿"
    std::array<QLabel*, 6> Label2{};     // "支給額" (panel p) and "控除額" (3 + p)
    std::array<QLabel*, 3> Label3{};     // "月分給与"
    std::array<QLabel*, 3> Label4{};     // the period line
    std::array<QLabel*, 3> Label5{};     // "印"

    // Fills every variable field of the three panels: the title and the period line in each, and
    // each payslip's texts in its own panel, exactly as given. Changes nothing else.
    void show_texts(const print_texts& texts);

    // Places and shows the panels for a payslip print: all three in their places, or the chosen
    // payslip alone at the left edge. Every panel is set each time, whatever came before.
    void arrange(print_choice choice);

private:
    void build_panel(int p);
    void build_heading(int p, QWidget* panel);
    void build_section(int p, int section, QWidget* panel, std::vector<QLine>& lines);
    void build_net_pay_and_stamp(int p, QWidget* panel);
    void show_payslip(int p, const payslip& slip);
};
