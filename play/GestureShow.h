#pragma once
// The gesture tutorial overlay: plays its animation when first shown and hides at the player's first
// tap or horizontal swipe.
#include "scene/Api.h"

class TouchControl;

class GestureShow : public scene::Component {
public:
    static constexpr const char* kClip = "GesturesShow";

    void setup() override;
    void update() override;

private:
    TouchControl* gestures_ = nullptr;
};
