#pragma once
// Device services in the browser: saves in IndexedDB under /data, the language of navigator.languages, links in
// a new tab, the Screen Wake Lock, and leaving through the history.
#include "scene/Device.h"

#include <optional>
#include <string>

namespace scene {

class WebDevice : public Device {
  public:
    static constexpr const char* kDataFolder = "/data";

    explicit WebDevice(const std::optional<std::string>& languageOverride);
    std::string dataFolder() const override { return kDataFolder; }
    std::string language() const override { return language_; }
    void openLink(const std::string& url) override;
    void keepAwake(bool on) override;
    void quit() override;

    // The first of the browser's languages the locale mapping knows.
    static std::string browserLanguage();
    // The same choice over a comma-separated list such as "de-DE,en".
    static std::string languageOf(const std::string& languages);

  private:
    std::string language_;
};

} // namespace scene
