#include "scene/Input.h"

namespace scene {

void InputFrame::clearEdges() {
    primaryPressed = false;
    wheel = 0.0f;
    for (auto& p : pressed) p = false;
}

} // namespace scene
