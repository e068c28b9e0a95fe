#pragma once
// SDL events to the engine's input frame. The mouse is one finger; real touches are fingers of
// their own. Positions are drawable pixels with y up from the bottom.
#include "scene/Input.h"
#include "scene/TouchTracker.h"

#include <SDL.h>

namespace scene {

class SdlInput {
public:
    // Window points to drawable pixels (high-DPI) and the drawable height for flipping y.
    void setScale(Vec2 pixelsPerPoint, Vec2 drawableSize) {
        scale_ = pixelsPerPoint;
        drawable_ = drawableSize;
    }

    // Called before a frame's events: ended touches leave, the others become stationary.
    void beginFrame() { tracker_.beginFrame(); }
    void handle(const SDL_Event& event);
    // Writes the touches, pointer and keys into the frame (edges were cleared by the loop).
    void fill(InputFrame& frame) { tracker_.fill(frame); }

    // The touch id the mouse uses.
    static constexpr int kMouseFinger = TouchTracker::kMouseFinger;

private:
    Vec2 fromWindow(float x, float y) const;
    void key(SDL_Keycode code, Uint16 modifiers, bool isDown, bool repeat);

    Vec2 scale_{1.0f};
    Vec2 drawable_{540.0f, 960.0f};
    TouchTracker tracker_;
};

} // namespace scene
