// The board of the level scene on phone, tablet and landscape windows: every tile of both sides
// inside the rectangle the bars leave free, at rest and through a turn, at one scale for both
// sides; and the zoom of small-tiled boards: pinch, double tap, wheel, pan, taps that pick the tile
// under the finger at every zoom, and swipes that turn the whole board only.
#include "LevelSceneFixture.h"

#include "play/BoardZoom.h"
#include "play/KeyboardControl.h"
#include "scene/Camera.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

using testing_support::LevelSceneTest;

namespace {

struct Window {
    const char* name;
    scene::Vec2 size;
};
const Window kWindows[] = {{"360x640", {360, 640}},
                           {"412x915", {412, 915}},
                           {"540x960", {540, 960}},
                           {"768x1024", {768, 1024}},
                           {"915x412", {915, 412}}};
// Level 1, the widest layout (9 x 9 at the bottom, 144 tiles) and the thickest (7 layers).
struct Level {
    const char* file;
    int number;
};
const Level kLevels[] = {{"d1", 0}, {"d25", 24}, {"d40", 39}};

struct Box {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    void add(scene::Vec3 p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    float width() const { return right - left; }
    float height() const { return top - bottom; }
    bool inside(const Box& outer, float slack = 0.5f) const {
        return left >= outer.left - slack && right <= outer.right + slack && bottom >= outer.bottom - slack &&
               top <= outer.top + slack;
    }
};

} // namespace

class BoardFitTest : public LevelSceneTest {
protected:
    void open(const Level& level, scene::Vec2 window) {
        start({.file = level.file, .number = level.number});
        game().platform().setScreenSize(window);
        driver().frame();
        dismissGestures();
        driver().wait(0.6f); // the button bar has slid in
    }
    const scene::Camera& camera() { return *engine().world().mainCamera(); }
    BoardZoom& zoom() { return *engine().tree().findAny("Main Camera")->getComponent<BoardZoom>(); }

