// The question that would hand this computer to a PC, on a real X server (Xvfb) under a window
// manager (openbox, started here), while the user types in another program's window.
#include "app/Questions.h"
#include "support/Until.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

// gtest before Xlib: Xlib's macros (None, Bool) break gtest's templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace helm;

namespace {

int argc = 1;
char name[5] = "test";
char* argv[2] = {name, nullptr};

Window focusOf(Display* dpy) {
    Window f = 0;
    int revert = 0;
    XGetInputFocus(dpy, &f, &revert);
    return f;
}

bool viewable(Display* dpy, Window w) {
    XWindowAttributes a{};
    XSync(dpy, False);
    return XGetWindowAttributes(dpy, w, &a) != 0 && a.map_state == IsViewable;
}

} // namespace

TEST(QuestionFocus, TheControlQuestionLeavesTheKeyboardWithTheWindowBeingTypedIn) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, dpy);
    // Openbox runs its start-up command once it manages the screen.
    QTemporaryDir dir;
    const QString ready = dir.filePath("ready");
    QProcess openbox;
    openbox.setProcessChannelMode(QProcess::ForwardedChannels);
    openbox.start("openbox", {"--startup", "touch " + ready});
    ASSERT_TRUE(test::until([&] { return QFile::exists(ready); }, 5000));

    // Another program's window, say a terminal, with the keyboard.
    Window typing = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 640, 480, 0, 0, 0);
    XSelectInput(dpy, typing, KeyPressMask);
    XStoreName(dpy, typing, "terminal");
    XMapWindow(dpy, typing);
    ASSERT_TRUE(test::until([&] { return viewable(dpy, typing); }, 3000));
    XSetInputFocus(dpy, typing, RevertToParent, CurrentTime);
    ASSERT_TRUE(test::until([&] { return focusOf(dpy) == typing; }, 3000));

    bool allowed = false;
    QPointer<QMessageBox> box = Questions::askControl("PC NEW", [&] { allowed = true; });
    const auto shown = static_cast<Window>(box->winId());
    ASSERT_TRUE(test::until([&] { return viewable(dpy, shown); }, 3000));
    // Whatever comes later (the window manager's placing, Qt's own turns) moves nothing either.
    EXPECT_FALSE(test::until([&] { return focusOf(dpy) != typing; }, 500));
    EXPECT_EQ(nullptr, QApplication::activeWindow());

    // Return, typed as the question came up, reaches the terminal and answers nothing.
    const KeyCode enter = XKeysymToKeycode(dpy, XStringToKeysym("Return"));
    XTestFakeKeyEvent(dpy, enter, True, CurrentTime);
    XTestFakeKeyEvent(dpy, enter, False, CurrentTime);
    XSync(dpy, False);
    bool typed = false;
    test::until(
        [&] {
            while (!typed && XPending(dpy) > 0) {
                XEvent e;
                XNextEvent(dpy, &e);
                typed = e.type == KeyPress && e.xkey.window == typing;
            }
            return typed;
        },
        2000);
    EXPECT_TRUE(typed);
    test::until([] { return false; }, 200);
    EXPECT_FALSE(allowed);
    EXPECT_TRUE(box && box->isVisible());

    delete box;
    XDestroyWindow(dpy, typing);
    XCloseDisplay(dpy);
    openbox.terminate();
    openbox.waitForFinished(2000);
}
