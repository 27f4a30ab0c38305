/*
 * Text helpers for logs and the wire.
 */
#include "app/NumberText.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace helm {

std::string shortest(double v) {
    if (!std::isfinite(v)) {
        return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    }
    char text[40];
    // Seventeen significant digits always read back as the same double, so the loop ends with an
    // exact text. For example, 0.1 already matches at precision 1.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, v);
        if (std::strtod(text, nullptr) == v) {
            break;
        }
    }
    std::string out = text;
    // Whole numbers gain ".0": 1 gives "1" then "1.0". A text with an exponent, such as "1e+20",
    // is left as it is.
    if (out.find_first_of(".en") == std::string::npos) {
        out += ".0";
    }
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    // The first pass only measures. The va_copy is needed because a va_list consumed by one call
    // cannot be used again. A count of zero or less gives an empty string.
    int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        // The extra byte is for vsnprintf's terminator, which pop_back then removes.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, again);
        out.pop_back();
    }
    va_end(again);
    return out;
}

std::string lowerFirst(std::string s) {
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') {
        s[0] = static_cast<char>(s[0] - 'A' + 'a');
    }
    return s;
}

} // namespace helm
