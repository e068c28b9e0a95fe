/*
 * Passes device requests on to the page's tessora_web_* functions; the language is settled once,
 * in the constructor.
 */
#include "scene/web/WebDevice.h"

#include "scene/StoreLink.h"
#include "scene/web/WebPage.h"

#include <vector>

namespace scene {

// browserLanguage() runs even with an override, as the argument of value_or() is evaluated first.
WebDevice::WebDevice(const std::optional<std::string>& languageOverride)
    : language_(languageOverride.value_or(browserLanguage())) {}

std::string WebDevice::browserLanguage() {
    std::vector<char> buffer(1024);
    const int length = tessora_web_languages(buffer.data(), static_cast<int>(buffer.size()));
    // A zero or negative length gives an empty list, hence "English".
    return web::languageOfLocales(std::string(buffer.data(), static_cast<size_t>(length > 0 ? length : 0)));
}

void WebDevice::openLink(const std::string& url) {
    // The store's web page in a new tab.
    if (const auto address = openableAddress(url)) tessora_web_open_link(address->c_str());
}

void WebDevice::keepAwake(bool on) {
    tessora_web_keep_awake(on ? 1 : 0);
}

void WebDevice::quit() {
    tessora_web_leave();
}

} // namespace scene
