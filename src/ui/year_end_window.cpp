// The year-end adjustment window: the declarations on the left (in a scroll area), the result
// box by box on the right, the commands along the bottom. The result follows every change.
#include "ui/year_end_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <memory>
#include <utility>

#include "model/number_text.h"
#include "model/year_end_text.h"
#include "print/page_print.h"
#include "storage/year_end_file.h"
#include "ui/export_folder.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/text.h"
#include "ui/year_end_sheet.h"

namespace {

// The window, in pixels: it fits a 1366 x 768 screen with its frame and a panel.
constexpr int window_width = 1180, window_height = 650;
// The heading spans the top. The declarations take x 8 to 612 and the result x 620 to 1172, both
// above the command row at 608.
constexpr QRect heading_place{8, 6, 1164, 22};
constexpr QRect declarations_place{8, 32, 604, 568};
constexpr QRect result_place{620, 32, 552, 568};
// The scroll area is 604 wide and its page 584, which leaves room for the vertical scroll bar;
// result_width does the same in the 552-wide result area.
constexpr int page_width = 584;  // inside the scroll area, beside its scroll bar
constexpr int result_width = 532;

// A row of the declarations: caption, then the box.
constexpr int caption_left = 12, caption_width = 330, box_left = 348, box_width = 150;
// A row is 22 px high but rows are 26 apart, leaving 4 px between boxes.
constexpr int row_height = 22, row_step = 26;

// The sections of the declarations and the amounts each holds (declared_amounts' indexes).
struct amount_section {
    const char* heading;
    // Indexes into declared_amounts; build_amount_rows makes one row for each index from first to
    // last.
    int first, last;  // inclusive
};
// The sections run in order over indexes 0 to 17 with no gap, so each amount box is built exactly
// once. Only the section with first == 0 also gets the note on the year's books and its button.
constexpr std::array<amount_section, 5> amount_sections{{
    {"この勤め先の給与（年間集計から。直せます）", 0, 3},
    {"前の勤め先の給与（年の途中で入社した場合）", 4, 6},
    {"給与以外の所得（基礎控除申告書など）", 7, 7},
    {"保険料控除申告書", 8, 16},
    {"住宅借入金等特別控除申告書", 17, 17},
}};
// Indexes 0 to 3 stand, in this order, for source_.pay, bonuses, social_insurance and
// tax_withheld, as books_difference and on_take_books use them. They are shown even when zero.
constexpr int employer_amounts = 4;  // the first four come from the year's books

// The list's index is cast straight to disability_kind and back, so the entries must keep the
// enum's order.
const std::vector<const char*> disability_entries{"なし", "障害者", "特別障害者"};
const std::vector<const char*> widow_entries{"該当なし", "寡婦", "ひとり親"};

// These values are the column indexes of the dependants table; dependant_captions and
// dependant_widths follow the same order.
enum dependant_column {
    name_col,
    birth_col,
    income_col,
    together_col,
    ascendant_col,
    disabled_col
};
constexpr std::array<const char*, 6> dependant_captions{"氏名", "生年月日", "所得の見積額",
                                                        "同居", "直系尊属", "障害"};
// The widths add up to 548, within the 560-pixel table.
constexpr std::array<int, 6> dependant_widths{130, 100, 100, 44, 64, 110};

// The result's rows: mark, caption and figure.
constexpr int mark_width = 26, figure_left = 370, figure_width = 150, box_row_step = 22;

// The caption, left edge and width arrays run in parallel; build_commands takes index i for the
// i-th button of save, print, PDF, CSV, payslip and close.
constexpr std::array<const char*, 6> command_captions{
    "保存", "印刷", "PDFに書き出す…", "CSVに書き出す…", "明細に入れる", "閉じる"};
constexpr int command_top = 608, command_height = 30;
constexpr std::array<int, 6> command_lefts{8, 110, 212, 344, 476, 1080};
constexpr std::array<int, 6> command_widths{94, 94, 124, 124, 124, 92};

const QString notice = QStringLiteral("注意");

QLabel* new_heading(QWidget* parent, const QString& text, int top) {
    QLabel* label = new_caption(parent, text, QRect(4, top, page_width - 8, row_height),
                                Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The entries are added in the given order, so an entry's index is its position in `entries`. An
// empty rect suits a combo that a table then places as a cell widget.
QComboBox* new_choice(QWidget* parent, const QString& name, const QRect& where,
                      const std::vector<const char*>& entries) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (const char* entry : entries) list->addItem(to_qstring(entry));
    list->setGeometry(where);
    return list;
}

// A zero amount shows as an empty box unless zero_shown is set; e.g. 0 with zero_shown false gives
// "".
QString amount_shown(std::int64_t amount, bool zero_shown) {
    return amount == 0 && !zero_shown ? QString() : to_qstring(grouped_number(amount));
}

// A file name the file system takes: the characters it refuses become "_".
QString file_name_of(QString name) {
    // Each refused character becomes "_"; e.g. "A/B:C" gives "A_B_C".
    for (QChar c : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) name.replace(c, u'_');
    return name;
}

}  // namespace

// Order matters here: the tables load first, then the widgets are built and filled; the baseline
// is taken from the filled boxes, and only then are the boxes watched.
year_end_window::year_end_window(year_end_source source, program_places places,
                                 put_on_payslip_handler put_on_payslip, QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(std::move(source)),
      places_(std::move(places)),
      put_on_payslip_(std::move(put_on_payslip)) {
    // The window is freed when it closes; closeEvent can still refuse the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("年末調整 - %1 %2")
                       .arg(to_qstring(source_.employee), to_qstring(tax_year_text(source_.year))));
    setFont(window_font());
    setFixedSize(window_width, window_height);
    keep_on_screen(this);
    // The standard save dialog, parented to this window. Anything with the same signature can take
    // its place.
    ask_save_path = [this](const QString& title, const QString& proposed, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, proposed, filter);
    };

