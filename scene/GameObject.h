#pragma once
// A node of the scene tree: name, tag, active flag, transform, parent, children and components.
#include "scene/ObjectHandle.h"
#include "scene/Pooled.h"
#include "scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

class Component;
class Engine;

class GameObject : public Pooled<GameObject> {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // keepWorld: the world position, rotation and scale stay as they were.
    void setParent(GameObject* parent, bool keepWorld = true);
    const std::vector<GameObject*>& children() const { return children_; }
    // Direct child by name (live children only, active or not).
    GameObject* child(std::string_view name) const;
    // Descendant by slash-separated path of names ("panel/messageOkButton").
    GameObject* descendant(std::string_view path) const;

    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    void attach(std::unique_ptr<Component> component);
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isComponentDying(*c)) return t;
        return nullptr;
    }
    template <class T> T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* c : children_)
            if (auto* t = c->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Engine& engine() const { return engine_; }
    // Scheduled for destruction; still in the tree until the end of the frame.
    bool dying() const { return dying_; }
    // The object's name in its scene tree, safe to keep after the object is gone.
    ObjectHandle handle() const { return handle_; }
    // Unique over the run (the handle packed), for caches keyed by object.
    std::uint64_t id() const { return handle_.packed(); }

private:
    friend class Engine;
    friend class SceneTree;
    friend class Transform;
    bool isComponentDying(const Component& c) const;
    void detachFromParent();
    void markTransformDirty();

    Engine& engine_;
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool dying_ = false;
    bool destroyed_ = false; // its onDestroy calls have run or are running
    bool inScene_ = false;
    ObjectHandle handle_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace scene
