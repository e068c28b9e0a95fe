// The level scene where touches, dialogs, shuffles and turns meet, and the gesture rules it is
// driven by.
#include "LevelSceneFixture.h"

#include "play/HintTurn.h"
#include "play/TouchControl.h"

#include <string>
#include <vector>

using testing_support::kTwelveTiles;
using testing_support::LevelSceneTest;

namespace {

bool marked(scene::GameObject* tile) {
    return tile && tile->getComponent<HintTurn>() != nullptr;
}

// Writes down every gesture word other than "notDetect", as a consumer of the level scene sees it.
class GestureLog : public scene::Component {
public:
    TouchControl* gestures = nullptr;
    std::vector<std::string> words;
    void update() override {
        if (gestures)
            if (const Gesture g = gestures->touchDetected(); g != Gesture::None)
                words.push_back(gestureName(g));
    }
};

} // namespace

TEST(GestureRules, TheLargerComponentWinsTiesGoSidewaysAndAnAxisCountsInItsDirection) {
    struct Case {
        float x, y;
        const char* word;
    };
    const Case cases[] = {
        {120, 30, "right"},  {30, 120, "up"},    {-120, -30, "left"}, {-30, -120, "down"},
        {120, -30, "right"}, {30, -120, "down"}, {-120, 30, "left"},  {-30, 120, "up"},
        {80, 80, "right"},   {-80, -80, "left"}, {80, -80, "right"},  {-80, 80, "left"}, // ties
        {150, 0, "right"},   {-150, 0, "left"},  {0, 150, "up"},      {0, -150, "down"}, // exact axes
        {0, 0, "notDetect"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(gestureName(TouchControl::calcDirection({c.x, c.y})), c.word) << c.x << ", " << c.y;
}

TEST_F(LevelSceneTest, GesturesCountOnlyTheStartAndTheLiftAndSwipeBeyondAHundredPixels) {
    start({.layout = kTwelveTiles});
    driver().frame();
    auto* camera = engine().tree().findAny("Main Camera");
    auto& log = camera->addComponent<GestureLog>();
    log.gestures = camera->getComponent<TouchControl>();
    const scene::Vec2 from{100, 300};
    struct Case {
        std::vector<scene::Vec2> path; // points after the start; the last is the lift
        const char* word;
    };
    const Case cases[] = {
        {{{100, 0}}, "tap"},                    // exactly the threshold
        {{{100.5f, 0}}, "right"},               // just past it
        {{{60, 80}}, "tap"},                    // 100 away on a slant
        {{{61, 80}}, "up"},                     //
        {{{300, 0}, {0, 300}, {50, 0}}, "tap"}, // wandered far, came back
        {{{0, -150}}, "down"},
    };
    for (const auto& c : cases) {
        log.words.clear();
        driver().touch(scene::TouchPhase::Began, from);
        driver().frame();
        for (std::size_t i = 0; i + 1 < c.path.size(); ++i) {
            driver().touch(scene::TouchPhase::Moved, from + c.path[i]);
            driver().frame();
        }
        driver().touch(scene::TouchPhase::Ended, from + c.path.back());
        driver().frame();
        driver().frame();
        EXPECT_EQ(log.words, std::vector<std::string>{c.word}) << c.path.back().x << ", " << c.path.back().y;
    }
}

TEST_F(LevelSceneTest, TheTouchThatClosesTheLeaveLevelDialogDoesNotReachTheTileUnderIt) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    driver().key(scene::Key::Back);
    driver().frame();
    const auto no = driver().screenPointOf("messageNoButton");
    ASSERT_TRUE(no);
    // A free tile straight behind the button, at its own depth.
    scene::GameObject* tile = tileAt(1, 0, 0);
    const scene::Ray ray = engine().world().mainCamera()->screenPointToRay(*no);
    const float depth = glm::dot(tile->transform().position() - ray.origin, ray.direction);
    tile->transform().setPosition(ray.origin + ray.direction * depth);

    driver().tapAt(*no); // the dialog answers as the finger goes down, the board as it lifts
    EXPECT_FALSE(controller().exitDialogShown());
    EXPECT_FALSE(active("transparentLock"));
    EXPECT_EQ(selectionCount(), 0);
    EXPECT_EQ(sounds("BlockSelectSound"), 0);
    driver().tapAt(*no); // the next touch is the board's
    EXPECT_EQ(selectionCount(), 1);
}

TEST_F(LevelSceneTest, AShuffleLeavesTheLockToADialogOpenedDuringItsWait) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    ASSERT_TRUE(driver().tap("shuffle_button"));
    driver().key(scene::Key::Back); // during the shuffle's wait
    EXPECT_TRUE(controller().exitDialogShown());
    driver().wait(0.5f);
    ASSERT_EQ(model().shufflesLeft(), 2) << "the shuffle has ended";
    EXPECT_TRUE(active("transparentLock"));
    tapTile(tileAt(1, 0, 0));
    EXPECT_EQ(selectionCount(), 0) << "taps stay off the board while the dialog is open";
    ASSERT_TRUE(driver().tap("messageNoButton"));
    EXPECT_FALSE(active("transparentLock"));
    tapTile(tileAt(1, 0, 0));
    EXPECT_EQ(selectionCount(), 1);
}

