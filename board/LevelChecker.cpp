#include "board/LevelChecker.h"

#include "board/FreedomRules.h"
#include "board/SizeTable.h"

namespace {

std::string cellText(const TileCell& c) {
    return "layer " + std::to_string(c.y) + " row " + std::to_string(c.z) + " column " + std::to_string(c.x);
}

} // namespace

std::vector<HiddenPair> LevelChecker::hiddenPairs(const Layout& layout) {
    const FreedomRules rules(layout);
    const auto shift = [&](int y) { return layout.layerShift[static_cast<std::size_t>(y)]; };
    const auto anyOver = [&](const TileCell& t, int n) {
        for (const CellOffset& o : FreedomRules::overlapCells(shift(t.y), shift(n)))
            if (rules.isTile(t.x + o.column, n, t.z + o.row)) return true;
        return false;
    };

    std::vector<HiddenPair> out;
    std::vector<Matrix> reach;
    for (int a = 0; a + 2 < layout.layerCount; ++a)
        for (int z = 0; z < layout.layerZ[static_cast<std::size_t>(a)]; ++z)
            for (int x = 0; x < layout.layerX[static_cast<std::size_t>(a)]; ++x) {
                if (!rules.isTile(x, a, z)) continue;
                const TileCell lower{x, a, z};
                // The tiles above joined to this one by a chain of overlapping tiles, one per
                // layer. While the two ends of a chain remain, no tile of it can go: each is
                // covered from the front by the next and from the back by the one before. So a
                // chain between two tiles keeps the lower covered from the front and the upper
                // from the back as long as both stand; without one, removing tiles between them
                // can leave either counted free while the other hides it on screen.
                reach.assign(static_cast<std::size_t>(layout.layerCount), Matrix());
                for (int n = a + 1; n < layout.layerCount; ++n) {
                    const auto layer = static_cast<std::size_t>(n);
                    reach[layer] = Matrix(layout.layerZ[layer], layout.layerX[layer]);
                    for (int r = 0; r < layout.layerZ[layer]; ++r)
                        for (int c = 0; c < layout.layerX[layer]; ++c) {
                            if (!rules.isTile(c, n, r)) continue;
                            for (const CellOffset& o : FreedomRules::overlapCells(shift(n), shift(n - 1))) {
                                const int pc = c + o.column, pr = r + o.row;
                                const bool joined = n == a + 1 ? (pc == x && pr == z)
                                                               : reach[layer - 1].valueOr(pr, pc, 0) != 0;
                                if (!joined) continue;
                                reach[layer].at(r, c) = 1;
                                break;
                            }
                        }
                }
                for (int b = a + 2; b < layout.layerCount; ++b)
                    for (const CellOffset& o : FreedomRules::overlapCells(shift(a), shift(b))) {
                        const TileCell upper{x + o.column, b, z + o.row};
                        if (!rules.isTile(upper.x, upper.y, upper.z)) continue;
                        bool chained = false;
                        for (const CellOffset& p : FreedomRules::overlapCells(shift(b), shift(b - 1)))
                            chained = chained ||
                                      reach[static_cast<std::size_t>(b - 1)].valueOr(upper.z + p.row, upper.x + p.column, 0) != 0;
                        if (chained) continue;
                        out.push_back({lower, upper, !anyOver(lower, a + 1), !anyOver(upper, b - 1)});
                    }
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
    for (int y = 0; y < layout.layerCount; ++y)
        for (int z = 0; z < layout.layerZ[static_cast<std::size_t>(y)]; ++z)
            for (int x = 0; x < layout.layerX[static_cast<std::size_t>(y)]; ++x) {
                if (!rules.isTile(x, y, z)) continue;
                const bool front = rules.freeFromFront(x, y, z);
                const bool back = rules.freeFromBack(x, y, z);
                report.freeFront += front ? 1 : 0;
                report.freeBack += back ? 1 : 0;
                report.candidates += (front || (!singleSided && back)) ? 1 : 0;
            }

    if (layout.name.empty() || layout.name == "\r") report.problems.push_back("no display name on line 0");
    if (layout.layerCount < 1) report.problems.push_back("no layers");
    if (layout.tileCount % 2 != 0)
        report.problems.push_back("odd tile count " + std::to_string(layout.tileCount));
    if (report.candidates < 2)
        report.problems.push_back("only " + std::to_string(report.candidates) + " tiles free at the start");
    if (layout.layerCount >= 1) {
        report.size = SizeTable::factor(static_cast<float>(layout.layerCount), static_cast<float>(layout.layerX[0]),
                                        static_cast<float>(layout.layerZ[0]));
        if (!report.size)
            report.problems.push_back("bottom layer " + std::to_string(layout.layerZ[0]) + "x" +
                                      std::to_string(layout.layerX[0]) + " is larger than 9x9");
        else if (*report.size <= 0.0f)
            report.problems.push_back("size factor " + std::to_string(*report.size) + " shrinks the board to nothing");
    }
    report.hidden = hiddenPairs(layout);
    for (const HiddenPair& pair : report.hidden) report.problems.push_back(describe(pair));
    return report;
}
