// The level scene through its real scene file, frame by frame where timing matters.
#include "LevelSceneFixture.h"

#include "app/common/LevelBot.h"
#include "play/BoardZoom.h"
#include "play/HintTurn.h"
#include "play/TileRemoval.h"
#include "scene/ScriptRunner.h"
#include "support/ClockPlatform.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

using testing_support::kStacked;
using testing_support::kTwelveTiles;
using testing_support::kTwoTiles;
using testing_support::LevelSceneTest;
using testing_support::LevelStart;

namespace {

// Each pair puts two flagged tiles in the census, so four flagged free tiles give 2. The tests
// compare this figure, taken from the model, with what the label shows.
int pairsIn(const LevelModel& model) {
    const auto& free = model.census().free;
    return static_cast<int>(std::count_if(free.begin(), free.end(), [](const auto& t) { return t.paired; })) /
           2;
}

// The tag carries nothing but a type: callers pass a null pointer cast to the wanted component,
// and it is not dereferenced. A null object counts as having no component, so a tile that has left
// the board can be asked about too.
bool hasComponent(scene::GameObject* o, auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    return o && o->getComponent<T>() != nullptr;
}

// Turns the object's own up direction into the world and keeps its height: 1 when upright, 0 when
// lying on its side, -1 when turned over. Unlike an Euler angle, it has a single value for each of
// these poses.
float upY(scene::GameObject* o) {
    return (o->transform().rotation() * scene::Vec3(0, 1, 0)).y;
}

} // namespace

// --- set-up -------------------------------------------------------------------------------------------------

TEST_F(LevelSceneTest, DoubleSidedSetUpFillsTheLabelsShowsTheOverlayAndSlidesTheBarInOnce) {
    // The defaults mean the shipped level "d1" at catalogue index 0, double-sided. The scene is
    // loaded by start, but its set-up runs in the first frame, so nothing on the board can be
    // checked before that.
    start({});
    driver().frame();
    EXPECT_EQ(label("time"), "00:00:00");
    EXPECT_EQ(label("blockCountText"), std::to_string(model().tilesLeft()));
    EXPECT_EQ(label("blockCountText"), "60");
    EXPECT_EQ(label("freePairText"), std::to_string(pairsIn(model())));
    // The line above would also hold with zero on both sides; a fresh deal has to offer a pair.
    EXPECT_NE(label("freePairText"), "0");
    EXPECT_EQ(label("shuffleCountText"), "3");
    EXPECT_TRUE(active("Gestures"));
    EXPECT_FALSE(active("transparentLock"));
    EXPECT_FALSE(active("shuffleIcon"));
    EXPECT_TRUE(game().platform().headlessDevice().awake);
    EXPECT_FLOAT_EQ(controller().levelSize(), (*session().catalogue->DualLevels)[0].size);
    // The board stands at the scale that fits it between the bars (not the catalogue's size).
    const BoardZoom& zoom = *engine().tree().findAny("Main Camera")->getComponent<BoardZoom>();
    EXPECT_TRUE(zoom.fitted());
    EXPECT_FLOAT_EQ(engine().tree().findAny("pyramid")->transform().localScale().x, zoom.fitScale());

    scene::Animation& bar = animationOf("buttons");
    EXPECT_TRUE(bar.isPlaying());
    EXPECT_EQ(bar.currentClip(), "ShowMenu");
    driver().wait(1.0f);
    EXPECT_FALSE(bar.isPlaying());
    // A few more frames after the slide has ended show that nothing starts it again.
    driver().frames(5);
    EXPECT_FALSE(bar.isPlaying());
}

// Both directions are tried because each has its own turning clip on a double-sided level. Besides
// the animation, the model's side and the sound count must stay as they were.
TEST_F(LevelSceneTest, SingleSidedSetUpLeavesTheOverlayHiddenAndSwipesNeverTurn) {
    start({.single = true, .file = "s1"});
    driver().frame();
    EXPECT_FALSE(active("Gestures"));
    EXPECT_EQ(label("shuffleCountText"), "3");
    EXPECT_FLOAT_EQ(controller().levelSize(), (*session().catalogue->SingleLevels)[0].size);
    for (const char* direction : {"left", "right"}) {
        swipe(direction);
        EXPECT_FALSE(animationOf("LevelContainer").isPlaying());
        EXPECT_EQ(side(), "front");
    }
    EXPECT_EQ(sounds("RotateSound"), 0);
}

TEST_F(LevelSceneTest, EachSkinSetsItsSkyAndTheSecondItsLights) {
    struct Case {
        bool second;
        const char* texture;
        float skyZ, directional, point;
    };
    // Lights differ between the two skins in opposite directions: the second dims the directional
    // light to 0.56 and raises the point light to 0.94. Checking both rows catches a skin that
    // leaves the other's values in place.
    for (const Case& c : {Case{false, "textures/texture", 244.0f, 1.0f, 0.5f},
                          Case{true, "textures/texture2", 214.0f, 0.56f, 0.94f}}) {
        SCOPED_TRACE(c.texture);
        start({.secondSkin = c.second});
        driver().frame();
        scene::GameObject* sky = engine().tree().findAny("skyBox");
        EXPECT_EQ(sky->getComponent<scene::MeshRenderer>()->material.texture, c.texture);
        EXPECT_NEAR(sky->transform().localEulerAngles().z, c.skyZ, 0.01f);
        EXPECT_FLOAT_EQ(engine().tree().findAny("Directional light")->getComponent<scene::Light>()->intensity,
                        c.directional);
        EXPECT_FLOAT_EQ(engine().tree().findAny("Point light")->getComponent<scene::Light>()->intensity,
                        c.point);
        // Ends the game before the next pass. The assignment in start builds the new game before
        // it releases the old one, so without this call two would exist at once. The framework's
        // own call afterwards finds an empty pointer and does nothing.
        TearDown();
    }
}

