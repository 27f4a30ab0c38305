// Input from the PCs' own keyboards and mice: which PC drives the desk, its captures, and each
// of its keys, buttons, moves and wheel steps played here, relayed or dropped.
#include "app/RemoteInput.h"
#include "app/DeskKeeper.h"
#include "app/FocusMoves.h"
#include "app/GazeFollow.h"
#include "app/Log.h"
#include "app/PcLink.h"
#include "app/Questions.h"
#include "desk/Prefs.h"
#include "input/KeyMap.h"
#include "input/WheelAccumulator.h"
#include "link/Hub.h"
#include "link/Wire.h"
#include "platform/MediaClock.h"
#include "platform/Platform.h"

#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

namespace helm {

namespace {

// The modifier flag each key gives the events posted while it is down.
std::uint64_t flagOf(int code) {
    // Each case group maps a key code to the one modifier flag it gives; the paired cases give the
    // same flag, and any other code gives 0, so it adds nothing to the flags.
    switch (code) {
    case 55:
    case 54:
        return 0x100000;
    case 56:
    case 60:
        return 0x20000;
    case 58:
    case 61:
        return 0x80000;
    case 59:
    case 62:
        return 0x40000;
    case 57:
        return 0x10000;
    default:
        return 0;
    }
}

// A PC's numbers beyond these come from a broken or hostile agent, never from a hand.
constexpr std::int64_t maxKeyCode = 0xFFFF;
constexpr std::int64_t maxButton = 31;
constexpr std::int64_t maxDelta = 32'767;

// Splits on single spaces and keeps only the words that parse whole as signed 64-bit integers, in
// order. Empty words (from doubled spaces), letters and values out of range are dropped. For "k 12
// 1" the leading 'k' drops out and the result is {12, 1}.
std::vector<std::int64_t> numbers(const std::string& line) {
    std::vector<std::int64_t> out;
    std::istringstream in(line);
    for (std::string w; std::getline(in, w, ' ');) {
        std::int64_t v = 0;
        const char* end = w.data() + w.size();
        // An explicit plus sign reads as a decimal parse reads it.
        const char* begin = w.data() + (w.size() > 1 && w[0] == '+' && w[1] != '-' ? 1 : 0);
        // A lone "+" is not stripped and fails, and so does "+-5", which is left starting at the
        // plus.
        auto [ptr, ec] = std::from_chars(begin, end, v);
        if (!w.empty() && ec == std::errc() && ptr == end) {
            out.push_back(v);
        }
    }
    return out;
}

// Inclusive at both ends.
bool within(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return v >= lo && v <= hi;
}

} // namespace

RemoteInput::RemoteInput(const DeskKeeper& desk, Platform& platform, Prefs& prefs, PcLink& link,
                         FocusMoves& focus, const GazeFollow& gaze, bool simOnly, bool iso)
    : platform_(platform), prefs_(prefs), link_(link), focus_(focus), gaze_(gaze),
      simOnly_(simOnly), iso_(iso), desk_(desk) {
    // The link's signals drive everything here; fastMove is called from the hub's queue, not the
    // main thread.
    connect(&link, &PcLink::activity, this, &RemoteInput::remoteActivity);
    connect(&link, &PcLink::remoteInput, this, &RemoteInput::remoteInput);
    connect(&link, &PcLink::capOff, this, &RemoteInput::capTakenBack);
    connect(&link, &PcLink::pcLost, this, &RemoteInput::sourceLost);
    link.fastMove = [this](const std::string& pc, std::int64_t dx, std::int64_t dy) {
        return fastMove(pc, dx, dy);
    };
    // After every batch of focus moves the captures follow focus.
    connect(&focus, &FocusMoves::settled, this, &RemoteInput::updateCaps);
    // The focus router was reset, so neither what was played here nor what the old router counted
    // as held is kept.
    connect(&focus, &FocusMoves::unstuck, this, [this] {
        releaseAllInjected(); // nothing a PC pressed here stays down
        forgetRouterHeld();   // the fresh state machine holds nothing
    });
}

RemoteInput::~RemoteInput() = default;

// Returns early when remote input is off, the PC already drives, it is not linked, or it may not
// yet control this computer.
void RemoteInput::remoteActivity(const std::string& pc) {
    // Only a connected PC can be captured and handed back: any other would keep the desk.
    if (!prefs_.allInputs() || source_ == pc || !link_.connected().contains(pc) ||
        !allowsInput(pc)) {
        return;
    }
    source_ = pc;
    log("input source → " + pc);
    updateCaps();
}

// A PC that is not allowed is asked about at most once, until Allow is clicked: "Not now" leaves
// it in askedInput_, so later activity from it is ignored without asking again. The name shown is
// that of the first layout screen of that PC, or the PC id when it has none.
bool RemoteInput::allowsInput(const std::string& pc) {
    const std::vector<std::string>& allowed = prefs_.allowedPCs();
    if (simOnly_ || std::find(allowed.begin(), allowed.end(), pc) != allowed.end()) {
        return true;
    }
    if (askedInput_.contains(pc)) {
        return false;
    }
    askedInput_.insert(pc);
    std::string name = pc;
    for (const Screen& s : desk_.layout().screens) {
        if (s.computer == pc) {
            name = s.computerName;
            break;
        }
    }
    // Test seam: the question goes to the hook instead of a box.
    if (askInput) {
        askInput(pc, name);
        return false;
    }
    // Never a nested event loop: the question waits while input and the link carry on.
    QTimer::singleShot(0, [this, pc, name, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) {
            return;
        }
        Questions::askControl(name, [this, pc, alive] {
            if (!alive.expired()) {
                inputAllowed(pc);
            }
        });
    });
    return false;
}

