#pragma once
// Integer preferences by key, kept in <data folder>/preferences.json and written atomically on every change.
// Each write merges with what the file holds then, under the data folder's save lock, so that two copies
// of the game on one folder lose nothing of each other's: see merged().
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace scene {

class Preferences {
public:
    using Values = std::map<std::string, int, std::less<>>;

    Preferences() = default;
    explicit Preferences(std::string filePath);

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key, int fallback = 0) const;
    // The key's value is this copy's choice: it replaces the stored one.
    void setInt(std::string_view key, int value);
    // The key is a counter: what this copy adds is added to what the file holds, also when another copy
    // added to it meanwhile (the absent key counts from 0).
    void addInt(std::string_view key, int delta);
    void deleteAll();
    const std::string& filePath() const { return path_; }
    // A file that exists but cannot be read is never replaced: the session keeps its values in memory.
    bool savesRefused() const { return refused_; }

    // The values to write: `base` as this copy last read or wrote the file, `mine` as it holds them now,
    // `stored` as the file holds them now. A counter key adds this copy's change since `base` to the
    // stored value (within int); any other key is this copy's where it changed it since `base` (a key
    // it deleted stays deleted), else the stored one.
    static Values merged(const Values& base, const Values& mine, const Values& stored,
                         const std::set<std::string, std::less<>>& counters);
    // The integers of a preference file's text; nullopt when it is not a JSON object.
    static std::optional<Values> parse(std::string_view text);

private:
    void save();
    std::string path_;
    bool refused_ = false;
    Values values_;
    Values synced_; // as last read from the file or written to it
    std::set<std::string, std::less<>> counters_;
};

} // namespace scene
