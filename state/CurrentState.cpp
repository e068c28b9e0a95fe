/*
 * Defines the process-wide statics and the one function that returns them to these same starting
 * values. A static added here needs its line in reset too, or the next run would start with the
 * last one's value.
 */
#include "state/CurrentState.h"

namespace GameSettings {

int CurrentState::SelectedDualLevelNumber = 0;
std::optional<std::string> CurrentState::SelectedDualLevelFile;
int CurrentState::SelectedSingleLevelNumber = 0;
std::optional<std::string> CurrentState::SelectedSingleLevelFile;
bool CurrentState::gui_switcher2 = false;
bool CurrentState::gui_switcher1 = false;
std::shared_ptr<levels::MahjongLevels> CurrentState::levels;
std::shared_ptr<SettingsEditor> CurrentState::editor;

void CurrentState::reset() {
    SelectedDualLevelNumber = 0;
    SelectedDualLevelFile.reset();
    SelectedSingleLevelNumber = 0;
    SelectedSingleLevelFile.reset();
    gui_switcher2 = false;
    gui_switcher1 = false;
    levels.reset();
    editor.reset();
}

} // namespace GameSettings
