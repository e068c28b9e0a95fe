/*
 * Works out from the layout which tiles can ever go and which must go first, deals faces, and
 * searches for an order of pairs that clears the board. The constructor fills the tile list, the
 * before sets and the ever-playable flags, which deal and solve then only read. Each solve makes
 * its own Search with a copy of the cells, where node calls itself after a pair is removed. Cells,
 * counts, hash and undo list change together in remove and are put back together in restoreTo.
 */
#include "board/Solver.h"

#include "board/FaceDeal.h"
#include "board/FreedomRules.h"
#include "board/TileIndex.h"

#include <algorithm>
#include <bit>
#include <map>
#include <random>

namespace {

// Move scores are scaled so that the jitter of a restart only reorders near ties.
constexpr int kScale = 4;

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

bool testBit(const std::vector<std::uint64_t>& bits, int i) {
    return (bits[static_cast<std::size_t>(i) / 64] >> (static_cast<unsigned>(i) % 64)) & 1u;
}
void setBit(std::vector<std::uint64_t>& bits, int i) {
    bits[static_cast<std::size_t>(i) / 64] |= 1ull << (static_cast<unsigned>(i) % 64);
}
void flipBit(std::vector<std::uint64_t>& bits, int i) {
    bits[static_cast<std::size_t>(i) / 64] ^= 1ull << (static_cast<unsigned>(i) % 64);
}

// Positions proved lost, each kept whole (its set of removed tiles), so a hash collision can never
// turn a winnable position into a lost one.
class LostTable {
public:
    // The slot count starts at 1024 and only doubles, so it stays a power of two and size - 1
    // works as a mask for the starting slot.
    explicit LostTable(std::size_t words) : words_(words) { slots_.assign(1024, kEmpty); }

    bool contains(const std::vector<std::uint64_t>& key, std::uint64_t hash) const {
        // Probing walks on from the hash's slot and wraps round; it ends because insert keeps at
        // least half the slots empty.
        for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == kEmpty) return false;
            if (hashes_[slots_[i]] == hash &&
                std::equal(key.begin(), key.end(), keys_.begin() + offset(slots_[i])))
                return true;
        }
    }

    void insert(const std::vector<std::uint64_t>& key, std::uint64_t hash) {
        // With 1024 slots the 513th entry doubles the table first, since 2 * 513 = 1026 is over
        // 1024.
        if (2 * (hashes_.size() + 1) > slots_.size()) grow();
        const auto entry = static_cast<std::uint32_t>(hashes_.size());
        hashes_.push_back(hash);
        keys_.insert(keys_.end(), key.begin(), key.end());
        place(entry);
    }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;

    std::ptrdiff_t offset(std::uint32_t entry) const { return static_cast<std::ptrdiff_t>(entry * words_); }
    void place(std::uint32_t entry) {
        std::size_t i = hashes_[entry] & (slots_.size() - 1);
        while (slots_[i] != kEmpty) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = entry;
    }
    void grow() {
        slots_.assign(slots_.size() * 2, kEmpty);
        for (std::uint32_t e = 0; e < hashes_.size(); ++e) place(e);
    }

    std::size_t words_;
    std::vector<std::uint32_t> slots_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint64_t> keys_;
};

} // namespace

