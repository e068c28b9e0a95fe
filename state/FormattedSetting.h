#pragma once
// The settings record: what the settings file stores of the session (its class and member names are
// the file's own, mapped in state/nrbf/SettingsCodec).
#include "state/MahjongLevels.h"
#include "state/PlayerChoices.h"

#include <memory>

namespace GameSettings {

class FormattedSetting {
public:
    PlayerChoices choices;
    // The session's catalogue itself when written; a fresh object when read.
    std::shared_ptr<levels::MahjongLevels> levels;
    bool soundEnabled = false; // always written false; never read
};

} // namespace GameSettings