TEST_F(LevelSceneTest, TheLargestLevelsFitTheScreenAndStayClearOfTheBars) {
    // Every tile of every shipped level, at its size factor, projects inside the screen and
    // between the counter bar and the button bar.
    for (const char* file : {"d1", "d3", "d6", "d25", "d32", "d40"}) {
        SCOPED_TRACE(file);
        // Level names count from 1 and catalogue entries from 0: "d25" gives 25 and then index 24.
        int number = std::stoi(std::string(file).substr(1)) - 1;
        start({.file = file, .number = number});
        // The button bar is still sliding in during the first second, and its position is read
        // below as a limit for the tiles.
        driver().wait(1.0f);
        const scene::Camera* camera = engine().world().mainCamera();
        // Screen y grows upwards, so the bar's upper edge is the lowest point a tile may reach.
        // The offset along world z leads from the bar's centre to that edge; for the counter bar
        // below it is subtracted to get the lower edge.
        const float barTop =
            camera
                ->worldToScreenPoint(engine().tree().findAny("buttons")->transform().position() +
                                     scene::Vec3(0, 0, 0.34f))
                .y;
        const float counterBottom =
            camera
                ->worldToScreenPoint(engine().tree().findAny("topBar")->transform().position() -
                                     scene::Vec3(0, 0, 0.3f))
                .y;
        // Half extents of a tile in its own space, before any scale of the board.
        const float h = BoardGeometry::kYSize * 0.5f, w = BoardGeometry::kXSize * 0.5f,
                    d = BoardGeometry::kZSize * 0.5f;
        // The four upper corners of each tile are projected. Going through transformPoint brings
        // in the fitted board scale, so the test sees what the player sees. Nothing has been
        // removed yet, hence no check for empty entries.
        for (scene::GameObject* t : view().tiles())
            for (float sx : {-w, w})
                for (float sz : {-d, d}) {
                    const scene::Vec3 p =
                        camera->worldToScreenPoint(t->transform().transformPoint({sx, h, sz}));
                    EXPECT_GT(p.x, 0.0f);
                    EXPECT_LT(p.x, 540.0f);
                    EXPECT_GT(p.y, barTop);
                    EXPECT_LT(p.y, counterBottom);
                }
        TearDown();
    }
}

// --- selection and matching ------------------------------------------------------------------------------

TEST_F(LevelSceneTest, TapsSelectReselectIgnoreAndMatch) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    // The other ten tiles get faces that occur once, so B10 and B13 are the only possible pair.
    // The change is made in the model alone; the free pair label follows at the next recount.
    arrangeFaces({{0, 1, 0, 30}, {0, 1, 3, 30}});
    scene::GameObject* t0 = tileAt(1, 0, 0);
    scene::GameObject* b10 = tileAt(0, 1, 0);
    scene::GameObject* b13 = tileAt(0, 1, 3);

    // Blocked at both ends: nothing.
    tapTile(tileAt(0, 1, 1));
    EXPECT_EQ(selectionCount(), 0);
    EXPECT_EQ(sounds("BlockSelectSound"), 0);
    // A free tile: selected and marked.
    tapTile(t0);
    // A selection shows in three places that must agree: the model's selected tile, the sound
    // count and a "select" child on the tile itself.
    EXPECT_EQ(selectionCount(), 1);
    EXPECT_EQ(sounds("BlockSelectSound"), 1);
    EXPECT_NE(t0->child("select"), nullptr);
    // The same tile again: nothing changes.
    tapTile(t0);
    // A second tap on the selected tile neither clears the selection nor plays the sound again.
    EXPECT_EQ(selectionCount(), 1);
    EXPECT_EQ(sounds("BlockSelectSound"), 1);
    EXPECT_NE(t0->child("select"), nullptr);
    // Another face: the marker moves.
    tapTile(b10);
    EXPECT_EQ(sounds("BlockSelectSound"), 2);
    EXPECT_EQ(t0->child("select"), nullptr);
    EXPECT_NE(b10->child("select"), nullptr);
    // The model remembers the selection by tile number, not by scene object, so the number is
    // looked up through the tile's identity.
    EXPECT_EQ(*model().selected(), partsOf(b10).number);
    EXPECT_EQ(label("freePairText"), "1");

    // The same face: removed within the frame of the tap.
    const scene::Vec2 p = screenPointOf(b13);
    driver().touch(scene::TouchPhase::Began, p);
    driver().frame();
    driver().touch(scene::TouchPhase::Ended, p);
    driver().frame();
    EXPECT_EQ(sounds("BlockSelectSound"), 3);
    EXPECT_EQ(sounds("RemoveSound"), 1);
    EXPECT_EQ(selectionCount(), 0);
    for (scene::GameObject* t : {b10, b13}) {
        // A removed tile stays in the scene while it shrinks. With its collider off it can no
        // longer be picked, so a quick second tap cannot select it again.
        EXPECT_FALSE(t->getComponent<scene::Collider>()->enabled());
        EXPECT_TRUE(hasComponent(t, static_cast<TileRemoval*>(nullptr)));
        EXPECT_EQ(engine().world().pick(*engine().world().mainCamera(), screenPointOf(t)) == t, false);
    }
    EXPECT_EQ(label("freePairText"), "0"); // recounted in the same frame
    EXPECT_EQ(label("blockCountText"), "12");
    driver().frame();
    EXPECT_EQ(label("blockCountText"), "10"); // and the tiles in the next

    // Seven frames of shrinking (the first was the one above), then still; gone half a second on.
    std::vector<float> scales{b10->transform().localScale().x};
    for (int i = 0; i < 7; ++i) {
        driver().frame();
        scales.push_back(b10->transform().localScale().x);
    }
    // Each step takes 0.15 off the scale. The seventh value lands just below zero, at -0.05, and
    // the eighth repeats it: the shrinking stops there and the tile merely waits to be taken away.
    const std::vector<float> expected{0.85f, 0.70f, 0.55f, 0.40f, 0.25f, 0.10f, -0.05f, -0.05f};
    ASSERT_EQ(scales.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(scales[i], expected[i], 1e-4f) << i;
    EXPECT_NE(b10->child("select"), nullptr); // the marker shrinks with its tile
    // The name is copied while the tile still exists. Later lookups go by name because the pointer
    // must not be followed once the object is gone.
    const std::string name = b13->name();
    // Counting the removal's own frame, 1 + 1 + 7 + 20 makes 29, and the two frames below make 31.
    // The tile has to be there at the first count and gone at the second.
    driver().frames(20); // 29 frames since the removal
    EXPECT_NE(engine().tree().findAny(name), nullptr);
    driver().frames(2);
    EXPECT_EQ(engine().tree().findAny(name), nullptr);
}

