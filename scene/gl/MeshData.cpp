#include "scene/gl/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scene {

namespace {

// Triangles wind counter-clockwise around their outward normal (cross(b - a, c - a) points out).
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Grid stops along one axis of half extent `h`: the flat part, then the rounding at either end.
// The stop at the face's edge meets the neighbouring face's at 45 degrees: each rounded edge is two
// strips with smooth normals, few enough triangles for a software rasterizer's vertex stage.
// `cells` splits the flat part evenly, so that what is worked out per vertex (the contact shadows)
// varies across a face.
std::vector<float> roundedStops(float h, float r, int cells) {
    const float core = std::max(h - r, 0.0f);
    const std::array<float, 2> tans{0.0f, 1.0f};
    std::vector<float> stops;
    for (int i = static_cast<int>(tans.size()) - 1; i >= 0; --i)
        stops.push_back(-core - r * tans[static_cast<size_t>(i)]);
    for (int k = 1; k < cells; ++k)
        stops.push_back(-core + 2.0f * core * static_cast<float>(k) / static_cast<float>(cells));
    for (float t : tans)
        stops.push_back(core + r * t);
    stops.erase(
        std::unique(stops.begin(), stops.end(), [](float a, float b) { return std::abs(a - b) < 1e-6f; }),
        stops.end());
    return stops;
}

struct FaceFrame {
    int normalAxis; // 0 x, 1 y, 2 z
    float sign;
    int uAxis;
    int vAxis;
};

} // namespace

MeshData MeshData::tile(Vec3 size, float radius, int faceCells) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    const float r = std::min({radius, h.x, h.y, h.z});
    const Vec3 core = glm::max(h - Vec3(r), Vec3(0.0f));
    const std::array<std::vector<float>, 3> stops{roundedStops(h.x, r, faceCells), roundedStops(h.y, r, 1),
                                                  roundedStops(h.z, r, faceCells)};
    // u and v axes chosen so that cross(u, v) points along the face normal.
    const std::array<FaceFrame, 6> faces{
        {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}}};
    for (const FaceFrame& f : faces) {
        const auto& us = stops[static_cast<size_t>(f.uAxis)];
        const auto& vs = stops[static_cast<size_t>(f.vAxis)];
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (float v : vs) {
            for (float u : us) {
                Vec3 p(0.0f);
                p[f.normalAxis] = f.sign * h[f.normalAxis];
                p[f.uAxis] = u;
                p[f.vAxis] = v;
                const Vec3 inner = glm::clamp(p, -core, core);
                const Vec3 d = p - inner;
                const float len = glm::length(d);
                const Vec3 n = len > 1e-6f ? d / len : Vec3(0.0f);
                Vertex vert{inner + n * r, n, Vec2(0.0f), 0.0f};
                if (f.normalAxis == 1) {
                    // Picture top towards +z on both faces; the bottom is mirrored in x so that it
                    // reads upright after the turn about z.
                    const float s = f.sign > 0 ? 1.0f : -1.0f;
                    vert.uv = Vec2(0.5f + s * p.x / size.x, 0.5f - p.z / size.z);
                    vert.textured = 1.0f;
                }
                m.vertices.push_back(vert);
            }
        }
        const auto nu = static_cast<std::uint32_t>(us.size());
        for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
            for (std::uint32_t i = 0; i + 1 < nu; ++i) {
                const std::uint32_t a = base + j * nu + i;
                addQuad(m, a, a + 1, a + nu + 1, a + nu);
            }
    }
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

} // namespace scene
