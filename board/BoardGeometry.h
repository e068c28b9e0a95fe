#pragma once
// Where tiles stand in board space: tile sizes and gaps, the half extents of the stack, the
// half-cell offsets of the shift types, and the position of a tile by layer, row and column.
// Column numbers grow towards +x, row numbers towards -z, layers towards +y; the unshifted stack
// is centred on the board's origin. All in 32-bit floats, in the order written here.
#include <array>

struct TilePosition {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct BoardGeometry {
    static constexpr float kYSize = 0.306f;
    static constexpr float kZSize = 0.937f;
    static constexpr float kXSize = 0.669f;
    static constexpr float kSpace = 0.001f;

    float ySize = kYSize, zSize = kZSize, xSize = kXSize;
    float ySpace = kSpace, zSpace = kSpace, xSpace = kSpace;
    float levelSizeY = 0.0f, levelSizeZ = 0.0f, levelSizeX = 0.0f;

    // The geometry of a board model or a preview: both carry the same named sizes and extents.
    template <class Board> static BoardGeometry of(const Board& b) {
        return BoardGeometry{.ySize = b.ySize,
                             .zSize = b.zSize,
                             .xSize = b.xSize,
                             .ySpace = b.ySpace,
                             .zSpace = b.zSpace,
                             .xSpace = b.xSpace,
                             .levelSizeY = b.LevelSizeY,
                             .levelSizeZ = b.LevelSizeZ,
                             .levelSizeX = b.LevelSizeX};
    }

    static float halfExtent(float size, float space, int count) {
        return ((size + space) * static_cast<float>(count) - space) * 0.5f;
    }
    void setExtents(int layerCount, int maxLayerZ, int maxLayerX) {
        levelSizeY = halfExtent(ySize, ySpace, layerCount);
        levelSizeZ = halfExtent(zSize, zSpace, maxLayerZ);
        levelSizeX = halfExtent(xSize, xSpace, maxLayerX);
    }
    // [x offset, z offset] of a layer of the given shift type.
    std::array<float, 2> calcShift(int shiftType) const {
        const float hx = xSize * 0.5f + xSpace * 0.5f;
        const float hz = zSize * 0.5f + zSpace * 0.5f;
        switch (shiftType) {
        case 1:
            return {hx, -hz};
        case 2:
            return {0.0f, -hz};
        case 3:
            return {hx, 0.0f};
        default:
            return {0.0f, 0.0f};
        }
    }
    TilePosition position(int layer, int row, int column, std::array<float, 2> shift) const {
        return {xSize / 2.0f - levelSizeX + shift[0] + static_cast<float>(column) * (xSize + xSpace),
                ySize / 2.0f - levelSizeY + static_cast<float>(layer) * (ySize + ySpace),
                levelSizeZ - zSize / 2.0f + shift[1] - static_cast<float>(row) * (zSize + zSpace)};
    }
};
