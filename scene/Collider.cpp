/*
 * Hit tests for the box and the rectangle. Both intersect methods bring the world ray into local
 * space through toLocal, test it against center and size there, and return the ray parameter t, or
 * nullopt on a miss. As t is the world ray's own, hits on objects of different scale can be
 * compared.
 */
#include "scene/Collider.h"

#include "scene/ComponentConfig.h"
#include "scene/GameObject.h"

#include <cmath>
#include <limits>

namespace scene {
namespace {

// The ray in the collider's local space; the parameter t stays that of the world ray.
bool toLocal(const Transform& t, const Ray& ray, Vec3& origin, Vec3& direction) {
    const Mat4& m = t.localToWorld();
    // A scale of 0 on one axis leaves the matrix with no inverse, so such an object is never hit.
    if (std::fabs(glm::determinant(m)) < 1e-12f) return false;
    const Mat4 inv = glm::inverse(m);
    origin = Vec3(inv * Vec4(ray.origin, 1.0f));
    // w = 0 keeps the translation out. The direction stays unnormalized so that t holds: at scale
    // 2 a unit z becomes 0.5, and local depth 0.5 is reached at t = 1.
    direction = Vec3(inv * Vec4(ray.direction, 0.0f));
    return true;
}

} // namespace

void BoxCollider::configure(ComponentConfig& config) {
    config.read("center", center);
    config.read("size", size);
    config.read("order", order);
}

std::optional<float> BoxCollider::intersect(const Ray& ray) const {
    Vec3 o, d;
    if (!toLocal(transform(), ray, o, d)) return std::nullopt;
    const Vec3 lo = center - size * 0.5f;
    const Vec3 hi = center + size * 0.5f;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    // Cuts [tmin, tmax] down to the stretch between the two faces of one axis after another; an
    // empty stretch is a miss. From z = -3 along +z, a unit box at the origin gives 2.5 to 3.5.
    for (int i = 0; i < 3; ++i) {
        // Parallel to these faces: no division, the origin just has to lie between them.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i];
        float t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    if (tmax < 0.0f) return std::nullopt;
    // A negative tmin means the ray starts inside the box, which counts as a hit at 0.
    return tmin >= 0.0f ? tmin : 0.0f;
}

void QuadCollider::configure(ComponentConfig& config) {
    config.read("center", center);
    config.read("size", size);
    config.read("order", order);
}

std::optional<float> QuadCollider::intersect(const Ray& ray) const {
    Vec3 o, d;
    if (!toLocal(transform(), ray, o, d)) return std::nullopt;
    if (std::fabs(d.z) < 1e-12f) return std::nullopt;
    const float t = (center.z - o.z) / d.z;
    if (t < 0.0f) return std::nullopt;
    const Vec3 p = o + d * t;
    if (std::fabs(p.x - center.x) > size.x * 0.5f || std::fabs(p.y - center.y) > size.y * 0.5f)
        return std::nullopt;
    return t;
}

} // namespace scene
