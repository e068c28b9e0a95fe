#pragma once
#include <cstdint>
#include <random>

namespace scene {

// The uniform integer generator of a running engine (one per engine, reached through a
// component's context). It starts from a fixed seed; the game seeds it at start, tests seed it to
// deal the same levels every run.
class Random {
public:
    static constexpr std::uint64_t kDefaultSeed = 0x7e55012a;

    void seed(std::uint64_t seed) { generator_.seed(seed); }
    void seedFromDevice();
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);

private:
    std::mt19937_64 generator_{kDefaultSeed};
};

} // namespace scene