    // Tables are loaded only for a year that has a law. If loading fails, tables_ stays empty and
    // the reason is kept, and recalculate shows it as the note.
    if (year_end_law_of(source_.year)) {
        result<year_end_tables> loaded =
            load_year_end_tables(places_.shipped / year_end_table_folder, source_.year);
        if (loaded)
            tables_ = std::move(loaded).value();
        else
            tables_problem_ = QStringLiteral("年末調整の表を読み込めませんでした。\n") +
                              to_qstring(loaded.detail());
    }

    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setGeometry(heading_place);
    heading->setText(QStringLiteral("店名：%1　　氏名：%2　　%3")
                         .arg(to_qstring(source_.shop), to_qstring(source_.employee),
                              to_qstring(tax_year_text(source_.year))));
    QFont big = heading->font();
    big.setPointSizeF(11);
    heading->setFont(big);

    auto* left = new QScrollArea(this);
    left->setGeometry(declarations_place);
    left->setWidget(build_declarations());
    auto* right = new QScrollArea(this);
    right->setGeometry(result_place);
    right->setWidget(build_result());
    build_commands();

    // Without a saved entry, the declarations start from the year's books and are otherwise empty.
    year_end_declarations shown;
    shown.year = source_.year;
    shown.pay = source_.pay;
    shown.bonuses = source_.bonuses;
    shown.social_insurance = source_.social_insurance;
    shown.tax_withheld = source_.tax_withheld;
    // A saved entry for this shop and employee replaces everything, the books' amounts included.
    // saved_ marks that one exists, and any note from opening the book is kept so it can be shown
    // once the window is on screen.
    if (carried()) {
        opened_year_end_book opened = open_year_end_book(places_.data, source_.year);
        open_note_ = to_qstring(opened.note);
        if (const year_end_entry* e = find_entry(opened.book, source_.shop, source_.employee)) {
            shown = e->declarations;
            saved_ = shown;
        }
    }
    show_declarations(shown);
    // Taken after show_declarations, so the baseline is what the boxes read back, formatting
    // included; has_unsaved_changes compares against it.
    baseline_ = declarations();
    // The boxes are connected last, so filling them above does not set off any recalculation
    // through their signals.
    watch_boxes();
}

year_end_window::~year_end_window() = default;

bool year_end_window::carried() const { return year_end_law_of(source_.year).has_value(); }

// --- building ---------------------------------------------------------------------------------

QWidget* year_end_window::build_declarations() {
    // The page has no parent here; the scroll area takes it through setWidget.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("declarations"));
    int top = 4;
    for (const amount_section& s : amount_sections) {
        new_heading(page, to_qstring(s.heading), top);
        top = build_amount_rows(page, s.first, s.last, top + row_step);
        if (s.first == 0) {
            books_note = new QLabel(page);
            books_note->setObjectName(QStringLiteral("books_note"));
            // The note on the year's books sits two rows high under the employer's amounts, with
            // the button beside it; the extra height is added to top so the next section starts
            // below both.
            books_note->setGeometry(caption_left, top, 420, 2 * row_height);
            books_note->setWordWrap(true);
            books_note->setStyleSheet(QStringLiteral("color: #a00000"));
            take_books = new_button(page, QStringLiteral("take_books"),
                                    QStringLiteral("年間集計の金額にする"),
                                    QRect(436, top + 10, 140, row_height + 4));
            connect(take_books, &QPushButton::clicked, this, [this] { on_take_books_clicked(); });
            top += 2 * row_height + 6;
        }
        top += 6;
    }
    top = build_own_and_spouse(page, top);
    top = build_dependants(page, top);
    // The page's height comes from the last row, so the scroll area can scroll to the bottom.
    page->resize(page_width, top + 8);
    return page;
}

