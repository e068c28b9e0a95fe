#pragma once
// Device services the game reaches through the engine.
#include <string>
#include <vector>

namespace scene {

class Device {
public:
    virtual ~Device() = default;
    virtual std::string dataFolder() const = 0;
    // One of the 44 language names ("English", "Russian", ..., "Unknown").
    virtual std::string language() const = 0;
    // Opens a store link of the game ("market://...") as the platform can (scene/StoreLink.h: the store's web
    // page), through the system's handler and never through a shell; a link that cannot be opened is logged.
    virtual void openLink(const std::string& url) = 0;
    virtual void keepAwake(bool on) = 0;
    virtual void quit() = 0;
};

// Maps a locale such as "pt_BR.UTF-8", "de-DE" or "zh-Hant" onto the 44 language names.
std::string languageFromLocale(const std::string& locale);
const std::vector<std::string>& languageNames();

} // namespace scene
