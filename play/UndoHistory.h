#pragma once
// The pairs removed since the last deal, newest last, with what it takes to put them back.
#include <array>
#include <optional>
#include <vector>

class UndoHistory {
public:
    struct Tile {
        int layer = 0;
        int row = 0;
        int column = 0;
        int face = 0;
        int number = 0;
        bool operator==(const Tile&) const = default;
    };
    using Pair = std::array<Tile, 2>;

    void push(const Pair& pair) { pairs_.push_back(pair); }
    // The newest pair, taken off the history; nullopt when there is none.
    std::optional<Pair> pop();
    // A deal renumbers every tile, so nothing before it can be put back.
    void clear() { pairs_.clear(); }
    bool empty() const { return pairs_.empty(); }
    std::size_t size() const { return pairs_.size(); }
    // Oldest first.
    const std::vector<Pair>& pairs() const { return pairs_; }

private:
    std::vector<Pair> pairs_;
};
