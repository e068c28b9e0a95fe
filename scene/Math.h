#pragma once
// Vector types and the Euler convention every object uses.
// Coordinates: x right, y up, z forward (away from a camera at rest); a camera looks along its local +z.
// Euler angles are degrees (x, y, z), applied z first, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace scene {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

Quat quatFromEuler(Vec3 degrees);
// Each angle in [0, 360).
Vec3 eulerFromQuat(Quat q);
float wrapDegrees(float degrees);

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
};

} // namespace scene