int year_end_window::build_amount_rows(QWidget* page, int first, int last, int top) {
    for (int i = first; i <= last; ++i) {
        new_caption(page, to_qstring(declared_amounts[i].caption),
                    QRect(caption_left, top, caption_width, row_height),
                    Qt::AlignLeft | Qt::AlignVCenter);
        // Each box is stored at its declared_amounts index, so declarations(), show_declarations
        // and books_difference read the same amount through the same index.
        amount_boxes[i] = new_box(page, indexed("amount", i),
                                  QRect(box_left, top, box_width, row_height), Qt::AlignRight);
        new_caption(page, QStringLiteral("円"),
                    QRect(box_left + box_width + 4, top, 20, row_height));
        top += row_step;
    }
    return top;
}

int year_end_window::build_own_and_spouse(QWidget* page, int top) {
    new_heading(page, QStringLiteral("扶養控除等申告書：本人"), top);
    top += row_step;
    // Captures top by reference. Each call draws the caption, returns that row's box rect and
    // moves top down one row, so rows appear in the order of the calls.
    const auto row = [&](const char* caption) {
        new_caption(page, to_qstring(caption), QRect(caption_left, top, caption_width, row_height),
                    Qt::AlignLeft | Qt::AlignVCenter);
        const QRect where(box_left, top, box_width, row_height);
        top += row_step;
        return where;
    };
    own_disability =
        new_choice(page, QStringLiteral("own_disability"), row("障害者"), disability_entries);
    widow = new_choice(page, QStringLiteral("widow"), row("寡婦・ひとり親"), widow_entries);
    working_student = new QCheckBox(QStringLiteral("該当する"), page);
    working_student->setObjectName(QStringLiteral("working_student"));
    working_student->setGeometry(row("勤労学生"));
    // 6 px more separate the person's own part from the spouse section.
    top += 6;

    new_heading(page, QStringLiteral("配偶者（扶養控除等申告書・配偶者控除等申告書）"), top);
    top += row_step;
    spouse_declared = new QCheckBox(QStringLiteral("申告する"), page);
    spouse_declared->setObjectName(QStringLiteral("spouse_declared"));
    spouse_declared->setGeometry(row("配偶者"));
    spouse_income = new_box(page, QStringLiteral("spouse_income"),
                            row("配偶者の合計所得金額の見積額"), Qt::AlignRight);
    spouse_birth = new_box(page, QStringLiteral("spouse_birth"),
                           row("配偶者の生年月日（例 1980/4/1、昭和55年4月1日）"));
    spouse_living_together = new QCheckBox(QStringLiteral("同居"), page);
    spouse_living_together->setObjectName(QStringLiteral("spouse_living_together"));
    spouse_living_together->setGeometry(row("配偶者との同居"));
    spouse_disability = new_choice(page, QStringLiteral("spouse_disability"), row("配偶者の障害"),
                                   disability_entries);
    return top + 6;
}

int year_end_window::build_dependants(QWidget* page, int top) {
    new_heading(page, QStringLiteral("扶養親族・特定親族（16歳未満の子も含めて）"), top);
    top += row_step;
    dependants = new QTableWidget(0, int(dependant_captions.size()), page);
    dependants->setObjectName(QStringLiteral("dependants"));
    QStringList captions;
    for (const char* c : dependant_captions) captions << to_qstring(c);
    dependants->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < int(dependant_widths.size()); ++c)
        dependants->setColumnWidth(c, dependant_widths[c]);
    dependants->verticalHeader()->setDefaultSectionSize(24);
    // The table is 180 px tall; the buttons go 4 px below it, and the hint 30 px below the
    // buttons.
    dependants->setGeometry(caption_left, top, page_width - 2 * caption_left, 180);
    top += 184;
    add_dependant = new_button(page, QStringLiteral("add_dependant"), QStringLiteral("行を足す"),
                               QRect(caption_left, top, 100, 26));
    remove_dependant =
        new_button(page, QStringLiteral("remove_dependant"), QStringLiteral("選んだ行を消す"),
                   QRect(caption_left + 108, top, 120, 26));
    // The new row starts empty, and declarations() skips empty rows. Its name cell is selected for
    // typing, and recalculate refreshes the result and notes.
    connect(add_dependant, &QPushButton::clicked, this, [this] {
        add_dependant_row({});
        dependants->setCurrentCell(dependants->rowCount() - 1, name_col);
        recalculate();
    });
    // With no current row, currentRow is -1 and nothing happens. recalculate is called directly
    // because removing a row does not emit the itemChanged signal that watch_boxes listens to.
    connect(remove_dependant, &QPushButton::clicked, this, [this] {
        const int row = dependants->currentRow();
        if (row < 0) return;
        dependants->removeRow(row);
        recalculate();
    });
    auto* hint =
        new QLabel(QStringLiteral("生年月日は 2010/5/3 や 平成22年5月3日 のように入れます。"
                                  "所得の見積額は合計所得金額です。"),
                   page);
    hint->setGeometry(caption_left, top + 30, page_width - 2 * caption_left, 36);
    hint->setWordWrap(true);
    return top + 70;
}

