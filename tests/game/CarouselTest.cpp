// The level carousel of the new-game screen: what the three slots show, the moves by arrow, key
// and swipe, wrap-around, the input lock, the shared selection and the solved mark.
#include "game/CarouselFixture.h"

#include "scene/FileIo.h"

namespace {

using menu_tests::NewGameScreenTest;

using CarouselTest = NewGameScreenTest;

// The slots read left, centre, right and show one-based numbers, while the stored choice is
// zero-based: index 0 goes with file "d1" and label "1 / 40", and the left slot wraps round to
// level 40.
TEST_F(CarouselTest, FirstOpeningShowsTheLastFirstAndSecondLevels) {
    openScreen();
    EXPECT_EQ(carousel().levelCount(), 40);
    EXPECT_EQ(shown(), (std::array<int, 3>{40, 1, 2}));
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), "1 / 40");
    EXPECT_EQ(run().label("CurrentLevelName"), run().session().catalogue->DualLevels->at(0).levelName);
    EXPECT_EQ(run().session().choices.dual.file, "d1");
    EXPECT_EQ(run().session().choices.dual.number, 0);
    EXPECT_FALSE(run().active("gui_checkbox"));
}

TEST_F(CarouselTest, StoredLastLevelShowsItBetweenItsNeighboursWrapped) {
    openScreen();
    // The first opening provides the session that is edited here. Number and file name the same
    // level, so they change together: index 39 belongs to "d40".
    run().session().choices.dual.number = 39;
    run().session().choices.dual.file = "d40";
    run().session().saveSettings();
    openScreen();
    EXPECT_EQ(shown(), (std::array<int, 3>{39, 40, 1}));
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), "40 / 40");
}

TEST_F(CarouselTest, StoredSizesThatAreNotNumbersGiveWayToTheComputedOnesAndTapsStillWork) {
    openScreen();
    // Kept before the loop below overwrites every size, as the value the catalogue must come back
    // to.
    const float shipped = run().session().catalogue->DualLevels->at(0).size;
    // The writer refuses such sizes, so a marker is written and then damaged into NaN.
    for (auto& e : *run().session().catalogue->DualLevels) e.size = 7.0f;
    run().session().saveSettings();
    const std::string path = data_.str() + "/game.settings";
    std::string bytes = *scene::readWholeFile(path);
    // The explicit length 4 matters because both patterns begin with zero bytes, at which a plain
    // C string would end. They are the little-endian bytes of 7.0f and of a quiet NaN.
    const std::string seven("\x00\x00\xE0\x40", 4), nan("\x00\x00\xC0\x7F", 4);
    // Both patterns are four bytes long, so nothing else in the file shifts. The search can resume
    // at the same position because the replaced bytes no longer match.
    for (auto at = bytes.find(seven); at != std::string::npos; at = bytes.find(seven, at))
        bytes.replace(at, 4, nan);
    ASSERT_TRUE(scene::writeFileAtomic(path, bytes));

    restart();
    openScreen();
    // NaN compares unequal to everything, itself included, so this equality also shows that no NaN
    // was taken over for the first level.
    EXPECT_EQ(run().session().catalogue->DualLevels->at(0).size, shipped);
    run().tap("gui_arrow_right");
    EXPECT_TRUE(carousel().moving());
}

// One row of the parameter table. The trigger text must match a branch of
// CarouselMoveTest::trigger. The arrow that plays is the one on the side the levels move towards,
// so a tap on the right arrow plays the left one.
struct Move {
    const char* trigger;
    int step;               // +1: next level into the centre (a move to the left)
    const char* arrowPlays; // the arrow whose "swipe" plays
};

