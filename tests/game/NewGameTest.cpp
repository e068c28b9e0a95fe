// The new-game screen around the carousel: texts, the skin and mode switches, the back key and
// buttons, the play button, and the sounds it obeys.
#include "game/CarouselFixture.h"

namespace {

using menu_tests::NewGameScreenTest;

using NewGameTest = NewGameScreenTest;

// The position is relative to the switcher, so it shows the knob's own slide and not where the
// switcher stands. The switcher and its "switch" child must exist: neither lookup is checked
// before it is followed.
scene::Vec3 knobOf(menu_tests::GameRun& run, const std::string& switcher) {
    return run.engine().tree().findAny(switcher)->child("switch")->transform().localPosition();
}
// The on position comes from the screen's own constant and follows it if it changes. The off
// position is a literal here, so moving the knob's rest place means changing this number too.
const scene::Vec3 kKnobOn = NewGameScreen::kKnobOnPosition;
const scene::Vec3 kKnobOff{-0.432847f, -0.005324871f, -0.1413922f};

void expectNear(scene::Vec3 a, scene::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// The screen is opened twice: once with nothing stored, where both knobs are off, and once after
// the other skin and mode were saved, where both are on.
TEST_F(NewGameTest, OpensWithItsTextsTheStoredSwitchesAndTheStartSound) {
    openScreen();
    EXPECT_EQ(run().label("newGameText"), "New game");
    EXPECT_EQ(run().label("backText"), "Back");
    EXPECT_EQ(run().label("playText"), "Play");
    EXPECT_EQ(run().label("loadingText"), "Loading...");
    EXPECT_EQ(run().label("skinNameText"), "Bamboo woods");
    EXPECT_EQ(run().label("gameModeText"), "Double-sided");
    expectNear(knobOf(run(), "gui_switcher1"), kKnobOff);
    expectNear(knobOf(run(), "gui_switcher2"), kKnobOff);
    EXPECT_EQ(run().plays("StartNewGameSound"), 1);
    EXPECT_TRUE(run().device().awake);

    // Stored single-sided mode with the second skin: the carousel loads the file first, so the
    // switches show it on the first opening.
    run().session().choices.skin = GameSettings::Skin::SummerNight;
    run().session().choices.mode = GameSettings::Mode::SingleSided;
    // The choices must be written before restart(), since the second opening is meant to show what
    // storage holds, not what this session remembers.
    run().session().saveSettings();
    restart();
    openScreen();
    EXPECT_EQ(run().label("skinNameText"), "Summer night");
    EXPECT_EQ(run().label("gameModeText"), "Single-sided");
    expectNear(knobOf(run(), "gui_switcher1"), kKnobOn);
    expectNear(knobOf(run(), "gui_switcher2"), kKnobOn);
}

// Nothing of a run outlives it in the process: a later run on another data folder (no settings file)
// starts double-sided in the first skin with nothing chosen, and reads its own device language.
TEST_F(NewGameTest, ALaterRunInTheSameProcessStartsFromNothing) {
    // Both switches are moved off their defaults first, so that anything left over would show in
    // the later run. The wait outlasts the mode switch's 0.4 s change.
    openScreen();
    run().tap("gui_switcher1");
    run().tap("gui_switcher2");
    run().driver().wait(0.5f);
    ASSERT_TRUE(run().session().choices.singleSided());
    ASSERT_EQ(run().label("skinNameText"), "Summer night");
    // The test framework calls TearDown() again after the body, so it has to bear being called
    // twice.
    TearDown(); // the first run ends

    // Declared before the run that uses it: locals are destroyed in reverse order, so the folder
    // outlives the run.
    testing_support::TempDir otherData;
    menu_tests::GameRun later(otherData.str(), scene::Resources::defaultRoot(), "German");
    // These checks have to stand before open(), because opening the screen loads the texts and
    // picks a level.
    EXPECT_EQ(later.session().choices, GameSettings::PlayerChoices{});
    EXPECT_FALSE(later.session().catalogue);
    EXPECT_FALSE(later.session().strings.loaded());
    later.open("newGame");
    EXPECT_EQ(later.label("newGameText"), "Neues Spiel");
    EXPECT_EQ(later.label("skinNameText"), "Bambuswald");
    EXPECT_EQ(later.label("gameModeText"), "Zweiseitig");
    expectNear(knobOf(later, "gui_switcher1"), kKnobOff);
    expectNear(knobOf(later, "gui_switcher2"), kKnobOff);
    // The number counts from zero and the file name from one, so the first level is 0 with "d1".
    EXPECT_EQ(later.session().choices.dual, (GameSettings::LevelChoice{0, "d1"}));
}

TEST_F(NewGameTest, ASecondTapOnTheModeSwitchWaitsForTheFirstChange) {
    openScreen();
    run().tap("gui_switcher2");
    run().tap("gui_switcher2"); // within the first change's 0.4 s
    EXPECT_EQ(run().label("gameModeText"), "Single-sided") << "the label shows the mode the reload carries";
    // One click for two taps shows that the second was dropped. Had it been acted on, the label
    // would read "Double-sided" again.
    EXPECT_EQ(run().plays("ButtonClickSound"), 1);
    run().driver().wait(0.5f);
    // The scene has the same name before and after the reload, so this line alone doesn't prove
    // that one took place; the session's mode on the next line does, as only the reload carries it
    // over.
    EXPECT_EQ(run().engine().loader().sceneName(), "newGame");
    EXPECT_TRUE(run().session().choices.singleSided());
    run().driver().frames(2);
    EXPECT_EQ(run().label("gameModeText"), "Single-sided");
    // After the reload the switch answers again.
    run().tap("gui_switcher2");
    EXPECT_EQ(run().label("gameModeText"), "Double-sided");
}

TEST_F(NewGameTest, WithSoundOffNothingSoundsAndEverythingElseWorks) {
    // Set before the screen opens, because the start sound would otherwise be in the list that
    // must be empty below.
    sound_ = 0;
    openScreen();
    run().tap("gui_arrow_right");
    run().tap("gui_switcher1");
    run().tap("gui_pushBackButton");
    EXPECT_TRUE(run().allSounds().empty());
    EXPECT_EQ(run().label("skinNameText"), "Summer night");
    // The back button leaves only after its push animation, so the scene is checked after a wait
    // longer than that.
    run().driver().wait(0.35f);
    EXPECT_EQ(run().engine().loader().sceneName(), "mainmenu");
}

// The skin changes without a reload, so a second tap straight after the first counts, unlike one
// on the mode switch: two taps give two clicks and the first skin again.
TEST_F(NewGameTest, SkinSwitchSavesAtOnceAndTwoTapsReturnIt) {
    openScreen();
    run().tap("gui_switcher1");
    EXPECT_EQ(run().playingClip("gui_switcher1"), "switchOn");
    EXPECT_EQ(run().label("skinNameText"), "Summer night");
    EXPECT_EQ(run().session().choices.skin, GameSettings::Skin::SummerNight);
    // Asserted, not expected, because the next line looks inside the result and would have nothing
    // to read if no file had been written.
    ASSERT_TRUE(savedSettings());
    EXPECT_EQ(savedSettings()->choices.skin, GameSettings::Skin::SummerNight);

    run().tap("gui_switcher1");
    EXPECT_EQ(run().playingClip("gui_switcher1"), "switchOff");
    EXPECT_EQ(run().label("skinNameText"), "Bamboo woods");
    EXPECT_EQ(run().session().choices.skin, GameSettings::Skin::BambooWoods);
    EXPECT_EQ(savedSettings()->choices.skin, GameSettings::Skin::BambooWoods);
    EXPECT_EQ(run().plays("ButtonClickSound"), 2);
    EXPECT_EQ(run().engine().loader().sceneName(), "newGame");
}

// Selects the third double-sided level, switches to the single-sided list, moves there, and
// switches back, to show that each list keeps its own selection.
TEST_F(NewGameTest, ModeSwitchChangesTheLabelAtOnceAndReopensOnTheOtherListsSelection) {
    openScreen();
    holdKey(scene::Key::Right);
    settle();
    holdKey(scene::Key::Right);
    settle();
    // The label counts from one: two moves right from level 1 give "3 / 40", which is stored below
    // as number 2.
    ASSERT_EQ(run().label("CurrentLevelNumberMesh"), "3 / 40");

    run().tap("gui_switcher2");
    EXPECT_EQ(run().label("gameModeText"), "Single-sided");
    EXPECT_EQ(run().playingClip("gui_switcher2"), "switchOn");
    // For the length of the change the label is ahead of the session, which still holds the old
    // mode, and nothing is on disk.
    EXPECT_FALSE(run().session().choices.singleSided()); // carried over by the reload
    EXPECT_FALSE(settingsWritten());
    // The wait is split around the 0.4 s change: at 0.3 s nothing has been reloaded and "Loading"
    // is hidden; 0.1 s and one frame later the new mode is in place.
    run().driver().wait(0.3f);
    EXPECT_EQ(run().engine().loader().sceneName(), "newGame");
    EXPECT_FALSE(run().active("Loading"));
    run().driver().wait(0.1f);
    run().driver().frame();
    ASSERT_TRUE(savedSettings());
    EXPECT_TRUE(savedSettings()->choices.singleSided());
    // The selection of the list being left is saved together with the mode, though it was never
    // saved when the carousel moved.
    EXPECT_EQ(savedSettings()->choices.dual.number, 2);
    EXPECT_TRUE(run().session().choices.singleSided());
    EXPECT_EQ(run().label("gameModeText"), "Single-sided");
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), "1 / 40");
    // Left, centre and right, counted from one. The list is a ring, so level 40 stands to the left
    // of level 1.
    EXPECT_EQ(shown(), (std::array<int, 3>{40, 1, 2}));
    EXPECT_EQ(run().session().choices.single.file, "s1");

