#pragma once
// One run of the game: what the player chose, the level catalogue, the settings file's editor and
// the string table. The app makes one per run and hands it to each game component it builds
// (app/GameComponents.cpp); a scene load does not touch it, and nothing outside the run holds it.
#include "state/MahjongLevels.h"
#include "state/PlayerChoices.h"
#include "state/SavedLevel.h"
#include "state/SettingsEditor.h"
#include "text/Localization.h"

#include <memory>
#include <optional>
#include <string>

namespace scene {
class Device;
class Resources;
} // namespace scene

namespace game {

class GameSession {
public:
    // Reads its assets from `resources` and keeps its files in the device's data folder; both
    // outlive the session.
    GameSession(const scene::Resources& resources, const scene::Device& device);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    GameSettings::PlayerChoices choices;
    // Absent until the new-game screen builds it (or the settings file supplies it).
    std::shared_ptr<levels::MahjongLevels> catalogue;
    GameSettings::SettingsEditor editor;
    text::Localization strings;
    // A level in progress found at start-up, until the level scene takes it (play/LevelResume).
    std::optional<GameSettings::SavedLevel> resumeLevel;

    const std::string& dataFolder() const { return dataFolder_; }
    // The assets' text at a path ("Levels/d1"), for the catalogue's probe of the layout files.
    levels::ResourceText resourceText() const;

    // A catalogue built afresh from the layout files.
    void buildCatalogue();
    // The choices and catalogue to the settings file, and back.
    void saveSettings() { editor.saveSettingsToDisk(choices, catalogue); }
    void loadSettings() { editor.loadSettingsFromDisk(choices, catalogue); }

private:
    const scene::Resources& resources_;
    std::string dataFolder_;
};

} // namespace game
