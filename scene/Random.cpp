#include "scene/Random.h"

namespace scene {

void Random::seedFromDevice() {
    std::random_device device;
    generator_.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

// Lemire's nearly divisionless mapping of the 64-bit output onto the range, written out rather than taken from
// std::uniform_int_distribution, whose algorithm differs between standard libraries: a seed deals the same
// levels on every platform (this is the mapping GCC's library uses, so desktop deals keep their seeds).
// The 128-bit product is a GCC and Clang extension; __extension__ says so to -Wpedantic.
namespace {
__extension__ typedef unsigned __int128 Wide;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    Wide product = static_cast<Wide>(generator_()) * span;
    std::uint64_t low = static_cast<std::uint64_t>(product);
    if (low < span) {
        const std::uint64_t threshold = (0 - span) % span;
        while (low < threshold) {
            product = static_cast<Wide>(generator_()) * span;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 64));
}

} // namespace scene
