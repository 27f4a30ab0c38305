/*
 * Checks that a status item draws only when its look changes, and how TrayStatusItem turns a look
 * into an icon and a tooltip. RecordingStatusItem keeps every look it drew. TrayStatusItem counts
 * the icons it set and the icons it had to draw on the spot, after prepare() draws the foreseen
 * titles ahead. Its static icon() and tooltip() are checked directly: tint colours, the number in
 * the corner, contrast on light and dark panels, clear edges, and which text the tooltip shows.
 * Tests that paint call qtApp() first.
 */
#include "app/menu/TrayStatusItem.h"
#include "platform/sim/RecordingStatusItem.h"
#include "ui/Palette.h"

#include "QtApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <gtest/gtest.h>

namespace helm {
namespace {

using Look = StatusItem::Look;
using Symbol = StatusItem::Symbol;
using Tint = StatusItem::Tint;

// The plain look the other cases start from: eye symbol, no tint, title " 1"; its last field is
// the text the tooltip puts above the tooltip line.
const Look kEye{Symbol::eye, Tint::none, " 1", "Keys and mouse on 1 \u00b7 Main", "Helmvantor"};

TEST(StatusItem, DrawsOnlyWhatChanged) {
    RecordingStatusItem item;
    Look warn{Symbol::warning, Tint::warn, " 1", "Can't see you", "Can't see you"};
    // Repeats are skipped, so kEye, kEye, warn, warn, kEye draws three looks: kEye, warn, kEye.
    // The second of them is warn, and the last is what is shown.
    for (const Look& l : {kEye, kEye, warn, warn, kEye}) {
        item.show(l);
    }
    ASSERT_EQ(3u, item.drawn.size());
    EXPECT_EQ(warn, item.drawn[1]);
    EXPECT_EQ(kEye, *item.shown());
}

// iconsSet counts icon changes. Of two equal looks only the first sets an icon, and a look that
// differs only in tooltip sets none. Changing the title sets the second.
TEST(TrayStatusItem, SetsTheIconOnlyWhenItLooksDifferent) {
    qtApp();
    TrayStatusItem tray;
    Look otherTip = kEye;
    otherTip.tooltip = "Keys and mouse on 2 \u00b7 Side";
    Look otherNumber = otherTip;
    otherNumber.title = " 2";
    tray.show(kEye);
    tray.show(kEye);
    tray.show(otherTip); // the tooltip alone
    EXPECT_EQ(1, tray.iconsSet());
    tray.show(otherNumber);
    EXPECT_EQ(2, tray.iconsSet());
}

// A jump shows a look with another screen's number: the looks of the numbers foreseen are
// drawn ahead, away from the main thread, and a change to one of them draws nothing.
TEST(TrayStatusItem, LooksForeseenAreDrawnAhead) {
    qtApp();
    TrayStatusItem tray;
    // Titles " 1" and " 2" are foreseen. The loop pumps the event loop for at most 10 s until
    // drawingAhead() reports the work finished.
    tray.prepare({" 1", " 2"});
    QElapsedTimer t;
    t.start();
    while (tray.drawingAhead() && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_FALSE(tray.drawingAhead());
    for (const char* title : {" 1", " 2"}) {
        for (auto [symbol, tint] : StatusItem::faces) {
            tray.show({symbol, tint, title, "tip", "Helmvantor"});
        }
    }
    // Two titles with every face each set one icon, 10 in all. Since all of them were foreseen,
    // none is drawn on the spot.
    EXPECT_EQ(10, tray.iconsSet());
    EXPECT_EQ(0, tray.drawnOnTheSpot());
    // " 3" was not in prepare(), so its icon is the one drawn on the spot.
    tray.show({Symbol::eye, Tint::none, " 3", "tip", "Helmvantor"});
    EXPECT_EQ(1, tray.drawnOnTheSpot()) << "a number not foreseen";
}

// How many pixels are close to the colour.
int count(const QImage& image, const QColor& c) {
    // A pixel counts when it is nearly opaque (alpha over 250) and each channel is within 7 of the
    // colour's.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor p = image.pixelColor(x, y);
            if (p.alpha() > 250 && std::abs(p.red() - c.red()) < 8 &&
                std::abs(p.green() - c.green()) < 8 && std::abs(p.blue() - c.blue()) < 8) {
                ++n;
            }
        }
    }
    return n;
}

TEST(TrayStatusItem, IconCarriesTintAndNumber) {
    qtApp();
    struct Case {
        Tint tint;
        QColor want;
    } cases[] = {{Tint::warn, gWarn}, {Tint::live, gLive}, {Tint::none, gInk}};
    for (const Case& c : cases) {
        Look l = kEye;
        l.tint = c.tint;
        QImage image = TrayStatusItem::icon(l, 44).convertToFormat(QImage::Format_ARGB32);
        EXPECT_GT(count(image, c.want), 100) << int(c.tint);
        for (Tint other : {Tint::warn, Tint::live}) {
            if (other != c.tint) {
                EXPECT_EQ(0, count(image, other == Tint::warn ? gWarn : gLive));
            }
        }
    }
    Look two = kEye;
    two.title = " 2";
    EXPECT_NE(TrayStatusItem::icon(kEye, 44), TrayStatusItem::icon(two, 44));
    Look symbolOnly = kEye;
    symbolOnly.title.clear();
    QImage bare = TrayStatusItem::icon(symbolOnly, 44);
    // In a 44 px icon, (38, 38) lies in the bottom-right corner where the number goes; with no
    // title it stays fully transparent.
    EXPECT_EQ(0, bare.pixelColor(38, 38).alpha()); // no number in the corner
}

TEST(TrayStatusItem, ReadsOnLightAndDarkPanelsWithTheNumberInside) {
    qtApp();
    // Panel tray sizes, each with a one-digit number, a two-digit number and "?".
    for (int px : {16, 22, 44}) {
        for (const char* title : {" 1", " 10", " ?"}) {
            Look l = kEye;
            l.title = title;
            const QImage icon = TrayStatusItem::icon(l, px).convertToFormat(QImage::Format_ARGB32);
            SCOPED_TRACE(testing::Message() << px << " px, title" << title);
            for (QColor panel : {QColor(Qt::white), QColor(Qt::black), QColor(0x2e3436)}) {
                QImage on(icon.size(), QImage::Format_ARGB32);
                on.fill(panel);
                // The icon is composited over the panel colour, as a tray would show it.
                QPainter(&on).drawImage(0, 0, icon);
                int standingOut = 0;
                for (int i = 0; i < px * px; ++i) {
                    const int lightness = on.pixelColor(i % px, i / px).lightness();
                    // A pixel stands out when its lightness differs from the panel's by more than
                    // 90. More than a sixteenth must do so: at 16 px that is over 16 of 256
                    // pixels.
                    standingOut += std::abs(lightness - panel.lightness()) > 90;
                }
                EXPECT_GT(standingOut, px * px / 16) << panel.name().toStdString();
            }
            for (int i = 0; i < px; ++i) { // nothing touches an edge, where trays cut
                // The sum of four alphas is zero only when all four edge pixels are transparent.
                EXPECT_EQ(0, icon.pixelColor(i, 0).alpha() + icon.pixelColor(0, i).alpha() +
                                 icon.pixelColor(i, px - 1).alpha() +
                                 icon.pixelColor(px - 1, i).alpha());
            }
        }
    }
}

TEST(TrayStatusItem, TooltipNamesTheProgramUnlessThereIsAProblem) {
    // A warning look's tooltip is its text alone. kEye's tooltip is the program-name field, a
    // newline, then its tooltip line.
    Look sick{Symbol::warning, Tint::warn, " 1", "Can't see you", "Can't see you"};
    EXPECT_EQ("Helmvantor\nKeys and mouse on 1 \u00b7 Main",
              TrayStatusItem::tooltip(kEye).toStdString());
    EXPECT_EQ("Can't see you", TrayStatusItem::tooltip(sick).toStdString());
}

} // namespace
} // namespace helm
