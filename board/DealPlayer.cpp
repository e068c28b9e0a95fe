/*
 * Plays whole deals of a layout greedily and reports how each ended. Every play makes a Game with
 * its own copy of the cells and its own seeded generator, so plays leave the shared layout and
 * index alone. A game deals faces until a pair is free, then keeps removing the best-scored pair;
 * when none is left it spends a shuffle to deal again to the remaining tiles. It ends when the
 * board is empty, the shuffles are gone or no deal can help.
 */
#include "board/DealPlayer.h"

#include "board/FaceDeal.h"
#include "board/FreedomRules.h"
#include "board/PairScorer.h"

#include <algorithm>
#include <random>

DealPlayer::DealPlayer(const Layout& layout, PlayMode mode) : layout_(layout), mode_(mode), index_(layout_) {}

class DealPlayer::Game {
public:
    Game(const DealPlayer& player, std::uint64_t seed)
        : p_(player), cells_(player.layout_.cells), rng_(seed),
          rules_(player.layout_.layerZ, player.layout_.layerX, player.layout_.layerShift, cells_),
          scorer_(player.index_, cells_, rules_, player.mode_), face_(size(), 0), alive_(size(), 1),
          candidate_(size(), 0), remainingOfFace_(static_cast<std::size_t>(FaceDeal::kDualFaces) + 1, 0) {
        for (std::size_t t = 0; t < size(); ++t) candidate_[t] = freeNow(static_cast<int>(t));
        remaining_ = static_cast<int>(size());
    }

    DealOutcome run(int shuffles, bool lookAhead) {
        lookAhead_ = lookAhead;
        DealOutcome out;
        // An odd number of tiles can never be cleared in pairs, so such a board is returned as
        // lost with no move made.
        if (remaining_ % 2 != 0 || !dealUntilPair()) return finish(out);
        while (remaining_ > 0) {
            if (const auto move = bestPair(); move.first >= 0) {
                remove(move.first, move.second);
                ++out.pairsRemoved;
                continue;
            }
            // With fewer than two free tiles no choice of faces can make a pair, so a shuffle
            // would be wasted: two last tiles, one blocking the other, end the game here.
            if (candidateCount() < 2 || shuffles == 0) break;
            --shuffles;
            ++out.shufflesUsed;
            if (!dealUntilPair()) break;
        }
        return finish(out);
    }

private:
    DealOutcome finish(DealOutcome out) const {
        out.tilesLeft = remaining_;
        out.won = remaining_ == 0;
        return out;
    }

    int draw(int lo, int hi) {
        if (hi <= lo) return lo;
        // The distribution includes both bounds, hence hi - 1: draw(0, 4) gives 0 to 3. The
        // standard leaves its algorithm to the library, so a seed repeats a game only with the
        // same standard library.
        return std::uniform_int_distribution<int>(lo, hi - 1)(rng_);
    }

    std::size_t size() const { return static_cast<std::size_t>(p_.index_.count()); }

    bool freeNow(int t) const {
        const LayerCell& c = p_.index_.cell(t);
        return rules_.playable(c.column, c.layer, c.row, p_.mode_);
    }

    int candidateCount() const {
        int n = 0;
        // Removed tiles keep their old candidate_ flag, so it means something only together with
        // alive_.
        for (std::size_t t = 0; t < alive_.size(); ++t) n += (alive_[t] && candidate_[t]) ? 1 : 0;
        return n;
    }

    // Deals faces to the remaining tiles in tile order, as a rebuild does, until a pair is free.
    bool dealUntilPair() {
        for (int attempt = 0; attempt < kDealLimit; ++attempt) {
            auto faces = FaceDeal::deal(
                remaining_, p_.mode_ == PlayMode::SingleSided,
                [this](int lo, int hi) { return draw(lo, hi); }, [](int) {});
            // Each attempt replaces all faces, so the counts of the last attempt must be cleared
            // first.
            std::fill(remainingOfFace_.begin(), remainingOfFace_.end(), 0);
            std::size_t next = 0;
            for (std::size_t t = 0; t < alive_.size(); ++t) {
                if (!alive_[t]) continue;
                // The deal holds one face per remaining tile, so next moves on only for tiles
                // still standing.
                face_[t] = faces[next++];
                ++remainingOfFace_[static_cast<std::size_t>(face_[t])];
            }
            if (pairCount() > 0) return true;
        }
        return false;
    }

