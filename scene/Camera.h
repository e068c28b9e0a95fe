#pragma once
// A perspective camera looking along its object's local +z. The engine owns the ray maths: input
// code asks what lies under a screen point, it does not compute rays.
#include "scene/Component.h"
#include "scene/Math.h"

namespace scene {

class Camera : public CloneableComponent<Camera> {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200.0f;
    Vec4 clearColor{0.05f, 0.08f, 0.1f, 1.0f};
    // Where the view's axis meets the screen, in normalized units from the centre (-1 to 1 across):
    // a shifted lens centres the view on part of the screen (ViewFit uses it for the safe area).
    Vec2 lensShift{0.0f};

    void configure(ComponentConfig& config) override;

    // Screen points are pixels, x to the right, y up from the bottom.
    Ray screenPointToRay(Vec2 screenPoint) const;
    // Returns the pixel position; z is the distance in front of the camera (negative behind).
    Vec3 worldToScreenPoint(Vec3 world) const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Vec2 screenSize() const;
    // Half the view's height and width at a distance of 1 in front of the camera.
    Vec2 halfExtentAtUnitDistance() const;
};

} // namespace scene
