// What the level shows of its own state through the real level scene: the side badge after turns,
// the far side's haze, the undone pair growing back, the shuffle's faces turning up, the burst when
// the board is cleared, and the caption under the pairs count.
#include "LevelSceneFixture.h"

#include "play/FarSideHaze.h"
#include "play/SideBadge.h"
#include "play/TileAppear.h"
#include "play/TileRemoval.h"
#include "play/TileShake.h"
#include "play/WinBurst.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

using testing_support::kTwelveTiles;
using testing_support::kTwoTiles;
using testing_support::LevelSceneTest;

namespace {

// The twelve-tile board by name: T0-T3 the top row, B0-B3 under it, B10-B13 the free-standing row.
struct Named {
    const char* name;
    int layer, row, column;
};
constexpr Named kTwelve[] = {{"T0", 1, 0, 0},  {"T1", 1, 0, 1},  {"T2", 1, 0, 2},  {"T3", 1, 0, 3},
                             {"B0", 0, 0, 0},  {"B1", 0, 0, 1},  {"B2", 0, 0, 2},  {"B3", 0, 0, 3},
                             {"B10", 0, 1, 0}, {"B11", 0, 1, 1}, {"B12", 0, 1, 2}, {"B13", 0, 1, 3}};

} // namespace

class GameFeelTest : public LevelSceneTest {
protected:
    void startTwelve(bool single = false) {
        start({.single = single, .file = single ? "s1" : "d1", .layout = kTwelveTiles});
        driver().frame();
        dismissGestures();
    }
    scene::GameObject* named(const std::string& name) {
        for (const Named& n : kTwelve)
            if (name == n.name) return tileAt(n.layer, n.row, n.column);
        return nullptr;
    }
    // The tiles drawn hazed, by name.
    std::set<std::string> hazed() {
        std::set<std::string> out;
        for (const Named& n : kTwelve) {
            scene::GameObject* t = tileAt(n.layer, n.row, n.column);
            if (!t) continue;
            const scene::Vec4 c = t->getComponent<scene::MeshRenderer>()->material.color;
            if (c == FarSideHaze::kHaze)
                out.insert(n.name);
            else
                EXPECT_EQ(c, FarSideHaze::kClear) << n.name;
        }
        return out;
    }
    scene::GameObject* object(const std::string& name) { return engine().tree().findAny(name); }
    bool shown(const std::string& name) {
        scene::GameObject* o = object(name);
        return o && o->activeInHierarchy();
    }
    // Taps both tiles of a pair (they must be free on the side up) and lets them go.
    void removePair(const char* a, const char* b) {
        const int tiles = model().tilesLeft();
        tapTile(named(a));
        tapTile(named(b));
        ASSERT_EQ(model().tilesLeft(), tiles - 2) << a << " and " << b << " were not removed";
        driver().wait(0.6f);
    }
    void facesFor(std::initializer_list<std::array<int, 4>> faces) {
        arrangeFaces(faces);
        // A tile tap runs the census of the faces just given.
        tapTile(named("B11"));
        driver().frame();
    }
};

TEST_F(GameFeelTest, TheBadgeShowsTheSideUpAndTurnsWithTheBoard) {
    startTwelve();
    scene::GameObject* badge = object("sideIndicator");
    ASSERT_NE(badge, nullptr);
    const float width = badge->transform().localScale().x;
    EXPECT_TRUE(shown("sideFront"));
    EXPECT_FALSE(shown("sideBack"));
    EXPECT_EQ(label("sideFrontText"), "Front");
    EXPECT_EQ(label("sideBackText"), "Back");

    for (const auto& [direction, after] : {std::pair{"left", "back"}, std::pair{"right", "front"},
                                           std::pair{"right", "back"}, std::pair{"left", "front"}}) {
        SCOPED_TRACE(std::string(direction) + " to " + after);
        swipe(direction);
        float narrowest = width;
        bool bothAtOnce = false;
        for (int i = 0; i < 120 && engine().loop().anyAnimationPlaying(*object("LevelContainer")); ++i) {
            driver().frame();
            narrowest = std::min(narrowest, badge->transform().localScale().x);
            bothAtOnce = bothAtOnce || shown("sideFront") == shown("sideBack");
        }
        EXPECT_EQ(side(), after);
        // Edge-on half way through, one face at a time, and whole again at the end.
        EXPECT_LT(narrowest, 0.2f * width);
        EXPECT_FALSE(bothAtOnce);
        EXPECT_FLOAT_EQ(badge->transform().localScale().x, width);
        EXPECT_EQ(shown("sideBack"), std::string(after) == "back");
        EXPECT_EQ(shown("sideFront"), std::string(after) == "front");
    }
}