    int pairCount() const {
        std::vector<int> perFace(remainingOfFace_.size(), 0);
        int pairs = 0;
        // Every second free tile of a face completes a pair: five free tiles of one face count as
        // two pairs.
        for (std::size_t t = 0; t < alive_.size(); ++t)
            if (alive_[t] && candidate_[t] && ++perFace[static_cast<std::size_t>(face_[t])] % 2 == 0) ++pairs;
        return pairs;
    }

    // Tiles that lean on t and are not free yet.
    int blockWeight(int t) const {
        int n = 0;
        for (int d : p_.index_.readers(t))
            n += (alive_[static_cast<std::size_t>(d)] && !candidate_[static_cast<std::size_t>(d)]) ? 1 : 0;
        return n;
    }

    void setCell(int t, int value) {
        const LayerCell& c = p_.index_.cell(t);
        cells_[static_cast<std::size_t>(c.layer)].at(c.row, c.column) = value;
    }

    std::pair<int, int> bestPair() {
        std::vector<std::vector<int>> byFace(remainingOfFace_.size());
        for (std::size_t t = 0; t < alive_.size(); ++t)
            if (alive_[t] && candidate_[t])
                byFace[static_cast<std::size_t>(face_[t])].push_back(static_cast<int>(t));
        std::pair<int, int> best{-1, -1};
        long bestScore = -1;
        for (std::size_t f = 0; f < byFace.size(); ++f) {
            const auto& group = byFace[f];
            if (group.size() < 2) continue;
            // Safe means that all remaining tiles of the face are free, so taking two cannot
            // strand a mate that is still blocked. Two free out of two are safe, two out of four
            // are not.
            const bool safe = static_cast<int>(group.size()) == remainingOfFace_[f];
            for (std::size_t i = 0; i < group.size(); ++i)
                for (std::size_t j = i + 1; j < group.size(); ++j) {
                    const int a = group[i], b = group[j];
                    const int freed = lookAhead_ ? scorer_.freedBy(a, b, alive_, candidate_) : 0;
                    const long score = PairScorer::score(safe, freed, blockWeight(a) + blockWeight(b));
                    // The strict comparison keeps the first of equal scores, meaning the lower
                    // face and then the lower tile numbers, so the choice is repeatable. If no
                    // face has two free tiles, best stays at -1, which run takes as no move.
                    if (score > bestScore) {
                        bestScore = score;
                        best = {a, b};
                    }
                }
        }
        return best;
    }

    void remove(int a, int b) {
        for (int t : {a, b}) {
            setCell(t, 0);
            alive_[static_cast<std::size_t>(t)] = 0;
            --remainingOfFace_[static_cast<std::size_t>(face_[static_cast<std::size_t>(t)])];
            --remaining_;
        }
        // Both cells are emptied before any reader is asked again, so the answers are for the
        // board with the whole pair gone. Tiles that are not readers of a or b keep their flag, so
        // the index must list each tile whose freedom a removal can change.
        for (int t : {a, b})
            for (int d : p_.index_.readers(t))
                if (alive_[static_cast<std::size_t>(d)]) candidate_[static_cast<std::size_t>(d)] = freeNow(d);
    }

    // The order of the members matters: size() reads through p_ while the vectors are being made,
    // and rules_ and scorer_ are built from cells_.
    const DealPlayer& p_;
    std::vector<Matrix> cells_;
    std::mt19937_64 rng_;
    FreedomRules rules_;
    PairScorer scorer_;
    std::vector<int> face_;
    std::vector<char> alive_;
    std::vector<char> candidate_;
    std::vector<int> remainingOfFace_;
    int remaining_ = 0;
    bool lookAhead_ = true;
};

DealOutcome DealPlayer::play(std::uint64_t seed, int shuffles, bool lookAhead) const {
    Game game(*this, seed);
    return game.run(shuffles, lookAhead);
}

double DealPlayer::winShare(int deals, std::uint64_t base, int shuffles) const {
    if (deals <= 0) return 0.0;
    int won = 0;
    // Deal i uses seed base + i, so base 100 with three deals plays seeds 100, 101 and 102, and
    // two wins give about 0.67. Ranges that overlap share games.
    for (int i = 0; i < deals; ++i) won += play(base + static_cast<std::uint64_t>(i), shuffles).won ? 1 : 0;
    return static_cast<double>(won) / deals;
}
