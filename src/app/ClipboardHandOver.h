#pragma once

#include "app/ClipOrder.h"
#include "desk/Layout.h"
#include "link/Clip.h"
#include "link/LinkBudget.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace helm {

class Clipboard;
class Hub;
class PcLink;
class Prefs;
class SerialQueue;
struct Platform;
namespace LocalClipboard {
struct Look;
}

// The clipboard follows keyboard focus: this computer's clipboard is offered to the PC that
// focus reaches, and a PC that focus leaves is asked for its clipboard, which goes on to this
// computer or to the next PC. What goes to each PC goes in the order it was decided, and what
// waits for a PC stays within the link's budget. Called on the main thread; reading, encoding
// and storing clips run on the hand-over's own queue.
class ClipboardHandOver {
public:
    // What the hand-over asks of the rest of the program.
    struct Hooks {
        std::function<void(const std::string& text)> note;
        // A note of something that went wrong.
        std::function<void(const std::string& text)> problem;
        // Runs fn once, secs seconds from now.
        std::function<void(double secs, std::function<void()> fn)> after;
        std::function<const Layout&()> layout;
        std::function<std::optional<Screen>(const std::string& id)> screen;
    };

    // platform: its clipboard, a named one in memory when it has none; link: the PCs linked now
    // and the lines to them.
    ClipboardHandOver(Platform& platform, const Prefs& prefs, PcLink& link, Hooks hooks);
    // Stops every read of another program's clipboard first: the queue finishes its work
    // before it goes, and no such read may keep it waiting.
    ~ClipboardHandOver();

    ClipboardHandOver(const ClipboardHandOver&) = delete;
    ClipboardHandOver& operator=(const ClipboardHandOver&) = delete;

    // Hands the hub's clipboard news to the hand-over: a PC's clip, a PC gone.
    void wire(Hub& h);
    // Keyboard focus moved from one screen to another: the clipboard follows it.
    void handOff(const std::string& from, const std::string& to);
    // A PC's answer to "C".
    void clipArrived(const std::string& pc, std::optional<Clip> clip);
    // The hand-over's clipboard: the desktop's, or the named one of simulation mode.
    Clipboard& clipboard();
    // Received files older than a day go, on the hand-over's queue.
    void tidyInbox();
    // A hand-over under way is not waited for: reads of another program's clipboard end now.
    void stopReading();

    // What waits to be sent to each PC, from the read of a clip for it to its socket; shared
    // with the hub. A clip that would pass its limit is not sent.
    const std::shared_ptr<LinkBudget>& budget() const { return budget_; }
    // The PCs asked for their clipboard whose answer has not come, and where it goes.
    const std::map<std::string, std::string>& pendingClip() const { return pendingClip_; }

    // Test seam: a line for a PC's data link and what to call once it was written or not (the
    // hub's postData when empty).
    std::function<void(std::string line, const std::string& pc, std::function<void(bool)> done)>
        postDataLine;
    // Test seam: another budget, set before the hub is made.
    std::shared_ptr<LinkBudget>& budgetForTest() { return budget_; }

private:
    Platform& platform_;
    const Prefs& prefs_;
    PcLink& link_;
    Hooks hooks_;

    // Offers this computer's clipboard to a PC.
    void pushLocalClipboard(const std::string& pc);
    bool allowed(const Clip& clip) const;
    // share: what the line was counted as while it was prepared, handed on to the link.
    void postData(std::string line, const std::string& pc, std::function<void(bool)> done,
                  LinkBudget::Hold share = nullptr);
    std::string clipLabel(const std::string& pc) const;
    // Goes on with a push once the clipboard was looked at; n is its change count then, and
    // ticket the push's place in clipOrder_, taken when the push was decided.
    void pushLook(const std::string& pc, long n, ClipOrder::Ticket ticket, LinkBudget::Hold share,
                  LocalClipboard::Look look);
    // A clip for pc is decided, a push or a PC's clip passed on: its place in clipOrder_ and
    // its share of what waits for pc. It replaces every earlier clip for pc that has not
    // started going out, whose memory and share are given back at once.
    ClipOrder::Ticket beginClip(const std::string& pc, LinkBudget::Hold& share);
    // A clip for pc did not go: logged each time, told in a note once until one goes again.
    void clipNotSent(const std::string& pc, const std::string& summary, bool refused);
    // A push handed to the link holds what was decided after it for ClipOrder::hold at most.
    void holdNoLonger(const std::string& pc, ClipOrder::Ticket ticket);

    std::map<std::string, std::string> pendingClip_;
    // The clipboard's change count when each PC in pendingClip_ was asked: an answer that comes
    // after the user copied something here does not overwrite it.
    std::map<std::string, long> pendingCount_;
    // The clipboard's change count last offered to each PC.
    std::map<std::string, long> sentClip_;
    // Pushes, releases and asks to each PC go out in the order they were decided.
    ClipOrder clipOrder_;
    std::shared_ptr<LinkBudget> budget_;
    std::set<std::string> notSentTold_;
    // Work posted for later holds this weakly, so it does nothing once the hand-over is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SerialQueue& clipQueue();
    // Reads, encodes and stores clips; last, so its work is done before the rest goes.
    std::unique_ptr<SerialQueue> clipQueue_;
};

} // namespace helm
