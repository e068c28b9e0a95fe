#pragma once
// What the player chose and the next scene reads: the mode, the skin and the chosen level of each
// mode. The settings file stores them under its own member names (state/nrbf/SettingsCodec).
#include <optional>
#include <string>

namespace GameSettings {

enum class Mode {
    DoubleSided, // the settings file's gui_switcher2 false
    SingleSided, // gui_switcher2 true
};

enum class Skin {
    BambooWoods, // the first skin; the settings file's gui_switcher1 false
    SummerNight, // the second skin; gui_switcher1 true
};

// The chosen level of one mode: its place in that mode's catalogue list and its file name.
struct LevelChoice {
    int number = 0;
    std::optional<std::string> file; // absent until the carousel shows a level
    bool operator==(const LevelChoice&) const = default;
};

struct PlayerChoices {
    Mode mode = Mode::DoubleSided;
    Skin skin = Skin::BambooWoods;
    LevelChoice dual;   // double-sided mode's choice
    LevelChoice single; // single-sided mode's choice

    bool singleSided() const { return mode == Mode::SingleSided; }
    LevelChoice& of(Mode m) { return m == Mode::SingleSided ? single : dual; }
    const LevelChoice& of(Mode m) const { return m == Mode::SingleSided ? single : dual; }
    // The choice of the mode being played.
    LevelChoice& chosen() { return of(mode); }
    const LevelChoice& chosen() const { return of(mode); }
    bool operator==(const PlayerChoices&) const = default;
};

} // namespace GameSettings
