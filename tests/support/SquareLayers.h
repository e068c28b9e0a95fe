#pragma once
// Synthetic layouts for benchmarks: layers of side x side cells, every cell a tile.
#include "board/Layout.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// From the bottom up, each layer's side and shift type.
inline Layout squareLayers(std::string name, const std::vector<std::pair<int, int>>& sideAndShift) {
    Layout layout;
    layout.name = std::move(name);
    layout.layerCount = static_cast<int>(sideAndShift.size());
    for (const auto& [n, shift] : sideAndShift) {
        layout.layerZ.push_back(n);
        layout.layerX.push_back(n);
        layout.layerShift.push_back(shift);
        Matrix m(n, n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) m.at(r, c) = 1;
        layout.cells.push_back(std::move(m));
        layout.tileCount += n * n;
        layout.maxLayerZ = std::max(layout.maxLayerZ, n);
        layout.maxLayerX = std::max(layout.maxLayerX, n);
    }
    return layout;
}

} // namespace testing_support
