// Blended pictures drawn for less: a picture with a clear middle (a frame around a tile) is drawn as
// a frame around that middle, and blended quads in a row with one picture are one draw; neither may
// change a pixel.
#include "SdlFixture.h"

#include "scene/GameObject.h"
#include "scene/MeshRenderer.h"
#include "scene/Transform.h"
#include "scene/gl/TextureCache.h"

#include <cmath>
#include <cstdlib>

namespace sdl_test {
namespace {

// A w x h picture: a border `border` texels wide of opaque green, clear inside; `dot` puts one faint
// texel in the very middle.
scene::Image ring(int w, int h, int border, bool dot = false) {
    scene::Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x < border || y < border || x >= w - border || y >= h - border;
            const bool middle = dot && x == w / 2 && y == h / 2;
            image.rgba.insert(image.rgba.end(), {40, 220, 60,
                                                 static_cast<std::uint8_t>(edge     ? 255
                                                                           : middle ? 1
                                                                                    : 0)});
        }
    return image;
}

TEST(ClearMiddle, IsFoundOnlyWhereEveryTexelReadThereIsClear) {
    scene::Image solid = ring(64, 96, 0);
    for (std::size_t i = 3; i < solid.rgba.size(); i += 4) solid.rgba[i] = 255;
    const struct {
        const char* what;
        scene::Image image;
        bool open;
    } cases[] = {
        {"a thin frame", ring(64, 96, 4), true},
        {"a frame with one faint texel inside", ring(64, 96, 4, true), false},
        {"an opaque picture", solid, false},
        {"a frame too thick to leave a quarter", ring(64, 96, 20), false},
        {"a picture too small to bother", ring(8, 8, 1), false},
        {"a wholly clear picture", ring(64, 96, 0), true},
    };
    for (const auto& c : cases) {
        const scene::Vec4 open = scene::TextureCache::findClearMiddle(c.image);
        const bool found = open.z > open.x && open.w > open.y;
        EXPECT_EQ(found, c.open) << c.what;
        if (!found) continue;
        // Every texel inside, and those a coarser level mixes in (a sixteenth of the side), is clear.
        const int w = c.image.width, h = c.image.height, margin = std::max(2, std::min(w, h) / 16);
        const auto texel = [](float at, int side) {
            return static_cast<int>(std::lround(at * static_cast<float>(side)));
        };
        for (int y = texel(open.y, h) - margin; y < texel(open.w, h) + margin; ++y)
            for (int x = texel(open.x, w) - margin; x < texel(open.z, w) + margin; ++x)
                ASSERT_EQ(c.image.rgba[static_cast<std::size_t>(y * w + x) * 4 + 3], 0)
                    << c.what << " at " << x << "," << y;
    }
}

class BlendedDrawTest : public SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        ASSERT_TRUE(scene::PngFile::write((assets_.path() / "textures/ring.png").string(), ring(64, 96, 5)));
        // The same look to the last bit of a pixel, but with no clear middle: drawn as a whole quad.
        ASSERT_TRUE(
            scene::PngFile::write((assets_.path() / "textures/ringDot.png").string(), ring(64, 96, 5, true)));
        reopen();
    }
    scene::MeshRenderer& addRing(const std::string& name, scene::Vec3 at) {
        auto& o = engine_->tree().createObject(name);
        o.transform().setLocalPosition(at);
        o.transform().setLocalEulerAngles({90, 0, 0});
        auto& r = o.addComponent<scene::MeshRenderer>();
        r.mesh = scene::MeshKind::Quad;
        r.size = {1.3f, 1.9f, 0.0f};
        r.material.texture = "textures/ring";
        r.material.transparent = true;
        r.material.unlit = true;
        r.order = 1;
        return r;
    }
};

TEST_F(BlendedDrawTest, AFrameDrawnAroundItsClearMiddleLooksAsTheWholeQuad) {
    const scene::Image bare = shot("bare");
    scene::MeshRenderer& a = addRing("ringA", {0, 1, 0});
    scene::MeshRenderer& b = addRing("ringB", {1.3f, 1, 2});
    engine_->loop().frame(1.0f / 60.0f);
    const scene::Image framed = shot("framed");
    const int framedDraws = platform_->lastDrawCalls();
    a.material.texture = b.material.texture = "textures/ringDot";
    engine_->loop().frame(1.0f / 60.0f);
    const scene::Image whole = shot("whole");
    ASSERT_EQ(framed.rgba.size(), whole.rgba.size());
    int worst = 0;
    for (std::size_t i = 0; i < framed.rgba.size(); ++i)
        worst = std::max(worst, std::abs(framed.rgba[i] - whole.rgba[i]));
    EXPECT_LE(worst, 2) << "the frame's picture differs from the whole quad's";
    // The ring shows: its border green, inside it the tile as it was without the ring.
    const scene::Vec2 inside = project({0.3f, 1, 0.4f}), edge = project({0.6f, 1, 0});
    const Rgb border = pixel(framed, edge), was = pixel(bare, inside), is = pixel(framed, inside);
    EXPECT_TRUE(border.r == 40 && border.g == 220 && border.b == 60)
        << border.r << "," << border.g << "," << border.b;
    EXPECT_TRUE(was.r == is.r && was.g == is.g && was.b == is.b);
    // The two rings in a row are one draw whichever way they are drawn.
    EXPECT_EQ(framedDraws, platform_->lastDrawCalls());
}

TEST_F(BlendedDrawTest, BlendedQuadsInARowWithOnePictureAreOneDraw) {
    addRing("ringA", {0, 1, 0});
    engine_->loop().frame(1.0f / 60.0f);
    shot();
    const int one = platform_->lastDrawCalls();
    addRing("ringB", {1.3f, 1, 2});
    addRing("ringC", {-1.3f, 1, 2});
    engine_->loop().frame(1.0f / 60.0f);
    shot();
    EXPECT_EQ(platform_->lastDrawCalls(), one);
}

} // namespace
} // namespace sdl_test
