// Generates the game's level layouts (assets/Levels/d*.txt and s*.txt) from shape families, keeps
// those that the board's own rules accept and that random deals can almost always clear (solver),
// and writes them in order of rising difficulty (the plain bot's losses).
//   tessora-levelgen ASSET_DIR
#include "app/common/LevelSurvey.h"
#include "board/FreedomRules.h"
#include "board/LayoutFile.h"
#include "board/LevelChecker.h"
#include "scene/FileIo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLevelsPerMode = 40;
constexpr int kFewestTiles = 36;
constexpr int kMostTiles = 144;
constexpr int kCandidates = 4000;
constexpr int kTallest = 7;
// A candidate is first dealt a few times with a small budget; one that survives is surveyed as
// `tessora-tool levels` surveys it (same deals, same budget) and kept at 95% or more.
constexpr int kScreenDeals = 40;
constexpr int kScreenLosses = 1;
constexpr long kScreenBudget = 50000;
constexpr int kSurveyDeals = 200;
constexpr double kFairShare = 0.95;

int gThreads = 0; // survey threads, 0: one per hardware thread
std::string gMode = "both";

// A cell is described by its centre relative to the middle of the H x W grid, in cells.
using Shape = std::function<bool(double row, double column)>;

struct LayerDef {
    int shift;
    Shape shape;
};

struct Params {
    int rows, columns, layers;
    double a, b; // family-specific
};

using Family = std::function<std::vector<LayerDef>(const Params&)>;

double halfRow(int shift) {
    return (shift == 1 || shift == 2) ? 0.5 : 0.0;
}
double halfColumn(int shift) {
    return (shift == 1 || shift == 3) ? 0.5 : 0.0;
}

bool inRect(double r, double c, double hr, double hc) {
    return std::abs(r) < hr && std::abs(c) < hc;
}
bool inEllipse(double r, double c, double rr, double rc) {
    if (rr <= 0 || rc <= 0) return false;
    return (r / rr) * (r / rr) + (c / rc) * (c / rc) <= 1.0;
}

// Families. Each returns the layers from the bottom up.
std::vector<LayerDef> pyramid(const Params& p) {
    std::vector<LayerDef> out;
    for (int i = 0; i < p.layers; ++i) {
        const double hr = p.rows / 2.0 - i * 0.5, hc = p.columns / 2.0 - i * 0.5;
        out.push_back({i % 2 == 0 ? 4 : 1, [=](double r, double c) { return inRect(r, c, hr, hc); }});
    }
    return out;
}

std::vector<LayerDef> diamond(const Params& p) {
    std::vector<LayerDef> out;
    for (int i = 0; i < p.layers; ++i) {
        const double sr = p.rows / 2.0, sc = p.columns / 2.0;
        const double radius = std::max(sr, sc) * (0.75 + p.a / 10.0) - i * 0.9;
        out.push_back({i % 2 == 0 ? 4 : 2, [=](double r, double c) {
                           return std::abs(r) / sr + std::abs(c) / sc <= radius / std::max(sr, sc) + 0.01 &&
                                  inRect(r, c, sr, sc);
                       }});
    }
    return out;
}

// Wide in the middle, narrow at both ends: the back holds pairs the front keeps covered.
std::vector<LayerDef> hourglass(const Params& p) {
    std::vector<LayerDef> out;
    const double mid = (p.layers - 1) / 2.0;
    for (int i = 0; i < p.layers; ++i) {
        const double t = mid > 0 ? 1.0 - std::abs(i - mid) / mid : 1.0;
        const double rr = (p.rows / 2.0) * (p.a + (1.0 - p.a) * t),
                     rc = (p.columns / 2.0) * (p.a + (1.0 - p.a) * t);
        out.push_back(
            {i % 2 == 0 ? 4 : 3, [=](double r, double c) { return inEllipse(r, c, rr + 0.3, rc + 0.3); }});
    }
    return out;
}