    // Measured here from the panels' quads, as drawn: below the top bar and above the bottom one, or,
    // in a wide window where the bars stand at the sides as columns, right of the left one and left
    // of the right one.
    Box freeRect() {
        Box free{0.0f, game().platform().screenSize().x, 0.0f, game().platform().screenSize().y};
        auto bounds = [&](const char* name) {
            Box b;
            scene::GameObject* o = engine().tree().findAny(name);
            const auto* mesh = o->getComponent<scene::MeshRenderer>();
            for (float x : {-0.5f, 0.5f})
                for (float y : {-0.5f, 0.5f})
                    b.add(camera().worldToScreenPoint(
                        o->transform().transformPoint({x * mesh->size.x, y * mesh->size.y, 0.0f})));
            return b;
        };
        const Box top = bounds("topBarPanel"), bottom = bounds("buttonsPanel");
        if (top.height() > top.width()) {
            free.left = top.right;
            free.right = bottom.left;
        } else {
            free.top = top.bottom;
            free.bottom = bottom.top;
        }
        return free;
    }
    // Every corner of the tile's box on screen.
    Box tileBox(const scene::GameObject* t) {
        Box b;
        const float w = BoardGeometry::kXSize * 0.5f, h = BoardGeometry::kYSize * 0.5f,
                    d = BoardGeometry::kZSize * 0.5f;
        for (float x : {-w, w})
            for (float y : {-h, h})
                for (float z : {-d, d})
                    b.add(camera().worldToScreenPoint(t->transform().transformPoint({x, y, z})));
        return b;
    }
    Box boardBox() {
        Box b;
        for (const scene::GameObject* t : view().tiles())
            if (t) {
                const Box tb = tileBox(t);
                b.add({tb.left, tb.bottom, 0}), b.add({tb.right, tb.top, 0});
            }
        return b;
    }
    // The width on screen of the face turned to the player of a tile.
    float faceWidth(const scene::GameObject* t) {
        const float up = (t->transform().rotation() * scene::Vec3(0, 1, 0)).y > 0 ? 1.0f : -1.0f;
        const float h = BoardGeometry::kYSize * 0.5f * up, w = BoardGeometry::kXSize * 0.5f;
        const auto a = camera().worldToScreenPoint(t->transform().transformPoint({-w, h, 0}));
        const auto b = camera().worldToScreenPoint(t->transform().transformPoint({w, h, 0}));
        return std::abs(b.x - a.x);
    }
    // The mean face width of the outermost layer on the side up: the tiles nearest the player.
    float outerFaceWidth() {
        const bool back = model().side() == Side::Back;
        int outer = back ? 1 << 20 : -1;
        for (const scene::GameObject* t : view().tiles())
            if (t) {
                const int layer = t->getComponent<TileIdentity>()->cell.layer;
                outer = back ? std::min(outer, layer) : std::max(outer, layer);
            }
        float sum = 0.0f;
        int n = 0;
        for (const scene::GameObject* t : view().tiles())
            if (t && t->getComponent<TileIdentity>()->cell.layer == outer) sum += faceWidth(t), ++n;
        return n ? sum / static_cast<float>(n) : 0.0f;
    }
    // The screen distance between neighbouring tile centres of the front's outer layer (x: columns,
    // y: rows), the first pair found.
    scene::Vec2 tilePitch() {
        std::map<std::pair<int, int>, scene::Vec3> at;
        int outer = -1;
        for (const scene::GameObject* t : view().tiles())
            if (t) outer = std::max(outer, t->getComponent<TileIdentity>()->cell.layer);
        for (const scene::GameObject* t : view().tiles())
            if (t && t->getComponent<TileIdentity>()->cell.layer == outer) {
                const BoardCell c = t->getComponent<TileIdentity>()->cell;
                at[{c.row, c.column}] = camera().worldToScreenPoint(t->transform().position());
            }
        for (const auto& [cell, p] : at) {
            const auto right = at.find({cell.first, cell.second + 1});
            const auto below = at.find({cell.first + 1, cell.second});
            if (right != at.end() && below != at.end())
                return {std::abs(right->second.x - p.x), std::abs(below->second.y - p.y)};
        }
        return {0, 0};
    }
    // Steps a turn frame by frame; every frame's board box inside the free rectangle. Returns the
    // tallest box of the turn.
    float turnChecking(const std::string& direction, const Box& free, float restHeight) {
        swipe(direction);
        float tallest = 0.0f;
        for (int i = 0; i < 120 && animationOf("LevelContainer").isPlaying(); ++i) {
            const Box b = boardBox();
            EXPECT_TRUE(b.inside(free))
                << "frame " << i << ": " << b.left << ".." << b.right << " x " << b.bottom << ".." << b.top
                << " in " << free.left << ".." << free.right << " x " << free.bottom << ".." << free.top;
            // The turn recedes the board: it grows no more than a thick stack's near layer is larger
            // than its far one (about 15% for seven layers where the board fills half the view's
            // height, a little more where it fills more of it, as in a wide window), and smoothly.
            EXPECT_LT(b.height(), restHeight * 1.25f) << "frame " << i;
            tallest = std::max(tallest, b.height());
            driver().frame();
        }
        return tallest;
    }
    // The playable tile nearest a screen point (other than `not`).
    scene::GameObject* tileNear(scene::Vec2 p, const scene::GameObject* other = nullptr) {
        scene::GameObject* best = nullptr;
        float bestDistance = 1e9f;
        for (scene::GameObject* t : view().tiles())
            if (t && t != other &&
                model().board().playable(t->getComponent<TileIdentity>()->cell, model().side(),
                                         PlayMode::DoubleSided)) {
                const float d = glm::length(screenPointOf(t) - p);
                if (d < bestDistance) bestDistance = d, best = t;
            }
        return best;
    }
    int numberOf(const scene::GameObject* t) { return t->getComponent<TileIdentity>()->number; }
};

TEST_F(BoardFitTest, EveryTileOfBothSidesStaysBetweenTheBarsAtOneScaleThroughATurn) {
    for (const Window& window : kWindows)
        for (const Level& level : kLevels) {
            SCOPED_TRACE(std::string(window.name) + " " + level.file);
            open(level, window.size);
            const Box free = freeRect();
            ASSERT_GT(free.height(), 0.0f);
            const Box front = boardBox();
            EXPECT_TRUE(front.inside(free));
            EXPECT_GT(front.left, 0.0f);
            EXPECT_LT(front.right, window.size.x);
            const float frontFace = outerFaceWidth();
            const scene::Vec2 pitch = tilePitch();
            std::printf(
                "[ tiles    ] %s %s: face %.1f px, pitch %.1f x %.1f px, board %.0f x %.0f of %.0f x %.0f\n",
                window.name, level.file, frontFace, pitch.x, pitch.y, front.width(), front.height(),
                free.width(), free.height());

            float tallest = turnChecking("left", free, front.height());
            ASSERT_EQ(side(), "back");
            const Box back = boardBox();
            EXPECT_TRUE(back.inside(free));
            EXPECT_NEAR(outerFaceWidth() / frontFace, 1.0f, 0.03f) << "one scale on both sides";
            tallest = std::max(tallest, turnChecking("right", free, front.height()));
            ASSERT_EQ(side(), "front");
            EXPECT_NEAR(outerFaceWidth(), frontFace, 0.05f);
            // The board fills the free rectangle in one of its directions, at rest or through the turn
            // (a thick stack is bound by its height on edge).
            EXPECT_GT(std::max({front.width() / free.width(), front.height() / free.height(),
                                tallest / free.height()}),
                      0.8f);
            // In a wide window the bars stand at the sides: the board has the whole height.
            if (window.size.x > window.size.y) {
                EXPECT_EQ(free.bottom, 0.0f);
                EXPECT_EQ(free.top, window.size.y);
                EXPECT_GT(std::max(front.height(), tallest), 0.85f * window.size.y);
            }
            TearDown();
        }
}

TEST_F(BoardFitTest, TheBoardRefitsWhenTheWindowOrTheBarsChangeShape) {
    open(kLevels[1], {412, 915});
    const float portrait = zoom().fitScale();
    game().platform().setScreenSize({915, 412});
    driver().frame();
    EXPECT_NE(zoom().fitScale(), portrait);
    EXPECT_TRUE(boardBox().inside(freeRect()));
    // A bar that moves (as a layout re-anchors it) moves the board's room with it.
    scene::GameObject* top = engine().tree().findAny("topBar");
    const Box before = freeRect();
    // In the wide window the top bar is the left column: moved in, it narrows the room from the left.
    top->transform().setLocalPosition(top->transform().localPosition() + scene::Vec3(0.5f, 0, 0));
    driver().frame();
    const Box after = freeRect();
    ASSERT_GT(after.left, before.left + 5.0f);
    EXPECT_TRUE(boardBox().inside(after));
    game().platform().setScreenSize({412, 915});
    top->transform().setLocalPosition(top->transform().localPosition() + scene::Vec3(-0.5f, 0, 0));
    driver().frame();
    EXPECT_NEAR(zoom().fitScale(), portrait, 1e-4f);
}

TEST_F(BoardFitTest, TheBoardStaysInsideTheSafeArea) {
    // Rounded corners or a notch at either side of an upright phone, where the widest board is bound
    // by the width; and a notch at the side of one held sideways.
    struct Case {
        scene::Vec2 window;
        scene::SafeInsets insets;
    };
    for (const Case& c : {Case{{412, 915}, {.left = 40.0f, .top = 30.0f, .right = 40.0f, .bottom = 20.0f}},
                          Case{{915, 412}, {.left = 60.0f, .top = 0.0f, .right = 30.0f, .bottom = 20.0f}}}) {
        SCOPED_TRACE(c.window.x);
        start({.file = "d25", .number = 24});
        game().platform().setSafeInsets(c.insets);
        game().platform().setScreenSize(c.window);
        driver().wait(0.6f);
        Box safe = freeRect();
        safe.left = std::max(safe.left, c.insets.left),
        safe.right = std::min(safe.right, c.window.x - c.insets.right);
        safe.bottom = std::max(safe.bottom, c.insets.bottom),
        safe.top = std::min(safe.top, c.window.y - c.insets.top);
        EXPECT_TRUE(boardBox().inside(safe));
        EXPECT_GT(boardBox().width(),
                  0.9f * (safe.width() - 2 * BoardZoom::kMargin) * (c.window.x < c.window.y));
        TearDown();
    }
}

TEST_F(BoardFitTest, ZoomIsOfferedWhereTilesAreSmall) {
    for (const Window& window : kWindows)
        for (const Level& level : kLevels) {
            SCOPED_TRACE(std::string(window.name) + " " + level.file);
            open(level, window.size);
            const float face = outerFaceWidth();
            EXPECT_NEAR(zoom().fittedTilePoints() / face, 1.0f, 0.1f);
            EXPECT_EQ(zoom().canZoom(), zoom().fittedTilePoints() < BoardZoom::kSmallTile);
            // Where there is no zoom, a pinch leaves the board whole.
            driver().pinch(driver().screenCenter(), 100.0f, 300.0f);
            EXPECT_EQ(zoom().zoomed(), zoom().canZoom());
            TearDown();
        }
    // Points count, not pixels: the same phone at 2.625 pixels per point zooms too.
    start({.file = "d25", .number = 24});
    game().platform().setPixelsPerPoint(2.625f);
    game().platform().setScreenSize({412 * 2.625f, 915 * 2.625f});
    driver().wait(0.6f);
    EXPECT_TRUE(zoom().canZoom());
    EXPECT_LT(zoom().fittedTilePoints(), BoardZoom::kSmallTile);
}

TEST_F(BoardFitTest, PinchZoomsAboutTheFingersAndTapsPickTheTileUnderTheFingerAtEveryZoom) {
    open(kLevels[1], {412, 915});
    ASSERT_TRUE(zoom().canZoom());
    const float whole = outerFaceWidth();
    scene::GameObject* anchor = tileNear(driver().screenCenter() + scene::Vec2(60, 80));
    const scene::Vec2 at = screenPointOf(anchor);
    for (float spread : {160.0f, 220.0f, 400.0f}) {
        SCOPED_TRACE(spread);
        driver().pinch(at, 100.0f, spread);
        driver().frame();
        EXPECT_GT(zoom().factor(), 1.0f);
        EXPECT_LE(zoom().factor(), zoom().maxFactor());
        EXPECT_NEAR(outerFaceWidth() / whole, zoom().factor(), 0.08f * zoom().factor());
        // The point between the fingers stays between them.
        EXPECT_LT(glm::length(screenPointOf(anchor) - at), 6.0f);
        // A tap picks the tile drawn under it, anywhere on the free part of the board.
        const Box free = freeRect();
        for (scene::Vec2 p : {at, scene::Vec2(free.left + 60, free.top - 60),
                              scene::Vec2(free.right - 60, free.bottom + 60)}) {
            scene::GameObject* tile = tileNear(p);
            ASSERT_NE(tile, nullptr);
            const scene::Vec2 q = screenPointOf(tile);
            if (!(q.x > free.left && q.x < free.right && q.y > free.bottom && q.y < free.top)) continue;
            ASSERT_EQ(engine().world().pick(camera(), q), tile);
            tapAtFrames(q);
            // Selected, or taken with the selected tile of its face.
            const bool taken = !model().tiles()[static_cast<std::size_t>(numberOf(tile))].standing;
            EXPECT_TRUE(taken || (model().selected() && *model().selected() == numberOf(tile)));
            driver().wait(0.6f); // no double tap with the next
        }
        EXPECT_TRUE(zoom().zoomed()) << "taps do not change the zoom";
    }
    // Pinching in goes back to the whole board and no further.
    driver().pinch(at, 400.0f, 40.0f);
    EXPECT_FLOAT_EQ(zoom().factor(), 1.0f);
    EXPECT_NEAR(outerFaceWidth(), whole, 0.05f);
}

TEST_F(BoardFitTest, DoubleTapZoomsInAboutTheTapAndBackOut) {
    open(kLevels[1], {412, 915});
    scene::GameObject* tile = tileNear(driver().screenCenter() + scene::Vec2(-70, 50));
    const scene::Vec2 at = screenPointOf(tile);
    tapAtFrames(at);
    tapAtFrames(at);
    driver().wait(0.4f);
    EXPECT_TRUE(zoom().zoomed());
    EXPECT_NEAR(outerFaceWidth(), BoardZoom::kTapTile, 6.0f);
    EXPECT_LT(glm::length(screenPointOf(tile) - at), 6.0f);
    // The first tap selected the tile, the second was the zoom's.
    ASSERT_TRUE(model().selected());
    EXPECT_EQ(*model().selected(), numberOf(tile));
    tapAtFrames(screenPointOf(tile));
    tapAtFrames(screenPointOf(tile));
    driver().wait(0.4f);
    EXPECT_FALSE(zoom().zoomed());
    EXPECT_TRUE(boardBox().inside(freeRect()));

    // Two quick taps on two tiles are two taps (a pair taken at speed is not a zoom).
    const Box free = freeRect();
    driver().wait(0.5f);
    scene::GameObject* a = tileNear({free.left + 40, free.top - 40});
    scene::GameObject* b = tileNear(screenPointOf(a), a);
    ASSERT_NE(b, nullptr);
    tapAtFrames(screenPointOf(a));
    tapAtFrames(screenPointOf(b));
    EXPECT_FALSE(zoom().zoomed());
}

TEST_F(BoardFitTest, OneFingerPansAZoomedBoardAndSwipesTurnOnlyTheWholeBoard) {
    open(kLevels[1], {412, 915});
    driver().pinch(driver().screenCenter(), 100.0f, 220.0f);
    ASSERT_TRUE(zoom().zoomed());
    scene::GameObject* tile = tileNear(driver().screenCenter());
    const scene::Vec2 before = screenPointOf(tile);
    const auto selectedBefore = model().selected();
    // A slow drag, and a long fast one: both pan; neither turns nor taps.
    driver().swipe(driver().screenCenter(), {-60.0f, 25.0f});
    EXPECT_NEAR(screenPointOf(tile).x - before.x, -60.0f, 3.0f);
    EXPECT_NEAR(screenPointOf(tile).y - before.y, 25.0f, 3.0f);
    swipe("right");
    settle();
    EXPECT_EQ(side(), "front");
    EXPECT_FALSE(animationOf("LevelContainer").isPlaying());
    EXPECT_EQ(model().selected(), selectedBefore);
    // The pan stops where the board's edge meets the free rectangle's.
    driver().swipe(driver().screenCenter(), {3000.0f, 0.0f});
    const Box free = freeRect(), board = boardBox();
    // (The board's room is the free rectangle less the margin.)
    EXPECT_NEAR(board.left, free.left + BoardZoom::kMargin, 3.0f);
    EXPECT_GE(board.right, free.right - BoardZoom::kMargin);

    // A tap on the bar over a hidden part of the board reaches no tile.
    const scene::Vec2 onBar{free.left + 30.0f, free.top + 10.0f};
    scene::GameObject* hidden = engine().world().pick(camera(), onBar);
    if (hidden && hidden->tag() == BoardView::kTileTag) {
        const auto selected = model().selected();
        tapAtFrames(onBar);
        EXPECT_EQ(model().selected(), selected);
    }

    // Back at the whole board, the swipe turns it.
    driver().pinch(driver().screenCenter(), 300.0f, 30.0f);
    ASSERT_FALSE(zoom().zoomed());
    swipe("left");
    settle();
    EXPECT_EQ(side(), "back");
}

TEST_F(BoardFitTest, WheelZoomsAboutThePointerAndATurnBringsTheWholeBoardBack) {
    open(kLevels[1], {412, 915});
    scene::GameObject* tile = tileNear(driver().screenCenter() + scene::Vec2(50, -90));
    const scene::Vec2 at = screenPointOf(tile);
    driver().wheel(2.0f, at);
    EXPECT_NEAR(zoom().factor(), BoardZoom::kWheelStep * BoardZoom::kWheelStep, 1e-3f);
    EXPECT_LT(glm::length(screenPointOf(tile) - at), 4.0f);
    driver().wheel(-1.0f, at);
    EXPECT_NEAR(zoom().factor(), BoardZoom::kWheelStep, 1e-3f);
    // Whatever turns the board (here its own clip) zooms it out on the way.
    animationOf("LevelContainer").play("rotateToBackLeft");
    model().turn();
    driver().frames(2);
    settle();
    EXPECT_FALSE(zoom().zoomed());
    EXPECT_TRUE(boardBox().inside(freeRect()));
    driver().wheel(-3.0f, at);
    EXPECT_FLOAT_EQ(zoom().factor(), 1.0f);
    // Under the leave-level dialog the board takes no wheel or pinch.
    driver().key(scene::Key::Back);
    ASSERT_TRUE(controller().exitDialogShown());
    // (On the lock itself, clear of the dialog, whose buttons answer a finger going down.)
    std::optional<scene::Vec2> onLock;
    const Box free = freeRect();
    for (float y = free.bottom + 40.0f; y < free.top && !onLock; y += 30.0f)
        for (float x : {free.left + 60.0f, free.right - 60.0f}) {
            const scene::GameObject* hit = engine().world().pick(camera(), {x, y});
            if (hit && hit->name() == "transparentLock") onLock = scene::Vec2(x, y);
        }
    ASSERT_TRUE(onLock);
    driver().wheel(2.0f, *onLock);
    driver().pinch(*onLock, 100.0f, 250.0f);
    EXPECT_TRUE(controller().exitDialogShown());
    EXPECT_FALSE(zoom().zoomed());
}

TEST_F(BoardFitTest, AFingerLeftFromAPinchNeitherTapsNorSwipes) {
    open(kLevels[0], {915, 412}); // big tiles: no zoom, the board whole
    scene::GameObject* tile = tileNear(driver().screenCenter());
    const scene::Vec2 p = screenPointOf(tile);
    driver().touches(
        {{1, scene::TouchPhase::Began, p}, {2, scene::TouchPhase::Began, p + scene::Vec2(200, 0)}});
    driver().frame();
    driver().touches(
        {{1, scene::TouchPhase::Stationary, p}, {2, scene::TouchPhase::Ended, p + scene::Vec2(200, 0)}});
    driver().frame();
    driver().touches({{1, scene::TouchPhase::Moved, p + scene::Vec2(250, 0)}});
    driver().frame();
    driver().touches({{1, scene::TouchPhase::Ended, p + scene::Vec2(250, 0)}});
    driver().frame();
    settle();
    EXPECT_EQ(side(), "front");
    EXPECT_FALSE(model().selected());
}

TEST_F(BoardFitTest, RevealPansAZoomedBoardUntilATileIsInsideTheRoom) {
    open(kLevels[1], {412, 915});
    driver().pinch(driver().screenCenter(), 80.0f, 240.0f);
    ASSERT_TRUE(zoom().zoomed());
    const float factor = zoom().factor();
    const Box free = freeRect();
    auto inside = [&](scene::GameObject* t) {
        const scene::Vec2 p = screenPointOf(t);
        return p.x > free.left && p.x < free.right && p.y > free.bottom && p.y < free.top;
    };
    // The tiles farthest out in each direction, hidden under the bars or past the sides.
    std::vector<scene::GameObject*> hidden;
    for (scene::GameObject* t : view().tiles())
        if (t && !inside(t)) hidden.push_back(t);
    ASSERT_FALSE(hidden.empty());
    for (scene::GameObject* t : {hidden.front(), hidden.back()}) {
        zoom().reveal(*t);
        EXPECT_TRUE(inside(t)) << t->name();
        EXPECT_TRUE(tileBox(t).inside(free)) << t->name();
        EXPECT_FLOAT_EQ(zoom().factor(), factor);
    }
}

TEST_F(BoardFitTest, TheKeyboardFocusMovesAZoomedBoardToTheFocusedTile) {
    open(kLevels[1], {412, 915});
    driver().pinch(driver().screenCenter(), 80.0f, 240.0f);
    ASSERT_TRUE(zoom().zoomed());
    const auto& keys = *engine().tree().findAny("Main Camera")->getComponent<KeyboardControl>();
    const Box free = freeRect();
    for (scene::Key k : {scene::Key::Up, scene::Key::Left}) {
        driver().key(k); // the first key shows the ring, the others move it
        for (int i = 0; i < 10; ++i) {
            driver().key(k);
            ASSERT_GE(keys.focusedTile(), 0);
            EXPECT_TRUE(tileBox(view().tile(keys.focusedTile())).inside(free)) << "after " << i + 1;
        }
    }
    EXPECT_TRUE(zoom().zoomed());
}
