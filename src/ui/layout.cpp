// Layout helpers every window shares: placing, captions, boxes, lists, buttons and frame lines.
#include "ui/layout.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "ui/text.h"

QFont font_named(const char* family, double points) {
    QFont font(to_qstring(family));
    font.setPointSizeF(points);
    return font;
}

QFont window_font() { return font_named("ＭＳ Ｐゴシック", 9); }

QFont font_that_fits(const QFont& base, const QString& text, int room) {
    QFont font = base;
    for (double points = base.pointSizeF();
         QFontMetrics(font).horizontalAdvance(text) > room && points > 4;) {
        points -= 0.25;
        font.setPointSizeF(points);
    }
    return font;
}

void show_in_front(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

QPoint fit_inside(const QRect& frame, const QRect& area) {
    const int x =
        std::max(area.left(), std::min(frame.left(), area.x() + area.width() - frame.width()));
    const int y =
        std::max(area.top(), std::min(frame.top(), area.y() + area.height() - frame.height()));
    return {x, y};
}

namespace {

void move_inside_screen(QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = window->screen();
    if (!screen) return;
    const QPoint corner = fit_inside(frame, screen->availableGeometry());
    if (corner != frame.topLeft()) window->move(corner);  // move() places the frame's corner
}

// Watches a window: when it shows, and while the window manager places and frames it during the
// next second, it is moved inside its screen's available area.
class screen_keeper : public QObject {
public:
    explicit screen_keeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Show) {
            settling_ = true;
            QTimer::singleShot(settling_ms, this, [this] { settling_ = false; });
            move_inside_screen(window_);
            when_framed(window_, [window = window_] { move_inside_screen(window); });
        } else if (event->type() == QEvent::Move && settling_) {
            move_inside_screen(window_);
        }
        return false;
    }

private:
    static constexpr int settling_ms = 1000;
    QWidget* window_;
    bool settling_ = false;
};

}  // namespace

void keep_on_screen(QWidget* window) { new screen_keeper(window); }

void when_framed(QWidget* window, std::function<void()> then, int tries_left) {
    if (window->frameGeometry() != window->geometry()) {
        then();
        return;
    }
    if (tries_left > 0)
        QTimer::singleShot(20, window, [window, then = std::move(then), tries_left]() mutable {
            when_framed(window, std::move(then), tries_left - 1);
        });
}

QString indexed(const char* control, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(control)).arg(index);
}

void set_box_colour(QWidget* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

QLineEdit* new_box(QWidget* parent, const QString& name, const QRect& where,
                   Qt::Alignment alignment) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // A line edit keeps 32,767 characters unless told otherwise, and cuts a longer paste
    // without a word. Nothing the user typed or pasted may be lost.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setGeometry(where);
    box->setAlignment(alignment | Qt::AlignVCenter);
    return box;
}

QLineEdit* new_grey_box(QWidget* parent, const QString& name, const QRect& where,
                        Qt::Alignment alignment) {
    QLineEdit* box = new_box(parent, name, where, alignment);
    box->setReadOnly(true);
    set_box_colour(box, lock_grey);
    return box;
}

namespace {

// The width a line edit draws its text in: inside its frame, less its text margins and the two
// pixels it keeps free on either side, less one for the cursor.
int text_room(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

// Figures are shown in a font whose digits are all one width and narrow enough that seven
// characters fit an amount box and ten a total box.
QFont figure_font() { return font_named("ＭＳ ゴシック", 8.25); }

constexpr const char* note_property = "figure_note";
constexpr const char* warning_property = "figure_warning";

// Draws the box's text in `base`, or smaller until it fits (down to 4 points), with the box's
// warning heading the tooltip, the whole text under it while it is drawn smaller, and the box's
// note last.
void shrink_to_fit(QLineEdit* box, const QFont& base) {
    const QString text = box->text();
    const QFont font = font_that_fits(base, text, text_room(box));
    if (box->font() != font) box->setFont(font);
    QStringList tip;
    if (const QString warning = figure_warning(box); !warning.isEmpty()) tip << warning;
    if (font != base) tip << text;
    if (const QString note = figure_note(box); !note.isEmpty()) tip << note;
    box->setToolTip(tip.join(u'\n'));
}

void fit_figure(QLineEdit* box) { shrink_to_fit(box, figure_font()); }

}  // namespace

void keep_figures_whole(QLineEdit* box) {
    fit_figure(box);
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { fit_figure(box); });
}

