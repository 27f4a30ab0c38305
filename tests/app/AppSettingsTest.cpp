/*
 * Exercises App's settings side: renaming and forgetting computers through SettingsModel, the
 * single settings window and its close shortcuts, a new secret that relaunches and quits,
 * recording without a camera, and showing the received-files folder. The fixture's launch builds
 * an App over the simulated platform, keeps raw views of its recording workspace and in-memory
 * secret store, counts quit calls and makes the new-secret confirmation accept. Tests drive the
 * model or the Qt widgets directly and check the layout, the workspace records, the hub's ready
 * flag and the logs.
 */
#include "AppFixture.h"

#include "gaze/camera/GazeEngine.h"
#include "link/Hub.h"
#include "link/LocalClipboard.h"
#include "platform/sim/MemorySecretStore.h"
#include "platform/sim/RecordingWorkspace.h"
#include "windows/SettingsModel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace helm {
namespace {

struct AppSettingsTest : ::testing::Test, test::AppFixture {
    // Raw views into platform objects that the App owns once built; each launch call replaces
    // them.
    RecordingWorkspace* workspace = nullptr;
    MemorySecretStore* secrets = nullptr;
    // Counts quit requests, so a test can tell a quit posted to the event loop from one run at
    // once.
    int quits = 0;

