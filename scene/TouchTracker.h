#pragma once
// The fingers and keys of a platform between frames: each platform finger (or the mouse) becomes a touch with
// an id of its own and a phase per frame. Positions are drawable pixels with y up from the bottom.
#include "scene/Input.h"

#include <cstdint>
#include <vector>

namespace scene {

class TouchTracker {
public:
    // The touch id the mouse uses, and the platform finger that stands for it.
    static constexpr int kMouseFinger = 0;
    static constexpr std::int64_t kMouse = -1;

    // Called before a frame's events: ended touches leave, the others become stationary.
    void beginFrame();
    void down(std::int64_t finger, Vec2 position);
    void move(std::int64_t finger, Vec2 position);
    void up(std::int64_t finger, Vec2 position);
    void cancel(std::int64_t finger);
    void pointerAt(Vec2 position) { pointer_ = position; }
    // Wheel notches at the pointer, summed until the next frame.
    void wheel(float notches) { wheel_ += notches; }
    void key(Key k, bool isDown, bool repeat);
    // Writes the touches, pointer and keys into the frame (edges were cleared by the loop).
    void fill(InputFrame& frame) const;
    bool anyDown() const { return !touches_.empty(); }

private:
    struct Active {
        int id;
        std::int64_t finger;
        TouchPhase phase;
        Vec2 position;
        bool endPending = false; // went up in the frame it went down: ends next frame
    };
    Active* find(std::int64_t finger);

    std::vector<Active> touches_;
    int nextId_ = 1;
    bool pressedThisFrame_ = false;
    Vec2 pointer_{0.0f};
    float wheel_ = 0.0f;
    bool held_[static_cast<int>(Key::Count)] = {};
    bool pressed_[static_cast<int>(Key::Count)] = {};
};

} // namespace scene
