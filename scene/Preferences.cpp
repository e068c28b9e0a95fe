#include "scene/Preferences.h"

#include "scene/FileIo.h"
#include "scene/Log.h"

#include <nlohmann/json.hpp>

namespace scene {

namespace {
// Two integers need a few bytes; anything this large is not a preference file.
constexpr std::size_t kMaxFileBytes = 1 << 20;
} // namespace

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) {
    if (path_.empty()) return;
    for (const std::string& stale : removeStaleTemporaries(path_))
        log("Preferences: removed " + stale + ", left by an interrupted save");
    const FileRead file = readRegularFile(path_, kMaxFileBytes);
    if (file.status == ReadStatus::Missing) return;
    if (file.status == ReadStatus::Unreadable) {
        refused_ = true;
        log("Preferences: cannot read " + path_ + " (" + file.error +
            "); using defaults and leaving the file as it is for this session");
        return;
    }
    // A damaged store is set aside rather than overwritten, and play goes on with defaults.
    const auto doc = file.status == ReadStatus::Ok ? nlohmann::json::parse(file.bytes, nullptr, false)
                                                   : nlohmann::json(nlohmann::json::value_t::discarded);
    if (doc.is_discarded() || !doc.is_object()) {
        const auto aside = moveAside(path_);
        if (!aside) refused_ = true;
        log("Preferences: " + path_ + " is not a preference file; " +
            (aside ? "moved to " + *aside : std::string("could not move it aside, so it is left as it is")) +
            "; starting with defaults");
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
    if (path_.empty() || refused_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values_) doc[k] = v;
    std::string error;
    if (!writeFileAtomic(path_, doc.dump(2) + "\n", &error)) log("Preferences: save failed: " + error);
}

} // namespace scene
