#pragma once
// The rules every shipped level keeps: an even tile count, at least two tiles free at the start
// (from either side double-sided, from the front single-sided), a bottom layer the size table
// covers with a size factor above 0, a display name, and no hidden free tiles.
#include "board/Layout.h"

#include <optional>
#include <string>
#include <vector>

// A tile cell.
struct TileCell {
    int column = 0;
    int layer = 0;
    int row = 0;
    bool operator==(const TileCell&) const = default;
};

// Two tiles two or more layers apart that overlap in plan and are not joined by a chain of
// overlapping tiles, one in each layer between them. The freedom rules look only one layer away,
// so the lower tile is (or, once tiles between are gone, becomes) free from the front while the
// upper one hides it on screen; the same holds for the upper tile from the back.
struct HiddenPair {
    TileCell lower;
    TileCell upper;
    bool lowerOpen = false; // no tile of the layer above `lower` overlaps it: free from the front already
    bool upperOpen = false; // no tile of the layer below `upper` overlaps it: free from the back already
};

struct LevelReport {
    int tiles = 0;
    int layers = 0;
    int freeFront = 0;  // tiles free from the front at the start
    int freeBack = 0;   // tiles free from the back at the start
    int candidates = 0; // tiles free on a side the mode plays
    std::optional<float> size;
    std::vector<HiddenPair> hidden;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

class LevelChecker {
public:
    static LevelReport check(const Layout& layout, bool singleSided);
    // Every pair that breaks the hidden-tile rule, lower tiles in layer, row, column order. Near-linear
    // in the tiles for a given height, quadratic in the layers; check() runs it only up to the height
    // that any size factor allows.
    static std::vector<HiddenPair> hiddenPairs(const Layout& layout);
    static std::string describe(const HiddenPair& pair);
};
