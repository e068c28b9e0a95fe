#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 3.0 context, mouse and touch input, SDL2_mixer
// sound and the device services. The same code is meant to run on a phone through SDL's activity.
#include "scene/Platform.h"
#include "scene/gl/PngFile.h"
#include "scene/sdl/FrameClock.h"

#include <memory>
#include <optional>
#include <string>

namespace scene {

struct SdlPlatformOptions {
    // Portrait 9:16; shrunk to fit a smaller display.
    int width = 540;
    int height = 960;
    bool vsync = true;
    const char* title = "Tessora";
    // Whether the window keeps its pixels from one frame to the next, shown again too, and so is the
    // kept frame itself (nothing is copied to it). Unset: so for the offscreen driver, whose windows
    // are buffers that a swap leaves as they are; other windows are given the kept frame whole each
    // frame drawn.
    std::optional<bool> windowKeepsFrame = std::nullopt;
    // Where the platform's seconds come from; unset: std::chrono::steady_clock. Whatever it does, the
    // platform's own time only goes forward and every wait lasts at most what was asked.
    FrameClock::Source clock = nullptr;
};

class SdlPlatform : public Platform {
public:
    // nullptr with the reason in `error` when no window or GL context can be made.
    static std::unique_ptr<SdlPlatform> create(const std::string& dataDir,
                                               const std::optional<std::string>& language, std::string& error,
                                               const SdlPlatformOptions& options = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Vec2 screenSize() const override;
    float pixelsPerPoint() const override;
    bool pollInput(InputFrame& frame) override;
    void attach(const Engine* engine) override;
    void render(const RenderWorld& world, bool changed) override;
    bool screenshot(const RenderWorld& world, const std::string& path) override;
    Audio& audio() override;
    Device& device() override;
    double now() const override;
    bool waitForInput(double seconds) override;

    // Draws what changed since the last drawn frame (all when `whole`) and presents it.
    void drawNow(const RenderWorld& world, bool whole = false);
    // Draw calls of the last drawn frame.
    int lastDrawCalls() const;
    // The kept frame as the last draw left it, rows from the top.
    Image readFrame();
    // Frames that redrew something, since the start.
    long framesDrawn() const;
    // Pixels the last drawn frame redrew.
    long lastRedrawnPixels() const;
    // Whether a sound device is open (false: silent).
    bool audioOpen() const;
    // Whether the window carries the game's icon (set at the first draw).
    bool hasIcon() const;

private:
    struct State;
    explicit SdlPlatform(std::unique_ptr<State> state);
    void updateSizes();
    // Shows the frame: the part the last draw changed (none when it did not draw, all when `whole`)
    // copied from the kept frame, where the window keeps the rest.
    void present(bool drew, bool whole);
    void applyIcon(const RenderWorld& world);

    std::unique_ptr<State> s_;
};

std::unique_ptr<Platform> makeSdlPlatform(const std::string& dataDir,
                                          const std::optional<std::string>& language, std::string& error);

} // namespace scene
