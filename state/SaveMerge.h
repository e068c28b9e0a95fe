#pragma once
// How one copy of the game writes its save over what another copy (a second process, a second browser
// tab) stored meanwhile, so that no update is lost. Pure functions over the saved values; the callers
// read what is stored and write the result under a lock.
//
// The names of the three inputs: `base` is what this copy last read from the file or wrote to it,
// `mine` what it holds now, `stored` what the file holds now.
#include "state/FormattedSetting.h"
#include "state/MahjongLevels.h"
#include "state/PlayRecords.h"

#include <optional>

namespace GameSettings {

// Per level and mode: each count is the stored one plus what this copy added since `base` (never
// less than the stored one, at most INT_MAX); the best time is the lower of this copy's and the
// stored one (times of zero or less are no times). Levels only one side knows are kept.
PlayRecords mergeRecords(const PlayRecords& base, const PlayRecords& mine, const PlayRecords& stored);

// This copy's listed levels, in its order, with the solved flag of each set when either side has it
// set; every entry the stored catalogue has and this copy lists nowhere is kept among the unlisted
// ones. Names, sizes and the scratch values are this copy's.
levels::MahjongLevels mergeCatalogue(const levels::MahjongLevels& mine, const levels::MahjongLevels& stored);

// The catalogue as mergeCatalogue has it. Each choice (the level of each mode with its file name, the
// mode, the skin) is this copy's where it changed it since `base`, else the stored one. Without a
// `base` (no file read or written yet) this copy started from the choices of a game with no file, those
// a session starts with (PlayerChoices as made): what it changed from them is its own, the rest the
// stored file's. A level choice is compared by the level it names in this copy's catalogue (a choice
// without a file name names the entry at its number), so that the carousel naming the level it shows
// is no change. An absent catalogue on one side gives the other's.
FormattedSetting mergeSettings(const std::optional<FormattedSetting>& base, const FormattedSetting& mine,
                               const FormattedSetting& stored);

} // namespace GameSettings
