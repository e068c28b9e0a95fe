#include "board/LevelChecker.h"

#include "board/FreedomRules.h"
#include "board/SizeTable.h"

namespace {

// The most layers that leave some bottom layer a size factor above 0.
constexpr int mostLayers() {
    int most = 1;
    for (std::size_t k = 0; k < SizeTable::kBase.size(); ++k)
        if (SizeTable::kStep[k] > 0.0f)
            while (SizeTable::kBase[k] - static_cast<float>(most) * SizeTable::kStep[k] > 0.0f) ++most;
    return most;
}
constexpr int kMostLayers = mostLayers();

std::string cellText(const TileCell& c) {
    return "layer " + std::to_string(c.layer) + " row " + std::to_string(c.row) + " column " +
           std::to_string(c.column);
}

} // namespace

std::vector<HiddenPair> LevelChecker::hiddenPairs(const Layout& layout) {
    const FreedomRules rules(layout);
    const int layers = layout.layerCount;
    const auto shift = [&](int layer) { return layout.layerShift[static_cast<std::size_t>(layer)]; };
    const auto anyOver = [&](const TileCell& t, int n) {
        for (const CellOffset& o : FreedomRules::overlapCells(shift(t.layer), shift(n)))
            if (rules.isTile(t.column + o.column, n, t.row + o.row)) return true;
        return false;
    };
    // Which tiles the current search has reached, by a stamp per cell, so that no search clears them.
    std::vector<std::vector<unsigned>> reached(static_cast<std::size_t>(layers));
    for (int n = 0; n < layers; ++n)
        reached[static_cast<std::size_t>(n)].assign(
            static_cast<std::size_t>(layout.layerZ[static_cast<std::size_t>(n)]) *
                static_cast<std::size_t>(layout.layerX[static_cast<std::size_t>(n)]),
            0);
    unsigned stamp = 0;
    const auto slot = [&](const TileCell& t) -> unsigned& {
        return reached[static_cast<std::size_t>(t.layer)]
                      [static_cast<std::size_t>(t.row) *
                           static_cast<std::size_t>(layout.layerX[static_cast<std::size_t>(t.layer)]) +
                       static_cast<std::size_t>(t.column)];
    };
    // The tiles above `lower`, up to layer `top`, joined to it by a chain of overlapping tiles, one
    // per layer; with `window`, only chains whose every tile overlaps `lower` in plan. While the two
    // ends of a chain remain, no tile of it can go: each is covered from the front by the next and
    // from the back by the one before. So a chain between two tiles keeps the lower covered from the
    // front and the upper from the back as long as both stand; without one, removing tiles between
    // them can leave either counted free while the other hides it on screen.
    std::vector<TileCell> frontier, next;
    const auto search = [&](const TileCell& lower, int top, bool window) {
        ++stamp;
        frontier.assign(1, lower);
        for (int n = lower.layer + 1; n <= top && !frontier.empty(); ++n) {
            next.clear();
            for (const TileCell& f : frontier)
                for (const CellOffset& o : FreedomRules::overlapCells(shift(n - 1), shift(n))) {
                    const TileCell t{f.column + o.column, n, f.row + o.row};
                    if (!rules.isTile(t.column, t.layer, t.row) || slot(t) == stamp) continue;
                    if (window &&
                        !rules.overlaps(lower.column, lower.layer, lower.row, t.column, t.layer, t.row))
                        continue;
                    slot(t) = stamp;
                    next.push_back(t);
                }
            std::swap(frontier, next);
        }
    };

    std::vector<HiddenPair> out;
    std::vector<std::pair<TileCell, bool>> candidates; // upper tile, joined
    for (int a = 0; a + 2 < layers; ++a)
        for (int row = 0; row < layout.layerZ[static_cast<std::size_t>(a)]; ++row)
            for (int column = 0; column < layout.layerX[static_cast<std::size_t>(a)]; ++column) {
                if (!rules.isTile(column, a, row)) continue;
                const TileCell lower{column, a, row};
                candidates.clear();
                for (int b = a + 2; b < layers; ++b)
                    for (const CellOffset& o : FreedomRules::overlapCells(shift(a), shift(b))) {
                        const TileCell upper{column + o.column, b, row + o.row};
                        if (rules.isTile(upper.column, upper.layer, upper.row))
                            candidates.push_back({upper, false});
                    }
                if (candidates.empty()) continue;
                const int top = candidates.back().first.layer;
                // Most chains stay over the lower tile; only what that search misses needs the full one.
                bool missed = false;
                search(lower, top, true);
                for (auto& [upper, joined] : candidates) missed |= !(joined = slot(upper) == stamp);
                if (missed) {
                    int highestMissed = a;
                    for (const auto& [upper, joined] : candidates)
                        if (!joined) highestMissed = upper.layer;
                    search(lower, highestMissed, false);
                    for (auto& [upper, joined] : candidates) joined = joined || slot(upper) == stamp;
                }
                for (const auto& [upper, joined] : candidates)
                    if (!joined)
                        out.push_back(
                            {lower, upper, !anyOver(lower, a + 1), !anyOver(upper, upper.layer - 1)});
            }
    return out;
}

