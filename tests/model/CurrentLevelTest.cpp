/*
 * Runs the level object against a headless engine: layouts are read from files, tiles are dealt
 * and placed under the "pyramid" container, and the census counts the free tiles and the pairs
 * among them. The usual path is to set the mode and file name, read the layout, build, then count.
 * Tile names tie the steps together, since they carry cell, face and running number and the tests
 * read them back. Clearing is followed by a frame, because destroyed tiles leave the tree only
 * then. Faces are random, so the tests check properties of a deal and not fixed faces.
 */
#include "BoardFixture.h"

#include "board/CompFreePair.h"
#include "board/LayoutFile.h"
#include "board/currentLevel.h"
#include "scene/Api.h"
#include "state/PlayerChoices.h"

#include <algorithm>
#include <map>
#include <set>

namespace {


class CurrentLevelTest : public BoardFixture {
protected:
    // What the session would hand the level: its mode and the chosen file.
    GameSettings::PlayerChoices choices_;
    // Must run before the layout is read, because the file name comes from here. A later change to
    // choices_ does not alter the level's mode until this is called again.
    void choose(currentLevel& level) const {
        level.singleSided = choices_.singleSided();
        level.layoutFileName = choices_.chosen().file;
    }

    // Sets the double-sided file only. A test that wants the example in single-sided mode has to
    // set choices_.single.file to "d1" itself, or chosen() gives another entry.
    currentLevel readExample() {
        writeLevel("d1", kWorkedExample);
        choices_.dual.file = "d1";
        currentLevel level(engine());
        choose(level);
        level.readLevelFromAssets();
        return level;
    }
    // A one-row board whose tiles stand two columns apart, so that every tile is free; the tile
    // objects are made by hand to give the census exactly these faces.
    currentLevel freeRow(const std::vector<int>& faces) {
        // The gaps keep tiles from blocking each other sideways. Three faces give "10101", five
        // columns with tiles in 0, 2 and 4, which is why the names below use column 2 * i.
        std::string row;
        for (std::size_t i = 0; i < faces.size(); ++i) row += i == 0 ? "1" : "01";
        currentLevel level(engine());
        choose(level);
        level.setLayout(LayoutFile::parse("Row\n1\n1\n" + std::to_string(row.size()) + "\n4\n" + row + "\n"));
        for (std::size_t i = 0; i < faces.size(); ++i) {
            // The name is the one place where the wanted face is given to the tile, so it has to
            // follow the tileName format for the census to find it.
            auto& tile = engine().tree().createObject(
                currentLevel::tileName(0, 0, static_cast<int>(2 * i), faces[i], static_cast<int>(i)));
            tile.setTag("block");
            level.blocksOnLevel.push_back(&tile);
        }
        return level;
    }
};

TEST_F(CurrentLevelTest, WorkedExampleReadsAndSizes) {
    const currentLevel level = readExample();
    EXPECT_EQ(level.LevelName, "Example");
    EXPECT_EQ(level.LayerCount, 2);
    EXPECT_EQ(level.MaxLayerZ, 2);
    EXPECT_EQ(level.MaxLayerX, 3);
    EXPECT_EQ(level.blocksCount, 8);
    // The matrix is indexed layer, row, column; this is the last tile of the bottom layer.
    EXPECT_EQ(level.LevelMatrix[0][1][2], 1);
    EXPECT_FLOAT_EQ(level.LevelSizeY, ((0.306f + 0.001f) * 2.0f - 0.001f) * 0.5f);
    EXPECT_FLOAT_EQ(level.LevelSizeZ, ((0.937f + 0.001f) * 2.0f - 0.001f) * 0.5f);
    EXPECT_FLOAT_EQ(level.LevelSizeX, ((0.669f + 0.001f) * 3.0f - 0.001f) * 0.5f);
}

TEST_F(CurrentLevelTest, WorkedExampleBuildsNamesAndPlacesTiles) {
    currentLevel level = readExample();
    level.buildLevel();
    ASSERT_EQ(level.blocksOnLevel.size(), 8u);
    const float px = 0.669f + 0.001f, py = 0.306f + 0.001f, pz = 0.937f + 0.001f;
    struct Expect {
        int layer, row, column;
        float x, y, z;
    };
    const Expect expected[] = {
        {0, 0, 0, -px, -py / 2, pz / 2}, {0, 0, 1, 0, -py / 2, pz / 2}, {0, 0, 2, px, -py / 2, pz / 2},
        {0, 1, 0, -px, -py / 2, -pz / 2}, {0, 1, 1, 0, -py / 2, -pz / 2}, {0, 1, 2, px, -py / 2, -pz / 2},
        {1, 0, 0, -px / 2, py / 2, 0}, {1, 0, 1, px / 2, py / 2, 0},
    };
    // A multiset keeps repeated faces, so the parity check after the loop sees how often each face
    // was dealt.
    std::multiset<int> faces;
    for (int n = 0; n < 8; ++n) {
        const Expect& e = expected[n];
        scene::GameObject* tile = level.blocksOnLevel[static_cast<std::size_t>(n)];
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->tag(), "block");
        EXPECT_EQ(tile->parent(), engine().tree().find("pyramid"));
        const auto parts = currentLevel::parseTileName(tile->name());
        ASSERT_TRUE(parts) << tile->name();
        EXPECT_EQ(parts->layer, e.layer);
        EXPECT_EQ(parts->row, e.row);
        EXPECT_EQ(parts->column, e.column);
        // Numbers follow build order, layer then row then column, so a tile's number equals its
        // index in blocksOnLevel on a fresh build.
        EXPECT_EQ(parts->number, n);
        EXPECT_EQ(tile->name(), currentLevel::tileName(e.layer, e.row, e.column, parts->face, n));
        faces.insert(parts->face);
        const scene::Vec3 p = tile->transform().position();
        EXPECT_NEAR(p.x, e.x, 1e-5f) << n;
        EXPECT_NEAR(p.y, e.y, 1e-5f) << n;
        EXPECT_NEAR(p.z, e.z, 1e-5f) << n;
    }
    for (int f : faces) EXPECT_EQ(faces.count(f) % 2, 0u) << f;

