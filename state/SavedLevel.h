#pragma once
// The level in progress as it is kept between runs, in <data folder>/level-in-progress.json: which
// level it is (mode, number, file, skin, and a fingerprint of its layout file, so that an updated
// layout is told apart), and where play stands (the tiles with their faces, the side up, the clock,
// the shuffles and undos, the undo history). A few kilobytes of JSON; written whole and atomically
// after each move, removed when the level is left, won or lost.
#include "base/Result.h"
#include "board/BoardCell.h"
#include "state/PlayerChoices.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameSettings {

struct SavedLevel {
    struct Tile {
        BoardCell cell;
        int face = 0;
        bool standing = true; // a removed tile keeps its number for the undo
        bool operator==(const Tile&) const = default;
    };
    Mode mode = Mode::DoubleSided;
    int number = 0;   // the level's place in its mode's catalogue list
    std::string file; // its layout file's name ("d1")
    Skin skin = Skin::BambooWoods;
    std::string layout; // layoutFingerprint() of the layout file's text
    bool back = false;  // the back side is up
    double seconds = 0.0;
    int shufflesLeft = 0;
    int undosUsed = 0;
    std::vector<Tile> tiles;              // by tile number
    std::vector<std::array<int, 2>> undo; // removed pairs by tile number, oldest first
    bool operator==(const SavedLevel&) const = default;
};

// Why a saved level could not be read.
enum class SavedLevelFault {
    NotJson,     // the text is no JSON, or longer than the file can be
    WrongFormat, // JSON of another format or format version
    BadField,    // a field missing, of the wrong type or out of range
    Unreadable,  // the file is there but cannot be read: permissions, a folder, an I/O error
};

class SavedLevelFile {
public:
    static constexpr int kFormat = 1;
    static constexpr const char* kFileName = "level-in-progress.json";
    // The data folder + "/level-in-progress.json".
    static std::string pathIn(const std::string& dataFolder);

    // 64-bit FNV-1a of the text, as 16 hex digits.
    static std::string layoutFingerprint(std::string_view layoutText);

    static std::string toJson(const SavedLevel& level);
    static base::Result<SavedLevel, SavedLevelFault> fromJson(std::string_view text);

    // The saved level of the data folder; nullopt when there is none. Removes what interrupted writes
    // left behind.
    static base::Result<std::optional<SavedLevel>, SavedLevelFault> read(const std::string& dataFolder);
    // The bytes written, or nullopt (with `error` set) when the file could not be written; the
    // previous file stays whole then.
    static std::optional<std::string> write(const std::string& dataFolder, const SavedLevel& level,
                                            std::string* error = nullptr);
    // Removes the file when it holds `bytes` (what this run wrote last): a file another copy of the
    // game has written since is its level, and stays. True when no file is left of this run's level.
    static bool clear(const std::string& dataFolder, const std::string& bytes);
    // Renames the file to the first free "<path>.bad-<n>"; its new name, or nullopt.
    static std::optional<std::string> setAside(const std::string& dataFolder);
};

} // namespace GameSettings