TEST_F(LevelSceneTest, APairJoinsATileOfTheFrontWithOneOfTheBackAfterATurn) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    // T0 lies over B0, so each hides the other from one side. The shared face makes them a pair
    // that can only be taken with a turn in between.
    arrangeFaces({{1, 0, 0, 31}, {0, 0, 0, 31}});
    scene::GameObject* front = tileAt(1, 0, 0);
    scene::GameObject* back = tileAt(0, 0, 0);
    // Both preconditions are checked in the model first; if either tile were free from both sides,
    // the pair could be removed without turning and the test would prove nothing.
    ASSERT_TRUE(freeFrom(Side::Front, 1, 0, 0) && !freeFrom(Side::Back, 1, 0, 0));
    ASSERT_TRUE(freeFrom(Side::Back, 0, 0, 0) && !freeFrom(Side::Front, 0, 0, 0));
    tapTile(front);
    swipe("left");
    // Taps on tiles are ignored while the pyramid turns, so the second tile can be tapped only
    // after the turn has ended.
    settle();
    EXPECT_EQ(side(), "back");
    EXPECT_EQ(selectionCount(), 1); // a turn keeps the selection
    tapTile(back);
    EXPECT_EQ(sounds("RemoveSound"), 1);
    driver().frame();
    EXPECT_EQ(label("blockCountText"), "10");
}

TEST_F(LevelSceneTest, ATapOnATileDuringATurnDoesNothingButButtonsStillWork) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    // The label still shows the pairs of the original deal. Once the faces are all different, a
    // recount would write "0", so an unchanged label proves that the tap during the turn started
    // none.
    const std::string before = label("freePairText");
    ASSERT_NE(before, "0");
    arrangeFaces({}); // no pair any more; only a census would show it
    swipe("left");
    ASSERT_TRUE(animationOf("LevelContainer").isPlaying());
    tapTile(tileAt(0, 1, 0));
    EXPECT_EQ(selectionCount(), 0);
    EXPECT_EQ(sounds("BlockSelectSound"), 0);
    EXPECT_EQ(label("freePairText"), before);
    ASSERT_TRUE(driver().tap("help_button"));
    EXPECT_EQ(sounds("ButtonClickSound"), 1);
    settle();
    // B10 is free from both sides, so the same tile can be selected now that the back is in view.
    // This tap does recount, and the label drops to "0".
    tapTile(tileAt(0, 1, 0));
    EXPECT_EQ(selectionCount(), 1);
    EXPECT_EQ(label("freePairText"), "0");
}

// --- turning ----------------------------------------------------------------------------------------------

TEST_F(LevelSceneTest, ASwipePlaysTheTurnOfItsSideAndDirectionAndFlipsTheSideAtOnce) {
    struct Case {
        bool fromBack;
        const char* direction;
        const char* clip;
        const char* after;
        float endZ;
    };
    for (const Case& c : {Case{false, "left", "rotateToBackLeft", "back", 180.0f},
                          Case{false, "right", "rotateToBackRight", "back", 180.0f},
                          Case{true, "left", "rotateToFrontLeft", "front", 0.0f},
                          Case{true, "right", "rotateToFrontRight", "front", 0.0f}}) {
        SCOPED_TRACE(c.clip);
        start({});
        driver().frame();
        dismissGestures();
        // A case that starts from the back first needs a turn of its own. It must have finished,
        // or the tested swipe would interrupt it.
        if (c.fromBack) {
            swipe(c.direction);
            settle();
        }
        // Read after the preparing turn, so that only the tested swipe is counted: from 0 to 1 for
        // the front cases, from 1 to 2 for the back ones.
        const int rotations = sounds("RotateSound");
        swipe(c.direction);
        // These checks come before settle on purpose: the model changes sides when the turn
        // begins, not when the animation ends.
        EXPECT_EQ(animationOf("LevelContainer").currentClip(), c.clip);
        EXPECT_TRUE(animationOf("LevelContainer").isPlaying());
        EXPECT_EQ(side(), c.after);
        EXPECT_EQ(sounds("RotateSound"), rotations + 1);
        settle();
        const float z = engine().tree().findAny("LevelContainer")->transform().localEulerAngles().z;
        // Half a turn may be reported as 180 or -180 degrees. Adding 360 and taking the remainder
        // makes both 180, since 540 and 180 leave the same rest.
        EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), c.endZ, 0.01f);
        // The board's own rest tilt is about the same axis as the turn; the turn is its holder's.
        EXPECT_NEAR(upY(engine().tree().findAny("LevelContainer")),
                    c.after == std::string("back") ? -1.0f : 1.0f, 1e-4f);
        TearDown();
    }
}