TEST_F(GameFeelTest, TheSingleSidedModeHasNoBadgeAndNoHaze) {
    startTwelve(true);
    ASSERT_NE(object("sideIndicator"), nullptr);
    EXPECT_FALSE(shown("sideIndicator"));
    EXPECT_TRUE(hazed().empty());
}

TEST_F(GameFeelTest, FarSideTilesAreHazedOnEachSideUntilTheyCanBePlayedFromIt) {
    startTwelve();
    // The front: the bottom layer lies beyond the middle; its tiles covered by the top row, and the
    // two blocked at both ends, are the far side's. B10 and B13 can be played from the front.
    const std::set<std::string> frontFar{"B0", "B1", "B2", "B3", "B11", "B12"};
    EXPECT_EQ(hazed(), frontFar);
    // The back: the top row lies beyond the middle, and the bottom's first row covers it.
    swipe("left");
    settle();
    EXPECT_EQ(hazed(), (std::set<std::string>{"T0", "T1", "T2", "T3"}));
    // Mid-turn the haze changes sides once the board stands edge-on, not before.
    swipe("right");
    driver().frames(5);
    EXPECT_EQ(hazed(), (std::set<std::string>{"T0", "T1", "T2", "T3"}));
    settle();
    EXPECT_EQ(hazed(), frontFar);

    // Taking the ends of the top row uncovers B0 and B3, which stand at the ends of their row.
    facesFor({{1, 0, 0, 30}, {1, 0, 3, 30}});
    removePair("T0", "T3");
    EXPECT_EQ(hazed(), (std::set<std::string>{"B1", "B2", "B11", "B12"}));
    // An undo covers them again.
    ASSERT_TRUE(driver().tap("undo_button"));
    driver().wait(0.4f);
    EXPECT_EQ(hazed(), frontFar);
}

TEST_F(GameFeelTest, ATapOnAFarTileChangesNothingAndKeepsItStillWhileANearBlockedTileShakes) {
    startTwelve();
    for (const auto& [name, shakes] : {std::pair{"B11", false}, std::pair{"T1", true}}) {
        SCOPED_TRACE(name);
        scene::GameObject* tile = named(name);
        const std::string pairs = label("freePairText");
        const std::size_t sounds = game().platform().headlessAudio().events.size();
        const scene::Vec3 rest = tile->transform().localPosition();
        tapTile(tile);
        EXPECT_EQ(tile->getComponent<TileShake>() != nullptr, shakes);
        driver().wait(0.3f);
        EXPECT_EQ(tile->transform().localPosition(), rest);
        EXPECT_EQ(selectionCount(), 0);
        EXPECT_EQ(label("freePairText"), pairs);
        EXPECT_EQ(game().platform().headlessAudio().events.size(), sounds);
    }
}

TEST_F(GameFeelTest, AnUndonePairGrowsBackInAboutAThirdOfASecondAndThenPlaysAsBefore) {
    startTwelve();
    facesFor({{1, 0, 0, 30}, {1, 0, 3, 30}});
    scene::GameObject* before = named("T0");
    const scene::Vec3 restScale = before->transform().localScale();
    const scene::Vec3 restPlace = before->transform().position();
    removePair("T0", "T3");
    ASSERT_TRUE(driver().tap("undo_button"));

    scene::GameObject* a = named("T0");
    scene::GameObject* b = named("T3");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->getComponent<TileAppear>(), nullptr);
    EXPECT_EQ(a->getComponent<TileAppear>()->kind(), TileAppear::Kind::GrowBack);
    // Drawn small in the frame of the undo, then growing every frame until it stands whole.
    EXPECT_LT(a->transform().localScale().x, 0.1f * restScale.x);
    float last = a->transform().localScale().x, grew = 0.0f;
    while (a->getComponent<TileAppear>() && grew < 1.0f) {
        driver().frame();
        grew += driver().frameTime();
        EXPECT_GE(a->transform().localScale().x, last);
        last = a->transform().localScale().x;
    }
    EXPECT_NEAR(grew, TileAppear::kGrowSeconds, 2.5f * driver().frameTime());
    for (scene::GameObject* t : {a, b}) {
        EXPECT_EQ(t->getComponent<TileAppear>(), nullptr);
        EXPECT_EQ(t->transform().localScale(), restScale);
    }
    EXPECT_EQ(a->transform().position(), restPlace);

    // The very next move takes the pair again.
    removePair("T0", "T3");
    EXPECT_EQ(model().tilesLeft(), 10);
}

