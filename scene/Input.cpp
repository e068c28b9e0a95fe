#include "scene/Input.h"

namespace scene {

void InputFrame::clearEdges() {
    primaryPressed = false;
    for (auto& p : pressed) p = false;
}

} // namespace scene
