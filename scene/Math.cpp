#include "scene/Math.h"

#include <cmath>

namespace scene {

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Tiny negatives round up to 360 after the addition above.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Quat quatFromEuler(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    // z first, then x, then y.
    return qy * qx * qz;
}

Vec3 eulerFromQuat(Quat q) {
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R[1][2] (row 1, col 2) = -sin(x)
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.9999999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = wrapDegrees(deg[i]);
        // Snap values a float step away from a whole degree, so (0, 0, 180) reads back as such.
        const float rounded = std::round(deg[i]);
        if (std::fabs(deg[i] - rounded) < 1e-3f) deg[i] = wrapDegrees(rounded);
    }
    return deg;
}

} // namespace scene