std::vector<LayerDef> ring(const Params& p) {
    std::vector<LayerDef> out;
    for (int i = 0; i < p.layers; ++i) {
        const double outR = p.rows / 2.0 - i * 0.4, outC = p.columns / 2.0 - i * 0.4;
        const double inR = p.a + (i % 2) * 0.6, inC = p.a * p.columns / p.rows + (i % 2) * 0.6;
        const bool top = i == p.layers - 1 && p.layers > 2;
        out.push_back({i % 2 == 0 ? 4 : 2, [=](double r, double c) {
                           if (top) return inRect(r, c, 1.0, 1.0);
                           return inEllipse(r, c, outR + 0.2, outC + 0.2) && !inEllipse(r, c, inR, inC);
                       }});
    }
    return out;
}

std::vector<LayerDef> cross(const Params& p) {
    std::vector<LayerDef> out;
    const int shifts[] = {4, 3, 4, 2, 4, 1, 4};
    for (int i = 0; i < p.layers; ++i) {
        const double arm = p.a - i * 0.35, reach = std::max(p.rows, p.columns) / 2.0 - i * 0.6;
        out.push_back({shifts[i % 7], [=](double r, double c) {
                           return (std::abs(r) < arm && std::abs(c) < reach) ||
                                  (std::abs(c) < arm && std::abs(r) < reach);
                       }});
    }
    return out;
}

// Separate towers on a shared floor.
std::vector<LayerDef> towers(const Params& p) {
    std::vector<LayerDef> out;
    const double sr = p.rows / 2.0, sc = p.columns / 2.0;
    for (int i = 0; i < p.layers; ++i) {
        const double size = 1.6 - i * 0.25;
        out.push_back({i == 0 ? 4 : (i % 2 ? 1 : 4), [=](double r, double c) {
                           if (i == 0) return inRect(r, c, sr, sc);
                           const double tr = std::abs(r) - sr * p.a, tc = std::abs(c) - sc * p.a;
                           return inRect(tr, tc, size, size) || inRect(r, c, size * 0.6, size * 0.6);
                       }});
    }
    return out;
}

// Terraces rising towards one side, then a bridge over the top.
std::vector<LayerDef> terraces(const Params& p) {
    std::vector<LayerDef> out;
    const double sr = p.rows / 2.0, sc = p.columns / 2.0;
    for (int i = 0; i < p.layers; ++i) {
        const double from = -sr + i * p.a;
        out.push_back({i % 2 == 0 ? 4 : 2,
                       [=](double r, double c) { return r > from && inRect(r, c, sr, sc - i * 0.3); }});
    }
    return out;
}

// A floor full of windows, roofed by a solid plate that is smaller: the front sees a plate, the
// back sees windows.
std::vector<LayerDef> lattice(const Params& p) {
    std::vector<LayerDef> out;
    const double sr = p.rows / 2.0, sc = p.columns / 2.0;
    for (int i = 0; i < p.layers; ++i) {
        const bool open = i % 2 == 0;
        const double shrink = i * 0.45;
        out.push_back({open ? 4 : 1, [=](double r, double c) {
                           if (!inRect(r, c, sr - shrink, sc - shrink)) return false;
                           if (!open) return true;
                           const int ir = static_cast<int>(std::floor(r + sr)),
                                     ic = static_cast<int>(std::floor(c + sc));
                           return !((ir % 3 == 1) && (ic % 3 == 1)) || p.a < 0.5;
                       }});
    }
    return out;
}

// A tall narrow tower on a wide floor: the front takes it from the top, the back from the floor.
std::vector<LayerDef> spire(const Params& p) {
    std::vector<LayerDef> out;
    const double sr = p.rows / 2.0, sc = p.columns / 2.0;
    for (int i = 0; i < p.layers; ++i) {
        const double hr = 1.1 + 0.4 * (i % 2) + 0.2 * p.a, hc = 1.6 + 0.4 * (i % 2) + 0.2 * p.a;
        out.push_back({i % 2 == 0 ? 4 : 1, [=](double r, double c) {
                           if (i == 0) return inRect(r, c, sr, sc);
                           return inRect(r, c, std::min(hr, sr), std::min(hc, sc));
                       }});
    }
    return out;
}

struct FamilyInfo {
    const char* name;
    Family make;
};

