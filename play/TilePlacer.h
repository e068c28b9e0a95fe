#pragma once
// Placing tiles by the board's rule, shared by the board of a running game and the level preview:
// the 38 face templates, one copy per cell holding 1 (layer, then row, then column), each parented
// under the container, given its tile name and its TileIdentity, and the measurement lines of the
// debug log.
#include "board/BoardCell.h"
#include "board/BoardGeometry.h"
#include "board/Matrix.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace scene {
class Engine;
class GameObject;
class Template;
} // namespace scene

class TilePlacer {
public:
    static constexpr int kFaces = 38;
    using Templates = std::array<const scene::Template*, kFaces + 1>;

    // The templates "blocks/1" to "blocks/38"; nullopt, with the missing path, when one is absent.
    static std::optional<Templates> loadTemplates(scene::Engine& engine, std::string& missing);

    // Tile i gets faces[i]; the copies land in `tiles`, indexed by tile number.
    static void place(const BoardGeometry& geometry, const std::vector<int>& layerShift,
                      const std::vector<Matrix>& cells, const std::vector<int>& faces,
                      const Templates& templates, scene::GameObject* container,
                      std::vector<scene::GameObject*>& tiles);

    // One tile at its cell in the container's own space, whatever the container's turn or scale.
    static scene::GameObject* placeTile(const BoardGeometry& geometry, int shiftType, BoardCell cell,
                                        int face, int number, const scene::Template& tmpl,
                                        scene::GameObject* container);

    // The tile object's name "y_L_z_R_x_C_F_N": layer, row, column, face, tile number.
    static std::string tileName(BoardCell cell, int face, int number);

    // The eleven lines: half extents, tile sizes, gaps, the largest row and column counts.
    static void logMeasurements(const BoardGeometry& geometry, int maxLayerZ, int maxLayerX);
};
