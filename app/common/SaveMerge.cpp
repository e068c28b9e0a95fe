/*
 * Combines two versions of a save file, with the help of a common base, choosing the merge by file
 * name. mergeSave hands the contents to the merger for records, settings or preferences, which
 * parses both sides, merges the values and writes them back in the file's own format. A merger
 * returns nothing when either side cannot be parsed, and mergeSave then falls back to mine
 * unchanged.
 */
#include "app/common/SaveMerge.h"

#include "scene/Preferences.h"
#include "state/PlayRecords.h"
#include "state/SaveMerge.h"
#include "state/SettingsEditor.h"

#include <nlohmann/json.hpp>

namespace app {
namespace {

// The preference the main menu counts up (the rate counter): two copies' counts add up.
constexpr const char* kCountedPreference = "GameLaunch";

// Missing and unreadable text both give nullopt, so callers treat a damaged copy like an absent
// one.
std::optional<GameSettings::PlayRecords> records(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto read = GameSettings::PlayRecords::fromJson(*text);
    if (!read) return std::nullopt;
    return std::move(read.value());
}

std::optional<GameSettings::FormattedSetting> settings(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    auto read = GameSettings::SettingsEditor::bytesToSettings(*bytes);
    if (!read) return std::nullopt;
    return std::move(read.value());
}

std::optional<std::string> mergeRecordsFile(const std::optional<std::string>& base, const std::string& mine,
                                            const std::optional<std::string>& stored) {
    const auto mineRecords = records(mine);
    const auto storedRecords = records(stored);
    if (!mineRecords || !storedRecords) return std::nullopt;
    // Without a usable base the merge starts from empty records instead of failing; only mine and
    // stored have to be readable.
    return GameSettings::mergeRecords(records(base).value_or(GameSettings::PlayRecords{}), *mineRecords,
                                      *storedRecords)
        .toJson();
}

std::optional<std::string> mergeSettingsFile(const std::optional<std::string>& base, const std::string& mine,
                                             const std::optional<std::string>& stored) {
    const auto mineRecord = settings(mine);
    const auto storedRecord = settings(stored);
    if (!mineRecord || !storedRecord) return std::nullopt;
    // The base goes in as an optional here, so mergeSettings itself sees whether there was a
    // readable one.
    return GameSettings::SettingsEditor::settingsToBytes(
        GameSettings::mergeSettings(settings(base), *mineRecord, *storedRecord));
}

std::optional<std::string> mergePreferencesFile(const std::optional<std::string>& base,
                                                const std::string& mine,
                                                const std::optional<std::string>& stored) {
    const auto mineValues = scene::Preferences::parse(mine);
    // Dereferenced without a test, which relies on mergeSave returning early when stored is
    // absent. A new caller has to keep that order.
    const auto storedValues = scene::Preferences::parse(*stored);
    if (!mineValues || !storedValues) return std::nullopt;
    const auto baseValues = base ? scene::Preferences::parse(*base) : std::nullopt;
    const scene::Preferences::Values merged = scene::Preferences::merged(
        baseValues.value_or(scene::Preferences::Values{}), *mineValues, *storedValues, {kCountedPreference});
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : merged) doc[key] = value;
    return doc.dump(2) + "\n";
}

} // namespace

std::string mergeSave(std::string_view fileName, const std::optional<std::string>& base,
                      const std::string& mine, const std::optional<std::string>& stored) {
    if (!stored) return mine;
    std::optional<std::string> merged;
    if (fileName == "records.json")
        merged = mergeRecordsFile(base, mine, stored);
    else if (fileName == "game.settings")
        merged = mergeSettingsFile(base, mine, stored);
    else if (fileName == "preferences.json")
        merged = mergePreferencesFile(base, mine, stored);
    // merged is also empty for a file name not listed above, so a new kind of save file comes back
    // as mine, without the stored changes, until it gets its own branch.
    return merged.value_or(mine);
}

} // namespace app
