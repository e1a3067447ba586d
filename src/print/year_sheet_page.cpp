// The year's sheet drawn for paper: texts and lines only, so that a PDF keeps them as text.
#include "print/year_sheet_page.h"

#include <QPainter>
#include <algorithm>
#include <numeric>

namespace {

constexpr int heading_height = 78;
constexpr int caption_height = 42;  // three lines of captions
constexpr int line_height = 20;
constexpr int cell_padding = 6;
constexpr int footer_height = 40;

QString from_utf8(const std::string& text) { return QString::fromStdString(text); }

QFont at_points(QFont font, double points) {
    font.setPointSizeF(points);
    return font;
}

}  // namespace

year_sheet_page::year_sheet_page(year_sheet sheet, QString made, const QFont& font, QWidget* parent)
    : QWidget(parent), sheet_(std::move(sheet)), made_(std::move(made)) {
    setFont(font);
    setFixedSize(page_width, page_height);
    setAttribute(Qt::WA_DontShowOnScreen);
    for (const std::string& caption : sheet_captions(sheet_))
        captions_.push_back(from_utf8(caption));
    const auto add = [this](const sheet_line& line) {
        std::vector<QString> row;
        for (const std::string& cell : sheet_cells(sheet_, line)) row.push_back(from_utf8(cell));
        cells_.push_back(std::move(row));
    };
    for (const sheet_line& line : sheet_.lines) add(line);
    add(sheet_.total);
    lay_out();
}

// Each column as wide as its widest figure, or as half its caption, in the
// largest size from 8 points down at which the table fits the page.
void year_sheet_page::lay_out() {
    for (points_ = 8; points_ >= 5; points_ -= 0.25) {
        const QFontMetrics metrics(at_points(font(), points_));
        widths_.assign(captions_.size(), 0);
        for (std::size_t c = 0; c < captions_.size(); ++c) {
            // A caption of up to four characters stands on one line; a longer one on two.
            const qsizetype size = captions_[c].size();
            const qsizetype per_line = std::min<qsizetype>(size <= 4 ? size : (size + 1) / 2, 6);
            widths_[c] = metrics.horizontalAdvance(QString(per_line, QChar(0x56FD))) + cell_padding;
            for (const std::vector<QString>& row : cells_)
                widths_[c] = std::max(widths_[c], metrics.horizontalAdvance(row[c]) + cell_padding);
        }
        if (std::accumulate(widths_.begin(), widths_.end(), 0) <= page_width) break;
    }
    // What is left of the page's width goes to the figures, evenly.
    const int used = std::accumulate(widths_.begin(), widths_.end(), 0);
    if (used < page_width && !widths_.empty()) {
        const int each = (page_width - used) / static_cast<int>(widths_.size());
        for (int& w : widths_) w += each;
    }
}

void year_sheet_page::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);

    // The heading.
    p.setFont(at_points(font(), 14));
    p.drawText(QRect(0, 0, page_width, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("年間集計表　%1年分（支給した月で集計）").arg(sheet_.year));
    p.setFont(at_points(font(), 10));
    p.drawText(QRect(0, 32, page_width / 2, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("店名　%1").arg(from_utf8(sheet_.shop)));
    p.drawText(QRect(0, 54, page_width / 2, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("氏名　%1").arg(from_utf8(sheet_.name)));
    p.drawText(QRect(page_width / 2, 54, page_width / 2, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("作成日　%1").arg(made_));

    // The table: captions, then a line a month, then the total.
    const QFont table_font = at_points(font(), points_);
    QFont caption_font = table_font;
    p.setFont(caption_font);
    const int top = heading_height;
    const int rows = static_cast<int>(cells_.size());
    const int bottom = top + caption_height + rows * line_height;
    int x = 0;
    for (std::size_t c = 0; c < captions_.size(); ++c) {
        p.drawText(QRect(x + 2, top + 1, widths_[c] - 4, caption_height - 2),
                   Qt::AlignCenter | Qt::TextWrapAnywhere, captions_[c]);
        x += widths_[c];
    }
    const int right = x;
    for (int r = 0; r < rows; ++r) {
        const int y = top + caption_height + r * line_height;
        const bool total = r == rows - 1;
        QFont f = table_font;
        f.setBold(total);
        p.setFont(f);
        x = 0;
        for (std::size_t c = 0; c < captions_.size(); ++c) {
            const bool words = c < 2 || c + 2 >= captions_.size();  // months, remarks, file
            p.drawText(QRect(x + cell_padding / 2, y, widths_[c] - cell_padding, line_height),
                       (words ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells_[r][c]);
            x += widths_[c];
        }
    }
    // The rules: round the table, under the captions and every line, a double rule above the
    // total, and between the columns.
    p.drawRect(0, top, right, bottom - top);
    for (int r = 0; r <= rows; ++r) {
        const int y = top + caption_height + r * line_height;
        p.drawLine(0, y, right, y);
    }
    p.drawLine(0, bottom - line_height - 2, right, bottom - line_height - 2);
    x = 0;
    for (std::size_t c = 0; c + 1 < captions_.size(); ++c) {
        x += widths_[c];
        p.drawLine(x, top, x, bottom);
    }

    p.setFont(at_points(font(), 8));
    const int foot = std::min(bottom + 10, page_height - footer_height);
    p.drawText(
        QRect(0, foot, page_width, footer_height), Qt::AlignLeft | Qt::TextWordWrap,
        QStringLiteral(
            "金額は円（銭まで）。未計算: 合計が行の金額と合っていない月（行の金額を足した額を"
            "表示）。未保存: 画面の月で、ファイルに保存していない。重複: 内容の違うファイルが"
            "ほかにもある月。読取注意: 読み取れない文字のある金額。\n"
            "この表は賃金台帳ではありません（労働日数・労働時間数などを含みません）。"));
}
