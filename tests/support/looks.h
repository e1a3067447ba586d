// How a window looks, in window tests: the room a box has for its text, and telling ink from
// background in a picture of a control.
#pragma once

#include <QColor>
#include <QRgb>

class QLineEdit;

// The width a line edit has for its text: its contents inside the frame, less the two pixels it
// keeps free on either side.
[[nodiscard]] int text_room(const QLineEdit* box);

// True when a pixel differs clearly from the background: part of a glyph or a line.
[[nodiscard]] bool inked(QRgb pixel, const QColor& background);
