/*
 * Stores named integers in a JSON file that several running copies may share. The constructor
 * loads the file into values_ and synced_; setInt, addInt and deleteAll edit values_ and save at
 * once. A save reads the file again and merges, with synced_ as the common starting point, so the
 * difference between the two maps is what this copy changed. With an empty path nothing is read or
 * written, and refused_ turns saving off.
 */
#include "scene/Preferences.h"

#include "scene/FileIo.h"
#include "scene/Log.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

namespace scene {

namespace {
// Two integers need a few bytes; anything this large is not a preference file.
constexpr std::size_t kMaxFileBytes = 1 << 20;

std::optional<int> valueOf(const Preferences::Values& values, const std::string& key) {
    const auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<int>(it->second);
}
} // namespace

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) {
    if (path_.empty()) return;
    for (const std::string& stale : removeStaleTemporaries(path_))
        log("Preferences: removed " + stale + ", left by an interrupted save");
    const FileRead file = readRegularFile(path_, kMaxFileBytes);
    if (file.status == ReadStatus::Missing) return;
    if (file.status == ReadStatus::Unreadable) {
        // Blocks save(), which would otherwise replace a file whose contents were never seen.
        refused_ = true;
        log("Preferences: cannot read " + path_ + " (" + file.error +
            "); using defaults and leaving the file as it is for this session");
        return;
    }
    // A damaged store is set aside rather than overwritten, and play goes on with defaults.
    const auto values = file.status == ReadStatus::Ok ? parse(file.bytes) : std::nullopt;
    if (!values) {
        const auto aside = moveAside(path_);
        if (!aside) refused_ = true;
        log("Preferences: " + path_ + " is not a preference file; " +
            (aside ? "moved to " + *aside : std::string("could not move it aside, so it is left as it is")) +
            "; starting with defaults");
        return;
    }
    values_ = *values;
    synced_ = *values;
}

// Text that is not a JSON object gives nullopt without an exception; entries that are not integers
// are skipped, and the rest still load.
std::optional<Preferences::Values> Preferences::parse(std::string_view text) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    Values values;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.value().is_number_integer() && it.value().get<long long>() >= INT_MIN &&
            it.value().get<long long>() <= INT_MAX)
            values[it.key()] = it.value().get<int>();
    return values;
}

Preferences::Values Preferences::merged(const Values& base, const Values& mine, const Values& stored,
                                        const std::set<std::string, std::less<>>& counters) {
    std::set<std::string, std::less<>> keys;
    for (const Values* v : {&base, &mine, &stored})
        for (const auto& [k, _] : *v) keys.insert(k);
    Values out;
    for (const std::string& key : keys) {
        const auto b = valueOf(base, key), m = valueOf(mine, key), s = valueOf(stored, key);
        // Counters add up across copies: from a base of 5, 8 here and 6 in the file give 6 + 8 - 5
        // = 9. The long long keeps the sum from overflowing before the clamp.
        if (counters.count(key) && m) {
            const long long sum = static_cast<long long>(s.value_or(0)) + *m - b.value_or(0);
            out[key] = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        } else if (m != b) {
            if (m) out[key] = *m; // deleted by this copy otherwise
        } else if (s) {
            // Unchanged here, so the file's value wins; a key another copy deleted stays deleted.
            out[key] = *s;
        }
    }
    return out;
}

bool Preferences::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int Preferences::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Preferences::setInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    // An absolute value must replace the stored one, not be added to it as a difference.
    if (const auto it = counters_.find(key); it != counters_.end()) counters_.erase(it);
    save();
}

void Preferences::addInt(std::string_view key, int delta) {
    // A missing key is created as 0.
    int& value = values_[std::string(key)];
    value = static_cast<int>(std::clamp<long long>(static_cast<long long>(value) + delta, INT_MIN, INT_MAX));
    counters_.emplace(key);
    save();
}

// synced_ is left alone, so the merge sees its keys as deleted and drops them; a key another copy
// added since then survives.
void Preferences::deleteAll() {
    values_.clear();
    counters_.clear();
    save();
}

void Preferences::save() {
    if (path_.empty() || refused_) return;
    // Held until the function returns, so the read, merge and write form one step for copies that
    // also take the lock.
    const SaveLock lock(path_);
    if (!lock.held()) log("Preferences: saving without the lock: " + lock.error());
    // What another copy wrote since this one last read or wrote the file.
    const FileRead file = readRegularFile(path_, kMaxFileBytes);
    const auto stored = file.status == ReadStatus::Ok ? parse(file.bytes) : std::nullopt;
    const Values next = stored ? merged(synced_, values_, *stored, counters_) : values_;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : next) doc[k] = v;
    std::string error;
    if (!writeFileAtomic(path_, doc.dump(2) + "\n", &error)) {
        log("Preferences: save failed: " + error);
        return;
    }
    // Only a successful write moves synced_ on; after a failure the next save merges the same
    // changes again.
    values_ = next;
    synced_ = next;
}

} // namespace scene
