// The undo button through the real level scene: what it puts back, where the history ends, and
// when it only clicks.
#include "LevelSceneFixture.h"

#include "play/FreeMark.h"

#include <map>
#include <set>
#include <tuple>

using testing_support::kTwelveTiles;
using testing_support::kTwoTiles;
using testing_support::LevelSceneTest;

namespace {

// Everything a player or the end test can tell about the board.
struct BoardState {
    std::vector<std::string> slots; // tile name by tile number; "" for an empty slot
    std::vector<Matrix> cells;
    int blocksCount = 0;
    std::string freePairLabel, blockCountLabel;
    std::vector<std::tuple<int, int, int, int, int, bool>> census; // x, y, z, face, number, paired
    int freeTiles = 0;
    std::set<std::string> marked; // tiles carrying a free mark, with the sides it shows
    std::map<std::string, std::tuple<float, float, float, float>> placed; // world x, y, z, up y
    bool operator==(const BoardState&) const = default;
};

// Failures name what differs.
void PrintTo(const BoardState& s, std::ostream* os) {
    *os << "\n  slots:";
    for (const auto& n : s.slots) *os << " " << (n.empty() ? "-" : n);
    *os << "\n  cells:";
    for (const Matrix& m : s.cells)
        for (int r = 0; r < m.rows(); ++r) {
            *os << " ";
            for (int c = 0; c < m.columns(); ++c) *os << m.at(r, c);
        }
    *os << "\n  tiles " << s.blocksCount << ", labels " << s.freePairLabel << "/" << s.blockCountLabel
        << ", free " << s.freeTiles << "\n  census:";
    for (const auto& [x, y, z, face, number, paired] : s.census)
        *os << " (" << x << "," << y << "," << z << " f" << face << " n" << number << (paired ? " p" : "")
            << ")";
    *os << "\n  marked:";
    for (const auto& n : s.marked) *os << " " << n;
    *os << "\n  placed:";
    for (const auto& [n, p] : s.placed)
        *os << " " << n << "@" << std::get<0>(p) << "," << std::get<1>(p) << "," << std::get<2>(p) << "^"
            << std::get<3>(p);
}

float rounded(float v) {
    return std::round(v * 1000.0f) / 1000.0f;
}

} // namespace

class UndoTest : public LevelSceneTest {
protected:
    BoardState state() {
        BoardState s;
        const LevelModel& b = model();
        for (scene::GameObject* t : view().tiles()) {
            s.slots.push_back(t ? t->name() : "");
            if (!t) continue;
            if (const FreeMark* m = FreeMark::of(*t))
                s.marked.insert(t->name() + (m->front() ? " front" : "") + (m->back() ? " back" : ""));
            const scene::Vec3 p = t->transform().position();
            const float up = (t->transform().rotation() * scene::Vec3(0, 1, 0)).y;
            s.placed[t->name()] = {rounded(p.x), rounded(p.y), rounded(p.z), rounded(up)};
        }
        s.cells = b.board().layout().cells;
        s.blocksCount = b.tilesLeft();
        s.freePairLabel = label("freePairText");
        s.blockCountLabel = label("blockCountText");
        for (const auto& r : b.census().free)
            s.census.emplace_back(r.cell.column, r.cell.layer, r.cell.row, r.face, r.number, r.paired);
        s.freeTiles = b.freeTiles();
        return s;
    }
    // Taps both tiles and waits until they are gone.
    void removePair(std::array<int, 3> a, std::array<int, 3> b) {
        const int tiles = model().tilesLeft();
        tapTile(tileAt(a[0], a[1], a[2]));
        tapTile(tileAt(b[0], b[1], b[2]));
        ASSERT_EQ(model().tilesLeft(), tiles - 2) << "the pair was not removed";
        driver().wait(0.6f);
    }
    void tapUndo() { ASSERT_TRUE(driver().tap("undo_button")); }
    // The twelve-tile board on the front, the overlay dismissed, with these faces counted.
    void startWithFaces(std::initializer_list<std::array<int, 4>> faces, bool back = false) {
        start({.layout = kTwelveTiles});
        driver().frame();
        dismissGestures();
        if (back) {
            swipe("left");
            settle();
        }
        arrangeFaces(faces);
        recount();
    }
    // The census of the faces just given, as a tap on a blocked tile runs it; then the tile's
    // shake passes.
    void recount() {
        tapTile(tileAt(0, 1, 1));
        driver().wait(0.3f);
    }
};