    // Freedom from each side through the board model, and the census over both sides.
    for (int x = 0; x < 2; ++x) EXPECT_TRUE(level.checkRemoveFromFront(x, 1, 0));
    // These calls take column, layer, row, unlike the matrix and tileName, which begin with the
    // layer. Here (0, 0, 0) is a bottom tile covered by the top layer.
    EXPECT_FALSE(level.checkRemoveFromFront(0, 0, 0));
    EXPECT_TRUE(level.checkRemoveFromBack(0, 0, 0));
    EXPECT_FALSE(level.checkRemoveFromBack(1, 0, 1));
    // An unknown side name is treated as the back: the bottom corner tile can be removed and the
    // top tile, free only from the front, cannot.
    level.currentSide = "sideways";
    EXPECT_TRUE(level.checkRemovePossibility(0, 0, 0));
    EXPECT_FALSE(level.checkRemovePossibility(0, 1, 0));
    level.countFreePair();
    EXPECT_EQ(level.availableBlocksCount, 6);
}

// The deal loop tries deals on their faces alone; that census must be the one the tiles give.
TEST_F(CurrentLevelTest, ADealsFaceCensusMatchesTheCensusOfItsTiles) {
    choices_.single.file = "d1";
    for (const bool single : {false, true}) {
        choices_.mode = (single) ? GameSettings::Mode::SingleSided : GameSettings::Mode::DoubleSided;
        currentLevel level = readExample();
        EXPECT_EQ(level.freeTileCount(), single ? 2 : 6);
        for (int deal = 0; deal < 40; ++deal) {
            // The prediction is made before the tiles of this deal exist, so it can rest only on
            // the faces and the layout. The same faces are then placed, and the count taken from
            // the objects must agree.
            const std::vector<int> faces = level.dealFaces();
            const int predicted = level.freePairCount(faces);
            level.clearBlocksOnScene();
            level.placeTiles(faces);
            EXPECT_EQ(predicted, level.countFreePair()) << "single " << single << " deal " << deal;
            // Removes the previous deal's tiles from the tree before the next round places its
            // own.
            endFrame();
        }
    }
    // A tower: from the front only its top is free, from the back only its bottom.
    writeLevel("d1", "Tower\n3\n1\n1\n4\n1\n1\n1\n4\n1\n1\n1\n4\n1\n");
    // Three tiles are an odd number, which reading accepts; only a build would refuse it, and this
    // test never builds.
    choices_.mode = GameSettings::Mode::DoubleSided;
    currentLevel tower(engine());
    choose(tower);
    tower.readLevelFromAssets();
    EXPECT_EQ(tower.freeTileCount(), 2);
    // Changing the flag is enough: the free count is worked out from the current mode, with no
    // second read.
    tower.singleSided = true;
    EXPECT_EQ(tower.freeTileCount(), 1);
}

