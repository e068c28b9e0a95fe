#pragma once
// Turns the single-finger touch stream into one gesture word per frame: "tap", "left", "right",
// "up", "down" or "notDetect". Every call within a frame gives the same word, so any number of
// components may ask.
#include "scene/Api.h"

#include <string>

class touchControl : public scene::Component {
public:
    std::string touchZoneName;

    void setup() override;
    void update() override;

    std::string touchDetected();
    static std::string calcDirection(scene::Vec2 CurrentChange);
    void DetectTouchZoneName(scene::Vec2 tapPoint);

private:
    scene::Camera* myCamera = nullptr;
    scene::Vec2 BeganPosition{0.0f};
    scene::Vec2 EndedPosition{0.0f};
    int swypeDistance = 100;
};
