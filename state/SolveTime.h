#pragma once
// The play time as the level's timer shows it ("00:03:07") and back to whole seconds.
#include <optional>
#include <string>
#include <string_view>

namespace GameSettings {

struct SolveTime {
    // The longest time shown: INT_MAX seconds, "596523:14:07"; a longer one shows as this.
    static constexpr long long kMaxSeconds = 2147483647;
    // Hours, minutes and seconds of the whole seconds of t, each at least two digits, worked out in
    // whole numbers so that no field goes wrong at any size. Less than 0 (or not a number) shows as
    // "00:00:00", more than kMaxSeconds as kMaxSeconds.
    static std::string format(double t);
    // Whole seconds of a text in that form; nullopt for anything else.
    static std::optional<int> parse(std::string_view text);
};

} // namespace GameSettings
