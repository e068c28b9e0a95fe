#include "app/common/SaveMerge.h"

#include "state/PlayRecords.h"
#include "state/SettingsEditor.h"
#include "state/nrbf/ReadError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app {
namespace {

using nlohmann::json;

json parsedObject(const std::optional<std::string>& text) {
    if (!text)
        return json::object();
    json doc = json::parse(*text, nullptr, false);
    return doc.is_object() ? doc : json::object();
}

const json* member(const json& object, const std::string& key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

long long integer(const json* entry, const char* key) {
    const json* value = entry ? member(*entry, key) : nullptr;
    return value && value->is_number_integer() ? value->get<long long>() : 0;
}

std::optional<std::string> mergeRecords(const std::optional<std::string>& base, const std::string& mine,
                                        const std::optional<std::string>& stored) {
    const json baseDoc = parsedObject(base);
    const json mineDoc = json::parse(mine, nullptr, false);
    if (!mineDoc.is_object())
        return std::nullopt;
    json out = parsedObject(stored);
    for (const auto& [mode, levels] : mineDoc.items()) {
        if (!levels.is_object())
            continue;
        if (!out[mode].is_object())
            out[mode] = json::object();
        for (const auto& [file, entry] : levels.items()) {
            const json* was = member(baseDoc, mode) ? member(*member(baseDoc, mode), file) : nullptr;
            json& now = out[mode][file];
            if (!now.is_object())
                now = json::object();
            for (const char* key : {"started", "won", "lost"}) {
                const long long added = std::max(0LL, integer(&entry, key) - integer(was, key));
                now[key] = std::min<long long>(INT_MAX, integer(&now, key) + added);
            }
            const json* mineBest = member(entry, "bestTime");
            const json* storedBest = member(now, "bestTime");
            const bool mineHas = mineBest && mineBest->is_number_integer();
            const bool storedHas = storedBest && storedBest->is_number_integer();
            if (mineHas && (!storedHas || mineBest->get<long long>() < storedBest->get<long long>()))
                now["bestTime"] = *mineBest;
            else if (!storedHas)
                now["bestTime"] = nullptr;
        }
    }
    try {
        // The file as the game writes it, and only what it would read back.
        return GameSettings::PlayRecords::fromJson(out.dump()).toJson();
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

std::optional<GameSettings::FormattedSetting> decodedSettings(const std::optional<std::string>& bytes) {
    if (!bytes)
        return std::nullopt;
    try {
        GameSettings::FormattedSetting record = GameSettings::SettingsEditor::BytesToSettings(*bytes);
        if (!record.levels || !record.levels->DualLevels || !record.levels->SingleLevels)
            return std::nullopt;
        return record;
    } catch (const nrbf::ReadError&) {
        return std::nullopt;
    }
}

template <class Entry>
void keepSolved(std::vector<Entry>& mine, const std::vector<Entry>& stored) {
    std::unordered_map<std::string, const Entry*> byFile;
    for (const Entry& e : stored)
        byFile.emplace(e.fileName, &e);
    for (Entry& e : mine) {
        const auto it = byFile.find(e.fileName);
        if (it == byFile.end())
            continue;
        e.solved = e.solved || it->second->solved;
        byFile.erase(it);
    }
    // Levels the other copy knows and this one does not stay as they are stored.
    for (const Entry& e : stored)
        if (byFile.count(e.fileName))
            mine.push_back(e);
}

template <class T>
void keepChange(T& out, const T& mine, const T& base) {
    if (!(mine == base))
        out = mine;
}

std::optional<std::string> mergeSettings(const std::optional<std::string>& base, const std::string& mine,
                                         const std::optional<std::string>& stored) {
    auto mineRecord = decodedSettings(mine);
    auto storedRecord = decodedSettings(stored);
    if (!mineRecord || !storedRecord)
        return std::nullopt;
    // No base: this copy started from what a first run shows.
    const GameSettings::FormattedSetting was = decodedSettings(base).value_or(GameSettings::FormattedSetting{});
    GameSettings::FormattedSetting out = *storedRecord;
    out.levels = std::make_shared<levels::MahjongLevels>(*mineRecord->levels);
    keepSolved(*out.levels->DualLevels, *storedRecord->levels->DualLevels);
    keepSolved(*out.levels->SingleLevels, *storedRecord->levels->SingleLevels);
    using Choice = std::pair<int, std::optional<std::string>>;
    Choice dual{out.SelectedDualLevelNumber, out.SelectedDualLevelFile};
    Choice single{out.SelectedSingleLevelNumber, out.SelectedSingleLevelFile};
    keepChange(dual, Choice{mineRecord->SelectedDualLevelNumber, mineRecord->SelectedDualLevelFile},
               Choice{was.SelectedDualLevelNumber, was.SelectedDualLevelFile});
    keepChange(single, Choice{mineRecord->SelectedSingleLevelNumber, mineRecord->SelectedSingleLevelFile},
               Choice{was.SelectedSingleLevelNumber, was.SelectedSingleLevelFile});
    std::tie(out.SelectedDualLevelNumber, out.SelectedDualLevelFile) = dual;
    std::tie(out.SelectedSingleLevelNumber, out.SelectedSingleLevelFile) = single;
    keepChange(out.gui_switcher1, mineRecord->gui_switcher1, was.gui_switcher1);
    keepChange(out.gui_switcher2, mineRecord->gui_switcher2, was.gui_switcher2);
    return GameSettings::SettingsEditor::SettingsToBytes(out);
}

std::optional<std::string> mergePreferences(const std::optional<std::string>& base, const std::string& mine,
                                            const std::optional<std::string>& stored) {
    const json was = parsedObject(base);
    const json now = json::parse(mine, nullptr, false);
    if (!now.is_object())
        return std::nullopt;
    json out = parsedObject(stored);
    for (const auto& [key, value] : now.items())
        if (!was.contains(key) || was[key] != value)
            out[key] = value;
    for (const auto& [key, value] : was.items())
        if (!now.contains(key))
            out.erase(key);
    return out.dump(2) + "\n";
}

} // namespace

std::string mergeSave(std::string_view fileName, const std::optional<std::string>& base, const std::string& mine,
                      const std::optional<std::string>& stored) {
    if (!stored)
        return mine;
    std::optional<std::string> merged;
    if (fileName == "records.json")
        merged = mergeRecords(base, mine, stored);
    else if (fileName == "game.settings")
        merged = mergeSettings(base, mine, stored);
    else if (fileName == "preferences.json")
        merged = mergePreferences(base, mine, stored);
    return merged.value_or(mine);
}

} // namespace app
