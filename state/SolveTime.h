#pragma once
// The play time as the level's timer shows it ("00:03:07") and back to whole seconds.
#include <optional>
#include <string>
#include <string_view>

namespace GameSettings {

struct SolveTime {
    // Hours, minutes and seconds of t, each at least two digits.
    static std::string format(float t);
    // Whole seconds of a text in that form; nullopt for anything else.
    static std::optional<int> parse(std::string_view text);
};

} // namespace GameSettings
