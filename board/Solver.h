#pragma once
// Decides whether some order of removals clears a dealt board, without a shuffle, seeing every face.
// Double-sided, a tile may go when it is free from the front or from the back (the player can turn
// at any time); single-sided only from the front. Freedom only grows as tiles go, so a position is
// the set of tiles removed: a depth-first search over pairs, with a table of positions already
// proved lost, the safe move (a face whose remaining tiles are all playable goes whole, without
// branching), a partner test (a tile whose every partner must go before it, or after it, can
// never go), restarts that order near ties afresh, and a node budget.
#include "board/FreedomRules.h"
#include "board/Layout.h"

#include <cstdint>
#include <optional>
#include <vector>

enum class SolveVerdict { Won, Lost, Undecided };

struct SolveResult {
    SolveVerdict verdict = SolveVerdict::Undecided;
    long nodes = 0; // positions expanded
};

class Solver {
public:
    static constexpr long kDefaultBudget = 400000;
    // Nodes of the first run; each restart gets twice as many as the one before.
    static constexpr long kFirstRestart = 2000;
    // Deals tried before a deal with a removable pair is given up (the game tries without end).
    static constexpr int kDealLimit = 500;

    Solver(const Layout& layout, PlayMode mode);

    int tileCount() const { return static_cast<int>(tiles_.size()); }
    PlayMode mode() const { return mode_; }

    // `faces` holds one face per tile, in build order (layer, row, column), as a build deals them.
    SolveResult solve(const std::vector<int>& faces, long budget = kDefaultBudget,
                      long firstRestart = kFirstRestart) const;

    // The faces a build deals from `seed` (FaceDeal's pairs and shuffle, dealt again until a pair is
    // removable, as the level set-up does); nullopt for an odd tile count or when no deal in
    // kDealLimit has a pair.
    std::optional<std::vector<int>> deal(std::uint64_t seed) const;

    struct Tile {
        int column, layer, row;
        std::vector<int> readers;          // tiles whose freedom reads this tile's cell
        std::vector<std::uint64_t> before; // bitset: tiles that must go before this one can
    };
    const std::vector<Tile>& tiles() const { return tiles_; }
    // Playable with every other tile gone: a tile that is not can never go.
    bool everPlayable(int tile) const { return everPlayable_[static_cast<std::size_t>(tile)] != 0; }

private:
    class Search;

    Layout layout_;
    PlayMode mode_;
    std::vector<Tile> tiles_;
    std::vector<char> everPlayable_;
    std::size_t words_ = 0; // 64-bit words of a tile bitset
};
