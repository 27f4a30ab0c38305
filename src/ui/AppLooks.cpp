#include "ui/AppLooks.h"

#include "ui/DarkPalette.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QToolTip>

namespace helm {

std::optional<std::string> applyAppLooks() {
    // The palette rather than a style sheet: a style sheet on the application would override
    // the palettes the windows set for themselves.
    QToolTip::setPalette(darkPalette());
    QToolTip::setFont(Fonts::font(12, QFont::Normal));
    const QIcon icon(QStringLiteral(":/icons/helmvantor.svg"));
    // Drawn by Qt's SVG plugin: without it the icon comes out empty.
    if (icon.pixmap(32).isNull()) {
        return "window icon not set: Qt's SVG plugin (libqt6svg6) is missing";
    }
    QApplication::setWindowIcon(icon);
    return std::nullopt;
}

} // namespace helm