void keep_text_whole(QLineEdit* box) {
    const QFont base = box->font();
    shrink_to_fit(box, base);
    QObject::connect(box, &QLineEdit::textChanged, box, [box, base] { shrink_to_fit(box, base); });
}

void set_figure_note(QLineEdit* box, const QString& note) {
    box->setProperty(note_property, note);
    fit_figure(box);
}

QString figure_note(const QLineEdit* box) { return box->property(note_property).toString(); }

void set_figure_warning(QLineEdit* box, const QString& warning, const QColor& colour,
                        const QColor& normal) {
    if (figure_warning(box) == warning) return;  // often asked again, seldom a change
    box->setProperty(warning_property, warning);
    set_box_colour(box, warning.isEmpty() ? normal : colour);
    fit_figure(box);
}

QString figure_warning(const QLineEdit* box) { return box->property(warning_property).toString(); }

QLabel* new_caption(QWidget* parent, const QString& text, const QRect& where,
                    Qt::Alignment alignment) {
    auto* caption = new QLabel(text, parent);
    caption->setGeometry(where);
    caption->setAlignment(alignment | Qt::AlignVCenter);
    caption->setAutoFillBackground(true);  // the parent's colour, over any line beneath
    return caption;
}

namespace {

// The rows of a list's popup, each at least 20 pixels tall: the style's own rows, a pixel or two
// taller than the text, are easily missed with the mouse.
class tall_rows : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QItemDelegate::sizeHint(option, index).expandedTo(QSize(0, min_height));
    }

private:
    static constexpr int min_height = 20;
};

}  // namespace

QComboBox* new_list(QWidget* parent, const QString& name, const QRect& where,
                    const std::vector<const char*>& entries) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);  // typing never adds an entry to the list
    // No completion while typing: in the month list "１" would complete to "１０".
    list->setCompleter(nullptr);
    // Leaving the box would otherwise choose the entry its text matches, even when nothing was
    // typed; the window decides what a typed text chooses.
    QObject::disconnect(list->lineEdit(), SIGNAL(editingFinished()), list, nullptr);
    list->setItemDelegate(new tall_rows(list));  // the list owns it
    for (const char* entry : entries) list->addItem(to_qstring(entry));
    // The whole list shows when it opens: no entry needs scrolling to, and no scroll bar takes
    // the room of the entries' text.
    list->setMaxVisibleItems(int(entries.size()));
    list->setGeometry(where);
    return list;
}

QPushButton* new_button(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& where, std::optional<QColor> face, QStyle* face_style) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(where);
    if (face) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, *face);
        button->setPalette(palette);
        if (face_style) button->setStyle(face_style);
    }
    return button;
}

void button_face_style::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget) const {
    if (element != PE_PanelButtonCommand) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The face in the button's own colour, a little darker while pressed, in a thin frame.
    const bool pressed = option->state & (State_Sunken | State_On);
    const QColor face = option->palette.color(QPalette::Button);
    const QRect r = option->rect.adjusted(0, 0, -1, -1);
    painter->save();
    painter->fillRect(r, pressed ? face.darker(115) : face);
    painter->setPen(option->palette.color(QPalette::Shadow));
    painter->drawRect(r);
    if (option->state & State_HasFocus) {
        painter->setPen(option->palette.color(QPalette::Highlight));
        painter->drawRect(r.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

line_drawing::line_drawing(std::vector<QLine> lines, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    lower();
}

void line_drawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLines(lines_.data(), int(lines_.size()));
}

void add_open_box(std::vector<QLine>& lines, int left, int top, int right, int bottom,
                  const std::vector<std::pair<int, int>>& gaps, int corner_cut) {
    int from = left;
    for (const auto& [gap_left, gap_right] : gaps) {
        lines.emplace_back(from, top, gap_left, top);
        from = gap_right;
    }
    lines.emplace_back(from, top, right, top);
    lines.emplace_back(right, top, right, bottom - corner_cut);
    if (corner_cut > 0) lines.emplace_back(right, bottom - corner_cut, right - corner_cut, bottom);
    lines.emplace_back(right - corner_cut, bottom, left, bottom);
    lines.emplace_back(left, bottom, left, top);
}

void draw_open_boxes(QWidget* window, std::span<const open_box> boxes) {
    std::vector<QLine> lines;
    for (const open_box& b : boxes)
        add_open_box(lines, px(b.left), px(b.top), px(b.right), px(b.bottom),
                     {{px(b.gap_left), px(b.gap_right)}});
    new line_drawing(std::move(lines), window);
}
