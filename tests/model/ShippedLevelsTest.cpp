// The game's own level files keep the rules the game relies on.
#include "board/DealPlayer.h"
#include "board/FaceDeal.h"
#include "board/FreedomRules.h"
#include "board/LayoutFile.h"
#include "board/LevelChecker.h"
#include "scene/Engine.h"
#include "scene/FileIo.h"
#include "scene/HeadlessPlatform.h"
#include "state/MahjongLevels.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

// Reads the level files the game ships with and holds them to the board rules, then tries the
// automatic player and the face dealer. The catalogue test goes through the engine's resources as
// the game does, while readShipped() parses the same files directly from the asset folder, so the
// two views can be compared. The hidden-tile test adds random removals, because a layout that is
// fine when full may go wrong once tiles are gone.
const std::string kAssets = TESSORA_ASSET_DIR;

Layout readShipped(const std::string& fileName) {
    const auto text = scene::readWholeFile(kAssets + "/Levels/" + fileName + ".txt");
    // Throwing gives the calling test a failure that names the file, with no empty layout to check
    // by mistake.
    if (!text) throw LayoutError(LayoutFault::MissingFile, -1, fileName);
    return LayoutFile::parse(*text);
}

TEST(ShippedLevels, CatalogueListsEveryLevelAndEachKeepsTheRules) {
    scene::HeadlessPlatform platform((std::filesystem::temp_directory_path() / "tessora-shipped").string());
    scene::Engine engine(platform, kAssets);
    levels::MahjongLevels catalogue;
    ASSERT_TRUE(catalogue.initializeLevels(
        [&engine](const std::string& path) { return engine.resources().text(path); }));
    EXPECT_GE(catalogue.DualLevels->size(), 40u);
    EXPECT_GE(catalogue.SingleLevels->size(), 40u);

    std::set<int> shifts;
    // The start values give way to the first level checked: 1000 is above its tile count and zero
    // is below it.
    int fewest = 1000, most = 0, tallest = 0;
    auto check = [&](const std::string& fileName, const std::string& name, float size, bool single) {
        SCOPED_TRACE(fileName);
        const Layout layout = readShipped(fileName);
        const LevelReport report = LevelChecker::check(layout, single);
        // Reports each problem as a failure of its own and goes on, so one run lists everything
        // wrong with a level.
        for (const auto& p : report.problems) ADD_FAILURE() << p;
        EXPECT_EQ(name, layout.name);
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 20u);
        EXPECT_FLOAT_EQ(size, *report.size);
        EXPECT_LE(layout.layerZ[0], 9);
        EXPECT_LE(layout.layerX[0], 9);
        shifts.insert(layout.layerShift.begin(), layout.layerShift.end());
        fewest = std::min(fewest, layout.tileCount);
        most = std::max(most, layout.tileCount);
        tallest = std::max(tallest, layout.layerCount);
    };
    for (const auto& l : *catalogue.DualLevels) check(l.fileName, l.levelName, l.size, false);
    for (const auto& l : *catalogue.SingleLevels) check(l.fileName, l.levelName, l.size, true);
    // Set equality works both ways: each shift from 1 to 4 is used by some level, and no other
    // value occurs.
    EXPECT_EQ(shifts, (std::set<int>{1, 2, 3, 4}));
    EXPECT_LE(fewest, 40);
    EXPECT_GE(most, 130);
    EXPECT_GE(tallest, 6);
}

TEST(ShippedLevels, DoubleSidedLevelsOfferTilesOnlyTheBackFrees) {
    for (int n = 1; n <= 40; ++n) {
        const Layout layout = readShipped("d" + std::to_string(n));
        const LevelReport report = LevelChecker::check(layout, false);
        // The comparison is strict because equal counts would mean that looking from the back adds
        // nothing to what the front already offers.
        EXPECT_GT(report.candidates, report.freeFront) << "d" << n;
    }
}

// A tile the rules call free on a side while a tile further out on that side overlaps it.
bool freeButHidden(const Layout& layout, const FreedomRules& rules, int x, int y, int z, bool back) {
    // A tile that is not free on this side cannot break the rule, so only free ones are searched
    // for a cover.
    if (!(back ? rules.freeFromBack(x, y, z) : rules.freeFromFront(x, y, z))) return false;
    const auto shift = [&](int layer) { return layout.layerShift[static_cast<std::size_t>(layer)]; };
    // Walks outward from two layers away, skipping the adjacent layer. With five layers, a tile on
    // layer 1 is compared with layers 3 and 4 from the front; from the back, a tile on layer 3 is
    // compared with layers 1 and 0. Both bounds are tested because the step may be either way.
    for (int n = back ? y - 2 : y + 2; n >= 0 && n < layout.layerCount; n += back ? -1 : 1)
        for (const CellOffset& o : FreedomRules::overlapCells(shift(y), shift(n)))
            if (rules.isTile(x + o.column, n, z + o.row)) return true;
    return false;
}

