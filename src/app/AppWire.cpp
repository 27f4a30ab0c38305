// The second phase of the start: once every part is made, the news that flows up or sideways
// between them, and the preferences each part reads, are connected here, in one place. A part that
// holds a reference to another connects to that part's signals itself, in its constructor, so its
// own reaction runs first.
#include "app/App.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "desk/PCName.h"
#include "gaze/CalFit.h"
#include "windows/SettingsModel.h"

#include <QCoreApplication>
#include <utility>

namespace helm {

void App::wire() {
    StatusView* status = status_.get();
    QObject::connect(status, &StatusView::calibrateAsked, [this] { guide_->calibrate(false); });
    QObject::connect(status, &StatusView::guideAsked, [this] { guide_->open(); });

    GuideHost* guide = guide_.get();
    QObject::connect(guide, &GuideHost::settingsAsked, [this] { settings_->open(); });
    QObject::connect(guide, &GuideHost::pairNote, [this](const std::optional<std::string>& text) {
        settings_->model().setPairNote(text);
    });
    SettingsHost* settings = settings_.get();
    QObject::connect(settings, &SettingsHost::addPCAsked, [this] { guide_->addPC(); });
    QObject::connect(settings, &SettingsHost::calibrateAsked,
                     [this](bool precise) { guide_->calibrate(precise); });

    PcLink* link = link_.get();
    QObject::connect(link, &PcLink::runEnds, [this] { quit ? quit() : QCoreApplication::quit(); });

    QObject::connect(link, &PcLink::edgeHit, [this](const std::string& pc, bool right) {
        if (!prefs.edgeBackup()) {
            return;
        }
        std::optional<Screen> s = desk_->screen(focus_->router().mouse);
        if (s && s->computer == pc) {
            input_->edgeSwitch(*s, right);
        }
    });
    QObject::connect(link, &PcLink::activity,
                     [this](const std::string& pc) { remote_->remoteActivity(pc); });
    QObject::connect(
        link, &PcLink::remoteInput,
        [this](const std::string& pc, const std::string& line) { remote_->remoteInput(pc, line); });
    QObject::connect(link, &PcLink::capOff,
                     [this](const std::string& pc) { remote_->capTakenBack(pc); });
    link_->fastMove = [this](const std::string& pc, std::int64_t dx, std::int64_t dy) {
        return remote_->fastMove(pc, dx, dy);
    };

    QObject::connect(link, &PcLink::pcsChanged, [this] {
        const std::set<std::string>& connected = link_->connected();
        DeskModel& model = desk_->model();
        model.agents.assign(connected.begin(), connected.end());
        model.changed();
        desk_->checkSetup();
        jumps_->forgetSentJump(); // a PC that just logged in has no recipe yet
        jumps_->sendJump();
        input_->updateGrabs();
        status_->refresh();
    });
    QObject::connect(link, &PcLink::displaysReported,
                     [this](const std::string& pc, const std::vector<DisplayInfo>& displays) {
                         Layout merged = desk_->layout();
                         for (const std::string& line :
                              merged.sync(pc, shownPCName(pc), displays)) {
                             log(line);
                         }
                         desk_->setLayout(std::move(merged));
                         log(pc + " has " + std::to_string(displays.size()) + " monitor(s)");
                     });
    QObject::connect(link, &PcLink::pcLost, [this](const std::string& pc) {
        remote_->sourceLost(pc);
        for (const Screen& s : std::vector<Screen>(desk_->layout().screens)) {
            if (!s.computer || link_->connected().contains(*s.computer)) {
                continue;
            }
            if (focus_->router().keys == s.id || focus_->router().mouse == s.id) {
                focus_->apply(focus_->router().lost(s.id));
            }
        }
        input_->updateGrabs();
        status_->refresh();
    });

    // The preferences each part reads, where it does not listen itself. Listeners run in the
    // order they came, so the status, which shows what the others made of a change, comes last.
    using K = PrefKey;
    prefs.listen({K::speed}, [this] { gazeFollow_->applyPrefs(); });
    prefs.listen({K::tailscaleOnly}, [this] { link_->applyTailscaleOnly(); });
    prefs.listen({K::eyeMix}, [this] {
        if (desk_->layout().cal && desk_->layout().mix != prefs.eyeMix()) {
            Layout refitted = desk_->layout();
            helm::apply(*refitted.cal, refitted, prefs.eyeMix());
            desk_->setLayout(std::move(refitted));
            log("head/eyes mix " + shortest(prefs.eyeMix()));
        }
    });
    prefs.listen({K::voice, K::sounds}, [this] {
        // Spoken prompts and chimes would reach the person at the desk, who is not part of a
        // test.
        voice.muted = simOnly_ || !prefs.voice();
        voice.chimesOff = simOnly_ || !prefs.sounds();
    });
    prefs.listen({K::jumpId, K::jumpColor}, [this] { jumps_->sendJump(); });
    prefs.listen({K::allInputs}, [this] { remote_->updateCaps(); });
    // What shows may read any preference, or what a step above changed.
    prefs.listenAll([this] { status_->refresh(); });
}

} // namespace helm
