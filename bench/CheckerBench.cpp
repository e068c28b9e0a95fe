// The level checker on hostile sizes: a wide layout of about 100,000 tiles, and a tower of 50,000
// one-tile layers (refused for its layer count before any hidden-tile search).
#include "support/SquareLayers.h"

#include "board/LevelChecker.h"

#include <benchmark/benchmark.h>

namespace {

// A 9 x 9 bottom under `layers` - 1 layers of side x side tiles, alternately shifted.
Layout wide(int side, int layers) {
    std::vector<std::pair<int, int>> sides;
    for (int l = 0; l < layers; ++l) sides.push_back({l == 0 ? 9 : side, l % 2 == 0 ? 4 : 1});
    return testing_support::squareLayers("Wide", sides);
}

Layout tower(int layers) {
    return testing_support::squareLayers(
        "Tower", std::vector<std::pair<int, int>>(static_cast<std::size_t>(layers), {1, 4}));
}

void check(benchmark::State& state, const Layout& layout) {
    for (auto _ : state) benchmark::DoNotOptimize(LevelChecker::check(layout, false));
    state.counters["tiles"] = layout.tileCount;
    state.counters["layers"] = layout.layerCount;
}

const bool registered = [] {
    benchmark::RegisterBenchmark("checker/wide-100000-tiles", [](benchmark::State& s) {
        check(s, wide(160, 5));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("checker/tower-50000-layers", [](benchmark::State& s) {
        check(s, tower(50000));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("checker/tower-60-layers", [](benchmark::State& s) {
        check(s, tower(60));
    })->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
