// The year's sheet of one employee as a printed page: A4 across, the heading (the shop, the name,
// the year and the date made), the months and the total in a ruled table, and what the marks and
// the sheet mean.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "model/year_books.h"

class year_sheet_page : public QWidget {
public:
    // 277 x 190 mm at 96 pixels to the inch: A4 across less 10 mm all round.
    static constexpr int page_width = 1047, page_height = 718;

    // Draws `sheet` made on `made` ("2026年12月13日") in `font`'s family.
    year_sheet_page(year_sheet sheet, QString made, const QFont& font, QWidget* parent = nullptr);

    // The columns' widths as laid out (for tests: every figure fits its column).
    [[nodiscard]] const std::vector<int>& column_widths() const { return widths_; }
    // The point size the table is drawn in: the largest from 8 down to 5 at which it fits.
    [[nodiscard]] double table_points() const { return points_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void lay_out();

    year_sheet sheet_;
    QString made_;
    std::vector<QString> captions_;
    std::vector<std::vector<QString>> cells_;  // the months, then the total
    std::vector<int> widths_;
    double points_ = 8;
};
