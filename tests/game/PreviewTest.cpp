// Level previews: real tiles of the layout with faces 1 to 38 in pairs, scaled to 0.7 of the
// size factor, at the fixed angle of the mode; and previews of layouts that cannot be built.
#include "game/CarouselFixture.h"

#include "board/Board.h"
#include "selection/LevelPreview.h"
#include "support/TileName.h"

#include <filesystem>

namespace {

using menu_tests::NewGameScreenTest;

using PreviewTest = NewGameScreenTest;

struct ModeCase {
    bool single;
    scene::Vec3 angles; // as read back, each in [0, 360)
};

class PreviewModeTest : public NewGameScreenTest, public ::testing::WithParamInterface<ModeCase> {};

// Checks the three previews on show at level 1 against the catalogue and the layout files, once
// for each mode.
TEST_P(PreviewModeTest, PreviewsAreTheLevelsTilesInPairsScaledAndTurnedByMode) {
    const ModeCase m = GetParam();
    // The first opening provides a session to change; the mode is then saved, and the second
    // opening builds the previews in it.
    openScreen();
    run().session().choices.mode =
        (m.single ? GameSettings::Mode::SingleSided : GameSettings::Mode::DoubleSided);
    run().session().saveSettings();
    openScreen();
    // Indexes from zero, in the order of the container names: with level 1 in the centre its left
    // neighbour is the last one, index 39, whose file is "d40" or "s40".
    const int numbers[3] = {39, 0, 1};
    const char* names[3] = {"LeftContainer", "CentralContainer", "RightContainer"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        scene::GameObject* preview = run().engine().tree().findAny(names[i])->child("LevelContainer");
        ASSERT_NE(preview, nullptr);
        const float size =
            m.single ? run().session().catalogue->SingleLevels->at(static_cast<std::size_t>(numbers[i])).size
                     : run().session().catalogue->DualLevels->at(static_cast<std::size_t>(numbers[i])).size;
        const scene::Vec3 scale = preview->transform().localScale();
        EXPECT_FLOAT_EQ(scale.x, size * 0.7f);
        EXPECT_FLOAT_EQ(scale.y, size * 0.7f);
        EXPECT_FLOAT_EQ(scale.z, size * 0.7f);
        if (i != 1) { // the central one spins in double-sided mode
            const scene::Vec3 e = preview->transform().eulerAngles();
            EXPECT_NEAR(e.x, m.angles.x, 1e-3f);
            EXPECT_NEAR(e.y, m.angles.y, 1e-3f);
            // The angle about z may be read back as a full 360 instead of 0; the remainder folds
            // it to 0 before comparing.
            EXPECT_NEAR(std::fmod(e.z, 360.0f), m.angles.z, 1e-3f);
        }
        std::map<int, int> faces;
        std::set<int> numbersSeen;
        for (const scene::GameObject* tile : preview->children()) {
            auto p = testing_support::parseTileName(tile->name());
            ASSERT_TRUE(p) << tile->name();
            ++faces[p->face];
            numbersSeen.insert(p->number);
            EXPECT_EQ(tile->tag(), "block");
        }
        // The file decides how many tiles there must be. As many distinct numbers as tiles means
        // that no number was given twice.
        EXPECT_EQ(preview->children().size(),
                  cellsOfFile((m.single ? "s" : "d") + std::to_string(numbers[i] + 1)).size());
        EXPECT_EQ(numbersSeen.size(), preview->children().size());
        for (const auto& [face, count] : faces) {
            EXPECT_GE(face, 1);
            EXPECT_LE(face, 38);
            // Faces are dealt in pairs, and a face may be dealt more than once, so a count of 2 or
            // 4 is right and 3 is not.
            EXPECT_EQ(count % 2, 0) << "face " << face;
        }
    }
}

// Angles are given as they are read back, so a turn of -90 about x appears as 270.
INSTANTIATE_TEST_SUITE_P(Modes, PreviewModeTest,
                         ::testing::Values(ModeCase{false, {270.0f, 0.0f, 0.0f}},
                                           ModeCase{true, {290.0f, 20.0f, 0.0f}}));

// Faces are gathered over twelve levels for each mode, since a single layout's draw need not reach
// both ends of the range.
TEST_F(PreviewTest, FacesRangeOverAllThirtyEightInBothModesAndPreviewsAreIndependent) {
    openScreen();
    std::set<int> single, dual;
    std::vector<std::string> first, second;
    auto facesOf = [&](bool singleMode, std::set<int>& into, int level) {
        run().session().choices.mode =
            (singleMode ? GameSettings::Mode::SingleSided : GameSettings::Mode::DoubleSided);
        scene::GameObject& box = run().engine().tree().createObject("box");
        // Each call builds under a box of its own, so previews made earlier stay in the tree
        // without mixing with this one's tiles.
        LevelPreview preview(run().engine(), &box, run().session().catalogue.get());
        // The layout is read before build() lays it out. The file name counts from one and the
        // index from zero: level 5 is "d5" with index 4.
        EXPECT_TRUE(preview.readLayout((singleMode ? "s" : "d") + std::to_string(level)));
        preview.build(level - 1, run().session().choices.mode);
        std::vector<std::string> names;
        for (const scene::GameObject* tile : preview.root()->children()) {
            into.insert(testing_support::parseTileName(tile->name())->face);
            names.push_back(tile->name());
        }
        return names;
    };
    for (int level = 1; level <= 12; ++level) {
        facesOf(true, single, level);
        facesOf(false, dual, level);
    }
    // The sets are ordered, so the first element is the lowest face seen and the last the highest.
    EXPECT_EQ(*single.begin(), 1);
    EXPECT_EQ(*single.rbegin(), 38);
    EXPECT_GT(single.size(), 30u); // single-sided previews draw above 19 too
    EXPECT_EQ(*dual.rbegin(), 38);
    std::set<int> ignored;
    // The same level built twice has the same number of tiles, but their names, which carry the
    // faces, differ: the faces are drawn anew for each preview.
    first = facesOf(false, ignored, 5);
    second = facesOf(false, ignored, 5);
    EXPECT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
}

TEST(ShowLevelRules, RandomizeArrayLeavesNoEntryInPlace) {
    scene::Random random;
    // A fixed seed makes the shuffles the same on each run, so a failure can be repeated.
    random.seed(7);
    for (int n : {2, 3, 10, 57}) {
        std::vector<int> values(static_cast<std::size_t>(n));
        // Each entry holds its own index, so one left in place is seen as a value equal to its
        // position. With two entries only the swap passes.
        for (int i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = i;
        LevelPreview::shuffleFaces(values, random);
        for (int i = 0; i < n; ++i) EXPECT_NE(values[static_cast<std::size_t>(i)], i) << n;
        EXPECT_TRUE(std::is_permutation(values.begin(), values.end(), std::vector<int>(values).begin()));
    }
    // A single entry has nowhere else to go: the call must still return and leave it as it was.
    std::vector<int> one{4};
    LevelPreview::shuffleFaces(one, random);
    EXPECT_EQ(one, std::vector<int>{4});
}

TEST_F(PreviewTest, ShiftTypesMoveALayerByHalfAPitch) {
    openScreen();
    scene::GameObject& box = run().engine().tree().createObject("box");
    LevelPreview preview(run().engine(), &box, run().session().catalogue.get());
    // Half of the tile's size plus half of the gap: 0.3345 + 0.0005 = 0.335 across, and 0.4685 +
    // 0.0005 = 0.469 along the other axis.
    const float h = 0.669f * 0.5f + 0.001f * 0.5f;
    const float v = 0.937f * 0.5f + 0.001f * 0.5f;
    // Type 1 shifts both ways, type 2 only by v, type 3 only by h, and types 4 and 5 not at all.
    // Types start at one, so type 3 is found at index 2.
    const std::array<std::array<float, 2>, 5> expected = {
        {{h, -v}, {0.0f, -v}, {h, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}};
    for (int type = 1; type <= 5; ++type) {
        EXPECT_FLOAT_EQ(preview.shiftOf(type)[0], expected[static_cast<std::size_t>(type - 1)][0]) << type;
        EXPECT_FLOAT_EQ(preview.shiftOf(type)[1], expected[static_cast<std::size_t>(type - 1)][1]) << type;
    }
    scene::Log::clear();
    preview.logMeasurements();
    ASSERT_EQ(scene::Log::lines().size(), 11u);
    EXPECT_EQ(scene::Log::lines()[3], "Block Y Size: 0.306");
    // A search from the end limited to position 0 matches only at the start of the line; the
    // number after the label is left open.
    EXPECT_EQ(scene::Log::lines()[10].rfind("Max Layer X: ", 0), 0u);
}

// The container is moved and turned on purpose: with it at the origin, a preview that ignored its
// parent would pass as well.
TEST_F(PreviewTest, TilesStandWhereTheBoardPutsThemInsideTheContainer) {
    openScreen();
    scene::GameObject& box = run().engine().tree().createObject("box");
    box.transform().setPosition({1.0f, 2.0f, 3.0f});
    box.transform().setEulerAngles({0.0f, 45.0f, 0.0f});
    LevelPreview preview(run().engine(), &box, run().session().catalogue.get());
    ASSERT_TRUE(preview.readLayout("d3"));
    preview.build(2, GameSettings::Mode::DoubleSided);
    EXPECT_EQ(preview.root()->parent(), &box);
    const scene::Vec3 origin = preview.root()->transform().position();
    EXPECT_NEAR(origin.x, 1.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 2.0f, 1e-5f);
    EXPECT_NEAR(origin.z, 3.0f, 1e-5f);
    // The angle is the mode's whatever the container's.
    EXPECT_NEAR(preview.root()->transform().eulerAngles().x, 270.0f, 1e-3f);
    EXPECT_NEAR(preview.root()->transform().eulerAngles().y, 0.0f, 1e-3f);
    // The expected places come from a board made from the same file. A tile's layer, row and
    // column are read from its name, and local positions are compared, so the preview's scale and
    // angle play no part.
    const Board board(LayoutFile::parse(*run().engine().resources().text("Levels/d3")));
    for (scene::GameObject* tile : preview.tiles()) {
        const auto p = *testing_support::parseTileName(tile->name());
        const auto expected = board.position({p.layer, p.row, p.column});
        const scene::Vec3 local = tile->transform().localPosition();
        EXPECT_NEAR(local.x, expected.x, 1e-5f);
        EXPECT_NEAR(local.y, expected.y, 1e-5f);
        EXPECT_NEAR(local.z, expected.z, 1e-5f);
    }
}

// One broken layout file and a phrase that the log must contain when a preview of it is attempted.
struct BadLayout {
    const char* name;
    const char* text; // nullptr: no file at all
    const char* logged;
};

class PreviewFailureTest : public NewGameScreenTest, public ::testing::WithParamInterface<BadLayout> {};

// The layout is spoiled in a separate asset root, and that root is handed to the fixture before
// the screen opens, so the run reads the broken file from the start.
TEST_P(PreviewFailureTest, ALayoutThatCannotBeBuiltLeavesAnEmptyPreviewAndTheCallReturns) {
    const BadLayout bad = GetParam();
    menu_tests::AssetCopy assets({});
    const auto file = std::filesystem::path(assets.root()) / "Levels" / "d2.txt";
    // Opening the stream for writing replaces the old content; with no text the file itself is
    // removed, which gives the missing case.
    if (bad.text)
        std::ofstream(file) << bad.text;
    else
        std::filesystem::remove(file);
    assetRoot_ = assets.root();
    openScreen();
    // The catalogue skips what it cannot list; build the preview by hand as the carousel would.
    scene::Log::clear();
    scene::GameObject& box = run().engine().tree().createObject("box");
    // The call gives no result to check, so the outcome is read from the box: a "LevelContainer"
    // that exists, is active and has no children, and a log line naming the layout.
    screen().levelToContainer(&box, "d2", 1, GameSettings::Mode::DoubleSided);
    scene::GameObject* preview = box.child("LevelContainer");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->activeSelf());
    EXPECT_TRUE(preview->children().empty());
    EXPECT_TRUE(scene::Log::contains("Preview Levels/d2")) << bad.name;
    EXPECT_TRUE(scene::Log::contains(bad.logged)) << bad.name;
    // The carousel still moves across it.
    holdKey(scene::Key::Right);
    settle();
    EXPECT_EQ(run().engine().loader().sceneName(), "newGame");
}

// The malformed text has "x" where the odd one has a number. The odd one parses, but its row "111"
// gives three tiles, which can't be dealt in pairs, so its message names the count.
INSTANTIATE_TEST_SUITE_P(Layouts, PreviewFailureTest,
                         ::testing::Values(BadLayout{"missing", nullptr, "preview stays empty"},
                                           BadLayout{"malformed", "Broken\n1\nx\n4\n4\n1111\n",
                                                     "preview stays empty"},
                                           BadLayout{"odd", "Odd\n1\n1\n3\n4\n111\n", "3 tiles"}));

} // namespace
