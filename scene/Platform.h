#pragma once
// What the engine core needs from a platform: input, drawing, sound and device services.
// The headless platform and the SDL platform implement the same interface.
#include "scene/Device.h"
#include "scene/Input.h"
#include "scene/Math.h"

#include <string>

namespace scene {

class Engine;
class RenderWorld;

class Audio {
public:
    virtual ~Audio() = default;
    // Returns a voice id, or -1 when nothing plays.
    virtual int play(const std::string& clipPath, bool loop, float volume, const std::string& objectName) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
};

// The edges of the screen that system parts cover (a notch, rounded corners, a home bar), in the
// pixels of screenSize().
struct SafeInsets {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool operator==(const SafeInsets&) const = default;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual Vec2 screenSize() const = 0;
    // None on the desktop and headless (a test may set them there); the page's safe area in a browser.
    virtual SafeInsets safeInsets() const { return {}; }
    // Pixels of screenSize() a point takes: a CSS pixel in a browser (the device pixel ratio the canvas
    // renders at), a window point on the desktop (one pixel unless the window is high-DPI), one pixel
    // headless unless a test sets it.
    virtual float pixelsPerPoint() const { return 1.0f; }
    // Fills the next frame's input; returns false when the platform asks the loop to end.
    virtual bool pollInput(InputFrame& frame) = 0;
    // The engine that runs on this platform, from its start to its end (then nullptr): sound clips
    // are found in its assets, the headless sounds note its frame.
    virtual void attach(const Engine* engine) { (void)engine; }
    // Draws the current scene (no-op headless). `changed` tells whether anything visible moved.
    virtual void render(const RenderWorld& world, bool changed) = 0;
    // Writes a PNG of the last drawn frame; false where there is no renderer.
    virtual bool screenshot(const RenderWorld& world, const std::string& path) = 0;
    virtual Audio& audio() = 0;
    virtual Device& device() = 0;
    // Seconds of wall time to the next frame (vsync on the desktop); headless steps are given.
    virtual double now() const = 0;
    // Waits up to `seconds` of wall time, returning as soon as input arrives; the loop asks after a
    // step that changed nothing while nothing moves. False where the platform does not wait (the
    // headless one, or a loop paced from outside).
    virtual bool waitForInput(double seconds) {
        (void)seconds;
        return false;
    }
};

} // namespace scene
