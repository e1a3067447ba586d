// The printed year-end adjustment sheet: drawn line by line from the top, in the program's
// Japanese fonts, amounts right-aligned in their column.
#include "ui/year_end_sheet.h"

#include <QPainter>

#include "model/number_text.h"
#include "model/year_end_text.h"
#include "ui/layout.h"
#include "ui/text.h"

namespace {

// Text starts this far in from the sheet's left edge, and the writer's running y also starts here,
// so the first line sits 8 px below the top.
constexpr int margin = 8;            // inside the sheet's frame
constexpr int line_height = 17;      // a line of the declarations and parts
constexpr int box_line_height = 19;  // a line of ⑦ to ㉗
// Rules and full-width texts run to amount_right + 12 = 672, which stays inside the 680-pixel-wide
// sheet.
constexpr int amount_right = 660;    // the right edge of the boxes' amounts
// The right column of declared amounts starts here, and the left column's amounts end at half - 16
// = 324.
constexpr int half = 340;            // the second column of the declarations

QString yen(std::int64_t amount) { return to_qstring(grouped_number(amount)); }

// Both none and any value outside the named cases fall out of the switch to "なし".
const char* disability_text(disability_kind k) {
    switch (k) {
        case disability_kind::ordinary:
            return "障害者";
        case disability_kind::special:
            return "特別障害者";
        case disability_kind::none:
            break;
    }
    return "なし";
}

// As with disability_text, none and any unnamed value give "なし".
const char* widow_text(widow_kind k) {
    switch (k) {
        case widow_kind::widow:
            return "寡婦";
        case widow_kind::single_parent:
            return "ひとり親";
        case widow_kind::none:
            break;
    }
    return "なし";
}

// Draws lines of text down the sheet.
class sheet_writer {
public:
    // The painter is held by reference, so it must outlive the writer; paintEvent makes both on
    // its stack. Each method except pair moves the running y down by what it drew.
    explicit sheet_writer(QPainter& p) : p_(p) {}

