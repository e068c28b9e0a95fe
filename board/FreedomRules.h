#pragma once
// When a tile may be removed. The side rule: in its own row, an empty cell on the left or the right,
// or an edge column of its layer. The cover rule: no tile of the neighbouring layer on the viewer's
// side (above for the front, below for the back) overlaps it, where half-cell shifts make a tile
// overlap one, two or four cells of the neighbour. A view on the layer data; it keeps no state.
#include "board/Layout.h"
#include "board/Matrix.h"

#include <optional>
#include <span>
#include <vector>

struct CellOffset {
    int column;
    int row;
};

struct LayerCell {
    int column;
    int layer;
    int row;
};

// The two sides of the board: the front is seen from above, the back from below.
enum class Side { Front, Back };
// Double-sided, a tile may be played from either side; single-sided only from the front.
enum class PlayMode { DoubleSided, SingleSided };
inline PlayMode playModeOf(bool singleSided) {
    return singleSided ? PlayMode::SingleSided : PlayMode::DoubleSided;
}
inline Side otherSide(Side side) {
    return side == Side::Front ? Side::Back : Side::Front;
}

class FreedomRules {
public:
    FreedomRules(const std::vector<int>& layerZ, const std::vector<int>& layerX,
                 const std::vector<int>& layerShift, const std::vector<Matrix>& cells)
        : layerZ_(layerZ), layerX_(layerX), layerShift_(layerShift), cells_(cells) {}
    explicit FreedomRules(const Layout& layout)
        : FreedomRules(layout.layerZ, layout.layerX, layout.layerShift, layout.cells) {}

    int layerCount() const { return static_cast<int>(cells_.size()); }
    // A cell inside its layer holding a tile (value 1).
    bool isTile(int column, int layer, int row) const;
    // True when the cell is clear for the cover rule: outside the layer, or any value but 1.
    bool cellClear(int column, int layer, int row) const;
    bool sideFree(int column, int layer, int row) const;
    // No tile of layer n covers the tile at the cell; false for shift types the table does not pair.
    bool coverClear(int column, int layer, int row, int n) const;
    bool freeFromFront(int column, int layer, int row) const;
    bool freeFromBack(int column, int layer, int row) const;
    // The one answer to "may this tile be played": on the side given, in the mode given (single-sided,
    // never from the back).
    bool playable(int column, int layer, int row, Side side, PlayMode mode) const {
        if (side == Side::Front) return freeFromFront(column, layer, row);
        return mode == PlayMode::DoubleSided && freeFromBack(column, layer, row);
    }
    // On any side the mode plays.
    bool playable(int column, int layer, int row, PlayMode mode) const {
        return playable(column, layer, row, Side::Front, mode) ||
               playable(column, layer, row, Side::Back, mode);
    }

    // Cells of the neighbouring layer, relative to the tile's column and row, that must be clear
    // for a tile of shift type `own` under or over a layer of shift type `neighbour`; nullopt when
    // the two types have no entry (the tile is then never free towards that layer).
    static std::optional<std::span<const CellOffset>> coverCells(int own, int neighbour);
    // Cells of a layer of shift type `other`, relative to a tile's column and row, whose tiles
    // overlap that tile of a layer of shift type `own` in plan: less than one cell apart along
    // both axes in aligned positions. Types outside 1 to 4 stand like type 4. Any two layers.
    static std::span<const CellOffset> overlapCells(int own, int other);
    // Every cell, inside its layer, whose value the front or the back test of the cell reads.
    std::vector<LayerCell> cellsRead(int column, int layer, int row) const;
    // The two tile cells overlap in plan (whatever lies between them).
    bool overlaps(int column, int layer, int row, int column2, int layer2, int row2) const;

private:
    bool validCell(int column, int layer, int row) const;
    bool freeTowards(int column, int layer, int row, int n) const;

    const std::vector<int>& layerZ_;
    const std::vector<int>& layerX_;
    const std::vector<int>& layerShift_;
    const std::vector<Matrix>& cells_;
};