const std::vector<FamilyInfo>& families() {
    static const std::vector<FamilyInfo> all = {
        {"pyramid", pyramid},   {"diamond", diamond}, {"hourglass", hourglass},
        {"ring", ring},         {"cross", cross},     {"towers", towers},
        {"terraces", terraces}, {"lattice", lattice}, {"spire", spire},
    };
    return all;
}

Layout build(const std::vector<LayerDef>& defs, int rows, int columns) {
    Layout layout;
    for (const LayerDef& d : defs) {
        const int lr = rows - (halfRow(d.shift) > 0 ? 1 : 0),
                  lc = columns - (halfColumn(d.shift) > 0 ? 1 : 0);
        Matrix cells(lr, lc);
        int count = 0;
        for (int r = 0; r < lr; ++r)
            for (int c = 0; c < lc; ++c) {
                const double cr = r + halfRow(d.shift) + 0.5 - rows / 2.0,
                             cc = c + halfColumn(d.shift) + 0.5 - columns / 2.0;
                if (d.shape(cr, cc)) {
                    cells.at(r, c) = 1;
                    ++count;
                }
            }
        if (count == 0) break; // nothing stands above an empty layer
        layout.layerZ.push_back(lr);
        layout.layerX.push_back(lc);
        layout.layerShift.push_back(d.shift);
        layout.cells.push_back(std::move(cells));
        layout.tileCount += count;
    }
    layout.layerCount = static_cast<int>(layout.cells.size());
    // Every placement must leave the bottom layer over the whole grid; the margins go later.
    if (layout.layerCount > 0 && (layout.layerZ[0] != rows || layout.layerX[0] != columns)) return {};
    // An odd count loses the top tile nearest the middle.
    if (layout.tileCount % 2 != 0 && layout.layerCount > 0) {
        Matrix& top = layout.cells.back();
        int best = -1, br = 0, bc = 0;
        for (int r = 0; r < top.rows(); ++r)
            for (int c = 0; c < top.columns(); ++c) {
                const int d = std::abs(2 * r - top.rows() + 1) + std::abs(2 * c - top.columns() + 1);
                if (top.at(r, c) == 1 && (best < 0 || d < best)) best = d, br = r, bc = c;
            }
        top.at(br, bc) = 0;
        --layout.tileCount;
    }
    return layout;
}

