#pragma once
// Writes the shared game state to the settings file and reads it back.
#include "state/FormattedSetting.h"

#include <memory>
#include <string>
#include <string_view>

namespace GameSettings {

class SettingsEditor {
  public:
    // The record last written or read.
    std::shared_ptr<FormattedSetting> Settings;

    // Never throws: a failed write is logged and the previous file stays whole.
    void SaveSettingsToDisk();
    // A missing file changes nothing. A file that cannot be read back is moved aside
    // (game.settings.bad-<n>), logged, and treated as missing.
    void LoadSettingsFromDisk();

    static std::string SettingsToBytes(const FormattedSetting& data);
    // Throws nrbf::ReadError.
    static FormattedSetting BytesToSettings(std::string_view data);

    // The data folder + "/game.settings".
    static std::string settingsPath();
};

} // namespace GameSettings