class CarouselMoveTest : public NewGameScreenTest, public ::testing::WithParamInterface<Move> {
protected:
    // Turns the text of a table row into input. A negative swipe distance goes left and brings the
    // next level in. An unknown text fails the test here, but FAIL returns from this helper only.
    void trigger(const std::string& how) {
        if (how == "tap right arrow")
            run().tap("gui_arrow_right");
        else if (how == "tap left arrow")
            run().tap("gui_arrow_left");
        else if (how == "right key")
            holdKey(scene::Key::Right);
        else if (how == "left key")
            holdKey(scene::Key::Left);
        else if (how == "swipe left")
            swipeFrom(touchZonePoint(), -300.0f);
        else if (how == "swipe right")
            swipeFrom(touchZonePoint(), 300.0f);
        else
            FAIL() << how;
    }
};

TEST_P(CarouselMoveTest, MovesOneLevelWrapsAtBothEndsAndHandsTheSelectionOver) {
    const Move m = GetParam();
    openScreen();
    // The swipe rows work only if their starting point picks the touch zone, so this is settled
    // before any trigger is sent.
    ASSERT_EQ(run().engine().world().pick(*run().engine().world().mainCamera(), touchZonePoint())->name(),
              "TouchZone");

    // Forward moves start at index 39 and must land on 0, backward moves start at 0 and must land
    // on 39. Index 0 is what a first opening gives, so only 39 has to be stored and the screen
    // opened again.
    const int start = m.step > 0 ? 39 : 0; // the move crosses the end of the list
    if (start != 0) {
        run().session().choices.dual.number = start;
        run().session().choices.dual.file = "d" + std::to_string(start + 1);
        run().session().saveSettings();
        openScreen();
    }
    trigger(m.trigger);
    ASSERT_TRUE(carousel().moving()) << m.trigger;
    EXPECT_EQ(run().playingClip(m.arrowPlays), "swipe");
    // The selection changes at the hand-over, not when the move starts.
    EXPECT_EQ(run().session().choices.dual.number, start);
    settle();

    // Adding 40 keeps the left operand of the remainder from going negative: 0 - 1 + 40 gives 39,
    // and 39 + 1 + 40 gives 80, which wraps to 0.
    const int centre = (start + m.step + 40) % 40;
    EXPECT_EQ(carousel().centralNumber(), centre);
    EXPECT_EQ(run().session().choices.dual.number, centre);
    EXPECT_EQ(run().session().choices.dual.file, "d" + std::to_string(centre + 1));
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), std::to_string(centre + 1) + " / 40");
    run().driver().frame(); // the container that left goes at the end of the frame
    // Adding 39 modulo 40 steps one back, and the final + 1 turns an index into a level number.
    // Centre 0 gives 40, 1, 2 and centre 39 gives 39, 40, 1.
    EXPECT_EQ(shown(), (std::array<int, 3>{(centre + 39) % 40 + 1, centre + 1, (centre + 1) % 40 + 1}));
    // No incoming container may stay behind at the root under its temporary name. The three slot
    // names must be found under "content" again, ready for the next move.
    EXPECT_EQ(run().roots("LeftPlusContainer") + run().roots("RightPlusContainer"), 0);
    for (const char* name : {"LeftContainer", "CentralContainer", "RightContainer"})
        EXPECT_EQ(run().engine().tree().findAny(name)->parent()->name(), "content") << name;
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, CarouselMoveTest,
    ::testing::Values(Move{"tap right arrow", +1, "gui_arrow_left"}, Move{"right key", +1, "gui_arrow_left"},
                      Move{"swipe left", +1, "gui_arrow_left"}, Move{"tap left arrow", -1, "gui_arrow_right"},
                      Move{"left key", -1, "gui_arrow_right"}, Move{"swipe right", -1, "gui_arrow_right"}));

