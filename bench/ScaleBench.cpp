// How cost grows with the board: synthetic layouts of about 150, 1,500 and 15,000 tiles.
#include "support/HeadlessGame.h"
#include "support/SquareLayers.h"

#include "board/currentLevel.h"

#include <benchmark/benchmark.h>

namespace {

// A stepped pyramid: layer l is (side - 2l) cells square, layers shifted alternately so every shift
// type is used; cells are 1 unless that would leave the count odd.
Layout pyramid(int side, int layers) {
    std::vector<std::pair<int, int>> sides;
    for (int l = 0; l < layers; ++l) sides.push_back({side - 2 * l, l % 4 + 1});
    Layout layout = testing_support::squareLayers("synthetic", sides);
    if (layout.tileCount % 2 != 0) {
        layout.cells.back().at(0, 0) = 0;
        --layout.tileCount;
    }
    return layout;
}

Layout layoutOfSize(int64_t size) {
    if (size == 150) return pyramid(9, 3);    // 81 + 49 + 25 = 155 -> 154
    if (size == 1500) return pyramid(24, 3);  // 576 + 484 + 400 = 1460
    return pyramid(70, 4);                    // 4900 + 4624 + 4356 + 4096 = 17976 -> about 15,000 scale
}

struct ScaleRig {
    testing_support::HeadlessGame game;
    currentLevel board{game.engine()};
    explicit ScaleRig(int64_t size) {
        game.engine().tree().createObject("pyramid");
        board.setLayout(layoutOfSize(size));
        board.buildLevel();
        board.countFreePair();
        game.engine().loop().frame(1.0f / 60.0f);
    }
};

void perTile(benchmark::State& state, const currentLevel& board) {
    state.counters["tiles"] = board.blocksCount;
    state.counters["per_tile"] = benchmark::Counter(static_cast<double>(board.blocksCount),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void scaleCensus(benchmark::State& state) {
    ScaleRig rig(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(rig.board.countFreePair());
    perTile(state, rig.board);
}

void scaleBuild(benchmark::State& state) {
    ScaleRig rig(state.range(0));
    for (auto _ : state) {
        rig.board.clearBlocksOnScene();
        rig.board.buildLevel();
        rig.game.engine().loop().frame(1.0f / 60.0f);
    }
    perTile(state, rig.board);
}

void scaleFrame(benchmark::State& state) {
    ScaleRig rig(state.range(0));
    for (auto _ : state) rig.game.engine().loop().frame(1.0f / 60.0f);
    perTile(state, rig.board);
}

BENCHMARK(scaleCensus)->Name("scale/census")->Arg(150)->Arg(1500)->Arg(15000)->Unit(benchmark::kMicrosecond);
BENCHMARK(scaleBuild)->Name("scale/build")->Arg(150)->Arg(1500)->Arg(15000)->Unit(benchmark::kMicrosecond);
BENCHMARK(scaleFrame)->Name("scale/frame")->Arg(150)->Arg(1500)->Arg(15000)->Unit(benchmark::kMicrosecond);

} // namespace
