#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace helm {

// C0 and C1 controls and DEL.
bool isControl(char32_t c);
// Characters that reorder how text is displayed: they can make "gpj.exe" read as "exe.jpg".
bool isBidiControl(char32_t c);
// Characters that show nothing (zero-width, byte order mark, every default-ignorable one): two
// texts that differ only by them look the same.
bool isInvisible(char32_t c);

// Where text from a PC becomes this program's text. A paired PC may type and click; it may not
// write this computer's log, menus or another PC's lines, so what it names is cleaned or
// refused here, and what this program writes of it is escaped.
class PcText {
public:
    PcText() = delete;

    // The longest display key taken (vendor, model and serial in decimal are far shorter) and
    // the most characters of a display name kept.
    static constexpr std::size_t maxKeyBytes = 64;
    static constexpr std::size_t maxNameChars = 64;

    // Control, bidi, invisible or a line or paragraph separator: nothing a name shows needs one.
    static bool isHidden(char32_t c);

    // Text to show: bytes that are not UTF-8 and hidden characters dropped, at most `maxChars`
    // characters, "…" in place of the rest.
    static std::string shown(std::string_view text, std::size_t maxChars);

    // Text to write, every byte of it accounted for: a control byte as "\x1b", a byte that is
    // not UTF-8 as "\xff", a C1, bidi or invisible character as "\u202e"; at most `maxChars`
    // characters, "…" in place of the rest.
    static std::string escaped(std::string_view text, std::size_t maxChars);
    // The same in quotes, short, for a log line that names what it refused.
    static std::string quoted(std::string_view text);

    // Why a display key can't be used, or nothing. A key is part of a screen's id in the
    // layout, the settings and the log, so it is refused rather than changed.
    static std::optional<std::string> keyProblem(std::string_view key);

    // Why a PC name can't be used, or nothing: 1 to 64 bytes of UTF-8 (no replacement mark,
    // which stands for bytes that were not UTF-8) without hidden characters, "/" or white
    // space, something readable in it, and not confusable with "mac" (the prefix of this
    // computer's screen ids) or with `ownName`, this computer's name.
    static std::optional<std::string> pcNameProblem(std::string_view name,
                                                    std::string_view ownName);

    // Whether two texts look alike: the same skeleton after Unicode's confusable mapping
    // ("mаc" with a Cyrillic "а" and "mac", "rn" and "m").
    static bool confusable(std::string_view a, std::string_view b);
};

} // namespace helm
