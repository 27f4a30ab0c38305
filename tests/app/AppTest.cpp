/*
 * Tests for application-level behaviour: notes when settings cannot be read or saved,
 * simulation-mode launch logging, preferences for voice and chimes, reset to defaults, dispatch of
 * menu actions, hub restarts on the Tailscale-only flag, health sentences, and hub listen failures
 * that clear once resolved. Many results arrive asynchronously, so several tests spin the Qt event
 * loop for up to three seconds while polling the HUD note or the health text. Tests that need real
 * files use a QTemporaryDir with a DefaultsFile, and one uses a DefaultsStorage whose saves always
 * fail.
 */
#include "AppFixture.h"
#include "app/TestPort.h"
#include "gaze/camera/GazeEngine.h"
#include "link/Hub.h"
#include "platform/DefaultsFile.h"
#include "platform/sim/MemorySecretStore.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QTcpServer>

#include <algorithm>
#include <fstream>

using namespace helm;

namespace {

struct AppTest : ::testing::Test, test::AppFixture {};

} // namespace

// Settings that could not be read are no secret from the user: what became of them is told,
// whether found so at start or by a later save.
TEST_F(AppTest, SettingsThatCantBeReadAreToldInANote) {
    // One byte over the limit, so the file is refused by size alone.
    const std::string tooLarge(DefaultsFile::mostBytes + 1, ' ');
    struct Case {
        const char* what;
        std::string atStart;
        std::string later; // put in its place before a change, when not empty
        std::string note;  // "<aside>" stands for where the file was set aside
    };
    // A file that is too large is left alone, so changes last only in memory. A malformed one is
    // set aside as "<path>.bad". A file that grows too large after start is found only when the
    // next save needs to read it.
    const Case cases[] = {
        {"larger than any real one", tooLarge, "",
         "Couldn't read the settings, so changes last only until Helmvantor quits. The log says "
         "why."},
        {"malformed", "{\"p.speed\": ", "",
         "Couldn't read the settings, so they start afresh. The old file is kept as <aside>."},
        {"too large by the next save", "{}", tooLarge,
         "Couldn't save the settings: its file can't be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const std::string path = home.path().toStdString() + "/defaults.json";
        std::ofstream(path) << c.atStart;
        // The file is written before Defaults is built, so the start-up load sees its contents.
        Defaults stored(std::make_unique<DefaultsFile>(path), nullptr);
        auto app = std::make_unique<App>(CommandLine({"helmvantor", "--no-camera"}), stored,
                                         simPlatform());
        if (!c.later.empty()) {
            std::ofstream(path) << c.later;
            // The file is replaced first, so this set's save meets the new contents.
            stored.set("p.speed", 2);
        }
        QElapsedTimer clock;
        clock.start();
        while (!app->status().hud().note() && clock.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        std::string note = c.note;
        if (const std::size_t at = note.find("<aside>"); at != note.npos) {
            // 7 is the length of "<aside>".
            note.replace(at, 7, path + ".bad");
        }
        EXPECT_EQ(note, app->status().hud().note().value_or("none"));
    }
}

TEST_F(AppTest, LaunchInSimulationModeWithoutAPortValue) {
    // "--test-port" without a number still selects simulation, but no TestPort object is made.
    auto app = make({"--no-camera", "--token=abc", "--test-port"});
    app->launch();
    app->terminate();
    EXPECT_TRUE(app->simOnly());
    EXPECT_EQ(nullptr, app->testPort());
    std::vector<std::string> lines = logged();
    ASSERT_GE(lines.size(), 2u);
    // The port is chosen at run time, so only this line's prefix is checked before it is dropped.
    // The token does not appear in the logged arguments.
    EXPECT_EQ(0u, lines[1].rfind("listener ready on port ", 0));
    lines.erase(lines.begin() + 1);
    EXPECT_EQ((std::vector<std::string>{
                  R"(start iso=false args=["--no-camera", "--test-port"])",
                  "camera off (simulation)",
                  "test mode: no input capture, private clipboard",
                  "quit",
              }),
              lines);
}

TEST_F(AppTest, PreferencesDriveTheVoiceOutsideSimulationOnly) {
    defaults.set("p.voice", false);
    auto app = make({});
    // Outside simulation, a stored "p.voice" of false mutes the voice once the preferences are
    // applied.
    app->applyPrefs();
    EXPECT_TRUE(app->voice.muted);
    EXPECT_FALSE(app->voice.chimesOff);
    app->prefs.set(PrefKey::sounds, false);
    // A later set takes effect without calling applyPrefs again.
    EXPECT_TRUE(app->voice.chimesOff);

    auto sim = make({"--test-port", "0"});
    sim->prefs.set(PrefKey::voice, true);
    sim->prefs.set(PrefKey::sounds, true);
    // In simulation both stay silenced whatever the preferences say.
    sim->applyPrefs();
    EXPECT_TRUE(sim->voice.muted);
    EXPECT_TRUE(sim->voice.chimesOff);
}

TEST_F(AppTest, ResetDefaultsResumesFollowingAndLogs) {
    auto app = make({"--test-port", "0", "--no-camera"});
    int applied = 0;
    app->prefs.listenAll([&] { ++applied; });
    app->prefs.set(PrefKey::panel, true);
    app->gazeFollow().setFollowEyes(false);
    app->focus().routerForTest().toggleLock(0);
    // A key is held so the reset can be seen to clear held keys.
    app->focus().routerForTest().keyDown(36, 0);
    app->settings().resetDefaults();
    EXPECT_FALSE(app->prefs.panel());
    EXPECT_TRUE(app->gazeFollow().followEyes());
    // The panel set, the panel reset, and unstick's push of every preference.
    EXPECT_EQ(3, applied);
    // Focus starts afresh: nothing locked or held.
    EXPECT_FALSE(app->focus().router().locked);
    EXPECT_TRUE(app->focus().router().heldKeys.empty());
    auto lines = logged();
    ASSERT_GE(lines.size(), 2u);
    // Unstick runs inside the reset, just before the reset's own log line.
    EXPECT_EQ("unstick", lines[lines.size() - 2]);
    EXPECT_EQ("reset to defaults", lines.back());
}

TEST_F(AppTest, ResetDefaultsTurnsAnOffCameraOnUnlessNoCameraWasGiven) {
    auto wasLogged = [this](const std::string& line) {
        auto lines = logged();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    auto quiet = make({"--test-port", "0", "--no-camera"});
    quiet->settings().resetDefaults();
    // "--no-camera" keeps the camera off even through a reset.
    EXPECT_FALSE(quiet->camera().on());
    EXPECT_FALSE(wasLogged("camera on (reset)"));

    auto app = make({"--test-port", "0"});
    if (!app->camera().gaze().available()) {
        GTEST_SKIP() << "no camera on this machine to turn on";
    }
    app->settings().resetDefaults();
    EXPECT_TRUE(app->camera().on());
    EXPECT_TRUE(wasLogged("camera on (reset)"));
    auto lines = logged();
    EXPECT_EQ("reset to defaults", lines.back())
        << "the camera comes on before the reset is logged";
    // Turns the real camera off again so it does not stay on after the test.
    app->camera().set(false, "test over");
}

TEST_F(AppTest, MenuActionsRunTheirBoxAndToleratePlainItems) {
    auto app = make({});
    int calls = 0;
    QAction item;
    // run() takes the App::Run stored in the action's data and calls it.
    item.setData(QVariant::fromValue(std::make_shared<App::Run>(App::Run{[&] { ++calls; }})));
    app->run(&item);
    EXPECT_EQ(1, calls);
    QAction plain;
    plain.setData(42);
    app->run(&plain);
    // An action holding other data, or no action at all, is ignored.
    app->run(nullptr);
    EXPECT_EQ(1, calls);
}

TEST_F(AppTest, TheTailscaleFlagRestartsTheHubOnlyWhenItChanges) {
    auto app = make({"--test-port", "0"});
    // Applying before any hub exists must not fail.
    app->applyPrefs(); // no hub yet: nothing to restart
    app->link().hubForTest();
    // Setting the same value must neither restart the hub nor log.
    app->prefs.set(PrefKey::tailscaleOnly, false); // unchanged
    auto count = [&] {
        auto lines = logged();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("tailscale only = ", 0) == 0;
        });
    };
    EXPECT_EQ(0, count());
    app->prefs.set(PrefKey::tailscaleOnly, true);
    EXPECT_TRUE(app->link().hubForTest().tailscaleOnly);
    EXPECT_EQ(1, count());
    auto lines = logged();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "tailscale only = true"));
}