    // Takes 6 + 20 + 3 = 29 px with its rule. It ends by setting the 8.25-point body font, so
    // whatever follows a heading is drawn in that font whatever was set before.
    void heading(const QString& text) {
        y_ += 6;
        p_.setFont(font_named("ＭＳ ゴシック", 10));
        p_.drawText(QRect(margin, y_, 660, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += 20;
        p_.drawLine(margin, y_, amount_right + 12, y_);
        y_ += 3;
        p_.setFont(font_named("ＭＳ ゴシック", 8.25));
    }
    // A caption and an amount at column `left` (margin or half), the amount ending at `right`.
    void pair(int left, int right, const QString& caption, const QString& amount) {
        // Does not advance y, so a left and a right pair can share one line; the caller skips
        // line_height after both. Example: left = 8, right = 324 gives a caption 226 px wide and
        // an amount in the 100 px from 224 to 324.
        p_.drawText(QRect(left, y_, right - left - 90, line_height),
                    Qt::AlignLeft | Qt::AlignVCenter, caption);
        p_.drawText(QRect(right - 100, y_, 100, line_height), Qt::AlignRight | Qt::AlignVCenter,
                    amount);
    }
    void text(const QString& t, int left = margin) {
        // The text may run to 672 whatever its left edge.
        p_.drawText(QRect(left, y_, amount_right - left + 12, line_height),
                    Qt::AlignLeft | Qt::AlignVCenter, t);
        y_ += line_height;
    }
    // Texts at the given left edges, on one line.
    void columns(const std::vector<std::pair<int, QString>>& cells) {
        // Each cell ends 4 px before the next cell's left edge, and the last one ends at 672; e.g.
        // lefts 8, 300, 530 give widths 288, 226 and 142. The lefts must rise in order, or a width
        // goes negative.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int right = i + 1 < cells.size() ? cells[i + 1].first - 4 : amount_right + 12;
            p_.drawText(QRect(cells[i].first, y_, right - cells[i].first, line_height),
                        Qt::AlignLeft | Qt::AlignVCenter, cells[i].second);
        }
        y_ += line_height;
    }
    // The mark is centred in 28 px and the caption starts at 40; the amount, when `figures` is
    // set, ends at amount_right in a 140 px box. The line is 19 px, then a grey rule is drawn
    // under it.
    void box(const year_end_box& b, bool figures) {
        p_.drawText(QRect(margin, y_, 28, box_line_height), Qt::AlignCenter,
                    QString::fromUtf8(b.mark));
        p_.drawText(QRect(margin + 32, y_, 480, box_line_height), Qt::AlignLeft | Qt::AlignVCenter,
                    QString::fromUtf8(b.caption));
        if (figures)
            p_.drawText(QRect(amount_right - 140, y_, 140, box_line_height),
                        Qt::AlignRight | Qt::AlignVCenter, yen(b.amount));
        y_ += box_line_height;
        // The rule is drawn grey, and the pen goes back to black so later text is not grey.
        p_.setPen(QColor(170, 170, 170));
        p_.drawLine(margin, y_, amount_right + 12, y_);
        p_.setPen(Qt::black);
    }
    void skip(int pixels) { y_ += pixels; }
    // paintEvent uses this to place the large outcome line, which it draws straight on the
    // painter, outside the writer.
    [[nodiscard]] int y() const { return y_; }

private:
    QPainter& p_;
    int y_ = margin;
};

}  // namespace

year_end_sheet::year_end_sheet(QWidget* parent) : QWidget(parent) {
    // The widget is only painted into a printed page or a PDF; this attribute keeps it off the
    // screen even when it is shown.
    setAttribute(Qt::WA_DontShowOnScreen);
    // The fixed 680 × 1020 size keeps every pixel position below in the same place on the page.
    setFixedSize(sheet_width, sheet_height);
    // With auto fill, the Window colour set below paints a white background and WindowText is
    // black, whatever the desktop's theme.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
}

void year_end_sheet::show_adjustment(const QString& shop, const QString& employee,
                                     const year_end_declarations& d, const year_end_result& r,
                                     QDate made) {
    shop_ = shop;
    employee_ = employee;
    declarations_ = d;
    result_ = r;
    made_ = made;
    // Only stores the values and asks for a repaint; nothing is drawn until paintEvent runs.
    update();
}

void year_end_sheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::black);
    sheet_writer w(p);
    const year_end_declarations& d = declarations_;
    const year_end_result& r = result_;

    p.setFont(font_named("ＭＳ ゴシック", 14));
    p.drawText(QRect(margin, margin, 660, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("年末調整の計算　") + to_qstring(tax_year_text(d.year)));
    // The title is drawn at y = 8, 28 px high; skipping 32 moves the writer's y to 40, just below
    // it.
    w.skip(32);
    p.setFont(font_named("ＭＳ ゴシック", 9));
    w.columns({{margin, QStringLiteral("店名：") + shop_},
               {300, QStringLiteral("氏名：") + employee_},
               {530, QStringLiteral("作成日：") + made_.toString(QStringLiteral("yyyy年M月d日"))}});

    w.heading(QStringLiteral("申告された金額など（円）"));
    // Rounds up, so the left column takes the odd amount; e.g. 5 amounts give 3 rows.
    const int rows = int(declared_amounts.size() + 1) / 2;
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < 2; ++c) {
            // Column-major order: the left column holds 0 to rows-1 and the right column the rest.
            // With 5 amounts the right column holds 3 and 4, and k = 5 is skipped.
            const std::size_t k = std::size_t(i + c * rows);
            if (k >= declared_amounts.size()) continue;
            const declared_amount& a = declared_amounts[k];
            w.pair(c == 0 ? margin : half, c == 0 ? half - 16 : amount_right + 12,
                   QString::fromUtf8(a.caption), yen(d.*a.value));
        }
        // pair leaves y where it was, so the line is advanced once after both columns.
        w.skip(line_height);
    }
    w.columns({{margin, QStringLiteral("本人の障害：") +
                            QString::fromUtf8(disability_text(d.own_disability))},
               {200, QStringLiteral("寡婦・ひとり親：") + QString::fromUtf8(widow_text(d.widow))},
               {400, QStringLiteral("勤労学生：") +
                         (d.working_student ? QStringLiteral("該当") : QStringLiteral("なし"))}});
    // The spouse's kind is shown only for an adjusted result; otherwise that last place is left
    // blank.
    if (d.spouse.declared)
        w.text(QStringLiteral("配偶者：所得の見積額 %1円　生年月日 %2　%3　障害 %4　→ %5")
                   .arg(yen(d.spouse.income), to_qstring(era_date_text(d.spouse.birth)),
                        d.spouse.living_together ? QStringLiteral("同居") : QStringLiteral("別居"),
                        QString::fromUtf8(disability_text(d.spouse.disability)),
                        r.outcome == year_end_outcome::adjusted
                            ? QString::fromUtf8(spouse_kind_text(r.spouse_detail.kind))
                            : QString()));
    else
        w.text(QStringLiteral("配偶者：申告なし"));
    if (!d.dependants.empty()) {
        w.columns({{margin, QStringLiteral("扶養親族等")},
                   {130, QStringLiteral("生年月日")},
                   {250, QStringLiteral("所得の見積額")},
                   {345, QStringLiteral("同居")},
                   {385, QStringLiteral("直系尊属")},
                   {445, QStringLiteral("障害")},
                   {525, QStringLiteral("区分")}});
        for (std::size_t i = 0; i < d.dependants.size(); ++i) {
            const dependant_declaration& dep = d.dependants[i];
            // A dependant's kind is shown only when the result is adjusted and holds an entry at
            // this index.
            const bool known = r.outcome == year_end_outcome::adjusted && i < r.dependants.size();
            w.columns({{margin, to_qstring(dep.name)},
                       {130, to_qstring(era_date_text(dep.birth))},
                       {250, yen(dep.income) + QStringLiteral("円")},
                       {345, dep.living_together ? QStringLiteral("○") : QString()},
                       {385, dep.lineal_ascendant ? QStringLiteral("○") : QString()},
                       {445, QString::fromUtf8(disability_text(dep.disability))},
                       {525, known ? QString::fromUtf8(dependant_kind_text(r.dependants[i].kind))
                                   : QString()}});
        }
    }

    w.heading(QStringLiteral("計算（円）"));
    // For these outcomes only the note is drawn under the heading, with no boxes.
    if (r.outcome == year_end_outcome::year_not_carried || r.outcome == year_end_outcome::refused) {
        w.text(to_qstring(r.note));
        return;
    }
    const bool adjusted = r.outcome == year_end_outcome::adjusted;
    int i = 0;
    // Every box shows its figure when adjusted; otherwise only the first two do (i rises only
    // then, by short-circuit), and the rest show a mark and caption alone.
    for (const year_end_box& b : boxes_of(r)) w.box(b, adjusted || i++ < 2);
    // Outcomes that are neither adjusted nor ended above finish with the note under the boxes.
    if (!adjusted) {
        w.text(to_qstring(r.note));
        return;
    }
    w.skip(4);
    for (const deduction_line& line : r.lines)
        w.text(QStringLiteral("⑲の内訳：%1　%2　%3円")
                   .arg(to_qstring(line.whom), to_qstring(line.what), yen(line.amount)));
    for (const std::string& remark : r.remarks) w.text(QStringLiteral("※ ") + to_qstring(remark));

    w.skip(8);
    // The outcome line is 14-point and drawn at the writer's current y; the skip of 30 and the
    // 8.25-point font below bring the writer back to body lines.
    p.setFont(font_named("ＭＳ ゴシック", 14));
    p.drawText(QRect(margin, w.y(), 660, 28), Qt::AlignLeft | Qt::AlignVCenter,
               to_qstring(outcome_text(r)));
    w.skip(30);
    p.setFont(font_named("ＭＳ ゴシック", 8.25));
    w.text(QStringLiteral("㉗ ＝ ㉖ 年調年税額 %1円 － ⑧ 年間の徴収税額 %2円")
               .arg(yen(r.annual_tax), yen(r.tax_withheld)));
    w.text(QStringLiteral("源泉徴収票ではありません。"));
}
