#pragma once
// A strong bot that plays random deals of a layout the way the game deals them, with the game's
// shuffles, to estimate how often a level can be won. Pure: no scene objects, its own seeded
// generator, bounded work per deal. It removes pairs greedily: a pair of a face whose remaining
// tiles are all free first (that can never go wrong), then the pair that frees most tiles and
// unblocks most others, looking one removal ahead; at a dead end it shuffles while it may.
#include "board/FreedomRules.h"
#include "board/Layout.h"
#include "board/TileIndex.h"

#include <cstdint>
#include <vector>

struct DealOutcome {
    bool won = false;
    int shufflesUsed = 0;
    int tilesLeft = 0;
    int pairsRemoved = 0;
};

class DealPlayer {
public:
    static constexpr int kShuffles = 3;
    // Deals tried before a deal with a removable pair is given up (the game tries without end).
    static constexpr int kDealLimit = 500;

    DealPlayer(const Layout& layout, PlayMode mode);

    // Without `lookAhead` the bot weighs a pair only by the tiles its two tiles hold up now, not by
    // what removing it would free: a plain player, whose losses measure how much choices matter.
    DealOutcome play(std::uint64_t seed, int shuffles = kShuffles, bool lookAhead = true) const;
    // Share of `deals` seeded deals won, seeds base, base + 1, ...
    double winShare(int deals, std::uint64_t base = 1, int shuffles = kShuffles) const;

    int tileCount() const { return index_.count(); }

private:
    class Game;

    Layout layout_;
    PlayMode mode_;
    TileIndex index_;
};
