// The solver on the largest shipped level, one seeded deal per iteration (the median per deal is a
// counter), and the work of the whole `tessora-tool levels` report: every shipped level surveyed.
#include "app/common/LevelSurvey.h"
#include "board/LayoutFile.h"
#include "board/Solver.h"
#include "scene/FileIo.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <utility>

namespace {

const std::string kLevels = std::string(TESSORA_ASSET_DIR) + "/Levels/";

struct Shipped {
    std::string file;
    Layout layout;
    bool single = false;
};

std::vector<Shipped> shippedLevels() {
    std::vector<Shipped> out;
    for (const char* mode : {"d", "s"})
        for (int n = 1;; ++n) {
            // Numbers run from 1 until a file cannot be read, so d1, d2 and d4 would give only the
            // first two. The break ends one mode; the s files are still read after the d files.
            const std::string file = mode + std::to_string(n);
            const auto text = scene::readWholeFile(kLevels + file + ".txt");
            if (!text) break;
            out.push_back({file, LayoutFile::parse(*text), mode[0] == 's'});
        }
    return out;
}

// The largest level of a mode: most tiles, then most layers.
void solveLargest(benchmark::State& state) {
    const bool single = state.range(0) == 1;
    auto levels = shippedLevels();
    std::erase_if(levels, [&](const Shipped& l) { return l.single != single; });
    const auto largest =
        std::max_element(levels.begin(), levels.end(), [](const Shipped& a, const Shipped& b) {
            // Layers decide only between equal tile counts: 144 tiles in 5 layers beat 144 in 4,
            // but lose to 146 in 3.
            return std::pair(a.layout.tileCount, a.layout.layerCount) <
                   std::pair(b.layout.tileCount, b.layout.layerCount);
        });
    if (largest == levels.end()) {
        state.SkipWithError("no shipped levels");
        return;
    }
    const Solver solver(largest->layout, playModeOf(largest->single));
    std::vector<std::vector<int>> deals;
    // A seed that yields no deal is left out, so fewer than 200 may be kept. The modulo in the
    // loop then starts over: with 190 deals, the 191st solve takes the first again.
    for (std::uint64_t seed = 1; seed <= 200; ++seed)
        if (auto faces = solver.deal(seed)) deals.push_back(std::move(*faces));
    std::vector<double> times;
    long won = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        // Each solve is clocked by itself because the library's own time is a mean over the
        // iterations, from which no median can be had.
        const auto start = std::chrono::steady_clock::now();
        const SolveResult r = solver.solve(deals[next++ % deals.size()]);
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        won += r.verdict == SolveVerdict::Won ? 1 : 0;
        benchmark::DoNotOptimize(r);
    }
    // Only the middle element is sure to reach its sorted place, which is enough here. Of 200
    // times it is index 100, the upper of the two middle ones.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    state.counters["median_us"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["tiles"] = largest->layout.tileCount;
    // Divided by the iterations: 150 wins in 200 solves show as 0.75.
    state.counters["won"] = benchmark::Counter(static_cast<double>(won), benchmark::Counter::kAvgIterations);
    state.SetLabel(largest->file);
}
BENCHMARK(solveLargest)
    ->Name("solver/largest-level-deal")
    ->ArgName("single")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// The report surveys 200 deals per level on every hardware thread.
void levelsReport(benchmark::State& state) {
    const auto levels = shippedLevels();
    std::vector<app::SurveyedLevel> surveyed;
    // The entries hold pointers into levels, so the loop must take references, not copies, and
    // levels must stay unchanged until the survey is done.
    for (const Shipped& l : levels) surveyed.push_back({&l.layout, l.single});
    for (auto _ : state) benchmark::DoNotOptimize(app::LevelSurvey::surveyAll(surveyed));
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["threads"] = app::LevelSurvey::threadCount(0);
}
// Real time is used because the work is spread over threads, whose share the calling thread's CPU
// time would leave out.
BENCHMARK(levelsReport)
    ->Name("levels/report-200-deals")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
