// What the renderer draws, read back from offscreen frames: faces where tiles stand, upright on
// either side, the sky elsewhere, labels, the material colour for a missing picture, and picking
// that agrees with the picture.
#include "SdlFixture.h"

#include "scene/GameObject.h"
#include "scene/MeshRenderer.h"
#include "scene/ScriptRunner.h"
#include "scene/TextLabel.h"
#include "scene/Transform.h"
#include "scene/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

namespace sdl_test {
namespace {

using scene::Vec2;
using scene::Vec3;

// The read-back image must match the platform's screen size in both directions, and a coarse count
// of its colours shows that something was drawn into it.
TEST_F(SdlFixture, FrameIsDrawnAtTheDrawableSize) {
    const scene::Image image = shot();
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.width, static_cast<int>(platform_->screenSize().x));
    EXPECT_EQ(image.height, static_cast<int>(platform_->screenSize().y));
    std::set<int> shades;
    // Samples every 97th pixel, four bytes each, and packs red and green cut to 16 levels into one
    // number, leaving blue out. The sky (200, 40) becomes 12 * 256 + 2 = 3074. More than four
    // different numbers cannot come from a frame of one flat colour.
    for (size_t i = 0; i < image.rgba.size(); i += 4 * 97)
        shades.insert(image.rgba[i] / 16 * 256 + image.rgba[i + 1] / 16);
    EXPECT_GT(shades.size(), 4u) << "the frame is blank";
    EXPECT_GT(platform_->lastDrawCalls(), 0);
}

TEST_F(SdlFixture, SkyShowsWhereNothingStands) {
    // The transparent blocker covers the whole view and must not hide the sky.
    const scene::Image image = shot();
    // Points count y up from the bottom, so these are the bottom left corner, the top right corner
    // and the middle near the top, each a few pixels inside the edge.
    for (Vec2 p :
         {Vec2(4, 4), Vec2(image.width - 5, image.height - 5), Vec2(image.width / 2, image.height - 20)}) {
        const Rgb c = pixel(image, p);
        EXPECT_NEAR(c.r, kSky.r, 12) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, kSky.g, 12);
        EXPECT_NEAR(c.b, kSky.b, 12);
    }
}

TEST_F(SdlFixture, FacePictureReadsUprightOnBothSides) {
    // The board turns over by 180 degrees about z; then the bottom face is the one looking up.
    scene::GameObject* tile = engine_->tree().find("tileA");
    ASSERT_TRUE(tile);
    // Scale 2 doubles the size and halving brings it back, so these equal the full sizes in the
    // scene file. The upward face lies at y = hy because tileA stands at the origin.
    const float hx = 0.669f, hy = 0.306f, hz = 0.937f; // half extents at scale 2
    struct Corner {
        float x, z;
        int quadrant;
    };
    // Each point is the middle of one quarter of the face, well away from the seams. Positive z is
    // the top of the picture as the camera sees it, so (-x, +z) is quadrant 0, the red one.
    const Corner corners[] = {
        {-hx / 2, hz / 2, 0}, {hx / 2, hz / 2, 1}, {-hx / 2, -hz / 2, 2}, {hx / 2, -hz / 2, 3}};
    // Half a turn about z swaps left and right but leaves z alone, and the expected quadrants stay
    // the same for both turns. The bottom face must therefore carry its picture so that it reads
    // the right way round once it faces up.
    for (float turn : {0.0f, 180.0f}) {
        tile->transform().setLocalEulerAngles(Vec3(0, 0, turn));
        engine_->loop().frame(1.0f / 60.0f);
        const scene::Image image = shot(turn == 0 ? "front" : "back");
        for (const Corner& c : corners) {
            const Rgb seen = pixel(image, project(Vec3(c.x, hy, c.z)));
            // The sky is offered as a fifth choice, so a point that misses the tile gives 4
            // instead of being forced onto one of the quadrants.
            const int got = nearest(seen, {kQuadrants[0], kQuadrants[1], kQuadrants[2], kQuadrants[3], kSky});
            EXPECT_EQ(got, c.quadrant) << "turn " << turn << " corner " << c.quadrant << " saw " << seen.r
                                       << "," << seen.g << "," << seen.b;
        }
    }
}

