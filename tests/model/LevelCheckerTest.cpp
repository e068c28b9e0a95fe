// The hidden-tile rule of the level checker: overlapping tiles two or more layers apart need a
// chain of overlapping tiles between them, or a tile counts free while another hides it.
#include "board/LevelChecker.h"
#include "board/FreedomRules.h"
#include "board/LayoutFile.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct HiddenCase {
    const char* what;
    const char* layout;
    std::vector<HiddenPair> expected;
};

TEST(LevelChecker, HiddenFreeTiles) {
    const HiddenCase cases[] = {
        {"a hole in the middle layer",
         "Hole\n3\n1\n3\n4\n111\n1\n3\n4\n101\n1\n3\n4\n010\n",
         {{{1, 0, 0}, {1, 2, 0}, true, true}}},
        {"the same stack filled", "Solid\n3\n1\n3\n4\n111\n1\n3\n4\n111\n1\n3\n4\n010\n", {}},
        {"the worked example", "Example\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n", {}},
        // Layer 1 covers both ends, but with different tiles: removing the one over the bottom
        // tile frees it while the top tile still hides it.
        {"covered at both ends by no common tile",
         "Apart\n3\n2\n2\n4\n00\n10\n2\n2\n2\n10\n01\n2\n1\n1\n0\n1\n",
         {{{0, 0, 1}, {0, 2, 1}, false, false}}},
        {"a shifted chain", "Chain\n3\n2\n2\n4\n00\n10\n2\n2\n2\n10\n11\n2\n1\n1\n0\n1\n", {}},
        // Four layers with a hole at layer 2: the bottom tile is covered, the top one counts free
        // from the back; layer 1 counts free from the front.
        {"three layers apart",
         "Tall\n4\n1\n1\n4\n1\n1\n1\n4\n1\n1\n1\n4\n0\n1\n1\n4\n1\n",
         {{{0, 0, 0}, {0, 3, 0}, false, true}, {{0, 1, 0}, {0, 3, 0}, true, true}}},
        {"a solid tower", "Tower\n4\n1\n1\n4\n1\n1\n1\n4\n1\n1\n1\n4\n1\n1\n1\n4\n1\n", {}},
        // Value 2 stands no tile: it is a hole like 0.
        {"a 2 in the middle layer",
         "Two\n3\n1\n1\n4\n1\n1\n1\n4\n2\n1\n1\n4\n1\n",
         {{{0, 0, 0}, {0, 2, 0}, true, true}}},
    };
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Layout layout = LayoutFile::parse(c.layout);
        const auto hidden = LevelChecker::hiddenPairs(layout);
        ASSERT_EQ(hidden.size(), c.expected.size());
        for (std::size_t i = 0; i < hidden.size(); ++i) {
            EXPECT_EQ(hidden[i].lower, c.expected[i].lower);
            EXPECT_EQ(hidden[i].upper, c.expected[i].upper);
            EXPECT_EQ(hidden[i].lowerOpen, c.expected[i].lowerOpen);
            EXPECT_EQ(hidden[i].upperOpen, c.expected[i].upperOpen);
        }
        // Each pair is a problem of the level, named by its cells.
        const LevelReport report = LevelChecker::check(layout, false);
        EXPECT_EQ(report.hidden.size(), c.expected.size());
        for (const HiddenPair& pair : c.expected) {
            const std::string cell = "layer " + std::to_string(pair.upper.layer) + " row " +
                                     std::to_string(pair.upper.row) + " column " +
                                     std::to_string(pair.upper.column);
            const bool named =
                std::any_of(report.problems.begin(), report.problems.end(),
                            [&](const std::string& p) { return p.find(cell) != std::string::npos; });
            EXPECT_TRUE(named) << cell;
        }
    }
}

TEST(LevelChecker, WithoutAChainATileTurnsFreeUnderAnother) {
    Layout layout = LayoutFile::parse("Apart\n3\n2\n2\n4\n00\n10\n2\n2\n2\n10\n01\n2\n1\n1\n0\n1\n");
    const FreedomRules rules(layout);
    ASSERT_TRUE(rules.overlaps(0, 0, 1, 0, 2, 1));
    EXPECT_FALSE(rules.freeFromFront(0, 0, 1));
    // The layer 1 tile over the bottom one is free from the front, nothing on layer 2 over it.
    ASSERT_TRUE(rules.freeFromFront(0, 1, 0));
    layout.cells[1].at(0, 0) = 0;
    EXPECT_TRUE(rules.freeFromFront(0, 0, 1));
}

TEST(FreedomRules, OverlapCellsAcrossAnyLayers) {
    // Types outside 1 to 4 stand unshifted for the overlap, though the cover rule refuses them.
    EXPECT_EQ(FreedomRules::overlapCells(5, 4).size(), 1u);
    EXPECT_EQ(FreedomRules::overlapCells(4, 1).size(), 4u);
    EXPECT_EQ(FreedomRules::overlapCells(2, 2).size(), 1u);
    const Layout l = LayoutFile::parse("Example\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n");
    const FreedomRules rules(l);
    EXPECT_TRUE(rules.overlaps(0, 1, 0, 1, 0, 1));
    EXPECT_TRUE(rules.overlaps(1, 0, 1, 0, 1, 0));
    EXPECT_FALSE(rules.overlaps(0, 1, 0, 2, 0, 0));
    EXPECT_FALSE(rules.overlaps(0, 1, 0, 0, 5, 0));
}

} // namespace

namespace {

std::string towerText(int layers, int hole) {
    std::string text = "Tower\n" + std::to_string(layers) + "\n";
    for (int l = 0; l < layers; ++l) text += std::string("1\n1\n4\n") + (l == hole ? "0" : "1") + "\n";
    return text;
}

} // namespace

TEST(LevelChecker, TallTowersAreCheckedWholeOrRefusedForTheirHeight) {
    // A hole halfway up a 61-layer tower: every tile below it with every tile above it.
    const Layout holed = LayoutFile::parse(towerText(61, 30));
    const auto hidden = LevelChecker::hiddenPairs(holed);
    EXPECT_EQ(hidden.size(), 30u * 30u);
    EXPECT_EQ(hidden.front().lower, (TileCell{0, 0, 0}));
    EXPECT_EQ(hidden.front().upper, (TileCell{0, 31, 0}));
    EXPECT_EQ(hidden.back().lower, (TileCell{0, 29, 0}));
    EXPECT_EQ(hidden.back().upper, (TileCell{0, 60, 0}));
    EXPECT_TRUE(LevelChecker::hiddenPairs(LayoutFile::parse(towerText(61, -1))).empty());

    // Past any height the size table gives a factor above 0 for, the search is not run at all.
    const LevelReport tall = LevelChecker::check(LayoutFile::parse(towerText(5000, 2500)), false);
    EXPECT_FALSE(tall.ok());
    EXPECT_TRUE(tall.hidden.empty());
    EXPECT_TRUE(std::any_of(tall.problems.begin(), tall.problems.end(), [](const std::string& p) {
        return p.find("hidden tiles not checked") != std::string::npos;
    }));
}
