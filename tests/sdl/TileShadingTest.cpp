// Which tiles shade which face, and how deep each tile lies, from the tiles' places alone.
#include "scene/gl/TileShading.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using scene::TileShading;
using scene::Vec2;
using scene::Vec3;

const Vec3 kSize{0.669f, 0.306f, 0.937f};

TileShading::Tile at(Vec3 cells, std::uintptr_t group = 1, const scene::Mat4& board = scene::Mat4(1.0f)) {
    return {board * glm::translate(scene::Mat4(1.0f), cells * kSize), kSize, group, board};
}

bool has(const std::array<Vec2, TileShading::kSlots>& slots, Vec2 offset) {
    for (Vec2 s : slots)
        if (glm::length(s - offset) < 1e-3f) return true;
    return false;
}

int used(const std::array<Vec2, TileShading::kSlots>& slots) {
    int n = 0;
    for (Vec2 s : slots) n += s.x != TileShading::kNone ? 1 : 0;
    return n;
}

TEST(TileShading, TilesOfTheNextLayerShadeTheFaceTheyLieOn) {
    // A base tile; over it one tile half a tile to the right and one half a tile up the picture;
    // under it one tile half a tile to the right. A far tile of the next layer and a tile of another
    // board shade nothing.
    const Vec3 eye{0.0f, 10.0f, 0.0f};
    const std::vector<TileShading::Tile> tiles{at({0, 0, 0}),     at({0.5f, 1, 0}), at({0, 1, 0.5f}),
                                               at({0.5f, -1, 0}), at({3, 1, 0}),    at({0, 1, 0}, 2)};
    const auto shades = TileShading::compute(tiles, eye);
    ASSERT_EQ(shades.size(), tiles.size());
    const auto& base = shades[0];
    EXPECT_EQ(used(base.top), 2);
    EXPECT_TRUE(has(base.top, {0.5f, 0.0f}));
    // Board +z is up the picture, which is -v.
    EXPECT_TRUE(has(base.top, {0.0f, -0.5f}));
    // The bottom face's picture is mirrored in x, so the tile to the right lies to its left.
    EXPECT_EQ(used(base.bottom), 1);
    EXPECT_TRUE(has(base.bottom, {-0.5f, 0.0f}));
    EXPECT_EQ(used(shades[4].top) + used(shades[4].bottom), 0);
    EXPECT_EQ(used(shades[5].top) + used(shades[5].bottom), 0);
}

TEST(TileShading, LowerLayersLieDeeperFromWhicheverSideTheEyeLooks) {
    const std::vector<TileShading::Tile> tiles{at({0, 0, 0}), at({0, 1, 0}), at({1, 2, 0})};
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        const auto shades = TileShading::compute(tiles, {0.0f, 10.0f * side, 0.0f});
        const float nearest = side > 0 ? 2.0f : 0.0f;
        for (std::size_t i = 0; i < tiles.size(); ++i)
            EXPECT_NEAR(shades[i].layersBelow, std::abs(nearest - static_cast<float>(i)), 0.05f) << i;
    }
    // Seen edge-on, mid-turn, no layer is below another.
    const scene::Mat4 edgeOn = glm::rotate(scene::Mat4(1.0f), glm::half_pi<float>(), Vec3(0, 0, 1));
    const std::vector<TileShading::Tile> turned{at({0, 0, 0}, 1, edgeOn), at({0, 2, 0}, 1, edgeOn)};
    for (const auto& s : TileShading::compute(turned, {0.0f, 10.0f, 0.0f})) EXPECT_LT(s.layersBelow, 0.2f);
}

