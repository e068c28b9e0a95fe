#include "board/FreedomRules.h"
#include "board/LayoutFile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

double dr(int shift) {
    return (shift == 1 || shift == 2) ? 0.5 : 0.0;
}
double dc(int shift) {
    return (shift == 1 || shift == 3) ? 0.5 : 0.0;
}

TEST(FreedomRules, CoverTableIsTheOverlapRuleOnAlignedPositions) {
    for (int own = 1; own <= 4; ++own)
        for (int nb = 1; nb <= 4; ++nb) {
            SCOPED_TRACE(std::to_string(own) + " vs " + std::to_string(nb));
            std::set<std::pair<int, int>> expected;
            for (int c = -2; c <= 2; ++c)
                for (int r = -2; r <= 2; ++r)
                    if (std::abs((c + dc(nb)) - dc(own)) < 1.0 && std::abs((r + dr(nb)) - dr(own)) < 1.0)
                        expected.insert({c, r});
            const auto cells = FreedomRules::coverCells(own, nb);
            ASSERT_TRUE(cells.has_value());
            std::set<std::pair<int, int>> got;
            for (const CellOffset& o : *cells) got.insert({o.column, o.row});
            EXPECT_EQ(got, expected);
            EXPECT_EQ(got.size(), cells->size());
        }
}

TEST(FreedomRules, UnknownShiftTypes) {
    EXPECT_EQ(FreedomRules::coverCells(5, 5)->size(), 1u);
    EXPECT_FALSE(FreedomRules::coverCells(5, 4).has_value());
    EXPECT_FALSE(FreedomRules::coverCells(4, 0).has_value());
    // Shift 5 next to shift 4: nothing of the first is free towards the second.
    const Layout l = LayoutFile::parse("N\n2\n1\n1\n4\n1\n1\n3\n5\n001\n");
    const FreedomRules rules(l);
    EXPECT_FALSE(rules.freeFromBack(2, 1, 0));
    EXPECT_TRUE(rules.freeFromFront(2, 1, 0));
    EXPECT_FALSE(rules.freeFromFront(0, 0, 0));
}

TEST(FreedomRules, WorkedExample) {
    const Layout l = LayoutFile::parse("Example\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n");
    const FreedomRules rules(l);
    for (int x = 0; x < 2; ++x) {
        EXPECT_TRUE(rules.freeFromFront(x, 1, 0));
        EXPECT_FALSE(rules.freeFromBack(x, 1, 0));
    }
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 3; ++x) {
            EXPECT_FALSE(rules.freeFromFront(x, 0, z)) << x << "," << z;
            EXPECT_EQ(rules.freeFromBack(x, 0, z), x != 1) << x << "," << z;
        }
}

TEST(FreedomRules, SideRule) {
    // Row 0: edge columns pass though tiles stand beside them; row 1: a gap on the left frees;
    // row 2: a 2 blocks sideways; row 3: tiles on both sides block.
    const Layout l = LayoutFile::parse("N\n1\n4\n5\n4\n11111\n10110\n21200\n11100\n");
    const FreedomRules rules(l);
    EXPECT_TRUE(rules.sideFree(0, 0, 0));
    EXPECT_TRUE(rules.sideFree(4, 0, 0));
    EXPECT_FALSE(rules.sideFree(2, 0, 0));
    EXPECT_TRUE(rules.sideFree(2, 0, 1));
    EXPECT_FALSE(rules.sideFree(1, 0, 2));
    EXPECT_FALSE(rules.sideFree(1, 0, 3));
    // A one-layer board: both sides reduce to the side rule.
    EXPECT_EQ(rules.freeFromFront(2, 0, 0), rules.sideFree(2, 0, 0));
    EXPECT_EQ(rules.freeFromBack(2, 0, 1), rules.sideFree(2, 0, 1));
    // Cells that are no tile position are never free and never read out of range.
    EXPECT_FALSE(rules.sideFree(1, 0, 9));
    EXPECT_FALSE(rules.sideFree(1, 3, 0));
    EXPECT_FALSE(rules.freeFromFront(-1, 0, 0));
}

TEST(FreedomRules, ValueTwoBlocksSidewaysButCoversNothing) {
    const Layout l = LayoutFile::parse("N\n2\n1\n3\n4\n111\n1\n3\n4\n020\n");
    const FreedomRules rules(l);
    EXPECT_TRUE(rules.cellClear(1, 1, 0));
    EXPECT_TRUE(rules.freeFromFront(0, 0, 0));
    EXPECT_TRUE(rules.cellClear(7, 0, 0));
    EXPECT_FALSE(rules.cellClear(1, 0, 0));
}

} // namespace