TEST_F(CarouselTest, InputDuringAMoveChangesNothing) {
    openScreen();
    holdKey(scene::Key::Right);
    ASSERT_TRUE(carousel().moving());
    run().tap("gui_arrow_left");
    holdKey(scene::Key::Left);
    holdKey(scene::Key::Right);
    ASSERT_TRUE(carousel().moving());
    // A move to the previous level would play the right arrow's clip, so an empty name shows that
    // the tap and the left key started nothing.
    EXPECT_EQ(run().playingClip("gui_arrow_right"), "");
    settle();
    // Had the three later inputs been queued, the centre would have gone 1, 0, 39, 0. Staying at 1
    // shows that they were dropped.
    EXPECT_EQ(carousel().centralNumber(), 1);
    // A swipe that ends during the move is not kept for later.
    holdKey(scene::Key::Right);
    swipeFrom(touchZonePoint(), 300.0f);
    settle();
    // These extra frames give a remembered swipe time to start. It would lead back from 2 to 1.
    run().driver().frames(3);
    EXPECT_FALSE(carousel().moving());
    EXPECT_EQ(carousel().centralNumber(), 2);
}

TEST_F(CarouselTest, AHeldKeyStepsOneLevelPerMoveWithoutPause) {
    openScreen();
    std::vector<int> centres;
    int idleFrames = 0;
    for (int i = 0; i < 120; ++i) {
        holdKey(scene::Key::Left);
        // A centre is noted when it differs from the last one noted. A frame with an unchanged
        // centre and no move under way counts as idle, so a pause between two moves would show up.
        if (centres.empty() || centres.back() != carousel().centralNumber())
            centres.push_back(carousel().centralNumber());
        else if (!carousel().moving())
            ++idleFrames;
    }
    // Four centres mean at least three completed steps, so the loop below has something to
    // compare. Holding left runs 0, 39, 38 and on down.
    ASSERT_GE(centres.size(), 4u);
    for (std::size_t i = 1; i < centres.size(); ++i) EXPECT_EQ(centres[i], (centres[i - 1] + 39) % 40);
    EXPECT_EQ(idleFrames, 0);
}

TEST_F(CarouselTest, ASwipeBegunOnAnyPreviewMovesTheCarouselAndTheArrowsStayOnTop) {
    openScreen();
    int expected = 0;
    // The container is looked up by name in each round, because every move hands the slot names on
    // to other objects. All three swipes go left, so the expected centre runs 1, 2, 3.
    for (const char* container : {"LeftContainer", "CentralContainer", "RightContainer"}) {
        // A tile in the middle of the preview, where a thumb goes.
        const auto& tiles = run().engine().tree().findAny(container)->child("LevelContainer")->children();
        const scene::Vec2 onTile = screenPoint(tiles[tiles.size() / 2]->transform().position());
        EXPECT_EQ(run().engine().world().pick(*run().engine().world().mainCamera(), onTile)->name(),
                  "TouchZone")
            << container;
        swipeFrom(onTile, -300.0f);
        expected = (expected + 1) % 40;
        settle();
        EXPECT_EQ(carousel().centralNumber(), expected) << container;
    }
    // The arrows must win the pick at their own positions, or a tap on them would land on the
    // touch zone.
    for (const char* arrow : {"gui_arrow_left", "gui_arrow_right"}) {
        const scene::Vec2 onArrow = screenPoint(run().engine().tree().findAny(arrow)->transform().position());
        EXPECT_EQ(run().engine().world().pick(*run().engine().world().mainCamera(), onArrow)->name(), arrow);
    }
}

TEST_F(CarouselTest, OnlySwipesBegunOnTheTouchZoneMove) {
    openScreen();
    // On a label outside the zone, and a tap on the zone.
    swipeFrom(screenPoint(run().engine().tree().findAny("CurrentLevelName")->transform().position()),
              -300.0f);
    // A touch without travel is no swipe, even on the zone.
    run().driver().tapAt(touchZonePoint());
    // On empty screen, right after a touch on the zone: the backdrop takes the pick, so the zone of
    // the earlier touch does not carry over.
    const scene::Vec2 corner{8.0f, run().engine().platform().screenSize().y - 8.0f};
    swipeFrom(corner, -300.0f);
    run().driver().frames(2);
    EXPECT_FALSE(carousel().moving());
    EXPECT_EQ(carousel().centralNumber(), 0);
    // A drag exactly along the axis, as a mouse makes it, is a swipe.
    run().driver().swipe(touchZonePoint(), {-300.0f, 0.0f});
    // This also guards the checks above: the carousel could move all along, so its standing still
    // was due to where the touches began.
    EXPECT_TRUE(carousel().moving());
}