TEST(TileShading, ATileTurningOrShrinkingOnTheBoardMovesNoOnesDepth) {
    // The top tile of a three-layer board plays the moving one: a hint's half turn about the row
    // axis, a removal's shrinking spin down to nothing and just past it.
    const scene::Mat4 placement =
        glm::rotate(glm::translate(scene::Mat4(1.0f), Vec3(0.5f, -2, 1)), 0.4f, Vec3(0, 0, 1));
    auto board = [&](const scene::Mat4& own) {
        std::vector<TileShading::Tile> tiles{at({0, 0, 0}, 1, placement), at({1, 0, 0}, 1, placement),
                                             at({0, 1, 0}, 1, placement), at({3, 2, 0}, 1, placement)};
        tiles.back().model = tiles.back().model * own;
        return tiles;
    };
    const scene::Mat4 rest(1.0f);
    const struct {
        const char* what;
        scene::Mat4 own;
    } cases[] = {
        {"a quarter turn about z", glm::rotate(rest, glm::half_pi<float>(), Vec3(0, 0, 1))},
        {"a half turn about z", glm::rotate(rest, glm::pi<float>(), Vec3(0, 0, 1))},
        {"spun and shrunk", glm::scale(glm::rotate(rest, 0.3f, Vec3(1, 1, 1)), Vec3(0.25f))},
        {"shrunk to almost nothing", glm::scale(glm::rotate(rest, 0.5f, Vec3(1, 1, 1)), Vec3(0.004f))},
        {"shrunk just past nothing", glm::scale(glm::rotate(rest, 0.6f, Vec3(1, 1, 1)), Vec3(-0.05f))},
    };
    for (float side : {1.0f, -1.0f}) {
        const Vec3 eye{1.0f, 9.0f * side, -2.0f};
        const auto settled = TileShading::compute(board(rest), eye);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (side > 0 ? ", from above" : ", from below"));
            const auto moving = TileShading::compute(board(c.own), eye);
            for (std::size_t i = 0; i < settled.size(); ++i)
                EXPECT_NEAR(moving[i].layersBelow, settled[i].layersBelow, 1e-3f) << i;
        }
    }
}

void expectSame(const std::vector<TileShading::Shade>& kept, const std::vector<TileShading::Shade>& afresh) {
    ASSERT_EQ(kept.size(), afresh.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        // The same tiles in the slots; their order among equally near ones does not matter.
        EXPECT_EQ(used(kept[i].top), used(afresh[i].top));
        EXPECT_EQ(used(kept[i].bottom), used(afresh[i].bottom));
        for (std::size_t k = 0; k < kept[i].top.size(); ++k) {
            EXPECT_TRUE(has(afresh[i].top, kept[i].top[k]));
            EXPECT_TRUE(has(afresh[i].bottom, kept[i].bottom[k]));
        }
        EXPECT_NEAR(kept[i].layersBelow, afresh[i].layersBelow, 1e-4f);
    }
}

TEST(TileShading, KeptShadowsFollowABoardMovedWholeAndATileMovedOnIt) {
    TileShading shading;
    const Vec3 eye{0.5f, 10.0f, -3.0f};
    auto board = [](const scene::Mat4& placement, float loose) {
        return std::vector<TileShading::Tile>{at({0, 0, 0}, 1, placement), at({0.5f, 1, 0}, 1, placement),
                                              at({0, 1, 0.5f}, 1, placement),
                                              at({loose, -1, 0}, 1, placement), at({0, 0, 0}, 2)};
    };
    const scene::Mat4 turned =
        glm::rotate(glm::translate(scene::Mat4(1.0f), Vec3(1, 2, 3)), 0.7f, Vec3(0.3f, 1, 0.2f));
    const struct {
        const char* what;
        std::vector<TileShading::Tile> tiles;
    } steps[] = {
        {"at rest", board(scene::Mat4(1.0f), 0.5f)},
        {"turned and moved whole", board(turned, 0.5f)},
        {"a tile moved on the turned board", board(turned, 3.0f)},
        {"back where it was", board(turned, 0.5f)},
        {"one board fewer", {at({0, 0, 0}, 2), at({0, 1, 0.5f}, 2)}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        expectSame(shading.shade(step.tiles, eye), TileShading::compute(step.tiles, eye));
    }
}

} // namespace
