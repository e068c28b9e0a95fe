#pragma once
// What the renderer and the platforms read of the running scene: the mesh renderers, labels,
// lights, cameras and colliders on the engine's lists, the asset root their textures come from,
// and a version that grows whenever something visible may have changed. Picking (which collider
// lies under a screen point) is answered here too.
#include "scene/Math.h"

#include <vector>

namespace scene {

class Camera;
class Collider;
class GameObject;
class Light;
class MeshRenderer;
class Resources;
class TextLabel;

class RenderWorld {
public:
    explicit RenderWorld(const Resources& resources) : resources_(resources) {}
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<TextLabel*>& labels() const { return labels_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    const Resources& resources() const { return resources_; }

    // Bumped whenever something visible may have changed (objects, transforms, texts, materials).
    unsigned long long visualVersion() const { return visualVersion_; }
    void touchVisuals() { ++visualVersion_; }

    Camera* mainCamera() const; // the first active camera
    // Nearest active object with an enabled collider under the screen point.
    GameObject* pick(const Camera& camera, Vec2 screenPoint) const;
    GameObject* pick(Vec2 screenPoint) const;

    // Called by the engine parts as they join a scene, and by the frame loop as parts go.
    void enlist(MeshRenderer& c) { meshRenderers_.push_back(&c); }
    void enlist(TextLabel& c) { labels_.push_back(&c); }
    void enlist(Light& c) { lights_.push_back(&c); }
    void enlist(Camera& c) { cameras_.push_back(&c); }
    void enlist(Collider& c) { colliders_.push_back(&c); }
    void dropDead();
    void clear();

private:
    const Resources& resources_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<TextLabel*> labels_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
    std::vector<Collider*> colliders_;
    unsigned long long visualVersion_ = 1;
};

} // namespace scene
