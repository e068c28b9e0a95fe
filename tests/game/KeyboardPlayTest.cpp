// Keyboard play through the real level scene: the focus ring over the free tiles of the side up, a whole
// level played by keys alone to the win dialog, each shortcut doing what its button or swipe does (and
// nothing under the lock of a dialog), the ring moving on when its tile goes.
#include "LevelSceneFixture.h"

#include "play/HintTurn.h"
#include "play/KeyboardControl.h"
#include "ui/MenuKeys.h"

#include <cmath>
#include <vector>

using scene::Key;
using testing_support::kTwelveTiles;
using testing_support::LevelSceneTest;

class KeyboardPlayTest : public LevelSceneTest {
protected:
    KeyboardControl& keys() {
        return *engine().tree().findAny("Main Camera")->getComponent<KeyboardControl>();
    }
    MenuKeys& menuKeys() { return *engine().tree().findAny("Main Camera")->getComponent<MenuKeys>(); }

    // The screen point of a free tile of the side up, as the arrows see it.
    std::optional<scene::Vec2> spotOf(int number) {
        for (const auto& s : keys().spots())
            if (s.number == number) return s.point;
        return std::nullopt;
    }
    // Arrow presses toward the tile until the ring stands on it; false when it cannot get there.
    bool ringTo(int number) {
        if (keys().focusedTile() < 0) driver().key(Key::Down); // the first key shows the ring
        for (int i = 0; i < 24 && keys().focusedTile() != number; ++i) {
            const auto to = spotOf(number), from = spotOf(keys().focusedTile());
            if (!to || !from) return false;
            const scene::Vec2 d = *to - *from;
            const bool across = std::abs(d.x) >= std::abs(d.y);
            const int before = keys().focusedTile();
            driver().key(across ? (d.x < 0 ? Key::Left : Key::Right) : (d.y < 0 ? Key::Down : Key::Up));
            if (keys().focusedTile() == before) // nothing that way: the other axis
                driver().key(!across ? (d.x < 0 ? Key::Left : Key::Right) : (d.y < 0 ? Key::Down : Key::Up));
        }
        return keys().focusedTile() == number;
    }
    void turnByTab() {
        driver().key(Key::Tab);
        settle();
        driver().frame();
    }
    // The faces of the twelve-tile board that need a turn: the front's two ends pair with the back's.
    void arrangeCrossSides() {
        // Layer 1 is the top row T0..T3; layer 0 the bottom rows B0..B3 (under the top) and B10..B13.
        arrangeFaces({{1, 0, 0, 1},
                      {0, 0, 0, 1},
                      {1, 0, 3, 2},
                      {0, 0, 3, 2},
                      {0, 1, 0, 3},
                      {0, 1, 3, 3},
                      {0, 1, 1, 4},
                      {0, 1, 2, 4},
                      {1, 0, 1, 5},
                      {1, 0, 2, 5},
                      {0, 0, 1, 6},
                      {0, 0, 2, 6}});
        model().recount();
    }
};

TEST_F(KeyboardPlayTest, TheRingAppearsAtTheFirstKeyFollowsTheArrowsOnScreenAndGoesAtATouch) {
    start({.layout = kTwelveTiles});
    driver().frame();
    EXPECT_EQ(keys().focusedTile(), -1);
    EXPECT_FALSE(active(KeyboardControl::kRingName));

    driver().key(Key::Right); // the first key only shows the ring
    const int first = keys().focusedTile();
    ASSERT_GE(first, 0);
    scene::GameObject* ring = keys().ring();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeInHierarchy());
    EXPECT_EQ(ring->parent(), view().container()); // turns, zooms and pans with the board
    EXPECT_EQ(ring->transform().localPosition(), view().tile(first)->transform().localPosition());

    // Every arrow lands on a free tile of the side up that lies that way on the screen, or stays put.
    const std::pair<Key, scene::Vec2> arrows[] = {
        {Key::Right, {1, 0}}, {Key::Left, {-1, 0}}, {Key::Up, {0, 1}}, {Key::Down, {0, -1}}};
    int moves = 0;
    for (int round = 0; round < 2; ++round)
        for (const auto& [k, direction] : arrows) {
            SCOPED_TRACE(static_cast<int>(k));
            const int before = keys().focusedTile();
            const scene::Vec2 from = *spotOf(before);
            driver().key(k);
            const int after = keys().focusedTile();
            ASSERT_TRUE(spotOf(after).has_value());
            if (after == before) continue;
            ++moves;
            const scene::Vec2 d = *spotOf(after) - from;
            EXPECT_GT(d.x * direction.x + d.y * direction.y, 0.0f);
            EXPECT_EQ(keys().ring()->transform().localPosition(),
                      view().tile(after)->transform().localPosition());
        }
    EXPECT_GE(moves, 2); // four free tiles on the front: the arrows reach more than one
    EXPECT_EQ(selectionCount(), 0);
    EXPECT_EQ(sounds("BlockSelectSound"), 0); // arrows select nothing

    // A ring standing still changes nothing to draw: the idle level stays idle.
    driver().wait(0.5f);
    const auto settled = engine().world().visualVersion();
    driver().frames(5);
    EXPECT_EQ(engine().world().visualVersion(), settled);

    driver().tapAt({5.0f, 5.0f}); // a touch anywhere: back to touch
    EXPECT_EQ(keys().focusedTile(), -1);
    EXPECT_FALSE(active(KeyboardControl::kRingName));
}

