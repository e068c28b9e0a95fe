#pragma once
// The process-wide state that carries the player's choices from one scene to the next.
#include "state/MahjongLevels.h"

#include <memory>
#include <optional>
#include <string>

namespace GameSettings {

class SettingsEditor;

struct CurrentState {
    static int SelectedDualLevelNumber;
    static std::optional<std::string> SelectedDualLevelFile;
    static int SelectedSingleLevelNumber;
    static std::optional<std::string> SelectedSingleLevelFile;
    static bool gui_switcher2; // true = single-sided mode
    static bool gui_switcher1; // true = second skin
    static std::shared_ptr<levels::MahjongLevels> levels;
    static std::shared_ptr<SettingsEditor> editor;

    // Back to the values at process start (tests, and a fresh run in one process).
    static void reset();
};

} // namespace GameSettings
