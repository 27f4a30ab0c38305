// The clipboard follows keyboard focus: this computer's clipboard is offered to the PC that
// focus reaches, and a PC that focus leaves is asked for its clipboard, which goes on to this
// computer or to the next PC. Clipboard metadata is read here on the main thread; reading and
// encoding files and pictures, and storing received files, run on the clipboard's own queue so
// that input keeps flowing during a large clip.
#include "app/ClipboardHandOver.h"

#include "app/DeskKeeper.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "app/PcLink.h"
#include "desk/Prefs.h"
#include "link/Decimal.h"
#include "link/Hub.h"
#include "link/LocalClipboard.h"
#include "link/Wire.h"
#include "platform/OnMain.h"
#include "platform/Platform.h"
#include "platform/SerialQueue.h"
#include "platform/sim/MemoryClipboard.h"

#include <cctype>
#include <ctime>
#include <utility>

namespace helm {

namespace {

// Notes a clip of this size or less goes without the "Sending" note.
constexpr std::size_t quietBytes = 2'000'000;

std::string capitalised(std::string s) {
    if (!s.empty())
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// What a look would be told as before its files are read.
std::string lookSummary(const LocalClipboard::Look& look) {
    if (!look.isFiles)
        return look.ready.clip ? look.ready.clip->summary() : "clipboard";
    std::vector<ClipFile> names;
    for (const LocalClipboard::FileToRead& f : look.files)
        names.push_back({f.name, {}});
    return Clip::files(std::move(names)).summary();
}

// Why files from a PC were left out, when some of the `left` were for their names: ": its name
// can't be used", or nothing.
std::string namesWhy(std::size_t left, std::size_t unusable) {
    if (unusable == 0)
        return "";
    if (unusable == left)
        return left == 1 ? ": its name can't be used" : ": their names can't be used";
    return format(": %zu %s can't be used", unusable, unusable == 1 ? "name" : "names");
}

// The note for files from a PC: what was stored, and how many were not.
std::string receivedFilesNote(const std::string& summary, std::size_t stored, std::size_t left,
                              const std::string& why) {
    if (stored == 0)
        return format("%zu %s from the PC could not be stored", left,
                      left == 1 ? "file" : "files") +
               why + ".";
    std::string note = summary + " from the PC. Paste in your file manager.";
    if (left > 0)
        note += format(" %zu more could not be stored", left) + why + ".";
    return note;
}

// From the clipboard's queue: `go` runs there once the clip's share holds `bytes`, at once when
// they fit beside what waits for the PC. When they fit only once the clip going out to it has gone,
// the clip waits for that, unread or unencoded, its share holding `meanwhile` bytes; a newer clip
// may replace it meanwhile. `refused` runs when they would not fit even then; neither runs for a
// replaced clip.
void whenRoom(SerialQueue& queue, const std::weak_ptr<int>& alive, LinkBudget::Share& share,
              std::uint64_t bytes, std::uint64_t meanwhile, const std::string& pc,
              std::function<void()> go, const std::function<void()>& refused) {
    auto room = [&queue, alive, go](bool held) {
        // On the thread that made room, or replaced the clip; the queue is still there as long
        // as the program is, which the main thread knows.
        onMain([&queue, alive, go, held] {
            if (!alive.expired())
                queue.post([go, held] {
                    if (held)
                        go();
                }); // a replaced clip's content is freed there
        });
    };
    switch (share.reserveOrWait(bytes, meanwhile, room)) {
    case LinkBudget::Share::Fit::held:
        go();
        break;
    case LinkBudget::Share::Fit::waits:
        log("clipboard → " + pc + ": waits for the clip going out");
        break;
    case LinkBudget::Share::Fit::refused:
        if (!share.replaced())
            refused();
        break;
    }
}

} // namespace

ClipboardHandOver::ClipboardHandOver(Services& services, const DeskKeeper& desk, Platform& platform,
                                     const Prefs& prefs, PcLink& link)
    : platform_(platform), prefs_(prefs), link_(link), services_(services), desk_(desk) {
    connect(&link, &PcLink::clipArrived, this,
            [this](const std::string& pc, std::int64_t, std::optional<Clip>& clip) {
                clipArrived(pc, std::move(clip));
            });
    // A PC that comes back is offered the clipboard again: what it had may be gone with it.
    connect(&link, &PcLink::pcLost, this, [this](const std::string& pc) {
        sentClip_.erase(pc);
        clipOrder_.forget(pc);
        notSentTold_.erase(pc);
    });
}

ClipboardHandOver::~ClipboardHandOver() {
    stopReading();
}

void ClipboardHandOver::stopReading() {
    if (platform_.clipboard)
        platform_.clipboard->stopReading();
}

void ClipboardHandOver::tidyInbox() {
    clipQueue().post([] { LocalClipboard::tidyInbox(); });
}

Clipboard& ClipboardHandOver::clipboard() {
    if (!platform_.clipboard)
        platform_.clipboard = std::make_unique<MemoryClipboard>();
    return *platform_.clipboard;
}

SerialQueue& ClipboardHandOver::clipQueue() {
    if (!clipQueue_)
        clipQueue_ = std::make_unique<SerialQueue>("pivmor.clipboard");
    return *clipQueue_;
}

void ClipboardHandOver::postData(std::string line, const std::string& pc,
                                 std::function<void(bool)> done, LinkBudget::Hold share) {
    if (postDataLine)
        postDataLine(std::move(line), pc, std::move(done));
    else
        link_.postData(std::move(line), pc, std::move(done), std::move(share));
}

bool ClipboardHandOver::allowed(const Clip& clip) const {
    if (std::holds_alternative<Clip::Text>(clip.value))
        return prefs_.clipText();
    if (std::holds_alternative<Clip::Image>(clip.value))
        return prefs_.clipPictures();
    return prefs_.clipFiles();
}

void ClipboardHandOver::handOff(const std::string& from, const std::string& to) {
    const std::optional<Screen> a = desk_.screen(from);
    if (a && a->computer && link_.connected().contains(*a->computer)) {
        const std::string pc = *a->computer;
        // Behind a push to that PC still on its way, or it would answer with what it had.
        clipOrder_.after(pc, [this, pc, to, asked = clipboard().changeCount()] {
            link_.post(Wire::release, pc);
            pendingClip_[pc] = to;
            pendingCount_[pc] = asked;
            postData(Wire::askClip, pc, nullptr);
        });
        return;
    }
    const std::optional<Screen> b = desk_.screen(to);
    if (b && b->computer && link_.connected().contains(*b->computer)) {
        pushLocalClipboard(*b->computer);
    }
}

std::string ClipboardHandOver::clipLabel(const std::string& pc) const {
    if (link_.connected().contains(pc)) {
        for (const Screen& s : desk_.layout().screens) {
            if (s.computer == pc)
                return std::to_string(s.number) + " · " + s.computerName;
        }
    }
    return pc;
}

void ClipboardHandOver::pushLocalClipboard(const std::string& pc) {
    Clipboard& pb = clipboard();
    const long n = pb.changeCount();
    if (auto it = sentClip_.find(pc); it != sentClip_.end() && it->second == n)
        return;
    sentClip_[pc] = n; // before reading: what cannot go is not read again until it changes
    // The push's place among the lines to pc is taken now, before anything is read: asking
    // another program for its clipboard takes a while, and a release and ask decided in the
    // meantime must not overtake the push, or the PC would answer with what it had before.
    LinkBudget::Hold share;
    const ClipOrder::Ticket ticket = beginClip(pc, share);
    LocalClipboard::Look look = LocalClipboard::look(pb, prefs_.clipPictures());
    if (look.elsewhere) {
        // Another program holds the clipboard, and asking it waits for that program: that is
        // done on the clipboard's queue, so that input never waits for it.
        clipQueue().post([this, alive = std::weak_ptr<int>(alive_), look = std::move(look), pc, n,
                          ticket, share]() mutable {
            if (share->replaced())
                return; // a newer push came meanwhile: that program need not be asked
            auto done =
                std::make_shared<LocalClipboard::Look>(LocalClipboard::complete(std::move(look)));
            onMain([this, alive, done, pc, n, ticket, share] {
                if (!alive.expired())
                    pushLook(pc, n, ticket, share, std::move(*done));
            });
        });
        return;
    }
    pushLook(pc, n, ticket, share, std::move(look));
}

ClipOrder::Ticket ClipboardHandOver::beginClip(const std::string& pc, LinkBudget::Hold& share) {
    const ClipOrder::Ticket ticket = clipOrder_.begin(pc);
    LinkBudget::NewClip clip = link_.budget()->newClip(pc, ticket);
    for (ClipOrder::Ticket old : clip.replaced) {
        // Its line, when it is ready here, is freed on the clipboard's queue: tearing down a
        // long line's memory takes a while.
        if (auto line = clipOrder_.withdraw(pc, old))
            clipQueue().post([line = std::move(line)]() mutable { line = nullptr; });
        log("clipboard → " + pc + ": replaced by a newer clip");
    }
    if (!clip.replaced.empty() && !postDataLine)
        link_.dropReplaced(pc);
    share = std::move(clip.share);
    return ticket;
}

void ClipboardHandOver::pushLook(const std::string& pc, long n, ClipOrder::Ticket ticket,
                                 LinkBudget::Hold share, LocalClipboard::Look look) {
    if (look.ready.skipped) {
        const std::string text = "Clipboard: " + *look.ready.skipped;
        look.ready.concealed ? services_.note(text) : services_.problem(text);
    }
    if (look.late)
        log("clipboard → " + pc + ": not sent, " + *look.ready.skipped);
    if (look.isFiles ? look.files.empty() || !prefs_.clipFiles()
                     : !look.ready.clip || !allowed(*look.ready.clip)) {
        clipOrder_.end(pc, ticket); // nothing goes: what waits behind it goes on
        return;
    }
    clipQueue().post([this, alive = std::weak_ptr<int>(alive_),
                      look = std::make_shared<LocalClipboard::Look>(std::move(look)), pc, n, ticket,
                      share = std::make_shared<LinkBudget::Hold>(share)] {
        auto read = [this, alive, look, pc, n, ticket, share] {
            LocalClipboard::Result r = LocalClipboard::load(std::move(*look));
            if ((*share)->replaced())
                return; // while it was read: it is freed here, off the main thread
            if (!r.clip) {
                // Every file vanished or could not be read.
                onMain([this, alive, pc, ticket] {
                    if (!alive.expired())
                        clipOrder_.end(pc, ticket);
                });
                return;
            }
            auto line = std::make_shared<std::string>(Wire::setClip(*r.clip));
            if ((*share)->replaced())
                return;
            (*share)->resize(line->size()); // a file may have shrunk since it was looked at
            const std::size_t bytes = r.clip->bytes();
            const bool text = std::holds_alternative<Clip::Text>(r.clip->value);
            std::string summary = r.clip->summary();
            r.clip.reset(); // freed here rather than on the main thread
            onMain([this, alive, line, share, bytes, text, summary, pc, n, ticket] {
                if (alive.expired())
                    return;
                clipOrder_.ready(pc, ticket, [=, this] {
                    const std::string label = clipLabel(pc);
                    if (bytes > quietBytes)
                        services_.note("Sending " + summary + " to " + label + "…");
                    postData(
                        std::move(*line), pc,
                        [this, alive, text, summary, label, pc, n, ticket](bool written) {
                            if (alive.expired())
                                return;
                            clipOrder_.end(pc, ticket);
                            if (!written) {
                                // Not there: offered again at the next hand-over.
                                if (auto it = sentClip_.find(pc);
                                    it != sentClip_.end() && it->second == n)
                                    sentClip_.erase(it);
                                clipNotSent(pc, summary, false);
                                return;
                            }
                            notSentTold_.erase(pc);
                            if (!text)
                                services_.note(capitalised(summary) + " → " + label +
                                               ". Paste there.");
                        },
                        std::move(*share));
                    holdNoLonger(pc, ticket);
                    log("clipboard → " + pc + ": " + summary);
                });
            });
        };
        auto refused = [this, alive, look, pc, n, ticket] {
            onMain([this, alive, pc, n, ticket, summary = lookSummary(*look)] {
                if (alive.expired())
                    return;
                clipOrder_.end(pc, ticket);
                if (auto it = sentClip_.find(pc); it != sentClip_.end() && it->second == n)
                    sentClip_.erase(it);
                clipNotSent(pc, summary, true);
            });
        };
        // Counted before its files are read: a clip that cannot wait for the PC is not read,
        // nor one that a newer push replaced.
        whenRoom(clipQueue(), alive, **share, LocalClipboard::lineSize(*look), 0, pc, read,
                 refused);
    });
}

void ClipboardHandOver::holdNoLonger(const std::string& pc, ClipOrder::Ticket ticket) {
    services_.after(ClipOrder::hold, [this, alive = std::weak_ptr<int>(alive_), pc, ticket] {
        if (!alive.expired())
            clipOrder_.giveWay(pc, ticket);
    });
}

void ClipboardHandOver::clipNotSent(const std::string& pc, const std::string& summary,
                                    bool refused) {
    const std::string why =
        refused ? "more than " + megabytes(link_.budget()->limit) + " is waiting for it" : "";
    log("clipboard → " + pc + ": not sent" + (refused ? ", " + why : ""));
    if (notSentTold_.insert(pc).second)
        services_.problem(capitalised(summary) + " not sent to " + clipLabel(pc) +
                          (refused ? ": " + why : "") + ".");
}

void ClipboardHandOver::clipArrived(const std::string& pc, std::optional<Clip> clip) {
    auto it = pendingClip_.find(pc);
    if (it == pendingClip_.end())
        return; // nobody asked
    const std::string dest = it->second;
    pendingClip_.erase(it);
    long asked = clipboard().changeCount();
    if (auto c = pendingCount_.find(pc); c != pendingCount_.end()) {
        asked = c->second;
        pendingCount_.erase(c);
    }
    if (!clip || !allowed(*clip))
        return;
    auto shared = std::make_shared<Clip>(std::move(*clip));
    const std::optional<Screen> d = desk_.screen(dest);
    if (d && d->computer && link_.connected().contains(*d->computer)) {
        if (auto* f = std::get_if<Clip::Files>(&shared->value); f && f->leftOut > 0) {
            const std::string left = format("%zu %s from the PC left out", f->leftOut,
                                            f->leftOut == 1 ? "file" : "files") +
                                     namesWhy(f->leftOut, f->leftOut);
            log("clipboard " + pc + " → " + dest + ": " + left);
            services_.note(left + ".");
            if (f->files.empty())
                return; // nothing to pass on
        }
        const std::string to = *d->computer;
        LinkBudget::Hold hold;
        const ClipOrder::Ticket ticket = beginClip(to, hold);
        clipQueue().post([this, alive = std::weak_ptr<int>(alive_), shared, pc, dest, to, ticket,
                          share = std::make_shared<LinkBudget::Hold>(std::move(hold))] {
            std::string summary = shared->summary();
            auto encode = [this, alive, shared, share, summary, pc, dest, to, ticket] {
                auto line = std::make_shared<std::string>(Wire::setClip(*shared));
                if ((*share)->replaced())
                    return; // while it was encoded: it is freed here, off the main thread
                onMain([this, alive, line, share, summary, pc, dest, to, ticket] {
                    if (alive.expired())
                        return;
                    clipOrder_.ready(to, ticket, [=, this] {
                        postData(
                            std::move(*line), to,
                            [this, alive, to, ticket, summary](bool written) {
                                if (alive.expired())
                                    return;
                                clipOrder_.end(to, ticket);
                                if (written)
                                    notSentTold_.erase(to);
                                else
                                    clipNotSent(to, summary, false);
                            },
                            std::move(*share));
                        holdNoLonger(to, ticket);
                        log("clipboard " + pc + " → " + dest + ": " + summary);
                    });
                });
            };
            auto refused = [this, alive, to, ticket, summary] {
                onMain([this, alive, to, ticket, summary] {
                    if (alive.expired())
                        return;
                    clipOrder_.end(to, ticket);
                    clipNotSent(to, summary, true);
                });
            };
            // While it waits, the clip as it came counts.
            whenRoom(clipQueue(), alive, **share, Wire::setClipSize(*shared), shared->bytes(), to,
                     encode, refused);
        });
        return;
    }
    // What the user copied here since asking is newer than the PC's answer.
    auto stale = [this, pc, asked] {
        if (clipboard().changeCount() == asked)
            return false;
        log("clipboard " + pc + ": reply dropped, the clipboard here changed since");
        return true;
    };
    if (stale())
        return;
    auto land = [this, shared, pc, dest](const std::vector<std::string>& stored,
                                         const std::string& summary) {
        auto* f = std::get_if<Clip::Files>(&shared->value);
        // No file stored leaves the clipboard here as it was, rather than emptied.
        if (!f || !stored.empty()) {
            Clipboard& pb = clipboard();
            LocalClipboard::offer(*shared, stored, pb);
            sentClip_.clear();
            sentClip_[pc] = pb.changeCount();
        }
        std::string lost;
        if (std::holds_alternative<Clip::Image>(shared->value)) {
            services_.note("Picture from the PC. Paste it.");
        } else if (f) {
            const std::size_t left = f->files.size() - stored.size() + f->leftOut;
            const std::string why = namesWhy(left, f->leftOut);
            const std::string text = receivedFilesNote(summary, stored.size(), left, why);
            left > 0 ? services_.problem(text) : services_.note(text);
            if (left > 0)
                lost = format(", %zu not stored", left) + why;
        }
        log("clipboard " + pc + " → " + dest + ": " + summary + lost);
    };
    // Files are stored and a long text's characters counted away from the main thread.
    clipQueue().post(
        [alive = std::weak_ptr<int>(alive_), shared, stale, land, dir = LocalClipboard::inbox()] {
            auto stored = std::make_shared<std::vector<std::string>>();
            if (auto* files = std::get_if<Clip::Files>(&shared->value))
                *stored = LocalClipboard::store(files->files, dir, std::time(nullptr));
            // Files are told as stored: a name may be refused, or its numbered series used up.
            std::string summary = std::holds_alternative<Clip::Files>(shared->value)
                                      ? LocalClipboard::storedSummary(*stored)
                                      : shared->summary();
            onMain([alive, stored, summary, stale, land] {
                if (alive.expired() || stale())
                    return;
                land(*stored, summary);
            });
        });
}

} // namespace helm
