// The level scene in a landscape window: the bars stand as columns at the sides, the board grows to
// fill the height between them, and picks still land on what is drawn there; turning the window back
// restores the portrait layout.
#include "LevelSceneFixture.h"
#include "game/CarouselFixture.h"

#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/MeshRenderer.h"
#include "scene/ScreenBounds.h"

#include <algorithm>

using testing_support::LevelSceneTest;

namespace {

const scene::Vec2 kLandscape{960.0f, 540.0f};
const scene::Vec2 kPortrait{540.0f, 960.0f};

} // namespace

class LandscapeLevelTest : public LevelSceneTest {
protected:
    void turnWindow(scene::Vec2 size) {
        game().platform().setScreenSize(size);
        driver().frame();
    }
    // Screen bounds of a panel's quad.
    scene::ScreenRect panel(const char* name) {
        const scene::GameObject* o = engine().tree().findAny(name);
        return *scene::screenRectOf(*engine().world().mainCamera(), *o->getComponent<scene::MeshRenderer>());
    }
    // Screen bounds of the tiles' top faces.
    struct Box {
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    };
    Box boardBox() {
        Box b;
        const float h = BoardGeometry::kYSize * 0.5f, w = BoardGeometry::kXSize * 0.5f,
                    d = BoardGeometry::kZSize * 0.5f;
        for (scene::GameObject* t : view().tiles())
            for (float sx : {-w, w})
                for (float sz : {-d, d}) {
                    const scene::Vec3 p = engine().world().mainCamera()->worldToScreenPoint(
                        t->transform().transformPoint({sx, h, sz}));
                    b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
                    b.bottom = std::min(b.bottom, p.y), b.top = std::max(b.top, p.y);
                }
        return b;
    }
};

TEST_F(LandscapeLevelTest, TheBoardFillsTheHeightBetweenTheBarsOfEveryLargeLevel) {
    for (const char* file : {"d1", "d3", "d6", "d25", "d32", "d40"}) {
        SCOPED_TRACE(file);
        const int number = std::stoi(std::string(file).substr(1)) - 1;
        start({.file = file, .number = number});
        turnWindow(kLandscape);
        driver().wait(1.0f);
        EXPECT_GT(engine().tree().findAny("pyramid")->transform().localScale().x, controller().levelSize());
        const float leftBar = panel("topBarPanel").max.x, rightBar = panel("buttonsPanel").min.x;
        const Box b = boardBox();
        EXPECT_GT(b.left, leftBar);
        EXPECT_LT(b.right, rightBar);
        EXPECT_GT(b.bottom, 0.0f);
        EXPECT_LT(b.top, kLandscape.y);
        // Height is the landscape limit: the board takes most of the window's height (the thickest
        // stack a little less at rest: it is its height on edge, in the turn, that fills it).
        EXPECT_GT((b.top - b.bottom) / kLandscape.y, 0.75f);
        TearDown();
    }
}

TEST_F(LandscapeLevelTest, BarsStandAtTheSidesPicksHitWhatIsDrawnAndPortraitComesBack) {
    start({.layout = testing_support::kTwelveTiles});
    driver().frame();
    dismissGestures();
    driver().wait(1.0f);
    const float portraitScale = engine().tree().findAny("pyramid")->transform().localScale().x;
    const scene::Vec3 portraitMenu = engine().tree().findAny("menu_button")->transform().localPosition();

    turnWindow(kLandscape);
    driver().wait(0.5f);
    const scene::Camera& camera = *engine().world().mainCamera();
    // The top bar is a column at the left edge, the button bar one at the right, each the window's height.
    const scene::ScreenRect left = panel("topBarPanel"), right = panel("buttonsPanel");
    for (const scene::ScreenRect& bar : {left, right}) {
        EXPECT_LE(bar.min.y, 0.0f);
        EXPECT_GE(bar.max.y, kLandscape.y);
        // What shows of it (its outer part runs on past the window's edge).
        EXPECT_LT(std::min(bar.max.x, kLandscape.x) - std::max(bar.min.x, 0.0f), kLandscape.x * 0.2f);
    }
    EXPECT_LE(left.min.x, 0.0f);
    EXPECT_GE(right.max.x, kLandscape.x);
    for (const char* item : {"time", "blockCountText", "sideIndicator"})
        EXPECT_LT(driver().screenPointOf(item)->x, left.max.x) << item;
    // The buttons stand in a column, top to bottom; each pick at a button's centre hits it.
    float above = kLandscape.y;
    for (const char* button : {"menu_button", "undo_button", "help_button", "shuffle_button"}) {
        const scene::Vec2 at = *driver().screenPointOf(button);
        EXPECT_GT(at.x, right.min.x) << button;
        EXPECT_LT(at.y, above) << button;
        above = at.y;
        EXPECT_EQ(engine().world().pick(camera, at)->name(), button);
    }

    // A tile of the grown board is picked and selected where it is drawn.
    EXPECT_GT(engine().tree().findAny("pyramid")->transform().localScale().x, portraitScale);
    scene::GameObject* tile = tileAt(0, 1, 0);
    EXPECT_EQ(engine().world().pick(camera, screenPointOf(tile)), tile);
    tapTile(tile);
    EXPECT_EQ(selectionCount(), 1);
    const scene::GameObject* marker = tile->child("select");
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(marker->transform().lossyScale().x, tile->transform().lossyScale().x, 1e-4f)
        << "the marker has the grown tile's size";
    EXPECT_NEAR(tile->child("mark")->transform().lossyScale().x, tile->transform().lossyScale().x, 1e-4f);

    turnWindow(kPortrait);
    EXPECT_FLOAT_EQ(engine().tree().findAny("pyramid")->transform().localScale().x, portraitScale);
    EXPECT_EQ(engine().tree().findAny("menu_button")->transform().localPosition(), portraitMenu);
    EXPECT_EQ(engine().world().pick(*engine().world().mainCamera(), screenPointOf(tile)), tile);
}

