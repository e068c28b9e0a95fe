#include "play/showPair.h"

#include "board/FreeMark.h"

void showPair::update() {
    if (iteration > kFrames - 1) {
        // With two hints on one tile, each removes the first one still there.
        destroy(gameObject().getComponent<showPair>());
        // The half turn has put each face of the free mark on the other side of the board.
        if (FreeMark* mark = FreeMark::of(gameObject())) mark->apply();
        return;
    }
    const float z = transform().localEulerAngles().z;
    transform().setLocalEulerAngles({0.0f, 0.0f, z + kStepDegrees});
    ++iteration;
}
