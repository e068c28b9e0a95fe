#pragma once
// What a game session holds of the model, for the tests of the model alone: the player's choices,
// the catalogue and the settings editor on one data folder. A new one is a new run of the game.
#include "state/MahjongLevels.h"
#include "state/PlayerChoices.h"
#include "state/SettingsEditor.h"

#include <memory>
#include <string>
#include <utility>

struct SessionState {
    explicit SessionState(std::string dataFolder) : editor(std::move(dataFolder)) {}

    GameSettings::PlayerChoices choices;
    std::shared_ptr<levels::MahjongLevels> catalogue;
    GameSettings::SettingsEditor editor;

    void saveSettings() { editor.saveSettingsToDisk(choices, catalogue); }
    void loadSettings() { editor.loadSettingsFromDisk(choices, catalogue); }
};
