#pragma once
#include "scene/Component.h"
#include "scene/Math.h"

namespace scene {

enum class LightKind { Directional, Point };

// A directional light shines along its object's local +z; a point light from its position.
class Light : public CloneableComponent<Light> {
public:
    LightKind kind = LightKind::Directional;
    float intensity = 1.0f;
    Vec4 color{1.0f};
    float range = 20.0f;

    void configure(ComponentConfig& config) override;
};

} // namespace scene