TEST_F(SdlFixture, PickHitsWhereTheTileIsDrawn) {
    const scene::Image image = shot();
    scene::GameObject* tile = engine_->tree().find("tileB");
    // tileB has scale 1, so its top face is half of 0.306, or 0.153, above its centre. Projecting
    // points of that face rather than of the centre plane keeps perspective from shifting them.
    const Vec3 top = tile->transform().position() + Vec3(0, 0.153f, 0);
    struct Case {
        // The tile reaches 0.3345 along x and 0.4685 along z from its centre. Offsets such as
        // (0.25, 0.35) are inside both, while 0.45 along x or 0.6 along z is beyond the edge by a
        // clear margin.
        Vec3 offset;
        bool onTile;
    };
    // Not the very centre, where the four quadrant colours blend.
    const Case cases[] = {{{0.1f, 0, 0.1f}, true}, {{0.25f, 0, 0.35f}, true}, {{-0.25f, 0, -0.35f}, true},
                          {{0.45f, 0, 0}, false},  {{0, 0, 0.6f}, false},     {{-0.5f, 0, -0.6f}, false}};
    for (const Case& c : cases) {
        const Vec2 p = project(top + c.offset);
        // Index 4 is the sky, so any quadrant colour counts as the tile being drawn here.
        const bool drawn =
            nearest(pixel(image, p), {kQuadrants[0], kQuadrants[1], kQuadrants[2], kQuadrants[3], kSky}) != 4;
        // The same screen point goes to the picture and to the picker. The transparent blocker
        // lies between camera and tile but has no collider in the scene, and the tile is still
        // expected to be picked.
        const bool picked = engine_->world().pick(p) == tile;
        EXPECT_EQ(drawn, c.onTile) << "offset " << c.offset.x << "," << c.offset.z;
        EXPECT_EQ(picked, c.onTile) << "offset " << c.offset.x << "," << c.offset.z;
    }
}

TEST_F(SdlFixture, LabelTextChangesThePicture) {
    // The caption's text is empty in the scene, so this shot is the picture without a label.
    const scene::Image before = shot("nolabel");
    auto* label = engine_->tree().find("caption")->getComponent<scene::TextLabel>();
    ASSERT_TRUE(label);
    // Latin, Cyrillic and Greek letters share the line, so the label has to handle all three
    // scripts at once.
    label->setText("Hello Привет Ωμέγα");
    engine_->loop().frame(1.0f / 60.0f);
    const scene::Image after = shot("label");
    ASSERT_EQ(before.rgba.size(), after.rgba.size());
    const Vec2 centre = project(engine_->tree().find("caption")->transform().position());
    int changed = 0, farAway = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(after.width) + static_cast<size_t>(x)) * 4;
            // Red and green are enough to notice the label: white text over the sky lifts green
            // from 40 towards 255.
            if (before.rgba[i] == after.rgba[i] && before.rgba[i + 1] == after.rgba[i + 1]) continue;
            ++changed;
            // The label is one line of 0.3 units (about 50 pixels) around its anchor.
            if (std::abs(static_cast<float>(after.height - 1 - y) - centre.y) > 60) ++farAway;
        }
    EXPECT_GT(changed, 500);
    EXPECT_EQ(farAway, 0);
    // White text over the magenta sky at the label's centre row somewhere.
    bool white = false;
    // Walks 150 pixels to either side of the anchor and stops at the first hit, since the centre
    // itself may fall in a gap between letters. Green above 200 cannot be the sky, whose green is
    // 40.
    for (int dx = -150; dx <= 150 && !white; ++dx) {
        const Rgb c = pixel(after, centre + Vec2(dx, 0));
        white = c.g > 200;
    }
    EXPECT_TRUE(white);
}

