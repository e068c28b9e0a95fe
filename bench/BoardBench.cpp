// The board model's hot paths: the census after every tap and removal, and the build of every tile.
#include "support/HeadlessGame.h"

#include "board/currentLevel.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

const char* kLargestDual = "d29";
const char* kLargestSingle = "s40";

struct BoardRig {
    testing_support::HeadlessGame game;
    currentLevel board{game.engine()};

    explicit BoardRig(bool single, const std::string& file) {
        board.singleSided = single;
        board.layoutFileName = file;
        game.engine().tree().createObject("pyramid");
        board.readLevelFromAssets();
        board.buildLevel();
        board.countFreePair();
        game.engine().loop().frame(1.0f / 60.0f);
    }
};

void census(benchmark::State& state) {
    const bool single = state.range(0) == 1;
    BoardRig rig(single, single ? kLargestSingle : kLargestDual);
    for (auto _ : state) benchmark::DoNotOptimize(rig.board.countFreePair());
    state.counters["tiles"] = rig.board.blocksCount;
    state.counters["candidates"] = rig.board.availableBlocksCount;
}
BENCHMARK(census)->Name("census/largest-level")->ArgName("single")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void build(benchmark::State& state) {
    const bool single = state.range(0) == 1;
    BoardRig rig(single, single ? kLargestSingle : kLargestDual);
    for (auto _ : state) {
        rig.board.clearBlocksOnScene();
        rig.board.buildLevel();
        benchmark::DoNotOptimize(rig.board.countFreePair());
        rig.game.engine().loop().frame(1.0f / 60.0f);
    }
    state.counters["tiles"] = rig.board.blocksCount;
}
BENCHMARK(build)->Name("deal/one-try-largest-level")->ArgName("single")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
