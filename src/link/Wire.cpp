/*
 * Builds and parses the text lines of the link protocol, one message per line of space-separated
 * tokens: a short head first, numbers in decimal, and any text, image or file as base64. Builders
 * join tokens with single spaces. Parsers split on spaces and check the head; they return nothing
 * for a line of another kind, and a problem string for a line of the right kind that can't be
 * used. Clip lines are sized before they are built. Display keys and names, file names and labels
 * from a PC pass through PcText or safeName before use.
 */
#include "link/Wire.h"

#include "link/Base64.h"
#include "link/Decimal.h"
#include "link/Evp.h"
#include "link/LongBuffers.h"
#include "link/PcText.h"
#include "link/Utf8.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace helm {

namespace {

// Each token after the first gets one space before it: join({"k", "30", "1"}) is "k 30 1".
std::string join(std::initializer_list<std::string_view> tokens) {
    std::string line;
    for (std::string_view t : tokens) {
        if (!line.empty()) {
            line += ' ';
        }
        line += t;
    }
    return line;
}

std::string flag(bool on) {
    return on ? "1" : "0";
}

// Nothing when the token is not base64 or its bytes are not UTF-8.
std::optional<std::string> decodeText(std::string_view token) {
    auto bytes = base64Decode(token);
    if (!bytes || !isValidUtf8(asText(*bytes))) {
        return std::nullopt;
    }
    return std::string(asText(*bytes));
}

// Why a display cannot be used, or nothing.
std::optional<std::string> unusable(const DisplayInfo& d) {
    // The checks run in order, and the first problem found is the one reported.
    if (auto why = PcText::keyProblem(d.key)) {
        return why;
    }
    if (d.index < 0) {
        return std::string("a display index is negative");
    }
    // isfinite refuses NaN and both infinities in any of the six values.
    for (double v : {d.x, d.y, d.w, d.h, d.mmW, d.mmH}) {
        if (!std::isfinite(v)) {
            return std::string("a display position or size is not finite");
        }
    }
    // Written as !(w > 0) so that zero and negative sizes are both refused.
    if (!(d.w > 0) || !(d.h > 0)) {
        return std::string("a display has no width or height");
    }
    return std::nullopt;
}

} // namespace

// Runs of spaces count as one separator, and leading or trailing spaces add no token: "  m 3  -2 "
// splits into "m", "3", "-2". The views point into line, which must outlive them.
std::vector<std::string_view> Wire::split(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        if (end > pos) {
            tokens.push_back(line.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return tokens;
}

std::string Wire::key(std::int64_t code, bool down) {
    return join({"k", decimal(code), flag(down)});
}

std::string Wire::button(std::int64_t number, bool down) {
    return join({"b", decimal(number), flag(down)});
}

std::string Wire::move(std::int64_t dx, std::int64_t dy) {
    return join({"m", decimal(dx), decimal(dy)});
}

std::string Wire::wheel(std::int64_t dy, std::int64_t dx) {
    return join({"w", decimal(dy), decimal(dx)});
}

std::string Wire::b64(std::string_view text) {
    return base64Encode(text);
}

std::string Wire::b64(const Bytes& bytes) {
    return base64Encode(bytes);
}

namespace {

// The head of a clip's line and the payloads it carries, in order.
std::pair<std::string_view, std::vector<std::pair<const std::uint8_t*, std::size_t>>>
clipParts(const Clip& clip) {
    // Text and image add one part; files add two each, name then data, so for files the parts
    // alternate name and data.
    std::vector<std::pair<const std::uint8_t*, std::size_t>> parts;
    if (auto* t = std::get_if<Clip::Text>(&clip.value)) {
        parts.emplace_back(reinterpret_cast<const std::uint8_t*>(t->text.data()), t->text.size());
        // The head keeps its trailing space, so the first payload follows it directly.
        return {"c ", std::move(parts)};
    }
    if (auto* i = std::get_if<Clip::Image>(&clip.value)) {
        parts.emplace_back(i->png.data(), i->png.size());
        return {"ci ", std::move(parts)};
    }
    // Otherwise the clip must hold Files; std::get throws if it holds anything else.
    for (const auto& f : std::get<Clip::Files>(clip.value).files) {
        parts.emplace_back(reinterpret_cast<const std::uint8_t*>(f.name.data()), f.name.size());
        parts.emplace_back(f.data.data(), f.data.size());
    }
    return {"cf ", std::move(parts)};
}

} // namespace

// The head, one separator between each pair of parts, and each part's base64 length. A 3-byte text
// gives 2 + 0 + 4 = 6; two files give four parts and three separators.
std::size_t Wire::setClipSize(std::string_view head, const std::vector<std::size_t>& parts) {
    std::size_t size = head.size() + (parts.empty() ? 0 : parts.size() - 1);
    for (std::size_t n : parts) {
        size += base64EncodedSize(n);
    }
    return size;
}

std::size_t Wire::setClipSize(const Clip& clip) {
    auto [head, parts] = clipParts(clip);
    std::vector<std::size_t> sizes;
    for (const auto& [data, n] : parts) {
        sizes.push_back(n);
    }
    return setClipSize(head, sizes);
}

std::string Wire::setClip(const Clip& clip) {
    // Built in one buffer of its final size: a 100 MB clip is one long line, and every copy or
    // regrowth of it would cost as much again.
    auto [head, parts] = clipParts(clip);
    std::string line;
    // The buffer gets its final size up front, and each part below is encoded straight into the
    // tail of line.
    LongBuffers::reserveLong(line, setClipSize(clip));
    line = head;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) {
            // An odd k is a file's data, joined to its name by ':'; an even k above zero starts
            // the next file after a space. Text and image have one part, so no separator.
            line += k % 2 == 1 ? ':' : ' '; // name:data, files apart
        }
        const std::size_t at = line.size();
        // Grown by exactly the encoded size, then filled in place by base64EncodeTo.
        line.resize(at + base64EncodedSize(parts[k].second));
        base64EncodeTo(parts[k].first, parts[k].second, line.data() + at);
    }
    return line;
}