TEST_F(LevelSceneTest, ASecondSwipeDuringATurnStartsTheOtherTurn) {
    start({});
    driver().frame();
    dismissGestures();
    swipe("left");
    EXPECT_EQ(animationOf("LevelContainer").currentClip(), "rotateToBackLeft");
    // The first swipe has already put the model on the back, so this one picks a clip that leads
    // to the front, although the pyramid has hardly moved. After settling it must stand fully
    // upright, whatever angle it was caught at.
    swipe("right");
    EXPECT_EQ(animationOf("LevelContainer").currentClip(), "rotateToFrontRight");
    EXPECT_EQ(side(), "front");
    settle();
    EXPECT_NEAR(upY(engine().tree().findAny("LevelContainer")), 1.0f, 1e-4f);
}

TEST_F(LevelSceneTest, TheOverlayHidesAtTheFirstTapOrSideSwipeAndTheSwipeStillTurns) {
    start({});
    driver().frame();
    // Vertical swipes are recognised as gestures but mean nothing here: they neither hide the
    // overlay nor turn the board.
    swipe("up");
    swipe("down");
    EXPECT_TRUE(active("Gestures"));
    EXPECT_FALSE(animationOf("LevelContainer").isPlaying());
    swipe("left");
    EXPECT_FALSE(active("Gestures"));
    EXPECT_TRUE(animationOf("LevelContainer").isPlaying());
    EXPECT_EQ(side(), "back");
}

// --- hints ------------------------------------------------------------------------------------------------

// The labels show the model; what they read never decides anything.
TEST_F(LevelSceneTest, LabelsWrittenOverDecideNothing) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    arrangeFaces({{1, 0, 0, 38}, {1, 0, 3, 38}});
    tapTile(tileAt(0, 1, 1)); // a tap on a blocked tile recounts
    ASSERT_EQ(label("freePairText"), "1");
    for (const char* name : {"freePairText", "blockCountText", "shuffleCountText"})
        engine().tree().findAny(name)->getComponent<scene::TextLabel>()->setText("0");
    // The label now reads "0" pairs, yet the hint is still given because the button asks the
    // model.
    ASSERT_TRUE(driver().tap("help_button"));
    EXPECT_TRUE(hasComponent(tileAt(1, 0, 0), static_cast<HintTurn*>(nullptr)));
    // If the end test read the labels, zero tiles would look like a win, and zero pairs with zero
    // shuffles like a loss. The recount must decide neither and write the model's figures back
    // over the zeros.
    controller().requestRecount();
    driver().frames(2);
    EXPECT_FALSE(model().decided());
    EXPECT_FALSE(active("winMessage") || active("looseMessage"));
    EXPECT_EQ(label("blockCountText"), "12");
    EXPECT_EQ(label("freePairText"), "1");
}

TEST_F(LevelSceneTest, AHintOnTheSideInViewTurnsBothTilesInPlace) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    // T0 can be taken from the front and B0 from the back. They still count as one pair, and since
    // one of them is free on the side in view, the hint leaves the pyramid where it is.
    arrangeFaces({{1, 0, 0, 38}, {0, 0, 0, 38}}); // front only, back only
    tapTile(tileAt(0, 1, 1));                     // a tap on a blocked tile recounts
    ASSERT_EQ(label("freePairText"), "1");
    ASSERT_TRUE(driver().tap("help_button"));
    scene::GameObject* a = tileAt(1, 0, 0);
    scene::GameObject* b = tileAt(0, 0, 0);
    EXPECT_FALSE(animationOf("LevelContainer").isPlaying());
    EXPECT_EQ(side(), "front");
    EXPECT_EQ(sounds("ButtonClickSound"), 1);
    for (auto* t : {a, b}) EXPECT_TRUE(hasComponent(t, static_cast<HintTurn*>(nullptr)));
    // The half turn is complete after these frames, but the component goes one frame later. The
    // tile keeps its 180 degrees: removing the component does not turn it back.
    driver().frames(36);
    for (auto* t : {a, b}) {
        EXPECT_NEAR(t->transform().localEulerAngles().z, 180.0f, 0.01f);
        EXPECT_TRUE(hasComponent(t, static_cast<HintTurn*>(nullptr)));
    }
    driver().frame();
    for (auto* t : {a, b}) {
        EXPECT_FALSE(hasComponent(t, static_cast<HintTurn*>(nullptr)));
        EXPECT_NEAR(t->transform().localEulerAngles().z, 180.0f, 0.01f);
    }
}

