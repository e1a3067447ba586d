// The printed year-end adjustment sheet of one employee (never shown): the declarations, boxes
// ⑦ to ㉗ with their parts and remarks, and the refund or the amount to collect, drawn as texts
// and lines so that a printed page and a PDF hold text.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include "model/year_end.h"

class year_end_sheet : public QWidget {
public:
    explicit year_end_sheet(QWidget* parent = nullptr);

    // What the sheet shows: the employee, the declarations, their result and the day it is made.
    void show_adjustment(const QString& shop, const QString& employee,
                         const year_end_declarations& d, const year_end_result& r, QDate made);

    // The sheet's size as designed: 180 mm by at most 270 mm, inside A4 paper's margins.
    static constexpr int sheet_width = 680, sheet_height = 1020;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString shop_, employee_;
    year_end_declarations declarations_;
    year_end_result result_;
    QDate made_;
};
