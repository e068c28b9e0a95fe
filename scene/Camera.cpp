/*
 * Turns screen points into world rays and world points into screen points, and builds the view and
 * projection matrices. They share one model: z runs forward, the field of view is vertical, and
 * the lens shift is counted in normalized device coordinates. A change to one must be made in the
 * others, or picking no longer matches the picture.
 */
#include "scene/Camera.h"

#include "scene/ComponentConfig.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace scene {

void Camera::configure(ComponentConfig& config) {
    config.read("fieldOfView", fieldOfView);
    config.read("near", nearClip);
    config.read("far", farClip);
    config.read("clearColor", clearColor);
}

Vec2 Camera::screenSize() const {
    return engine().platform().screenSize();
}

// With a field of view of 90 degrees and a 200 by 100 screen this gives (2, 1).
Vec2 Camera::halfExtentAtUnitDistance() const {
    const Vec2 size = screenSize();
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    return Vec2(t * aspect, t);
}

Ray Camera::screenPointToRay(Vec2 p) const {
    const Vec2 size = screenSize();
    const Vec2 half = halfExtentAtUnitDistance();
    // Pixels become -1 to 1, less the shift that the projection adds: x = 150 of 200 with a shift
    // of 0.1 gives 0.4.
    const float nx = size.x > 0 ? 2.0f * p.x / size.x - 1.0f - lensShift.x : 0.0f;
    const float ny = size.y > 0 ? 2.0f * p.y / size.y - 1.0f - lensShift.y : 0.0f;
    const Vec3 local(nx * half.x, ny * half.y, 1.0f);
    Ray ray;
    ray.origin = transform().position();
    ray.direction = glm::normalize(transform().rotation() * local);
    return ray;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec2 size = screenSize();
    const Vec2 half = halfExtentAtUnitDistance();
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    // A point level with the camera or behind it has no picture and would divide by zero or
    // mirror; its z tells the caller.
    if (local.z <= 1e-6f) return Vec3(0.0f, 0.0f, local.z);
    const float nx = local.x / (local.z * half.x) + lensShift.x;
    const float ny = local.y / (local.z * half.y) + lensShift.y;
    return Vec3((nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, local.z);
}

Mat4 Camera::viewMatrix() const {
    // World to camera space with x right, y up, z forward (the direction the camera looks).
    const Mat4 world =
        glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    const Vec2 size = screenSize();
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    Mat4 p = glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
    // Clip w is the view depth: adding the shift times w moves the picture by the shift in NDC.
    p[2][0] += lensShift.x;
    p[2][1] += lensShift.y;
    return p;
}

} // namespace scene