TEST_F(LevelSceneTest, AHintOnTheOtherSideTurnsThePyramidAndMarksThePairHalfASecondLater) {
    struct Case {
        bool fromBack;
        std::array<int, 3> a, b;
        const char* clip;
        const char* after;
    };
    // B0 and B3 are free from the back alone, so a hint given on the front turns the pyramid over.
    // B10 and B13 are free from both sides but count as the front's pair, so a hint given on the
    // back turns it to the front.
    for (const Case& c : {Case{false, {0, 0, 0}, {0, 0, 3}, "rotateToBackRight", "back"},
                          Case{true, {0, 1, 0}, {0, 1, 3}, "rotateToFrontRight", "front"}}) {
        SCOPED_TRACE(c.clip);
        start({.layout = kTwelveTiles});
        driver().frame();
        dismissGestures();
        if (c.fromBack) {
            swipe("left");
            settle();
        }
        arrangeFaces({{c.a[0], c.a[1], c.a[2], 38}, {c.b[0], c.b[1], c.b[2], 38}});
        // The middle tile is blocked on both sides, so the tap selects nothing and serves only to
        // recount after the faces were changed.
        tapTile(tileAt(0, 1, 1));
        ASSERT_EQ(label("freePairText"), "1");
        const int rotations = sounds("RotateSound");
        ASSERT_TRUE(driver().tap("help_button"));
        EXPECT_EQ(animationOf("LevelContainer").currentClip(), c.clip);
        EXPECT_EQ(side(), c.after);
        // A turn started by the hint is silent, unlike one started by a swipe.
        EXPECT_EQ(sounds("RotateSound"), rotations);
        scene::GameObject* a = tileAt(c.a[0], c.a[1], c.a[2]);
        scene::GameObject* b = tileAt(c.b[0], c.b[1], c.b[2]);
        // Checks after 28 and after 30 frames enclose the half second between the button and the
        // marking.
        driver().frames(28);
        EXPECT_FALSE(hasComponent(a, static_cast<HintTurn*>(nullptr)));
        driver().frames(2);
        EXPECT_TRUE(hasComponent(a, static_cast<HintTurn*>(nullptr)));
        EXPECT_TRUE(hasComponent(b, static_cast<HintTurn*>(nullptr)));
        TearDown();
    }
}

TEST_F(LevelSceneTest, WithNoPairTheHelpButtonOnlyClicksAndTheLevelGoesOn) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    arrangeFaces({{1, 0, 0, 38}, {1, 0, 3, 38}});
    tapTile(tileAt(1, 0, 0));
    tapTile(tileAt(1, 0, 3)); // the only pair goes; shuffles are left and many tiles are free
    // One frame is enough for the end test to run after the removal; the second leaves time for a
    // dialog that must not come.
    driver().frames(2);
    EXPECT_EQ(label("freePairText"), "0");
    EXPECT_FALSE(model().decided());
    ASSERT_TRUE(driver().tap("help_button"));
    EXPECT_EQ(sounds("ButtonClickSound"), 1);
    EXPECT_FALSE(animationOf("LevelContainer").isPlaying());
    // The list of tiles can hold empty entries, so each is checked before it is asked for a
    // component.
    for (scene::GameObject* t : view().tiles())
        if (t) {
            EXPECT_FALSE(hasComponent(t, static_cast<HintTurn*>(nullptr)));
        }
    driver().frames(5);
    EXPECT_FALSE(active("looseMessage"));
}

// --- shuffles ---------------------------------------------------------------------------------------------

TEST_F(LevelSceneTest, ThreeShufflesThenTheButtonOnlyClicks) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    // A selected tile gives the first shuffle something to clear; without it the checks on the
    // selection and its marker would pass trivially.
    tapTile(tileAt(1, 0, 0));
    ASSERT_EQ(selectionCount(), 1);
    for (const char* left : {"2", "1", "0"}) {
        SCOPED_TRACE(left);
        ASSERT_TRUE(driver().tap("shuffle_button"));
        // The deal does not happen at once. Until it does, the lock keeps touches off the board
        // and the icon shows that a shuffle is under way.
        EXPECT_TRUE(active("transparentLock"));
        EXPECT_TRUE(active("shuffleIcon"));
        driver().wait(0.12f);
        EXPECT_EQ(label("shuffleCountText"), left);
        EXPECT_NE(label("freePairText"), "0");
        EXPECT_FALSE(active("transparentLock"));
        EXPECT_FALSE(active("shuffleIcon"));
        EXPECT_EQ(selectionCount(), 0);
        EXPECT_FALSE(active("select"));
        EXPECT_EQ(label("blockCountText"), "12");
    }
    // With no shuffle left, the button still clicks but must not put up the lock. The wait that
    // follows is longer than the one that was enough for a shuffle, so a late deal would be
    // noticed.
    const int clicks = sounds("ButtonClickSound");
    ASSERT_TRUE(driver().tap("shuffle_button"));
    EXPECT_EQ(sounds("ButtonClickSound"), clicks + 1);
    EXPECT_FALSE(active("transparentLock"));
    driver().wait(0.2f);
    EXPECT_EQ(label("shuffleCountText"), "0");
}

