#pragma once
// Pickable shapes in the object's local space. Disabled colliders and inactive objects are skipped.
#include "scene/Component.h"
#include "scene/Math.h"
#include "scene/Pooled.h"

#include <optional>

namespace scene {

class Collider : public Component {
public:
    Vec3 center{0.0f};
    // A pick takes the hit of the highest order, the nearest among equals: a touch zone can lie over
    // the pictures in it, and its buttons over the zone.
    int order = 0;
    bool hasFrameStep() const override { return false; }
    void enlist(Engine& engine) override;
    // Distance along the ray to the hit, when the ray hits.
    virtual std::optional<float> intersect(const Ray& worldRay) const = 0;
};

class BoxCollider : public Collider, public Pooled<BoxCollider> {
public:
    Vec3 size{1.0f};
    void configure(ComponentConfig& config) override;
    Component* clone() const override { return new BoxCollider(*this); }
    std::optional<float> intersect(const Ray& worldRay) const override;
};

// A rectangle in the local x-y plane, hit from either side.
class QuadCollider : public Collider, public Pooled<QuadCollider> {
public:
    Vec2 size{1.0f};
    void configure(ComponentConfig& config) override;
    Component* clone() const override { return new QuadCollider(*this); }
    std::optional<float> intersect(const Ray& worldRay) const override;
};

} // namespace scene
