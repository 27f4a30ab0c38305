#include "ui/AppLooks.h"
#include "support/WidgetApplication.h"
#include "ui/DarkPalette.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

namespace helm {
namespace {

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
}

TEST(AppLooks, ToolTipsAreDarkAndEveryWindowCarriesTheProgramsIcon) {
    test::needWidgetApplication("ui_tests");
    ASSERT_EQ(applyAppLooks(), std::nullopt);

    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), "Nine points per screen", &owner);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        tip = w->inherits("QTipLabel") && w->isVisible() ? w : tip;
    }
    ASSERT_NE(tip, nullptr);
    const QImage picture = tip->grab().toImage();
    // Inside the border, before the text: the dark panel, not Qt's light yellow.
    EXPECT_TRUE(near(picture.pixelColor(3, picture.height() / 2), gPanel))
        << picture.pixelColor(3, picture.height() / 2).name().toStdString();
    QToolTip::hideText();

    // A window made anywhere, a dialog too, takes the icon: the green ring and dot. The
    // fields in it keep the window's own dark palette.
    QWidget window;
    window.setPalette(darkPalette());
    auto* field = new QLineEdit(&window);
    field->resize(120, 30);
    window.show();
    const QImage fieldPicture = field->grab().toImage();
    EXPECT_TRUE(near(fieldPicture.pixelColor(60, 15), gPanel))
        << fieldPicture.pixelColor(60, 15).name().toStdString();
    const QImage icon = window.windowIcon().pixmap(64).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(near(icon.pixelColor(32, 32), gLive))
        << icon.pixelColor(32, 32).name().toStdString();
}

} // namespace
} // namespace helm
