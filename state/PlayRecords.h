#pragma once
// The player's record of each level and mode: games started, won and lost, and the best solve time,
// kept in <data folder>/records.json apart from the settings file.
#include "base/Result.h"
#include "state/PlayerChoices.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameSettings {

struct LevelRecord {
    int started = 0;
    int won = 0;
    int lost = 0;
    std::optional<int> bestTime; // whole seconds, as the win dialog showed them; more than 0
    bool operator==(const LevelRecord&) const = default;
};

// What a win did to its level's record.
struct WinOutcome {
    int bestTime = 0; // 0: the level has no best time (a win in less than a second sets none)
    bool newBest = false;
    bool saved = true; // false: the records file could not be written, and keeps what it held
};

// Why the records could not be read.
enum class RecordsFault {
    NotJson,     // the text is no JSON, or longer than a records file can be
    NotAnObject, // JSON, but no object of modes
    Unreadable,  // the file is there but cannot be read: permissions, a folder, a FIFO, an I/O error
    NotSetAside, // damaged, and no copy of it could be made, so nothing may replace it
};

class PlayRecords {
public:
    // The file's names of the two modes.
    static constexpr const char* kDual = "dual";
    static constexpr const char* kSingle = "single";
    static const char* keyOf(Mode mode) { return mode == Mode::SingleSided ? kSingle : kDual; }
    using Levels = std::map<std::string, LevelRecord, std::less<>>;
    using Modes = std::map<std::string, Levels, std::less<>>;

    // The data folder + "/records.json".
    static std::string recordsPath(const std::string& dataFolder);

    // The file's records. A missing file gives empty records. A damaged one (a field, an entry or the
    // whole text that does not read) is copied aside (records.json.bad-<n>, once for the same bytes),
    // logged, and rewritten with what did read. Fails with Unreadable for a file that exists but cannot
    // be read, and with NotSetAside for a damaged one that could not be copied: no save may replace
    // those. The caller holds the save lock (base::SaveLock) when it writes afterwards.
    static base::Result<PlayRecords, RecordsFault> read(const std::string& dataFolder);
    // read() under the save lock, its failure logged.
    static std::optional<PlayRecords> load(const std::string& dataFolder);
    // False, with a log line, when the file could not be written; the previous file stays whole.
    bool save(const std::string& dataFolder) const;
    // Writes these records merged (mergeRecords) with what the file holds now, `base` being what they
    // were made from; false, with a log line, when the file could not be written.
    bool saveOver(const std::string& dataFolder, const PlayRecords& base) const;

    LevelRecord get(std::string_view mode, std::string_view file) const;
    LevelRecord get(Mode mode, std::string_view file) const { return get(keyOf(mode), file); }
    LevelRecord& at(const std::string& mode, const std::string& file);
    const Modes& modes() const { return modes_; }

    std::string toJson() const;
    // The records that read. A mode, entry or field that does not read (not an object, a count that is
    // not one, a best time that is not a whole number of seconds above 0) is left out and named in
    // `setAside`, and the rest is kept; only text that is no JSON object fails.
    static base::Result<PlayRecords, RecordsFault> fromJson(std::string_view text,
                                                            std::vector<std::string>* setAside = nullptr);

    // Read, count and write the records in the data folder for the level chosen, in its mode, under the
    // save lock and merged with what the file holds. Each logs and changes nothing when the choices name
    // no level or the file cannot be read.
    static void countStart(const std::string& dataFolder, const PlayerChoices& choices);
    static void countLoss(const std::string& dataFolder, const PlayerChoices& choices);
    // The level's best time after this win; nullopt when the records cannot be read.
    static std::optional<WinOutcome> countWin(const std::string& dataFolder, const PlayerChoices& choices,
                                              int seconds);

private:
    Modes modes_;
};

} // namespace GameSettings
