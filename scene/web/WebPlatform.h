#pragma once
// The browser platform: a WebGL 2 canvas drawn by the shared GLES 3 renderer, touch, mouse and keys from the
// page, OpenAL sound and the device services of the page. The loop runs from the browser's frame callbacks and
// asks for animation frames only while something changes.
#include "scene/Platform.h"

#include <memory>
#include <optional>
#include <string>

namespace scene {

class WebPlatform : public Platform {
public:
    static constexpr const char* kCanvas = "#canvas";

    // nullptr with the reason in `error` when no WebGL 2 context can be made.
    static std::unique_ptr<WebPlatform> create(const std::optional<std::string>& language,
                                               std::string& error);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Vec2 screenSize() const override;
    // The page's safe area (CSS env(safe-area-inset-*)), in canvas pixels.
    SafeInsets safeInsets() const override;
    float pixelsPerPoint() const override;
    bool pollInput(InputFrame& frame) override;
    void attach(const Engine* engine) override;
    void render(const RenderWorld& world, bool changed) override;
    bool screenshot(const RenderWorld& world, const std::string& path) override;
    Audio& audio() override;
    Device& device() override;
    double now() const override;
    // The browser cannot block: the wait is the delay before the next tick, which any input cuts short.
    bool waitForInput(double seconds) override;

    // Runs the engine's frames from the browser's callbacks until it quits; returns at once.
    void run(Engine& engine);
    int framesDrawn() const;
    // Mean milliseconds of `count` frames of 1/60 s, each drawn in full and finished (the frame budget).
    double benchFrames(Engine& engine, int count);
    // Drawable pixels (y up) to CSS pixels from the canvas's top left.
    Vec2 toCss(Vec2 drawablePoint) const;
    // CSS pixels per canvas pixel, across and down.
    Vec2 cssPerPixel() const;

private:
    struct State;
    explicit WebPlatform(std::unique_ptr<State> state);
    void updateSizes();
    void restoreContext();
    static void tick();
    static void back();
    static void expose();

    std::unique_ptr<State> s_;
};

} // namespace scene