// Adding the PC only when it is absent keeps the list free of duplicates.
void RemoteInput::inputAllowed(const std::string& pc) {
    std::vector<std::string> allowed = prefs_.allowedPCs();
    if (std::find(allowed.begin(), allowed.end(), pc) == allowed.end()) {
        allowed.push_back(pc);
        prefs_.set(PrefKey::allowedPCs, std::move(allowed));
    }
    askedInput_.erase(pc);
    log(pc + " may control this Mac");
}

// Local use takes the desk back; updateCaps then sends "cap 0" to the PC that was captured.
void RemoteInput::localInputUsed() {
    if (!source_) {
        return;
    }
    const std::string was = *source_;
    source_.reset();
    log("input source → this Mac (was " + was + ")");
    updateCaps();
}

// A PC is captured only while it is the source, has not taken its input back, and is not itself
// where the keys go. Its keys would otherwise come back to it. Reaching a PC with key focus clears
// its take-back, so it can be captured again.
void RemoteInput::updateCaps() {
    const std::optional<Screen> keys = desk_.screen(focus_.router().keys);
    if (keys && keys->computer) {
        capOff_.erase(*keys->computer);
    }
    std::vector<std::string> ended;
    for (const std::string& p : link_.connected()) {
        const bool should = prefs_.allInputs() && source_ == p && !capOff_.contains(p) &&
                            !(keys && keys->computer == p);
        if (should && !capped_.contains(p)) {
            link_.post(Wire::capture(desk_.label(focus_.router().keys)), p);
            capped_.insert(p);
            log(p + ": its keyboard and mouse → " + focus_.router().keys);
        } else if (!should && capped_.contains(p)) {
            link_.post("cap 0", p);
            capped_.erase(p);
            releaseInjected(p); // the capture's keys must not outlive it
            log(p + ": its keyboard and mouse stay on it");
            ended.push_back(p);
        }
    }
    // Disconnected PCs leave capped_ here without a "cap 0", since there is no link to send it on.
    for (auto it = capped_.begin(); it != capped_.end();) {
        it = link_.connected().contains(*it) ? std::next(it) : capped_.erase(it);
    }
    updateMoveRoute();
    // Last: a released button may move focus, which comes back here.
    for (const std::string& p : ended) {
        releaseRouterHeld(p);
    }
}

