/*
 * Turns a binary settings file into JSON and back, so that it can be read and edited as text.
 * Dumping decodes the bytes into a record and writes its fields under fixed keys; writing goes the
 * other way, checking keys and types before the record is encoded. The two directions must name
 * the same keys, since the reader refuses both a missing one and an extra one. Absent values are
 * null in the JSON, which keeps them apart from empty strings and empty lists.
 */
#include "app/tool/Commands.h"

#include "scene/FileIo.h"
#include "state/SettingsEditor.h"
#include "state/nrbf/SettingsCodec.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace tool {
namespace {

using json = nlohmann::ordered_json; // keys in the order the record holds them

// The shortest decimal form that reads back as the same float, so 1.918f prints as 1.918.
json number(float v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::stod(std::string(buf, res.ptr));
}

json text(const std::optional<std::string>& s) {
    return s ? json(*s) : json(nullptr);
}

template <class Entry> json entries(const std::optional<std::vector<Entry>>& list) {
    if (!list) return nullptr;
    json out = json::array();
    for (const auto& e : *list) {
        // A list of pairs that each begin with a string is built by the library as one object, so
        // each entry becomes an object and not an array.
        out.push_back({{"solved", e.solved},
                       {"solveTime", number(e.solveTime)},
                       {"levelName", e.levelName},
                       {"fileName", e.fileName},
                       {"size", number(e.size)}});
    }
    return out;
}

json toJson(const GameSettings::FormattedSetting& r) {
    json levels = nullptr;
    if (r.levels) {
        const auto& c = *r.levels;
        levels = {{"DualLevels", entries(c.DualLevels)}, {"SingleLevels", entries(c.SingleLevels)},
                  {"currentName", text(c.currentName)},  {"currentLayers", c.currentLayers},
                  {"currentWidth", c.currentWidth},      {"currentHeight", c.currentHeight},
                  {"currentSize", number(c.currentSize)}};
    }
    // The mode and skin are stored as flags; fromJson uses the opposite conversions, so these
    // calls have to change in pairs.
    return {{"SelectedDualLevelNumber", r.choices.dual.number},
            {"SelectedDualLevelFile", text(r.choices.dual.file)},
            {"SelectedSingleLevelNumber", r.choices.single.number},
            {"SelectedSingleLevelFile", text(r.choices.single.file)},
            {"gui_switcher2", nrbf::storedModeFlag(r.choices.mode)},
            {"gui_switcher1", nrbf::storedSkinFlag(r.choices.skin)},
            {"levels", levels},
            {"soundEnabled", r.soundEnabled}};
}

// Reading JSON back: every key of the dump is required, and no other key is allowed, so a typo fails
// instead of silently writing a default.
class Fields {
public:
    // Keeps a reference, so the JSON value has to live as long as this object.
    Fields(const json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) throw std::runtime_error(where_ + " must be an object");
    }
    ~Fields() = default;

    const json& at(const char* key) {
        auto it = j_.find(key);
        if (it == j_.end()) throw std::runtime_error(where_ + " lacks \"" + key + "\"");
        // Counts the keys that were found, for done to compare; this works only if each key is
        // counted once.
        ++used_;
        return *it;
    }
    int integer(const char* key) {
        const json& v = at(key);
        // A number written with a decimal point, such as 3.0, is not an integer to the library and
        // is refused. The range is tested in 64 bits, before the narrowing below could cut the
        // value.
        if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX) {
            throw std::runtime_error(where_ + "." + key + " must be a 32-bit integer");
        }
        return v.get<int>();
    }
    bool boolean(const char* key) {
        const json& v = at(key);
        if (!v.is_boolean()) throw std::runtime_error(where_ + "." + key + " must be true or false");
        return v.get<bool>();
    }
    float single(const char* key) {
        const json& v = at(key);
        // Larger than a 32-bit float holds, a number would turn into an infinity the writer refuses.
        if (!v.is_number() || !(std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()))
            throw std::runtime_error(where_ + "." + key + " must be a number a 32-bit float holds");
        // Takes a dumped number back to its float: 1.918 in the text becomes 1.918f again.
        return v.get<float>();
    }
    std::string string(const char* key) {
        const json& v = at(key);
        if (!v.is_string()) throw std::runtime_error(where_ + "." + key + " must be a string");
        return v.get<std::string>();
    }
    std::optional<std::string> optionalString(const char* key) {
        if (at(key).is_null()) return std::nullopt;
        // string looks the key up again and counts it a second time, so the first count is taken
        // back.
        --used_;
        return string(key);
    }
    void done() const {
        // Has to come after the last key is read. A level entry has five keys: with a sixth the
        // object's size is 6 against 5 used, and it is refused.
        if (used_ != j_.size())
            throw std::runtime_error(where_ + " has keys that a settings file does not hold");
    }

