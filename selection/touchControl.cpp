#include "selection/touchControl.h"

#include <cmath>

void touchControl::setup() { myCamera = mainCamera(); }

// Keeps the start position and the zone current on frames where nobody asks.
void touchControl::update() { touchDetected(); }

std::string touchControl::touchDetected() {
    auto& input = this->input();
    if (input.touchCount() != 1) return "notDetect";
    const scene::Touch& touch = input.touch(0);
    if (touch.phase == scene::TouchPhase::Began) {
        BeganPosition = touch.position;
        DetectTouchZoneName(touch.position);
    }
    if (touch.phase == scene::TouchPhase::Ended) {
        EndedPosition = touch.position;
        const float dx = EndedPosition.x - BeganPosition.x;
        const float dy = EndedPosition.y - BeganPosition.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > static_cast<float>(swypeDistance)) return calcDirection(EndedPosition - BeganPosition);
        return "tap";
    }
    return "notDetect";
}

// The larger component wins and the horizontal word wins ties. A move exactly along an axis (a
// mouse drag) counts in its direction; only no move at all is no direction.
std::string touchControl::calcDirection(scene::Vec2 change) {
    const float x = change.x;
    const float y = change.y;
    if (x > 0 && y >= 0) return x >= y ? "right" : "up";
    if (x > 0 && y < 0) return x >= -y ? "right" : "down";
    if (x < 0 && y <= 0) return x <= y ? "left" : "down";
    if (x < 0 && y > 0) return x <= -y ? "left" : "up";
    if (y > 0) return "up";
    if (y < 0) return "down";
    return "notDetect";
}

void touchControl::DetectTouchZoneName(scene::Vec2 tapPoint) {
    if (!myCamera) return;
    if (scene::GameObject* hit = engine().world().pick(*myCamera, tapPoint))
        touchZoneName = hit->name() == "TouchZone" ? "TouchZone" : "";
}
