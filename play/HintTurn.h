#pragma once
// Turns a hinted tile half a turn about its row axis, 5 degrees a frame, then removes itself.
#include "scene/Api.h"

class HintTurn : public scene::Component {
public:
    static constexpr int kFrames = 36;
    static constexpr float kStepDegrees = 5.0f;

    int iteration = 0;

    void update() override;
};