TEST_F(LevelSceneTest, AShuffleOnTheBackShowsTheNewTilesFromTheBack) {
    // Also when a swipe starts a turn while the shuffle waits: the deal waits for the turn.
    for (bool swipeDuringWait : {false, true}) {
        SCOPED_TRACE(swipeDuringWait);
        start({.layout = kTwelveTiles});
        driver().frame();
        dismissGestures();
        // In one pass the pyramid is already on the back when the button is tapped; in the other
        // it starts turning after the tap. Both must end with the same layout.
        if (!swipeDuringWait) {
            swipe("left");
            settle();
        }
        ASSERT_TRUE(driver().tap("shuffle_button"));
        if (swipeDuringWait) swipe("left");
        // The turn has to finish first, because the deal is held back until then; the extra wait
        // covers the shuffle itself.
        settle();
        driver().wait(0.2f);
        ASSERT_EQ(label("shuffleCountText"), "2");
        EXPECT_EQ(side(), "back");
        const float size = engine().tree().findAny("pyramid")->transform().localScale().x;
        const scene::Vec3 place = engine().tree().findAny("LevelContainer")->transform().position();
        // Without the board's rest tilt (about the turn's axis, so the two commute).
        const scene::Quat untilt =
            glm::inverse(engine().tree().findAny("pyramid")->transform().localRotation());
        for (scene::GameObject* t : view().tiles()) {
            ASSERT_NE(t, nullptr);
            const auto p = partsOf(t);
            const TilePosition local = model().board().position({p.layer, p.row, p.column});
            // Position relative to the pivot of the turn, with the rest tilt removed. What remains
            // is the board's own layout, scaled and turned over. A tile at (1, 0.5, 2) with scale
            // 0.5 should be found at (-0.5, -0.25, 1): z keeps its sign because it is the axis of
            // the turn.
            const scene::Vec3 world = untilt * (t->transform().position() - place);
            EXPECT_NEAR((untilt * t->transform().rotation() * scene::Vec3(0, 1, 0)).y, -1.0f, 1e-4f);
            // A half turn about the depth axis mirrors x and y.
            EXPECT_NEAR(world.x, -local.x * size, 1e-3f);
            EXPECT_NEAR(world.y, -local.y * size, 1e-3f);
            EXPECT_NEAR(world.z, local.z * size, 1e-3f);
        }
        TearDown();
    }
}

// --- the end of the game ----------------------------------------------------------------------------------

TEST_F(LevelSceneTest, RemovingTheLastPairWinsAFrameLaterAndTheDialogSavesAFrameAfterThat) {
    // Both modes run the same steps, since each marks the win in its own level list.
    for (bool single : {false, true}) {
        SCOPED_TRACE(single);
        start({.single = single, .file = single ? "s1" : "d1", .layout = kTwoTiles});
        driver().frame();
        dismissGestures();
        scene::GameObject* a = tileAt(0, 0, 0);
        scene::GameObject* b = tileAt(0, 0, 1);
        tapTile(a);
        const scene::Vec2 p = screenPointOf(b);
        // Written out by frames because every step has its own: the pair goes in the frame of the
        // lift, the count reaches zero in the next, the dialog appears in the one after, and it
        // saves in its set-up one frame later.
        driver().touch(scene::TouchPhase::Began, p);
        driver().frame();
        driver().touch(scene::TouchPhase::Ended, p);
        driver().frame(); // the pair goes
        EXPECT_EQ(label("blockCountText"), "2");
        EXPECT_FALSE(model().won());
        driver().frame();
        EXPECT_EQ(label("blockCountText"), "0");
        EXPECT_TRUE(model().won());
        EXPECT_EQ(count("winMessage"), 0);
        driver().frame();
        EXPECT_EQ(count("winMessage"), 1);
        EXPECT_TRUE(active("transparentLock"));
        // Taken before the dialog's set-up, which copies the time into its message. The clock on
        // the board runs on, so after two more seconds the message must still hold this older
        // value.
        const std::string shownTime = label("time");
        driver().frame(); // the dialog's set-up
        const auto& levels = *session().catalogue;
        EXPECT_TRUE(single ? (*levels.SingleLevels)[0].solved : (*levels.DualLevels)[0].solved);
        EXPECT_TRUE(std::filesystem::exists(session().editor.settingsPath()));
        EXPECT_EQ(label("timeTextOutput"), "Pyramid solved in " + shownTime);
        EXPECT_EQ(label("headerText"), "You win!");
        driver().wait(2.0f);
        EXPECT_EQ(label("timeTextOutput"), "Pyramid solved in " + shownTime);
        EXPECT_EQ(count("looseMessage"), 0);
        EXPECT_EQ(count("winMessage"), 1);
        TearDown();
    }
}

TEST_F(LevelSceneTest, TheResultDialogsAnswersLoadTheirScenes) {
    struct Case {
        const char* layout;
        bool single;
        const char* dialog;
        const char* button;
        const char* scene;
    };
    // The winning cases need both tiles tapped. The stacked layout is lost without any tap,
    // because its lower tile cannot be reached from the front in single-sided play.
    for (const Case& c : {Case{kTwoTiles, false, "winMessage", "messageOkButton", "dualSideGame"},
                          Case{kTwoTiles, false, "winMessage", "messageNoButton", "newGame"},
                          Case{kStacked, true, "looseMessage", "messageOkButton", "dualSideGame"},
                          Case{kStacked, true, "looseMessage", "messageNoButton", "newGame"}}) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.button);
        start({.single = c.single, .file = c.single ? "s1" : "d1", .layout = c.layout});
        driver().frame();
        // Converting one side to a string compares the text; two plain character pointers would be
        // compared by address.
        if (c.dialog == std::string("winMessage")) {
            dismissGestures();
            tapTile(tileAt(0, 0, 0));
            tapTile(tileAt(0, 0, 1));
        }
        // Enough frames for the dialog to appear and complete its set-up after either ending, so
        // that its buttons can answer.
        driver().frames(3);
        ASSERT_EQ(count(c.dialog), 1);
        ASSERT_TRUE(driver().tap(c.button));
        EXPECT_EQ(engine().loader().sceneName(), c.scene);
        // Playing again loads the same scene name, so the name alone would not show a reload. The
        // absence of the old dialog does.
        if (c.scene == std::string("dualSideGame")) {
            EXPECT_EQ(count(c.dialog), 0);
        }
        TearDown();
    }
}