// Rows and columns that are empty in every layer go, the same number from the front of every
// layer so the layers stay aligned; each layer then ends at its last filled row and column. The
// size factor is taken from the bottom layer alone, so the bottom layer is declared over the whole
// extent of the stack (zero cells where only upper layers reach): then the board fills the screen
// as its size factor means it to. An empty top layer (left by the odd-count rule) goes too.
Layout trimmed(Layout layout) {
    const auto filled = [](const Matrix& m) {
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0; c < m.columns(); ++c)
                if (m.at(r, c) != 0) return true;
        return false;
    };
    while (!layout.cells.empty() && !filled(layout.cells.back())) {
        layout.cells.pop_back();
        layout.layerZ.pop_back();
        layout.layerX.pop_back();
        layout.layerShift.pop_back();
    }
    layout.layerCount = static_cast<int>(layout.cells.size());
    if (layout.layerCount == 0) return layout;

    // When no tile starts on a whole row (or column), the whole stack moves back by half a cell:
    // shifted layers lose their half step, the others gain one and move a cell back. Every tile
    // keeps its place relative to every other, so the freedom rules see the same board.
    const auto halves = [](double half) { return half > 0 ? 1 : 0; };
    for (bool alongColumns : {false, true}) {
        const auto half = [&](int shift) {
            return halves(alongColumns ? halfColumn(shift) : halfRow(shift));
        };
        int first = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < layout.cells.size(); ++i) {
            const Matrix& m = layout.cells[i];
            for (int r = 0; r < m.rows(); ++r)
                for (int c = 0; c < m.columns(); ++c)
                    if (m.at(r, c) != 0)
                        first = std::min(first, 2 * (alongColumns ? c : r) + half(layout.layerShift[i]));
        }
        const bool known = std::all_of(layout.layerShift.begin(), layout.layerShift.end(),
                                       [](int s) { return s >= 1 && s <= 4; });
        if (first % 2 == 0 || !known) continue;
        for (std::size_t i = 0; i < layout.cells.size(); ++i) {
            int& shift = layout.layerShift[i];
            const bool wasShifted = half(shift) != 0;
            // 1 and 2 differ by the half column, 1 and 3 by the half row; so do 3 and 4, 2 and 4.
            static constexpr int kOtherColumn[] = {0, 2, 1, 4, 3}, kOtherRow[] = {0, 3, 4, 1, 2};
            shift = (alongColumns ? kOtherColumn : kOtherRow)[shift];
            if (wasShifted) continue;
            const Matrix& old = layout.cells[i];
            Matrix moved(old.rows(), old.columns());
            for (int r = 0; r < old.rows(); ++r)
                for (int c = 0; c < old.columns(); ++c)
                    moved.at(r, c) = alongColumns ? old.valueOr(r, c + 1, 0) : old.valueOr(r + 1, c, 0);
            layout.cells[i] = std::move(moved);
        }
    }

    // Extents in half cells of the common grid: a layer shifted by half a cell covers half of the
    // next row or column too.
    int firstRow = std::numeric_limits<int>::max(), firstColumn = firstRow, endRows = 0, endColumns = 0;
    std::vector<int> lastRow(layout.cells.size(), 0), lastColumn(layout.cells.size(), 0);
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        const Matrix& m = layout.cells[i];
        const int shift = layout.layerShift[i];
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0; c < m.columns(); ++c) {
                if (m.at(r, c) == 0) continue;
                firstRow = std::min(firstRow, r);
                firstColumn = std::min(firstColumn, c);
                lastRow[i] = std::max(lastRow[i], r);
                lastColumn[i] = std::max(lastColumn[i], c);
                endRows = std::max(endRows, 2 * (r + 1) + halves(halfRow(shift)));
                endColumns = std::max(endColumns, 2 * (c + 1) + halves(halfColumn(shift)));
            }
    }
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        int rows = lastRow[i] - firstRow + 1, columns = lastColumn[i] - firstColumn + 1;
        if (i == 0) {
            const int shift = layout.layerShift[0];
            rows = std::max(rows, (endRows - 2 * firstRow - halves(halfRow(shift)) + 1) / 2);
            columns = std::max(columns, (endColumns - 2 * firstColumn - halves(halfColumn(shift)) + 1) / 2);
        }
        const Matrix& old = layout.cells[i];
        Matrix cells(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) cells.at(r, c) = old.valueOr(r + firstRow, c + firstColumn, 0);
        layout.cells[i] = std::move(cells);
        layout.layerZ[i] = rows;
        layout.layerX[i] = columns;
    }
    layout.maxLayerZ = *std::max_element(layout.layerZ.begin(), layout.layerZ.end());
    layout.maxLayerX = *std::max_element(layout.layerX.begin(), layout.layerX.end());
    return layout;
}

// Every run of more than `run` tiles in a row loses the tile after each `run`; the count stays even.
Layout cutRows(Layout layout, int run) {
    if (layout.layerCount == 0) return layout;
    for (Matrix& m : layout.cells)
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0, length = 0; c < m.columns(); ++c) {
                if (m.at(r, c) != 1) {
                    length = 0;
                    continue;
                }
                if (length == run) {
                    m.at(r, c) = 0;
                    --layout.tileCount;
                    length = 0;
                } else {
                    ++length;
                }
            }
    if (layout.tileCount % 2 != 0) {
        Matrix& top = layout.cells.back();
        for (int r = 0, done = 0; r < top.rows() && !done; ++r)
            for (int c = 0; c < top.columns() && !done; ++c)
                if (top.at(r, c) == 1) {
                    top.at(r, c) = 0;
                    --layout.tileCount;
                    done = 1;
                }
    }
    return layout;
}

std::string text(const Layout& layout) {
    std::string out = layout.name + "\n" + std::to_string(layout.layerCount) + "\n";
    for (int i = 0; i < layout.layerCount; ++i) {
        const Matrix& m = layout.cells[static_cast<std::size_t>(i)];
        out += std::to_string(m.rows()) + "\n" + std::to_string(m.columns()) + "\n" +
               std::to_string(layout.layerShift[static_cast<std::size_t>(i)]) + "\n";
        for (int r = 0; r < m.rows(); ++r) {
            for (int c = 0; c < m.columns(); ++c) out += static_cast<char>('0' + m.at(r, c));
            out += "\n";
        }
    }
    return out;
}

