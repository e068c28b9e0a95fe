#pragma once
// The player's record of each level and mode: games started, won and lost, and the best solve time,
// kept in <data folder>/records.json apart from the settings file.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace GameSettings {

struct LevelRecord {
    int started = 0;
    int won = 0;
    int lost = 0;
    std::optional<int> bestTime; // whole seconds, as the win dialog showed them
    bool operator==(const LevelRecord&) const = default;
};

// What a win did to its level's record.
struct WinOutcome {
    int bestTime = 0;
    bool newBest = false;
};

class PlayRecords {
public:
    static constexpr const char* kDual = "dual";
    static constexpr const char* kSingle = "single";

    // The data folder + "/records.json".
    static std::string recordsPath(const std::string& dataFolder);

    // A missing file gives empty records. A damaged one is moved aside (records.json.bad-<n>) and
    // logged, and gives empty records. One that exists but cannot be read gives nullopt, so that no
    // save replaces it.
    static std::optional<PlayRecords> load(const std::string& dataFolder);
    // False, with a log line, when the file could not be written; the previous file stays whole.
    bool save(const std::string& dataFolder) const;

    LevelRecord get(std::string_view mode, std::string_view file) const;
    LevelRecord& at(const std::string& mode, const std::string& file);

    std::string toJson() const;
    // Throws std::invalid_argument naming what is wrong.
    static PlayRecords fromJson(std::string_view text);

    // Read, count and write for the level chosen in the shared state, in its mode. Each logs and
    // changes nothing when the shared state names no level or the file cannot be read.
    static void countStart(const std::string& dataFolder);
    static void countLoss(const std::string& dataFolder);
    // The level's best time after this win; nullopt when the records cannot be read.
    static std::optional<WinOutcome> countWin(const std::string& dataFolder, int seconds);

private:
    std::map<std::string, std::map<std::string, LevelRecord, std::less<>>, std::less<>> modes_;
};

} // namespace GameSettings
