/*
 * Turns a level in progress into JSON text and back, and keeps that text in one file of the data
 * folder. write stores what toJson makes and returns those exact bytes, which the caller keeps so
 * that clear can later recognise the file. read removes leftovers, limits the size and hands the
 * text to fromJson, which checks each field before using it and stops at the first that fails. No
 * state is held between calls. The keys and the words for mode, side and skin serve both
 * directions, so both must change together.
 */
#include "state/SavedLevel.h"

#include "base/FileIo.h"
#include "base/Log.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace GameSettings {
namespace {

using nlohmann::json;
using Answer = base::Result<SavedLevel, SavedLevelFault>;

// These keys are the file format. Renaming one makes files already on disk fail in fromJson: as
// WrongFormat for this key, as BadField for the others.
constexpr const char* kFormatKey = "format";
constexpr const char* kMode = "mode";
constexpr const char* kNumber = "level";
constexpr const char* kFile = "file";
constexpr const char* kSkin = "skin";
constexpr const char* kLayout = "layout";
constexpr const char* kSide = "side";
constexpr const char* kSeconds = "seconds";
constexpr const char* kShuffles = "shufflesLeft";
constexpr const char* kUndos = "undosUsed";
constexpr const char* kTiles = "tiles";
constexpr const char* kUndo = "undo";
// The largest level has a few hundred tiles, a few kilobytes; anything this large is no saved level.
constexpr std::size_t kMaxFileBytes = 1 << 18;
constexpr std::size_t kMaxFileName = 32;

// The words must be the ones fromJson accepts, or a level just saved could not be read back.
const char* skinName(Skin skin) {
    return skin == Skin::SummerNight ? "summerNight" : "bambooWoods";
}

// Fractions, strings and booleans are refused by the type test, which must come first because get
// throws on a value that is no number. An unsigned value too large for long long turns negative in
// the conversion, and fails too because the callers pass 0 as `lo`.
bool isInt(const json& v, long long lo, long long hi) {
    return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
}

// A layout file's name is used in a resource path: letters, digits, '-' and '_' only.
bool isFileName(const std::string& s) {
    // The length is limited before the characters are looked at. Dots and slashes are not in the
    // set below, so the name can neither step out of a folder nor bring its own extension.
    if (s.empty() || s.size() > kMaxFileName) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

// Accepts just the form layoutFingerprint writes. Capital digits are refused, since the same hash
// spelled that way would not compare equal as text.
bool isFingerprint(const std::string& s) {
    if (s.size() != 16) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

Answer bad(const std::string& what) {
    return Answer::fail(SavedLevelFault::BadField, what);
}

} // namespace

std::string SavedLevelFile::pathIn(const std::string& dataFolder) {
    return dataFolder + "/" + kFileName;
}

std::string SavedLevelFile::layoutFingerprint(std::string_view layoutText) {
    // The start value and the multiplier are the standard ones of 64-bit FNV-1a. Changing either,
    // or the order of the two steps below, would make the layouts of existing saves look altered.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : layoutText) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed,
        // and the hash would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Sixteen digits and the closing zero. The padding in the format keeps small hashes at the
    // full length that isFingerprint asks for.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string SavedLevelFile::toJson(const SavedLevel& level) {
    json tiles = json::array();
    // A tile's position in this array is its number, which the undo pairs refer to, so removed
    // tiles are written too and the order must be kept.
    for (const SavedLevel::Tile& t : level.tiles)
        tiles.push_back({t.cell.layer, t.cell.row, t.cell.column, t.face, t.standing ? 1 : 0});
    json undo = json::array();
    for (const auto& pair : level.undo) undo.push_back({pair[0], pair[1]});
    // Compact, one field a line before the tiles: small, and still readable.
    const json head = {{kFormatKey, kFormat},
                       {kMode, level.mode == Mode::SingleSided ? "single" : "dual"},
                       {kNumber, level.number},
                       {kFile, level.file},
                       {kSkin, skinName(level.skin)},
                       {kLayout, level.layout},
                       {kSide, level.back ? "back" : "front"},
                       {kSeconds, std::round(level.seconds * 1000.0) / 1000.0},
                       {kShuffles, level.shufflesLeft},
                       {kUndos, level.undosUsed}};
    // The outer object is put together by hand to control the line breaks. Each line but the last
    // ends in a comma, so a field added after the tiles would need one there. The values still go
    // through dump, which does the quoting and escaping.
    std::string out = "{\n";
    for (const auto& [key, value] : head.items()) out += json(key).dump() + ": " + value.dump() + ",\n";
    out += json(kUndo).dump() + ": " + undo.dump() + ",\n";
    out += json(kTiles).dump() + ": " + tiles.dump() + "\n}\n";
    return out;
}

base::Result<SavedLevel, SavedLevelFault> SavedLevelFile::fromJson(std::string_view text) {
    // With exceptions switched off, text that does not parse gives a discarded value instead of a
    // throw.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Answer::fail(SavedLevelFault::NotJson, "not JSON");
    // The key must be known to exist before doc[kFormatKey] below, because operator[] on a const
    // object may not be used with a missing key.
    if (!doc.is_object() || !doc.contains(kFormatKey))
        return Answer::fail(SavedLevelFault::WrongFormat, "not a saved level");
    if (doc[kFormatKey] != kFormat)
        return Answer::fail(SavedLevelFault::WrongFormat,
                            "format " + doc[kFormatKey].dump() + ", not " + std::to_string(kFormat));
    // Gives a pointer into `doc`, or null when the key is missing. Each check below tests for
    // null, then the type, and only then calls get, which throws on a wrong type.
    auto field = [&](const char* key) -> const json* {
        const auto it = doc.find(key);
        return it == doc.end() ? nullptr : &*it;
    };
    SavedLevel level;
    const json* mode = field(kMode);
    if (!mode || !mode->is_string() || (*mode != "dual" && *mode != "single")) return bad("no mode");
    level.mode = *mode == "single" ? Mode::SingleSided : Mode::DoubleSided;
    const json* number = field(kNumber);
    if (!number || !isInt(*number, 0, INT_MAX)) return bad("no level number");
    level.number = number->get<int>();
    const json* file = field(kFile);
    if (!file || !file->is_string() || !isFileName(file->get<std::string>()))
        return bad("no layout file name");
    level.file = file->get<std::string>();
    const json* skin = field(kSkin);
    if (!skin || !skin->is_string() || (*skin != "bambooWoods" && *skin != "summerNight"))
        return bad("no skin");
    level.skin = *skin == "summerNight" ? Skin::SummerNight : Skin::BambooWoods;
    const json* layout = field(kLayout);
    if (!layout || !layout->is_string() || !isFingerprint(layout->get<std::string>()))
        return bad("no layout fingerprint");
    level.layout = layout->get<std::string>();
    const json* side = field(kSide);
    if (!side || !side->is_string() || (*side != "front" && *side != "back")) return bad("no side");
    level.back = *side == "back";
    const json* seconds = field(kSeconds);
    // A clock may be a whole number or a fraction, but not negative.
    if (!seconds || !seconds->is_number() || !std::isfinite(seconds->get<double>()) ||
        seconds->get<double>() < 0.0)
        return bad("no clock");
    level.seconds = seconds->get<double>();
    const json* shuffles = field(kShuffles);
    const json* undos = field(kUndos);
    if (!shuffles || !isInt(*shuffles, 0, INT_MAX) || !undos || !isInt(*undos, 0, INT_MAX))
        return bad("no shuffle or undo count");
    level.shufflesLeft = shuffles->get<int>();
    level.undosUsed = undos->get<int>();
    // Read before the undo history, though written after it, because the undo pairs are checked
    // against the number of tiles.
    const json* tiles = field(kTiles);
    if (!tiles || !tiles->is_array() || tiles->empty()) return bad("no tiles");
    for (const json& t : *tiles) {
        // The array test and the size test come first, so that t[0] to t[4] exist when they are
        // looked at.
        if (!t.is_array() || t.size() != 5 || !isInt(t[0], 0, INT_MAX) || !isInt(t[1], 0, INT_MAX) ||
            !isInt(t[2], 0, INT_MAX) || !isInt(t[3], 0, INT_MAX) || !isInt(t[4], 0, 1))
            return bad("tile " + std::to_string(level.tiles.size()) +
                       " is not [layer, row, column, face, standing]");
        level.tiles.push_back(
            {{t[0].get<int>(), t[1].get<int>(), t[2].get<int>()}, t[3].get<int>(), t[4] == 1});
    }
    const json* undo = field(kUndo);
    if (!undo || !undo->is_array()) return bad("no undo history");
    // The highest tile number: with 144 tiles, undo entries may name 0 to 143. The list is not
    // empty here, so this is at least 0.
    const auto last = static_cast<long long>(level.tiles.size()) - 1;
    for (const json& pair : *undo) {
        if (!pair.is_array() || pair.size() != 2 || !isInt(pair[0], 0, last) || !isInt(pair[1], 0, last))
            return bad("undo entry " + std::to_string(level.undo.size()) + " names no two tiles");
        level.undo.push_back({pair[0].get<int>(), pair[1].get<int>()});
    }
    return level;
}

base::Result<std::optional<SavedLevel>, SavedLevelFault> SavedLevelFile::read(const std::string& dataFolder) {
    using Read = base::Result<std::optional<SavedLevel>, SavedLevelFault>;
    // Success with an empty optional means there is no saved level; a file that is there but of no
    // use is a failure with its reason. Callers have to tell the two apart.
    const std::string path = pathIn(dataFolder);
    for (const std::string& stale : base::removeStaleTemporaries(path))
        base::log("Saved level: removed " + stale + ", left by an interrupted save");
    const base::FileRead file = base::readRegularFile(path, kMaxFileBytes);
    switch (file.status) {
    case base::ReadStatus::Missing:
        return std::optional<SavedLevel>{};
    case base::ReadStatus::Unreadable:
        return Read::fail(SavedLevelFault::Unreadable, "cannot read " + path + " (" + file.error + ")");
    case base::ReadStatus::TooLarge:
        // Nothing is parsed here; a file over the limit is reported with the same reason as text
        // that is no JSON.
        return Read::fail(SavedLevelFault::NotJson, path + " is too large (" + file.error + ")");
    case base::ReadStatus::Ok:
        break;
    }
    auto level = fromJson(file.bytes);
    if (!level) return Read::fail(level.reason(), path + ": " + level.message());
    return std::optional<SavedLevel>(std::move(level).value());
}

std::optional<std::string> SavedLevelFile::write(const std::string& dataFolder, const SavedLevel& level,
                                                 std::string* error) {
    // The caller needs these bytes unchanged for clear, so they are returned and not made anew
    // later.
    std::string bytes = toJson(level);
    // Written after every move, without waiting for the disk (on this machine's disk the wait doubles
    // a write, 0.8 to 1.9 ms; on a phone's flash it can take tens of milliseconds). A killed process
    // leaves the file whole all the same; a power cut may lose the last moves.
    if (!base::writeFileAtomic(pathIn(dataFolder), bytes, error, base::Durability::Cached))
        return std::nullopt;
    return bytes;
}

// The file is recognised by its whole content, so `bytes` must be the result of the last
// successful write. If another copy has saved even one more move, the content differs and its file
// stays. Only a failed removal gives false.
bool SavedLevelFile::clear(const std::string& dataFolder, const std::string& bytes) {
    const std::string path = pathIn(dataFolder);
    const base::FileRead file = base::readRegularFile(path, kMaxFileBytes);
    if (file.status == base::ReadStatus::Missing) return true;
    if (file.status != base::ReadStatus::Ok || file.bytes != bytes) return true;
    return std::remove(path.c_str()) == 0;
}

std::optional<std::string> SavedLevelFile::setAside(const std::string& dataFolder) {
    return base::moveAside(pathIn(dataFolder));
}

} // namespace GameSettings
