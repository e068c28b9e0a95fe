#include "scene/Preferences.h"

#include "scene/FileIo.h"
#include "scene/Log.h"

#include <nlohmann/json.hpp>

namespace scene {

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) {
    const auto text = readWholeFile(path_);
    if (!text) return;
    // A damaged store is set aside rather than overwritten, and play goes on with defaults.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log("Preferences: " + path_ + " is not a preference file; starting with defaults");
        std::string bad = path_ + ".bad";
        std::rename(path_.c_str(), bad.c_str());
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.value().is_number_integer()) values_[it.key()] = it.value().get<int>();
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int Preferences::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Preferences::setInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    save();
}

void Preferences::deleteAll() {
    values_.clear();
    save();
}

void Preferences::save() const {
    if (path_.empty()) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values_) doc[k] = v;
    std::string error;
    if (!writeFileAtomic(path_, doc.dump(2) + "\n", &error)) log("Preferences: save failed: " + error);
}

} // namespace scene
