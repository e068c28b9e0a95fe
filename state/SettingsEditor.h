#pragma once
// Writes the shared game state to the settings file and reads it back.
#include "state/FormattedSetting.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace GameSettings {

class SettingsEditor {
  public:
    // Keeps the settings file in this data folder.
    explicit SettingsEditor(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

    // The record last written or read.
    std::shared_ptr<FormattedSetting> Settings;

    // Never throws: a failed write is logged and the previous file stays whole. Writes nothing while
    // the file is one that exists but could not be read. Under the save lock (scene::SaveLock), what
    // the file holds now is merged in (mergeSettings): another process's wins and levels are kept, and
    // its choices where this one has not changed its own since it last read or wrote the file; the
    // solved flags found are set in the shared catalogue too.
    void SaveSettingsToDisk();
    // A missing file changes nothing. A file that cannot be read back is moved aside
    // (game.settings.bad-<n>), logged, and treated as missing; one that exists but cannot be read at
    // all (permissions, a folder, a FIFO) is logged once and left alone, and this session does not
    // save over it. The stored catalogue is merged over the one just built (MahjongLevels::merged)
    // and the selections follow their file names; stored levels not listed now are kept unlisted.
    void LoadSettingsFromDisk();

    static std::string SettingsToBytes(const FormattedSetting& data);
    // Throws nrbf::ReadError.
    static FormattedSetting BytesToSettings(std::string_view data);

    // The data folder + "/game.settings".
    std::string settingsPath() const;

  private:
    std::string dataFolder_;
    // The shared state's choices as this editor last read or wrote them (no catalogue).
    std::optional<FormattedSetting> synced_;
};

} // namespace GameSettings