void year_end_window::add_dependant_row(const dependant_declaration& d) {
    const int row = dependants->rowCount();
    dependants->insertRow(row);
    dependants->setItem(row, name_col, new QTableWidgetItem(to_qstring(d.name)));
    dependants->setItem(row, birth_col, new QTableWidgetItem(to_qstring(birth_date_text(d.birth))));
    auto* income =
        new QTableWidgetItem(d.income == 0 ? QString() : to_qstring(grouped_number(d.income)));
    income->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dependants->setItem(row, income_col, income);
    for (int c : {together_col, ascendant_col}) {
        auto* tick = new QTableWidgetItem;
        // Without ItemIsEditable, the cell is only a tick box; the user cannot type text into it.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        const bool on = c == together_col ? d.living_together : d.lineal_ascendant;
        tick->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        dependants->setItem(row, c, tick);
    }
    // Made without a parent; setCellWidget gives it to the table. A cell widget's changes do not
    // emit the table's itemChanged, so this combo is connected on its own.
    auto* disabled =
        new_choice(nullptr, QStringLiteral("dependant_disability"), QRect(), disability_entries);
    // The disability kind's value is used as the list index, which relies on disability_entries
    // following the enum's order.
    disabled->setCurrentIndex(int(d.disability));
    connect(disabled, &QComboBox::currentIndexChanged, this, [this] { recalculate(); });
    dependants->setCellWidget(row, disabled_col, disabled);
}

QWidget* year_end_window::build_result() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("result"));
    outcome = new QLabel(page);
    outcome->setObjectName(QStringLiteral("outcome"));
    outcome->setGeometry(4, 4, result_width - 8, 34);
    QFont big = font_named("ＭＳ ゴシック", 16);
    big.setBold(true);
    outcome->setFont(big);
    result_note = new QLabel(page);
    result_note->setObjectName(QStringLiteral("result_note"));
    result_note->setGeometry(4, 40, result_width - 8, 44);
    result_note->setWordWrap(true);
    result_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A default result is used only for the marks and captions, so the row count equals the box
    // count, and box_figures[i] matches boxes_of(r)[i] in show_result.
    const std::vector<year_end_box> boxes = boxes_of(year_end_result{});
    int top = 84;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        new_caption(page, QString::fromUtf8(boxes[i].mark), QRect(4, top, mark_width, row_height),
                    Qt::AlignCenter);
        QLabel* caption =
            new_caption(page, QString::fromUtf8(boxes[i].caption),
                        QRect(4 + mark_width, top, figure_left - mark_width - 8, row_height),
                        Qt::AlignLeft | Qt::AlignVCenter);
        // The caption's font shrinks, if needed, so the whole caption fits its width.
        caption->setFont(font_that_fits(caption->font(), caption->text(), caption->width()));
        box_figures[i] =
            new_grey_box(page, indexed("box", int(i)),
                         QRect(figure_left, top, figure_width, row_height), Qt::AlignRight);
        // Tabbing skips the figures, but a click can still focus one, e.g. to select its text.
        box_figures[i]->setFocusPolicy(Qt::ClickFocus);
        top += box_row_step;
    }
    details = new QLabel(page);
    details->setObjectName(QStringLiteral("details"));
    // Only a starting height; show_result resizes the details and the page to fit the text.
    details->setGeometry(4, top + 6, result_width - 8, 20);
    details->setWordWrap(true);
    details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page->resize(result_width, top + 40);
    return page;
}

void year_end_window::build_commands() {
    std::array<QPushButton**, 6> buttons{&save_button, &print_button,   &pdf_button,
                                         &csv_button,  &payslip_button, &close_button};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        *buttons[i] =
            new_button(this, indexed("Command", int(i)), to_qstring(command_captions[i]),
                       QRect(command_lefts[i], command_top, command_widths[i], command_height));
    connect(save_button, &QPushButton::clicked, this, [this] { on_save_clicked(); });
    connect(print_button, &QPushButton::clicked, this, [this] { on_print_clicked(); });
    connect(pdf_button, &QPushButton::clicked, this, [this] { on_pdf_clicked(); });
    connect(csv_button, &QPushButton::clicked, this, [this] { on_csv_clicked(); });
    connect(payslip_button, &QPushButton::clicked, this, [this] { on_payslip_clicked(); });
    connect(close_button, &QPushButton::clicked, this, [this] { close(); });
    // With no handler for putting the result on a payslip, the button is hidden;
    // on_payslip_clicked checks for the handler as well.
    payslip_button->setVisible(bool(put_on_payslip_));
}

