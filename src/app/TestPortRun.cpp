/*
 * Interprets the test port's command lines. A line is split on spaces into words; the first picks
 * the command, and its arguments are checked before any part is touched. Commands that act reply
 * with the status line, a snapshot of gaze, keys, mouse, agents, lock, calibration progress, held
 * keys and the time since the last key; screens, health and inputs have replies of their own. run
 * tries its own words first, then the input commands, then the clipboard ones, each giving nothing
 * for a word it does not know, and answers "?" when none takes it.
 */
#include "app/TestPort.h"

#include "app/CalibrationRuns.h"
#include "app/ClipboardHandOver.h"
#include "app/CommandLine.h"
#include "app/DeskKeeper.h"
#include "app/FocusMoves.h"
#include "app/GazeFollow.h"
#include "app/InputCapture.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "app/PcLink.h"
#include "app/RemoteInput.h"
#include "app/StatusView.h"
#include "desk/Prefs.h"
#include "link/Base64.h"
#include "link/Hub.h"
#include "link/LineSplitter.h"
#include "link/LocalClipboard.h"
#include "link/Wire.h"
#include "platform/MediaClock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace helm {

namespace {

// Repeated spaces give empty pieces, which are dropped: "jump  2" gives "jump" and "2". Only
// spaces separate, so a tab stays inside a word.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (std::getline(in, w, ' ')) {
        if (!w.empty()) {
            out.push_back(w);
        }
    }
    return out;
}

std::string statusLine(TestPort::Parts& parts) {
    const Router& r = parts.focus.router();
    std::string agents;
    // The application's own set: asking the hub would wait behind whatever it is reading.
    for (const std::string& name : parts.link.connected()) {
        agents += (agents.empty() ? "" : ",") + name;
    }
    std::string held;
    for (int code : r.heldKeys) {
        held += (held.empty() ? "" : ", ") + format("%d", code);
    }
    // Seconds since the last key, two decimals, on the media clock.
    std::string since = format("%.2f", mediaNow() - r.lastKey);
    std::string cal;
    // The cal field appears only while a calibrator exists, as its index over its step count, for
    // example " cal=2/9".
    if (parts.runs.calibrator()) {
        cal = format(" cal=%d/%zu", parts.runs.calibrator()->index,
                     parts.runs.calibrator()->steps.size());
    }
    // A missing gaze or lock prints as "-"; no connected agents leaves "agents=" with nothing
    // after it.
    return "gaze=" + parts.gaze.picker().current.value_or("-") + " keys=" + r.keys +
           " mouse=" + r.mouse + " agents=" + agents + " locked=" + r.locked.value_or("-") + cal +
           " held=[" + held + "] sinceKey=" + since;
}

std::string screensLine(const TestPort::Parts& parts) {
    std::string out;
    for (const Screen& s : parts.desk.layout().screens) {
        // One entry per screen, joined by " | ": number, id, computer name, yaw/pitch, width x
        // height, then "learned" or "guess".
        out += (out.empty() ? "" : " | ") + format("%d %s %s %.1f/%.1f %.1fx%.1f %s", s.number,
                                                   s.id.c_str(), s.computerName.c_str(), s.yaw,
                                                   s.pitch, s.width, s.height,
                                                   s.learned ? "learned" : "guess");
    }
    return out;
}

std::string inputsLine(TestPort::Parts& parts) {
    std::string capped;
    for (const std::string& name : parts.remote.capped()) {
        capped += (capped.empty() ? "" : ", ") + quoted(name);
    }
    std::string injected;
    for (const std::string& entry : parts.remote.injectLog()) {
        injected += (injected.empty() ? "" : ",") + entry;
    }
    // Reading the injection log also empties it, so each inputs call reports only what was
    // injected since the one before.
    parts.remote.clearInjectLog();
    // A missing source prints as "mac".
    return "source=" + parts.remote.source().value_or("mac") + " capped=[" + capped +
           "] injected=[" + injected + "]";
}

