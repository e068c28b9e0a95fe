// How cost grows with the board: synthetic layouts of about 150, 1,500 and 15,000 tiles.
#include "BoardRig.h"
#include "support/SquareLayers.h"

#include "play/BoardView.h"
#include "play/LevelModel.h"
#include "scene/Api.h"

#include <benchmark/benchmark.h>

namespace {

// A stepped pyramid: layer l is (side - 2l) cells square, layers shifted alternately so every shift
// type is used; cells are 1 unless that would leave the count odd.
Layout pyramid(int side, int layers) {
    // Layer l is side - 2l cells wide, so side must exceed 2 * (layers - 1) for the top layer to
    // hold a tile; side 9 with three layers gives squares of 9, 7 and 5 with shift types 1, 2 and
    // 3.
    std::vector<std::pair<int, int>> sides;
    for (int l = 0; l < layers; ++l) sides.push_back({side - 2 * l, l % 4 + 1});
    Layout layout = testing_support::squareLayers("synthetic", sides);
    if (layout.tileCount % 2 != 0) {
        // Tiles leave in pairs, so an odd total could never be cleared. One corner of the top
        // layer goes, and tileCount is lowered by hand to agree with the cells.
        layout.cells.back().at(0, 0) = 0;
        --layout.tileCount;
    }
    return layout;
}

Layout layoutOfSize(int64_t size) {
    if (size == 150) return pyramid(9, 3);   // 81 + 49 + 25 = 155 -> 154
    if (size == 1500) return pyramid(24, 3); // 576 + 484 + 400 = 1460
    return pyramid(70, 4);                   // 4900 + 4624 + 4356 + 4096 = 17976 -> about 15,000 scale
}

BoardRig rigOfSize(int64_t size) {
    return BoardRig([size](scene::Engine&) { return layoutOfSize(size); }, PlayMode::DoubleSided);
}

void perTile(benchmark::State& state, const LevelModel& model) {
    state.counters["tiles"] = model.tilesLeft();
    // Inverting the rate turns tiles per second into time per tile: an iteration of 1.46 ms on
    // 1,460 tiles reads as 1 microsecond. The count is taken after the loop, so a timed body must
    // leave the number of tiles as it was.
    state.counters["per_tile"] =
        benchmark::Counter(static_cast<double>(model.tilesLeft()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void scaleCensus(benchmark::State& state) {
    BoardRig rig = rigOfSize(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(rig.census());
    perTile(state, rig.model);
}

void scaleBuild(benchmark::State& state) {
    BoardRig rig = rigOfSize(state.range(0));
    for (auto _ : state) {
        rig.model.deal();
        rig.view.build(rig.model, 1.0f);
        // The frame is timed with the build, so work put off until the next frame is counted too.
        rig.game.engine().loop().frame(1.0f / 60.0f);
    }
    perTile(state, rig.model);
}

void scaleFrame(benchmark::State& state) {
    BoardRig rig = rigOfSize(state.range(0));
    for (auto _ : state) rig.game.engine().loop().frame(1.0f / 60.0f);
    perTile(state, rig.model);
}

BENCHMARK(scaleCensus)->Name("scale/census")->Arg(150)->Arg(1500)->Arg(15000)->Unit(benchmark::kMicrosecond);
BENCHMARK(scaleBuild)->Name("scale/build")->Arg(150)->Arg(1500)->Arg(15000)->Unit(benchmark::kMicrosecond);
BENCHMARK(scaleFrame)->Name("scale/frame")->Arg(150)->Arg(1500)->Arg(15000)->Unit(benchmark::kMicrosecond);

} // namespace
