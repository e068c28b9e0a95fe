/*
 * Tries a removal on the shared cells: both tiles' cells are emptied, the rules are asked about
 * the tiles that read them, and the cells are filled again before returning.
 */
#include "board/PairScorer.h"

#include <algorithm>

void PairScorer::setCell(int tile, int value) {
    const LayerCell& c = index_.cell(tile);
    cells_[static_cast<std::size_t>(c.layer)].at(c.row, c.column) = value;
}

int PairScorer::freedBy(int a, int b, const std::vector<char>& standing,
                        const std::vector<char>& playableNow) {
    // Both go before anything is asked, since a reader may need the two gone together.
    setCell(a, 0);
    setCell(b, 0);
    int freed = 0;
    seen_.clear();
    for (int t : {a, b})
        for (int d : index_.readers(t)) {
            const auto du = static_cast<std::size_t>(d);
            if (d == a || d == b || !standing[du] || playableNow[du]) continue;
            if (std::find(seen_.begin(), seen_.end(), d) != seen_.end()) continue;
            seen_.push_back(d);
            const LayerCell& c = index_.cell(d);
            if (rules_.playable(c.column, c.layer, c.row, mode_)) ++freed;
        }
    setCell(a, 1);
    setCell(b, 1);
    return freed;
}
