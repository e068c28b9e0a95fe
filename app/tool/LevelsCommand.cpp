#include "app/tool/Commands.h"

#include "board/DealPlayer.h"
#include "board/LayoutFile.h"
#include "board/LevelChecker.h"
#include "scene/Engine.h"
#include "scene/HeadlessPlatform.h"
#include "scene/Log.h"
#include "state/MahjongLevels.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace tool {

namespace {

// Enough seeded deals per level to tell an easy level from a hard one, few enough for CI.
constexpr int kDeals = 40;

struct Row {
    std::string file, name;
    LevelReport report;
    double share = 0.0;
};

// Reads, checks and plays every level of one mode; false when any breaks the rules.
template <class Entry>
bool checkMode(const std::vector<Entry>& entries, bool single, const scene::Resources& resources, std::vector<Row>& rows) {
    bool ok = true;
    for (const Entry& entry : entries) {
        Row row{entry.fileName, entry.levelName, {}, 0.0};
        try {
            const auto text = resources.text("Levels/" + entry.fileName);
            if (!text) throw LayoutError(LayoutFault::MissingFile, -1, "");
            const Layout layout = LayoutFile::parse(*text);
            row.report = LevelChecker::check(layout, single);
            if (row.report.ok()) row.share = DealPlayer(layout, single).winShare(kDeals);
        } catch (const LayoutError& e) {
            row.report.problems.push_back(e.what());
        }
        ok = ok && row.report.ok();
        rows.push_back(std::move(row));
    }
    return ok;
}

} // namespace

int levelsCommand(const app::CommonOptions& options) {
    if (options.rest.size() != 1) {
        std::fputs("usage: tessora-tool levels DIR\n", stderr);
        return 1;
    }
    const std::string dir = options.rest[0];
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "tessora-tool levels: %s is not a folder\n", dir.c_str());
        return 2;
    }
    const std::string data = options.dataDir.value_or((std::filesystem::temp_directory_path() / "tessora-levels").string());
    scene::HeadlessPlatform platform(data);
    scene::Engine engine(platform, dir);

    levels::MahjongLevels catalogue;
    const bool probed = catalogue.initializeLevels();
    if (!probed)
        for (const auto& line : scene::Log::lines()) std::fprintf(stderr, "%s\n", line.c_str());

    std::vector<Row> rows;
    bool ok = checkMode(*catalogue.DualLevels, false, engine.resources(), rows);
    const std::size_t dualRows = rows.size();
    ok = checkMode(*catalogue.SingleLevels, true, engine.resources(), rows) && ok;

    std::printf("%-6s %-20s %5s %6s %6s %5s %5s %6s  %s\n", "file", "name", "tiles", "layers", "size", "front", "back",
                "won", "problems");
    int fewest = 0, most = 0;
    double lowest[2] = {1.0, 1.0}, highest[2] = {0.0, 0.0}, sum[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int mode = i < dualRows ? 0 : 1;
        std::string problems;
        for (const auto& p : r.report.problems) problems += (problems.empty() ? "" : "; ") + p;
        std::printf("%-6s %-20s %5d %6d %6.3f %5d %5d %5.0f%%  %s\n", r.file.c_str(), r.name.c_str(), r.report.tiles,
                    r.report.layers, static_cast<double>(r.report.size.value_or(0.0f)), r.report.freeFront,
                    r.report.freeBack, r.share * 100.0, problems.c_str());
        fewest = i == 0 ? r.report.tiles : std::min(fewest, r.report.tiles);
        most = std::max(most, r.report.tiles);
        lowest[mode] = std::min(lowest[mode], r.share);
        highest[mode] = std::max(highest[mode], r.share);
        sum[mode] += r.share;
    }
    const std::size_t counts[2] = {dualRows, rows.size() - dualRows};
    std::printf("levels: %zu double-sided, %zu single-sided; tiles %d to %d\n", counts[0], counts[1], fewest, most);
    const char* modeNames[2] = {"double-sided", "single-sided"};
    for (int m = 0; m < 2; ++m)
        if (counts[m] > 0)
            std::printf("bot wins (%d deals, %d shuffles) %s: %.0f%% to %.0f%%, mean %.0f%%\n", kDeals, DealPlayer::kShuffles,
                        modeNames[m], lowest[m] * 100.0, highest[m] * 100.0, sum[m] * 100.0 / static_cast<double>(counts[m]));
    if (!probed) std::puts("the catalogue stopped at a malformed file");
    if (counts[0] == 0 && counts[1] == 0) std::puts("no levels found");
    return ok && probed && !rows.empty() ? 0 : 1;
}

} // namespace tool
