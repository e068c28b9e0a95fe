#pragma once
// How a player weighs a removable pair, for the deal player and the level bot alike: a pair of a
// face whose remaining tiles are all playable first (taking it can never go wrong), then the pair
// whose going makes the most tiles playable, then the caller's own tie-break. The look-ahead works
// on the caller's cells: it clears the pair's two cells, asks the freedom rules, and fills them again.
#include "board/FreedomRules.h"
#include "board/Matrix.h"
#include "board/TileIndex.h"

#include <vector>

class PairScorer {
public:
    static constexpr long kSafeBonus = 100000;
    static constexpr long kFreedWeight = 100;

    // `cells` are the ones `rules` reads; tile numbers are those of `index`.
    PairScorer(const TileIndex& index, std::vector<Matrix>& cells, const FreedomRules& rules, PlayMode mode)
        : index_(index), cells_(cells), rules_(rules), mode_(mode) {}

    // Tiles that would become playable if a and b went: standing tiles that read a's or b's cell and
    // are not playable now, each counted once.
    int freedBy(int a, int b, const std::vector<char>& standing, const std::vector<char>& playableNow);

    static long score(bool safe, int freed, long tieBreak) {
        return (safe ? kSafeBonus : 0) + kFreedWeight * freed + tieBreak;
    }

private:
    void setCell(int tile, int value);

    const TileIndex& index_;
    std::vector<Matrix>& cells_;
    const FreedomRules& rules_;
    PlayMode mode_;
    std::vector<int> seen_;
};