TEST_F(LevelSceneTest, FewerThanTwoFreeTilesAndNoPairLoseAtSetUpWithoutHanging) {
    start({.single = true, .file = "s1", .layout = kStacked});
    driver()
        .frame(); // set-up sees from the layout that no deal can give a pair; the end test runs in the same frame
    // Zero failed deals means that the layout was judged before any dealing was tried, so set-up
    // cannot loop in search of a pair that is impossible.
    EXPECT_EQ(model().failedDeals(), 0);
    EXPECT_TRUE(scene::Log::contains("fewer than two tiles can ever be free"));
    EXPECT_FALSE(scene::Log::contains("РЕБИЛД"));
    EXPECT_TRUE(model().lost());
    // The level is lost with all shuffles unused, since no new deal could free a second tile.
    EXPECT_EQ(label("shuffleCountText"), "3");
    EXPECT_EQ(count("looseMessage"), 0);
    driver().frame();
    EXPECT_EQ(count("looseMessage"), 1);
    EXPECT_TRUE(active("transparentLock"));
    driver().frame();
    EXPECT_EQ(label("headerText"), "You lose");
    EXPECT_EQ(label("playAgainText"), "Play again?");
    // A loss leaves nothing behind: neither a settings file nor a solved mark, both of which a win
    // writes.
    EXPECT_FALSE(std::filesystem::exists(session().editor.settingsPath()));
    EXPECT_FALSE((*session().catalogue->SingleLevels)[0].solved);
}

TEST_F(LevelSceneTest, NoPairAndNoShuffleLeftLoses) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    // All three shuffles are used first, because a board without pairs is not lost while one is
    // left.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(driver().tap("shuffle_button"));
        driver().wait(0.12f);
    }
    ASSERT_EQ(label("shuffleCountText"), "0");
    // The faces are set after the last shuffle, as each deal would replace them. T0 and T3 are
    // then the final pair.
    arrangeFaces({{1, 0, 0, 38}, {1, 0, 3, 38}});
    tapTile(tileAt(1, 0, 0));
    tapTile(tileAt(1, 0, 3));
    EXPECT_FALSE(model().lost());
    driver().frame();
    EXPECT_TRUE(model().lost());
    // At least two tiles are still free, so the loss comes from the missing pair and shuffles and
    // not from too few free tiles.
    EXPECT_GE(model().freeTiles(), 2);
    driver().frame();
    EXPECT_EQ(count("looseMessage"), 1);
    EXPECT_EQ(count("winMessage"), 0);
}

// --- leaving ----------------------------------------------------------------------------------------------

TEST_F(LevelSceneTest, TheLeaveLevelDialogOpensOnceAndDecliningGivesTheBoardBack) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    driver().key(scene::Key::Back);
    EXPECT_EQ(count("levelExitMessage"), 1);
    EXPECT_TRUE(active("transparentLock"));
    EXPECT_TRUE(controller().exitDialogShown());
    // With the dialog open, neither a second Back key nor the menu button opens another. The lock
    // takes the tap before it reaches the button, which is why no click is heard.
    driver().key(scene::Key::Back);
    ASSERT_TRUE(driver().tap("menu_button")); // the lock takes it
    EXPECT_EQ(count("levelExitMessage"), 1);
    EXPECT_EQ(sounds("ButtonClickSound"), 0);
    // The dialog exists at once, but its texts are filled in by its set-up in the next frame.
    driver().frame();
    EXPECT_EQ(label("headerText"), "Leave this level?");

    ASSERT_TRUE(driver().tap("messageNoButton"));
    // The count leaves out objects that are already being destroyed, so it reads zero directly
    // after the button.
    EXPECT_EQ(count("levelExitMessage"), 0);
    EXPECT_FALSE(active("transparentLock"));
    EXPECT_FALSE(controller().exitDialogShown());
    tapTile(tileAt(1, 0, 0));
    EXPECT_EQ(selectionCount(), 1);

    // Opened by the button this time: it clicks, while the Back key made no sound, so the total is
    // 1.
    ASSERT_TRUE(driver().tap("menu_button"));
    EXPECT_EQ(sounds("ButtonClickSound"), 1);
    EXPECT_EQ(count("levelExitMessage"), 1);
    ASSERT_TRUE(driver().tap("messageOkButton"));
    EXPECT_EQ(engine().loader().sceneName(), "newGame");
}

TEST_F(LevelSceneTest, ALayoutThatCannotBeReadShowsAMessageAndLetsThePlayerLeave) {
    // The second line should give the number of layers, as the "2" does in the twelve-tile layout,
    // but it holds a word.
    start({.layout = "Broken\nmany\n"});
    driver().frame();
    // Without a model, fixture helpers that go through it, such as side and selectionCount, must
    // not be used in this test.
    EXPECT_EQ(controller().model(), nullptr);
    EXPECT_TRUE(active("boardProblemText"));
    EXPECT_NE(label("boardProblemText").find("cannot be played"), std::string::npos);
    // Both buttons can still be tapped without a board, and neither may use up a shuffle or end
    // the game.
    ASSERT_TRUE(driver().tap("help_button"));
    ASSERT_TRUE(driver().tap("shuffle_button"));
    driver().wait(0.5f);
    EXPECT_EQ(label("shuffleCountText"), "3");
    EXPECT_FALSE(active("winMessage") || active("looseMessage"));
    driver().key(scene::Key::Back);
    EXPECT_EQ(count("levelExitMessage"), 1);
    ASSERT_TRUE(driver().tap("messageOkButton"));
    EXPECT_EQ(engine().loader().sceneName(), "newGame");
}

// --- the timer --------------------------------------------------------------------------------------------