TEST_F(KeyboardPlayTest, AWholeLevelByKeysAloneTurnsWhereItMustAndEndsInTheWinDialog) {
    start({.layout = kTwelveTiles});
    driver().frame();
    arrangeCrossSides();
    int taken = 0;
    for (int round = 0; round < 12 && !model().won(); ++round) {
        // The census's first counted pair with a tile on the side up; the partner may be on the other side.
        const Side up = model().side();
        std::vector<LevelModel::FreeTile> paired;
        for (const auto& f : model().census().free)
            if (f.paired) paired.push_back(f);
        const LevelModel::FreeTile* a = nullptr;
        const LevelModel::FreeTile* b = nullptr;
        for (const auto& x : paired)
            for (const auto& y : paired)
                if (!a && x.number != y.number && x.face == y.face &&
                    (up == Side::Front ? x.front : x.back)) {
                    a = &x;
                    b = &y;
                }
        if (!a) {
            turnByTab();
            continue;
        }
        const int first = a->number, second = b->number;
        const bool secondUp = up == Side::Front ? b->front : b->back;
        ASSERT_TRUE(ringTo(first)) << first;
        driver().key(Key::Enter);
        EXPECT_EQ(model().selected(), first);
        if (!secondUp) turnByTab();
        ASSERT_TRUE(ringTo(second)) << second;
        driver().key(Key::Space);
        driver().frame();
        taken += 2;
        EXPECT_EQ(model().tilesLeft(), 12 - taken);
        // The ring moved on to a free tile still standing.
        if (model().tilesLeft() > 0) {
            EXPECT_NE(keys().focusedTile(), first);
            EXPECT_NE(keys().focusedTile(), second);
        }
    }
    EXPECT_TRUE(model().won());
    EXPECT_GE(sounds("RotateSound"), 2); // the cross-side pairs needed turns, each with its sound
    EXPECT_EQ(sounds("RemoveSound"), 6);
    driver().frames(2);
    EXPECT_EQ(count("winMessage"), 1);

    // The dialog by keys: the player is on the keys, so its first button ("no", the safe one) has the
    // focus frame at once; Enter presses the focused button as a tap would.
    ASSERT_NE(menuKeys().focused(), nullptr);
    EXPECT_EQ(menuKeys().focused()->name(), "messageNoButton");
    EXPECT_TRUE(active(MenuKeys::kFrameName));
    driver().key(Key::Tab);
    EXPECT_EQ(menuKeys().focused()->name(), "messageOkButton");
    driver().key(Key::Tab);
    EXPECT_EQ(menuKeys().focused()->name(), "messageNoButton");
    driver().key(Key::Tab);
    EXPECT_EQ(menuKeys().focused()->name(), "messageOkButton");
    driver().key(Key::Enter);
    driver().frames(2);
    EXPECT_EQ(engine().loader().sceneName(), "dualSideGame"); // "play again", as its tap
    EXPECT_EQ(count("winMessage"), 0);
}

namespace {

// What a player can tell after a shortcut: sounds, labels, side, turn, hint spins, dialogs.
struct Outcome {
    int clicks = 0, turns = 0;
    std::string side, shuffles, tiles, clip;
    int hintSpins = 0;
    bool shuffleIcon = false;
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "clicks " << o.clicks << " turns " << o.turns << " side " << o.side << " shuffles " << o.shuffles
        << " tiles " << o.tiles << " clip '" << o.clip << "' hint spins " << o.hintSpins << " shuffle icon "
        << o.shuffleIcon;
}

struct Shortcut {
    const char* name;
    std::vector<Key> keys;
    // The touch it stands for: a button to tap, or a swipe.
    const char* button;
    const char* swipe;
};

const Shortcut kShortcuts[] = {
    {"h hint", {Key::H}, "help_button", nullptr},
    {"u undo", {Key::U}, "undo_button", nullptr},
    {"Control+Z undo", {Key::Control, Key::Z}, "undo_button", nullptr},
    {"s shuffle", {Key::S}, "shuffle_button", nullptr},
    {"Tab turn", {Key::Tab}, nullptr, "left"},
    {"Shift+Tab turn", {Key::Shift, Key::Tab}, nullptr, "right"},
    {"Page Up turn", {Key::PageUp}, nullptr, "left"},
    {"Page Down turn", {Key::PageDown}, nullptr, "right"},
};

} // namespace