// capOff_ keeps updateCaps from capturing the PC again until the key focus reaches it.
void RemoteInput::capTakenBack(const std::string& pc) {
    capOff_.insert(pc);
    capped_.erase(pc);
    releaseInjected(pc);
    log(pc + " took its input back (hotkey)");
    updateCaps();
    releaseRouterHeld(pc);
}

// The offsets match the ones remoteInput gives these keys and buttons when it tells focus about
// them, so the releases match the presses.
void RemoteInput::releaseRouterHeld(const std::string& pc) {
    auto it = routerHeld_.find(pc);
    if (it == routerHeld_.end()) {
        return;
    }
    const Held held = std::move(it->second);
    routerHeld_.erase(it);
    // Their releases will never come: focus would stop following the look until unstick.
    std::set<int> keys, buttons;
    for (int key : held.keys) {
        keys.insert(key + 10000);
    }
    for (int button : held.buttons) {
        buttons.insert(button + 10);
    }
    focus_.release(keys, buttons, mediaNow());
}

void RemoteInput::releaseInjected(const std::string& pc) {
    auto it = injected_.find(pc);
    if (it == injected_.end()) {
        return;
    }
    // A copy, because typeHere and clickHere change injected_[pc] while the loop walks its sets.
    const Held held = it->second;
    for (int key : held.keys) {
        typeHere(pc, key, false);
    }
    for (int button : held.buttons) {
        clickHere(pc, button, false);
    }
    injected_.erase(pc);
    updateLocalFlags();
}

// Names are gathered first because releaseInjected erases entries from the map.
void RemoteInput::releaseAllInjected() {
    std::vector<std::string> pcs;
    for (const auto& [pc, held] : injected_) {
        pcs.push_back(pc);
    }
    for (const std::string& pc : pcs) {
        releaseInjected(pc);
    }
}

// Only a captured PC's lines count. Each line goes to the PC whose screen has the keys (for 'k')
// or the mouse (for 'b', 'm', 'w'). It is played here when that screen belongs to no linked PC.
// When that PC is the sender, the line is neither sent back nor played.
void RemoteInput::remoteInput(const std::string& pc, const std::string& line) {
    if (!prefs_.allInputs() || !capped_.contains(pc) || line.empty()) {
        return;
    }
    const std::vector<std::int64_t> nums = numbers(line);
    const double t = mediaNow();
    // Relays the line unchanged; false when it is to be played here.
    auto relay = [&](const std::optional<std::string>& target) {
        if (target && *target != pc) {
            link_.post(line, *target);
        }
        return target.has_value();
    };
    switch (line[0]) {
    case 'k': {
        if (nums.size() < 2 || !within(nums[0], 0, maxKeyCode)) {
            return;
        }
        const int code = static_cast<int>(nums[0]);
        // Only a second number of exactly 1 is a press; any other value is a release.
        const bool down = nums[1] == 1;
        if (down) {
            // The 10000 offset keeps remote key codes apart from local ones in the focus router.
            focus_.keyDown(code + 10000, t);
            routerHeld_[pc].keys.insert(code);
        } else {
            focus_.keyUp(code + 10000, t);
            routerHeld_[pc].keys.erase(code);
        }
        if (!relay(link_.agentName(focus_.router().keys))) {
            typeHere(pc, code, down);
        }
        break;
    }
    case 'b': {
        if (nums.size() < 2 || !within(nums[0], 0, maxButton)) {
            return;
        }
        const int number = static_cast<int>(nums[0]);
        const bool down = nums[1] == 1;
        if (down) {
            routerHeld_[pc].buttons.insert(number);
        } else {
            routerHeld_[pc].buttons.erase(number);
        }
        focus_.button(number + 10, down);
        if (!relay(link_.agentName(focus_.router().mouse))) {
            clickHere(pc, number, down);
        }
        // Button 0 decides whether a move is a drag, so the route is rebuilt.
        updateMoveRoute();
        break;
    }
    case 'm':
        if (nums.size() < 2 || !within(nums[0], -maxDelta, maxDelta) ||
            !within(nums[1], -maxDelta, maxDelta)) {
            return;
        }
        if (!relay(link_.agentName(focus_.router().mouse))) {
            moveHere(nums[0], nums[1]);
        }
        break;
    case 'w':
        // Exactly two numbers: the vertical step first, then the horizontal one.
        if (nums.size() != 2 || !within(nums[0], -maxDelta, maxDelta) ||
            !within(nums[1], -maxDelta, maxDelta)) {
            return;
        }
        if (!relay(link_.agentName(focus_.router().mouse))) {
            scrollHere(nums[0], nums[1]);
        }
        break;
    default:
        break;
    }
}