// A decimal number, all of the word, finite.
std::optional<double> number(const std::string& word) {
    double v = 0;
    const char* end = word.data() + word.size();
    // The whole word must be consumed, so "1.5x" is refused; from_chars takes no leading "+" or
    // space, and the inf or nan it can parse are refused by the finite check.
    auto [ptr, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// A whole decimal integer within ±1,000,000.
std::optional<int> integer(const std::string& word) {
    int v = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, v);
    // A value too big for an int fails to parse; one that fits but lies beyond a million, such as
    // 2000000, is refused by the bound.
    if (ec != std::errc() || ptr != end || v < -1'000'000 || v > 1'000'000) {
        return std::nullopt;
    }
    return v;
}

// Made-up keys, clicks and moves go straight to their handling, as the hand-back, camera
// wake and glide stop of a real event are not what a script exercises; a move lies at
// (0, 0), the primary display's top-left corner.
std::optional<std::string> inputCommand(const std::vector<std::string>& w, TestPort::Parts& parts) {
    // w is never empty here, as run answers an empty line before calling.
    const std::string& cmd = w[0];
    if (cmd == "key") {
        // key needs a code and a state; only "1" means down, any other state word means up.
        std::optional<int> code = w.size() >= 3 ? integer(w[1]) : std::nullopt;
        if (!code) {
            return "?";
        }
        parts.input.key(*code, w[2] == "1");
    } else if (cmd == "click") {
        if (w.size() < 2) {
            return "?";
        }
        InputEvent e;
        // Only "1" presses the left button; any other word releases it.
        e.type = w[1] == "1" ? InputEvent::Type::leftDown : InputEvent::Type::leftUp;
        parts.input.mouse(e);
    } else if (cmd == "move") {
        std::optional<int> dx = w.size() >= 3 ? integer(w[1]) : std::nullopt;
        std::optional<int> dy = w.size() >= 3 ? integer(w[2]) : std::nullopt;
        if (!dx || !dy) {
            return "?";
        }
        InputEvent e;
        e.type = InputEvent::Type::moved;
        e.dx = *dx;
        e.dy = *dy;
        parts.input.mouse(e);
    } else if (cmd == "lock") {
        parts.focus.toggleLock();
    } else if (cmd == "edge") {
        if (w.size() < 2) {
            return "?";
        }
        // With no screen under the mouse nothing happens, yet the status line is still returned;
        // only "R" passes true.
        if (std::optional<Screen> from = parts.focus.mouseScreen()) {
            parts.input.edgeSwitch(*from, w[1] == "R");
        }
    } else {
        // Not an input word: nothing, so run goes on to the clipboard commands.
        return std::nullopt;
    }
    return statusLine(parts);
}

// The hand-over's clipboard, read and set as a script needs it.
std::optional<std::string> clipCommand(const std::vector<std::string>& w, TestPort::Parts& parts) {
    const std::string& cmd = w[0];
    Clipboard& pb = parts.handOver.clipboard();
    if (cmd == "clip") {
        // Base64 keeps newlines and spaces in the text from breaking the one-line reply; no text
        // gives an empty encoding.
        return "clip " + base64Encode(pb.text().value_or(""));
    }
    if (cmd == "clipinfo") {
        LocalClipboard::Result r = LocalClipboard::read(pb);
        if (!r.clip) {
            return std::string("empty");
        }
        if (auto* t = std::get_if<Clip::Text>(&r.clip->value)) {
            return format("text %zu", characterCount(t->text));
        }
        if (auto* i = std::get_if<Clip::Image>(&r.clip->value)) {
            return format("image %zu", i->png.size());
        }
        std::string files;
        // Neither text nor image means files, listed as name=size in bytes.
        for (const ClipFile& f : std::get<Clip::Files>(r.clip->value).files) {
            files += (files.empty() ? "" : ",") + f.name + format("=%zu", f.data.size());
        }
        return "files " + files;
    }
    if (cmd == "setclip") {
        if (w.size() < 2) {
            return std::string("?");
        }
        std::optional<Bytes> bytes = base64Decode(w[1]);
        // Base64 that does not decode sets empty text instead of refusing the line.
        pb.setText(bytes ? lossyUtf8(asText(*bytes)) : std::string());
    } else if (cmd == "setfiles") {
        // Every word after setfiles is taken as a path; none at all sets an empty file list.
        pb.setFiles(std::vector<std::string>(w.begin() + 1, w.end()));
    } else if (cmd == "setimage") {
        if (w.size() < 2) {
            return std::string("?");
        }
        // Read as files to be handed over are: a folder, a device or a FIFO has no picture to
        // give, and one bigger than a clip could never be handed over.
        std::optional<Bytes> data = LocalClipboard::readRegular(w[1], Wire::maxClipBytes);
        if (!data) {
            log("test port: setimage " + w[1] + ": not a readable file of at most 100 MB");
            pb.setFiles({}); // an empty clipboard: no data
        } else {
            pb.setPng(*data);
        }
    } else {
        return std::nullopt;
    }
    return statusLine(parts);
}

} // namespace

