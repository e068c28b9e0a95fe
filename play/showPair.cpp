#include "play/showPair.h"

void showPair::update() {
    if (iteration > kFrames - 1) {
        // With two hints on one tile, each removes the first one still there.
        scene::destroy(gameObject().getComponent<showPair>());
        return;
    }
    const float z = transform().localEulerAngles().z;
    transform().setLocalEulerAngles({0.0f, 0.0f, z + kStepDegrees});
    ++iteration;
}
