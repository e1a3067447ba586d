// Layout helpers every window shares: twips to pixels, placing controls as designed, captions,
// boxes, lists and buttons in the program's look, and the thin lines that frame a section.
#pragma once

#include <QColor>
#include <QFont>
#include <QLine>
#include <QProxyStyle>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 15 twips to a pixel at 96 dots per inch; the only place twips become pixels.
constexpr int px(int twips) { return (twips + 7) / 15; }

// A control's place from its designed left, top, width and height in twips.
[[nodiscard]] inline QRect place(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

// A row of a window's layout table: where a control stands as designed, in twips, and the text
// it shows (none for a box or a list).
struct control_place {
    int left, top, width, height;
    const char* text = "";
};

// The place of a control from a layout table's row that holds its left, top, width and height
// in twips.
template <class Row>
[[nodiscard]] QRect place_of(const Row& row) {
    return place(row.left, row.top, row.width, row.height);
}

inline const QColor lock_grey{192, 192, 192};  // the boxes the user cannot type in

// A font by the name the layout gives ("ＭＳ ゴシック"), at `points`.
[[nodiscard]] QFont font_named(const char* family, double points = 8.25);
// Every window's own font, for the controls that name none: ＭＳ Ｐゴシック 9 point.
[[nodiscard]] QFont window_font();
// `base`, or the same font smaller by quarter points (down to 4 points) until `text` is at most
// `room` pixels wide.
[[nodiscard]] QFont font_that_fits(const QFont& base, const QString& text, int room);

// Shows a window raised above the others and active, so that what the user types goes to it.
void show_in_front(QWidget* window);

// Where the top left corner of a window's frame `frame` goes so that the whole frame lies inside
// `area`, moved as little as it can be: `frame`'s own corner when it fits already. A frame larger
// than the area keeps its top left corner (the title bar) inside it.
[[nodiscard]] QPoint fit_inside(const QRect& frame, const QRect& area);

// Keeps a secondary window wholly inside the available area of its screen (the screen less its
// panels and docks) each time it shows: wherever the window system or the program puts it, it is
// moved, frame and all, only as far as it must be. Moves the user makes later are left alone.
void keep_on_screen(QWidget* window);

// The window manager frames a new window a moment after it shows: runs `then` once the frame of
// `window` is known, looking every 20 ms for up to half a second. Without a frame (no window
// manager) `then` never runs.
void when_framed(QWidget* window, std::function<void()> then, int tries_left = 25);

// "Text3(9)": the object name of element `index` of control array `control`.
[[nodiscard]] QString indexed(const char* control, int index);

// The background colour of a box or list.
void set_box_colour(QWidget* box, const QColor& colour);

// A single-line text box.
QLineEdit* new_box(QWidget* parent, const QString& name, const QRect& where,
                   Qt::Alignment alignment = Qt::AlignLeft);
// A box the user reads but never types in: lock grey and read-only.
QLineEdit* new_grey_box(QWidget* parent, const QString& name, const QRect& where,
                        Qt::Alignment alignment = Qt::AlignLeft);
// Shows figures in a font whose digits are all one width and narrow enough that seven
// characters fit an amount box (735 twips) and ten a total box (975 twips). A longer text is drawn
// in a smaller font until it fits, with the whole text in the box's tooltip.
void keep_figures_whole(QLineEdit* box);
// Puts a note under the figure of such a box, into its tooltip ("令和8年分 電算機特例"): after
// the whole figure when that is there too. An empty note takes it away.
void set_figure_note(QLineEdit* box, const QString& note);
[[nodiscard]] QString figure_note(const QLineEdit* box);
// Marks such a box with a warning ("計算し直していません"): its background takes `colour` and the
// warning heads its tooltip. An empty warning takes the mark away and gives the box back its
// `normal` colour.
void set_figure_warning(QLineEdit* box, const QString& warning, const QColor& colour,
                        const QColor& normal);
[[nodiscard]] QString figure_warning(const QLineEdit* box);
// Shows a text whole in the box's own font where it fits, else in a smaller one until it fits,
// with the whole text in the box's tooltip. Set the box's font first.
void keep_text_whole(QLineEdit* box);

// A caption in its parent's background colour, so that no frame line shows through it.
QLabel* new_caption(QWidget* parent, const QString& text, const QRect& where,
                    Qt::Alignment alignment = Qt::AlignLeft);

// A list with an editable text part that never gains entries from typing; its popup shows every
// entry, in rows at least 20 pixels tall.
QComboBox* new_list(QWidget* parent, const QString& name, const QRect& where,
                    const std::vector<const char*>& entries);

// A button; with a face colour, the face shows that colour, flat (see face_style).
QPushButton* new_button(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& where, std::optional<QColor> face = std::nullopt,
                        QStyle* face_style = nullptr);

// The style that paints a coloured button's face in its own colour rather than as a light
// gradient of it. One per window, owned by the window.
class button_face_style : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Lines drawn beneath their parent's controls: section frames, rules.
class line_drawing : public QWidget {
public:
    line_drawing(std::vector<QLine> lines, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<QLine> lines_;
};

// An open box of lines, in pixels: down the left from the top, across the bottom and up the
// right, and the top edge broken by `gaps`, each a (from, to) pair of x positions, left to right,
// where a heading or a column caption stands. `corner_cut` cuts the lower right corner with a
// slanted line of that size (0 for none).
void add_open_box(std::vector<QLine>& lines, int left, int top, int right, int bottom,
                  const std::vector<std::pair<int, int>>& gaps, int corner_cut = 0);

// An open box around a part of a dialog, in twips, its top edge broken once for the part's
// heading, from gap_left to gap_right.
struct open_box {
    int left, top, right, bottom, gap_left, gap_right;
};

// Draws the open boxes on `window`, in its pixels.
void draw_open_boxes(QWidget* window, std::span<const open_box> boxes);
