#pragma once
// Whether a painted control shows the keyboard's focus ring: the middle of its top edge, where
// the ring runs and nothing else of the control is drawn, in the accent colour two pixels deep.
#include "ui/Palette.h"

#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace helm::test {

inline bool ringShown(QWidget& w) {
    const QImage picture = w.grab().toImage();
    const QColor want = gLive;
    for (int y : {0, 1}) {
        const QColor c = picture.pixelColor(picture.width() / 2, y);
        if (std::abs(c.red() - want.red()) > 12 || std::abs(c.green() - want.green()) > 12 ||
            std::abs(c.blue() - want.blue()) > 12) {
            return false;
        }
    }
    return true;
}

} // namespace helm::test