Solver::Solver(const Layout& layout, PlayMode mode) : layout_(layout), mode_(mode) {
    const TileIndex index(layout_);
    for (int t = 0; t < index.count(); ++t) {
        const LayerCell& c = index.cell(t);
        tiles_.push_back({c.column, c.layer, c.row, index.readers(t), {}});
    }
    const int n = tileCount();
    // Rounds up to whole words: 64 tiles give 127 / 64 = 1 word, 65 tiles give 128 / 64 = 2.
    words_ = (static_cast<std::size_t>(n) + 63) / 64;
    const FreedomRules rules(layout_);

    // Freedom only grows as tiles go, so a tile that is not playable with only one other tile left
    // standing is never playable while that one stands. Tried on a board holding just the two.
    Layout bare = layout_;
    for (const Tile& t : tiles_) bare.cells[static_cast<std::size_t>(t.layer)].at(t.row, t.column) = 0;
    const FreedomRules bareRules(bare);
    auto cell = [&](int t) -> int& {
        const Tile& tile = tiles_[static_cast<std::size_t>(t)];
        return bare.cells[static_cast<std::size_t>(tile.layer)].at(tile.row, tile.column);
    };
    auto playable = [&](int t) {
        const Tile& tile = tiles_[static_cast<std::size_t>(t)];
        return bareRules.playable(tile.column, tile.layer, tile.row, mode_);
    };
    everPlayable_.assign(static_cast<std::size_t>(n), 0);
    for (int t = 0; t < n; ++t) {
        auto& before = tiles_[static_cast<std::size_t>(t)].before;
        before.assign(words_, 0);
        cell(t) = 1;
        everPlayable_[static_cast<std::size_t>(t)] = playable(t) ? 1 : 0;
        // Only tiles whose cells t's freedom reads can hold it up, so each of those alone is put
        // back and t is asked again. A tile that fails even alone keeps an empty set here.
        if (everPlayable(t))
            for (const LayerCell& c : rules.cellsRead(tiles_[static_cast<std::size_t>(t)].column,
                                                      tiles_[static_cast<std::size_t>(t)].layer,
                                                      tiles_[static_cast<std::size_t>(t)].row)) {
                const int u = index.tileAt(c.column, c.layer, c.row);
                if (u < 0) continue;
                cell(u) = 1;
                if (!playable(t)) setBit(before, u);
                cell(u) = 0;
            }
        cell(t) = 0;
    }
    // What must go before a tile that must go first must go first too.
    for (bool changed = true; changed;) {
        // Passes repeat until one adds no bit; bits are only ever added, so this ends. If 2 waits
        // for 5 and 5 waits for 9, tile 2 gains 9; if 2 and 5 wait for each other, each ends up in
        // its own set.
        changed = false;
        for (Tile& t : tiles_)
            for (int u = 0; u < n; ++u) {
                if (!testBit(t.before, u)) continue;
                const auto& more = tiles_[static_cast<std::size_t>(u)].before;
                for (std::size_t w = 0; w < words_; ++w) {
                    const std::uint64_t merged = t.before[w] | more[w];
                    changed = changed || merged != t.before[w];
                    t.before[w] = merged;
                }
            }
    }
    // A tile that must go before itself never goes.
    for (int t = 0; t < n; ++t)
        if (testBit(tiles_[static_cast<std::size_t>(t)].before, t))
            everPlayable_[static_cast<std::size_t>(t)] = 0;
}

std::optional<std::vector<int>> Solver::deal(std::uint64_t seed) const {
    const int n = tileCount();
    if (n % 2 != 0) return std::nullopt;
    std::mt19937_64 rng(seed);
    auto draw = [&](int lo, int hi) {
        return hi <= lo ? lo : std::uniform_int_distribution<int>(lo, hi - 1)(rng);
    };
    const FreedomRules rules(layout_);
    std::vector<char> startFree(static_cast<std::size_t>(n), 0);
    for (int t = 0; t < n; ++t) {
        const Tile& tile = tiles_[static_cast<std::size_t>(t)];
        startFree[static_cast<std::size_t>(t)] = rules.playable(tile.column, tile.layer, tile.row, mode_);
    }
    std::vector<int> seen(static_cast<std::size_t>(FaceDeal::faceCount(mode_ == PlayMode::SingleSided)) + 1,
                          0);
    for (int attempt = 0; attempt < kDealLimit; ++attempt) {
        std::vector<int> faces = FaceDeal::deal(n, mode_ == PlayMode::SingleSided, draw, [](int) {});
        std::fill(seen.begin(), seen.end(), 0);
        // The deal is good as soon as a second start-free tile shows the same face: for start-free
        // faces 7, 3, 7 the third one ends it. With no tiles no count gets to 2, so an empty
        // layout gives nullopt.
        for (int t = 0; t < n; ++t)
            if (startFree[static_cast<std::size_t>(t)] &&
                ++seen[static_cast<std::size_t>(faces[static_cast<std::size_t>(t)])] == 2)
                return faces;
    }
    return std::nullopt;
}

