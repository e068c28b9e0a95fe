#pragma once
// The platform with no window, no GPU and no sound device: it records what was played and opened.
#include "scene/Platform.h"

#include <string>
#include <vector>

namespace scene {

struct SoundEvent {
    enum class Kind { Play, Stop } kind;
    std::string clip;
    std::string object; // name of the object whose sound it is
    unsigned long long frame;
};

class HeadlessAudio : public Audio {
public:
    int play(const std::string& clipPath, bool loop, float volume, const std::string& objectName) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    std::vector<SoundEvent> events;
    const Engine* engine = nullptr; // whose frames the events are noted in

private:
    unsigned long long currentFrame() const;
    std::vector<std::pair<int, std::string>> voices_;
    int next_ = 0;
};

class HeadlessDevice : public Device {
public:
    explicit HeadlessDevice(std::string dataFolder, std::string language = "English")
        : dataFolder_(std::move(dataFolder)), language_(std::move(language)) {}
    std::string dataFolder() const override { return dataFolder_; }
    std::string language() const override { return language_; }
    // Records the link as the game gave it and, when it can be opened, the address a browser would get.
    void openLink(const std::string& url) override;
    void keepAwake(bool on) override { awake = on; }
    void quit() override { quitCalled = true; }
    void setLanguage(std::string language) { language_ = std::move(language); }

    std::vector<std::string> links;
    std::vector<std::string> opened; // web addresses
    bool awake = false;
    bool quitCalled = false;

private:
    std::string dataFolder_;
    std::string language_;
};

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(std::string dataFolder, std::string language = "English",
                              Vec2 screen = {540, 960});
    Vec2 screenSize() const override { return screen_; }
    float pixelsPerPoint() const override { return pixelsPerPoint_; }
    SafeInsets safeInsets() const override { return insets_; }
    bool pollInput(InputFrame&) override { return true; }
    void attach(const Engine* engine) override { audio_.engine = engine; }
    void render(const RenderWorld&, bool) override {}
    bool screenshot(const RenderWorld&, const std::string&) override { return false; }
    Audio& audio() override { return audio_; }
    Device& device() override { return device_; }
    double now() const override { return 0.0; }

    HeadlessAudio& headlessAudio() { return audio_; }
    HeadlessDevice& headlessDevice() { return device_; }
    void setScreenSize(Vec2 size) { screen_ = size; }
    void setPixelsPerPoint(float ratio) { pixelsPerPoint_ = ratio; }
    void setSafeInsets(SafeInsets insets) { insets_ = insets; }

private:
    Vec2 screen_;
    float pixelsPerPoint_ = 1.0f;
    SafeInsets insets_;
    HeadlessAudio audio_;
    HeadlessDevice device_;
};

} // namespace scene
