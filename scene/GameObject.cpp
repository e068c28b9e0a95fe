/*
 * Keeps a node's own fields and its links to parent, children and components in step with the
 * engine around it. Setters compare first and return when nothing changes; name, tag and parent
 * changes are then passed to the engine's tree, but only while inScene_ is set. A change of
 * activity or parent also calls touchVisuals on the world. Children are raw pointers, while
 * components are owned through unique_ptr.
 */
#include "scene/GameObject.h"

#include "scene/Component.h"
#include "scene/Engine.h"

#include <algorithm>

namespace scene {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

// Defaulted here, where Component is a complete type, because destroying the unique_ptr elements
// needs its destructor.
GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (inScene_) engine_.tree().onRenamed(*this, old);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (inScene_) engine_.tree().onRetagged(*this, old);
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    engine_.world().touchVisuals();
}

void GameObject::detachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->destroyed_) return; // it is freed at the end of the frame
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    // The world pose has to be read before the links change, since it depends on the current
    // parent.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    const Vec3 worldScale = transform_.lossyScale();
    const bool wasRoot = parent_ == nullptr;
    detachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (inScene_) engine_.tree().onReparented(*this, wasRoot);
    transform_.dirty_ = false; // force markDirty to descend
    transform_.markDirty();
    if (keepWorld) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        Vec3 parentScale = parent ? parent->transform().lossyScale() : Vec3(1.0f);
        // Divides out the new parent's scale per axis: world 2 under a parent of 4 gives local
        // 0.5. A zero parent axis cannot be divided by, so the world value is used as it is.
        Vec3 local = worldScale;
        for (int i = 0; i < 3; ++i)
            local[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        transform_.setLocalScale(local);
    }
    engine_.world().touchVisuals();
}

GameObject* GameObject::child(std::string_view name) const {
    for (auto* c : children_)
        if (!c->dying_ && c->name_ == name) return c;
    return nullptr;
}

// For "a/b" the first pass finds child a and leaves "b" as the path. An empty path returns this
// object, and a trailing slash changes nothing.
GameObject* GameObject::descendant(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        at = at->child(part);
        if (!at) return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    component->engine_ = &engine_;
    component->setUp_ = false;
    component->dying_ = false;
    component->destroyed_ = false;
    // Taken before the move, which empties component.
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (inScene_) engine_.onAttached(*this, ref);
}

bool GameObject::isComponentDying(const Component& c) const {
    return c.dying_;
}

void GameObject::markTransformDirty() {
    transform_.markDirty();
}

} // namespace scene
