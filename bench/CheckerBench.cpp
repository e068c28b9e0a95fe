// The level checker on hostile sizes: a wide layout of about 100,000 tiles, and a tower of 50,000
// one-tile layers (refused for its layer count before any hidden-tile search).
#include "board/LevelChecker.h"

#include <benchmark/benchmark.h>

namespace {

// A 9 x 9 bottom under `layers` - 1 layers of side x side tiles, alternately shifted.
Layout wide(int side, int layers) {
    Layout layout;
    layout.name = "Wide";
    layout.layerCount = layers;
    for (int l = 0; l < layers; ++l) {
        const int n = l == 0 ? 9 : side;
        layout.layerZ.push_back(n);
        layout.layerX.push_back(n);
        layout.layerShift.push_back(l % 2 == 0 ? 4 : 1);
        Matrix m(n, n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) m.at(r, c) = 1;
        layout.cells.push_back(std::move(m));
        layout.tileCount += n * n;
    }
    return layout;
}

Layout tower(int layers) {
    Layout layout;
    layout.name = "Tower";
    layout.layerCount = layers;
    for (int l = 0; l < layers; ++l) {
        layout.layerZ.push_back(1);
        layout.layerX.push_back(1);
        layout.layerShift.push_back(4);
        Matrix m(1, 1);
        m.at(0, 0) = 1;
        layout.cells.push_back(std::move(m));
    }
    layout.tileCount = layers;
    return layout;
}

void check(benchmark::State& state, const Layout& layout) {
    for (auto _ : state) benchmark::DoNotOptimize(LevelChecker::check(layout, false));
    state.counters["tiles"] = layout.tileCount;
    state.counters["layers"] = layout.layerCount;
}

const bool registered = [] {
    benchmark::RegisterBenchmark("checker/wide-100000-tiles", [](benchmark::State& s) { check(s, wide(160, 5)); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("checker/tower-50000-layers", [](benchmark::State& s) { check(s, tower(50000)); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("checker/tower-60-layers", [](benchmark::State& s) { check(s, tower(60)); })
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
