// The level scene and the new-game screen headless: deals on every shipped level, frames, loads.
#include "support/SessionGame.h"

#include "play/levelBuild.h"
#include "scene/Api.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct LevelRig {
    testing_support::SessionGame game;
    // Not owned: the component belongs to the scene's Main Camera. loadLevelScene, which loads the
    // scene again, leaves this pointer alone.
    levelBuild* controller = nullptr;
    explicit LevelRig(const std::string& file) {
        // The level has to be chosen before the scene loads, because the scene's set-up on the
        // first frame reads and deals the chosen board.
        testing_support::chooseLevel(game.session(), file);
        game.engine().loader().loadSceneNow("dualSideGame");
        game.engine().loop().frame(kFrame);
        controller = game.engine().tree().find("Main Camera")->getComponent<levelBuild>();
    }
};

void deal(benchmark::State& state, const std::string& file) {
    LevelRig rig(file);
    long tries = 0;
    for (auto _ : state) {
        rig.controller->buildLevelWithoutNull();
        // A build with two failed deals adds 3: the failures and the last try.
        tries += rig.controller->failedDeals() + 1;
        // Clearing the old tiles away is kept out of the deal's time, but has to happen in each
        // pass so that they do not gather.
        state.PauseTiming();
        rig.game.engine().loop().frame(kFrame); // the old tiles go at the end of the frame
        state.ResumeTiming();
    }
    state.counters["tiles"] = rig.controller->board()->blocksCount;
    // The total is divided by the number of iterations: 150 tries over 100 deals read as 1.5.
    state.counters["tries"] = benchmark::Counter(static_cast<double>(tries), benchmark::Counter::kAvgIterations);
}

void idleFrame(benchmark::State& state) {
    LevelRig rig("d40");
    for (auto _ : state) rig.game.engine().loop().frame(kFrame);
}

void turningFrame(benchmark::State& state) {
    LevelRig rig("d40");
    auto* container = rig.game.engine().tree().find("LevelContainer")->getComponent<scene::Animation>();
    bool back = false;
    for (auto _ : state) {
        // The next turn starts as soon as the last one has ended, back and front by turns, so no
        // idle frames dilute the average.
        if (!container->isPlaying()) {
            container->play(back ? "rotateToFrontLeft" : "rotateToBackLeft");
            back = !back;
        }
        rig.game.engine().loop().frame(kFrame);
    }
}

// One pair removed through tapBlock, then put back by the undo; only the undo is timed.
void undoPair(benchmark::State& state) {
    LevelRig rig("d40");
    const currentLevel& board = *rig.controller->board();
    for (auto _ : state) {
        state.PauseTiming();
        scene::GameObject* pair[2]{};
        int found = 0;
        // Takes the first two blocks that are free and removable; the test on found keeps the
        // writes inside the two-element array.
        for (const FreePair& r : board.FreeBlocks)
            if (r.free && board.checkRemovePossibility(r.x, r.y, r.z) && found < 2) pair[found++] = r.block;
        // Two removable blocks need not share a face, and then they are no pair to tap away, so
        // the board is dealt anew. The count is tested first because the pointers are null until
        // both are found.
        if (found < 2 || currentLevel::parseTileName(pair[0]->name())->face !=
                             currentLevel::parseTileName(pair[1]->name())->face) {
            rig.controller->buildLevelWithoutNull();
            rig.game.engine().loop().frame(kFrame);
            // The timer has to run again before the pass ends, since the next pass begins by
            // pausing it.
            state.ResumeTiming();
            continue;
        }
        rig.controller->tapBlock(pair[0]);
        rig.controller->tapBlock(pair[1]);
        // Forty frames are two thirds of a second of game time.
        for (int i = 0; i < 40; ++i) rig.game.engine().loop().frame(kFrame); // the removed tiles go
        state.ResumeTiming();
        // The undo also restores the board for the next pass, so a refusal ends the benchmark with
        // an error.
        if (!rig.controller->undoPair()) state.SkipWithError("undo refused");
    }
}

void loadLevelScene(benchmark::State& state) {
    // The rig has already loaded the scene once, so each timed load replaces a level that is in
    // place.
    LevelRig rig("d40");
    for (auto _ : state) {
        rig.game.engine().loader().loadSceneNow("dualSideGame");
        rig.game.engine().loop().frame(kFrame); // set-ups: skin, board read and dealt, labels
    }
}

void loadNewGame(benchmark::State& state) {
    testing_support::SessionGame game;
    for (auto _ : state) {
        game.engine().loader().loadSceneNow("newGame");
        game.engine().loop().frame(kFrame); // set-ups: catalogue, settings, three previews
    }
}

// A level scene over a copy of the assets whose only level is a tower of `tiles` one-tile layers:
// single-sided only its top is ever free, so no deal gives a pair.
void towerSetUp(benchmark::State& state) {
    namespace fs = std::filesystem;
    // Declared before the game so that it is destroyed after it: the folder outlasts the engine
    // that reads from it.
    testing_support::TempDir assets;
    for (const char* folder : {"scenes", "dialogs", "blocks", "Localization"})
        fs::copy(fs::path(scene::Resources::defaultRoot()) / folder, assets.path() / folder, fs::copy_options::recursive);
    fs::create_directories(assets.path() / "Levels");
    const auto tiles = static_cast<int>(state.range(0));
    // Four lines for each tile follow the name and the count, so 1000 tiles make a text of 4002
    // lines.
    std::string layout = "Tower\n" + std::to_string(tiles) + "\n";
    for (int i = 0; i < tiles; ++i) layout += "1\n1\n4\n1\n";
    // The stream is a temporary, closed at the end of this statement, so the whole layout is on
    // disk before the game opens it.
    std::ofstream(assets.path() / "Levels" / "s1.txt") << layout;

    testing_support::SessionGame game(assets.str());
    testing_support::chooseLevel(game.session(), "s1");
    for (auto _ : state) {
        game.engine().loader().loadSceneNow("dualSideGame");
        game.engine().loop().frame(kFrame); // the set-up deals
    }
    state.counters["tiles"] = tiles;
}

// Runs while static objects are initialised, so the benchmarks are registered before main looks
// for them. The loop makes names at run time, d1 to d40 and s1 to s40.
const bool registered = [] {
    for (const char mode : {'d', 's'})
        for (int n = 1; n <= 40; ++n) {
            const std::string file = std::string(1, mode) + std::to_string(n);
            // The file name is captured by value because the benchmark runs long after this loop's
            // string is gone.
            benchmark::RegisterBenchmark(("deal/" + file).c_str(), [file](benchmark::State& s) { deal(s, file); })
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::RegisterBenchmark("frame/level-idle", idleFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/level-turning", turningFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("undo/d40", undoPair)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("load/dualSideGame", loadLevelScene)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/newGame", loadNewGame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("deal/no-pair-tower", towerSetUp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