TEST(ShippedLevels, NoFreeTileIsHiddenUnderAnother) {
    // A fixed seed repeats the same removal orders on a given standard library, so a failure can
    // be reproduced.
    std::mt19937_64 rng(17);
    for (bool single : {false, true})
        for (int n = 1; n <= 40; ++n) {
            const std::string fileName = (single ? "s" : "d") + std::to_string(n);
            SCOPED_TRACE(fileName);
            Layout layout = readShipped(fileName);
            for (const HiddenPair& pair : LevelChecker::hiddenPairs(layout))
                ADD_FAILURE() << LevelChecker::describe(pair);
            // And through play: remove free tiles in random orders, faces aside, and look at
            // every tile still standing after each removal.
            const Layout start = layout;
            // Built once and asked again after each removal, so the loop relies on rules seeing
            // the changes made to layout.cells. With a private copy the list of free tiles would
            // never shrink and the loop would not end.
            const FreedomRules rules(layout);
            for (int order = 0; order < 3; ++order) {
                // Each order starts from the full board again. Only the cells are restored, since
                // nothing else in the layout changes.
                layout.cells = start.cells;
                bool hidden = false;
                while (!hidden) {
                    std::vector<TileCell> free;
                    for (int y = 0; y < layout.layerCount; ++y)
                        for (int z = 0; z < layout.layerZ[static_cast<std::size_t>(y)]; ++z)
                            for (int x = 0; x < layout.layerX[static_cast<std::size_t>(y)]; ++x) {
                                if (!rules.isTile(x, y, z)) continue;
                                // The back is looked at only for double-sided levels, as it is
                                // never in play in the others.
                                hidden = hidden || freeButHidden(layout, rules, x, y, z, false) ||
                                         (!single && freeButHidden(layout, rules, x, y, z, true));
                                if (rules.playable(x, y, z, playModeOf(single))) free.push_back({x, y, z});
                            }
                    EXPECT_FALSE(hidden) << "order " << order;
                    // No playable tile is left. That may be an empty board or a stuck one, and
                    // both simply end this order.
                    if (free.empty()) break;
                    // Tiles go one at a time and not in pairs, which also reaches boards that
                    // matching faces would not allow.
                    const TileCell t =
                        free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(rng)];
                    layout.cells[static_cast<std::size_t>(t.layer)].at(t.row, t.column) = 0;
                }
            }
        }
}

TEST(DealPlayer, IsDeterministicPerSeedAndWinsEasyBoards) {
    const Layout layout = readShipped("d1");
    const DealPlayer bot(layout, PlayMode::DoubleSided);
    for (std::uint64_t seed : {1u, 7u, 99u}) {
        // The same player object plays the seed twice, so this also shows that one game leaves
        // nothing behind that alters the next.
        const DealOutcome a = bot.play(seed), b = bot.play(seed);
        EXPECT_EQ(a.won, b.won);
        EXPECT_EQ(a.tilesLeft, b.tilesLeft);
        EXPECT_EQ(a.shufflesUsed, b.shufflesUsed);
    }
    // A single free row: every deal is won without a shuffle.
    const DealPlayer row(LayoutFile::parse("Row\n1\n1\n8\n4\n11111111\n"), PlayMode::SingleSided);
    const DealOutcome out = row.play(3);
    EXPECT_TRUE(out.won);
    // Eight tiles in the row make four pairs.
    EXPECT_EQ(out.pairsRemoved, 4);
    // Two tiles stacked can never both be free from the front: lost at once.
    const DealPlayer stack(LayoutFile::parse("Stack\n2\n1\n1\n4\n1\n1\n1\n4\n1\n"), PlayMode::SingleSided);
    EXPECT_FALSE(stack.play(3).won);
}

TEST(FaceDeal, PairsInTheModesRange) {
    std::mt19937_64 rng(5);
    // The upper bound is exclusive: hi - 1 turns it into the inclusive bound the distribution
    // expects.
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(rng); };
    for (bool single : {false, true}) {
        std::vector<int> seen;
        const auto faces = FaceDeal::deal(200, single, draw, [&](int f) { seen.push_back(f); });
        // The callback runs once for each pair and not for each tile: 200 tiles give 100 calls.
        EXPECT_EQ(seen.size(), 100u);
        std::multiset<int> all(faces.begin(), faces.end());
        for (int f : all) {
            EXPECT_GE(f, 1);
            EXPECT_LE(f, single ? 19 : 38);
            // Faces are handed out in pairs, so a face may occur two, four or more times but never
            // an odd number; an odd one would leave a tile without a partner.
            EXPECT_EQ(all.count(f) % 2, 0u);
        }
    }
}

} // namespace
