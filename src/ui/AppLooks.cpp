#include "ui/AppLooks.h"

#include "ui/DarkPalette.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QIcon>
#include <QToolTip>

namespace helm {

std::optional<std::string> applyAppLooks() {
    QToolTip::setPalette(darkPalette());
    QToolTip::setFont(Fonts::font(12, QFont::Normal));
    // The rule outranks a desktop theme that hands tool tips a palette of its own.
    qApp->setStyleSheet(
        qApp->styleSheet() +
        QStringLiteral("QToolTip { color: %1; background-color: %2; "
                       "border: 1px solid %3; padding: 4px; }")
            .arg(QColor(gInk).name(), QColor(gPanel).name(), QColor(gLine).lighter(160).name()));
    const QIcon icon(QStringLiteral(":/icons/helmvantor.svg"));
    // Drawn by Qt's SVG plugin: without it the icon comes out empty.
    if (icon.pixmap(32).isNull()) {
        return "window icon not set: Qt's SVG plugin (libqt6svg6) is missing";
    }
    QApplication::setWindowIcon(icon);
    return std::nullopt;
}

} // namespace helm
