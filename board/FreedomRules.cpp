#include "board/FreedomRules.h"

#include <array>

namespace {

constexpr CellOffset kSame[] = {{0, 0}};
constexpr CellOffset k1over2[] = {{0, 0}, {1, 0}};
constexpr CellOffset k1over3[] = {{0, 0}, {0, 1}};
constexpr CellOffset k1over4[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
constexpr CellOffset k2over1[] = {{-1, 0}, {0, 0}};
constexpr CellOffset k2over3[] = {{0, 0}, {0, 1}, {-1, 0}, {-1, 1}};
constexpr CellOffset k2over4[] = {{0, 0}, {0, 1}};
constexpr CellOffset k3over1[] = {{0, 0}, {0, -1}};
constexpr CellOffset k3over2[] = {{0, 0}, {1, 0}, {0, -1}, {1, -1}};
constexpr CellOffset k3over4[] = {{0, 0}, {1, 0}};
constexpr CellOffset k4over1[] = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
constexpr CellOffset k4over2[] = {{0, 0}, {0, -1}};
constexpr CellOffset k4over3[] = {{0, 0}, {-1, 0}};

} // namespace

std::optional<std::span<const CellOffset>> FreedomRules::coverCells(int own, int neighbour) {
    if (own == neighbour) return std::span<const CellOffset>(kSame);
    if (own < 1 || own > 4 || neighbour < 1 || neighbour > 4) return std::nullopt;
    using Row = std::array<std::span<const CellOffset>, 4>;
    static const std::array<Row, 4> table = {{
        {std::span<const CellOffset>(kSame), k1over2, k1over3, k1over4},
        {std::span<const CellOffset>(k2over1), kSame, k2over3, k2over4},
        {std::span<const CellOffset>(k3over1), k3over2, kSame, k3over4},
        {std::span<const CellOffset>(k4over1), k4over2, k4over3, kSame},
    }};
    return table[static_cast<std::size_t>(own - 1)][static_cast<std::size_t>(neighbour - 1)];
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