TEST_F(KeyboardPlayTest, EachShortcutDoesWhatItsButtonOrSwipeDoesAndNothingUnderADialog) {
    enum class Way { Touch, Key, KeyUnderDialog, Nothing };
    for (const Shortcut& c : kShortcuts) {
        SCOPED_TRACE(c.name);
        auto run = [&](Way way) {
            start({.layout = kTwelveTiles});
            driver().frame();
            dismissGestures();
            arrangeCrossSides();
            // A pair gone first, so that the undo has something to put back.
            tapTile(tileAt(0, 1, 0));
            tapTile(tileAt(0, 1, 3));
            driver().wait(0.6f);
            if (way == Way::KeyUnderDialog) driver().key(Key::Back);
            const int clicksBefore = sounds("ButtonClickSound"), turnsBefore = sounds("RotateSound");
            if (way == Way::Touch && c.button) {
                EXPECT_TRUE(driver().tap(c.button));
            }
            if (way == Way::Touch && c.swipe) swipe(c.swipe);
            if (way == Way::Key || way == Way::KeyUnderDialog) driver().keys(c.keys);
            driver().frames(3); // the touch's second frame; the shuffle's wait
            Outcome o{sounds("ButtonClickSound") - clicksBefore,
                      sounds("RotateSound") - turnsBefore,
                      side(),
                      label("shuffleCountText"),
                      label("blockCountText"),
                      "",
                      0,
                      active("shuffleIcon")};
            auto& turner = animationOf("LevelContainer");
            o.clip = turner.isPlaying() ? turner.currentClip() : "";
            for (scene::GameObject* t : view().tiles())
                if (t && t->getComponent<HintTurn>()) ++o.hintSpins;
            const bool dialog = active("levelExitMessage");
            TearDown();
            EXPECT_EQ(dialog, way == Way::KeyUnderDialog);
            return o;
        };
        const Outcome byTouch = run(Way::Touch), byKey = run(Way::Key), nothing = run(Way::Nothing);
        EXPECT_EQ(byKey, byTouch);
        EXPECT_NE(byKey, nothing); // the case shows something
        EXPECT_EQ(run(Way::KeyUnderDialog), nothing);
    }
}

TEST_F(KeyboardPlayTest, KeysAreHeldBackWhereTheTouchIsTurningShufflingOrUnderTheLock) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    arrangeCrossSides();
    driver().key(Key::Down);
    const int focused = keys().focusedTile();
    ASSERT_GE(focused, 0);

    // During a turn Enter selects nothing (a tap on a tile would not), and the ring waits for the turn's end.
    driver().key(Key::Tab);
    driver().key(Key::Enter);
    EXPECT_EQ(selectionCount(), 0);
    EXPECT_EQ(keys().focusedTile(), -1);
    settle();
    driver().frame();
    ASSERT_GE(keys().focusedTile(), 0); // found again among the free tiles of the back
    bool onBack = false;
    for (const auto& f : model().census().free)
        if (f.number == keys().focusedTile()) onBack = f.back;
    EXPECT_TRUE(onBack);

    // Under the leave-level dialog the arrows and Enter are the dialog's: the tile stays unselected.
    driver().key(Key::Back);
    ASSERT_TRUE(active("levelExitMessage"));
    const int selectSounds = sounds("BlockSelectSound");
    ASSERT_NE(menuKeys().focused(), nullptr);
    EXPECT_EQ(menuKeys().focused()->name(), "messageNoButton");
    const scene::Vec2 no = *driver().screenPointOf("messageNoButton");
    const scene::Vec2 yes = *driver().screenPointOf("messageOkButton");
    driver().key(yes.x > no.x ? Key::Right : Key::Left);
    EXPECT_EQ(menuKeys().focused()->name(), "messageOkButton");
    driver().key(yes.x > no.x ? Key::Left : Key::Right);
    EXPECT_EQ(menuKeys().focused()->name(), "messageNoButton");
    driver().key(Key::Enter); // "no": the dialog closes, as its tap does
    driver().frame();
    EXPECT_FALSE(active("levelExitMessage"));
    EXPECT_FALSE(active("transparentLock"));
    EXPECT_EQ(sounds("BlockSelectSound"), selectSounds);
    EXPECT_EQ(selectionCount(), 0);
    driver().key(Key::Enter); // the board takes keys again
    EXPECT_EQ(selectionCount(), 1);
}

TEST_F(KeyboardPlayTest, AfterAHintTheRingStandsOnThePairShownOnWhicheverSide) {
    for (bool otherSide : {false, true}) {
        SCOPED_TRACE(otherSide);
        start({.layout = kTwelveTiles});
        driver().frame();
        // Only one pair: on the front (the ends of the second row), or on the back (the ends of the first).
        arrangeFaces(otherSide ? std::initializer_list<std::array<int, 4>>{{0, 0, 0, 30}, {0, 0, 3, 30}}
                               : std::initializer_list<std::array<int, 4>>{{0, 1, 0, 30}, {0, 1, 3, 30}});
        model().recount();
        driver().key(Key::Down);
        driver().key(Key::H);
        settle();
        driver().wait(0.6f);
        const auto hint = controller().lastHint();
        EXPECT_EQ(side(), otherSide ? "back" : "front");
        EXPECT_EQ(keys().focusedTile(), hint[0]);
        driver().key(Key::Enter);
        ASSERT_TRUE(ringTo(hint[1]));
        driver().key(Key::Enter);
        driver().frame();
        EXPECT_EQ(model().tilesLeft(), 10);
        TearDown();
    }
}
