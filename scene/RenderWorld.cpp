/*
 * Answers which camera and which object count right now, and prunes the lists of enlisted parts.
 * Both lookups check for dying, disabled or inactive entries themselves, since a listed part may
 * be in one of these states.
 */
#include "scene/RenderWorld.h"

#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/GameObject.h"
#include "scene/Light.h"
#include "scene/MeshRenderer.h"
#include "scene/TextLabel.h"

#include <algorithm>

namespace scene {

Camera* RenderWorld::mainCamera() const {
    for (auto* c : cameras_)
        if (!c->dying() && c->enabled() && !c->gameObject().dying() && c->gameObject().activeInHierarchy())
            return c;
    return nullptr;
}

GameObject* RenderWorld::pick(const Camera& camera, Vec2 screenPoint) const {
    const Ray ray = camera.screenPointToRay(screenPoint);
    GameObject* best = nullptr;
    float bestT = 0.0f;
    int bestOrder = 0;
    for (auto* c : colliders_) {
        GameObject& o = c->gameObject();
        if (c->dying() || !c->enabled() || o.dying() || !o.activeInHierarchy()) continue;
        if (best && c->order < bestOrder) continue;
        // A higher order wins whatever the distance: order 1 at t = 9 beats order 0 at t = 2.
        // Within one order the smaller t wins, and a tie keeps the collider enlisted first.
        if (auto t = c->intersect(ray); t && (!best || c->order > bestOrder || *t < bestT)) {
            best = &o;
            bestT = *t;
            bestOrder = c->order;
        }
    }
    return best;
}

GameObject* RenderWorld::pick(Vec2 screenPoint) const {
    const Camera* camera = mainCamera();
    return camera ? pick(*camera, screenPoint) : nullptr;
}

// Must run while the dying components still exist, as it calls dying() on them through the raw
// pointers.
void RenderWorld::dropDead() {
    const auto compact = [](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Component* c) { return c->dying(); }),
                   list.end());
    };
    compact(meshRenderers_);
    compact(labels_);
    compact(lights_);
    compact(cameras_);
    compact(colliders_);
}

void RenderWorld::clear() {
    meshRenderers_.clear();
    labels_.clear();
    lights_.clear();
    cameras_.clear();
    colliders_.clear();
    touchVisuals();
}

} // namespace scene