// The object is drawn in more than one frame on purpose: a lookup that failed and logged again for
// each draw would bring the count at the end above one. SetUp clears the log, so no earlier test
// adds to it.
TEST_F(SdlFixture, MissingTextureDrawsTheColourAndLogsOnce) {
    shot();
    engine_->loop().frame(1.0f / 60.0f);
    const scene::Image image = shot();
    // The box is 0.5 high, so 0.25 above its centre is the middle of the top face.
    const Rgb c =
        pixel(image, project(engine_->tree().find("missing")->transform().position() + Vec3(0, 0.25f, 0)));
    // The material colour 0.1, 0.9, 0.9 is about 25, 230, 230 in bytes. The box is lit, so its
    // brightness may differ, and the comparison goes by hue.
    EXPECT_EQ(nearest(c, {{25, 230, 230}, kSky, kQuadrants[0], kQuadrants[3]}), 0)
        << c.r << "," << c.g << "," << c.b;
    const auto& lines = scene::Log::lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Texture not found: textures/nothing"), 1);
}

TEST_F(SdlFixture, ScriptScreenshotWritesAPicture) {
    const std::string path = (data_.path() / "script.png").string();
    scene::ScriptRunner runner(*engine_);
    // The script is a single command line held in memory. The file it names is read back below, so
    // a command that reports success without writing a full-width picture still fails.
    std::istringstream script("screenshot " + path + "\n");
    const scene::ScriptResult result = runner.run(script);
    EXPECT_TRUE(result) << (result ? "" : result.message());
    const scene::Image image = scene::PngFile::read(path);
    EXPECT_EQ(image.width, static_cast<int>(platform_->screenSize().x));
}

TEST_F(SdlFixture, TileDrawCallsDoNotGrowWithTheTileCount) {
    shot();
    const int before = platform_->lastDrawCalls();
    scene::GameObject* source = engine_->tree().find("tileB");
    auto* renderer = source->getComponent<scene::MeshRenderer>();
    // Forty copies of tileB's renderer, mesh and picture included, are laid out six to a row one
    // unit below the tiles. Drawing each tile on its own would raise the count by up to forty; the
    // test wants it exactly unchanged.
    for (int i = 0; i < 40; ++i) {
        scene::GameObject& copy = engine_->tree().createObject("copy" + std::to_string(i));
        copy.transform().setLocalPosition(
            Vec3(-2.0f + 0.7f * static_cast<float>(i % 6), -1.0f, -3.0f + static_cast<float>(i / 6)));
        copy.addComponent<scene::MeshRenderer>(*renderer);
    }
    engine_->loop().frame(1.0f / 60.0f);
    shot();
    EXPECT_EQ(platform_->lastDrawCalls(), before);
}

// Counts pixels whose colour differs, leaving alpha out. It compares only as far as the shorter
// image reaches, so callers should pass images of equal size.
long differingPixels(const scene::Image& a, const scene::Image& b) {
    long n = 0;
    // The chain of comparisons yields 0 or 1, so a pixel counts once however many of its channels
    // differ.
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return n;
}

