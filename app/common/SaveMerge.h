#pragma once
// Two copies of the game writing one data folder (two browser tabs): what one copy writes is merged into
// what is stored now, so that no copy's update is lost. `base` is the file as this copy last read or wrote
// it, `mine` what it writes now, `stored` what the store holds now (written meanwhile by another copy);
// nullopt where there is no such file. The merges are the desktop's (state/SaveMerge.h,
// scene::Preferences::merged); this picks one by the file's name and reads and writes the bytes:
// records.json, game.settings and preferences.json. Any other file, or one side that cannot be read:
// this copy's file as it is.
#include <optional>
#include <string>
#include <string_view>

namespace app {

std::string mergeSave(std::string_view fileName, const std::optional<std::string>& base,
                      const std::string& mine, const std::optional<std::string>& stored);

} // namespace app
