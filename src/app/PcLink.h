#pragma once

#include "desk/Layout.h"
#include "desk/Setups.h"
#include "overlays/JumpRecipe.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace helm {

class CommandLine;
class Defaults;
class DefaultsKeyValues;
class Hub;
class HubLog;
class LinkBudget;
class LocalOverlays;
class Prefs;
class SecretKeeper;
struct PCKeys;
struct Platform;

// The link to the PCs: the hub, the secret and keys it runs on, which PCs are linked now and
// what every linked PC is told (the jump effect, the screens' numbers). The hub is made on
// first use; the stored keys are read for it off the main thread, and no PC is let in, or
// paired, before they are in. Everything here runs on the main thread.
class PcLink {
public:
    // What the link asks of the rest of the program.
    struct Hooks {
        // A problem the user must know of: the keys, the network, a new secret.
        std::function<void(const std::string& text)> problem;
        std::function<void()> refresh;
        // The stored keys are in: the Computers page says where they are kept.
        std::function<void()> keysIn;
        // Runs fn once, secs seconds from now.
        std::function<void(double secs, std::function<void()> fn)> after;
        std::function<const Layout&()> layout;
        std::function<std::optional<Screen>(const std::string& id)> screen;
        std::function<const Setups&()> setups;
        // The jump recipe in force; none for "off".
        std::function<std::optional<JumpRecipe>()> jump;
        // What waits to be sent to each PC, shared with the clipboard hand-over.
        std::function<std::shared_ptr<LinkBudget>()> budget;
        // Ends this run; called posted, once the successor of a new secret is on its way.
        std::function<void()> quit;
    };

    PcLink(Defaults& d, Prefs& prefs, Platform& platform, LocalOverlays& overlays,
           const CommandLine& commandLine, Hooks hooks);
    ~PcLink();

    PcLink(const PcLink&) = delete;
    PcLink& operator=(const PcLink&) = delete;

    // The hub, created on first use; the stored keys are read for it off the main thread, and
    // it listens once they are in.
    Hub& hub();
    // Whether the hub was created: what would only tell it something needs no hub made for it.
    // The hub's queue asks it too, for a PC's pointer moves, once the hub is wired.
    bool hubMade() const { return hub_ != nullptr; }
    // Wires the hub's own side: its log, the keys it keeps, its problems and who is linked.
    // others hands the hub's news to the rest of the program; every callback it sets runs with
    // the log lines it causes counted against the PC it concerns.
    void wire(const std::function<void(Hub&)>& others);
    // Starts listening once the keys are in; a start that cannot get the ports says why in
    // problem().
    void startHub();
    // The hub follows the "Tailscale only" preference, restarting when it already listens.
    void applyTailscaleOnly();
    // Forgets a PC's key, once the stored keys are in.
    void forget(const std::string& pc);
    // Starts over with a new shared secret: every PC forgotten, a successor started, this run
    // ended once the successor is on its way.
    void newSecret();

    // The PCs linked now, as the hub last told the main thread.
    const std::set<std::string>& connected() const { return connected_; }
    // The PC of that screen when it is in the layout and connected now.
    std::optional<std::string> agentName(const std::string& id) const;
    // Whether a PC's key given now can be stored, so a pairing kept: false for the run once the
    // stored keys proved unreadable.
    bool keysKept() const;
    // Why the hub cannot listen, in the health line's words.
    const std::optional<std::string>& problem() const { return problem_; }

    // A line to a PC's control link.
    void post(const std::string& line, const std::string& pc);
    // Gives every connected PC the jump effect in force, unless it already has it.
    void sendJump();
    // The PCs may lack the effect (one just logged in): the next sendJump sends it again.
    void forgetSentJump() { sentJump_.clear(); }
    // Every screen's number on it for 3 s from the latest call.
    void identify();

    // The hub's log: what it holds back written now (every tick), and at quit what it still
    // counts.
    void flushLog();
    void finishLog();
    // At quit: every PC lets go of what it holds for us, the lines leave, and the keyring gets
    // a moment for what was just changed.
    void finish();

    // Test seam: the line posted to a PC (the hub's post when empty).
    std::function<void(const std::string& line, const std::string& pc)> postLine;
    // Test seams: the linked PCs and the hub's problem, arranged without a hub.
    std::set<std::string>& connectedForTest() { return connected_; }
    std::optional<std::string>& problemForTest() { return problem_; }

private:
    Defaults& d_;
    Prefs& prefs_;
    Platform& platform_;
    LocalOverlays& overlays_;
    const CommandLine& commandLine_;
    const bool simOnly_;
    Hooks hooks_;

    std::set<std::string> connected_;
    std::optional<std::string> problem_;
    std::string sentJump_;
    int identifyRound_ = 0; // only the latest "show numbers" takes them off
    // Starts of the hub left to try while a relaunched run waits for the ports; -1 unread.
    int hubRetriesLeft_ = -1;

    std::unique_ptr<DefaultsKeyValues> secretDefaults_;
    std::unique_ptr<SecretKeeper> secrets_;
    // What changes the hub's keys or lets PCs in waits until the stored keys are in.
    bool keysIn_ = false;
    bool startAsked_ = false;
    std::vector<std::function<void()>> afterKeys_;
    void whenKeys(std::function<void()> fn);
    void keysArrived(PCKeys keys);
    // The new secret is stored: the successor starts and this run ends.
    void restartWithNewSecret();
    std::unique_ptr<Hub> hub_;       // after the secrets it reports to
    std::shared_ptr<HubLog> hubLog_; // the hub's lines, floods summarised
    // Work posted for later holds this weakly, so it does nothing once the link is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace helm
