// A tap on a tile that cannot be played on the side shown: the tile shakes briefly and nothing else
// happens, on the twelve-tile board.
#include "LevelSceneFixture.h"

#include "play/TileShake.h"

#include <vector>

using testing_support::kTwelveTiles;
using testing_support::LevelSceneTest;

namespace {

struct Track {
    float widest = 0.0f;  // largest distance from the resting place
    float backAt = -1.0f; // seconds after the tap at which it stood still at rest again
};

} // namespace

class BlockedTapTest : public LevelSceneTest {
protected:
    // Frames after the tap's first frame until the shake is over (at most 0.5 s).
    Track follow(scene::GameObject* tile, scene::Vec3 rest) {
        Track t;
        for (float s = 0.0f; s < 0.5f; s += driver().frameTime()) {
            driver().frame();
            const scene::Vec3 at = tile->transform().localPosition();
            t.widest = std::max(t.widest, glm::length(at - rest));
            if (at == rest && !tile->getComponent<TileShake>() && t.backAt < 0.0f)
                t.backAt = s + driver().frameTime();
            if (at != rest) t.backAt = -1.0f;
        }
        return t;
    }
    std::size_t soundEvents() { return game().platform().headlessAudio().events.size(); }
};

TEST_F(BlockedTapTest, ABlockedTileShakesAndReturnsExactlyWithoutSoundOrChange) {
    struct Case {
        const char* side;
        int layer, row, column; // blocked at both ends on that side
    };
    const Case cases[] = {{"front", 1, 0, 1}, {"back", 0, 0, 1}};

    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    scene::GameObject* held = tileAt(1, 0, 0);
    tapTile(held);
    ASSERT_EQ(selectionCount(), 1);

    for (const Case& c : cases) {
        if (side() != c.side) {
            swipe("left");
            settle();
        }
        ASSERT_EQ(side(), c.side);
        scene::GameObject* tile = tileAt(c.layer, c.row, c.column);
        const scene::Vec3 rest = tile->transform().localPosition();
        const std::size_t sounds = soundEvents();
        const std::string pairs = label("freePairText");
        const int tiles = model().tilesLeft();

        // The touch goes down in one frame and lifts in the next, where the tap acts.
        driver().touch(scene::TouchPhase::Began, screenPointOf(tile));
        driver().frame();
        driver().touch(scene::TouchPhase::Ended, screenPointOf(tile));
        const Track t = follow(tile, rest);

        EXPECT_GT(t.widest, 0.02f) << c.side << ": the tile moves";
        EXPECT_LT(t.widest, 0.1f) << c.side << ": within its own place";
        EXPECT_GT(t.backAt, 0.0f) << c.side << ": back at rest";
        EXPECT_LE(t.backAt, 0.25f) << c.side;
        EXPECT_EQ(tile->transform().localPosition(), rest) << c.side;
        EXPECT_EQ(soundEvents(), sounds) << c.side << ": no sound";
        EXPECT_EQ(selectionCount(), 1) << c.side;
        EXPECT_EQ(*model().selected(), partsOf(held).number) << c.side;
        EXPECT_NE(held->child("select"), nullptr) << c.side;
        EXPECT_EQ(label("freePairText"), pairs) << c.side;
        EXPECT_EQ(model().tilesLeft(), tiles) << c.side;
    }
}

TEST_F(BlockedTapTest, ASecondBlockedTapDuringTheShakeStillEndsAtRest) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    scene::GameObject* tile = tileAt(1, 0, 1);
    const scene::Vec3 rest = tile->transform().localPosition();
    tapTile(tile);
    driver().frames(3); // mid-swing
    ASSERT_NE(tile->transform().localPosition(), rest);
    tapTile(tile);
    const Track t = follow(tile, rest);
    EXPECT_EQ(tile->transform().localPosition(), rest);
    EXPECT_GT(t.backAt, 0.0f);
    EXPECT_LE(t.backAt, 0.25f);
}

TEST_F(BlockedTapTest, AFreeTileDoesNotShake) {
    start({.layout = kTwelveTiles});
    driver().frame();
    dismissGestures();
    scene::GameObject* tile = tileAt(0, 1, 0);
    tapTile(tile);
    EXPECT_EQ(tile->getComponent<TileShake>(), nullptr);
    EXPECT_EQ(selectionCount(), 1);
}
