#include "link/PcText.h"

#include "link/Utf8.h"

#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <cstdio>
#include <memory>

namespace helm {

bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isInvisible(char32_t c) {
    return (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF ||
           u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

namespace {

// Unicode's White_Space property.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

constexpr std::string_view ellipsis = "…";

// The confusable skeleton of UTF-8 text, or nothing when it can't be made. One checker serves
// every thread: its read-only calls are safe to make at once.
std::optional<std::string> skeleton(std::string_view text) {
    static const std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* sc = uspoof_open(&status);
        if (U_FAILURE(status)) {
            uspoof_close(sc);
            sc = nullptr;
        }
        return std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)>(sc, uspoof_close);
    }();
    if (!checker) {
        return std::nullopt;
    }
    std::string out(text.size() * 4 + 16, '\0');
    for (int round = 0; round < 2; ++round) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t n = uspoof_getSkeletonUTF8(
            checker.get(), 0, text.data(), static_cast<std::int32_t>(text.size()), out.data(),
            static_cast<std::int32_t>(out.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(n) + 1);
            continue;
        }
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        out.resize(static_cast<std::size_t>(n));
        return out;
    }
    return std::nullopt;
}

} // namespace

bool PcText::isHidden(char32_t c) {
    return isControl(c) || isBidiControl(c) || isInvisible(c) || c == 0x2028 || c == 0x2029;
}

namespace {

// What stands for one character of the text (or one byte that is not UTF-8), and how many
// characters it counts for; 0 drops it.
struct Piece {
    std::string_view text;
    std::size_t width;
};

// The text rebuilt a piece per character, at most `maxChars` characters, "…" in place of the
// rest. `pieceOf(c, bytes, unit)` gets the character (nothing for a byte that is not UTF-8), its
// bytes and a buffer for a piece of its own.
template <typename PieceOf>
std::string rebuilt(std::string_view text, std::size_t maxChars, PieceOf pieceOf) {
    std::string out;
    std::size_t chars = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const auto c = nextScalar(text, pos);
        if (!c) {
            pos = start + 1;
        }
        char unit[16];
        const Piece piece = pieceOf(c, text.substr(start, pos - start), unit);
        if (piece.width == 0) {
            continue;
        }
        if (chars + piece.width > maxChars) {
            out += ellipsis;
            break;
        }
        out += piece.text;
        chars += piece.width;
    }
    return out;
}

} // namespace

std::string PcText::shown(std::string_view text, std::size_t maxChars) {
    return rebuilt(text, maxChars,
                   [](std::optional<char32_t> c, std::string_view bytes, char*) -> Piece {
                       return {bytes, !c || isHidden(*c) ? 0u : 1u};
                   });
}

std::string PcText::escaped(std::string_view text, std::size_t maxChars) {
    return rebuilt(
        text, maxChars, [](std::optional<char32_t> c, std::string_view bytes, char* unit) -> Piece {
            if (!c || *c < 0x20 || *c == 0x7F) {
                std::snprintf(unit, 16, "\\x%02x", static_cast<unsigned char>(bytes.front()));
            } else if (isHidden(*c)) {
                std::snprintf(unit, 16, *c > 0xFFFF ? "\\U%08x" : "\\u%04x",
                              static_cast<unsigned>(*c));
            } else {
                return {bytes, 1};
            }
            const std::string_view piece(unit);
            return {piece, piece.size()};
        });
}

std::string PcText::quoted(std::string_view text) {
    return "\"" + escaped(text, 40) + "\"";
}

std::optional<std::string> PcText::keyProblem(std::string_view key) {
    if (key.empty()) {
        return std::string("a display key is empty");
    }
    const std::string shownKey = quoted(key);
    if (key.size() > maxKeyBytes) {
        return "a display key is longer than 64 bytes: " + shownKey;
    }
    if (!isValidUtf8(key)) {
        return "a display key is not UTF-8: " + shownKey;
    }
    std::size_t pos = 0;
    while (pos < key.size()) {
        const char32_t c = *nextScalar(key, pos);
        if (c == '/' || isWhiteSpace(c)) {
            return "a display key holds \"/\" or white space: " + shownKey;
        }
        if (isHidden(c)) {
            return "a display key holds a control, bidi or invisible character: " + shownKey;
        }
    }
    return std::nullopt;
}

std::optional<std::string> PcText::pcNameProblem(std::string_view name, std::string_view ownName) {
    if (name.empty()) {
        return std::string("is empty");
    }
    if (name.size() > 64) {
        return std::string("is longer than 64 bytes");
    }
    if (!isValidUtf8(name)) {
        return std::string("is not UTF-8");
    }
    std::size_t pos = 0;
    bool readable = false;
    while (pos < name.size()) {
        const char32_t c = *nextScalar(name, pos);
        if (c == 0xFFFD) {
            // A replacement mark stands for bytes that were not UTF-8 on the way here: a name
            // the PC never had.
            return std::string("is not UTF-8 (it holds a replacement mark)");
        }
        if (isHidden(c)) {
            return std::string("holds a control, bidi or invisible character");
        }
        if (c == '/' || isWhiteSpace(c)) {
            return std::string("holds \"/\" or white space");
        }
        // Combining marks alone show nothing to tell one PC from another.
        readable = readable || (U_GET_GC_MASK(c) & U_GC_M_MASK) == 0;
    }
    if (!readable) {
        return std::string("shows nothing readable");
    }
    if (confusable(name, "mac")) {
        return std::string("looks like \"mac\", which names this computer's screens");
    }
    if (!ownName.empty() && confusable(name, ownName)) {
        return "looks like this computer's own name " + quoted(ownName);
    }
    return std::nullopt;
}

bool PcText::confusable(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    const auto sa = skeleton(a);
    const auto sb = skeleton(b);
    return sa && sb && *sa == *sb;
}

} // namespace helm
