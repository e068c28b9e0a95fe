#pragma once
// Two copies of the game writing one data folder (two browser tabs): what one copy writes is merged into
// what is stored now, so that no copy's update is lost. `base` is the file as this copy last read or wrote
// it, `mine` what it writes now, `stored` what the store holds now (written meanwhile by another copy);
// nullopt where there is no such file.
//
// - records.json: each count is the stored one plus what this copy added since its base; a best time
//   keeps the lower of the two.
// - game.settings: a level solved in either copy stays solved; the mode, the skin and each mode's chosen
//   level are this copy's where it changed them since its base, else the stored ones.
// - preferences.json: each key is this copy's where it changed it since its base, else the stored one.
// - any other file, or a stored file that cannot be read: this copy's file as it is.
#include <optional>
#include <string>
#include <string_view>

namespace app {

std::string mergeSave(std::string_view fileName, const std::optional<std::string>& base, const std::string& mine,
                      const std::optional<std::string>& stored);

} // namespace app
