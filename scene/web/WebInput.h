#pragma once
// Browser events on the canvas to the engine's input frame: every touch point is a finger of its own, the mouse
// is one finger, Escape and the history's back are the back key. Positions arrive in CSS pixels from the
// canvas's top left and leave as drawable pixels with y up from the bottom.
#include "scene/Input.h"
#include "scene/TouchTracker.h"

#include <functional>

namespace scene {

class WebInput {
public:
    // Registers the listeners; `wake` is called on every event so that the loop runs its next frame soon.
    void listen(const char* canvasSelector, std::function<void()> wake);
    // CSS pixels to drawable pixels.
    void setScale(Vec2 pixelsPerCssPixel, Vec2 drawableSize) {
        scale_ = pixelsPerCssPixel;
        drawable_ = drawableSize;
    }

    void beginFrame() { tracker_.beginFrame(); }
    void fill(InputFrame& frame) const { tracker_.fill(frame); }
    bool anyDown() const { return tracker_.anyDown(); }
    // The history's back: a press of the back key in the next frame.
    void backPressed();

    TouchTracker& tracker() { return tracker_; }
    Vec2 fromCss(float x, float y) const { return Vec2(x * scale_.x, drawable_.y - y * scale_.y); }
    void wake() const {
        if (wake_) wake_();
    }

private:
    Vec2 scale_{1.0f};
    Vec2 drawable_{540.0f, 960.0f};
    TouchTracker tracker_;
    std::function<void()> wake_;
};

} // namespace scene