// What the window's framebuffer holds, top row first as readFrame gives it.
scene::Image windowPixels() {
    // The size comes from the current viewport, so the last draw must have left it covering the
    // window. Framebuffer 0 stays bound on return.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    scene::Image image{viewport[2], viewport[3], {}};
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(image.height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    image.rgba.resize(raw.size());
    // glReadPixels delivers the bottom row first, so rows are copied in reverse: with a height of
    // 3, row 0 of the image comes from raw row 2.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(image.height - 1 - y) * row, row,
                    image.rgba.data() + static_cast<std::size_t>(y) * row);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

// One scene change and how much of the screen it may cost to show it.
struct RedrawCase {
    const char* what;
    std::function<void(scene::Engine&)> change;
    bool small; // the change covers a small part of the screen
};
// The cases run in order on one scene and each builds on the one before: the tile must be gone
// before it can come back. That is also why the last tile case uses findAny, as the tile is
// inactive by then.
const RedrawCase kRedrawCases[] = {
    {"label text",
     [](scene::Engine& e) { e.tree().find("caption")->getComponent<scene::TextLabel>()->setText("12:34"); },
     true},
    {"tile moved",
     [](scene::Engine& e) {
         e.tree().find("tileB")->transform().setLocalPosition({1.0f, 0.0f, 1.6f});
     },
     true},
    {"tile gone", [](scene::Engine& e) { e.tree().find("tileB")->setActive(false); }, true},
    {"tile back", [](scene::Engine& e) { e.tree().findAny("tileB")->setActive(true); }, true},
    {"camera moved",
     [](scene::Engine& e) {
         e.tree().find("Main Camera")->transform().setLocalPosition({0, 6.5f, 0});
     },
     false},
};

// In a frame of its own copied to the window, or in a window that keeps its pixels (the offscreen one).
TEST_F(SdlFixture, APartialRedrawShowsWhatAWholeOneWouldAndRedrawsLittle) {
    for (const bool windowKeeps : {false, true}) {
        SCOPED_TRACE(windowKeeps ? "the window is the kept frame" : "a kept frame copied to the window");
        // A new engine per mode puts the scene back to its starting state, so the second round
        // does not inherit the moved tile and camera.
        reopen({.windowKeepsFrame = windowKeeps});
        // Passing true forces a whole redraw, which gives the first case a complete frame to
        // update.
        platform_->drawNow(engine_->world(), true);
        const long all = static_cast<long>(platform_->screenSize().x * platform_->screenSize().y);
        for (const RedrawCase& c : kRedrawCases) {
            SCOPED_TRACE(c.what);
            c.change(*engine_);
            engine_->loop().frame(1.0f / 60.0f);
            platform_->drawNow(engine_->world());
            // Read before the forced redraw below, which would replace the count with its own.
            const long redrawn = platform_->lastRedrawnPixels();
            const scene::Image partial = platform_->readFrame();
            EXPECT_EQ(differingPixels(windowPixels(), partial), 0) << "the window shows the kept frame";
            // The scene is unchanged since the partial draw, so this whole redraw is the reference
            // the partial frame must match pixel for pixel.
            platform_->drawNow(engine_->world(), true);
            const scene::Image whole = platform_->readFrame();
            EXPECT_EQ(differingPixels(partial, whole), 0);
            if (c.small)
                EXPECT_LT(redrawn, all / 4);
            else
                EXPECT_EQ(redrawn, all);
        }
        // Nothing changed: nothing is redrawn.
        const long frames = platform_->framesDrawn();
        // The engine still steps a frame here; only the drawing has to be skipped, which the frame
        // count shows.
        engine_->loop().frame(1.0f / 60.0f);
        platform_->drawNow(engine_->world());
        EXPECT_EQ(platform_->framesDrawn(), frames);
    }
}

// The browser's way: the window keeps its pixels between frames, so it is itself the kept frame.
TEST_F(SdlFixture, AWindowThatKeepsItsPixelsIsRedrawnInPlace) {
    scene::GlRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.init(error)) << error;
    // Set before the first draw, so the window serves as the kept frame from the start.
    renderer.setWindowKeepsFrame(true);
    const Vec2 size = platform_->screenSize();
    const long all = static_cast<long>(size.x * size.y);
    engine_->loop().frame(1.0f / 60.0f);
    ASSERT_TRUE(renderer.drawChanged(engine_->world(), size));
    EXPECT_EQ(renderer.stats().redrawnPixels, all) << "the first frame is drawn whole";
    for (const RedrawCase& c : kRedrawCases) {
        SCOPED_TRACE(c.what);
        // A mark in a corner, where none of the changes lies: only a whole redraw may cover it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The scissor limits the clear to 4 x 4 pixels in the bottom left corner. It is switched
        // off again so that it does not clip the draws that follow.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 4, 4);
        glClearColor(0.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        c.change(*engine_);
        engine_->loop().frame(1.0f / 60.0f);
        ASSERT_TRUE(renderer.drawChanged(engine_->world(), size));
        const long redrawn = renderer.stats().redrawnPixels;
        const scene::Image partial = windowPixels();
        // The forced redraw paints over the mark. The partial picture therefore differs by exactly
        // the mark's 4 * 4 = 16 pixels after a small change, and by none after the camera move,
        // which already redrew everything.
        ASSERT_TRUE(renderer.drawChanged(engine_->world(), size, true));
        // A small change left the mark, and nothing else differs from a whole redraw.
        EXPECT_EQ(differingPixels(partial, windowPixels()), c.small ? 16 : 0);
        if (c.small)
            EXPECT_LT(redrawn, all / 4);
        else
            EXPECT_EQ(redrawn, all);
    }
    engine_->loop().frame(1.0f / 60.0f);
    EXPECT_FALSE(renderer.drawChanged(engine_->world(), size)) << "nothing changed";
    // Another window size draws whole.
    ASSERT_TRUE(renderer.drawChanged(engine_->world(), Vec2(size.x - 2.0f, size.y)));
    EXPECT_EQ(renderer.stats().redrawnPixels, static_cast<long>((size.x - 2.0f) * size.y));
}

// Tile pictures share one texture array that grows as new pictures arrive: the pictures already
// there must survive the move, and a new picture must add no draw.
TEST_F(SdlFixture, TilePicturesKeepTheirLooksAsMoreArriveAndAddNoDraw) {
    shot();
    const int before = platform_->lastDrawCalls();
    // Five hues, each on two tiles with pictures of their own: ten new layers in all.
    const Rgb colours[] = {{230, 40, 40}, {40, 200, 40}, {40, 60, 230}, {230, 220, 40}, {40, 200, 220}};
    std::vector<Vec3> places;
    auto* renderer = engine_->tree().find("tileB")->getComponent<scene::MeshRenderer>();
    // Columns come from i % 5 and rows from i / 5. Tile 7 stands in column 2 of the second row, at
    // x = 0 and z = -1.55, and takes the blue of colours[2].
    for (int i = 0; i < 10; ++i) {
        writeSolid(assets_.path() / ("textures/solid" + std::to_string(i) + ".png"), 32, 48, colours[i % 5]);
        scene::GameObject& copy = engine_->tree().createObject("solid" + std::to_string(i));
        places.emplace_back(-1.5f + 0.75f * static_cast<float>(i % 5), 0.0f,
                            -2.6f + 1.05f * static_cast<float>(i / 5));
        copy.transform().setLocalPosition(places.back());
        auto& look = copy.addComponent<scene::MeshRenderer>(*renderer);
        // Changes only the new component; tileB keeps its own picture. The name is the path under
        // the asset folder without the .png ending.
        look.material.texture = "textures/solid" + std::to_string(i);
    }
    engine_->loop().frame(1.0f / 60.0f);
    const scene::Image image = shot("more-pictures");
    EXPECT_EQ(platform_->lastDrawCalls(), before);
    const float hx = 0.669f, hy = 0.306f, hz = 0.937f; // tileA's half extents at scale 2
    // tileA still stands at the origin with the picture that was loaded first, so its four
    // quadrants show whether the older layer came through intact. The order of the points matches
    // kQuadrants, so q is also the expected index.
    const Vec3 corners[] = {
        {-hx / 2, hy, hz / 2}, {hx / 2, hy, hz / 2}, {-hx / 2, hy, -hz / 2}, {hx / 2, hy, -hz / 2}};
    for (int q = 0; q < 4; ++q) {
        const Rgb seen = pixel(image, project(corners[q]));
        EXPECT_EQ(nearest(seen, {kQuadrants[0], kQuadrants[1], kQuadrants[2], kQuadrants[3], kSky}), q)
            << "corner " << q << " saw " << seen.r << "," << seen.g << "," << seen.b;
    }
    for (int i = 0; i < 10; ++i) {
        // The copies have scale 1, hence 0.153 up to the top face. The middle can be sampled here
        // because each picture is one solid colour.
        const Rgb seen = pixel(image, project(places[static_cast<size_t>(i)] + Vec3(0, 0.153f, 0)));
        EXPECT_EQ(nearest(seen, {colours[0], colours[1], colours[2], colours[3], colours[4]}), i % 5)
            << "tile " << i << " saw " << seen.r << "," << seen.g << "," << seen.b;
    }
}

} // namespace
} // namespace sdl_test
