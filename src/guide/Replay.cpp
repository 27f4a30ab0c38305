/*
 * Replays a recorded session and scores how often gaze picking lands where each cue expected. run
 * reads script.json and clip.mov from one folder, turns the video into thinned frames of head, eye
 * and face readings, and calls score once for each mix of 0, 0.5 and 1. score feeds the leading
 * set-up cues to a calibrator to fit the layout, then runs two pickers over the later cues, one on
 * the fitted layout with a smoothed head position and one on that layout without its bias or any
 * position, and counts hits per cue kind. run prints one row per kind and a total.
 */
#include "guide/Replay.h"

#include "gaze/Calibrator.h"
#include "gaze/GazePicker.h"
#include "gaze/Head.h"
#include "gaze/camera/GazeEngine.h"
#include "gaze/camera/VideoFileSource.h"
#include "platform/WholeFile.h"

#include <opencv2/imgproc.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

namespace helm {

namespace {

// Only the leading run of these kinds is calibration; the same kind later in the script is scored
// instead.
const std::set<std::string> setUpKinds = {"camera",    "turnRight", "keyboard", "corner-tl",
                                          "corner-tr", "corner-br", "corner-bl"};

// Measures with a null buffer first, then writes into a string of exactly that size; the +1 lets
// snprintf put its terminator in the string's own end slot. A negative count gives an empty
// string.
template <typename... A> std::string fmt(const char* format, A... values) {
    // Kinds come from the file and may be of any length.
    const int n = std::snprintf(nullptr, 0, format, values...);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

// The session's cue list, or nothing with the line that says why: missing, unreadable and
// spoilt are told apart, as each asks something else of the user.
std::optional<Script> readScript(const std::filesystem::path& dir, std::string* problem) {
    const std::filesystem::path path = dir / "script.json";
    const std::string unread = "script " + path.string() + " cannot be read";
    // Looked at before it is opened: a pipe or a device in its place would hold the replay up
    // for good. The read checks again what it opened, without waiting on it.
    struct stat st {};
    // stat follows links, so a link to a regular file passes.
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        *problem = error == ENOENT || error == ENOTDIR ? "no script.json in " + dir.string()
                                                       : unread + " (" + std::strerror(error) + ")";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        *problem = unread + " (not a regular file)";
        return std::nullopt;
    }
    // Far more than a session's cues and layout take.
    const StoredText text = wholeFile::read(path.string(), 64ull << 20);
    if (text.status != StoredText::Status::ok) {
        *problem = text.status == StoredText::Status::absent ? "no script.json in " + dir.string()
                                                             : unread + " (" + text.problem + ")";
        return std::nullopt;
    }
    try {
        return Script::decode(text.text);
    } catch (const json::DecodeError& e) {
        *problem = "script " + path.string() + " doesn't decode (" + e.what() + ")";
        return std::nullopt;
    }
}

} // namespace

// A total below 1 divides by 1, so an empty kind reads 0.0: pct(3, 4) is 75.0, pct(0, 0) is 0.0.
double Replay::pct(int count, int total) {
    return count * 100.0 / (total < 1 ? 1 : total);
}

Replay::Reader Replay::faceReader() {
    // Shared pointers let every copy of the returned reader use the same face and eye readers,
    // kept alive as long as any copy is.
    auto face = std::make_shared<DlibFaceReader>();
    auto eyes = std::make_shared<EyeReader>();
    return [face, eyes](const cv::Mat& grey) { return GazeEngine::read(grey, *face, *eyes); };
}

std::vector<Replay::Frame> Replay::read(const std::string& moviePath, const Reader& reader,
                                        std::string* problem) {
    std::vector<Frame> frames;
    VideoFileSource movie(moviePath, VideoFileSource::Times::stamps);
    if (!movie.open()) {
        if (problem)
            *problem = movie.problem();
        return frames;
    }
    // Starting at -1 lets a frame at time 0 through whenever gap is at most one second.
    double last = -1;
    cv::Mat grey;
    // A read that fails ends the frames; those read so far still count.
    while (std::optional<helm::Frame> frame = movie.next()) {
        const cv::Mat& image = frame->image;
        const double t = frame->time;
        // Keeps only 8-bit images, and a frame only once gap has passed since the last one kept:
        // with a gap of 0.05, frames at 0.00, 0.03 and 0.07 keep the first and third.
        if (t - last < gap || image.depth() != CV_8U)
            continue;
        // The reader takes one grey channel: colour is converted, and other channel counts are
        // skipped.
        if (image.channels() == 3)
            cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
        else if (image.channels() == 4)
            cv::cvtColor(image, grey, cv::COLOR_BGRA2GRAY);
        else if (image.channels() == 1)
            grey = image;
        else
            continue;
        const FrameReading r = reader(grey);
        frames.push_back({t, r.head, r.eye, r.face});
        last = t;
    }
    // A problem the source reports takes precedence over the generic message.
    if (frames.empty() && problem)
        *problem =
            movie.problem().empty() ? "video " + moviePath + " holds no frames" : movie.problem();
    return frames;
}

std::optional<Replay::Table> Replay::score(const std::vector<Frame>& frames, const Script& script,
                                           double mix, std::ostream& out) {
    const std::vector<Script::Cue>& cues = script.cues;
    std::size_t setUp = 0;
    // The first cue of another kind ends the set-up run; it and every cue after it are scored.
    while (setUp < cues.size() && setUpKinds.count(cues[setUp].kind))
        ++setUp;

    // Portrait screens would get six points from the calibrator, but a recording holds four
    // corners per screen: calibrate as if every screen were landscape so each cue drives the
    // step it was recorded for. The fitted layout keeps the user's flags.
    std::vector<Screen> screens;
    // Keeps only the screens some set-up cue names, in the layout's order; the break adds each one
    // once.
    for (const Screen& s : script.layout.screens) {
        for (std::size_t i = 0; i < setUp; ++i) {
            if (cues[i].screen == s.id) {
                Screen copy = s;
                copy.portrait = false;
                screens.push_back(copy);
                break;
            }
        }
    }
    Calibrator calibrator(screens, true, 0, false);
    for (std::size_t i = 0; i < setUp; ++i) {
        const Script::Cue& cue = cues[i];
        calibrator.ready(cue.start);
        bool captured = false;
        for (const Frame& f : frames) {
            // A step's frames run from its start to one second past its end, so a capture may land
            // just after the cue closes.
            if (f.t < cue.start || f.t >= cue.end + 1)
                continue;
            std::optional<V3> pos;
            if (f.face)
                pos = Head::position(f.face->box);
            // The first frame the calibrator accepts ends this step; later frames are not fed to
            // it.
            if (calibrator.feed(f.head, f.eye, mix, f.t, pos)) {
                captured = true;
                break;
            }
        }
        // A step that never captures fails the whole mix, and nothing is scored for it.
        if (!captured) {
            out << "replay (mix " << fmt("%.1f", mix) << "): setup step " << i + 1 << " ("
                << cue.kind << ") was never steady enough to capture\n";
            return std::nullopt;
        }
    }
    Layout calibrated = script.layout;
    calibrator.apply(calibrated, mix);
    // The flat layout is the same fit without its bias; its picker also gets no head position.
    Layout flat = calibrated;
    flat.bias.reset();

    GazePicker picker3;
    GazePicker picker2;
    std::optional<V3> pos;
    std::optional<std::string> held3;
    std::optional<std::string> held2;
    Table table;
    const std::size_t first = setUp;
    if (first >= cues.size())
        return table;
    std::size_t cursor = first;
    for (const Frame& f : frames) {
        if (f.t < cues[first].start)
            continue;
        // Frames and cues both move forward in time, so the cursor only advances, past cues that
        // ended at or before this frame.
        while (cursor < cues.size() && cues[cursor].end <= f.t)
            ++cursor;
        if (cursor >= cues.size())
            return table;
        const Script::Cue& cue = cues[cursor];
        // Only confident faces move the position, each 30% of the way: on one axis, from 10
        // towards 20 gives 13.
        if (f.face && f.face->confidence >= 0.5) {
            const V3 p = Head::position(f.face->box);
            pos = pos ? *pos * 0.7 + p * 0.3 : p;
        }
        std::optional<Angle> angle;
        if (f.head)
            angle = calibrated.gaze(*f.head, f.eye);
        picker3.update(angle, calibrated, f.t, pos);
        picker2.update(angle, flat, f.t, std::nullopt);
        // The first 0.8 s of each cue are not scored; the picks seen last in that span become the
        // expected answer for cues where the gaze should stay put.
        if (f.t < cue.start + 0.8) {
            held3 = picker3.current;
            held2 = picker2.current;
            continue;
        }
        std::optional<std::string> want3;
        std::optional<std::string> want2;
        const std::string& k = cue.kind;
        // Cues that point at a screen expect that screen's id from both pickers.
        if (k == "screen" || k == "lean-left" || k == "lean-right" || k == "back" ||
            k == "closer") {
            want3 = want2 = cue.screen;
        } else if (k == "keyboard" || k == "away" || k == "gone") {
            want3 = held3;
            want2 = held2;
        } else {
            continue;
        }
        // Entries are made on first use, so only kinds that were scored appear.
        Tally& tally = table[k];
        ++tally.n;
        tally.ok3 += picker3.current == want3 ? 1 : 0;
        tally.ok2 += picker2.current == want2 ? 1 : 0;
    }
    return table;
}

int Replay::run(const std::string& folder, std::ostream& out, std::ostream& err,
                const std::function<Reader()>& makeReader) {
    // The script is read before the video, so a missing or spoilt script is reported without
    // decoding any frames.
    VideoFileSource::quiet();
    const std::filesystem::path dir(folder);
    std::string problem;
    const std::optional<Script> script = readScript(dir, &problem);
    if (!script) {
        err << "replay: " << problem << "\n";
        return 1;
    }
    const std::vector<Frame> frames =
        read((dir / "clip.mov").string(), makeReader ? makeReader() : faceReader(), &problem);
    // Without frames every mix would fail on the first set-up step, which hides the cause.
    if (frames.empty()) {
        err << "replay: " << problem << "\n";
        return 1;
    }
    out << "replay: " << frames.size() << " frames, " << script->cues.size() << " steps\n";

    // Every mix is scored, so each failing one prints its own line.
    const std::optional<Table> tables[3] = {score(frames, *script, 0, out),
                                            score(frames, *script, 0.5, out),
                                            score(frames, *script, 1, out)};
    // Any failed mix ends the run here with 0 and no table; all three mixes have printed their
    // failure lines by then.
    for (const auto& t : tables)
        if (!t)
            return 0;

    auto total = [](const Table& t) {
        Tally sum;
        for (const auto& [kind, tally] : t) {
            sum.n += tally.n;
            sum.ok3 += tally.ok3;
            sum.ok2 += tally.ok2;
        }
        return sum;
    };
    // A kind missing from a table counts as zero frames, which pct prints as 0.0.
    auto of = [](const Table& t, const std::string& kind) {
        const auto it = t.find(kind);
        return it == t.end() ? Tally{} : it->second;
    };
    out << "\nstep         frames   head 3D   mix .5   eyes 1   head flat (old)\n";
    // Rows follow the kinds in the first mix's table; the last column is the flat picker under mix
    // 0.
    for (const auto& [kind, t0] : *tables[0]) {
        const Tally t5 = of(*tables[1], kind);
        const Tally t1 = of(*tables[2], kind);
        out << fmt("%-12s %6d   %5.1f%%   %5.1f%%   %5.1f%%   %5.1f%%\n", kind.c_str(), t0.n,
                   pct(t0.ok3, t0.n), pct(t5.ok3, t5.n), pct(t1.ok3, t1.n), pct(t0.ok2, t0.n));
    }
    const Tally a0 = total(*tables[0]);
    const Tally a5 = total(*tables[1]);
    const Tally a1 = total(*tables[2]);
    out << fmt("all          %6d   %5.1f%%   %5.1f%%   %5.1f%%   %5.1f%%\n", a0.n,
               pct(a0.ok3, a0.n), pct(a5.ok3, a5.n), pct(a1.ok3, a1.n), pct(a0.ok2, a0.n));
    return 0;
}

} // namespace helm