class Solver::Search {
public:
    Search(const Solver& solver, const std::vector<int>& faces, long budget, long firstRestart)
        : s_(solver), cells_(solver.layout_.cells),
          rules_(solver.layout_.layerZ, solver.layout_.layerX, solver.layout_.layerShift, cells_),
          budget_(budget), firstRestart_(std::max(1L, firstRestart)), lost_(solver.words_) {
        const int n = s_.tileCount();
        const auto un = static_cast<std::size_t>(n);
        // Renumbers faces from 0 in order of first appearance, so they can index vectors: 12, 5,
        // 12 becomes 0, 1, 0, as emplace leaves an existing entry alone. Tiles past the end of the
        // list share face -1, and extra faces are ignored.
        std::map<int, int> dense;
        face_.resize(un);
        for (int t = 0; t < n; ++t) {
            const int f = t < static_cast<int>(faces.size()) ? faces[static_cast<std::size_t>(t)] : -1;
            face_[static_cast<std::size_t>(t)] =
                dense.emplace(f, static_cast<int>(dense.size())).first->second;
        }
        ofFace_.resize(dense.size());
        remaining_.assign(dense.size(), 0);
        freeCount_.assign(dense.size(), 0);
        alive_.assign(un, 1);
        free_.assign(un, 0);
        removed_.assign(s_.words_, 0);
        std::uint64_t seed = 0x7e55;
        for (int t = 0; t < n; ++t) {
            // One key per tile; the hash of a position is the xor of the keys of its removed
            // tiles, so taking a tile and putting it back cancel out.
            zobrist_.push_back(splitmix(seed));
            const int f = face_[static_cast<std::size_t>(t)];
            ofFace_[static_cast<std::size_t>(f)].push_back(t);
            ++remaining_[static_cast<std::size_t>(f)];
            free_[static_cast<std::size_t>(t)] = playable(t) ? 1 : 0;
            freeCount_[static_cast<std::size_t>(f)] += free_[static_cast<std::size_t>(t)];
        }
        // Partners: tiles of the same face of which neither must go before the other.
        partners_.resize(un);
        for (const auto& group : ofFace_)
            for (int a : group)
                for (int b : group)
                    if (a != b && !testBit(s_.tiles_[static_cast<std::size_t>(a)].before, b) &&
                        !testBit(s_.tiles_[static_cast<std::size_t>(b)].before, a))
                        partners_[static_cast<std::size_t>(a)].push_back(b);
        left_ = n;
    }

    // Three checks can settle the board as Lost before any node is expanded: an odd count of some
    // face, a tile that can never go, or a tile with no partner.
    SolveResult run() {
        SolveResult out;
        bool hopeless = faceCountOdd();
        for (int t = 0; t < s_.tileCount() && !hopeless; ++t) hopeless = !s_.everPlayable(t);
        for (std::size_t f = 0; f < ofFace_.size() && !hopeless; ++f)
            hopeless = !partnered(static_cast<int>(f));
        // Restarts of doubling size, each ordering ties afresh: a bad early choice then costs one
        // restart, not the whole budget. Positions proved lost stay proved across restarts, so the
        // last restart that finishes decides.
        bool won = false;
        for (long size = firstRestart_; !hopeless && !won; size *= 2) {
            exhausted_ = false;
            // With firstRestart 2000 and budget 10000 the first run stops at node 2001, the second
            // at 6002, and the third is held to the budget and stops at 10001, which ends the
            // loop. A run cut short puts the whole board back, so the next starts from the full
            // set.
            limit_ = std::min(budget_, nodes_ + size);
            won = node();
            if (!exhausted_ || nodes_ >= budget_) break;
            ++restart_;
        }
        out.nodes = nodes_;
        out.verdict = won ? SolveVerdict::Won : exhausted_ ? SolveVerdict::Undecided : SolveVerdict::Lost;
        return out;
    }

private:
    struct Move {
        int a, b;
        int score;
    };

