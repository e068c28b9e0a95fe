/*
 * Converts solve times between seconds and hours:minutes:seconds text; format drops fractions and
 * limits the range, while parse refuses whatever does not fit the pattern.
 */
#include "state/SolveTime.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace GameSettings {

std::string SolveTime::format(double t) {
    long long total = 0;
    // Limited before the cast, since converting a double beyond the range of long long is
    // undefined. A time of 3725.9 becomes 3725 and prints as 01:02:05.
    if (t >= static_cast<double>(kMaxSeconds))
        total = kMaxSeconds;
    else if (t > 0)
        total = static_cast<long long>(std::floor(t)); // NaN compares false: 0
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return buffer;
}

std::optional<int> SolveTime::parse(std::string_view text) {
    long long fields[3]{};
    for (int i = 0; i < 3; ++i) {
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, fields[i]);
        // A field needs two characters, so "1:02:05" is refused. from_chars accepts a minus sign,
        // hence the test for negative values.
        if (ec != std::errc() || ptr - text.data() < 2 || fields[i] < 0) return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
        if (i < 2) {
            if (text.empty() || text.front() != ':') return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (!text.empty() || fields[1] > 59 || fields[2] > 59) return std::nullopt;
    const long long total = fields[0] * 3600 + fields[1] * 60 + fields[2];
    if (fields[0] > INT_MAX / 3600 || total > INT_MAX) return std::nullopt;
    return static_cast<int>(total);
}

} // namespace GameSettings
