#include "board/DealPlayer.h"

#include "board/FaceDeal.h"
#include "board/FreedomRules.h"
#include "board/TileIndex.h"

#include <algorithm>
#include <random>

namespace {

constexpr int kSafeBonus = 100000;
constexpr int kFreedWeight = 100;

} // namespace

DealPlayer::DealPlayer(const Layout& layout, bool singleSided) : layout_(layout), single_(singleSided) {
    const TileIndex index(layout);
    for (int t = 0; t < index.count(); ++t) {
        const LayerCell& c = index.cell(t);
        tiles_.push_back({c.x, c.y, c.z, index.readers(t)});
    }
}

class DealPlayer::Game {
public:
    Game(const DealPlayer& player, std::uint64_t seed)
        : p_(player), cells_(player.layout_.cells), rng_(seed),
          rules_(player.layout_.layerZ, player.layout_.layerX, player.layout_.layerShift, cells_),
          face_(player.tiles_.size(), 0), alive_(player.tiles_.size(), 1), candidate_(player.tiles_.size(), 0),
          remainingOfFace_(static_cast<std::size_t>(FaceDeal::kDualFaces) + 1, 0) {
        for (std::size_t t = 0; t < p_.tiles_.size(); ++t) candidate_[t] = freeNow(static_cast<int>(t));
        remaining_ = static_cast<int>(p_.tiles_.size());
    }

    DealOutcome run(int shuffles, bool lookAhead) {
        lookAhead_ = lookAhead;
        DealOutcome out;
        if (remaining_ % 2 != 0 || !dealUntilPair()) return finish(out);
        while (remaining_ > 0) {
            if (const auto move = bestPair(); move.first >= 0) {
                remove(move.first, move.second);
                ++out.pairsRemoved;
                continue;
            }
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
        return std::uniform_int_distribution<int>(lo, hi - 1)(rng_);
    }

    bool freeNow(int t) const {
        const Tile& tile = p_.tiles_[static_cast<std::size_t>(t)];
        if (rules_.freeFromFront(tile.x, tile.y, tile.z)) return true;
        return !p_.single_ && rules_.freeFromBack(tile.x, tile.y, tile.z);
    }

    int candidateCount() const {
        int n = 0;
        for (std::size_t t = 0; t < alive_.size(); ++t) n += (alive_[t] && candidate_[t]) ? 1 : 0;
        return n;
    }

    // Deals faces to the remaining tiles in tile order, as a rebuild does, until a pair is free.
    bool dealUntilPair() {
        for (int attempt = 0; attempt < kDealLimit; ++attempt) {
            auto faces = FaceDeal::deal(remaining_, p_.single_, [this](int lo, int hi) { return draw(lo, hi); },
                                        [](int) {});
            std::fill(remainingOfFace_.begin(), remainingOfFace_.end(), 0);
            std::size_t next = 0;
            for (std::size_t t = 0; t < alive_.size(); ++t) {
                if (!alive_[t]) continue;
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
        for (std::size_t t = 0; t < alive_.size(); ++t)
            if (alive_[t] && candidate_[t] && ++perFace[static_cast<std::size_t>(face_[t])] % 2 == 0) ++pairs;
        return pairs;
    }

    // Tiles that lean on t and are not free yet.
    int blockWeight(int t) const {
        int n = 0;
        for (int d : p_.tiles_[static_cast<std::size_t>(t)].dependents)
            n += (alive_[static_cast<std::size_t>(d)] && !candidate_[static_cast<std::size_t>(d)]) ? 1 : 0;
        return n;
    }

    void setCell(int t, int value) {
        const Tile& tile = p_.tiles_[static_cast<std::size_t>(t)];
        cells_[static_cast<std::size_t>(tile.y)].at(tile.z, tile.x) = value;
    }

    // Tiles that would become free if a and b went.
    int freedBy(int a, int b) {
        setCell(a, 0);
        setCell(b, 0);
        int freed = 0;
        for (int t : {a, b})
            for (int d : p_.tiles_[static_cast<std::size_t>(t)].dependents) {
                const auto du = static_cast<std::size_t>(d);
                if (d == a || d == b || !alive_[du] || candidate_[du] || counted_(d)) continue;
                if (freeNow(d)) ++freed;
            }
        seen_.clear();
        setCell(a, 1);
        setCell(b, 1);
        return freed;
    }
    bool counted_(int d) {
        if (std::find(seen_.begin(), seen_.end(), d) != seen_.end()) return true;
        seen_.push_back(d);
        return false;
    }

    std::pair<int, int> bestPair() {
        std::vector<std::vector<int>> byFace(remainingOfFace_.size());
        for (std::size_t t = 0; t < alive_.size(); ++t)
            if (alive_[t] && candidate_[t]) byFace[static_cast<std::size_t>(face_[t])].push_back(static_cast<int>(t));
        std::pair<int, int> best{-1, -1};
        long bestScore = -1;
        for (std::size_t f = 0; f < byFace.size(); ++f) {
            const auto& group = byFace[f];
            if (group.size() < 2) continue;
            const bool safe = static_cast<int>(group.size()) == remainingOfFace_[f];
            for (std::size_t i = 0; i < group.size(); ++i)
                for (std::size_t j = i + 1; j < group.size(); ++j) {
                    const int a = group[i], b = group[j];
                    long score = (safe ? kSafeBonus : 0) + (lookAhead_ ? kFreedWeight * freedBy(a, b) : 0) + blockWeight(a) + blockWeight(b);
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
        for (int t : {a, b})
            for (int d : p_.tiles_[static_cast<std::size_t>(t)].dependents)
                if (alive_[static_cast<std::size_t>(d)]) candidate_[static_cast<std::size_t>(d)] = freeNow(d);
    }

    const DealPlayer& p_;
    std::vector<Matrix> cells_;
    std::mt19937_64 rng_;
    FreedomRules rules_;
    std::vector<int> face_;
    std::vector<char> alive_;
    std::vector<char> candidate_;
    std::vector<int> remainingOfFace_;
    std::vector<int> seen_;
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
    for (int i = 0; i < deals; ++i) won += play(base + static_cast<std::uint64_t>(i), shuffles).won ? 1 : 0;
    return static_cast<double>(won) / deals;
}