class LandscapeNewGameTest : public menu_tests::NewGameScreenTest {};

TEST_F(LandscapeNewGameTest, PreviewsStandBesideTheSwitchesAndPicksHitEachControl) {
    openScreen();
    scene::Engine& engine = run().engine();
    const scene::Camera& camera = *engine.world().mainCamera();
    auto at = [&](const char* name) { return *run().driver().screenPointOf(name); };
    auto panelBottomY = [&] {
        scene::GameObject* zone = engine.tree().findAny("TouchZone");
        const float half = zone->getComponent<scene::QuadCollider>()->size.y * 0.5f;
        return camera.worldToScreenPoint(zone->transform().transformPoint({0, -half, 0})).y;
    };
    EXPECT_LT(at("CurrentLevelNumberMesh").y, panelBottomY() - 15.0f)
        << "portrait: the number clear of the panel";
    run().platform().setScreenSize(kLandscape);
    run().driver().frame();

    // The panel's right edge on screen lies left of the switch column, and the level number below it.
    scene::GameObject* zone = engine.tree().findAny("TouchZone");
    const scene::Vec2 half = zone->getComponent<scene::QuadCollider>()->size * 0.5f;
    const scene::Vec3 panelRight =
        camera.worldToScreenPoint(zone->transform().transformPoint({half.x, 0, 0}));
    const scene::Vec3 panelBottom =
        camera.worldToScreenPoint(zone->transform().transformPoint({0, -half.y, 0}));
    for (const char* name :
         {"skinNameText", "gui_switcher1", "gameModeText", "gui_switcher2", "gui_pushBackButton"})
        EXPECT_GT(at(name).x, panelRight.x + 20.0f) << name;
    EXPECT_LT(at("CurrentLevelNumberMesh").y, panelBottom.y - 15.0f);

    for (const char* name : {"gui_arrow_left", "gui_arrow_right", "gui_switcher1", "gui_switcher2",
                             "gui_pushBackButton", "gui_pushGameButton"})
        EXPECT_EQ(engine.world().pick(camera, at(name))->name(), name);
    const auto& tiles = engine.tree().findAny("CentralContainer")->child("LevelContainer")->children();
    const scene::Vec3 onPreview = camera.worldToScreenPoint(tiles[tiles.size() / 2]->transform().position());
    EXPECT_EQ(engine.world().pick(camera, {onPreview.x, onPreview.y})->name(), "TouchZone");

    // The controls act where they are drawn.
    run().tap("gui_switcher1");
    EXPECT_EQ(run().session().choices.skin, GameSettings::Skin::SummerNight);
    swipeFrom({onPreview.x, onPreview.y}, -300.0f);
    settle();
    EXPECT_EQ(carousel().centralNumber(), 1);
}

TEST_F(LandscapeLevelTest, TheButtonColumnSlidesInFromTheRightEdge) {
    start({.layout = testing_support::kTwelveTiles});
    turnWindow(kLandscape);
    ASSERT_TRUE(animationOf("buttons").isPlaying());
    // At first the column stands (almost all) past the right edge; it comes in across, at one height.
    EXPECT_GT(panel("buttonsPanel").min.x, kLandscape.x * 0.9f);
    const float height = driver().screenPointOf("menu_button")->y;
    float x = driver().screenPointOf("menu_button")->x;
    for (int i = 0; i < 60 && animationOf("buttons").isPlaying(); ++i) {
        driver().frame();
        const scene::Vec2 at = *driver().screenPointOf("menu_button");
        EXPECT_LE(at.x, x + 1e-3f) << "frame " << i;
        EXPECT_NEAR(at.y, height, 0.5f) << "frame " << i;
        x = at.x;
    }
    EXPECT_FALSE(animationOf("buttons").isPlaying());
    EXPECT_LT(x, kLandscape.x);
    EXPECT_LT(panel("buttonsPanel").min.x, kLandscape.x * 0.9f);
}