    // One step left from level 1 wraps to level 40, saved as number 39, while the double-sided
    // list comes back on its own level 3.
    holdKey(scene::Key::Left);
    settle();
    run().tap("gui_switcher2");
    run().driver().wait(0.45f);
    EXPECT_FALSE(run().session().choices.singleSided());
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), "3 / 40");
    EXPECT_EQ(savedSettings()->choices.single.number, 39);
}

TEST_F(NewGameTest, BackKeyLeavesAtOnceWithoutSoundOrSaving) {
    openScreen();
    holdKey(scene::Key::Right); // a selection that is not saved
    // Emptied so that the count below covers only what the back key itself causes.
    run().audio().events.clear();
    run().key(scene::Key::Back);
    EXPECT_EQ(run().engine().loader().sceneName(), "mainmenu");
    EXPECT_EQ(run().plays("ButtonClickSound"), 0);
    EXPECT_FALSE(settingsWritten());
}

TEST_F(NewGameTest, BackButtonClicksAndLeavesAfterItsAnimationWithoutSaving) {
    openScreen();
    run().tap("gui_pushBackButton");
    EXPECT_EQ(run().plays("ButtonClickSound"), 1);
    EXPECT_EQ(run().playingClip("gui_pushBackButton"), "push");
    // The two waits bracket the moment of leaving: still here at 0.2 s, gone by 0.35 s.
    run().driver().wait(0.2f);
    EXPECT_EQ(run().engine().loader().sceneName(), "newGame");
    run().driver().wait(0.15f);
    EXPECT_EQ(run().engine().loader().sceneName(), "mainmenu");
    EXPECT_FALSE(settingsWritten());
}

