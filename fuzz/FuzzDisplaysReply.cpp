// "d" lines from a PC: never a crash, an accepted list always holds sound displays, and no
// text of the PC's, kept or quoted, holds a control, bidi or invisible character.
#include "link/PcText.h"
#include "link/Wire.h"

#include <cmath>
#include <cstdlib>

namespace {

// Valid UTF-8 without a hidden character: nothing the cleaner would take out.
bool plain(std::string_view text) {
    return helm::PcText::shown(text, text.size()) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view payload(reinterpret_cast<const char*>(data), size);
    // Half the runs wrap the input as a display list, so the JSON decoding is reached often.
    std::string line =
        size > 0 && data[0] == 'd' ? std::string(payload) : "d " + helm::Wire::b64(payload);
    std::string problem;
    auto displays = helm::Wire::displaysReply(line, &problem);
    if (!plain(problem)) {
        std::abort();
    }
    if (!displays) {
        return 0;
    }
    if (displays->size() > helm::Wire::maxDisplays) {
        std::abort();
    }
    for (const auto& d : *displays) {
        if (d.key.empty() || d.key.find('/') != std::string::npos || d.index < 0 || !(d.w > 0) ||
            !(d.h > 0) || !std::isfinite(d.w) || !std::isfinite(d.h) || !std::isfinite(d.x) ||
            !std::isfinite(d.y) || d.key.size() > helm::PcText::maxKeyBytes || !plain(d.key) ||
            !plain(d.name)) {
            std::abort();
        }
    }
    return 0;
}