TEST_F(CarouselTest, SolvedLevelsShowTheCheckMarkEachTimeTheyComeToTheCentre) {
    openScreen();
    // Index 1 is the right neighbour of the opening centre, so one step right reaches it.
    run().session().catalogue->DualLevels->at(1).solved = true;
    run().session().saveSettings();
    openScreen();
    EXPECT_FALSE(run().active("gui_checkbox"));
    holdKey(scene::Key::Right);
    settle();
    EXPECT_TRUE(run().active("gui_checkbox"));
    EXPECT_EQ(run().playingClip("gui_checkbox"), "Check");
    // Going on to the unsolved index 2 and back hides the mark in between, so the second "Check"
    // has to be a fresh start of the clip.
    holdKey(scene::Key::Right);
    settle();
    EXPECT_FALSE(run().active("gui_checkbox"));
    holdKey(scene::Key::Left);
    settle();
    EXPECT_TRUE(run().active("gui_checkbox"));
    EXPECT_EQ(run().playingClip("gui_checkbox"), "Check");
}

TEST_F(CarouselTest, TheCentralPreviewSpinsOnlyInDoubleSidedMode) {
    openScreen();
    auto yaw = [&] {
        return run().engine().tree().findAny("CentralContainer")->transform().localEulerAngles().y;
    };
    const float before = yaw();
    run().driver().frames(10);
    // Ten frames turn the preview by ten degrees, one degree per frame.
    EXPECT_NEAR(yaw() - before, 10.0f, 1e-3f);

    run().session().choices.mode = GameSettings::Mode::SingleSided;
    run().session().saveSettings();
    openScreen();
    run().driver().frames(10);
    EXPECT_NEAR(yaw(), 0.0f, 1e-4f);
}

TEST_F(CarouselTest, AStoredSelectionOutsideTheListStartsAtTheFirstLevel) {
    openScreen();
    // The settings file refuses such a record, so the state is set after the file is gone.
    std::filesystem::remove(data_.str() + "/game.settings");
    // Valid indices run from 0 to 39. The screen must fall back to 0, write that into the shared
    // choice too, and log the number it refused.
    run().session().choices.dual.number = 57;
    run().open("newGame");
    EXPECT_EQ(carousel().centralNumber(), 0);
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), "1 / 40");
    EXPECT_EQ(run().session().choices.dual.number, 0);
    EXPECT_TRUE(scene::Log::contains("stored selection 57"));
}

TEST_F(CarouselTest, OneLevelStandsInEverySlotAndNoLevelShowsNothing) {
    menu_tests::AssetCopy one({});
    namespace fs = std::filesystem;
    // Leaves "d1" as the only double-sided level and no single-sided one, so one asset copy serves
    // both halves of the test.
    for (int n = 2; n <= 40; ++n)
        fs::remove(fs::path(one.root()) / "Levels" / ("d" + std::to_string(n) + ".txt"));
    for (int n = 1; n <= 40; ++n)
        fs::remove(fs::path(one.root()) / "Levels" / ("s" + std::to_string(n) + ".txt"));
    assetRoot_ = one.root();
    openScreen();
    // With one level both neighbours wrap to index 0, so the same level fills all slots, and a
    // move ends where it began.
    EXPECT_EQ(shown(), (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), "1 / 1");
    holdKey(scene::Key::Right);
    settle();
    EXPECT_EQ(carousel().centralNumber(), 0);

    run().session().choices.mode = GameSettings::Mode::SingleSided;
    run().session().saveSettings();
    openScreen();
    EXPECT_EQ(carousel().levelCount(), 0);
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), "0 / 0");
    // With an empty list there is no level to step to, so neither key nor arrow may start a move.
    holdKey(scene::Key::Left);
    run().tap("gui_arrow_left");
    EXPECT_FALSE(carousel().moving());
    EXPECT_FALSE(run().active("gui_checkbox"));
}

} // namespace
