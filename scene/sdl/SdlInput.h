#pragma once
// SDL events to the engine's input frame. The mouse is one finger; real touches are fingers of
// their own. Positions are drawable pixels with y up from the bottom.
#include "scene/Input.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace scene {

class SdlInput {
  public:
    // Window points to drawable pixels (high-DPI) and the drawable height for flipping y.
    void setScale(Vec2 pixelsPerPoint, Vec2 drawableSize) {
        scale_ = pixelsPerPoint;
        drawable_ = drawableSize;
    }

    // Called before a frame's events: ended touches leave, the others become stationary.
    void beginFrame();
    void handle(const SDL_Event& event);
    // Writes the touches, pointer and keys into the frame (edges were cleared by the loop).
    void fill(InputFrame& frame);

    // The touch id the mouse uses.
    static constexpr int kMouseFinger = 0;

  private:
    struct Active {
        int id;
        std::int64_t sdlFinger; // -1 for the mouse
        TouchPhase phase;
        Vec2 position;
        bool endPending = false; // went up in the frame it went down: ends next frame
    };
    Active* find(std::int64_t sdlFinger);
    void down(std::int64_t sdlFinger, Vec2 position);
    void move(std::int64_t sdlFinger, Vec2 position);
    void up(std::int64_t sdlFinger, Vec2 position);
    Vec2 fromWindow(float x, float y) const;
    void key(SDL_Keycode code, bool isDown, bool repeat);

    Vec2 scale_{1.0f};
    Vec2 drawable_{540.0f, 960.0f};
    std::vector<Active> touches_;
    int nextId_ = 1;
    bool pressedThisFrame_ = false;
    Vec2 pointer_{0.0f};
    bool held_[static_cast<int>(Key::Count)] = {};
    bool pressed_[static_cast<int>(Key::Count)] = {};
};

} // namespace scene
