#pragma once
// Local placement of an object relative to its parent, with world placement derived on demand.
#include "scene/Math.h"

namespace scene {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return position_; }
    Quat localRotation() const { return rotation_; }
    Vec3 localEulerAngles() const { return eulerFromQuat(rotation_); }
    Vec3 localScale() const { return scale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    // World scale ignoring any shear; exact for uniform or axis-aligned scales.
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }

    // Turns about the object's own axes by the given Euler degrees.
    void rotateLocal(Vec3 degrees);

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

private:
    friend class GameObject;
    void markDirty();

    GameObject& owner_;
    Vec3 position_{0.0f};
    Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
};

} // namespace scene
