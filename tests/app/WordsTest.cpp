// Every text the program can show, walked: the guide's pages in each of their states, the
// settings tabs, the tray menu with its submenus, the menu header and the notes. None may name
// another system's parts or keys.
#include "AppFixture.h"
#include "app/menu/StatusMenu.h"
#include "guide/OnboardingView.h"
#include "link/Wire.h"
#include "overlays/draw/JumpsLoad.h"
#include "overlays/draw/PanelView.h"
#include "platform/sim/MemoryClipboard.h"
#include "windows/DeskView.h"
#include "windows/SettingsModel.h"
#include "windows/SettingsView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <regex>

using namespace helm;

namespace {

// A paint device that keeps the words drawn on it and nothing else: painted labels that no
// widget holds as text are caught too.
class WordCatcher : public QPaintDevice {
public:
    // Each text item drawn on this device is appended here, followed by a space.
    std::string words;
    // paintEngine is const, so it hands out engine_, which is declared mutable below.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // A 2000×2000 device at depth 32 and a pixel ratio of 1. Every other metric, such as the dots
    // per inch, is 96, so layouts and fonts have ordinary values to work with.
    int metric(PaintDeviceMetric m) const override {
        return m == PdmWidth || m == PdmHeight  ? 2000
               : m == PdmDepth                  ? 32
               : m == PdmDevicePixelRatio       ? 1
               : m == PdmDevicePixelRatioScaled ? static_cast<int>(devicePixelRatioFScale())
                                                : 96; // dots per inch, physical and logical
    }

private:
    // Every drawing call is accepted and discarded except text items, whose text is appended to
    // *out.
    struct Engine : QPaintEngine {
        std::string* out;
        explicit Engine(std::string* o) : QPaintEngine(AllFeatures), out(o) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& t) override {
            *out += t.text().toStdString() + ' ';
        }
        Type type() const override { return User; }
    };
    // Points the engine at words, which belongs to the same object.
    mutable Engine engine_{&words};
};

// Qt's warnings while a test walks the windows: a layout asked for something it cannot do.
std::vector<std::string> qtWarnings;

// Warnings, critical and fatal messages are kept; debug and info messages are not.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        qtWarnings.push_back(message.toStdString());
    }
}

// Case-sensitive, and \bMac\b matches only the whole word, so ids such as "mac/a" pass while "Mac"
// in a sentence fails.
const std::regex
    foreign(R"(macOS|\bMac\b|Finder|System Settings|iPhone|Continuity|menu bar|⌘|⌃|⌥)");

struct WordsTest : ::testing::Test, test::AppFixture {
    std::unique_ptr<App> app = make({"--no-camera"});
    std::vector<std::string> notes;

    WordsTest() {
        // Unset again in the destructor, so the setting does not carry over to later tests.
        qputenv("XDG_DATA_HOME", dir.path().toUtf8()); // files from the PC land here
        Layout l;
        // Three screens on three computers, but only pc1 is connected, so pc2's screen (number 3)
        // belongs to an offline PC.
        l.screens = {test::pcScreen("mac/a", 1), test::pcScreen("pc1/x", 2, "pc1"),
                     test::pcScreen("pc2/y", 3, "pc2")};
        app->deskKeeper().setLayout(l);
        app->link().connectedForTest() = {"pc1"};
        // Lines meant for PCs are dropped.
        app->link().postLine = [](const std::string&, const std::string&) {};
        // Each HUD change that carries a note adds it to the list, so a note that stays across
        // several changes is added more than once.
        QObject::connect(&app->status().hud(), &HUDModel::changed, [this] {
            if (app->status().hud().note()) {
                notes.push_back(*app->status().hud().note());
            }
        });
    }

    ~WordsTest() override { qunsetenv("XDG_DATA_HOME"); }

    void expectOwnWords(const std::string& text, const std::string& where) {
        EXPECT_FALSE(std::regex_search(text, foreign)) << where << ": " << text;
    }
    // What a widget draws and everything its tree holds as text, tips and names included.
    void walk(QWidget& w, const std::string& where) {
        // At least 960×720, so layouts are given room and are not squeezed into a size that raises
        // warnings.
        w.resize(w.sizeHint().expandedTo({960, 720}));
        w.show();
        QCoreApplication::processEvents();
        WordCatcher drawn;
        // Catches words that are only painted, which the property checks below would not see.
        w.render(&drawn);
        expectOwnWords(drawn.words, where + " (drawn)");
        // Every child's tip and accessible name is checked, plus the text of labels and buttons.
        for (QWidget* c : w.findChildren<QWidget*>()) {
            std::string texts = (c->toolTip() + ' ' + c->accessibleName()).toStdString();
            if (auto* l = qobject_cast<QLabel*>(c)) {
                texts += ' ' + l->text().toStdString();
            } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                texts += ' ' + b->text().toStdString();
            }
            expectOwnWords(texts, where);
        }
    }
    void walk(QMenu& m, const std::string& where) {
        // Emitted first, so menus that fill themselves as they open have their items before the
        // walk.
        emit m.aboutToShow();
        for (QAction* a : m.actions()) {
            expectOwnWords((a->text() + ' ' + a->toolTip()).toStdString(), where);
            if (a->menu()) {
                walk(*a->menu(), where + " › " + a->text().toStdString());
            } else if (auto* wa = qobject_cast<QWidgetAction*>(a); wa && wa->defaultWidget()) {
                walk(*wa->defaultWidget(), where + " header");
            }
        }
    }
};

