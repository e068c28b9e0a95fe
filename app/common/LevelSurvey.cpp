#include "app/common/LevelSurvey.h"

#include "board/DealPlayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace app {

namespace {

struct DealFigures {
    SolveVerdict verdict = SolveVerdict::Lost;
    long nodes = 0;
    double seconds = 0.0;
    bool bot = false;
    bool plain = false;
};

LevelFigures run(const Layout& layout, bool single, const SurveyOptions& options, bool bots) {
    const Solver solver(layout, single);
    const DealPlayer player(layout, single);
    const int deals = std::max(0, options.deals);
    std::vector<DealFigures> out(static_cast<std::size_t>(deals));
    std::atomic<int> next{0}, losses{0};
    std::vector<char> done(out.size(), 0);
    auto work = [&] {
        for (int i = next++; i < deals; i = next++) {
            if (options.stopAfterLosses >= 0 && losses > options.stopAfterLosses) break;
            const std::uint64_t seed = options.base + static_cast<std::uint64_t>(i);
            DealFigures& d = out[static_cast<std::size_t>(i)];
            const auto start = std::chrono::steady_clock::now();
            if (const auto faces = solver.deal(seed)) {
                const SolveResult r = solver.solve(*faces, options.budget);
                d.verdict = r.verdict;
                d.nodes = r.nodes;
            }
            if (d.verdict != SolveVerdict::Won) ++losses;
            done[static_cast<std::size_t>(i)] = 1;
            d.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!bots) continue;
            d.bot = player.play(seed).won;
            d.plain = player.play(seed, 0, false).won;
        }
    };
    const int threads = std::min(LevelSurvey::threadCount(options.threads), std::max(1, deals));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    LevelFigures f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!done[i]) continue;
        const DealFigures& d = out[i];
        ++f.deals;
        f.won += d.verdict == SolveVerdict::Won ? 1 : 0;
        f.lost += d.verdict == SolveVerdict::Lost ? 1 : 0;
        f.undecided += d.verdict == SolveVerdict::Undecided ? 1 : 0;
        f.botWins += d.bot ? 1 : 0;
        f.plainWins += d.plain ? 1 : 0;
        f.mostNodes = std::max(f.mostNodes, d.nodes);
        f.solveSeconds += d.seconds;
    }
    return f;
}

} // namespace

int LevelSurvey::threadCount(int requested) {
    if (requested > 0) return requested;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

LevelFigures LevelSurvey::survey(const Layout& layout, bool singleSided, const SurveyOptions& options) {
    return run(layout, singleSided, options, true);
}

LevelFigures LevelSurvey::winnable(const Layout& layout, bool singleSided, const SurveyOptions& options) {
    return run(layout, singleSided, options, false);
}

} // namespace app
