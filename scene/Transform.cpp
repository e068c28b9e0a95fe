/*
 * Keeps an object's local placement and derives its world matrix when asked for it. Setters mark
 * the object and its descendants dirty and report a visual change; localToWorld then rebuilds the
 * stale matrices, parents first, and caches them.
 */
#include "scene/Transform.h"

#include "scene/Engine.h"
#include "scene/GameObject.h"

namespace scene {

void Transform::markDirty() {
    // A dirty object has dirty descendants already, because localToWorld cleans the parents along
    // with the child; so the walk can stop here.
    if (dirty_) return;
    dirty_ = true;
    for (auto* child : owner_.children()) child->transform().markDirty();
}

void Transform::setLocalPosition(Vec3 p) {
    position_ = p;
    markDirty();
    owner_.engine().world().touchVisuals();
}

void Transform::setLocalRotation(Quat q) {
    rotation_ = glm::normalize(q);
    markDirty();
    owner_.engine().world().touchVisuals();
}

void Transform::setLocalScale(Vec3 s) {
    scale_ = s;
    markDirty();
    owner_.engine().world().touchVisuals();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), position_) * glm::mat4_cast(rotation_) *
                     glm::scale(Mat4(1.0f), scale_);
        world_ = owner_.parent() ? owner_.parent()->transform().localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}

Quat Transform::rotation() const {
    // Parents multiply from the left. Rotations alone are combined, so that scale cannot distort
    // the result.
    Quat r = rotation_;
    for (GameObject* p = owner_.parent(); p; p = p->parent()) r = p->transform().rotation_ * r;
    return r;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = scale_;
    for (GameObject* p = owner_.parent(); p; p = p->parent()) s *= p->transform().scale_;
    return s;
}

void Transform::setPosition(Vec3 world) {
    // With a parent at x 1 and scale 2, world x 5 becomes local x 2. The parent's matrix must be
    // invertible, so no scale of 0 above.
    if (GameObject* p = owner_.parent())
        setLocalPosition(Vec3(glm::inverse(p->transform().localToWorld()) * Vec4(world, 1.0f)));
    else
        setLocalPosition(world);
}

void Transform::setRotation(Quat world) {
    if (GameObject* p = owner_.parent())
        setLocalRotation(glm::inverse(p->transform().rotation()) * world);
    else
        setLocalRotation(world);
}

void Transform::rotateLocal(Vec3 degrees) {
    setLocalRotation(rotation_ * quatFromEuler(degrees));
}

} // namespace scene