private:
    const json& j_;
    std::string where_;
    std::size_t used_ = 0;
};

template <class Entry>
std::optional<std::vector<Entry>> entriesFrom(const json& j, const std::string& where) {
    if (j.is_null()) return std::nullopt;
    if (!j.is_array()) throw std::runtime_error(where + " must be an array or null");
    std::vector<Entry> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        Fields f(j[i], where + "[" + std::to_string(i) + "]");
        Entry e;
        e.solved = f.boolean("solved");
        e.solveTime = f.single("solveTime");
        e.levelName = f.string("levelName");
        e.fileName = f.string("fileName");
        e.size = f.single("size");
        f.done();
        out.push_back(std::move(e));
    }
    return out;
}

GameSettings::FormattedSetting fromJson(const json& j) {
    GameSettings::FormattedSetting r;
    Fields f(j, "settings");
    r.choices.dual.number = f.integer("SelectedDualLevelNumber");
    r.choices.dual.file = f.optionalString("SelectedDualLevelFile");
    r.choices.single.number = f.integer("SelectedSingleLevelNumber");
    r.choices.single.file = f.optionalString("SelectedSingleLevelFile");
    r.choices.mode = nrbf::modeOfStoredFlag(f.boolean("gui_switcher2"));
    r.choices.skin = nrbf::skinOfStoredFlag(f.boolean("gui_switcher1"));
    r.soundEnabled = f.boolean("soundEnabled");
    const json& levels = f.at("levels");
    // levels is already counted, so the top object can be closed before its contents are read.
    f.done();
    if (!levels.is_null()) {
        Fields c(levels, "levels");
        // The local variable levels does not hide the namespace here, because a name before :: is
        // looked up only among namespaces, types and templates.
        auto cat = std::make_shared<levels::MahjongLevels>();
        cat->DualLevels = entriesFrom<levels::CatalogueLevel>(c.at("DualLevels"), "levels.DualLevels");
        cat->SingleLevels = entriesFrom<levels::CatalogueLevel>(c.at("SingleLevels"), "levels.SingleLevels");
        cat->currentName = c.optionalString("currentName");
        cat->currentLayers = c.integer("currentLayers");
        cat->currentWidth = c.integer("currentWidth");
        cat->currentHeight = c.integer("currentHeight");
        cat->currentSize = c.single("currentSize");
        c.done();
        r.levels = std::move(cat);
    }
    return r;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "tessora-tool settings: %s\n", message.c_str());
    return 1;
}

int dump(const std::string& file) {
    const auto bytes = scene::readWholeFile(file);
    if (!bytes) return fail("cannot read " + file);
    const auto record = GameSettings::SettingsEditor::bytesToSettings(*bytes);
    if (!record) return fail(file + ": " + record.message());
    std::printf("%s\n", toJson(*record).dump(2).c_str());
    return 0;
}

int write(const std::string& jsonFile, const std::string& out) {
    const auto text = scene::readWholeFile(jsonFile);
    if (!text) return fail("cannot read " + jsonFile);
    GameSettings::FormattedSetting record;
    try {
        // The parsed JSON is a temporary that lives until fromJson returns, so the references held
        // by Fields stay valid. Parse errors and the messages of Fields end in the same handler.
        record = fromJson(json::parse(*text));
    } catch (const std::exception& e) {
        return fail(jsonFile + ": " + e.what());
    }
    std::string bytes;
    try {
        bytes = GameSettings::SettingsEditor::settingsToBytes(record);
    } catch (const std::invalid_argument& e) {
        // What the game would refuse to read back (a text that is not UTF-8).
        return fail(jsonFile + ": " + e.what());
    }
    std::string error;
    // Reached only when the JSON and the encoding were both accepted, so a bad input leaves an
    // existing output file as it was.
    if (!scene::writeFileAtomic(out, bytes, &error)) {
        return fail(error);
    }
    return 0;
}

} // namespace

int settingsCommand(const app::CommonOptions& options) {
    const auto& args = options.rest;
    // The argument count has to match exactly; anything else prints the usage and returns 1.
    if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
    if (args.size() == 3 && args[0] == "write") return write(args[1], args[2]);
    return fail("usage: settings dump FILE | settings write JSON_FILE OUT_FILE");
}

} // namespace tool
