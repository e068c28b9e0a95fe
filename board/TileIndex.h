#pragma once
// The tiles of a layout numbered in build order (layer, row, column), the tile standing in each
// cell, and for each tile the tiles whose freedom reads its cell (the freedom rules say which).
#include "board/FreedomRules.h"
#include "board/Layout.h"

#include <vector>

class TileIndex {
public:
    explicit TileIndex(const Layout& layout);

    int count() const { return static_cast<int>(cells_.size()); }
    const LayerCell& cell(int tile) const { return cells_[static_cast<std::size_t>(tile)]; }
    // The tile in the cell, or -1.
    int tileAt(int column, int layer, int row) const;
    const std::vector<int>& readers(int tile) const { return readers_[static_cast<std::size_t>(tile)]; }

private:
    std::vector<LayerCell> cells_;
    std::vector<Matrix> ids_;
    std::vector<std::vector<int>> readers_;
};