TEST_F(GameFeelTest, AnUndoOrARemovalDuringTheGrowthEndsRight) {
    startTwelve();
    facesFor({{1, 0, 0, 30}, {1, 0, 3, 30}, {0, 1, 0, 31}, {0, 1, 3, 31}});
    const scene::Vec3 restScale = named("T0")->transform().localScale();
    removePair("T0", "T3");
    removePair("B10", "B13");

    // Two undos a few frames apart: both pairs grow back together and end whole.
    ASSERT_TRUE(driver().tap("undo_button"));
    driver().frames(3);
    ASSERT_TRUE(driver().tap("undo_button"));
    EXPECT_EQ(model().tilesLeft(), 12);
    driver().wait(0.1f);
    EXPECT_NE(named("T0")->getComponent<TileAppear>(), nullptr);
    driver().wait(0.35f);
    for (const char* name : {"T0", "T3", "B10", "B13"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(named(name), nullptr);
        EXPECT_EQ(named(name)->getComponent<TileAppear>(), nullptr);
        EXPECT_EQ(named(name)->transform().localScale(), restScale);
    }

    // Taken again while still growing: the removal shrinks it from there and it goes.
    removePair("T0", "T3");
    ASSERT_TRUE(driver().tap("undo_button"));
    driver().wait(0.15f);
    scene::GameObject* a = named("T0");
    scene::GameObject* b = named("T3");
    ASSERT_NE(a->getComponent<TileAppear>(), nullptr) << "still growing";
    tapTile(a);
    tapTile(b);
    ASSERT_EQ(model().tilesLeft(), 10);
    float last = a->transform().localScale().x;
    for (int i = 0; i < 8; ++i) {
        driver().frame();
        EXPECT_EQ(a->getComponent<TileAppear>(), nullptr);
        EXPECT_LE(a->transform().localScale().x, last);
        last = a->transform().localScale().x;
    }
    driver().wait(0.5f);
    EXPECT_EQ(named("T0"), nullptr);
    EXPECT_EQ(count("winMessage") + count("looseMessage"), 0);
}

TEST_F(GameFeelTest, AShufflesNewFacesTurnUpAndEndWhole) {
    startTwelve();
    const scene::Vec3 restScale = named("T0")->transform().localScale();
    ASSERT_TRUE(driver().tap("shuffle_button"));
    driver().wait(0.1f + 3 * driver().frameTime());
    int turning = 0;
    for (scene::GameObject* t : view().tiles()) {
        if (!t) continue;
        const auto* appear = t->getComponent<TileAppear>();
        if (!appear) continue;
        ++turning;
        EXPECT_EQ(appear->kind(), TileAppear::Kind::FlipIn);
        EXPECT_LT(t->transform().localScale().x, restScale.x);
        EXPECT_EQ(t->transform().localScale().z, restScale.z);
    }
    EXPECT_EQ(turning, 12);
    driver().wait(TileAppear::kFlipSeconds + 0.05f);
    for (scene::GameObject* t : view().tiles()) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getComponent<TileAppear>(), nullptr);
        EXPECT_EQ(t->transform().localScale(), restScale);
    }
    EXPECT_EQ(label("shuffleCountText"), "2");
    // The new tiles are hazed as the old ones stood: the cells did not change.
    EXPECT_EQ(hazed(), (std::set<std::string>{"B0", "B1", "B2", "B3", "B11", "B12"}));
}

