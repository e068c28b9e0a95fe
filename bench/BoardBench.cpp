// The board's hot paths: the census after every tap and removal (the count and the free marks), and
// the build of every tile.
#include "BoardRig.h"

#include "board/LayoutFile.h"
#include "play/BoardView.h"
#include "play/LevelModel.h"
#include "scene/Api.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

const char* kLargestDual = "d29";
const char* kLargestSingle = "s40";

// A failed load gives a default-constructed Layout, and the reason for the failure is dropped
// here.
Layout layoutOf(scene::Engine& engine, const std::string& file) {
    const std::string path = "Levels/" + file;
    auto layout = LayoutFile::load(path, engine.resources().text(path));
    return layout ? std::move(*layout) : Layout{};
}

BoardRig rigOf(bool single) {
    const std::string file = single ? kLargestSingle : kLargestDual;
    // The rig must be built in place in the caller, as this return does: its model keeps functions
    // that hold the rig's this pointer, which a move would leave behind. Capturing file by
    // reference is enough, since the constructor calls the function before it returns.
    return BoardRig([&](scene::Engine& engine) { return layoutOf(engine, file); }, playModeOf(single));
}

void census(benchmark::State& state) {
    const bool single = state.range(0) == 1;
    BoardRig rig = rigOf(single);
    // Nothing is removed between passes, so each one recounts the same full board.
    for (auto _ : state) benchmark::DoNotOptimize(rig.census());
    state.counters["tiles"] = rig.model.tilesLeft();
    state.counters["candidates"] = rig.model.freeTiles();
}
BENCHMARK(census)
    ->Name("census/largest-level")
    ->ArgName("single")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void build(benchmark::State& state) {
    const bool single = state.range(0) == 1;
    BoardRig rig = rigOf(single);
    // The frame step is timed together with the deal, the tile build and the census.
    for (auto _ : state) {
        rig.model.deal();
        rig.view.build(rig.model, 1.0f);
        benchmark::DoNotOptimize(rig.census());
        rig.game.engine().loop().frame(1.0f / 60.0f);
    }
    state.counters["tiles"] = rig.model.tilesLeft();
}
BENCHMARK(build)
    ->Name("deal/one-try-largest-level")
    ->ArgName("single")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace
