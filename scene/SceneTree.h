#pragma once
// The objects of the running scene: the tree of parents and children, the name and tag indexes,
// the look-ups of live and active objects, and the changes it defers to the end of a frame. A
// destroy is queued by the object's handle, so that an entry whose object went down with its
// parent, or whose slot a newer object took, is simply passed over.
#include "scene/FrameTime.h"
#include "scene/ObjectHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scene {

class Component;
class Engine;
class GameObject;

class SceneTree {
public:
    SceneTree(Engine& engine, const FrameTime& time) : engine_(engine), time_(time) {}
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // First live, active object with the name (creation order).
    GameObject* find(std::string_view name) const;
    // Live object with the name, active or not (for tests and the driver).
    GameObject* findAny(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    // The object of a handle while it is in the scene; nullptr once it is destroyed.
    GameObject* resolve(ObjectHandle handle) const;

    // Takes effect at the end of the frame (or of the first frame `delay` seconds later), with the
    // subtree, its components and their routines.
    void destroy(GameObject* object, float delay = 0.0f);
    void destroy(Component* component);

    // --- for the other engine parts ------------------------------------------------------------------
    void onRenamed(GameObject& object, const std::string& oldName);
    void onRetagged(GameObject& object, const std::string& oldTag);
    void onReparented(GameObject& object, bool wasRoot);
    // Runs the destroys due now, with the onDestroy calls they cause; true when anything went.
    // Components removed on their own are handed out for the sweep.
    bool applyDestroys(std::vector<Component*>& deadComponents);
    // Frees what applyDestroys took out of the scene.
    void sweep(const std::vector<Component*>& deadComponents);
    // The onDestroy of every component in the scene (leaving it), then the objects are freed.
    void destroyAll();
    void clear();
    // The earliest scene time a delayed destroy is due, or `until` when none is sooner.
    double earliestDestroy(double until) const;

private:
    struct PendingDestroy {
        ObjectHandle object;
        double at;
    };
    struct Slot {
        GameObject* object = nullptr;
        std::uint32_t generation = 0;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>>;

    ObjectHandle claimSlot(GameObject& object);
    void releaseSlot(ObjectHandle handle);
    void destroyNow(GameObject* object);
    // Calls a component's onDestroy once and marks it gone; the one way components leave a scene.
    static void retire(Component& component);

    Engine& engine_;
    const FrameTime& time_;
    std::vector<std::unique_ptr<GameObject>> objects_; // every live object of the scene
    std::vector<GameObject*> roots_;
    NameIndex byName_;
    NameIndex byTag_;
    std::vector<Slot> slots_; // slot 0 stays empty: a zero handle names nothing
    std::vector<std::uint32_t> freeSlots_;
    std::vector<PendingDestroy> destroys_;
    std::vector<Component*> componentDestroys_;
};

} // namespace scene
