#pragma once
// What makes a board's layers read in a still picture, worked out from the tiles' places alone:
// which tiles of the next layer lie over each face (their shadow is drawn on it) and how far each
// tile sits below the board's nearest layer as seen from the eye (lower layers are drawn darker).
// Layers are read in the board's own frame, so that a tile turning or shrinking on it (a hint, a
// removal) changes neither its own depth nor that of any other tile.
#include "scene/Math.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace scene {

class TileShading {
public:
    // Offsets of the tiles over a face, in the face picture's coordinates (u right, v down,
    // one tile = 1), so a shader needs no knowledge of the board. Unused slots hold kNone.
    static constexpr int kSlots = 4;
    static constexpr float kNone = 8.0f;

    struct Tile {
        Mat4 model;           // local to world
        Vec3 size;            // the tile mesh's size, in local units
        std::uintptr_t group; // tiles of one board share a group (their parent)
        Mat4 board{1.0f};     // the group's local to world: its layers are measured along its y axis
    };
    struct Shade {
        std::array<Vec2, kSlots> top;    // over the +y face
        std::array<Vec2, kSlots> bottom; // under the -y face
        float layersBelow = 0.0f;        // layers under the nearest one, faded out when seen edge-on
    };

    // One shade per tile, in the same order.
    static std::vector<Shade> compute(const std::vector<Tile>& tiles, Vec3 eye);
    // As compute, keeping each board's shadows while its tiles keep their places on it: a board
    // turned or moved whole (a spinning preview, a turn of the pyramid) costs one pass over its
    // tiles instead of one over every pair of them.
    const std::vector<Shade>& shade(const std::vector<Tile>& tiles, Vec3 eye);

private:
    struct Board {
        std::vector<Mat4> placements; // each tile's model in the first one's frame
        std::vector<Vec3> sizes;
        std::vector<Shade> shades;
        bool seen = false;
    };
    std::map<std::uintptr_t, Board> boards_;
    std::vector<Shade> shades_;
};

} // namespace scene
