// The real level scene drawn offscreen: a picture, with tile faces where the board's tiles stand.
#include "support/TempDir.h"

#include "app/common/LevelBot.h"
#include "app/common/Session.h"
#include "board/currentLevel.h"
#include "play/levelBuild.h"
#include "scene/Api.h"
#include "scene/gl/PngFile.h"
#include "scene/sdl/SdlPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Checks that the level scene really reaches the picture, by comparing mean colours at chosen
// screen points. The tile test draws the same view with the pyramid shown and hidden, so a large
// difference at a tile's place means that the tile was drawn there. It also picks at the same
// points, which ties what is seen to what a tap reaches. A smaller test pins the window icon to
// the first draw.
struct Patch {
    double r = 0, g = 0, b = 0;
};

// Averages a square of 2 * half + 1 pixels a side, 49 pixels by default. Pixels beyond the
// picture's edge are skipped and not counted, so a point near the border still gets a true mean; a
// square wholly outside gives black.
Patch patchAt(const scene::Image& image, scene::Vec2 screen, int half = 3) {
    // Screen points count y up from the bottom; image rows run from the top.
    const int cx = static_cast<int>(screen.x);
    const int cy = image.height - 1 - static_cast<int>(screen.y);
    Patch p;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const auto* px = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
            p.r += px[0], p.g += px[1], p.b += px[2];
            ++n;
        }
    if (n) p.r /= n, p.g /= n, p.b /= n;
    return p;
}

// Adds up the differences of the three channels, from 0 for equal colours to 765 for black against
// white. For example, (200, 100, 50) and (120, 60, 20) differ by 80 + 40 + 30 = 150, just too
// little for the tile check below.
double difference(const Patch& a, const Patch& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(LevelSceneRender, TheWindowCarriesTheGameIconFromItsFirstDraw) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::TempDir data;
    std::string error;
    auto platform = scene::SdlPlatform::create(data.str(), std::string("English"), error);
    ASSERT_TRUE(platform) << error;
    scene::Engine engine(*platform);
    const auto session = app::openSession(engine);
    engine.loader().loadSceneNow("splash");
    // Loading the scene alone must not set the icon; this makes sure that the draw below is what
    // brings it.
    EXPECT_FALSE(platform->hasIcon());
    platform->drawNow(engine.world());
    EXPECT_TRUE(platform->hasIcon());
}

TEST(LevelSceneRender, TileFacesAppearWhereTheTilesStand) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::TempDir data, out;
    std::string error;
    auto platform = scene::makeSdlPlatform(data.str(), std::string("English"), error);
    ASSERT_TRUE(platform) << error;
    {
        scene::Engine engine(*platform);
        const auto session = app::openSession(engine);
        ASSERT_TRUE(app::selectLevel(*session, "d1", false, error)) << error;
        engine.loader().loadSceneNow("dualSideGame");
        for (int i = 0; i < 40; ++i) engine.loop().frame(1.0f / 60.0f); // the button bar slides in
        // Hidden so that it is neither in the pictures nor in the way of the picks.
        engine.tree().find("Gestures")->setActive(false);

        const std::string whole = out.str() + "/whole.png";
        const std::string with = out.str() + "/with.png";
        const std::string without = out.str() + "/without.png";
        ASSERT_TRUE(platform->screenshot(engine.world(), whole));
        // Against the plain clear colour, a tile's face stands out whatever the sky looks like.
        engine.tree().find("skyBox")->setActive(false);
        ASSERT_TRUE(platform->screenshot(engine.world(), with));
        scene::GameObject* pyramid = engine.tree().find("pyramid");
        pyramid->setActive(false);
        ASSERT_TRUE(platform->screenshot(engine.world(), without));
        // Shown again before the picks below, which have to find the tiles.
        pyramid->setActive(true);

        const scene::Image picture = scene::PngFile::read(whole);
        const scene::Image board = scene::PngFile::read(with);
        const scene::Image empty = scene::PngFile::read(without);
        ASSERT_FALSE(picture.empty());
        std::set<std::uint32_t> colours;
        // Samples every 97th pixel, four bytes each, and packs red, green and blue into one number
        // so that the set counts distinct colours. The i + 3 bound keeps the last sample inside
        // the buffer.
        for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4 * 97)
            colours.insert(std::uint32_t{picture.rgba[i]} << 16 | std::uint32_t{picture.rgba[i + 1]} << 8 |
                           std::uint32_t{picture.rgba[i + 2]});
        EXPECT_GT(colours.size(), 50u) << "the picture is not blank";

        const auto* controller = engine.tree().find("Main Camera")->getComponent<levelBuild>();
        const currentLevel* level = controller->board();
        ASSERT_NE(level, nullptr);
        const scene::Camera* camera = engine.world().mainCamera();
        int seen = 0, differs = 0;
        for (const scene::GameObject* tile : level->blocksOnLevel) {
            if (!tile) continue;
            const scene::Vec3 s = camera->worldToScreenPoint(tile->transform().position());
            ++seen;
            // The limit of 150 is a mean change of 50 a channel. A tile covered by another still
            // passes, since the one above it vanishes with the pyramid too.
            if (difference(patchAt(board, {s.x, s.y}), patchAt(empty, {s.x, s.y})) > 150.0) ++differs;
            // What is drawn there is what a tap there picks: this tile or one stacked over it.
            const scene::GameObject* hit = engine.world().pick({s.x, s.y});
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->tag(), "block");
        }
        // Without this an empty board would pass the next check with 0 equal to 0.
        ASSERT_GT(seen, 0);
        EXPECT_EQ(differs, seen) << "every tile's place shows the tile, not the sky";
        // Away from the board nothing changes.
        EXPECT_LT(difference(patchAt(board, {10, static_cast<float>(board.height) * 0.5f}),
                             patchAt(empty, {10, static_cast<float>(board.height) * 0.5f})),
                  3.0);
    }
}

} // namespace