TEST_F(UndoTest, EachUndoPutsBackTheLastPairWithItsNamesFacesNumbersCensusAndMarks) {
    // Three pairs on the front: the top row's ends, then its middle, then the free ends below.
    startWithFaces(
        {{1, 0, 0, 30}, {1, 0, 3, 30}, {1, 0, 1, 31}, {1, 0, 2, 31}, {0, 1, 0, 32}, {0, 1, 3, 32}});
    std::vector<BoardState> before{state()};
    removePair({1, 0, 0}, {1, 0, 3});
    before.push_back(state());
    removePair({1, 0, 1}, {1, 0, 2});
    before.push_back(state());
    removePair({0, 1, 0}, {0, 1, 3});
    EXPECT_EQ(model().undoHistory().size(), 3u);
    EXPECT_EQ(label("blockCountText"), "6");

    // A selected tile loses its selection to the undo.
    tapTile(tileAt(0, 0, 0));
    ASSERT_EQ(selectionCount(), 1);
    scene::GameObject* selected = tileAt(0, 0, 0);

    const int clicks = sounds("ButtonClickSound");
    for (int undone = 1; undone <= 3; ++undone) {
        SCOPED_TRACE(undone);
        tapUndo();
        driver().frame(); // destroyed marks leave at the end of a frame
        EXPECT_EQ(state(), before.back());
        before.pop_back();
        EXPECT_EQ(model().undosUsed(), undone);
        EXPECT_EQ(selectionCount(), 0);
        EXPECT_EQ(selected->child("select"), nullptr);
    }
    EXPECT_EQ(sounds("ButtonClickSound"), clicks + 3);
    EXPECT_EQ(model().undoHistory().size(), 0u);

    // Nothing left to undo: the button only clicks.
    tapUndo();
    EXPECT_EQ(model().undosUsed(), 3);
    EXPECT_EQ(sounds("ButtonClickSound"), clicks + 4);
    EXPECT_EQ(label("blockCountText"), "12");

    // The tiles put back play like the others.
    removePair({1, 0, 0}, {1, 0, 3});
    EXPECT_EQ(label("blockCountText"), "10");
}

TEST_F(UndoTest, ATilePutBackOnTheBackFacesTheBack) {
    startWithFaces({{0, 0, 0, 33}, {0, 0, 3, 33}}, true); // free only from the back
    const BoardState before = state();
    removePair({0, 0, 0}, {0, 0, 3});
    tapUndo();
    driver().frame();
    EXPECT_EQ(state(), before);
    // Turned over, within the board's slight rest tilt.
    EXPECT_LT(std::get<3>(before.placed.at(tileAt(0, 0, 0)->name())), -0.9f);
}

TEST_F(UndoTest, AShuffleStartsANewHistoryAndItsCountNeverComesBack) {
    startWithFaces({{1, 0, 0, 30}, {1, 0, 3, 30}});
    removePair({1, 0, 0}, {1, 0, 3});
    ASSERT_TRUE(driver().tap("shuffle_button"));
    driver().wait(0.2f);
    ASSERT_EQ(label("shuffleCountText"), "2");
    EXPECT_EQ(model().undoHistory().size(), 0u);
    tapUndo();
    EXPECT_EQ(label("blockCountText"), "10");
    EXPECT_EQ(model().undosUsed(), 0);

    // A pair removed after the shuffle goes back, and the history stops there.
    arrangeFaces({{0, 1, 0, 34}, {0, 1, 3, 34}});
    recount();
    const BoardState afterShuffle = state();
    removePair({0, 1, 0}, {0, 1, 3});
    tapUndo();
    driver().frame();
    EXPECT_EQ(state(), afterShuffle);
    tapUndo();
    EXPECT_EQ(state(), afterShuffle);
    EXPECT_EQ(model().undosUsed(), 1);
    EXPECT_EQ(label("shuffleCountText"), "2");
}

TEST_F(UndoTest, RefusedWhileThePyramidTurnsOrARemovalShrinksAndAfterTheGameIsDecided) {
    startWithFaces({{0, 1, 0, 30}, {0, 1, 3, 30}}); // free from both sides

    // Straight after the removal its tiles are still shrinking.
    tapTile(tileAt(0, 1, 0));
    tapTile(tileAt(0, 1, 3));
    ASSERT_EQ(model().tilesLeft(), 10);
    tapUndo();
    EXPECT_EQ(model().tilesLeft(), 10);
    EXPECT_EQ(model().undoHistory().size(), 1u);
    driver().wait(0.6f);

    // During a turn.
    swipe("left");
    ASSERT_TRUE(animationOf("LevelContainer").isPlaying());
    tapUndo();
    EXPECT_EQ(model().tilesLeft(), 10);
    settle();
    EXPECT_EQ(sounds("ButtonClickSound"), 2); // both refusals clicked
    tapUndo();
    EXPECT_EQ(model().tilesLeft(), 12);
    EXPECT_EQ(label("blockCountText"), "12");
    TearDown();

    // Once the last pair is gone the game is won; no undo takes it back.
    start({.layout = kTwoTiles});
    driver().frame();
    dismissGestures();
    tapTile(tileAt(0, 0, 0));
    tapTile(tileAt(0, 0, 1));
    driver().wait(0.6f);
    ASSERT_EQ(count("winMessage"), 1);
    tapUndo(); // the result dialog's cover takes the tap
    EXPECT_FALSE(controller().undoPair());
    EXPECT_EQ(model().tilesLeft(), 0);
    EXPECT_EQ(model().undoHistory().size(), 1u);
}