std::string LevelChecker::describe(const HiddenPair& pair) {
    std::string text = "hidden free tile: " + cellText(pair.upper) + " overlaps " + cellText(pair.lower);
    if (pair.lowerOpen || pair.upperOpen) {
        text += " and the";
        if (pair.lowerOpen) text += " lower counts free from the front";
        if (pair.lowerOpen && pair.upperOpen) text += ", the";
        if (pair.upperOpen) text += " upper counts free from the back";
    } else {
        text += " with no chain of overlapping tiles between them";
    }
    return text;
}

LevelReport LevelChecker::check(const Layout& layout, bool singleSided) {
    LevelReport report;
    report.tiles = layout.tileCount;
    report.layers = layout.layerCount;
    const FreedomRules rules(layout);
    const PlayMode mode = playModeOf(singleSided);
    for (int layer = 0; layer < layout.layerCount; ++layer)
        for (int row = 0; row < layout.layerZ[static_cast<std::size_t>(layer)]; ++row)
            for (int column = 0; column < layout.layerX[static_cast<std::size_t>(layer)]; ++column) {
                if (!rules.isTile(column, layer, row)) continue;
                report.freeFront += rules.freeFromFront(column, layer, row) ? 1 : 0;
                report.freeBack += rules.freeFromBack(column, layer, row) ? 1 : 0;
                report.candidates += rules.playable(column, layer, row, mode) ? 1 : 0;
            }

    if (layout.name.empty() || layout.name == "\r") report.problems.push_back("no display name on line 0");
    if (layout.layerCount < 1) report.problems.push_back("no layers");
    if (layout.tileCount % 2 != 0)
        report.problems.push_back("odd tile count " + std::to_string(layout.tileCount));
    if (report.candidates < 2)
        report.problems.push_back("only " + std::to_string(report.candidates) + " tiles free at the start");
    if (layout.layerCount >= 1) {
        report.size =
            SizeTable::factor(static_cast<float>(layout.layerCount), static_cast<float>(layout.layerX[0]),
                              static_cast<float>(layout.layerZ[0]));
        if (!report.size)
            report.problems.push_back("bottom layer " + std::to_string(layout.layerZ[0]) + "x" +
                                      std::to_string(layout.layerX[0]) + " is larger than 9x9");
        else if (*report.size <= 0.0f)
            report.problems.push_back("size factor " + std::to_string(*report.size) +
                                      " shrinks the board to nothing");
    }
    // Past the layer count any size factor stays above 0 for, a layout is refused already, and the
    // search would grow with the square of the layers.
    if (layout.layerCount <= kMostLayers) {
        report.hidden = hiddenPairs(layout);
        for (const HiddenPair& pair : report.hidden) report.problems.push_back(describe(pair));
    } else {
        report.problems.push_back("hidden tiles not checked on a layout the size table refuses");
    }
    return report;
}
