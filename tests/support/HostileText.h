#pragma once
// Text a hostile PC sends as a display key or name, one of each kind that could forge a log
// line, reorder what a menu shows or end a line early.
#include "link/PcText.h"
#include "link/Utf8.h"

#include <string>
#include <string_view>
#include <vector>

namespace helm::hostile {

// Clears the terminal's line and writes a forged event with a forged date in its place.
inline const std::string esc = "\x1b[2K\x1b[1G"
                               "2024-01-01 00:00:00 +0000 agent PC1 lost: closed";
inline const std::string nul("a\0b", 3);
inline const std::string del = "a\x7f"
                               "b";
inline const std::string rlo = "Cexe\xe2\x80\xae"
                               "live"; // shows as "Cexeevil"
inline const std::string csi = "a\xc2\x9b"
                               "2J"; // the C1 control sequence introducer
inline const std::string newline = "Desk\nk 42 1";
inline const std::string invisible = "a\xe2\x80\x8b"
                                     "b"; // zero-width space
inline const std::string notUtf8 = "bad\xff\xfe";
inline const std::string huge(10'000, 'k');

// Every kind that JSON can carry (it holds UTF-8 only).
inline const std::vector<std::string> all = {esc, nul, del, rlo, csi, newline, invisible, huge};

// UTF-8 without a control, bidi or invisible character.
inline bool plain(std::string_view text) {
    if (!isValidUtf8(text))
        return false;
    std::size_t pos = 0;
    while (pos < text.size())
        if (PcText::isHidden(*nextScalar(text, pos)))
            return false;
    return true;
}

} // namespace helm::hostile
