// How a window looks, in window tests.
#include "support/looks.h"

#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cstdlib>

// Builds the same style option QLineEdit uses for its frame. The style then gives the rect of the
// box's contents.
int text_room(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    // The frame width comes from the box's own style, so the contents rect leaves room for that
    // frame.
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    // Four pixels are taken off for the two kept free on each side. For example, contents 100 wide
    // leave 96.
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - 4;
}

bool inked(QRgb pixel, const QColor& background) {
    // One channel more than 60 away from the background is enough. For example, a red of 190 on a
    // background red of 255 differs by 65, so the pixel counts as ink even when green and blue
    // match.
    return std::abs(qRed(pixel) - background.red()) > 60 ||
           std::abs(qGreen(pixel) - background.green()) > 60 ||
           std::abs(qBlue(pixel) - background.blue()) > 60;
}

QString cut_edge(const QImage& image, bool from_left, const std::function<bool(QRgb)>& ink) {
    const int right = image.width() - 1, bottom = image.height() - 1;
    // The top and bottom rows are scanned first, so ink on either is reported as "top or bottom"
    // before the sides are looked at.
    for (int x = 0; x <= right; ++x)
        for (int y : {0, bottom})
            if (ink(image.pixel(x, y))) return QStringLiteral("top or bottom");
    for (int y = 0; y <= bottom; ++y) {
        // The left column counts only when the text is not set from the left.
        if (!from_left && ink(image.pixel(0, y))) return QStringLiteral("left");
        if (ink(image.pixel(right, y))) return QStringLiteral("right");
    }
    return {};
}
