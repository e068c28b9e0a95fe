/*
 * Numbers the tiles layer by layer, then by row, then by column, and works out for each tile which
 * others read its cell to know if they are free. The numbering has to be complete before that
 * second pass, because the cells a tile reads can lie in other layers.
 */
#include "board/TileIndex.h"

#include <algorithm>

TileIndex::TileIndex(const Layout& layout) {
    for (int layer = 0; layer < layout.layerCount; ++layer) {
        const Matrix& cells = layout.cells[static_cast<std::size_t>(layer)];
        Matrix ids(cells.rows(), cells.columns());
        for (int row = 0; row < cells.rows(); ++row)
            for (int column = 0; column < cells.columns(); ++column) {
                ids.at(row, column) = -1;
                if (cells.at(row, column) != 1) continue;
                ids.at(row, column) = count();
                cells_.push_back({column, layer, row});
            }
        ids_.push_back(std::move(ids));
    }
    readers_.resize(cells_.size());
    const FreedomRules rules(layout);
    for (int t = 0; t < count(); ++t) {
        const LayerCell& c = cell(t);
        for (const LayerCell& read : rules.cellsRead(c.column, c.layer, c.row)) {
            // Cells off the board or without a tile give -1 and have no reader list.
            const int of = tileAt(read.column, read.layer, read.row);
            if (of < 0) continue;
            auto& list = readers_[static_cast<std::size_t>(of)];
            if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
        }
    }
}

int TileIndex::tileAt(int column, int layer, int row) const {
    if (layer < 0 || layer >= static_cast<int>(ids_.size())) return -1;
    return ids_[static_cast<std::size_t>(layer)].valueOr(row, column, -1);
}