// Every input of the declarations is connected to recalculate, so the result follows each
// keystroke, tick and choice.
void year_end_window::watch_boxes() {
    const auto look = [this] { recalculate(); };
    for (QLineEdit* box : amount_boxes) {
        connect(box, &QLineEdit::textChanged, this, look);
        // The amount shows with its thousands marked once the user leaves the box.
        connect(box, &QLineEdit::editingFinished, this, [box] {
            // Reformats only a readable, non-empty amount. The setText fires textChanged again,
            // which recalculates with the same value.
            if (const std::optional<std::int64_t> yen = read_yen(to_utf8(box->text()));
                yen && !box->text().isEmpty())
                box->setText(to_qstring(grouped_number(*yen)));
        });
    }
    for (QLineEdit* box : {spouse_income, spouse_birth})
        connect(box, &QLineEdit::textChanged, this, look);
    for (QComboBox* list : {own_disability, widow, spouse_disability})
        connect(list, &QComboBox::currentIndexChanged, this, look);
    for (QCheckBox* tick : {working_student, spouse_declared, spouse_living_together})
        connect(tick, &QCheckBox::toggled, this, look);
    // Covers typed text and the ticks in the dependants' rows; each row's disability combo is
    // connected in add_dependant_row.
    connect(dependants, &QTableWidget::itemChanged, this, look);
}

// --- between the boxes and the declarations ---------------------------------------------------

std::optional<year_end_declarations> year_end_window::declarations(std::string* problem) const {
    // The first unreadable input stops the reading: the reason goes into `problem` when one is
    // given, and the result is empty.
    const auto fail = [problem](std::string why) -> std::optional<year_end_declarations> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    // Wraps the text in brackets and quotes for the message, so an empty or odd entry is visible
    // in it.
    const auto shown = [](const QString& text) { return "（「" + to_utf8(text) + "」）"; };
    year_end_declarations d;
    d.year = source_.year;
    for (std::size_t i = 0; i < declared_amounts.size(); ++i) {
        const std::optional<std::int64_t> yen = read_yen(to_utf8(amount_boxes[i]->text()));
        if (!yen)
            return fail("「" + std::string(declared_amounts[i].caption) +
                        "」が金額として読めません" + shown(amount_boxes[i]->text()) +
                        "。円単位の数字で入れてください。");
        // Pointer to member: each declared_amounts entry names the field of year_end_declarations
        // it fills.
        d.*declared_amounts[i].value = *yen;
    }
    d.own_disability = disability_kind(own_disability->currentIndex());
    d.widow = widow_kind(widow->currentIndex());
    d.working_student = working_student->isChecked();
    d.spouse.declared = spouse_declared->isChecked();
    // The spouse's boxes are read only when a spouse is declared; otherwise unreadable text in
    // them neither fails nor changes the declarations.
    if (d.spouse.declared) {
        const std::optional<std::int64_t> income = read_yen(to_utf8(spouse_income->text()));
        if (!income)
            return fail("配偶者の所得の見積額が読めません" + shown(spouse_income->text()) + "。");
        const std::optional<calendar_date> birth = read_birth_date(to_utf8(spouse_birth->text()));
        if (!birth)
            return fail("配偶者の生年月日が読めません" + shown(spouse_birth->text()) +
                        "。1980/4/1 や 昭和55年4月1日 のように入れてください。");
        d.spouse.income = *income;
        d.spouse.birth = *birth;
        d.spouse.living_together = spouse_living_together->isChecked();
        d.spouse.disability = disability_kind(spouse_disability->currentIndex());
    }
    for (int row = 0; row < dependants->rowCount(); ++row) {
        const auto text = [this, row](int c) {
            const QTableWidgetItem* item = dependants->item(row, c);
            return item ? item->text().trimmed() : QString();
        };
        // A row counts only when its name, birth date or income has text; its ticks and disability
        // alone do not make it count.
        if (text(name_col).isEmpty() && text(birth_col).isEmpty() && text(income_col).isEmpty())
            continue;  // a row added and left empty
        // An unnamed row is named by its place; e.g. row index 2 gives "3行目の扶養親族".
        const std::string who = text(name_col).isEmpty()
                                    ? std::to_string(row + 1) + "行目の扶養親族"
                                    : "扶養親族「" + to_utf8(text(name_col)) + "」";
        dependant_declaration dep;
        dep.name = to_utf8(text(name_col));
        const std::optional<calendar_date> birth = read_birth_date(to_utf8(text(birth_col)));
        if (!birth) return fail(who + "の生年月日が読めません" + shown(text(birth_col)) + "。");
        const std::optional<std::int64_t> income = read_yen(to_utf8(text(income_col)));
        if (!income)
            return fail(who + "の所得の見積額が読めません" + shown(text(income_col)) + "。");
        dep.birth = *birth;
        dep.income = *income;
        // add_dependant_row always puts a tick item in these two columns, so item() is not null
        // here.
        dep.living_together = dependants->item(row, together_col)->checkState() == Qt::Checked;
        dep.lineal_ascendant = dependants->item(row, ascendant_col)->checkState() == Qt::Checked;
        if (auto* list = qobject_cast<QComboBox*>(dependants->cellWidget(row, disabled_col)))
            dep.disability = disability_kind(list->currentIndex());
        d.dependants.push_back(std::move(dep));
    }
    return d;
}

