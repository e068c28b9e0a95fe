#include "scene/gl/MeshData.h"

#include <array>
#include <cmath>

namespace scene {

namespace {

// Triangles wind counter-clockwise around their outward normal (cross(b - a, c - a) points out).
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

struct FaceFrame {
    int normalAxis; // 0 x, 1 y, 2 z
    float sign;
    int uAxis;
    int vAxis;
};

} // namespace

MeshData MeshData::tile(Vec3 size) {
    MeshData m = box(size);
    for (Vertex& v : m.vertices) v.textured = v.normal.y != 0.0f ? 1.0f : 0.0f;
    return m;
}

MeshData MeshData::box(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    const std::array<FaceFrame, 6> faces{
        {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}}};
    for (const FaceFrame& f : faces) {
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        Vec3 n(0.0f);
        n[f.normalAxis] = f.sign;
        for (int k = 0; k < 4; ++k) {
            const float u = (k == 1 || k == 2) ? 1.0f : -1.0f;
            const float v = (k >= 2) ? 1.0f : -1.0f;
            Vec3 p(0.0f);
            p[f.normalAxis] = f.sign * h[f.normalAxis];
            p[f.uAxis] = u * h[f.uAxis];
            p[f.vAxis] = v * h[f.vAxis];
            m.vertices.push_back({p, n, Vec2((u + 1.0f) * 0.5f, (1.0f - v) * 0.5f), 1.0f});
        }
        addQuad(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

MeshData MeshData::quad(Vec2 size) {
    MeshData m;
    const Vec2 h = size * 0.5f;
    const Vec3 n(0.0f, 0.0f, -1.0f);
    // Seen from -z, +x is to the right and +y up; uv v runs down the picture.
    m.vertices = {{{-h.x, -h.y, 0}, n, {0, 1}, 1},
                  {{-h.x, h.y, 0}, n, {0, 0}, 1},
                  {{h.x, h.y, 0}, n, {1, 0}, 1},
                  {{h.x, -h.y, 0}, n, {1, 1}, 1}};
    addQuad(m, 0, 1, 2, 3);
    return m;
}

MeshData MeshData::frame(Vec2 size, Vec4 open) {
    MeshData m;
    const Vec3 n(0.0f, 0.0f, -1.0f);
    // Outer corners, then inner ones, each from the bottom left, counter-clockwise seen from -z.
    const Vec2 uvs[8] = {{0, 1},           {0, 0},           {1, 0},           {1, 1},
                         {open.x, open.w}, {open.x, open.y}, {open.z, open.y}, {open.z, open.w}};
    for (const Vec2& uv : uvs)
        m.vertices.push_back({{(uv.x - 0.5f) * size.x, (0.5f - uv.y) * size.y, 0.0f}, n, uv, 1.0f});
    // Four bands between the outer edge and the inner one.
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t next = (k + 1) % 4;
        addQuad(m, k, next, 4 + next, 4 + k);
    }
    return m;
}

} // namespace scene
