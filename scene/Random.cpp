#include "scene/Random.h"

#include <random>

namespace scene {
namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 g{0x7e55012a};
    return g;
}

} // namespace

void Random::seed(std::uint64_t seed) { generator().seed(seed); }

void Random::seedFromDevice() {
    std::random_device device;
    generator().seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(generator());
}

} // namespace scene
