#include "board/LevelChecker.h"

#include "board/FreedomRules.h"
#include "board/SizeTable.h"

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

    if (layout.name.empty() || layout.name == "\r") report.problems.push_back("no display name on line 1");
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
    return report;
}
