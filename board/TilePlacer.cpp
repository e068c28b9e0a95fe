/*
 * Turns occupied layout cells into tile objects under a container. Templates are loaded first, as
 * a complete set or not at all; then either a whole board is laid out in layer, row, column order
 * or one tile is made for a known cell. Both ways write cell, face and number into the tile's
 * name, from which the board model reads them back.
 */
#include "board/TilePlacer.h"

#include "board/currentLevel.h"
#include "scene/Api.h"

#include <cstdio>

// The result is indexed by the face itself, so slot 0 stays empty. The first template that fails
// to load ends the search: its path goes into `missing` and no partial set is returned.
std::optional<TilePlacer::Templates> TilePlacer::loadTemplates(scene::Engine& engine, std::string& missing) {
    Templates templates{};
    for (int f = 1; f <= kFaces; ++f) {
        const std::string path = "blocks/" + std::to_string(f);
        templates[static_cast<std::size_t>(f)] = engine.loader().loadTemplate(path);
        if (!templates[static_cast<std::size_t>(f)]) {
            missing = path;
            return std::nullopt;
        }
    }
    return templates;
}

// No index is checked here: `layerShift` needs an entry for each layer, `faces` and `tiles` one
// for each cell holding 1.
void TilePlacer::place(const BoardGeometry& geometry, const std::vector<int>& layerShift,
                       const std::vector<Matrix>& cells, const std::vector<int>& faces, const Templates& templates,
                       scene::GameObject* container, std::vector<scene::GameObject*>& tiles) {
    int count = 0;
    for (std::size_t l = 0; l < cells.size(); ++l) {
        const std::array<float, 2> shift = geometry.calcShift(layerShift[l]);
        const Matrix& layer = cells[l];
        for (int r = 0; r < layer.rows(); ++r)
            for (int c = 0; c < layer.columns(); ++c) {
                if (layer.at(r, c) != 1) continue;
                const int face = faces[static_cast<std::size_t>(count)];
                const TilePosition p = geometry.position(static_cast<int>(l), r, c, shift);
                scene::GameObject* tile = container->engine().loader().instantiate(
                    *templates[static_cast<std::size_t>(face)], {p.x, p.y, p.z}, scene::Vec3(0.0f));
                // The slot is written and the number used up even when no object was made, so a
                // failure leaves a null in its own slot and later tiles keep their numbers.
                tiles[static_cast<std::size_t>(count)] = tile;
                if (tile) {
                    // Board coordinates: the container's place, tilt and scale apply to the tile.
                    tile->setParent(container, false);
                    tile->setName(currentLevel::tileName(static_cast<int>(l), r, c, face, count));
                }
                ++count;
            }
    }
}

// The caller supplies the number, since no walk over the layout counts it here.
scene::GameObject* TilePlacer::placeTile(const BoardGeometry& geometry, int shiftType, int layer, int row,
                                         int column, int face, int number, const scene::Template& tmpl,
                                         scene::GameObject* container) {
    const TilePosition p = geometry.position(layer, row, column, geometry.calcShift(shiftType));
    scene::GameObject* tile = container->engine().loader().instantiate(tmpl, {p.x, p.y, p.z}, scene::Vec3(0.0f));
    if (!tile) return nullptr;
    tile->setParent(container, false);
    tile->setName(currentLevel::tileName(layer, row, column, face, number));
    return tile;
}

namespace {
// %g keeps six significant digits and drops trailing zeros: 2.0 gives "2".
std::string number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}
} // namespace

void TilePlacer::logMeasurements(const BoardGeometry& g, int maxLayerZ, int maxLayerX) {
    scene::logDebug("Level Size Y: " + number(g.levelSizeY));
    scene::logDebug("Level Size Z: " + number(g.levelSizeZ));
    scene::logDebug("Level Size X: " + number(g.levelSizeX));
    scene::logDebug("Block Y Size: " + number(g.ySize));
    scene::logDebug("Block Z Size: " + number(g.zSize));
    scene::logDebug("Block X Size: " + number(g.xSize));
    scene::logDebug("Block Y Space: " + number(g.ySpace));
    scene::logDebug("Block Z Space: " + number(g.zSpace));
    scene::logDebug("Block X Space: " + number(g.xSpace));
    scene::logDebug("Max Layer Z: " + std::to_string(maxLayerZ));
    scene::logDebug("Max Layer X: " + std::to_string(maxLayerX));
}
