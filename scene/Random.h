#pragma once
#include <cstdint>

namespace scene {

// The one uniform integer generator of the game. The engine seeds it at start; tests may seed it.
class Random {
public:
    static void seed(std::uint64_t seed);
    static void seedFromDevice();
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
};

inline int randomRange(int minInclusive, int maxExclusive) { return Random::range(minInclusive, maxExclusive); }

} // namespace scene
