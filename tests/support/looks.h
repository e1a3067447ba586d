// How a window looks, in window tests: where a control stands in pixels, the room a box has for
// its text, telling ink from background in a picture of a control, and glyphs cut by a label's
// edge.
#pragma once

#include <QColor>
#include <QRect>
#include <QRgb>
#include <QString>
#include <functional>

class QImage;
class QLineEdit;

// Twips to pixels at 96 dots per inch, worked here rather than taken from the window code.
constexpr int px(int twips) { return (twips + 7) / 15; }
// A control's place from its left, top, width and height in twips.
[[nodiscard]] inline QRect place(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

// The width a line edit has for its text: its contents inside the frame, less the two pixels it
// keeps free on either side.
[[nodiscard]] int text_room(const QLineEdit* box);

// True when a pixel differs clearly from the background: part of a glyph or a line.
[[nodiscard]] bool inked(QRgb pixel, const QColor& background);

// The edge of a label's picture that `ink` finds touched, where a glyph would be cut: "top or
// bottom", "left" or "right"; empty when none is. Text set from the left starts at the left
// edge, so for it only the other edges count.
[[nodiscard]] QString cut_edge(const QImage& image, bool from_left,
                               const std::function<bool(QRgb)>& ink);
