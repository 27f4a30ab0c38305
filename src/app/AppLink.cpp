// The application's side of the PC link: what the link asks of the other parts, and the hub's
// news handed to the parts it concerns.
#include "app/App.h"
#include "app/Log.h"
#include "desk/PCName.h"
#include "link/Hub.h"

#include <QCoreApplication>
#include <utility>

namespace helm {

// Builds the PC link. The hooks capture only this and reach status, settings, guide, desk, jumps
// and hand-over when called, so those parts are read at call time and not at construction.
std::unique_ptr<PcLink> App::makeLink() {
    PcLink::Hooks hooks;
    hooks.problem = [this](const std::string& text) { status_->problem(text); };
    hooks.refresh = [this] { status_->refresh(); };
    hooks.keysIn = [this] {
        settings_->refreshShown();
        guide_->keysIn();
    };
    hooks.after = [this](double secs, std::function<void()> fn) { after(secs, std::move(fn)); };
    hooks.layout = [this]() -> const Layout& { return desk_->layout(); };
    hooks.screen = [this](const std::string& id) { return desk_->screen(id); };
    hooks.setups = [this]() -> const Setups& { return desk_->setups(); };
    hooks.jump = [this] { return jumps_->jump(); };
    hooks.budget = [this] { return handOver_->budget(); };
    // An installed quit handler takes precedence; without one the event loop ends in the ordinary
    // way.
    hooks.quit = [this] { quit ? quit() : QCoreApplication::quit(); };
    return std::make_unique<PcLink>(d, prefs, platform_, overlays, commandLine_, std::move(hooks));
}

// The hub is handed over by the link's wire call; the hand-over registers its own callbacks on the
// same hub last.
void App::wireHub() {
    link_->wire([this](Hub& h) {
        h.onConfirm = [this](const std::string& pc, const std::optional<std::string>& code) {
            guide_->confirm(pc, code);
        };
        h.onPaired = [this](const std::string& pc) { guide_->paired(pc); };
        h.onPairLeft = [this](const std::string& pc) { guide_->pairLeft(pc); };
        h.onPairUnsaved = [this](const std::string& pc) { guide_->pairUnsaved(pc); };
        h.onCodeSpent = [this](const std::string& code, bool paired) {
            guide_->codeSpent(code, paired);
        };
        // An edge report switches screens only with the edge backup preference on and only when
        // the mouse is on a screen of the reporting PC; a report from another PC, or a mouse on no
        // known screen, is ignored.
        h.onEdge = [this](const std::string& pc, bool right) {
            if (!prefs.edgeBackup()) {
                return;
            }
            std::optional<Screen> s = desk_->screen(focus_->router().mouse);
            if (s && s->computer == pc) {
                input_->edgeSwitch(*s, right);
            }
        };
        h.onActivity = [this](const std::string& pc) { remote_->remoteActivity(pc); };
        h.onRemoteInput = [this](const std::string& pc, const std::string& line) {
            remote_->remoteInput(pc, line);
        };
        h.fastMove = [this](const std::string& pc, std::int64_t dx, std::int64_t dy) {
            return remote_->fastMove(pc, dx, dy);
        };
        h.onCapOff = [this](const std::string& pc) { remote_->capTakenBack(pc); };
        // The link has taken the set of linked PCs when these run.
        h.onChange = [this] {
            const std::set<std::string>& connected = link_->connected();
            DeskModel& model = desk_->model();
            model.agents.assign(connected.begin(), connected.end());
            model.changed();
            desk_->checkSetup();
            link_->forgetSentJump(); // a PC that just logged in has no recipe yet
            link_->sendJump();
            input_->updateGrabs();
            // Status is refreshed last, so it shows the agents, setup, jump and grabs as the steps
            // above left them.
            status_->refresh();
        };
        h.onDisplays = [this](const std::string& pc, const std::vector<DisplayInfo>& displays) {
            desk_->mergePCDisplays(pc, shownPCName(pc), displays);
            // For example a PC named pc1 reporting two displays logs "pc1 has 2 monitor(s)".
            log(pc + " has " + std::to_string(displays.size()) + " monitor(s)");
        };
        h.onLost = [this](const std::string& pc) {
            remote_->sourceLost(pc);
            // The loop runs over a copy of the screens, so it stays valid if applying a focus
            // change alters the desk's list.
            for (const Screen& s : std::vector<Screen>(desk_->layout().screens)) {
                // Screens with no computer, which are this computer's, and screens of PCs still
                // linked are skipped; only a screen of a PC now gone that holds the keys or the
                // mouse moves focus.
                if (!s.computer || link_->connected().contains(*s.computer)) {
                    continue;
                }
                if (focus_->router().keys == s.id || focus_->router().mouse == s.id) {
                    focus_->apply(focus_->router().lost(s.id));
                }
            }
            input_->updateGrabs();
            status_->refresh();
        };
        handOver_->wire(h);
    });
}

} // namespace helm
