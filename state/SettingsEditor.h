#pragma once
// Writes the session's choices and catalogue to the settings file and reads them back.
#include "base/Result.h"
#include "state/FormattedSetting.h"
#include "state/nrbf/ReadError.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace GameSettings {

class SettingsEditor {
public:
    using Read = base::Result<FormattedSetting, nrbf::ReadFailure>;

    // The settings file is <dataFolder>/game.settings.
    explicit SettingsEditor(std::string dataFolder);

    // The record last written or read.
    std::shared_ptr<FormattedSetting> Settings;

    // Never throws: a failed write is logged and the previous file stays whole. Writes nothing while
    // the file is one that exists but could not be read. Under the save lock (base::SaveLock), what
    // the file holds now is merged in (mergeSettings): another process's wins and levels are kept, and
    // its choices where this one has not changed its own since it last read or wrote the file; the
    // solved flags found are set in `catalogue` too.
    void saveSettingsToDisk(const PlayerChoices& choices,
                            const std::shared_ptr<levels::MahjongLevels>& catalogue);
    // A missing file changes nothing. A file that cannot be read back is moved aside
    // (game.settings.bad-<n>), logged, and treated as missing; one that exists but cannot be read at
    // all (permissions, a folder, a FIFO) is logged once and left alone, and this editor does not
    // save over it. The stored catalogue is merged over the one just built (MahjongLevels::merged)
    // and the selections follow their file names; stored levels not listed now are kept unlisted.
    void loadSettingsFromDisk(PlayerChoices& choices, std::shared_ptr<levels::MahjongLevels>& catalogue);

    static std::string settingsToBytes(const FormattedSetting& data);
    // The record, or why the bytes are not one (the message names the reason first, then where). Throws
    // nothing: lengths the bytes claim that memory cannot hold read as TooLarge.
    static Read bytesToSettings(std::string_view data);

    // The data folder + "/game.settings".
    std::string settingsPath() const;

private:
    std::string dataFolder_;
    // The choices as this editor last read or wrote them (no catalogue).
    std::optional<FormattedSetting> synced_;
    // Files found that exist but cannot be read: never written over while that lasts.
    std::set<std::string> refusedPaths_;
    // Each such file is reported once, until it can be read or is gone.
    std::set<std::string> reportedPaths_;
};

} // namespace GameSettings