// Tiles free from the back and not from the front at the start.
int backOnly(const Layout& layout) {
    const FreedomRules rules(layout);
    int n = 0;
    for (int y = 0; y < layout.layerCount; ++y)
        for (int z = 0; z < layout.layerZ[static_cast<std::size_t>(y)]; ++z)
            for (int x = 0; x < layout.layerX[static_cast<std::size_t>(y)]; ++x)
                if (rules.isTile(x, y, z) && rules.freeFromBack(x, y, z) && !rules.freeFromFront(x, y, z))
                    ++n;
    return n;
}

struct Made {
    Layout layout;
    app::LevelFigures figures;
    std::string family;
};

const char* const kDualNames[] = {
    "Lotus Gate",   "Twin Lanterns",  "Moon Bridge",    "Jade Harbor",    "Coral Reef",    "Paper Crane",
    "River Locks",  "Silk Window",    "Amber Court",    "Crane Tower",    "Mirror Pond",   "Tidal Steps",
    "Willow Shade", "Copper Bell",    "Night Market",   "Turning Leaf",   "Cloud Terrace", "Pearl Diver",
    "Falcon Roost", "Garden Wall",    "Salt Road",      "Ember Kiln",     "Frost Pagoda",  "Iron Forge",
    "Dragon Spine", "Hidden Spring",  "Echo Canyon",    "Lantern Maze",   "Harbor Light",  "Ivory Keep",
    "Storm Crown",  "Sunken Temple",  "Ghost Orchard",  "Marble Drum",    "Obsidian Well", "Phoenix Nest",
    "Thunder Step", "Starfall Basin", "Celestial Loom", "Heaven's Vault",
};
const char* const kSingleNames[] = {
    "First Light",  "Tea House",     "Bamboo Grove",  "Plum Blossom",  "Stone Garden", "Koi Pond",
    "Red Bridge",   "Mountain Path", "Rice Terrace",  "Temple Steps",  "Autumn Fan",   "Cherry Hill",
    "Quiet Shrine", "Silver Stream", "Wind Chimes",   "Ink Brush",     "Lucky Knot",   "Golden Carp",
    "Snow Peak",    "Misty Valley",  "Fire Lily",     "Sea Shell",     "Twin Peaks",   "Tiger Lair",
    "Orchid Hall",  "Crimson Fort",  "Desert Rose",   "Wild Orchard",  "Hermit Cave",  "Sky Citadel",
    "Emerald Isle", "Fortune Wheel", "Sapphire Gate", "Jasper Throne", "Eagle Cliff",  "Monsoon Wall",
    "Dragon Gate",  "Imperial Seal", "Great Wall",    "Summit Palace",
};

// One random candidate of a family, or nullopt when it breaks a rule of shipped levels.
std::optional<Layout> candidate(const FamilyInfo& family, bool single, bool tall, std::mt19937_64& rng) {
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Params p{integer(5, 9), integer(5, 9), tall ? kTallest : integer(1, single ? 5 : kTallest),
             uniform(0.3, 3.5), 0};
    std::vector<LayerDef> defs = family.make(p);
    // Single-sided, a tile under a half-shifted layer waits for two or four tiles above, and those
    // for more: stacks of equal shift (one tile above another), or a half step one way only, keep
    // the tiles that must go first few.
    if (single && integer(0, 3) != 0) {
        const int step = integer(2, 4);
        for (std::size_t i = 0; i < defs.size(); ++i) defs[i].shift = i % 2 == 0 || step == 4 ? 4 : step;
    }
    Layout built = build(defs, p.rows, p.columns);
    // Single-sided, every tile is taken from the front only: rows cut into short runs keep the side
    // rule from walling tiles in under the layers above.
    if (single && integer(0, 3) != 0) built = cutRows(std::move(built), integer(2, 4));
    Layout layout = trimmed(std::move(built));
    if (layout.layerCount == 0) return std::nullopt;
    // The size factor follows the larger side of the bottom layer, and the screen is narrower than
    // it is deep by about a column's pitch over a row's: a board fills the width, and still fits the
    // depth, when its columns are that larger side.
    if (layout.layerZ[0] > layout.layerX[0]) return std::nullopt;
    layout.name = "x";
    // The checker holds every rule a shipped level keeps, hidden free tiles included: a candidate
    // with a hole between overlapping tiles is dropped here, not repaired.
    if (!LevelChecker::check(layout, single).ok()) return std::nullopt;
    if (layout.tileCount < kFewestTiles || layout.tileCount > kMostTiles) return std::nullopt;
    if (!single && backOnly(layout) < 1) return std::nullopt;
    return layout;
}

