#include "AppFixture.h"

#include "windows/DeskLegend.h"
#include "windows/DeskView.h"

#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace helm {
namespace {

TEST(AppDesk, OneKeptWindowThatFitsTheScreenWithCloseAndMinimiseOnly) {
    test::AppFixture f;
    auto app = f.make({"--test-port", "0", "--no-camera"});
    EXPECT_EQ(app->deskKeeper().window(), nullptr);
    Layout l;
    l.screens.resize(1);
    l.screens[0].id = "mac/a";
    l.screens[0].computerName = "Mac";
    app->deskKeeper().model().layout = l;
    app->deskKeeper().model().selected = "mac/a";
    app->deskKeeper().openWindow();
    QWidget* w = app->deskKeeper().window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // 920 × 600 at most; the offscreen screen (800 × 600) is smaller: it fits, frame and all.
    EXPECT_EQ(w->maximumSize(), QSize(920, 600));
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
    EXPECT_LT(w->minimumSize().height(), 560) << "it can be made smaller";
    EXPECT_EQ(w->windowTitle(), "Helmvantor: screens");
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // A rename survives closing and opening again: the window is the same one.
    DeskView* view = nullptr; // a type without Qt's type information: findChild can't tell it
    for (QWidget* c : w->findChildren<QWidget*>()) {
        view = view != nullptr ? view : dynamic_cast<DeskView*>(c);
    }
    ASSERT_NE(view, nullptr);
    QLineEdit* field = view->legend()->nameField();
    QTest::keyClicks(field, "book");
    w->close();
    EXPECT_FALSE(w->isVisible());
    app->deskKeeper().openWindow();
    EXPECT_EQ(app->deskKeeper().window(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(field->text(), "Macbook");
    EXPECT_EQ(app->deskKeeper().model().layout.screens[0].computerName, "Macbook");
}

} // namespace
} // namespace helm
