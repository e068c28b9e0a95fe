#pragma once
// Device services on the desktop (and, through SDL, on the phone).
#include "scene/Device.h"

#include <optional>
#include <string>

namespace scene {

class SdlDevice : public Device {
public:
    SdlDevice(std::string dataFolder, const std::optional<std::string>& languageOverride);
    std::string dataFolder() const override { return dataFolder_; }
    std::string language() const override { return language_; }
    void openLink(const std::string& url) override;
    void keepAwake(bool on) override;
    void quit() override;

    // The language of the user's preferred locales; "English" when none is set (or "C").
    static std::string systemLanguage();

private:
    std::string dataFolder_;
    std::string language_;
};

} // namespace scene
