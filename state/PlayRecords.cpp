#include "state/PlayRecords.h"

#include "scene/Api.h"
#include "scene/Device.h"
#include "scene/FileIo.h"
#include "state/CurrentState.h"

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace GameSettings {
namespace {

using nlohmann::json;

constexpr const char* kStarted = "started";
constexpr const char* kWon = "won";
constexpr const char* kLost = "lost";
constexpr const char* kBestTime = "bestTime";
// A record per level and mode takes well under a kilobyte; anything this large is no records file.
constexpr std::size_t kMaxFileBytes = 1 << 22;

int count(const json& entry, const char* key, const std::string& where) {
    const auto it = entry.find(key);
    if (it == entry.end()) return 0;
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > INT_MAX)
        throw std::invalid_argument(where + "." + key + " is not a count");
    return it->get<int>();
}

int plusOne(int n) { return n < INT_MAX ? n + 1 : n; }

struct Key {
    std::string mode;
    std::string file;
};

std::optional<Key> chosenLevel() {
    const bool single = CurrentState::gui_switcher2;
    const auto& file = single ? CurrentState::SelectedSingleLevelFile : CurrentState::SelectedDualLevelFile;
    if (!file || file->empty()) return std::nullopt;
    return Key{single ? PlayRecords::kSingle : PlayRecords::kDual, *file};
}

// Loads, changes the chosen level's record and saves; false when there was nothing to change.
bool update(const std::string& dataFolder, const char* what, const std::function<void(LevelRecord&)>& change) {
    const auto key = chosenLevel();
    if (!key) {
        scene::log(std::string("records: no level chosen; the ") + what + " is not counted");
        return false;
    }
    auto records = PlayRecords::load(dataFolder);
    if (!records) {
        scene::log(std::string("records: the ") + what + " of " + key->file + " is not counted");
        return false;
    }
    change(records->at(key->mode, key->file));
    records->save(dataFolder);
    return true;
}

} // namespace

std::string PlayRecords::recordsPath(const std::string& dataFolder) { return dataFolder + "/records.json"; }

LevelRecord PlayRecords::get(std::string_view mode, std::string_view file) const {
    const auto m = modes_.find(mode);
    if (m == modes_.end()) return {};
    const auto e = m->second.find(file);
    return e == m->second.end() ? LevelRecord{} : e->second;
}

LevelRecord& PlayRecords::at(const std::string& mode, const std::string& file) { return modes_[mode][file]; }

std::string PlayRecords::toJson() const {
    json doc = json::object();
    for (const auto& [mode, levels] : modes_) {
        json entries = json::object();
        for (const auto& [file, r] : levels) {
            json entry = {{kStarted, r.started}, {kWon, r.won}, {kLost, r.lost}};
            entry[kBestTime] = r.bestTime ? json(*r.bestTime) : json(nullptr);
            entries[file] = std::move(entry);
        }
        doc[mode] = std::move(entries);
    }
    return doc.dump(2) + "\n";
}

PlayRecords PlayRecords::fromJson(std::string_view text) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) throw std::invalid_argument("not JSON");
    if (!doc.is_object()) throw std::invalid_argument("not a JSON object");
    PlayRecords records;
    for (const auto& [mode, levels] : doc.items()) {
        if (!levels.is_object()) throw std::invalid_argument(mode + " is not an object");
        for (const auto& [file, entry] : levels.items()) {
            const std::string where = mode + "." + file;
            if (!entry.is_object()) throw std::invalid_argument(where + " is not an object");
            LevelRecord r;
            r.started = count(entry, kStarted, where);
            r.won = count(entry, kWon, where);
            r.lost = count(entry, kLost, where);
            if (const auto it = entry.find(kBestTime); it != entry.end() && !it->is_null()) {
                if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > INT_MAX)
                    throw std::invalid_argument(where + ".bestTime is not a time in seconds");
                r.bestTime = it->get<int>();
            }
            records.modes_[mode][file] = r;
        }
    }
    return records;
}

std::optional<PlayRecords> PlayRecords::load(const std::string& dataFolder) {
    const std::string path = recordsPath(dataFolder);
    for (const std::string& stale : scene::removeStaleTemporaries(path))
        scene::log("records: removed " + stale + ", left by an interrupted save");
    const scene::FileRead file = scene::readRegularFile(path, kMaxFileBytes);
    if (file.status == scene::ReadStatus::Missing) return PlayRecords{};
    if (file.status == scene::ReadStatus::Unreadable) {
        scene::log("records: cannot read " + path + " (" + file.error + "); it is left as it is");
        return std::nullopt;
    }
    try {
        if (file.status == scene::ReadStatus::TooLarge) throw std::invalid_argument(file.error);
        return fromJson(file.bytes);
    } catch (const std::invalid_argument& e) {
        const auto aside = scene::moveAside(path);
        if (!aside) {
            // Kept in place: a save would replace it.
            scene::log("records: " + path + " is damaged (" + e.what() + ") and could not be moved aside");
            return std::nullopt;
        }
        scene::log("records: " + path + " is damaged (" + e.what() + "); moved to " + *aside + "; starting afresh");
        return PlayRecords{};
    }
}

bool PlayRecords::save(const std::string& dataFolder) const {
    const std::string path = recordsPath(dataFolder);
    std::string error;
    if (scene::writeFileAtomic(path, toJson(), &error)) return true;
    scene::log("records: cannot save " + path + ": " + error + "; the previous file is kept");
    return false;
}

void PlayRecords::countStart(const std::string& dataFolder) {
    update(dataFolder, "start", [](LevelRecord& r) { r.started = plusOne(r.started); });
}

void PlayRecords::countLoss(const std::string& dataFolder) {
    update(dataFolder, "loss", [](LevelRecord& r) { r.lost = plusOne(r.lost); });
}

std::optional<WinOutcome> PlayRecords::countWin(const std::string& dataFolder, int seconds) {
    std::optional<WinOutcome> outcome;
    update(dataFolder, "win", [&](LevelRecord& r) {
        r.won = plusOne(r.won);
        const bool newBest = !r.bestTime || seconds < *r.bestTime;
        if (newBest) r.bestTime = seconds;
        outcome = WinOutcome{*r.bestTime, newBest};
    });
    return outcome;
}

} // namespace GameSettings