TEST(LevelTimer, FormatsHoursMinutesAndSecondsWithAtLeastTwoDigits) {
    // Fractions are cut off, not rounded: 59.9 stays at 59 seconds. 3725 seconds are 1 hour, 2
    // minutes and 5 seconds. Hours are not wrapped and may take a third digit, as 360000 seconds
    // show.
    struct Case {
        float t;
        const char* text;
    };
    for (const Case& c :
         {Case{0.0f, "00:00:00"}, Case{0.99f, "00:00:00"}, Case{59.9f, "00:00:59"}, Case{187.0f, "00:03:07"},
          Case{3599.5f, "00:59:59"}, Case{3725.0f, "01:02:05"}, Case{360000.0f, "100:00:00"}})
        EXPECT_EQ(LevelController::formatTime(c.t), c.text) << c.t;
}

TEST_F(LevelSceneTest, TheTimerRunsFromTheSceneStartAndNeverStops) {
    start({.layout = kTwoTiles});
    // A single frame is made to last over an hour, so long times are reached without running
    // thousands of frames.
    driver().setFrameTime(3725.0f);
    driver().frame();
    EXPECT_EQ(label("time"), "01:02:05");
    driver().setFrameTime(360000.0f);
    driver().frame();
    // The times add up: 3725 + 360000 = 363725 seconds, which is 101 hours, 2 minutes and 5
    // seconds.
    EXPECT_EQ(label("time"), "101:02:05");
}

TEST_F(LevelSceneTest, WhileNothingMovesTheLoopStepsOnlyToTickTheClockOnTheSecond) {
    start({.layout = kTwelveTiles, .platform = [](std::string data, std::string language) {
               return std::make_unique<testing_support::ClockPlatform>(std::move(data), std::move(language));
           }});
    // The bar slides in and the swipe hint grows; then the level waits for the player.
    while (engine().loop().timeSinceLevelLoad() < 1.5) engine().loop().step();
    // Taken once the opening animations are over, so that the steps counted below belong to an
    // idle board.
    const auto stepsBefore = engine().loop().frameCount();
    std::map<std::string, double> firstShown;
    while (engine().loop().timeSinceLevelLoad() < 6.5) {
        engine().loop().step();
        const double t = engine().loop().timeSinceLevelLoad();
        // Checked after every step: whenever the loop wakes, the label has to match the time
        // already reached.
        ASSERT_EQ(label("time"), LevelController::formatTime(static_cast<float>(t)));
        // An existing entry is kept, so the map holds the moment each text was first seen.
        firstShown.try_emplace(label("time"), t);
    }
    // The loop ran from about 1.5 to 6.5 seconds, so the full seconds passed on the way are 2 to
    // 6.
    for (int second = 2; second <= 6; ++second) {
        const std::string text = "00:00:0" + std::to_string(second);
        ASSERT_EQ(firstShown.count(text), 1u) << text;
        EXPECT_LT(firstShown[text], second + testing_support::ClockPlatform::kFrame)
            << text << " a frame late";
    }
    // For each of the five seconds, one step for the clock's tick and as many as the longest idle
    // wait calls for, plus one spare. If that wait were 0.5 seconds, the limit would be 5 * (1 +
    // 2) + 1 = 16.
    const double most = 5.0 * (1.0 + 1.0 / scene::FrameLoop::kMaxIdleWait) + 1.0;
    EXPECT_LE(static_cast<double>(engine().loop().frameCount() - stepsBefore), most)
        << "steps in five idle seconds";
}

// --- the bot ------------------------------------------------------------------------------------------------

TEST_F(LevelSceneTest, TheBotWinsSeededDealsByTapsAndSwipesAndItsScriptReplaysTheGame) {
    // A subset of the shipped levels; `tessora-tool play` checks them all.
    for (const char* file : {"d1", "d2", "d40", "s1", "s2", "s40"}) {
        SCOPED_TRACE(file);
        const bool single = file[0] == 's';
        bool won = false;
        // Not every deal has to be won by the bot, so up to ten seeds are tried and the first win
        // ends the search.
        for (std::uint64_t seed = 1; seed <= 10 && !won; ++seed) {
            start({});
            std::string error;
            // The level is chosen after start has built the session, and the scene is then loaded
            // again to take up the choice. Seeding must come before that load, so that the deal
            // draws from the seeded numbers.
            ASSERT_TRUE(app::selectLevel(session(), file, single, error)) << error;
            engine().random().seed(seed);
            engine().loader().loadSceneNow("dualSideGame");
            const app::BotResult played = app::LevelBot(engine()).play();
            won = played.result == "win";
            if (won) {
                EXPECT_EQ(label("blockCountText"), "0");
                // The same seed and the script give the same game.
                TearDown();
                // The replay gets a new game and repeats the same calls in the same order. A
                // different order could use up random numbers differently and give another deal,
                // to which the recorded taps would not fit.
                start({});
                ASSERT_TRUE(app::selectLevel(session(), file, single, error));
                engine().random().seed(seed);
                engine().loader().loadSceneNow("dualSideGame");
                std::istringstream script(played.script);
                const scene::ScriptResult replay = scene::ScriptRunner(engine()).run(script);
                EXPECT_TRUE(replay) << (replay ? "" : replay.message());
                EXPECT_EQ(count("winMessage"), 1);
                // Equal frame counts show that the script reproduces the timing of the game as
                // well as its result.
                EXPECT_EQ(engine().loop().frameCount(), played.frames);
            }
            TearDown();
        }
        // Reached after a win or after the tenth seed, so it fails when none of the ten deals was
        // won.
        EXPECT_TRUE(won);
    }
}
