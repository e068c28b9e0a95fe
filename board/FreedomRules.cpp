#include "board/FreedomRules.h"

#include <array>

namespace {

// Shifts in half cells.
int halfRows(int shift) { return (shift == 1 || shift == 2) ? 1 : 0; }
int halfColumns(int shift) { return (shift == 1 || shift == 3) ? 1 : 0; }

struct OverlapSet {
    std::array<CellOffset, 4> cells{};
    std::size_t count = 0;
};

using OverlapTable = std::array<std::array<OverlapSet, 4>, 4>;

// Every pair of the four placements, from the aligned positions: a cell of the other layer at
// offset (column, row) overlaps when it is less than a whole cell (two halves) away on both axes.
OverlapTable makeOverlapTable() {
    OverlapTable table{};
    for (int own = 1; own <= 4; ++own)
        for (int other = 1; other <= 4; ++other) {
            OverlapSet& set = table[static_cast<std::size_t>(own - 1)][static_cast<std::size_t>(other - 1)];
            for (int column = -1; column <= 1; ++column)
                for (int row = -1; row <= 1; ++row) {
                    const int dc = 2 * column + halfColumns(other) - halfColumns(own);
                    const int dr = 2 * row + halfRows(other) - halfRows(own);
                    if (dc > -2 && dc < 2 && dr > -2 && dr < 2) set.cells[set.count++] = {column, row};
                }
        }
    return table;
}

int placement(int shift) { return (shift >= 1 && shift <= 4) ? shift : 4; }

constexpr CellOffset kSame[] = {{0, 0}};

} // namespace

std::span<const CellOffset> FreedomRules::overlapCells(int own, int other) {
    static const OverlapTable table = makeOverlapTable();
    const OverlapSet& set =
        table[static_cast<std::size_t>(placement(own) - 1)][static_cast<std::size_t>(placement(other) - 1)];
    return {set.cells.data(), set.count};
}

std::optional<std::span<const CellOffset>> FreedomRules::coverCells(int own, int neighbour) {
    if (own == neighbour) return std::span<const CellOffset>(kSame);
    if (own < 1 || own > 4 || neighbour < 1 || neighbour > 4) return std::nullopt;
    return overlapCells(own, neighbour);
}

bool FreedomRules::overlaps(int x, int y, int z, int x2, int y2, int z2) const {
    if (y < 0 || y >= layerCount() || y2 < 0 || y2 >= layerCount()) return false;
    for (const CellOffset& o :
         overlapCells(layerShift_[static_cast<std::size_t>(y)], layerShift_[static_cast<std::size_t>(y2)]))
        if (x + o.column == x2 && z + o.row == z2) return true;
    return false;
}

std::vector<LayerCell> FreedomRules::cellsRead(int x, int y, int z) const {
    std::vector<LayerCell> out;
    if (!validCell(x, y, z)) return out;
    for (int c : {x - 1, x + 1})
        if (validCell(c, y, z)) out.push_back({c, y, z});
    for (int n : {y - 1, y + 1}) {
        if (n < 0 || n >= layerCount()) continue;
        const auto cells = coverCells(layerShift_[static_cast<std::size_t>(y)], layerShift_[static_cast<std::size_t>(n)]);
        if (!cells) continue;
        for (const CellOffset& o : *cells)
            if (validCell(x + o.column, n, z + o.row)) out.push_back({x + o.column, n, z + o.row});
    }
    return out;
}

bool FreedomRules::validCell(int x, int y, int z) const {
    if (y < 0 || y >= layerCount()) return false;
    const auto layer = static_cast<std::size_t>(y);
    return z < layerZ_[layer] && x < layerX_[layer] && cells_[layer].contains(z, x);
}

bool FreedomRules::isTile(int x, int y, int z) const {
    return validCell(x, y, z) && cells_[static_cast<std::size_t>(y)].at(z, x) == 1;
}

bool FreedomRules::blockExist(int x, int y, int z) const {
    if (y < 0 || y >= layerCount()) return true;
    return cells_[static_cast<std::size_t>(y)].valueOr(z, x, 0) != 1;
}

bool FreedomRules::sideFree(int x, int y, int z) const {
    // Callers name a cell of a tile; anything else is never free (and never read out of range).
    if (!validCell(x, y, z)) return false;
    const Matrix& layer = cells_[static_cast<std::size_t>(y)];
    if (x == 0 || x >= layerX_[static_cast<std::size_t>(y)] - 1) return true;
    if (layer.at(z, x - 1) == 0) return true;
    return layer.at(z, x + 1) == 0;
}

bool FreedomRules::coverClear(int x, int y, int z, int n) const {
    if (n < 0 || n >= layerCount() || y < 0 || y >= layerCount()) return true;
    const auto cells = coverCells(layerShift_[static_cast<std::size_t>(y)], layerShift_[static_cast<std::size_t>(n)]);
    if (!cells) return false;
    for (const CellOffset& o : *cells)
        if (!blockExist(x + o.column, n, z + o.row)) return false;
    return true;
}

bool FreedomRules::freeTowards(int x, int y, int z, int n) const {
    const bool side = sideFree(x, y, z);
    if (n < 0 || n >= layerCount()) return side;
    return side && coverClear(x, y, z, n);
}

bool FreedomRules::freeFromFront(int x, int y, int z) const { return freeTowards(x, y, z, y + 1); }
bool FreedomRules::freeFromBack(int x, int y, int z) const { return freeTowards(x, y, z, y - 1); }