    std::unique_ptr<App> launch(std::vector<std::string> args) {
        // A program name goes first, as argv has one; the successor's recorded arguments leave it
        // out.
        args.insert(args.begin(), "helmvantor");
        Platform p = simPlatform();
        workspace = static_cast<RecordingWorkspace*>(p.workspace.get());
        secrets = static_cast<MemorySecretStore*>(p.secrets.get());
        auto app = std::make_unique<App>(CommandLine(std::move(args)), defaults, std::move(p));
        app->quit = [this] { ++quits; };
        // Accepting lets onNewSecret go ahead with no dialog; CancellingChangesNothing overrides
        // this to refuse.
        app->settings().confirmNewSecret = [] { return true; };
        return app;
    }
    // Interleaves two computers with two screens each: screens 1 and 3 have no computer field and
    // belong to this computer, while 2 and 4 belong to "pc".
    static Layout desk() {
        auto s = [](const char* id, int n, std::optional<std::string> pc, const char* name) {
            Screen x;
            x.id = id;
            x.number = n;
            x.computer = std::move(pc);
            x.computerName = name;
            return x;
        };
        Layout l;
        l.screens = {s("m1", 1, {}, "Studio"), s("p1", 2, "pc", "Tower"), s("m2", 3, {}, "Studio"),
                     s("p2", 4, "pc", "Tower")};
        return l;
    }
};

// Renaming "mac" reaches both screens without a computer field, and renaming "pc" to an empty name
// keeps the empty name. Forgetting "pc" removes both of its screens, leaving two screens and one
// listed computer; forgetting an unknown name changes nothing.
TEST_F(AppSettingsTest, RenameAndForgetReachTheLayoutAndTheList) {
    auto app = launch({"--test-port", "0", "--no-camera"});
    app->deskKeeper().setLayout(desk());
    app->launch();
    SettingsModel& s = app->settings().model();
    s.onRename("mac", "Desk");
    EXPECT_EQ(app->deskKeeper().layout().screens[0].computerName, "Desk");
    EXPECT_EQ(app->deskKeeper().layout().screens[2].computerName, "Desk");
    EXPECT_EQ(app->deskKeeper().layout().screens[1].computerName, "Tower");
    s.onRename("pc", ""); // stored as typed
    EXPECT_EQ(app->deskKeeper().layout().screens[3].computerName, "");
    ASSERT_EQ(s.computers().size(), 2u);
    s.onForget("pc");
    EXPECT_EQ(app->deskKeeper().layout().screens.size(), 2u);
    ASSERT_EQ(s.computers().size(), 1u);
    EXPECT_EQ(s.computers()[0], (SettingsModel::Computer{"mac", "Desk", 2, true, true}));
    s.onForget("nobody");
    EXPECT_EQ(app->deskKeeper().layout().screens.size(), 2u);
}

// Opening twice reuses one window. It is capped at 820x560, fits within its screen's available
// area, has a close button but no minimize button, and still exists after being closed. With the
// camera off, health reads "Camera off" and is not OK.
TEST_F(AppSettingsTest, HealthAndOneWindow) {
    auto app = launch({"--test-port", "0", "--no-camera"});
    app->launch();
    app->settings().open();
    QWidget* first = app->settings().window();
    app->settings().open();
    EXPECT_EQ(app->settings().window(), first);
    EXPECT_EQ(first->maximumSize(), QSize(820, 560));
    EXPECT_TRUE(first->screen()->availableGeometry().contains(first->frameGeometry()));
    EXPECT_EQ(first->windowTitle(), "Helmvantor Settings");
    EXPECT_TRUE(first->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(app->settings().model().health(), "Camera off");
    EXPECT_FALSE(app->settings().model().healthOK());
    first->close();
    EXPECT_EQ(app->settings().window(), first) << "closing keeps the window";
}

// For both the settings window and the screens window, Escape and Ctrl+W must hide the window. The
// key goes to the focused widget when there is one, as a real key press would.
TEST_F(AppSettingsTest, EscapeAndCtrlWCloseSettingsAndScreens) {
    auto app = launch({"--test-port", "0", "--no-camera"});
    app->launch();
    struct Case {
        bool screens;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {{false, Qt::Key_Escape, Qt::NoModifier},
                          {false, Qt::Key_W, Qt::ControlModifier},
                          {true, Qt::Key_Escape, Qt::NoModifier},
                          {true, Qt::Key_W, Qt::ControlModifier}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.screens ? "Screens, " : "Settings, ") +
                                 QKeySequence(c.key | c.mods).toString().toStdString();
        if (c.screens) {
            app->deskKeeper().openWindow();
        } else {
            app->settings().open();
        }
        QWidget* window = c.screens ? app->deskKeeper().window() : app->settings().window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << what;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window, c.key, c.mods);
        EXPECT_FALSE(window->isVisible()) << what;
    }
}

// With a secret given by --token, onNewSecret starts one successor with the remaining arguments,
// stops the hub so its ports are free, and posts the quit, which runs only when events are
// processed.
TEST_F(AppSettingsTest, NewSecretStartsASuccessorThenQuits) {
    auto app = launch({"--test-port", "0", "--token", "old-secret", "--no-camera"});
    app->launch();
    ASSERT_TRUE(app->link().hubForTest().ready);
    app->settings().model().onNewSecret();
    ASSERT_EQ(workspace->started.size(), 1u);
    EXPECT_EQ(workspace->started[0], (std::vector<std::string>{"--test-port", "0", "--no-camera"}));
    EXPECT_FALSE(app->link().hubForTest().ready) << "the ports are free for the successor";
    EXPECT_EQ(quits, 0) << "the quit is posted, not run inside the click";
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);
}

// When the successor fails to start, the failure is logged, the hub stays ready and no quit
// follows, even after events are processed.
TEST_F(AppSettingsTest, AFailedStartKeepsThisRunListening) {
    auto app = launch({"--test-port", "0", "--no-camera"});
    app->launch();
    workspace->failure = "no such file";
    app->settings().model().onNewSecret();
    EXPECT_TRUE(wasLogged("relaunch failed: no such file"));
    EXPECT_TRUE(app->link().hubForTest().ready);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 0);
}

// With writes failing, storing the emptied keys fails, so no successor starts and no quit is
// posted. The log is polled until the message appears.
TEST_F(AppSettingsTest, UnsavedKeysStartNothing) {
    auto app = launch({"--no-camera"}); // the real secret path, over the in-memory store
    secrets->failWrites = true;         // before the store is used off the main thread
    app->link().newSecret(); // not launched: a launched hub here would take the real port
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return wasLogged("new secret: the emptied keys couldn't be stored");
    })) << ::testing::PrintToString(logged());
    EXPECT_TRUE(workspace->started.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 0);
}