    bool playable(int t) const {
        const Tile& tile = s_.tiles_[static_cast<std::size_t>(t)];
        return rules_.playable(tile.column, tile.layer, tile.row, s_.mode_);
    }

    bool faceCountOdd() const {
        return std::any_of(remaining_.begin(), remaining_.end(), [](int c) { return c % 2 != 0; });
    }

    // Every standing tile of the face still has a partner standing.
    bool partnered(int f) const {
        for (int t : ofFace_[static_cast<std::size_t>(f)]) {
            if (!alive_[static_cast<std::size_t>(t)]) continue;
            const auto& ps = partners_[static_cast<std::size_t>(t)];
            if (std::none_of(ps.begin(), ps.end(),
                             [&](int p) { return alive_[static_cast<std::size_t>(p)] != 0; }))
                return false;
        }
        return true;
    }

    void setFree(int t, bool value) {
        const auto ut = static_cast<std::size_t>(t);
        // Leaving when nothing changes keeps freeCount_ equal to the number of set flags in the
        // face.
        if ((free_[ut] != 0) == value) return;
        free_[ut] = value ? 1 : 0;
        freeCount_[static_cast<std::size_t>(face_[ut])] += value ? 1 : -1;
    }

    void refreshReaders(int t) {
        for (int r : s_.tiles_[static_cast<std::size_t>(t)].readers)
            if (alive_[static_cast<std::size_t>(r)]) setFree(r, playable(r));
    }

    // The cell is emptied before the readers are asked, because their answer comes from the cells;
    // clearing the flag and alive_ first keeps t itself out of the refresh.
    void remove(int t) {
        const auto ut = static_cast<std::size_t>(t);
        const Tile& tile = s_.tiles_[ut];
        cells_[static_cast<std::size_t>(tile.layer)].at(tile.row, tile.column) = 0;
        setFree(t, false);
        alive_[ut] = 0;
        --remaining_[static_cast<std::size_t>(face_[ut])];
        --left_;
        flipBit(removed_, t);
        hash_ ^= zobrist_[ut];
        undo_.push_back(t);
        refreshReaders(t);
    }

    // Takes tiles off the undo list, newest first, until mark entries are left. A tile's own flag
    // is set once its cell is filled, and if a tile restored later affects it, that one's
    // refreshReaders corrects the flag.
    void restoreTo(std::size_t mark) {
        while (undo_.size() > mark) {
            const int t = undo_.back();
            undo_.pop_back();
            const auto ut = static_cast<std::size_t>(t);
            const Tile& tile = s_.tiles_[ut];
            cells_[static_cast<std::size_t>(tile.layer)].at(tile.row, tile.column) = 1;
            alive_[ut] = 1;
            ++remaining_[static_cast<std::size_t>(face_[ut])];
            ++left_;
            flipBit(removed_, t);
            hash_ ^= zobrist_[ut];
            refreshReaders(t);
            setFree(t, playable(t));
        }
    }

    // A face whose remaining tiles are all playable can go whole at once: freedom only grows, so
    // any order that clears the board still works with those tiles gone first.
    void safeMoves() {
        // Clearing one face may free the last blocked tile of another, so passes go on until one
        // clears nothing. These removals go on the undo list too, which lets node take them back.
        // Whole faces pair off because run turns odd counts away and node removes tiles in twos.
        for (bool again = true; again;) {
            again = false;
            for (std::size_t f = 0; f < ofFace_.size(); ++f) {
                if (remaining_[f] == 0 || freeCount_[f] != remaining_[f]) continue;
                for (int t : ofFace_[f])
                    if (alive_[static_cast<std::size_t>(t)]) remove(t);
                again = true;
            }
        }
    }