TEST_F(CurrentLevelTest, TileNameFormatAndParse) {
    EXPECT_EQ(currentLevel::tileName(2, 0, 5, 17, 40), "y_2_z_0_x_5_17_40");
    const auto p = currentLevel::parseTileName("y_2_z_0_x_5_17_40");
    ASSERT_TRUE(p);
    // One sum checks four fields: 2 * 10000 + 0 * 1000 + 5 * 100 + 17 = 20517.
    EXPECT_EQ(p->layer * 10000 + p->row * 1000 + p->column * 100 + p->face, 2 * 10000 + 5 * 100 + 17);
    EXPECT_EQ(p->number, 40);
    // A valid name splits at the underscores into eight pieces. These have one, seven and nine
    // pieces, and the last has eight but a letter where the layer number belongs.
    for (const char* bad : {"tile", "y_1_z_2_x_3_4", "y_1_z_2_x_3_4_5_6", "y_a_z_2_x_3_4_5"})
        EXPECT_FALSE(currentLevel::parseTileName(bad)) << bad;
}

TEST_F(CurrentLevelTest, BackSideTurnsTheContainer) {
    currentLevel level = readExample();
    // The side has to be set before the build, which is what turns the container.
    level.currentSide = "back";
    level.buildLevel();
    const scene::Vec3 e = engine().tree().find("pyramid")->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 180.0f, 1e-3f);
}