void year_end_window::show_declarations(const year_end_declarations& d) {
    // While holding_ is above zero, recalculate returns at once, so the many changes below give
    // one calculation at the end. A counter lets on_take_books_clicked use the same hold.
    ++holding_;
    for (std::size_t i = 0; i < declared_amounts.size(); ++i)
        amount_boxes[i]->setText(amount_shown(d.*declared_amounts[i].value, i < employer_amounts));
    own_disability->setCurrentIndex(int(d.own_disability));
    widow->setCurrentIndex(int(d.widow));
    working_student->setChecked(d.working_student);
    spouse_declared->setChecked(d.spouse.declared);
    // The spouse's income is shown only when a spouse is declared, but a declared zero is shown as
    // 0.
    spouse_income->setText(d.spouse.declared ? amount_shown(d.spouse.income, true) : QString());
    spouse_birth->setText(to_qstring(birth_date_text(d.spouse.birth)));
    spouse_living_together->setChecked(d.spouse.living_together);
    spouse_disability->setCurrentIndex(int(d.spouse.disability));
    // The rows are cleared and rebuilt, so no rows from an earlier fill are left.
    dependants->setRowCount(0);
    for (const dependant_declaration& dep : d.dependants) add_dependant_row(dep);
    --holding_;
    recalculate();
}

bool year_end_window::has_unsaved_changes() const {
    // Nothing can be saved for a year without a law, so such a window never counts as changed.
    if (!carried()) return false;
    const std::optional<year_end_declarations> now = declarations();
    // Unreadable input, or a baseline that could not be read, counts as unsaved, so closing asks
    // first.
    return !now || !baseline_ || *now != *baseline_;
}

// --- the result -------------------------------------------------------------------------------

void year_end_window::recalculate() {
    if (holding_ > 0) return;
    std::string problem;
    const std::optional<year_end_declarations> d = declarations(&problem);
    // Reset first, so the two branches without a calculation keep the default result and set only
    // its note.
    result_ = year_end_result{};
    if (!carried()) {
        result_.outcome = year_end_outcome::year_not_carried;
        result_.note = year_not_carried_text(source_.year);
    } else if (!tables_) {
        result_.note = to_utf8(tables_problem_);
    } else if (!d) {
        result_.note = problem;
    } else {
        result_ = calculate_year_end(*d, *tables_);
    }
    show_result();
    show_books_note();
}

void year_end_window::show_result() {
    const year_end_result& r = result_;
    const bool adjusted = r.outcome == year_end_outcome::adjusted;
    const bool pay_only = r.outcome == year_end_outcome::pay_over_limit;
    const std::vector<year_end_box> boxes = boxes_of(r);
    // Every figure is shown for an adjusted result; for pay over the limit only the first two are,
    // as on the printed sheet, and the rest are cleared.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        box_figures[i]->setText(adjusted || (pay_only && i < 2)
                                    ? to_qstring(grouped_number(boxes[i].amount))
                                    : QString());
    QString colour = QStringLiteral("black");
    // A refund shows blue and an amount to collect red; anything else stays black.
    if (adjusted && r.refund() > 0) colour = QStringLiteral("#0040a0");
    if (adjusted && r.shortfall() > 0) colour = QStringLiteral("#a00000");
    outcome->setStyleSheet(QStringLiteral("color: ") + colour);
    outcome->setText(adjusted ? to_qstring(outcome_text(r)) : QString());
    if (adjusted)
        result_note->setText(
            QStringLiteral("㉗ ＝ ㉖ 年調年税額 %1円 － ⑧ 年間の徴収税額 %2円。%3")
                .arg(to_qstring(grouped_number(r.annual_tax)),
                     to_qstring(grouped_number(r.tax_withheld)),
                     r.refund() > 0 ? QStringLiteral("この額を本人に返します（還付）。")
                     : r.shortfall() > 0
                         ? QStringLiteral("この額を本人の給与から差し引きます（徴収）。")
                         : QString()));
    else
        result_note->setText(to_qstring(r.note));
    result_note->setStyleSheet(adjusted ? QString() : QStringLiteral("color: #a00000"));

    QStringList lines;
    if (adjusted) {
        lines
            << QStringLiteral("合計所得金額：%1円").arg(to_qstring(grouped_number(r.total_income)));
        lines << QStringLiteral("⑮の内訳：一般 %1円、介護医療 %2円、個人年金 %3円%4")
                     .arg(to_qstring(grouped_number(r.life.general)),
                          to_qstring(grouped_number(r.life.care_medical)),
                          to_qstring(grouped_number(r.life.pension)),
                          r.life.special
                              ? QStringLiteral("（一般の新契約は23歳未満の扶養親族の特例）")
                              : QString());
        if (r.spouse_detail.kind != spouse_kind::none)
            lines << QStringLiteral("⑰：") +
                         QString::fromUtf8(spouse_kind_text(r.spouse_detail.kind));
        for (const deduction_line& line : r.lines)
            lines << QStringLiteral("⑲の内訳：%1　%2　%3円")
                         .arg(to_qstring(line.whom), to_qstring(line.what),
                              to_qstring(grouped_number(line.amount)));
        for (const std::string& remark : r.remarks)
            lines << QStringLiteral("※ ") + to_qstring(remark);
    }
    // adjustSize, then the fixed width, then adjustSize again, so the height fits the text as
    // wrapped at the fixed width. The page then grows to the label's bottom so the scroll area
    // reaches it.
    details->setText(lines.join(u'\n'));
    details->adjustSize();
    details->setFixedWidth(result_width - 8);
    details->adjustSize();
    if (QWidget* page = details->parentWidget())
        page->resize(result_width, details->geometry().bottom() + 12);

    const bool usable = carried() && tables_.has_value();
    // Saving needs only a year with a law; printing and PDF need a result with figures; CSV needs
    // the tables; putting the result on a payslip needs an adjusted result with a non-zero
    // difference.
    save_button->setEnabled(carried());
    print_button->setEnabled(adjusted || pay_only);
    pdf_button->setEnabled(adjusted || pay_only);
    csv_button->setEnabled(usable);
    payslip_button->setEnabled(adjusted && r.difference != 0);
}

