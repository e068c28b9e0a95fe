// The free mark as the player sees it: on each face of a tile only when the tile can be played from
// that side, through turns, hints, shuffles and removals, on the twelve-tile board.
#include "LevelSceneFixture.h"

using testing_support::kTwelveTiles;
using testing_support::LevelSceneTest;

namespace {

struct Cell {
    int layer, row, column;
    bool front, back; // can be played from that side
};

// Front-only ends of the top row, back-only ends of the covered row, both-ways ends of the open row,
// and middles blocked on both sides.
const Cell kTwelve[] = {{1, 0, 0, true, false},  {1, 0, 3, true, false},  {0, 0, 0, false, true},
                        {0, 0, 3, false, true},  {0, 1, 0, true, true},   {0, 1, 3, true, true},
                        {1, 0, 1, false, false}, {0, 0, 2, false, false}, {0, 1, 1, false, false}};

// Whether the mark's picture on the camera's side of the tile and the one on the far side are shown.
struct Look {
    bool facing = false;
    bool away = false;
    bool operator==(const Look&) const = default;
};

float upY(scene::GameObject* o) {
    return (o->transform().rotation() * scene::Vec3(0, 1, 0)).y;
}

std::ostream& operator<<(std::ostream& out, const Look& l) {
    return out << "{facing " << l.facing << ", away " << l.away << "}";
}

} // namespace

class FreeMarkTest : public LevelSceneTest {
protected:
    Look lookOf(scene::GameObject* tile) {
        scene::GameObject* mark = tile ? tile->child("mark") : nullptr;
        if (!mark) return {};
        scene::GameObject* top = mark->child("top");
        scene::GameObject* bottom = mark->child("bottom");
        const scene::Vec3 eye = engine().world().mainCamera()->gameObject().transform().position();
        const bool topNearer = glm::length(top->transform().position() - eye) <
                               glm::length(bottom->transform().position() - eye);
        scene::GameObject* facing = topNearer ? top : bottom;
        scene::GameObject* away = topNearer ? bottom : top;
        return {facing->activeInHierarchy(), away->activeInHierarchy()};
    }
    // Every cell of the table, seen from the side being played.
    void expectHonestMarks(const char* when) {
        const bool onFront = side() == "front";
        for (const Cell& c : kTwelve) {
            const Look want{onFront ? c.front : c.back, onFront ? c.back : c.front};
            EXPECT_EQ(lookOf(tileAt(c.layer, c.row, c.column)), want)
                << when << ": tile " << c.layer << "/" << c.row << "/" << c.column << " on the " << side();
        }
    }
};

TEST_F(FreeMarkTest, MarksShowOnlyOnTheFacesATileCanBePlayedFrom) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    driver().wait(1.0f); // the button bar slides in
    expectHonestMarks("at rest");

    // A hint on a front-only and a both-ways tile: each turns half over in place.
    arrangeFaces({{1, 0, 0, 40}, {0, 1, 0, 40}});
    controller().requestRecount();
    driver().frame();
    ASSERT_TRUE(driver().tap("help_button"));
    driver().frames(40);
    ASSERT_LT(upY(tileAt(1, 0, 0)), -0.9f) << "the hinted tile lies turned over";
    expectHonestMarks("after a hint");

    swipe("left");
    settle();
    ASSERT_EQ(side(), "back");
    expectHonestMarks("after a turn");

    // A shuffle on the back deals new tiles into the turned board.
    ASSERT_TRUE(driver().tap("shuffle_button"));
    driver().wait(0.3f);
    ASSERT_EQ(model().shufflesLeft(), 2);
    expectHonestMarks("after a shuffle");

    swipe("right");
    settle();
    ASSERT_EQ(side(), "front");
    expectHonestMarks("after turning back");

    // Removing the top row's ends opens the covered row's ends to the front as well.
    arrangeFaces({{1, 0, 0, 41}, {1, 0, 3, 41}});
    tapTile(tileAt(1, 0, 0));
    tapTile(tileAt(1, 0, 3));
    ASSERT_EQ(tileAt(1, 0, 0), nullptr);
    for (int column : {0, 3})
        EXPECT_EQ(lookOf(tileAt(0, 0, column)), (Look{true, true})) << "column " << column;
    EXPECT_EQ(lookOf(tileAt(0, 0, 1)), Look{}) << "still covered";
}

TEST_F(FreeMarkTest, SingleSidedMarksOnlyTilesFreeFromTheFront) {
    start({.single = true, .file = "s1", .layout = kTwelveTiles});
    driver().frame();
    for (const Cell& c : kTwelve)
        EXPECT_EQ(lookOf(tileAt(c.layer, c.row, c.column)).facing, c.front)
            << c.layer << "/" << c.row << "/" << c.column;
    EXPECT_EQ(tileAt(0, 0, 0)->child("mark"), nullptr) << "free only from the back: no mark";
}
