#include "scene/web/WebDevice.h"

#include "scene/web/WebPage.h"

#include <sstream>
#include <vector>

namespace scene {

WebDevice::WebDevice(const std::optional<std::string>& languageOverride)
    : language_(languageOverride.value_or(browserLanguage())) {}

std::string WebDevice::languageOf(const std::string& languages) {
    std::istringstream list(languages);
    std::string locale;
    std::string first;
    while (std::getline(list, locale, ',')) {
        if (locale.empty())
            continue;
        std::string name = languageFromLocale(locale);
        if (name != "Unknown")
            return name;
        if (first.empty())
            first = name;
    }
    // As on the desktop: no locale at all is English, locales the mapping does not know are Unknown.
    return first.empty() ? "English" : first;
}

std::string WebDevice::browserLanguage() {
    std::vector<char> buffer(1024);
    const int length = tessora_web_languages(buffer.data(), static_cast<int>(buffer.size()));
    return languageOf(std::string(buffer.data(), static_cast<size_t>(length > 0 ? length : 0)));
}

void WebDevice::openLink(const std::string& url) {
    tessora_web_open_link(url.c_str());
}

void WebDevice::keepAwake(bool on) {
    tessora_web_keep_awake(on ? 1 : 0);
}

void WebDevice::quit() {
    tessora_web_leave();
}

} // namespace scene