std::string Wire::overlay(std::int64_t display, std::string_view mode, std::int64_t number) {
    return join({"o", decimal(display), mode, decimal(number)});
}

std::string Wire::warp(std::int64_t display, std::string_view dir, std::int64_t number,
                       std::string_view name) {
    // The name goes as base64, so no byte of it can split or end the line.
    return join({"W", decimal(display), dir, decimal(number), b64(name)});
}

std::string Wire::capture(std::string_view screenLabel) {
    // The label is plain text to the end of the line: nothing in it may end the line early or
    // start another.
    return "cap 1 " + PcText::shown(screenLabel, 2 * PcText::maxNameChars);
}

// "A -" stands both for no recipe and for one that can't be encoded, so the receiver sees one form
// for "none".
std::string Wire::animation(const std::optional<json::Json>& recipe) {
    if (!recipe) {
        return "A -";
    }
    try {
        return "A " + b64(json::dump(*recipe));
    } catch (const json::EncodeError&) {
        return "A -";
    } catch (const json::Json::exception&) { // a string that is not UTF-8
        return "A -";
    }
}

std::string Wire::newPairCode() {
    // Rejection sampling: values at or above the largest multiple of 10^6 below 2^32 would make
    // the low codes slightly more likely.
    constexpr std::uint32_t range = 1'000'000;
    // With UINT32_MAX = 4294967295: 4294967295 % 1000000 = 967295, plus 1 is 967296, so limit =
    // 4293999999, and the accepted values 0..4293999999 are exactly 4294 full ranges. About one
    // draw in 4440 is rejected. The outer % range makes limit UINT32_MAX when 2^32 is itself a
    // multiple of range.
    constexpr std::uint32_t limit = UINT32_MAX - (UINT32_MAX % range + 1) % range;
    std::uint32_t v;
    do {
        std::uint8_t b[4];
        randomBytes(b, sizeof b);
        v = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
            b[3];
    } while (v > limit);
    char buf[8];
    // Zero-padded to six digits, so 42 becomes "000042"; buf holds the six digits and the
    // terminator.
    std::snprintf(buf, sizeof buf, "%06u", static_cast<unsigned>(v % range));
    return buf;
}

