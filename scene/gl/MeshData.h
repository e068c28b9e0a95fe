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

    // The tile body: a box of `size` with rounded edges of `radius`. The face picture lies on the top
    // (+y) and the bottom (-y); the bottom reads upright once the tile is turned 180 degrees about z.
    // `faceCells` splits each face's flat part into that many strips across and along.
    static MeshData tile(Vec3 size, float radius, int faceCells = 1);
    static MeshData box(Vec3 size);
    // A rectangle in the x-y plane, facing -z, picture upright.
    static MeshData quad(Vec2 size);
};

} // namespace scene
