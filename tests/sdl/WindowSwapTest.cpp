// What a window's back buffer needs copied from the kept frame, by how old its picture is.
#include "scene/sdl/WindowSwap.h"

#include <gtest/gtest.h>

namespace {

using scene::PixelRect;
using scene::WindowSwap;

bool same(const PixelRect& a, const PixelRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST(WindowSwap, ABackBufferGetsWhatChangedSinceThePictureItHolds) {
    const PixelRect all{0, 0, 540, 960};
    const PixelRect now{10, 10, 20, 20};
    // Newest first: the last frame changed a rectangle on the right, the one before on the left.
    const std::deque<PixelRect> history{{500, 100, 520, 120}, {0, 900, 30, 930}};
    const struct {
        const char* what;
        int age;
        PixelRect copied;
    } cases[] = {
        {"unknown age: all", 0, all},
        {"the last frame: this frame's change", 1, now},
        {"two frames ago: this frame's and the last one's", 2, {10, 10, 520, 120}},
        {"three frames ago: all three", 3, {0, 10, 520, 930}},
        {"older than anything remembered: all", 4, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelRect got = WindowSwap::partForAge(c.age, history, now, all);
        EXPECT_TRUE(same(got, c.copied)) << got.x0 << "," << got.y0 << " " << got.x1 << "," << got.y1;
    }
    EXPECT_TRUE(same(WindowSwap::partForAge(1, {}, now, all), now)) << "the first frame after a whole one";
}

} // namespace