// Fair candidates of every family and height, then forty of them spread over sizes, families and
// heights, ordered by rising difficulty.
std::vector<Made> makeMode(bool single, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<Made> pool;
    int tried = 0;
    for (int t = 0; t < kCandidates; ++t) {
        const auto& family = families()[static_cast<std::size_t>(t) % families().size()];
        // Double-sided, a third of the candidates aim at the full height: few of them stay fair.
        auto layout = candidate(family, single, !single && t % 3 == 0, rng);
        if (!layout) continue;
        const bool seen = std::any_of(pool.begin(), pool.end(),
                                      [&](const Made& m) { return m.layout.cells == layout->cells; });
        if (seen) continue;
        ++tried;
        const app::LevelFigures screen = app::LevelSurvey::winnable(*layout, single,
                                                                    {.deals = kScreenDeals,
                                                                     .budget = kScreenBudget,
                                                                     .threads = gThreads,
                                                                     .stopAfterLosses = kScreenLosses});
        if (screen.deals - screen.won > kScreenLosses || screen.deals < kScreenDeals) continue;
        const app::LevelFigures full =
            app::LevelSurvey::survey(*layout, single, {.deals = kSurveyDeals, .threads = gThreads});
        if (full.winnable() < kFairShare) continue;
        std::fprintf(
            stderr, "levelgen: %s fair: %s, %d tiles, %d layers, winnable %.3f, difficulty %.3f (%d of %d)\n",
            single ? "single" : "dual", family.name, layout->tileCount, layout->layerCount, full.winnable(),
            full.difficulty(), static_cast<int>(pool.size()) + 1, tried);
        pool.push_back({std::move(*layout), full, family.name});
    }
    std::vector<Made> made;
    std::vector<char> used(pool.size(), 0);
    std::map<std::string, int> families;
    std::map<int, int> heights;
    auto take = [&](std::size_t i) {
        used[i] = 1;
        ++families[pool[i].family];
        ++heights[pool[i].layout.layerCount];
        made.push_back(pool[i]);
    };
    // Every height the pool holds is shipped at least once.
    for (int h = 1; h <= kTallest; ++h)
        for (std::size_t i = 0; i < pool.size(); ++i)
            if (pool[i].layout.layerCount == h && !heights[h]) take(i);
    for (int k = static_cast<int>(made.size()); k < kLevelsPerMode; ++k) {
        const int target = kFewestTiles + (kMostTiles - kFewestTiles) * k / (kLevelsPerMode - 1);
        int best = -1;
        double bestScore = 0;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (used[i]) continue;
            const Made& m = pool[i];
            const double score = std::abs(m.layout.tileCount - target) + 6.0 * families[m.family] +
                                 6.0 * heights[m.layout.layerCount];
            if (best < 0 || score < bestScore) best = static_cast<int>(i), bestScore = score;
        }
        if (best < 0) {
            std::fprintf(stderr, "levelgen: only %d fair %s layouts\n", k, single ? "single" : "dual");
            break;
        }
        take(static_cast<std::size_t>(best));
    }
    // Rising difficulty: the share of deals the plain bot loses, then more tiles.
    std::stable_sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
        if (a.figures.difficulty() != b.figures.difficulty())
            return a.figures.difficulty() < b.figures.difficulty();
        return a.layout.tileCount < b.layout.tileCount;
    });
    return made;
}

std::string filePath(const std::string& dir, bool single, std::size_t index) {
    return dir + "/" + (single ? "s" : "d") + std::to_string(index + 1) + ".txt";
}

