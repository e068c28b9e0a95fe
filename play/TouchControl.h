#pragma once
// Turns the single-finger touch stream into one gesture per frame: a tap, a swipe left, right, up or
// down, or none. Every call within a frame gives the same gesture, so any number of components may
// ask. A touch that ever had a second finger gives none, and so does one the board's zoom owns (a
// pan, the second tap of a double tap); a zoomed board gives no swipes.
#include "scene/Api.h"

class BoardZoom;

enum class Gesture { None, Tap, Left, Right, Up, Down };

// "notDetect", "tap", "left", "right", "up", "down": the words of logs, tests and the level's turn.
const char* gestureName(Gesture gesture);

class TouchControl : public scene::Component {
public:
    static constexpr const char* kTouchZone = "TouchZone";

    void setup() override;
    void update() override;

    Gesture touchDetected();
    static Gesture calcDirection(scene::Vec2 change);
    // Whether the touch under way began on the object "TouchZone".
    bool onTouchZone() const { return onTouchZone_; }

private:
    void detectTouchZone(scene::Vec2 tapPoint);

    scene::Camera* myCamera = nullptr;
    BoardZoom* zoom_ = nullptr;
    bool multi_ = false; // a second finger came down during the touch under way
    scene::Vec2 BeganPosition{0.0f};
    scene::Vec2 EndedPosition{0.0f};
    int swipeDistance = 100;
    bool onTouchZone_ = false;
};