// A flag stays set while any PC holds any key that maps to it. Keys with no mapping add nothing.
void RemoteInput::updateLocalFlags() {
    std::uint64_t flags = 0;
    for (const auto& [pc, held] : injected_) {
        for (int key : held.keys) {
            if (std::optional<int> code = KeyMap::code(key, iso_)) {
                flags |= flagOf(*code);
            }
        }
    }
    localFlags_ = flags;
}

// The scan is recorded as held before it is mapped, so release covers every recorded scan. A scan
// with no mapping is never posted.
void RemoteInput::typeHere(const std::string& pc, int scan, bool down) {
    Held& held = injected_[pc];
    if (down) {
        held.keys.insert(scan);
    } else {
        held.keys.erase(scan);
    }
    const std::optional<int> code = KeyMap::code(scan, iso_);
    if (!code) {
        return;
    }
    // A flag stays while any key giving it is held, whichever PC holds it.
    updateLocalFlags();
    if (simOnly_) {
        injectLog_.push_back("key " + std::to_string(*code) + (down ? " 1" : " 0"));
        return;
    }
    // XTest events carry no flags of their own: a modifier acts because its key is down.
    if (platform_.input) {
        platform_.input->postKey(*code, down);
    }
}

void RemoteInput::clickHere(const std::string& pc, int button, bool down) {
    Held& held = injected_[pc];
    if (down) {
        held.buttons.insert(button);
    } else {
        held.buttons.erase(button);
    }
    if (simOnly_) {
        injectLog_.push_back("button " + std::to_string(button) + (down ? " 1" : " 0"));
        return;
    }
    if (platform_.input) {
        // Buttons 0 and 1 pass as they are; every higher button is posted as 2 (5 → 2).
        platform_.input->postButton(button <= 1 ? button : 2, down);
    }
}

// The union of all local displays. With no displays reported, the default Bounds is returned
// unchanged.
MoveRoute::Bounds RemoteInput::localBounds() const {
    MoveRoute::Bounds b;
    bool first = true;
    if (platform_.displays) {
        for (const DisplayInfo& d : platform_.displays->displays()) {
            if (first) {
                b = {d.x, d.y, d.x + d.w, d.y + d.h};
                first = false;
            } else {
                b = {std::min(b.minX, d.x), std::min(b.minY, d.y), std::max(b.maxX, d.x + d.w),
                     std::max(b.maxY, d.y + d.h)};
            }
        }
    }
    return b;
}

// Starts from the pointer's location, or the centre of all displays when it is unknown. The bounds
// work out where the delta lands from there.
void RemoteInput::moveHere(std::int64_t dx, std::int64_t dy) {
    if (simOnly_) {
        injectLog_.push_back("move " + std::to_string(dx) + " " + std::to_string(dy));
        return;
    }
    if (!platform_.input) {
        return;
    }
    const MoveRoute::Bounds box = localBounds();
    Pointer::Point at{box.midX(), box.midY()};
    if (Pointer* p = focus_.pointer()) {
        at = p->location().value_or(at);
    }
    auto [x, y] = box.moved(at.x, at.y, double(dx), double(dy));
    platform_.input->postMotion(x, y);
}

