// The level in progress kept after each move, on the largest level: the write of a change (the whole
// file, atomically, with its flushes to the disk), and the per-frame look when nothing has changed.
#include "support/SessionGame.h"

#include "play/LevelController.h"
#include "play/LevelResume.h"
#include "state/SavedLevel.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ResumeRig {
    testing_support::SessionGame game;
    LevelModel* model = nullptr;
    std::optional<LevelResume> keeper;
    ResumeRig() {
        testing_support::chooseLevel(game.session(), "d40");
        game.engine().loader().loadSceneNow("dualSideGame");
        game.engine().loop().frame(kFrame);
        model = game.engine().tree().find("Main Camera")->getComponent<LevelController>()->model();
        keeper.emplace(game.session().dataFolder(), game.session().choices, std::string(16, '0'));
        keeper->keep(*model);
    }
};

void writeAMove(benchmark::State& state) {
    ResumeRig rig;
    for (auto _ : state) {
        // Moves come seconds apart: the save lock's courtesy to other processes (a pause when it was
        // let go a moment ago) is no part of a move's cost.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state.ResumeTiming();
        rig.model->turn(); // a change of play: the side up
        rig.keeper->keep(*rig.model);
    }
    state.counters["tiles"] = rig.model->tilesLeft();
    state.counters["bytes"] = static_cast<double>(
        std::filesystem::file_size(GameSettings::SavedLevelFile::pathIn(rig.game.session().dataFolder())));
}

void unchangedFrame(benchmark::State& state) {
    ResumeRig rig;
    for (auto _ : state) rig.keeper->keep(*rig.model);
}

BENCHMARK(writeAMove)->Name("resume/write-a-move/d40")->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(unchangedFrame)->Name("resume/unchanged-frame/d40")->Unit(benchmark::kMicrosecond);

} // namespace