TEST_F(LevelSceneTest, WithSoundOffTapsPairsTurnsAndButtonsPlayNothing) {
    start({.layout = kTwelveTiles});
    engine().prefs().setInt(GameSettings::kSoundKey, 0);
    driver().frame();
    dismissGestures();
    arrangeFaces({{0, 1, 0, 30}, {0, 1, 3, 30}});
    tapTile(tileAt(0, 1, 0));
    tapTile(tileAt(0, 1, 3)); // a pair goes
    ASSERT_EQ(model().tilesLeft(), 10);
    swipe("left");
    settle();
    ASSERT_TRUE(driver().tap("help_button"));
    ASSERT_TRUE(driver().tap("shuffle_button"));
    driver().wait(0.5f);
    ASSERT_TRUE(driver().tap("menu_button"));
    EXPECT_TRUE(controller().exitDialogShown());
    EXPECT_TRUE(game().platform().headlessAudio().events.empty());
}

TEST_F(LevelSceneTest, AHintAmongSeveralPairsShowsThePairOfTheHighestFace) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    // Two pairs free from the front: faces 5 and 30 (the two ends of the top layer, and two of the bottom's
    // second row).
    arrangeFaces({{1, 0, 0, 5}, {1, 0, 3, 5}, {0, 1, 0, 30}, {0, 1, 3, 30}});
    tapTile(tileAt(0, 1, 1)); // a tap on a blocked tile recounts
    ASSERT_EQ(label("freePairText"), "2");
    ASSERT_TRUE(driver().tap("help_button"));
    EXPECT_TRUE(marked(tileAt(0, 1, 0)));
    EXPECT_TRUE(marked(tileAt(0, 1, 3)));
    EXPECT_FALSE(marked(tileAt(1, 0, 0)));
    EXPECT_FALSE(marked(tileAt(1, 0, 3)));
}

TEST_F(LevelSceneTest, TheHintAndMenuButtonsAnswerDuringATurn) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    arrangeFaces({{0, 1, 0, 30}, {0, 1, 3, 30}}); // free from both sides
    tapTile(tileAt(0, 1, 1));
    ASSERT_EQ(label("freePairText"), "1");
    swipe("left");
    ASSERT_TRUE(animationOf("LevelContainer").isPlaying());
    ASSERT_TRUE(driver().tap("help_button"));
    // The pair counts as the front's, so the hint turns the pyramid back and marks it on arrival.
    driver().wait(0.6f);
    EXPECT_TRUE(marked(tileAt(0, 1, 0)));
    EXPECT_TRUE(marked(tileAt(0, 1, 3)));
    swipe("left");
    ASSERT_TRUE(animationOf("LevelContainer").isPlaying());
    ASSERT_TRUE(driver().tap("menu_button"));
    EXPECT_TRUE(controller().exitDialogShown());
    EXPECT_EQ(sounds("ButtonClickSound"), 2);
}