void RemoteInput::scrollHere(std::int64_t dy, std::int64_t dx) {
    if (simOnly_) {
        injectLog_.push_back("wheel " + std::to_string(dy) + " " + std::to_string(dx));
        return;
    }
    if (platform_.input) {
        // Wheel units to points; std::round takes halves away from zero.
        const double y = std::round(double(dy) / WheelAccumulator::unitsPerPoint);
        const double x = std::round(double(dx) / WheelAccumulator::unitsPerPoint);
        platform_.input->postScroll(y, x);
    }
}

// Publishes the route the hub's queue reads in fastMove. It is cleared when no captured PC drives,
// and in simulation. When the mouse's screen is the source PC itself, the route is neither local
// nor to an agent.
void RemoteInput::updateMoveRoute() {
    if (!source_ || !capped_.contains(*source_) || simOnly_) {
        moveRoute_.set(std::nullopt);
        return;
    }
    MoveRoute r;
    r.pc = *source_;
    const std::optional<std::string> a = link_.agentName(focus_.router().mouse);
    r.toLocal = !a;
    if (a && *a != *source_) {
        r.agent = a;
    }
    r.bounds = localBounds();
    for (const auto& [pc, held] : injected_) {
        r.drag = r.drag || held.buttons.contains(0);
    }
    moveRoute_.set(std::move(r));
}

// Runs on the hub's queue. false hands moves from other PCs, or any move while no route is
// published, to the main thread. true means handled here, including moves that are dropped.
bool RemoteInput::fastMove(const std::string& pc, std::int64_t dx, std::int64_t dy) {
    const std::optional<MoveRoute> r = moveRoute_.get();
    if (!r || r->pc != pc) {
        return false;
    }
    if (!within(dx, -maxDelta, maxDelta) || !within(dy, -maxDelta, maxDelta)) {
        return true; // dropped here, as the main thread's road would drop it
    }
    if (r->toLocal) {
        if (PointerPoster* poster = platform_.poster.get()) {
            Pointer::Point at =
                poster->location().value_or(Pointer::Point{r->bounds.midX(), r->bounds.midY()});
            auto [x, y] = r->bounds.moved(at.x, at.y, double(dx), double(dy));
            poster->moveTo({x, y});
        }
        return true;
    }
    // Without a hub there is nothing to send on. When the route names neither here nor another PC,
    // the move is still taken and dropped.
    if (r->agent && link_.hubMade()) {
        link_.sendOnQueue(Wire::move(dx, dy), *r->agent);
    }
    return true;
}

// Losing a PC that does not drive only releases what it held. Losing the source restarts the focus
// router, so every count of held keys and buttons is dropped, and every other PC gets a release.
void RemoteInput::sourceLost(const std::string& pc) {
    capped_.erase(pc);
    capOff_.erase(pc);
    releaseInjected(pc);
    if (source_ != pc) {
        updateMoveRoute();
        releaseRouterHeld(pc);
        return;
    }
    routerHeld_.clear(); // the new state machine below holds nothing
    source_.reset();
    for (const std::string& other : link_.connected()) {
        link_.post(Wire::release, other);
    }
    emit pcsLetGo(); // the release let go of them all
    focus_.restartRouter();
    // Unless focus follows the eyes, focus is paused once the remote source is gone.
    if (!gaze_.followEyes()) {
        focus_.setPaused(true);
    }
    // The pointer may have been held still for the lost PC.
    if (Pointer* p = focus_.pointer()) {
        p->setAttached(true);
    }
    updateMoveRoute();
}

} // namespace helm
