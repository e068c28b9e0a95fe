#pragma once
// Vertex data of the built-in meshes, in the object's local space.
#include "scene/Math.h"

#include <cstdint>
#include <vector>

namespace scene {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    float textured; // 1 where the material texture shows (tile faces), 0 on the plain body
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    // The tile body: a plain box of `size` whose top (+y) and bottom (-y) faces carry the picture; the
    // tile shader rounds its edges and places the picture.
    static MeshData tile(Vec3 size);
    static MeshData box(Vec3 size);
    // A rectangle in the x-y plane, facing -z, picture upright.
    static MeshData quad(Vec2 size);
    // The same rectangle without its middle: the picture's part (u0, v0, u1, v1) is left open.
    static MeshData frame(Vec2 size, Vec4 open);
};

} // namespace scene
