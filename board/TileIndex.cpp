#include "board/TileIndex.h"

#include <algorithm>

TileIndex::TileIndex(const Layout& layout) {
    for (int y = 0; y < layout.layerCount; ++y) {
        const Matrix& cells = layout.cells[static_cast<std::size_t>(y)];
        Matrix ids(cells.rows(), cells.columns());
        for (int z = 0; z < cells.rows(); ++z)
            for (int x = 0; x < cells.columns(); ++x) {
                ids.at(z, x) = -1;
                if (cells.at(z, x) != 1) continue;
                ids.at(z, x) = count();
                cells_.push_back({x, y, z});
            }
        ids_.push_back(std::move(ids));
    }
    readers_.resize(cells_.size());
    const FreedomRules rules(layout);
    for (int t = 0; t < count(); ++t) {
        const LayerCell& c = cell(t);
        for (const LayerCell& read : rules.cellsRead(c.x, c.y, c.z)) {
            const int of = tileAt(read.x, read.y, read.z);
            if (of < 0) continue;
            auto& list = readers_[static_cast<std::size_t>(of)];
            if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
        }
    }
}

int TileIndex::tileAt(int x, int y, int z) const {
    if (y < 0 || y >= static_cast<int>(ids_.size())) return -1;
    return ids_[static_cast<std::size_t>(y)].valueOr(z, x, -1);
}
