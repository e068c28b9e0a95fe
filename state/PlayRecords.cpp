/*
 * Counts starts, wins and losses per level in a JSON file that another process may write as well.
 * The count functions all go through update, which takes the save lock, reads the file, changes
 * one entry in a copy and passes copy and original to saveOver, which merges them with what the
 * file holds by then. Reading also repairs: a damaged file is put aside first and then replaced by
 * what could be read. A read that fails ends the operation before anything is written, so the file
 * on disk stays as it was.
 */
#include "state/PlayRecords.h"

#include "base/FileIo.h"
#include "base/Log.h"
#include "state/SaveMerge.h"

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>

namespace GameSettings {
namespace {

using nlohmann::json;

// Keys of the file itself: after a change, counts stored under the old key would read as 0 without
// being reported, since an absent key is no damage.
constexpr const char* kStarted = "started";
constexpr const char* kWon = "won";
constexpr const char* kLost = "lost";
constexpr const char* kBestTime = "bestTime";
// A record per level and mode takes well under a kilobyte; anything this large is no records file.
constexpr std::size_t kMaxFileBytes = 1 << 22;

bool isCount(const json& v) {
    // The type test comes first because get on a string would throw. 3.0 is refused as a float,
    // and 18446744073709551615 turns into -1 as a long long and fails the lower bound.
    return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= INT_MAX;
}

// The count under `key`, 0 when absent; one that is not a count is 0 and named in `setAside`.
int count(const json& entry, const char* key, const std::string& where, std::vector<std::string>& setAside) {
    const auto it = entry.find(key);
    if (it == entry.end()) return 0;
    if (isCount(*it)) return it->get<int>();
    setAside.push_back(where + "." + key + " is not a count");
    return 0;
}

int plusOne(int n) {
    // Stays at INT_MAX, since one more would overflow, and isCount would refuse a larger number at
    // the next read.
    return n < INT_MAX ? n + 1 : n;
}

struct Key {
    std::string mode;
    std::string file;
};

std::optional<Key> chosenLevel(const PlayerChoices& choices) {
    const auto& file = choices.chosen().file;
    // An empty name counts as no choice, so no record is made under an empty key.
    if (!file || file->empty()) return std::nullopt;
    return Key{PlayRecords::keyOf(choices.mode), *file};
}

void logUnlocked(const base::SaveLock& lock) {
    if (!lock.held()) base::log("records: working without the save lock: " + lock.error());
}

// Loads, changes the chosen level's record and saves, under the save lock; false when there was
// nothing to change. `saved` tells whether the change reached the file.
bool update(const std::string& dataFolder, const PlayerChoices& choices, const char* what,
            const std::function<void(LevelRecord&)>& change, bool* saved = nullptr) {
    // Settled before the lock is taken, so a call without a level touches neither the lock nor the
    // file.
    const auto key = chosenLevel(choices);
    if (!key) {
        base::log(std::string("records: no level chosen; the ") + what + " is not counted");
        return false;
    }
    // Held until the function returns, so that the read, the change and the write form one step
    // for other processes that take the lock.
    const base::SaveLock lock(PlayRecords::recordsPath(dataFolder));
    logUnlocked(lock);
    auto records = PlayRecords::read(dataFolder);
    if (!records) {
        base::log(std::string("records: the ") + what + " of " + key->file +
                  " is not counted: " + records.message());
        return false;
    }
    // Changes go to a copy because saveOver needs the records as read, to tell this change from
    // one made elsewhere.
    PlayRecords mine = *records;
    change(mine.at(key->mode, key->file));
    const bool written = mine.saveOver(dataFolder, *records);
    if (saved) *saved = written;
    // True even when the write failed; only `saved` tells that.
    return true;
}

} // namespace

std::string PlayRecords::recordsPath(const std::string& dataFolder) {
    return dataFolder + "/records.json";
}

LevelRecord PlayRecords::get(std::string_view mode, std::string_view file) const {
    // Looks up without inserting, so asking about a level never played adds no entry to the file.
    const auto m = modes_.find(mode);
    if (m == modes_.end()) return {};
    const auto e = m->second.find(file);
    return e == m->second.end() ? LevelRecord{} : e->second;
}

LevelRecord& PlayRecords::at(const std::string& mode, const std::string& file) {
    // Creates a missing mode or entry with zero counts, unlike get, so a mere query would leave an
    // empty record to be saved.
    return modes_[mode][file];
}

std::string PlayRecords::toJson() const {
    json doc = json::object();
    for (const auto& [mode, levels] : modes_) {
        json entries = json::object();
        for (const auto& [file, r] : levels) {
            json entry = {{kStarted, r.started}, {kWon, r.won}, {kLost, r.lost}};
            // No best time is written as null, which fromJson accepts without naming it as damage,
            // so a level without a win reads back whole.
            entry[kBestTime] = r.bestTime ? json(*r.bestTime) : json(nullptr);
            entries[file] = std::move(entry);
        }
        doc[mode] = std::move(entries);
    }
    return doc.dump(2) + "\n";
}

base::Result<PlayRecords, RecordsFault> PlayRecords::fromJson(std::string_view text,
                                                              std::vector<std::string>* setAside) {
    // The false turns exceptions off: bad text gives a discarded value, tested next, instead of a
    // throw.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return base::Result<PlayRecords, RecordsFault>::fail(RecordsFault::NotJson, "not JSON");
    if (!doc.is_object())
        return base::Result<PlayRecords, RecordsFault>::fail(RecordsFault::NotAnObject, "not a JSON object");
    std::vector<std::string> left;
    PlayRecords records;
    for (const auto& [mode, levels] : doc.items()) {
        if (!levels.is_object()) {
            left.push_back(mode + " is not an object");
            continue;
        }
        for (const auto& [file, entry] : levels.items()) {
            const std::string where = mode + "." + file;
            if (!entry.is_object()) {
                left.push_back(where + " is not an object");
                continue;
            }
            // An entry {"started": 3, "won": -1} under dual.d1 reads as 3 started and 0 won, and
            // "dual.d1.won is not a count" goes to the list; the entry itself is kept.
            LevelRecord r;
            r.started = count(entry, kStarted, where, left);
            r.won = count(entry, kWon, where, left);
            r.lost = count(entry, kLost, where, left);
            if (const auto it = entry.find(kBestTime); it != entry.end() && !it->is_null()) {
                // Stricter than the counts: 0 is a valid count but no best time, so a stored 0 is
                // named and left out.
                if (isCount(*it) && it->get<int>() > 0)
                    r.bestTime = it->get<int>();
                else
                    left.push_back(where + ".bestTime is not a time in seconds above 0");
            }
            records.modes_[mode][file] = r;
        }
    }
    if (setAside) *setAside = std::move(left);
    return records;
}

base::Result<PlayRecords, RecordsFault> PlayRecords::read(const std::string& dataFolder) {
    using Answer = base::Result<PlayRecords, RecordsFault>;
    const std::string path = recordsPath(dataFolder);
    for (const std::string& stale : base::removeStaleTemporaries(path))
        base::log("records: removed " + stale + ", left by an interrupted save");
    const base::FileRead file = base::readRegularFile(path, kMaxFileBytes);
    if (file.status == base::ReadStatus::Missing) return PlayRecords{};
    if (file.status == base::ReadStatus::Unreadable)
        return Answer::fail(RecordsFault::Unreadable, "cannot read " + path + " (" + file.error + ")");
    if (file.status == base::ReadStatus::TooLarge) {
        // Nothing of it is read, so nothing is kept in its place.
        const auto aside = base::moveAside(path);
        // Failing here keeps the callers from writing new records over a file that still stands at
        // the path.
        if (!aside)
            return Answer::fail(RecordsFault::NotSetAside, path + " is not a records file (" + file.error +
                                                               ") and could not be moved aside");
        base::log("records: " + path + " is not a records file (" + file.error + "); moved to " + *aside +
                  "; starting afresh");
        return PlayRecords{};
    }
    std::vector<std::string> setAside;
    auto parsed = fromJson(file.bytes, &setAside);
    // The one way out that leaves the file alone: the text parsed and no part of it was set aside.
    if (parsed && setAside.empty()) return parsed;
    // Holds either the parse error or the parts set aside, since fromJson fills the list only when
    // it succeeds.
    std::string why = parsed ? std::string() : parsed.message();
    for (const std::string& s : setAside) why += (why.empty() ? "" : "; ") + s;
    // Must come before the save below, which replaces the damaged bytes; without a copy the read
    // fails instead.
    const auto aside = base::copyAside(path, file.bytes);
    if (!aside)
        return Answer::fail(RecordsFault::NotSetAside,
                            path + " is damaged (" + why + ") and no copy of it could be made");
    PlayRecords kept = parsed ? std::move(parsed).value() : PlayRecords{};
    std::size_t entries = 0;
    for (const auto& [mode, levels] : kept.modes_) entries += levels.size();
    base::log("records: " + path + " is damaged (" + why + "); a copy is kept as " + *aside + "; " +
              (entries ? "the " + std::to_string(entries) + " entries that read are kept"
                       : std::string("starting afresh")));
    // Written back at once, so that the damage is told once; a file that keeps it is copied no more.
    kept.save(dataFolder);
    return kept;
}

std::optional<PlayRecords> PlayRecords::load(const std::string& dataFolder) {
    // Needed although this only loads, because read may move or rewrite the file.
    const base::SaveLock lock(recordsPath(dataFolder));
    logUnlocked(lock);
    auto records = read(dataFolder);
    if (records) return std::move(records).value();
    base::log("records: " + records.message() + "; it is left as it is");
    // Differs from empty records, which mean that nothing is counted yet; here the file could not
    // be used.
    return std::nullopt;
}

bool PlayRecords::save(const std::string& dataFolder) const {
    const std::string path = recordsPath(dataFolder);
    std::string error;
    if (base::writeFileAtomic(path, toJson(), &error)) return true;
    base::log("records: cannot save " + path + ": " + error + "; the previous file is kept");
    return false;
}

bool PlayRecords::saveOver(const std::string& dataFolder, const PlayRecords& base) const {
    // Under the save lock the file holds `base`; without it another process may have written since.
    const base::FileRead file = base::readRegularFile(recordsPath(dataFolder), kMaxFileBytes);
    if (file.status == base::ReadStatus::Ok)
        if (auto stored = fromJson(file.bytes)) return mergeRecords(base, *this, *stored).save(dataFolder);
    return save(dataFolder);
}

void PlayRecords::countStart(const std::string& dataFolder, const PlayerChoices& choices) {
    // The result is dropped: a start that cannot be counted is logged and nothing is reported to
    // the caller.
    update(dataFolder, choices, "start", [](LevelRecord& r) { r.started = plusOne(r.started); });
}

void PlayRecords::countLoss(const std::string& dataFolder, const PlayerChoices& choices) {
    update(dataFolder, choices, "loss", [](LevelRecord& r) { r.lost = plusOne(r.lost); });
}

std::optional<WinOutcome> PlayRecords::countWin(const std::string& dataFolder, const PlayerChoices& choices,
                                                int seconds) {
    std::optional<WinOutcome> outcome;
    bool saved = false;
    const bool counted = update(
        dataFolder, choices, "win",
        [&](LevelRecord& r) {
            r.won = plusOne(r.won);
            // Less than a second is no time a player can take: counted, but no best time.
            const bool newBest = seconds > 0 && (!r.bestTime || seconds < *r.bestTime);
            if (newBest) r.bestTime = seconds;
            // With a best of 95, a win in 80 gives 80 and a new best, while another 95 gives 95
            // and none; a first win in 0 seconds gives 0 and none.
            outcome = WinOutcome{r.bestTime.value_or(0), newBest};
        },
        &saved);
    // The change runs before the write, so whether it was saved is known only once update has
    // returned.
    if (counted && outcome) outcome->saved = saved;
    return outcome;
}

} // namespace GameSettings