// Compares the first four boxes with the year's books in index order. An unreadable box counts as
// differing, and each difference names its caption with the books' amount, joined by "、".
QString year_end_window::books_difference() const {
    const std::array<std::int64_t, employer_amounts> books{
        source_.pay, source_.bonuses, source_.social_insurance, source_.tax_withheld};
    QStringList differ;
    for (int i = 0; i < employer_amounts; ++i) {
        const std::optional<std::int64_t> shown = read_yen(to_utf8(amount_boxes[i]->text()));
        if (!shown || *shown != books[i])
            differ << QStringLiteral("%1（年間集計 %2円）")
                          .arg(to_qstring(declared_amounts[i].caption),
                               to_qstring(grouped_number(books[i])));
    }
    return differ.join(QStringLiteral("、"));
}

void year_end_window::show_books_note() {
    const QString differ = books_difference();
    books_note->setText(differ.isEmpty() ? QString()
                                         : QStringLiteral("年間集計と違います：") + differ);
    // The tooltip repeats the note, so a note cut off by the label's size can still be read.
    books_note->setToolTip(books_note->text());
    take_books->setVisible(!differ.isEmpty());
}

// --- commands ---------------------------------------------------------------------------------

bool year_end_window::save() {
    std::string problem;
    const std::optional<year_end_declarations> d = declarations(&problem);
    if (!d) {
        warn(this, notice, QStringLiteral("申告を保存できません。\n") + to_qstring(problem));
        return false;
    }
    const result<std::string> saved =
        save_year_end_entry(places_.data, source_.year, {source_.shop, source_.employee, *d});
    if (!saved) {
        warn(this, QStringLiteral("警告"),
             QStringLiteral("申告を保存できませんでした。\n") + to_qstring(saved.detail()));
        return false;
    }
    if (!saved->empty()) warn(this, notice, to_qstring(*saved));
    saved_ = *d;
    baseline_ = *d;
    return true;
}

// No messages: true without writing when nothing changed, false when the input is unreadable or
// the write fails.
bool year_end_window::save_quietly() {
    if (!has_unsaved_changes()) return true;
    const std::optional<year_end_declarations> d = declarations();
    if (!d) return false;
    const result<std::string> saved =
        save_year_end_entry(places_.data, source_.year, {source_.shop, source_.employee, *d});
    if (!saved) return false;
    saved_ = baseline_ = *d;
    return true;
}

// Writes only when no entry was saved yet or the declarations changed; then it is the full save()
// with its messages.
bool year_end_window::save_first() { return (saved_ && !has_unsaved_changes()) || save(); }

void year_end_window::on_save_clicked() { (void)save(); }

void year_end_window::on_take_books_clicked() {
    // The hold keeps the four setText calls from recalculating four times; one recalculation
    // follows.
    ++holding_;
    const std::array<std::int64_t, employer_amounts> books{
        source_.pay, source_.bonuses, source_.social_insurance, source_.tax_withheld};
    for (int i = 0; i < employer_amounts; ++i)
        amount_boxes[i]->setText(to_qstring(grouped_number(books[i])));
    --holding_;
    recalculate();
}

year_end_sheet* year_end_window::sheet_of(const year_end_entry& e, const year_end_result& r) {
    // The sheet is parented to the window, and callers hold it in a unique_ptr, so it is freed
    // once printed. It carries today's date.
    auto* sheet = new year_end_sheet(this);
    sheet->show_adjustment(to_qstring(e.shop), to_qstring(e.employee), e.declarations, r,
                           QDate::currentDate());
    return sheet;
}

