#include "scene/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Seeds deal the same levels on the desktop and in the browser, whose standard libraries map random bits onto
// a range differently; the game's own mapping must also keep the desktop's existing deals.
TEST(RandomTest, RangeIsTheSameOnEveryPlatformAndKeepsTheDesktopDeals) {
    struct Case {
        std::uint64_t seed;
        int lo, hi;
    };
    const Case cases[] = {{0, 0, 2},      {5, 0, 36}, {11, 3, 40}, {42, -7, 7}, {123456789, 0, 1 << 30},
                          {7, 0, 1000003}};
    scene::Random random;
    for (const Case& c : cases) {
        random.seed(c.seed);
        std::mt19937_64 reference(c.seed);
        for (int i = 0; i < 2000; ++i) {
            const int got = random.range(c.lo, c.hi);
            ASSERT_GE(got, c.lo);
            ASSERT_LT(got, c.hi);
#if defined(__GLIBCXX__)
            ASSERT_EQ(got, std::uniform_int_distribution<int>(c.lo, c.hi - 1)(reference))
                << "seed " << c.seed;
#endif
        }
    }
    // Fixed values: what any platform must draw for this seed.
    random.seed(5);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(random.range(0, 100));
    const std::vector<int> expected = {67, 3, 22, 67, 9, 9, 12, 68};
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(random.range(4, 4), 4);
}

} // namespace