TEST_F(AppTest, HealthSentences) {
    auto app = make({});
    // With the camera off there is no health sentence at all.
    EXPECT_FALSE(app->status().health()); // camera off
    app->camera().onForTest() = true;
    // No face for a long time. The brightness then decides between "too dark" and "can't see you".
    app->gazeFollow().lastFaceAtForTest() = -1000; // long ago on the media clock
    app->gazeFollow().brightnessForTest() = 0.1;
    EXPECT_EQ("Too dark to see you", app->status().health());
    app->gazeFollow().brightnessForTest() = 0.5;
    EXPECT_EQ("Can't see you", app->status().health());
    app->link().problemForTest() =
        "Helmvantor can't use the network. Quit other copies of Helmvantor.";
    // A link problem takes precedence over the camera sentences.
    EXPECT_EQ(app->link().problem(), app->status().health());
}

TEST_F(AppTest, AHubThatCannotListenIsTheProblemUntilItListens) {
    QTcpServer other; // another copy holding the port
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    // Makes the hub try the port already held by `other`.
    qputenv("HELMVANTOR_HUB_PORT", QByteArray::number(other.serverPort()));
    auto app = make({"--no-camera", "--test-port"});
    app->launch();
    EXPECT_EQ("Helmvantor can't use the network. Quit other copies of Helmvantor.",
              app->status().health());
    EXPECT_EQ("hub: The bound address is already in use", logged().at(2));
    other.close();
    // The hub recovers only when restarted, and its health clears asynchronously.
    app->link().hubForTest().restart();
    QElapsedTimer clock;
    clock.start();
    while (app->status().health() && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(app->status().health());
}

TEST_F(AppTest, ListeningOnlyOnAMissingTailscaleIsTheProblemUntilTheSettingGoesOff) {
    // Simulation mode's network is loopback alone, whatever this machine has.
    defaults.set("p.tsOnly", true);
    auto app = make({"--no-camera", "--test-port"});
    app->launch();
    EXPECT_EQ("Tailscale isn't running, so Helmvantor can't listen only on it. Start Tailscale "
              "or turn the setting off.",
              app->status().health());
    app->prefs.set(PrefKey::tailscaleOnly, false);
    QElapsedTimer clock;
    clock.start();
    while (app->status().health() && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asked through TestPort, the health query reports the problem gone.
    EXPECT_EQ("health ok", TestPort(app->portParts()).run("health"));
}

// Whatever could not be stored, the user hears of it, not only the log.
TEST_F(AppTest, ASaveThatFailsIsToldInANote) {
    // Every save fails. The note uses the second field, the reason meant for the user.
    struct FullDisk : DefaultsStorage {
        Loaded load() override { return {}; }
        std::optional<WriteFailure> save(const std::string&) override {
            return WriteFailure{"defaults.json: write: No space left on device",
                                "the disk is full"};
        }
        std::optional<std::string> setAside() override { return std::nullopt; }
    };
    // Declared outside the cases because the "settings" lambda captures it by reference and the
    // App it builds keeps using it.
    Defaults unsaved(std::make_unique<FullDisk>(), nullptr);
    struct Case {
        const char* what;
        std::function<std::unique_ptr<App>()> fail;
        const char* note;
    };
    const Case cases[] = {
        {"settings",
         [&] {
             auto app = std::make_unique<App>(CommandLine({"helmvantor", "--no-camera"}), unsaved,
                                              simPlatform());
             unsaved.set("p.speed", 2);
             return app;
         },
         "Couldn't save the settings: the disk is full."},
        {"keys",
         [&] {
             Platform p = simPlatform();
             static_cast<MemorySecretStore*>(p.secrets.get())->failWrites = true;
             auto app = make({"--no-camera"}, std::move(p)); // the real secret path
             // No keys are found, so the hub stores new ones, and that store fails through
             // failWrites.
             app->link().hubForTest(); // reads the keys, and stores them as none were there
             return app;
         },
         "Couldn't save the PC keys. The log says why."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto app = c.fail();
        QElapsedTimer clock;
        clock.start();
        while (!app->status().hud().note() && clock.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_EQ(c.note, app->status().hud().note().value_or("none"));
    }
}
