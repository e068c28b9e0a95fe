#pragma once
// Drives an engine the way a player would: touches, taps and swipes at screen points or at named
// objects (projected through the camera), keys, frames with a given time step.
#include "scene/Engine.h"

#include <string>
#include <vector>

namespace scene {

class Driver {
public:
    explicit Driver(Engine& engine, float frameTime = 1.0f / 60.0f) : engine_(engine), dt_(frameTime) {}

    float frameTime() const { return dt_; }
    void setFrameTime(float dt) { dt_ = dt; }

    // One frame with whatever input is queued for it.
    void frame();
    void frames(int count);
    // Frames until `seconds` of game time have passed (at least one frame).
    void wait(float seconds);

    // A whole touch: down in one frame, up in the next, at the same point.
    void tapAt(Vec2 screenPoint);
    // Taps the object's projected centre; false when there is no such active object or camera.
    bool tap(const std::string& objectName);
    // A touch that moves `distance` pixels over a few frames.
    void swipe(Vec2 from, Vec2 delta, int moveFrames = 4);
    void swipe(const std::string& direction, Vec2 from);
    bool swipeOn(const std::string& direction, const std::string& objectName);
    // Two fingers about `centre`, `from` pixels apart along x, spread (or drawn together) to `to` pixels
    // over a few frames, then lifted.
    void pinch(Vec2 centre, float from, float to, int moveFrames = 6);
    // Wheel notches at a point (the pointer moves there), for one frame.
    void wheel(float notches, Vec2 at);
    // A key held for one frame.
    void key(Key k);
    // Keys held together for one frame, each pressed in it (Control and Z).
    void keys(const std::vector<Key>& held);

    // Low-level: a touch in a given phase for the next frame.
    void touch(TouchPhase phase, Vec2 position);
    // Low-level: several fingers for the next frame, each with its own id and phase.
    void touches(const std::vector<Touch>& fingers);
    // Projected centre of an active object; nullopt when it is not found or behind the camera.
    std::optional<Vec2> screenPointOf(const std::string& objectName) const;
    Vec2 screenCenter() const;

private:
    Engine& engine_;
    float dt_;
};

} // namespace scene