// Nothing for a line that is not a clip answer; otherwise the clip number, with the clip only when
// it decoded.
std::optional<Wire::ClipReply> Wire::clipReply(std::string_view line, std::string* problem) {
    auto tokens = split(line);
    if (tokens.empty() || (tokens[0] != "c" && tokens[0] != "ci" && tokens[0] != "cf")) {
        return std::nullopt;
    }
    auto fail = [&](std::int64_t number, const char* why) {
        if (problem) {
            *problem = why;
        }
        return ClipReply{number, std::nullopt};
    };
    // A missing or non-decimal number is reported with number 0.
    auto number = tokens.size() < 2 ? std::nullopt : parseDecimal(tokens[1]);
    if (!number) {
        return fail(0, "no clip number");
    }
    // A number alone is an answer with no clip and sets no problem.
    if (tokens.size() == 2) {
        return ClipReply{*number, std::nullopt};
    }
    // Everything after the number is the payload, and the kind token decides how it is read.
    auto clip = decode(tokens[0], {tokens.begin() + 2, tokens.end()});
    if (!clip) {
        return fail(*number, "its content doesn't decode");
    }
    return ClipReply{*number, std::move(clip)};
}

std::optional<Clip> Wire::decode(std::string_view kind,
                                 const std::vector<std::string_view>& payload) {
    if (kind == "c") {
        if (payload.empty()) {
            return std::nullopt;
        }
        auto text = decodeText(payload[0]);
        if (!text) {
            return std::nullopt;
        }
        return Clip::text(std::move(*text));
    }
    if (kind == "ci") {
        if (payload.empty()) {
            return std::nullopt;
        }
        auto png = base64Decode(payload[0]);
        // An image of zero bytes is refused as well as one that isn't base64.
        if (!png || png->empty()) {
            return std::nullopt;
        }
        return Clip::image(std::move(*png));
    }
    if (kind == "cf") {
        if (payload.empty()) {
            return std::nullopt;
        }
        // A file whose name can't be used costs only itself; a line that is not a list of
        // files costs the whole answer.
        Clip clip = Clip::files({});
        auto& files = std::get<Clip::Files>(clip.value);
        // Every token must be name:data; splitting at the first ':' is exact because base64 has no
        // ':'.
        for (std::string_view token : payload) {
            std::size_t colon = token.find(':');
            if (colon == std::string_view::npos) {
                return std::nullopt;
            }
            auto raw = base64Decode(token.substr(0, colon));
            auto data = base64Decode(token.substr(colon + 1));
            if (!raw || !data) {
                return std::nullopt;
            }
            // A name that safeName refuses is counted in leftOut and its data dropped; the other
            // files still come through.
            auto name = safeName(asText(*raw)); // not UTF-8 is unusable too
            if (!name) {
                ++files.leftOut;
                continue;
            }
            files.files.push_back({std::move(*name), std::move(*data)});
        }
        return clip;
    }
    return std::nullopt;
}

std::optional<std::vector<DisplayInfo>> Wire::displaysReply(std::string_view line,
                                                            std::string* problem) {
    // Not a display line: nothing, and problem is left as it is.
    if (line.substr(0, 2) != "d ") {
        return std::nullopt;
    }
    auto fail = [&](const std::string& why) -> std::optional<std::vector<DisplayInfo>> {
        if (problem) {
            *problem = "display list ignored: " + why;
        }
        return std::nullopt;
    };
    // The size is checked on the raw line, before any base64 or JSON work is spent on it.
    if (line.size() > maxDisplaysLine) {
        char size[64];
        std::snprintf(size, sizeof size, "%zu bytes, at most %zu are taken", line.size(),
                      maxDisplaysLine);
        return fail(size); // before decoding: a sound list is far shorter
    }
    auto bytes = base64Decode(line.substr(2));
    if (!bytes) {
        return fail("not base64");
    }
    // Depth is checked on the text, so the parser never sees a document nested past maxJsonDepth.
    if (json::nestsDeeperThan(asText(*bytes), maxJsonDepth)) {
        return fail("nested too deeply");
    }
    json::Json j;
    try {
        j = json::parse(std::string(asText(*bytes)));
    } catch (const json::DecodeError& e) {
        return fail(PcText::escaped(e.what(), 200)); // it quotes what it last read
    }
    if (!j.is_array()) {
        return fail("expected an array");
    }
    // One odd display costs only itself: the PC's other screens still appear.
    std::vector<DisplayInfo> displays;
    std::string first;
    std::size_t left = 0;
    // Each element is judged alone: a decode error, an unusable value or the cap puts it in left,
    // and only the first reason is kept.
    for (const auto& e : j) {
        std::optional<std::string> why;
        DisplayInfo d;
        try {
            d = DisplayInfo::fromJson(e);
            why = unusable(d);
            // The name is cleaned after unusable, so a name is never a reason to leave a display
            // out.
            d.name = PcText::shown(d.name, PcText::maxNameChars);
        } catch (const json::DecodeError& err) {
            why = PcText::escaped(err.what(), 200);
        }
        // The cap counts kept displays only; refused elements don't use up places.
        if (!why && displays.size() == maxDisplays) {
            char text[64];
            std::snprintf(text, sizeof text, "at most %zu are taken", maxDisplays);
            why = text;
        }
        if (why) {
            first = first.empty() ? *why : first;
            ++left;
        } else {
            displays.push_back(std::move(d));
        }
    }
    if (left > 0 && displays.empty()) {
        return fail(first);
    }
    // When some are kept and some left out, the answer is the kept list, and problem reads like
    // "display list: 2 of 5 displays left out, " followed by the first reason.
    if (left > 0 && problem) {
        char text[96];
        std::snprintf(text, sizeof text, "display list: %zu of %zu displays left out, ", left,
                      j.size());
        *problem = text + first;
    }
    return displays;
}