TEST_F(CurrentLevelTest, SingleSidedDealsFacesInPairsFromNineteen) {
    choices_.mode = GameSettings::Mode::SingleSided;
    writeLevel("s1", "Eight\n1\n2\n4\n4\n1111\n1111\n");
    choices_.single.file = "s1";
    // The generator is seeded once in SetUp and runs on, so the rounds draw different deals yet
    // repeat from run to run.
    for (int round = 0; round < 50; ++round) {
        currentLevel level(engine());
        choose(level);
        level.readLevelFromAssets();
        // Drops what reading logged, so the "Stat: " lines counted below come from this build
        // alone.
        scene::Log::clear();
        level.buildLevel();
        std::map<int, int> count;
        for (auto* tile : level.blocksOnLevel) ++count[currentLevel::parseTileName(tile->name())->face];
        for (auto [face, n] : count) {
            EXPECT_GE(face, 1);
            EXPECT_LE(face, 19);
            // A face may turn up in more than one pair, so the count has to be even but not
            // exactly two.
            EXPECT_EQ(n % 2, 0);
        }
        int stats = 0;
        for (const auto& line : scene::Log::lines()) stats += line.rfind("Stat: ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(stats, 4);
        level.clearBlocksOnScene();
        endFrame();
    }
}

TEST_F(CurrentLevelTest, RandomizeArrayGivesOneCycle) {
    // With two elements the only single cycle is the swap, so the result is certain whatever the
    // generator gives.
    std::vector<int> two = {1, 2};
    currentLevel::RandomizeArray(two, engine().random());
    EXPECT_EQ(two, (std::vector<int>{2, 1}));
    for (int n : {3, 5, 12}) {
        for (int round = 0; round < 100; ++round) {
            std::vector<int> a(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = i;
            currentLevel::RandomizeArray(a, engine().random());
            int length = 0, at = 0;
            // Follows each value as the next index until it comes back to 0. {1, 2, 0} goes 0, 1,
            // 2, 0 and has length 3, whereas {1, 0, 2} would return after 2. The bound on length
            // stops the walk if the array is no longer a permutation.
            do {
                at = a[static_cast<std::size_t>(at)];
                ++length;
            } while (at != 0 && length <= n);
            EXPECT_EQ(length, n);
        }
    }
    // Neither array has anything to swap; both must pass through without an index going out of
    // range.
    std::vector<int> none, one = {7};
    currentLevel::RandomizeArray(none, engine().random());
    currentLevel::RandomizeArray(one, engine().random());
    EXPECT_EQ(one, (std::vector<int>{7}));
}

TEST_F(CurrentLevelTest, RemovedCellsStayEmptyOnRebuild) {
    currentLevel level = readExample();
    level.buildLevel();
    // The arguments are column, layer, row, so these calls empty the whole top layer and leave the
    // six bottom tiles.
    level.removeBlock(0, 1, 0);
    level.removeBlock(1, 1, 0);
    level.removeBlock(1, 1, 0); // a repeated removal changes nothing
    EXPECT_EQ(level.blocksCount, 6);
    level.clearBlocksOnScene();
    endFrame();
    level.buildLevel();
    ASSERT_EQ(level.blocksOnLevel.size(), 6u);
    for (int n = 0; n < 6; ++n) {
        const auto p = currentLevel::parseTileName(level.blocksOnLevel[static_cast<std::size_t>(n)]->name());
        EXPECT_EQ(p->layer, 0);
        // Numbering skips the removed cells and stays without gaps, from 0 to 5.
        EXPECT_EQ(p->number, n);
    }
    // Counts in the tree rather than in the level's list, which would show old tiles left behind
    // by the clear.
    EXPECT_EQ(engine().tree().findAllWithTag("block").size(), 6u);
}

TEST_F(CurrentLevelTest, ClearWithoutTilesDoesNothing) {
    currentLevel level(engine());
    choose(level);
    // No layout has been read either, so both the clear and the census must cope with an empty
    // level. The container has to survive the clear.
    level.clearBlocksOnScene();
    endFrame();
    EXPECT_NE(engine().tree().find("pyramid"), nullptr);
    EXPECT_EQ(level.countFreePair(), 0);
    EXPECT_EQ(level.availableBlocksCount, 0);
}

TEST_F(CurrentLevelTest, OddTileCountBuildsNothing) {
    writeLevel("d1", "Odd\n1\n1\n3\n4\n111\n");
    choices_.dual.file = "d1";
    currentLevel level(engine());
    choose(level);
    // Reading succeeds with three tiles; the refusal comes from buildLevel, before any tile object
    // is made.
    level.readLevelFromAssets();
    try {
        level.buildLevel();
        ADD_FAILURE() << "built an odd board";
    } catch (const LayoutError& e) {
        EXPECT_EQ(e.fault(), LayoutFault::OddTileCount);
    }
    EXPECT_TRUE(engine().tree().findAllWithTag("block").empty());
    EXPECT_TRUE(scene::Log::contains("cannot be dealt in pairs"));
}

TEST_F(CurrentLevelTest, ReadFailuresLogAndThrow) {
    struct Case {
        const char* file;
        const char* text;
        LayoutFault fault;
    };
    // A null text means the file is never written, which gives the missing file case.
    const Case cases[] = {{"d7", nullptr, LayoutFault::MissingFile}, {"d2", "Bad\n1\n1\nx\n4\n", LayoutFault::NotAnInteger}};
    for (const Case& c : cases) {
        if (c.text) writeLevel(c.file, c.text);
        choices_.dual.file = c.file;
        scene::Log::clear();
        currentLevel level(engine());
        choose(level);
        try {
            level.readLevelFromAssets();
            ADD_FAILURE() << c.file;
        } catch (const LayoutError& e) {
            EXPECT_EQ(e.fault(), c.fault);
        }
        EXPECT_TRUE(scene::Log::contains(std::string("Levels/") + c.file));
        // A failed read leaves the level empty, with no layers taken over from the bad text.
        EXPECT_EQ(level.LayerCount, 0);
    }
}

TEST_F(CurrentLevelTest, CensusPairsEqualFaces) {
    struct Case {
        std::vector<int> faces;
        int pairs;
        int flagged;
    };
    // Each tile belongs to at most one pair, so the flagged tiles are twice the pairs. In {3, 9,
    // 3, 9, 9} the threes and two nines pair up and the last nine stays unflagged.
    const Case cases[] = {{{5, 5, 5}, 1, 2}, {{7, 7, 7, 7}, 2, 4}, {{3, 9, 3, 9, 9}, 2, 4}, {{1, 2, 3}, 0, 0}, {{4}, 0, 0}};
    for (const Case& c : cases) {
        currentLevel level = freeRow(c.faces);
        EXPECT_EQ(level.countFreePair(), c.pairs);
        EXPECT_EQ(level.availableBlocksCount, static_cast<int>(c.faces.size()));
        EXPECT_EQ(std::count_if(level.FreeBlocks.begin(), level.FreeBlocks.end(), [](const FreePair& p) { return p.free; }),
                  c.flagged);
        EXPECT_TRUE(std::is_sorted(level.FreeBlocks.begin(), level.FreeBlocks.end(), CompFreePair()));
        // These tiles were made by hand, so they are destroyed by hand; the frame then clears them
        // away before the next case.
        for (auto* tile : level.blocksOnLevel) engine().tree().destroy(tile);
        endFrame();
    }
    const CompFreePair cmp;
    FreePair low, high;
    low.id = 2;
    high.id = 9;
    // The order is reversed: id 2 against id 9 gives 1, which by the usual sign convention puts
    // the higher id first.
    EXPECT_EQ(cmp.Compare(low, high), 1);
    EXPECT_EQ(cmp.Compare(high, low), -1);
    EXPECT_EQ(cmp.Compare(low, low), 0);
}

TEST_F(CurrentLevelTest, CensusMarksOnceAndSkipsEmptySlots) {
    currentLevel level = freeRow({6, 6, 8});
    // Only the slot is emptied; the object stays in the tree. The two sixes still make one pair.
    level.blocksOnLevel[2] = nullptr;
    EXPECT_EQ(level.countFreePair(), 1);
    // The second census must find the marks of the first and not add another to the same tile.
    EXPECT_EQ(level.countFreePair(), 1);
    for (int i = 0; i < 2; ++i) {
        int marks = 0;
        for (auto* child : level.blocksOnLevel[static_cast<std::size_t>(i)]->children()) marks += child->name() == "mark";
        EXPECT_EQ(marks, 1);
        EXPECT_EQ(level.blocksOnLevel[static_cast<std::size_t>(i)]->child("mark")->getComponentInChildren<scene::Collider>(),
                  nullptr);
    }
}

TEST_F(CurrentLevelTest, SingleSidedCensusIgnoresTilesFreeOnlyFromTheBack) {
    choices_.dual.file = "d1";
    currentLevel level = readExample();
    level.buildLevel();
    // The switch comes after a double-sided build, so the census has to go by the mode at the time
    // of the call.
    level.singleSided = true;
    level.countFreePair();
    EXPECT_EQ(level.availableBlocksCount, 2);
    // Index 0 is the bottom corner tile, free from the back alone; index 6 is the first tile of
    // the top layer, after the six below it.
    EXPECT_EQ(level.blocksOnLevel[0]->child("mark"), nullptr);
    EXPECT_NE(level.blocksOnLevel[6]->child("mark"), nullptr);
}

TEST_F(CurrentLevelTest, PositionDebugWritesElevenLines) {
    const currentLevel level = readExample();
    // Reading may log too, so the log is emptied to leave just the eleven lines of the call under
    // test.
    scene::Log::clear();
    level.levelPositionDebug();
    EXPECT_EQ(scene::Log::lines().size(), 11u);
    EXPECT_TRUE(scene::Log::contains("Level Size Y: 0.3065"));
    EXPECT_TRUE(scene::Log::contains("Max Layer X: 3"));
}

} // namespace