TEST_F(WordsTest, GuidePagesInEveryState) {
    qtWarnings.clear();
    // The previous handler is restored at the end, and no warning may have been kept in the
    // meantime.
    QtMessageHandler before = qInstallMessageHandler(keepWarning);
    using Camera = OnboardingModel::Camera;
    OnboardingModel& g = app->guide().model();
    OnboardingView view(g, app->deskKeeper().model(), defaults);
    struct State {
        Camera camera;
        bool access, network, pcWaits, calibrating, switched;
    };
    // Across the four states each camera value appears once, and each flag is both on and off.
    for (const State& s : {State{Camera::unknown, false, false, false, false, false},
                           State{Camera::blocked, false, true, true, false, false},
                           State{Camera::missing, true, false, false, true, false},
                           State{Camera::allowed, true, true, false, false, true}}) {
        g.setCamera(s.camera);
        g.setAccessOK(s.access);
        g.setNetworkIP(s.network ? std::optional<std::string>("192.168.1.20") : std::nullopt);
        g.setPairCheck(s.pcWaits ? std::optional(OnboardingModel::PairCheck{"work-pc", "4711"})
                                 : std::nullopt);
        g.setAgents(s.network ? std::vector<std::string>{"work-pc"} : std::vector<std::string>{});
        g.setCalibrating(s.calibrating);
        g.setFirstSwitch(s.switched ? std::optional<std::string>("WORK PC") : std::nullopt);
        // Every state is walked on each of steps 0 to 6.
        for (int step = 0; step < 7; ++step) {
            g.setStep(step);
            view.sync();
            walk(view,
                 "camera " + std::to_string(int(s.camera)) + ", step " + std::to_string(step));
        }
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(std::vector<std::string>{}, qtWarnings);
}

TEST_F(WordsTest, EverySettingsTabTheScreensWindowAndTheStatusPanel) {
    // A model of its own over the preferences. Asking to start at login produces the refusal
    // sentence, which the assertion below requires.
    SettingsModel s(app->prefs); // no autostart: the refusal's sentence shows
    s.setStartAtLogin(true);
    s.setComputers(SettingsModel::computersOf(app->deskKeeper().layout(), app->link().connected()));
    ASSERT_TRUE(s.loginMessage());
    s.setCheckResult("Helmvantor picked the right screen 94% of the time.");
    s.jumps = Jumps::load()->recipes;
    for (const SettingsView::Tab& tab : SettingsView::tabs) {
        s.setTab(tab.id);
        // A new view for each tab, built after the tab is set.
        SettingsView view(s, app->prefs);
        walk(view, tab.id);
    }
    DeskView screens(app->deskKeeper().model(), defaults, true);
    walk(screens, "screens window");
    // The lock is set and the status refreshed before the panel is built, so the panel shows the
    // locked state and the note.
    app->focus().toggleLock();
    app->status().refresh();
    app->status().hud().setNote("Keys and mouse released everywhere.");
    PanelView panel(app->status().hud());
    walk(panel, "status panel");
}

TEST_F(WordsTest, MenuHeaderAndNotes) {
    app->status().buildMenu();
    StatusMenu& m = *app->status().menu();
    app->focus().toggleLock();
    walk(m.menu, "menu, locked");
    m.accessItem->setVisible(true);
    // Paused through the header's model; processing events applies the pause before the second
    // walk.
    app->status().menuModel().onPause();
    QCoreApplication::processEvents();
    walk(m.menu, "menu, paused");
    // Every item whose text starts with "Unstick" is triggered.
    for (QAction* a : m.menu.actions()) {
        if (a->text().startsWith("Unstick")) {
            a->trigger();
        }
    }
    app->status().menuModel().onReset();
    QCoreApplication::processEvents();
    // Screen 3 belongs to pc2, which is not connected.
    app->focus().jumpTo(3); // its PC is offline
    app->runs().startCheck();
    auto* pb = dynamic_cast<MemoryClipboard*>(&app->handOver().clipboard());
    // A clipboard marked with a password manager's hint.
    pb->set({{"text/plain", "pw"}, {"x-kde-passwordManagerHint", "secret"}});
    app->focus().apply({Router::Effect::keys("mac/a", "pc1/x")});
    app->focus().apply({Router::Effect::keys("pc1/x", "mac/a")}); // asks pc1 for its clipboard
    const std::size_t before = notes.size();
    // Files arrive from pc1. The wait below lasts until a new note appears, for at most 3 s.
    app->handOver().clipArrived("pc1", Clip::files({{"notes.txt", {'h', 'i'}}}));
    QElapsedTimer clock;
    clock.start();
    while (notes.size() == before && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_GT(notes.size(), before) << "the files' note";
    for (const std::string& n : notes) {
        expectOwnWords(n, "note");
    }

    app->remote().remoteActivity("pc1"); // not allowed yet: the question comes on the next turn
    QCoreApplication::processEvents();
    QMessageBox* ask = nullptr;
    // Takes the first message box among the top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        ask = ask ? ask : qobject_cast<QMessageBox*>(w);
    }
    ASSERT_TRUE(ask);
    expectOwnWords((ask->text() + ' ' + ask->informativeText()).toStdString(), "question");
    // Closed, so the question does not stay open for later tests.
    ask->close();
}

} // namespace