// A level whose shape is already shipped keeps its name wherever it now stands; a new shape takes
// the name of the level it replaces at its place, or else the first name no level holds.
std::vector<std::string> levelNames(const std::string& dir, bool single, const std::vector<Made>& made) {
    const char* const* pool = single ? kSingleNames : kDualNames;
    std::vector<std::string> shipped(kLevelsPerMode);
    std::vector<std::vector<Matrix>> shippedCells(kLevelsPerMode);
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        const auto body = scene::readWholeFile(filePath(dir, single, i));
        if (!body) continue;
        try {
            const Layout old = LayoutFile::parse(*body);
            shipped[i] = old.name;
            // Compared trimmed, so a shape keeps its name across a change of its margins.
            shippedCells[i] = trimmed(old).cells;
        } catch (const LayoutError&) {
            // An unreadable old file names nothing.
        }
    }
    std::vector<std::string> names(made.size());
    std::vector<char> taken(kLevelsPerMode, 0);
    auto take = [&](const std::string& name) {
        for (int k = 0; k < kLevelsPerMode; ++k)
            if (!taken[static_cast<std::size_t>(k)] && name == pool[k]) {
                taken[static_cast<std::size_t>(k)] = 1;
                return true;
            }
        return false;
    };
    for (std::size_t i = 0; i < made.size(); ++i)
        for (std::size_t j = 0; j < shipped.size(); ++j)
            if (!shippedCells[j].empty() && shippedCells[j] == made[i].layout.cells && take(shipped[j])) {
                names[i] = shipped[j];
                break;
            }
    for (std::size_t i = 0; i < made.size(); ++i)
        if (names[i].empty() && i < shipped.size() && take(shipped[i])) names[i] = shipped[i];
    for (std::size_t i = 0; i < made.size(); ++i)
        for (int k = 0; names[i].empty() && k < kLevelsPerMode; ++k)
            if (take(pool[k])) names[i] = pool[k];
    return names;
}

} // namespace

int main(int argc, char** argv) {
    bool usage = argc < 2;
    for (int i = 2; i < argc && !usage; i += 2) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            usage = true;
        else if (arg == "--threads")
            usage = (gThreads = std::atoi(argv[i + 1])) < 1;
        else if (arg == "--mode")
            usage = (gMode = argv[i + 1]) != "dual" && gMode != "single" && gMode != "both";
        else
            usage = true;
    }
    if (usage) {
        std::fputs("usage: tessora-levelgen ASSET_DIR [--threads N] [--mode dual|single|both]\n", stderr);
        return 1;
    }
    const std::string dir = std::string(argv[1]) + "/Levels";
    if (!scene::makeDirectories(dir)) {
        std::fprintf(stderr, "levelgen: cannot create %s\n", dir.c_str());
        return 1;
    }
    int failures = 0;
    for (bool single : {false, true}) {
        if (gMode == (single ? "dual" : "single")) continue;
        std::vector<Made> made = makeMode(single, single ? 0x5151 : 0xd0d0);
        const std::vector<std::string> names = levelNames(dir, single, made);
        for (std::size_t i = 0; i < made.size(); ++i) {
            Made& m = made[i];
            m.layout.name = names[i];
            const std::string file = filePath(dir, single, i);
            const std::string body = text(m.layout);
            // What is written must read back as it was meant.
            const Layout back = LayoutFile::parse(body);
            if (!LevelChecker::check(back, single).ok() || back.cells != m.layout.cells) ++failures;
            std::string error;
            if (!scene::writeFileAtomic(file, body, &error)) {
                std::fprintf(stderr, "levelgen: %s: %s\n", file.c_str(), error.c_str());
                ++failures;
            }
            std::printf("%-5s %-16s %-10s tiles %3d layers %d winnable %.3f bot %.3f difficulty %.3f\n",
                        (std::string(single ? "s" : "d") + std::to_string(i + 1)).c_str(),
                        m.layout.name.c_str(), m.family.c_str(), m.layout.tileCount, m.layout.layerCount,
                        m.figures.winnable(), m.figures.botShare(), m.figures.difficulty());
            std::fflush(stdout);
        }
        if (made.size() < kLevelsPerMode) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
