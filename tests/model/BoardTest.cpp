/*
 * Checks the board model on plain data, with no engine or asset folder. A layout text is parsed by
 * LayoutFile and handed to Board, which then answers where tiles stand, which can be played and
 * what remains after removals. The cases share one worked example, built afresh for each test, so
 * a test that removes tiles cannot disturb another. The last test leaves Board out and checks how
 * LayoutFile reports bad text.
 */
#include "board/Board.h"
#include "board/LayoutFile.h"

#include <gtest/gtest.h>

namespace {

// The worked example: a 2 x 3 bottom layer (shift type 4) under a 1 x 2 top layer (shift type 1).
const char* kWorkedExample = "Example\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n";

Board example() {
    return Board(LayoutFile::parse(kWorkedExample));
}

TEST(Board, WorkedExampleReadsSizesAndPlaces) {
    const Board board = example();
    EXPECT_EQ(board.layout().name, "Example");
    EXPECT_EQ(board.tileCount(), 8);
    // Sizes are half extents: n tiles have n - 1 gaps, so one gap of 0.001 comes off before
    // halving. Two layers give (0.307 * 2 - 0.001) / 2 = 0.3065.
    EXPECT_FLOAT_EQ(board.geometry().levelSizeY, ((0.306f + 0.001f) * 2.0f - 0.001f) * 0.5f);
    EXPECT_FLOAT_EQ(board.geometry().levelSizeZ, ((0.937f + 0.001f) * 2.0f - 0.001f) * 0.5f);
    EXPECT_FLOAT_EQ(board.geometry().levelSizeX, ((0.669f + 0.001f) * 3.0f - 0.001f) * 0.5f);
    const float px = 0.669f + 0.001f, py = 0.306f + 0.001f, pz = 0.937f + 0.001f;
    struct Expect {
        BoardCell cell;
        float x, y, z;
    };
    // Layers are centred on the origin. Three columns stand at -px, 0 and px, the two above them
    // at -px/2 and px/2; row 0 has the positive z, and a single row lies at z = 0.
    const Expect expected[] = {
        {{0, 0, 0}, -px, -py / 2, pz / 2}, {{0, 0, 1}, 0, -py / 2, pz / 2},
        {{0, 0, 2}, px, -py / 2, pz / 2},  {{0, 1, 0}, -px, -py / 2, -pz / 2},
        {{0, 1, 1}, 0, -py / 2, -pz / 2},  {{0, 1, 2}, px, -py / 2, -pz / 2},
        {{1, 0, 0}, -px / 2, py / 2, 0},   {{1, 0, 1}, px / 2, py / 2, 0},
    };
    const std::vector<BoardCell> cells = board.tileCells();
    ASSERT_EQ(cells.size(), 8u);
    for (std::size_t n = 0; n < cells.size(); ++n) {
        EXPECT_EQ(cells[n], expected[n].cell) << n; // build order: layer, row, column
        const TilePosition p = board.position(cells[n]);
        EXPECT_NEAR(p.x, expected[n].x, 1e-5f) << n;
        EXPECT_NEAR(p.y, expected[n].y, 1e-5f) << n;
        EXPECT_NEAR(p.z, expected[n].z, 1e-5f) << n;
    }
}

TEST(Board, PlayableBySideAndMode) {
    const Board board = example();
    struct Case {
        BoardCell cell;
        Side side;
        PlayMode mode;
        bool playable;
    };
    // The top tiles cover the bottom layer from the front. From the back, {0, 0, 0} has an open
    // end while {0, 1, 1} is held between two neighbours. A cell outside the layout is simply not
    // playable.
    const Case cases[] = {
        {{1, 0, 0}, Side::Front, PlayMode::DoubleSided, true},
        {{1, 0, 1}, Side::Front, PlayMode::SingleSided, true},
        {{0, 0, 0}, Side::Front, PlayMode::DoubleSided, false},
        {{0, 0, 0}, Side::Back, PlayMode::DoubleSided, true},
        {{0, 0, 0}, Side::Back, PlayMode::SingleSided, false},
        {{0, 1, 1}, Side::Back, PlayMode::DoubleSided, false},
        {{1, 0, 0}, Side::Back, PlayMode::DoubleSided, false},
        {{5, 5, 5}, Side::Front, PlayMode::DoubleSided, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board.playable(c.cell, c.side, c.mode), c.playable)
            << c.cell.layer << c.cell.row << c.cell.column << static_cast<int>(c.side)
            << static_cast<int>(c.mode);
    // Six is the two top tiles from the front plus the four bottom tiles in columns 0 and 2 from
    // the back; single-sided play leaves just the top two.
    EXPECT_EQ(board.playableCount(PlayMode::DoubleSided), 6);
    EXPECT_EQ(board.playableCount(PlayMode::SingleSided), 2);
}

TEST(Board, RemovedAndRestoredCells) {
    Board board = example();
    EXPECT_TRUE(board.removeTile({1, 0, 0}));
    EXPECT_FALSE(board.removeTile({1, 0, 0})); // a repeated removal changes nothing
    EXPECT_FALSE(board.removeTile({9, 0, 0}));
    EXPECT_EQ(board.tileCount(), 7);
    EXPECT_TRUE(board.cellClear({1, 0, 0}));
    EXPECT_FALSE(board.cellClear({1, 0, 1}));
    EXPECT_TRUE(board.cellClear({7, 0, 0})); // outside the layout: clear
    EXPECT_EQ(board.tileCells().size(), 7u);
    EXPECT_FALSE(board.restoreTile({1, 0, 1})); // occupied
    EXPECT_TRUE(board.restoreTile({1, 0, 0}));
    EXPECT_EQ(board.tileCount(), 8);
    // Everything not listed goes, so the count falls from 8 to 2.
    board.standOnly({{0, 1, 2}, {1, 0, 1}});
    EXPECT_EQ(board.tileCount(), 2);
    EXPECT_EQ(board.tileCells(), (std::vector<BoardCell>{{0, 1, 2}, {1, 0, 1}}));
}

TEST(Board, LoaderAnswersWithTheFault) {
    struct Case {
        std::optional<std::string> text;
        LayoutFile::Tiles tiles;
        std::optional<LayoutFault> fault;
    };
    // The explicit length 7 keeps the zero byte and what follows it; without it the string would
    // end at "Bin". The same three-tile text fails or loads depending on the Tiles argument alone.
    const Case cases[] = {
        {std::nullopt, LayoutFile::Tiles::Any, LayoutFault::MissingFile},
        {std::string("Bin\0ary", 7), LayoutFile::Tiles::Any, LayoutFault::NotText},
        {std::string("Bad\n1\n1\nx\n4\n"), LayoutFile::Tiles::Any, LayoutFault::NotAnInteger},
        {std::string("Odd\n1\n1\n3\n4\n111\n"), LayoutFile::Tiles::Even, LayoutFault::OddTileCount},
        {std::string("Odd\n1\n1\n3\n4\n111\n"), LayoutFile::Tiles::Any, std::nullopt},
        {std::string(kWorkedExample), LayoutFile::Tiles::Even, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto loaded = LayoutFile::load("Levels/d7", c.text, c.tiles);
        ASSERT_EQ(loaded.ok(), !c.fault) << (c.text ? *c.text : "none");
        if (!c.fault) continue;
        EXPECT_EQ(loaded.reason(), *c.fault);
        if (*c.fault == LayoutFault::MissingFile) {
            EXPECT_NE(loaded.message().find("Levels/d7"), std::string::npos);
        }
    }
    EXPECT_NE(LayoutFile::read("Bad\n1\n1\nx\n4\n").message().find("line 4"), std::string::npos);
}

} // namespace
