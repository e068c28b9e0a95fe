#include "play/TouchControl.h"

#include "play/BoardZoom.h"

#include <cmath>

const char* gestureName(Gesture gesture) {
    switch (gesture) {
    case Gesture::None:
        return "notDetect";
    case Gesture::Tap:
        return "tap";
    case Gesture::Left:
        return "left";
    case Gesture::Right:
        return "right";
    case Gesture::Up:
        return "up";
    case Gesture::Down:
        return "down";
    }
    return "notDetect";
}

void TouchControl::setup() {
    myCamera = mainCamera();
    zoom_ = gameObject().getComponent<BoardZoom>();
}

// Keeps the start position and the zone current on frames where nobody asks.
void TouchControl::update() {
    touchDetected();
}

Gesture TouchControl::touchDetected() {
    auto& input = this->input();
    if (input.touchCount() > 1) multi_ = true;
    if (input.touchCount() != 1) return Gesture::None;
    const scene::Touch& touch = input.touch(0);
    if (touch.phase == scene::TouchPhase::Began) {
        multi_ = false;
        BeganPosition = touch.position;
        detectTouchZone(touch.position);
    }
    if (touch.phase == scene::TouchPhase::Ended) {
        if (multi_ || (zoom_ && zoom_->ownsTouch())) return Gesture::None;
        EndedPosition = touch.position;
        const float dx = EndedPosition.x - BeganPosition.x;
        const float dy = EndedPosition.y - BeganPosition.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > static_cast<float>(swipeDistance))
            return zoom_ && zoom_->zoomed() ? Gesture::None : calcDirection(EndedPosition - BeganPosition);
        return Gesture::Tap;
    }
    return Gesture::None;
}

// The larger component wins and the horizontal direction wins ties. A move exactly along an axis (a
// mouse drag) counts in its direction; only no move at all is no direction.
Gesture TouchControl::calcDirection(scene::Vec2 change) {
    const float x = change.x;
    const float y = change.y;
    if (x > 0 && y >= 0) return x >= y ? Gesture::Right : Gesture::Up;
    if (x > 0 && y < 0) return x >= -y ? Gesture::Right : Gesture::Down;
    if (x < 0 && y <= 0) return x <= y ? Gesture::Left : Gesture::Down;
    if (x < 0 && y > 0) return x <= -y ? Gesture::Left : Gesture::Up;
    if (y > 0) return Gesture::Up;
    if (y < 0) return Gesture::Down;
    return Gesture::None;
}

// A touch that hits nothing keeps the zone of the touch before it.
void TouchControl::detectTouchZone(scene::Vec2 tapPoint) {
    if (!myCamera) return;
    if (scene::GameObject* hit = engine().world().pick(*myCamera, tapPoint))
        onTouchZone_ = hit->name() == kTouchZone;
}
