/*
 * Answers whether a tile is free by combining two tests: one on its row neighbours, one on the
 * cells of the next layer that overlap it. Which cells overlap depends on the shift types of the
 * two layers and comes from a table built once. The front and back questions share one path and
 * differ only in the layer they look towards. Cell values are read anew on each call, so a changed
 * cell shows in the next answer.
 */
#include "board/FreedomRules.h"

#include <array>

namespace {

// Shifts in half cells.
int halfRows(int shift) {
    // Types 1 and 2 sit half a cell along the rows, types 1 and 3 half a cell along the columns,
    // type 4 neither.
    return (shift == 1 || shift == 2) ? 1 : 0;
}
int halfColumns(int shift) {
    return (shift == 1 || shift == 3) ? 1 : 0;
}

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
                    // With own 4 and other 1, dc is 2 * column + 1, which passes for columns -1
                    // and 0 only; rows go the same way, so four cells overlap. Equal types leave
                    // just {0, 0}. Four is the most, as each axis admits at most two offsets.
                    const int dc = 2 * column + halfColumns(other) - halfColumns(own);
                    const int dr = 2 * row + halfRows(other) - halfRows(own);
                    if (dc > -2 && dc < 2 && dr > -2 && dr < 2) set.cells[set.count++] = {column, row};
                }
        }
    return table;
}

int placement(int shift) {
    return (shift >= 1 && shift <= 4) ? shift : 4;
}

constexpr CellOffset kSame[] = {{0, 0}};

} // namespace

std::span<const CellOffset> FreedomRules::overlapCells(int own, int other) {
    // Static because the returned spans point into the table and must outlive the call.
    static const OverlapTable table = makeOverlapTable();
    const OverlapSet& set =
        table[static_cast<std::size_t>(placement(own) - 1)][static_cast<std::size_t>(placement(other) - 1)];
    return {set.cells.data(), set.count};
}

std::optional<std::span<const CellOffset>> FreedomRules::coverCells(int own, int neighbour) {
    // Tested before the range check, so two layers sharing an unlisted type, say 7 and 7, still
    // pair cell on cell, while 7 and 4 give nullopt.
    if (own == neighbour) return std::span<const CellOffset>(kSame);
    if (own < 1 || own > 4 || neighbour < 1 || neighbour > 4) return std::nullopt;
    return overlapCells(own, neighbour);
}

bool FreedomRules::overlaps(int column, int layer, int row, int column2, int layer2, int row2) const {
    if (layer < 0 || layer >= layerCount() || layer2 < 0 || layer2 >= layerCount()) return false;
    for (const CellOffset& o : overlapCells(layerShift_[static_cast<std::size_t>(layer)],
                                            layerShift_[static_cast<std::size_t>(layer2)]))
        if (column + o.column == column2 && row + o.row == row2) return true;
    return false;
}

std::vector<LayerCell> FreedomRules::cellsRead(int column, int layer, int row) const {
    std::vector<LayerCell> out;
    if (!validCell(column, layer, row)) return out;
    for (int c : {column - 1, column + 1})
        if (validCell(c, layer, row)) out.push_back({c, layer, row});
    for (int n : {layer - 1, layer + 1}) {
        if (n < 0 || n >= layerCount()) continue;
        const auto cells = coverCells(layerShift_[static_cast<std::size_t>(layer)],
                                      layerShift_[static_cast<std::size_t>(n)]);
        if (!cells) continue;
        for (const CellOffset& o : *cells)
            if (validCell(column + o.column, n, row + o.row))
                out.push_back({column + o.column, n, row + o.row});
    }
    return out;
}

bool FreedomRules::validCell(int column, int layer, int row) const {
    if (layer < 0 || layer >= layerCount()) return false;
    const auto l = static_cast<std::size_t>(layer);
    return row < layerZ_[l] && column < layerX_[l] && cells_[l].contains(row, column);
}

bool FreedomRules::isTile(int column, int layer, int row) const {
    return validCell(column, layer, row) && cells_[static_cast<std::size_t>(layer)].at(row, column) == 1;
}

bool FreedomRules::cellClear(int column, int layer, int row) const {
    if (layer < 0 || layer >= layerCount()) return true;
    // Only a 1 covers: a cell holding 2 is clear here, yet it blocks in sideFree, which looks for
    // 0.
    return cells_[static_cast<std::size_t>(layer)].valueOr(row, column, 0) != 1;
}

bool FreedomRules::sideFree(int column, int layer, int row) const {
    // Callers name a cell of a tile; anything else is never free (and never read out of range).
    if (!validCell(column, layer, row)) return false;
    const auto l = static_cast<std::size_t>(layer);
    const Matrix& cells = cells_[l];
    // Returning on an edge column also keeps column - 1 and column + 1 inside the layer for the
    // reads that follow.
    if (column == 0 || column >= layerX_[l] - 1) return true;
    if (cells.at(row, column - 1) == 0) return true;
    return cells.at(row, column + 1) == 0;
}

bool FreedomRules::coverClear(int column, int layer, int row, int n) const {
    if (n < 0 || n >= layerCount() || layer < 0 || layer >= layerCount()) return true;
    const auto cells =
        coverCells(layerShift_[static_cast<std::size_t>(layer)], layerShift_[static_cast<std::size_t>(n)]);
    if (!cells) return false;
    // A type 4 tile at column 3, row 5 facing a type 1 layer needs columns 2 and 3 of rows 4 and 5
    // clear there.
    for (const CellOffset& o : *cells)
        if (!cellClear(column + o.column, n, row + o.row)) return false;
    return true;
}

bool FreedomRules::freeTowards(int column, int layer, int row, int n) const {
    const bool side = sideFree(column, layer, row);
    // The top layer from the front and the bottom layer from the back have no neighbour, so the
    // side rule alone decides.
    if (n < 0 || n >= layerCount()) return side;
    return side && coverClear(column, layer, row, n);
}

bool FreedomRules::freeFromFront(int column, int layer, int row) const {
    return freeTowards(column, layer, row, layer + 1);
}
bool FreedomRules::freeFromBack(int column, int layer, int row) const {
    return freeTowards(column, layer, row, layer - 1);
}
