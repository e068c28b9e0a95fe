/*
 * Finds the text for a key in a table that is filled on the first request. That request picks a
 * language from the device, reads its resource, hands the content to the language file reader and
 * keeps the resulting map. The English file steps in when the first file is missing or refused,
 * and a key without an entry yields a fixed placeholder.
 */
#include "text/Localization.h"

#include "scene/Device.h"
#include "scene/Log.h"
#include "scene/Resources.h"

namespace text {

Localization::Localization(const scene::Resources& resources, const scene::Device& device)
    : resources_(resources), device_(device) {}

std::string Localization::resourcePath(std::string_view language) {
    return "Localization/" + std::string(language) + ".xml";
}

std::string Localization::detectLanguage() const {
    // The device reports one of the names; a locale code that slipped through maps the same way.
    return scene::languageFromLocale(device_.language());
}

void Localization::load() {
    // Cleared first, so a repeated load that fails leaves no texts or error from the one before.
    table_.clear();
    lastError_.reset();
    loaded_ = true;

    const std::string english = resourcePath(fallbackLanguage);
    const std::string language = detectLanguage();
    std::string path = resourcePath(language);
    std::optional<std::string> text = resources_.text(path);
    // Falling back here is silent: if the English file then reads well, nothing is logged and no
    // error is kept.
    if (!text && path != english) {
        path = english;
        text = resources_.text(path);
    }
    if (!text) {
        lastError_ = base::Failure<LanguageFileFault>{
            LanguageFileFault::Missing, LanguageFile::message(LanguageFileFault::Missing, 0, path)};
        scene::log("Localization: no file for " + language + " and no " + english +
                   "; every text reads \"Unknown string\"");
        return;
    }

    LanguageFile::Read read = LanguageFile::read(*text);
    if (read) {
        table_ = std::move(read).value();
        return;
    }
    // Stays set even when the English file then fills the table.
    lastError_ = read.failure();
    std::string report = "Localization: " + path + ": " + read.message();
    // A refused English file is not read a second time.
    if (path != english) {
        if (std::optional<std::string> englishText = resources_.text(english)) {
            LanguageFile::Read fallback = LanguageFile::read(*englishText);
            if (fallback) {
                table_ = std::move(fallback).value();
                scene::log(report + "; using " + english);
                return;
            }
            report += "; " + english + ": " + fallback.message();
        } else {
            report += "; " + english + ": " + LanguageFile::describe(LanguageFileFault::Missing);
        }
    }
    scene::log(report + "; every text reads \"Unknown string\"");
}

std::string Localization::get(const std::string& key) {
    // A failed load still counts as loaded: asking again would only fail again, once per label.
    if (!loaded_) load();
    const auto found = table_.find(key);
    return found != table_.end() ? found->second : unknownString;
}

} // namespace text
