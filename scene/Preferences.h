#pragma once
// Integer preferences by key, kept in <data folder>/preferences.json and written atomically on every change.
#include <map>
#include <string>
#include <string_view>

namespace scene {

class Preferences {
public:
    Preferences() = default;
    explicit Preferences(std::string filePath);

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key, int fallback = 0) const;
    void setInt(std::string_view key, int value);
    void deleteAll();
    const std::string& filePath() const { return path_; }
    // A file that exists but cannot be read is never replaced: the session keeps its values in memory.
    bool savesRefused() const { return refused_; }

private:
    void save() const;
    std::string path_;
    bool refused_ = false;
    std::map<std::string, int, std::less<>> values_;
};

} // namespace scene
