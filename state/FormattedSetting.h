#pragma once
// The settings record: what the settings file stores of the shared game state.
#include "state/MahjongLevels.h"

#include <memory>
#include <optional>
#include <string>

namespace GameSettings {

class FormattedSetting {
  public:
    int SelectedDualLevelNumber = 0;
    std::optional<std::string> SelectedDualLevelFile;
    int SelectedSingleLevelNumber = 0;
    std::optional<std::string> SelectedSingleLevelFile;
    bool gui_switcher2 = false; // true = single-sided mode
    bool gui_switcher1 = false; // true = second skin
    // The shared catalogue itself when written; a fresh object when read.
    std::shared_ptr<levels::MahjongLevels> levels;
    bool soundEnabled = false; // always written false; never read
};

} // namespace GameSettings