TEST_F(NewGameTest, PlaySavesTheCentralLevelAndLoadsTheLevelScene) {
    openScreen();
    // A move handing over during the wait changes which level is played.
    holdKey(scene::Key::Right);
    // Eight frames leave the move under way when play is tapped. settle() then finishes it within
    // the button's wait, so level 2 is played and not level 1, which was central at the tap.
    run().driver().frames(8);
    run().tap("gui_pushGameButton");
    EXPECT_EQ(run().playingClip("gui_pushGameButton"), "push");
    settle();
    EXPECT_FALSE(settingsWritten());
    run().driver().wait(0.2f);
    EXPECT_EQ(run().engine().loader().sceneName(), "dualSideGame");
    ASSERT_TRUE(savedSettings());
    // Number 1 and file "d2" name the same level, as numbers start at zero and files at one.
    EXPECT_EQ(savedSettings()->choices.dual.number, 1);
    EXPECT_EQ(savedSettings()->choices.dual.file, "d2");
    EXPECT_EQ(run().session().choices.dual.file, "d2");
}

TEST_F(NewGameTest, ArrowsClickEvenDuringAMove) {
    openScreen();
    holdKey(scene::Key::Right);
    // Without a move in progress the taps below would prove nothing about clicking during one, so
    // the test stops here if the carousel is at rest.
    ASSERT_TRUE(carousel().moving());
    run().tap("gui_arrow_left");
    run().tap("gui_arrow_right");
    EXPECT_EQ(run().plays("ButtonClickSound"), 2);
}

} // namespace
