/*
 * Serves the device calls through SDL, with the language settled once at construction.
 */
#include "scene/sdl/SdlDevice.h"

#include "scene/Log.h"
#include "scene/StoreLink.h"

#include <SDL.h>

namespace scene {

// value_or evaluates its argument first, so the system locale is read even when an override is
// given.
SdlDevice::SdlDevice(std::string dataFolder, const std::optional<std::string>& languageOverride)
    : dataFolder_(std::move(dataFolder)), language_(languageOverride.value_or(systemLanguage())) {}

std::string SdlDevice::systemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string language = "English";
    if (locales && locales[0].language) {
        // Only the first, most preferred locale counts; "pt" with country "BR" becomes "pt_BR".
        std::string locale = locales[0].language;
        if (locales[0].country) locale += std::string("_") + locales[0].country;
        // The POSIX locale names no language.
        if (locale != "C" && locale != "POSIX") language = languageFromLocale(locale);
    }
    SDL_free(locales);
    return language;
}

void SdlDevice::openLink(const std::string& url) {
    // The store's web page, through the system's handler (SDL starts xdg-open itself, no shell).
    const auto address = openableAddress(url);
    if (address && SDL_OpenURL(address->c_str()) != 0) log("Cannot open link " + url + ": " + SDL_GetError());
}

void SdlDevice::keepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlDevice::quit() {
    // Quitting goes through the event queue, so it takes effect when pollInput() next reads events
    // and returns false.
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

} // namespace scene