QString year_end_window::page_title() const {
    // The year and the employee's name key, with characters a file name refuses turned into "_";
    // it names both the print job and the proposed PDF file.
    return file_name_of(QStringLiteral("年末調整-%1-%2")
                            .arg(source_.year)
                            .arg(to_qstring(name_key(source_.employee))));
}

void year_end_window::on_print_clicked() {
    // Prints the declarations as they stand with the result of the last recalculation; with
    // unreadable input, nothing happens.
    const std::optional<year_end_declarations> d = declarations();
    if (!d) return;
    std::unique_ptr<year_end_sheet> sheet(sheet_of({source_.shop, source_.employee, *d}, result_));
    warn(this, notice, QStringLiteral("プリンターの準備をして下さい。"));
    const result<int> job = print_on_default_printer(printed_page{sheet.get(), page_title(), {}});
    if (job) return;
    // A failed print job offers the same page as a PDF through the PDF command, which asks for the
    // path.
    if (ask_yes_no(this, notice,
                   QStringLiteral("印刷できませんでした。\n") + to_qstring(job.detail()) +
                       QStringLiteral("\n同じページをPDFファイルとして保存しますか？")))
        on_pdf_clicked();
}

void year_end_window::on_pdf_clicked() {
    const std::optional<year_end_declarations> d = declarations();
    if (!d) return;
    QString path = ask_save_path(QStringLiteral("PDFに書き出す"),
                                 QDir(export_folder()).filePath(page_title() + ".pdf"),
                                 QStringLiteral("PDFファイル (*.pdf)"));
    if (path.isEmpty()) return;
    // A path without an extension gets ".pdf"; the folder is remembered only after a successful
    // save.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    std::unique_ptr<year_end_sheet> sheet(sheet_of({source_.shop, source_.employee, *d}, result_));
    if (const io_result saved = save_page_pdf(printed_page{sheet.get(), page_title(), {}}, path);
        !saved)
        warn(this, QStringLiteral("警告"),
             QStringLiteral("PDFファイルを保存できませんでした。\n") + to_qstring(saved.detail()));
    else
        remember_export_folder(QFileInfo(path).absolutePath());
}

void year_end_window::on_csv_clicked() {
    // The CSV is built from the saved book, so the declarations on screen must be saved first;
    // without the tables, or if saving fails, nothing is written.
    if (!tables_ || !save_first()) return;
    const opened_year_end_book opened = open_year_end_book(places_.data, source_.year);
    if (!opened.note.empty()) warn(this, notice, to_qstring(opened.note));
    std::vector<year_end_csv_row> rows;
    // Every entry of the same shop, compared by name key, is recalculated with this year's tables,
    // so each row's result is fresh.
    for (const year_end_entry& e : opened.book.entries)
        if (name_key(e.shop) == name_key(source_.shop))
            rows.push_back({e.shop, e.employee, calculate_year_end(e.declarations, *tables_)});
    QString path =
        ask_save_path(QStringLiteral("CSVに書き出す"),
                      QDir(export_folder())
                          .filePath(file_name_of(QStringLiteral("年末調整-%1-%2.csv")
                                                     .arg(source_.year)
                                                     .arg(to_qstring(name_key(source_.shop))))),
                      QStringLiteral("CSVファイル (*.csv)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    if (const io_result saved = save_year_end_csv(to_utf8(path), year_end_csv(rows)); !saved)
        warn(this, QStringLiteral("警告"),
             QStringLiteral("CSVファイルを保存できませんでした。\n") + to_qstring(saved.detail()));
    else
        remember_export_folder(QFileInfo(path).absolutePath());
}

void year_end_window::on_payslip_clicked() {
    // Only an adjusted result goes on a payslip, and only after the declarations are saved. The
    // handler's message, or its failure's detail, is shown either way.
    if (!put_on_payslip_ || result_.outcome != year_end_outcome::adjusted || !save_first()) return;
    const result<std::string> put =
        put_on_payslip_(source_.shop, source_.employee, result_.difference);
    warn(this, put ? QStringLiteral("年末調整") : notice, to_qstring(put ? *put : put.detail()));
}

// --- showing and closing ----------------------------------------------------------------------

void year_end_window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show reports the note from opening the book.
    if (shown_before_) return;
    shown_before_ = true;
    if (!open_note_.isEmpty())
        QTimer::singleShot(0, this, [this] { warn(this, notice, std::exchange(open_note_, {})); });
}

void year_end_window::closeEvent(QCloseEvent* event) {
    // Only unsaved declarations ask first; answering no ignores the event and keeps the window
    // open.
    if (has_unsaved_changes() &&
        !ask_yes_no(this, QStringLiteral("確認"),
                    QStringLiteral("入力した申告を保存していません。\n保存せずに閉じますか？\n"
                                   "（「いいえ」で戻って「保存」を押せます。）"))) {
        event->ignore();
        return;
    }
    event->accept();
}
