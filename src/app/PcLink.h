#pragma once

#include "app/Services.h"
#include "desk/DisplayInfo.h"
#include "desk/Layout.h"
#include "desk/Setups.h"
#include "link/Clip.h"
#include "link/LinkBudget.h"
#include "overlays/JumpRecipe.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace helm {

class DeskKeeper;
class CommandLine;
class Defaults;
class DefaultsKeyValues;
class Hub;
class HubLog;
class LocalOverlays;
class Prefs;
class SecretKeeper;
struct PCKeys;
struct Platform;

// The link to the PCs: the hub, the secret and keys it runs on, which PCs are linked now and
// what every linked PC is told (the jump effect, the screens' numbers). The hub is made on
// first use; the stored keys are read for it off the main thread, and no PC is let in, or
// paired, before they are in. What the PCs do reaches the rest of the program as this part's
// signals, each sent with the log lines it causes counted against the PC it concerns.
// Everything here runs on the main thread.
class PcLink : public QObject {
    Q_OBJECT

public:
    PcLink(Services& services, DeskKeeper& desk, Defaults& d, Prefs& prefs, Platform& platform,
           LocalOverlays& overlays, const CommandLine& commandLine);
    ~PcLink();

    PcLink(const PcLink&) = delete;
    PcLink& operator=(const PcLink&) = delete;

    // Whether the hub was created: what would only tell it something needs no hub made for it.
    // The hub's queue asks it too, for a PC's pointer moves, once the hub is wired.
    bool hubMade() const { return hub_ != nullptr; }
    // Makes the hub and wires it: its log, the keys it keeps, its problems, who is linked, and
    // every line from a PC turned into this part's signals.
    void wire();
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
    // A line to a PC's data link, behind what waits there; done tells whether it was written.
    // share: the budget's hold on the content it carries.
    void postData(std::string line, const std::string& pc, std::function<void(bool)> done,
                  LinkBudget::Hold share);
    // The clipboard content waiting for that PC gives way to a newer one.
    void dropReplaced(const std::string& pc);
    // A line sent from the hub's own queue, for a PC's pointer moves.
    void sendOnQueue(const std::string& line, const std::string& pc);
    // Pairing: the code a PC may pair with (none: pairing closed); the user's answer to "does
    // the PC show this code".
    void setPairCode(const std::optional<std::string>& code);
    void confirmPairing(bool ok);
    // What waits to be sent to each PC, shared with the clipboard hand-over.
    const std::shared_ptr<LinkBudget>& budget() const { return budget_; }
    // Every screen's number on it for 3 s from the latest call.
    void identify();

    // The hub's log: what it holds back written now (every tick), and at quit what it still
    // counts.
    void flushLog();
    void finishLog();
    // At quit: every PC lets go of what it holds for us, the lines leave, and the keyring gets
    // a moment for what was just changed.
    void finish();

    // Asked on the hub's queue for a PC's pointer move; true when it was taken there.
    std::function<bool(const std::string& pc, std::int64_t dx, std::int64_t dy)> fastMove;

    // Test seam: the line posted to a PC (the hub's post when empty).
    std::function<void(const std::string& line, const std::string& pc)> postLine;
    // Test seams: the hub itself (made on first use); another budget, set before it is made.
    Hub& hubForTest() { return hub(); }
    std::shared_ptr<LinkBudget>& budgetForTest() { return budget_; }
    // Test seams: the linked PCs and the hub's problem, arranged without a hub.
    std::set<std::string>& connectedForTest() { return connected_; }
    std::optional<std::string>& problemForTest() { return problem_; }

signals:
    // The stored keys are in: the Computers page says where they are kept.
    void keysIn();
    // The successor of a new secret is on its way: this run ends.
    void runEnds();
    // The set of linked PCs changed (connected() has it already); a PC's link was lost.
    void pcsChanged();
    void pcLost(const std::string& pc);
    // Pairing: a PC asks to pair (code: the code to compare, none when it needs no compare);
    // it is paired; it left before the end; a code was used up.
    void pairConfirm(const std::string& pc, const std::optional<std::string>& code);
    void paired(const std::string& pc);
    void pairLeft(const std::string& pc);
    // A PC's pairing failed because its key couldn't be stored.
    void pairUnsaved(const std::string& pc);
    void codeSpent(const std::string& code, bool paired);
    // A PC's monitors, as it reported them.
    void displaysReported(const std::string& pc, const std::vector<helm::DisplayInfo>& displays);
    // A PC's pointer pushed at its left or right edge; someone used its own keyboard or mouse;
    // a line of its captured input; it took its capture back.
    void edgeHit(const std::string& pc, bool right);
    void activity(const std::string& pc);
    void remoteInput(const std::string& pc, const std::string& line);
    void capOff(const std::string& pc);
    // A PC's clipboard, asked for with number (nothing when it would not decode); the one
    // receiver may take the content.
    void clipArrived(const std::string& pc, std::int64_t number, std::optional<helm::Clip>& clip);

private:
    // The hub, created on first use; the stored keys are read for it off the main thread, and
    // it listens once they are in.
    Hub& hub();

    Defaults& d_;
    Prefs& prefs_;
    Platform& platform_;
    LocalOverlays& overlays_;
    const CommandLine& commandLine_;
    const bool simOnly_;
    Services& services_;
    DeskKeeper& desk_;

    std::set<std::string> connected_;
    std::optional<std::string> problem_;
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
    std::shared_ptr<LinkBudget> budget_;
    // Work posted for later holds this weakly, so it does nothing once the link is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace helm