// Each command checks its arguments before acting: a line it cannot use is answered "?" and
// changes nothing, like an unknown word.
std::string TestPort::run(const std::string& line) {
    Parts& parts = parts_;
    std::vector<std::string> w = words(line);
    if (w.empty()) {
        return "?";
    }
    const std::string& cmd = w[0];
    if (cmd == "calibrate") {
        parts.runs.startCalibration(std::nullopt, true, false);
        return statusLine(parts);
    }
    if (cmd == "identify") {
        parts.link.identify();
        return statusLine(parts);
    }
    if (cmd == "screens") {
        return screensLine(parts);
    }
    if (cmd == "health") {
        return "health " + parts.status.health().value_or("ok");
    }
    if (cmd == "unstick") {
        parts.focus.unstick();
        return statusLine(parts);
    }
    if (cmd == "inputs") {
        return inputsLine(parts);
    }
    if (cmd == "allinputs") {
        if (w.size() < 2) {
            return "?";
        }
        parts.prefs.set(PrefKey::allInputs, w[1] == "1");
        return statusLine(parts);
    }
    if (cmd == "paircode") {
        // Six digits open pairing with that code; "none" closes it.
        if (w.size() < 2) {
            return "?";
        }
        if (w[1] == "none") {
            parts.link.setPairCode(std::nullopt);
        } else if (w[1].size() == 6 && std::all_of(w[1].begin(), w[1].end(),
                                                   [](char c) { return c >= '0' && c <= '9'; })) {
            parts.link.setPairCode(w[1]);
        } else {
            return "?";
        }
        return statusLine(parts);
    }
    if (cmd == "jump") {
        if (w.size() < 2) {
            return "?";
        }
        // Any int that parses fully is taken, with no ±1,000,000 bound as integer applies.
        int n = 0;
        const char* end = w[1].data() + w[1].size();
        auto [ptr, ec] = std::from_chars(w[1].data(), end, n);
        if (ec != std::errc() || ptr != end) {
            return "?";
        }
        parts.focus.jumpTo(n);
        return statusLine(parts);
    }
    if (cmd == "macinput") {
        parts.remote.localInputUsed();
        return statusLine(parts);
    }
    if (cmd == "status") {
        return statusLine(parts);
    }
    if (cmd == "angle") {
        // Yaw and pitch of a head; eyes only when both of their numbers are given.
        if (w.size() < 3) {
            return "?";
        }
        std::vector<double> v;
        // At most four numbers are read and words past the fourth are ignored unchecked; three
        // numbers give a head angle only, the third one dropped.
        for (std::size_t i = 1; i < w.size() && i <= 4; ++i) {
            std::optional<double> n = number(w[i]);
            if (!n) {
                return "?";
            }
            v.push_back(*n);
        }
        std::optional<Angle> eye;
        if (v.size() == 4) {
            eye = Angle{v[2], v[3]};
        }
        parts.gaze.saw(Angle{v[0], v[1]}, eye);
        return statusLine(parts);
    }
    if (cmd == "noface") {
        parts.gaze.saw(std::nullopt, std::nullopt);
        return statusLine(parts);
    }
    if (cmd == "look") {
        // Ids longer than maxId are refused before they reach the gaze.
        if (w.size() < 2 || w[1].size() > maxId) {
            return "?";
        }
        parts.gaze.pretend(w[1]);
        return statusLine(parts);
    }
    // Input words are tried before clipboard words; the first to answer ends the line.
    if (std::optional<std::string> reply = inputCommand(w, parts)) {
        return *reply;
    }
    if (std::optional<std::string> reply = clipCommand(w, parts)) {
        return *reply;
    }
    return "?";
}

} // namespace helm
