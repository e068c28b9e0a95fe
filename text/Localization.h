#pragma once
// The game's words: one language file, chosen by the device language, read on the first request
// into a map from text key to text. Screens ask get() at set-up; nothing else reads the table.
// The session owns one; a new session starts with nothing loaded.
#include "text/LanguageFile.h"

#include <optional>
#include <string>
#include <string_view>

namespace scene {
class Device;
class Resources;
} // namespace scene

namespace text {

class Localization {
public:
    // Returned for a key the loaded file lacks.
    static constexpr const char* unknownString = "Unknown string";
    static constexpr const char* fallbackLanguage = "English";

    // Reads its files from `resources` in the language `device` reports; both outlive it.
    Localization(const scene::Resources& resources, const scene::Device& device);

    // One of the 44 language names; a device report outside the list counts as "Unknown".
    std::string detectLanguage() const;
    // Fills the table from the device language's file, else from the English file. A broken file
    // falls back to the English file, and with no usable English file the table stays empty; either
    // way one log line tells what happened and the table counts as loaded.
    void load();
    // The text of a key; "Unknown string" when the table lacks it. Loads on the first request.
    std::string get(const std::string& key);

    const StringMap& table() const { return table_; }
    bool loaded() const { return loaded_; }
    // The refusal of the last load's first file, if any (the fallback may still have succeeded).
    const std::optional<base::Failure<LanguageFileFault>>& lastLoadError() const { return lastError_; }

    // The resource path of a language's file: "Localization/German.xml".
    static std::string resourcePath(std::string_view language);

private:
    const scene::Resources& resources_;
    const scene::Device& device_;
    StringMap table_;
    bool loaded_ = false;
    std::optional<base::Failure<LanguageFileFault>> lastError_;
};

} // namespace text