std::optional<std::pair<std::int64_t, std::int64_t>> Wire::fastMove(std::string_view line) {
    // The prefix needs single spaces, and the count needs exactly dx and dy after "L m": "L m 4
    // -3" gives (4, -3), "L m 4" gives nothing.
    if (line.substr(0, 4) != "L m ") {
        return std::nullopt;
    }
    auto tokens = split(line);
    if (tokens.size() != 4) {
        return std::nullopt;
    }
    auto dx = parseDecimal(tokens[2]);
    auto dy = parseDecimal(tokens[3]);
    if (!dx || !dy) {
        return std::nullopt;
    }
    return std::pair{*dx, *dy};
}

std::optional<Wire::Input> Wire::input(std::string_view line) {
    auto tokens = split(line);
    if (tokens.empty()) {
        return std::nullopt;
    }
    Input in{std::string(tokens[0]), {}};
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        // Tokens that aren't decimal are skipped without error: "k 30 x 1" gives name "k" and
        // numbers 30 and 1.
        if (auto n = parseDecimal(tokens[i])) {
            in.numbers.push_back(*n);
        }
    }
    return in;
}

std::optional<std::string> Wire::safeName(std::string_view name) {
    if (!isValidUtf8(name)) {
        return std::nullopt;
    }
    // The last path component, whichever separator the sending system uses.
    std::string_view last;
    std::size_t pos = 0;
    // <= so that the text after the last separator is read too; empty pieces are skipped, so
    // "C:\dir\x.txt" gives "x.txt" and "a/b/" gives "b".
    while (pos <= name.size()) {
        std::size_t end = name.find_first_of("/\\:", pos);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (end > pos) {
            last = name.substr(pos, end - pos);
        }
        pos = end + 1;
    }
    std::string out;
    pos = 0;
    while (pos < last.size()) {
        std::size_t start = pos;
        // The name passed isValidUtf8 above, so nextScalar finds a scalar at every position.
        char32_t c = *nextScalar(last, pos);
        // Controls, bidi controls and < > " | ? * are dropped, not refused; every other character
        // is copied as its own bytes.
        if (isControl(c) || isBidiControl(c) || c == '<' || c == '>' || c == '"' || c == '|' ||
            c == '?' || c == '*') {
            continue;
        }
        out.append(last.substr(start, pos - start));
    }
    // Only spaces and tabs are trimmed, from both ends; a name left empty is refused.
    std::size_t first = out.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    out = out.substr(first, out.find_last_not_of(" \t") - first + 1);
    // A leading '.' refuses ".", ".." and names starting with a dot alike; 256 bytes or more is
    // refused, not cut.
    if (out.front() == '.' || out.size() >= 256) {
        return std::nullopt;
    }
    return out;
}

// Only the name rules are checked here, with no own name given to compare against.
bool Wire::isValidPCName(std::string_view name) {
    return !PcText::pcNameProblem(name, {});
}

} // namespace helm
