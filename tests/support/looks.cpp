// How a window looks, in window tests.
#include "support/looks.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cstdlib>

int text_room(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - 4;
}

bool inked(QRgb pixel, const QColor& background) {
    return std::abs(qRed(pixel) - background.red()) > 60 ||
           std::abs(qGreen(pixel) - background.green()) > 60 ||
           std::abs(qBlue(pixel) - background.blue()) > 60;
}
