/*
 * Writes small level files through BoardFixture and checks the catalogue that
 * levels::MahjongLevels builds from them. initializeLevels probes numbered names, d1, d2 and on
 * for the double-sided list and s1 and on for the single-sided one, and stops at the first missing
 * number. A file that exists but cannot be used is skipped and logged, and it turns the result
 * false without ending the probe. readCurrentLevel gives the reason for one file, and
 * calcCurrentSize turns layer count and extent into the size stored with each entry.
 */
#include "BoardFixture.h"

#include "board/LayoutError.h"
#include "board/LayoutFile.h"
#include "state/MahjongLevels.h"

namespace {

class MahjongLevelsTest : public BoardFixture {};

TEST_F(MahjongLevelsTest, ProbesEachModeUntilTheFirstGap) {
    // d3 is absent, so d4 must stay unlisted although it exists. The single-sided numbering starts
    // afresh at s1.
    for (const char* f : {"d1", "d2", "d4", "s1"})
        writeLevel(f, std::string("Level ") + f + "\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n");
    levels::MahjongLevels catalogue;
    ASSERT_TRUE(catalogue.initializeLevels(resources()));
    ASSERT_EQ(catalogue.DualLevels->size(), 2u);
    EXPECT_EQ((*catalogue.DualLevels)[0].fileName, "d1");
    EXPECT_EQ((*catalogue.DualLevels)[1].fileName, "d2");
    EXPECT_EQ((*catalogue.DualLevels)[1].levelName, "Level d2");
    ASSERT_EQ(catalogue.SingleLevels->size(), 1u);
    const levels::CatalogueLevel& s = (*catalogue.SingleLevels)[0];
    EXPECT_EQ(s.fileName, "s1");
    EXPECT_FALSE(s.solved);
    EXPECT_EQ(s.solveTime, 0.0f);
    // The file has two layers, and each layer beyond the first takes 0.062 off the 1.98 for this
    // extent.
    EXPECT_FLOAT_EQ(s.size, 1.98f - 1 * 0.062f);
}

TEST_F(MahjongLevelsTest, NoSingleFilesGiveAnEmptyList) {
    writeLevel("d1", "A\n1\n1\n2\n4\n11\n");
    levels::MahjongLevels catalogue;
    ASSERT_TRUE(catalogue.initializeLevels(resources()));
    ASSERT_TRUE(catalogue.SingleLevels.has_value());
    EXPECT_TRUE(catalogue.SingleLevels->empty());
}

TEST_F(MahjongLevelsTest, SizeTable) {
    struct Case {
        float l, w, h, size;
    };
    // The expected sizes are a base less a step for each layer after the first: 8 layers give 0.68
    // - 7 * 0.01.
    const Case cases[] = {
        {2, 3, 2, 1.98f - 0.062f}, {8, 4, 9, 0.68f - 7 * 0.01f}, {1, 6, 6, 1.0f},
        {1, 1, 0, 0.0f},           {3, 2, 2, 2.9f - 2 * 0.117f}, {5, 5, 7, 0.86f - 4 * 0.014f}};
    levels::MahjongLevels catalogue;
    for (const Case& c : cases) {
        catalogue.calcCurrentSize(c.l, c.w, c.h);
        EXPECT_FLOAT_EQ(catalogue.currentSize, c.size) << c.l << " " << c.w << " " << c.h;
    }
    // An extent of 10 has no factor and throws. One negative extent is harmless while the other
    // still selects a base, but two negative ones throw.
    EXPECT_THROW(catalogue.calcCurrentSize(1, 10, 3), LayoutError);
    catalogue.calcCurrentSize(1, 3, -1);
    EXPECT_FLOAT_EQ(catalogue.currentSize, 1.98f);
    EXPECT_THROW(catalogue.calcCurrentSize(1, -2, -3), LayoutError);
}

TEST_F(MahjongLevelsTest, AMalformedOrOversizedFileIsLeftOutWithALogLineAndTheLaterOnesListed) {
    struct Case {
        std::string text;
        LayoutFault fault;
    };
    // The NUL text needs its explicit length of 14 to keep the zero byte, and the digit after it
    // sits in a separate literal because "\01" would be read as one octal escape.
    const Case cases[] = {{"Short\n1\n2", LayoutFault::TooFewLines},
                          {"Words\none\n2\n3\n", LayoutFault::NotAnInteger},
                          {"Wide\n1\n3\n10\n", LayoutFault::NoSizeFactor},
                          {std::string("Nul\n1\n1\n2\n4\n1\0", 14) + "1\n", LayoutFault::NotText}};
    for (const Case& c : cases) {
        writeLevel("d1", "Good\n1\n1\n2\n4\n11\n");
        writeLevel("d2", c.text);
        writeLevel("d3", "Good\n1\n1\n2\n4\n11\n");
        scene::Log::clear();
        levels::MahjongLevels catalogue;
        const auto read = catalogue.readCurrentLevel(resources(), "Levels/d2");
        if (read) {
            ADD_FAILURE() << c.text;
        } else {
            EXPECT_EQ(read.reason(), c.fault);
        }
        // False reports the bad d2, yet d1 and d3 are both listed: unlike a missing file, a bad
        // one does not end the probe.
        EXPECT_FALSE(catalogue.initializeLevels(resources()));
        ASSERT_EQ(catalogue.DualLevels->size(), 2u);
        EXPECT_EQ(catalogue.DualLevels->at(1).fileName, "d3");
        EXPECT_TRUE(scene::Log::contains("Levels/d2")) << c.text;
        EXPECT_TRUE(scene::Log::contains("left out")) << c.text;
    }
    // The single-sided list is still built after a bad double-sided file.
    writeLevel("s1", "Solo\n1\n1\n2\n4\n11\n");
    levels::MahjongLevels catalogue;
    // The result is not checked here, since d2 still holds the last bad text from the loop.
    catalogue.initializeLevels(resources());
    EXPECT_EQ(catalogue.SingleLevels->size(), 1u);
}

TEST_F(MahjongLevelsTest, ALevelNameInLatin1IsListedInUtf8) {
    // The byte E9 followed by a space is not valid UTF-8, so the name is taken as Latin-1 and E9
    // becomes C3 A9. The second file already holds that pair and must not be converted twice.
    writeLevel("d1", "Caf\xE9 \xA9\n1\n1\n2\n4\n11\n");
    writeLevel("d2", "Caf\xC3\xA9\n1\n1\n2\n4\n11\n");
    levels::MahjongLevels catalogue;
    ASSERT_TRUE(catalogue.initializeLevels(resources()));
    EXPECT_EQ(catalogue.DualLevels->at(0).levelName, "Caf\xC3\xA9 \xC2\xA9");
    EXPECT_EQ(catalogue.DualLevels->at(1).levelName, "Caf\xC3\xA9") << "UTF-8 stays as it is";
}

TEST_F(MahjongLevelsTest, MissingFileReadsAsNoLevel) {
    levels::MahjongLevels catalogue;
    // A marker value: a failed read must leave the size and the name as they were.
    catalogue.currentSize = 0.5f;
    const auto read = catalogue.readCurrentLevel(resources(), "Levels/d9");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.reason(), LayoutFault::MissingFile);
    EXPECT_EQ(catalogue.currentSize, 0.5f);
    EXPECT_FALSE(catalogue.currentName.has_value());
}

} // namespace