TEST_F(GameFeelTest, ClearingTheBoardBurstsAtOnceWithoutMovingTheWinDialogOrTakingItsTaps) {
    start({.layout = kTwoTiles});
    driver().frame();
    dismissGestures();
    scene::GameObject* a = tileAt(0, 0, 0);
    scene::GameObject* b = tileAt(0, 0, 1);
    tapTile(a);
    const scene::Vec2 p = screenPointOf(b);
    driver().touch(scene::TouchPhase::Began, p);
    driver().frame();
    driver().touch(scene::TouchPhase::Ended, p);
    driver().frame(); // the pair goes, and the burst with it
    ASSERT_EQ(count(WinBurst::kName), 1);
    EXPECT_EQ(object(WinBurst::kName)->children().size(), static_cast<std::size_t>(WinBurst::kSparks));
    EXPECT_EQ(count("winMessage"), 0);
    driver().frame();
    EXPECT_TRUE(model().won());
    EXPECT_EQ(count("winMessage"), 0);
    driver().frame(); // the dialog comes at its own frame
    EXPECT_EQ(count("winMessage"), 1);
    driver().frames(3);

    // The sparks take no pick: what lies under them answers.
    const auto* camera = engine().world().mainCamera();
    for (scene::GameObject* spark : object(WinBurst::kName)->children()) {
        const scene::Vec3 at = camera->worldToScreenPoint(spark->transform().position());
        const scene::GameObject* hit = engine().world().pick(*camera, {at.x, at.y});
        EXPECT_TRUE(!hit || hit->name() != "spark");
    }

    // The dialog stays readable over the whole burst: every spark flies farther from the eye than
    // the lock and every corner of the dialog's panel, and the burst stands farther than both, which
    // puts it first among the see-through things drawn.
    scene::GameObject* panel = object("winMessage")->child("panel");
    scene::GameObject* lock = object("transparentLock");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(lock && lock->activeInHierarchy());
    auto depth = [&](scene::Vec3 world) { return camera->worldToScreenPoint(world).z; };
    // Distances of a quad's corners from the eye, nearest and farthest.
    auto span = [&](const scene::GameObject* o) {
        const scene::Vec3 size = o->getComponent<scene::MeshRenderer>()->size;
        float nearest = 1e9f, farthest = -1e9f;
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f}) {
                const float d = depth(o->transform().transformPoint({x * size.x, y * size.y, 0.0f}));
                nearest = std::min(nearest, d);
                farthest = std::max(farthest, d);
            }
        return std::pair(nearest, farthest);
    };
    const float under = std::max(span(panel).second, span(lock).second);
    float nearestSpark = 1e9f, nearestBurst = 1e9f;
    int frames = 0;
    for (; count(WinBurst::kName) == 1 && frames < 200; ++frames) {
        const scene::GameObject* burst = object(WinBurst::kName);
        nearestBurst = std::min(nearestBurst, depth(burst->transform().position()));
        for (const scene::GameObject* spark : burst->children())
            nearestSpark = std::min(nearestSpark, span(spark).first);
        driver().frame();
    }
    EXPECT_GT(frames, 10);
    EXPECT_GT(nearestSpark, under);
    EXPECT_GT(nearestBurst, depth(object("winMessage")->transform().position()));
    EXPECT_GT(nearestBurst, depth(lock->transform().position()));
    // Gone by itself.
    EXPECT_EQ(count(WinBurst::kName), 0);
    EXPECT_EQ(count("winMessage"), 1);
    ASSERT_TRUE(driver().tap("messageNoButton"));
    driver().wait(0.5f);
    EXPECT_EQ(engine().loader().sceneName(), "newGame");
}

TEST_F(GameFeelTest, ARemovalThatLeavesTilesMakesNoBurst) {
    startTwelve();
    facesFor({{1, 0, 0, 30}, {1, 0, 3, 30}});
    removePair("T0", "T3");
    EXPECT_EQ(count(WinBurst::kName), 0);
}

TEST_F(GameFeelTest, ThePairsCountCarriesItsCaption) {
    startTwelve();
    scene::GameObject* caption = object("freePairCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->parent()->name(), "help_button");
    EXPECT_EQ(label("freePairCaption"), "pairs");
}