// makeGaze is replaced before launch, so the engine's presence check returns the chosen value.
// With no camera, onRecord keeps the window open and sets a record message; with a camera, it
// hides the window and sets no message.
TEST_F(AppSettingsTest, RecordingWithoutACameraKeepsTheWindowAndSaysWhy) {
    for (bool camera : {false, true}) {
        SCOPED_TRACE(camera);
        auto app = launch({"--test-port", "0", "--no-camera"});
        app->camera().makeGaze = [camera] {
            GazeEngine::Options o;
            o.present = [camera] { return camera; };
            return std::make_unique<GazeEngine>(std::move(o));
        };
        app->launch();
        app->settings().open();
        app->settings().model().onRecord();
        EXPECT_EQ(app->settings().window()->isVisible(), !camera);
        EXPECT_EQ(app->settings().model().recordMessage().has_value(), !camera);
    }
}

// XDG_DATA_HOME is pointed at a temporary directory, so the inbox resolves under it. Each run
// removes the folder first. onShowReceived must recreate it with owner-only permissions, open it
// when a file manager exists, and otherwise put the folder's path in the received message.
TEST_F(AppSettingsTest, ShowReceivedFilesMakesThePrivateFolderOrSaysWhereItIs) {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const std::string inbox = LocalClipboard::inbox();
    ASSERT_EQ(inbox, data.path().toStdString() + "/com.pardwell.pivmor/Received");
    for (bool manager : {true, false}) {
        std::filesystem::remove_all(inbox);
        auto app = launch({"--test-port", "0", "--no-camera"});
        if (!manager)
            workspace->noFolders = "no file manager is installed";
        app->launch();
        app->settings().model().onShowReceived();
        EXPECT_EQ(workspace->opened.size(), manager ? 1u : 0u);
        EXPECT_EQ(std::filesystem::status(inbox).permissions(), std::filesystem::perms::owner_all);
        // Where the files are, when they cannot be shown.
        EXPECT_EQ(app->settings().model().receivedMessage().value_or("").find(inbox) !=
                      std::string::npos,
                  !manager);
    }
    // Unsetting it keeps later tests off the temporary directory.
    qunsetenv("XDG_DATA_HOME");
}

// The button as the user clicks it: with nothing to show folders, the window and a note in the
// status box say where the files are (the note also where the window lies under others).
TEST_F(AppSettingsTest, ShowReceivedFilesWithoutAFileManagerSaysWhereTheyAre) {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString inbox = QString::fromStdString(LocalClipboard::inbox());
    auto app = launch({"--test-port", "0", "--no-camera"});
    workspace->noFolders = "no file manager is installed";
    app->launch();
    app->settings().open();
    app->settings().model().setTab("clipboard");
    QWidget* window = app->settings().window();
    ASSERT_NE(nullptr, window);
    QPushButton* show = nullptr;
    // The button is found by its label; if several matched, the last one would be used.
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->text() == "Show received files") {
            show = b;
        }
    }
    ASSERT_NE(nullptr, show);
    QTest::mouseClick(show, Qt::LeftButton);
    QCoreApplication::processEvents();
    bool said = false;
    // Only labels visible within the window count, so a hidden label holding the path would not
    // satisfy the check.
    for (QLabel* l : window->findChildren<QLabel*>()) {
        said = said || (l->isVisibleTo(window) && l->text().contains(inbox));
    }
    EXPECT_TRUE(said) << "nothing in the window says where the files are";
    EXPECT_NE(std::string::npos, app->status().hud().note().value_or("").find(inbox.toStdString()))
        << "no note says where the files are";
    qunsetenv("XDG_DATA_HOME");
}

// Refusing the confirmation starts no successor and leaves the hub ready.
TEST_F(AppSettingsTest, CancellingChangesNothing) {
    auto app = launch({"--test-port", "0", "--no-camera"});
    app->launch();
    app->settings().confirmNewSecret = [] { return false; };
    app->settings().model().onNewSecret();
    EXPECT_TRUE(workspace->started.empty());
    EXPECT_TRUE(app->link().hubForTest().ready);
}

} // namespace
} // namespace helm
