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

    // navigator.languages through web::languageOfLocales.
    static std::string browserLanguage();

private:
    std::string language_;
};

} // namespace scene