    int weight(int t) const {
        int w = 0;
        for (int r : s_.tiles_[static_cast<std::size_t>(t)].readers)
            w += (alive_[static_cast<std::size_t>(r)] && !free_[static_cast<std::size_t>(r)]) ? 1 : 0;
        return w;
    }

    // Nothing on the first run; later runs break ties, and near ties, differently each time.
    int jitter() {
        if (restart_ == 0) return 0;
        // The result is 0 to 31 against 4 points per blocked tile, so a lead of 7 tiles (28
        // points) can be overturned but one of 8 (32 points) cannot. The state has to start
        // non-zero, as these xor shifts would keep 0 at 0.
        jitterState_ ^= jitterState_ << 13;
        jitterState_ ^= jitterState_ >> 7;
        jitterState_ ^= jitterState_ << 17;
        return static_cast<int>(jitterState_ % (8 * kScale));
    }

    std::vector<Move> moves() {
        std::vector<Move> out;
        std::vector<int> group;
        for (std::size_t f = 0; f < ofFace_.size(); ++f) {
            if (freeCount_[f] < 2) continue;
            group.clear();
            for (int t : ofFace_[f])
                if (free_[static_cast<std::size_t>(t)]) group.push_back(t);
            for (std::size_t i = 0; i < group.size(); ++i)
                for (std::size_t j = i + 1; j < group.size(); ++j)
                    out.push_back(
                        {group[i], group[j], kScale * (weight(group[i]) + weight(group[j])) + jitter()});
        }
        // Stable, so equal scores keep face and build order and the first run is repeatable.
        std::stable_sort(out.begin(), out.end(),
                         [](const Move& a, const Move& b) { return a.score > b.score; });
        return out;
    }

    // Returns true with the board cleared, or false with the board exactly as it was on entry.
    bool node() {
        if (++nodes_ > limit_) {
            exhausted_ = true;
            return false;
        }
        const std::size_t mark = undo_.size();
        safeMoves();
        if (left_ == 0) return true;
        // Looked up after the safe moves, and stored below before they are undone, so both use the
        // same key.
        if (lost_.contains(removed_, hash_)) {
            restoreTo(mark);
            return false;
        }
        for (const Move& m : moves()) {
            const std::size_t before = undo_.size();
            remove(m.a);
            remove(m.b);
            // Only this face lost tiles, so only its partners need checking; a failed check saves
            // expanding a node.
            if (partnered(face_[static_cast<std::size_t>(m.a)]) && node()) return true;
            restoreTo(before);
            if (exhausted_) break;
        }
        // A search cut short proves nothing, and the table outlives restarts, so only a position
        // whose moves were all tried goes in. One with no moves at all goes in at once.
        if (!exhausted_) lost_.insert(removed_, hash_);
        restoreTo(mark);
        return false;
    }

    const Solver& s_;
    // Declared ahead of rules_, which is constructed from it, since members are initialised in
    // declaration order.
    std::vector<Matrix> cells_;
    FreedomRules rules_;
    long budget_;
    long firstRestart_;
    LostTable lost_;
    std::vector<int> face_;
    std::vector<std::vector<int>> ofFace_;
    std::vector<std::vector<int>> partners_;
    std::vector<int> remaining_, freeCount_;
    std::vector<char> alive_, free_;
    std::vector<std::uint64_t> removed_, zobrist_;
    std::vector<int> undo_;
    std::uint64_t hash_ = 0;
    long nodes_ = 0;
    long limit_ = 0;
    int restart_ = 0;
    std::uint64_t jitterState_ = 0x2545f4914f6cdd1dull;
    int left_ = 0;
    bool exhausted_ = false;
};

SolveResult Solver::solve(const std::vector<int>& faces, long budget, long firstRestart) const {
    // The table of lost positions belongs to this one deal of faces, so each call starts with an
    // empty one.
    Search search(*this, faces, budget, firstRestart);
    return search.run();
}
