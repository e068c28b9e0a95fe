#pragma once
// The input of one frame: touches, the primary-button press, keys. Filled by the platform (or a test)
// before the frame's per-frame steps; every call within a frame sees the same state.
#include "scene/Math.h"

#include <optional>
#include <string_view>
#include <vector>

namespace scene {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f}; // pixels, x to the right, y up from the bottom
};

// The keys the game answers. Back is the device's back key (Escape on a desktop); Control and Shift are held
// with another key (Control+Z, Shift+Tab); the letters are the level's shortcuts.
enum class Key {
    Left,
    Right,
    Up,
    Down,
    Back,
    Enter,
    Space,
    Tab,
    PageUp,
    PageDown,
    H,
    U,
    S,
    Z,
    Control,
    Shift,
    Count
};

// "left", "enter", "pageup", "h" ...: the words of scripts; nullopt for a word that names no key.
std::optional<Key> keyNamed(std::string_view word);

struct InputFrame {
    std::vector<Touch> touches;
    bool primaryPressed = false; // a primary-button press (or a finger touching down) this frame
    Vec2 pointer{0.0f};
    // Mouse wheel notches this frame at the pointer: positive away from the player (zoom in).
    float wheel = 0.0f;
    bool held[static_cast<int>(Key::Count)] = {};
    bool pressed[static_cast<int>(Key::Count)] = {};
    bool quitRequested = false;
    // The press of this frame is one the game made itself (a key standing for a click), not a finger's.
    bool synthetic = false;

    void clearEdges();
};

class Input {
public:
    int touchCount() const { return static_cast<int>(frame_.touches.size()); }
    const Touch& touch(int index) const { return frame_.touches.at(static_cast<size_t>(index)); }
    bool primaryPressed() const { return frame_.primaryPressed; }
    Vec2 pointerPosition() const { return frame_.pointer; }
    float wheel() const { return frame_.wheel; }
    bool keyHeld(Key k) const { return frame_.held[static_cast<int>(k)]; }
    bool keyPressed(Key k) const { return frame_.pressed[static_cast<int>(k)]; }
    bool backPressed() const { return keyPressed(Key::Back); }
    bool syntheticPress() const { return frame_.synthetic; }

    // A press at a screen point in the next frame, as a click there: a key that stands for a button goes
    // through the same picks, locks and dialogs as the click would. The frame loop applies it as the frame
    // starts; a later call before then replaces it.
    void queuePress(Vec2 screenPoint) { queued_ = screenPoint; }
    bool pressQueued() const { return queued_.has_value(); }
    void applyQueuedPress();

    InputFrame& frame() { return frame_; }
    const InputFrame& frame() const { return frame_; }

private:
    InputFrame frame_;
    std::optional<Vec2> queued_;
};

} // namespace scene
