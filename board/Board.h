#pragma once
// The board of the level being played, as rules and geometry: the layout read from its file with
// its cells as they stand now (a removed tile leaves its cell empty), where each tile stands in
// board space, and whether a tile may be played. It knows nothing of faces, scenes or objects.
#include "board/BoardCell.h"
#include "board/BoardGeometry.h"
#include "board/FreedomRules.h"
#include "board/Layout.h"

#include <vector>

class Board {
public:
    Board() = default;
    explicit Board(Layout layout);

    // Name, layer sizes and shift types as read, and the cells as they stand now.
    const Layout& layout() const { return layout_; }
    const BoardGeometry& geometry() const { return geometry_; }
    // Tiles standing.
    int tileCount() const { return tiles_; }

    bool holdsTile(BoardCell cell) const { return rules().isTile(cell.column, cell.layer, cell.row); }
    // Empty for the cover rule: outside the layout or any value but a tile.
    bool cellClear(BoardCell cell) const { return rules().cellClear(cell.column, cell.layer, cell.row); }
    bool playable(BoardCell cell, Side side, PlayMode mode) const {
        return rules().playable(cell.column, cell.layer, cell.row, side, mode);
    }
    bool playable(BoardCell cell, PlayMode mode) const {
        return rules().playable(cell.column, cell.layer, cell.row, mode);
    }
    FreedomRules rules() const { return FreedomRules(layout_); }

    // Empties a tile's cell; false, changing nothing, when no tile stands there.
    bool removeTile(BoardCell cell);
    // Fills an empty cell of the layout again; false, changing nothing, when the cell is outside the
    // layout or already holds a tile.
    bool restoreTile(BoardCell cell);
    // Empties every cell, then fills the given ones (a saved level coming back).
    void standOnly(const std::vector<BoardCell>& cells);

    // The standing tiles in build order: layer 0 first, within a layer row 0 first, then column.
    std::vector<BoardCell> tileCells() const;
    // Standing tiles playable on a side the mode plays.
    int playableCount(PlayMode mode) const;
    // Board-space position of the tile in the cell.
    TilePosition position(BoardCell cell) const;

private:
    bool inside(BoardCell cell) const;

    Layout layout_;
    BoardGeometry geometry_;
    int tiles_ = 0;
};
