/*
 * Runs seeded deals of one or more layouts and sums up how often they are won. The public survey
 * calls all go through run, which builds a solver and a bot player per level, puts the deals of
 * all levels into one numbered queue and lets threads claim items through an atomic counter. Each
 * item writes only to its own slot, and the slots are added up per level once the threads have
 * joined.
 */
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
    // Starts as Lost so that a seed for which the solver returns no deal counts as a loss with
    // zero nodes.
    SolveVerdict verdict = SolveVerdict::Lost;
    long nodes = 0;
    double seconds = 0.0;
    bool bot = false;
    bool plain = false;
};

// Every deal of every level is one item of a single queue, so that a slow deal of one level
// overlaps the deals of the next.
std::vector<LevelFigures> run(const std::vector<SurveyedLevel>& levels, const SurveyOptions& options,
                              bool bots) {
    std::vector<Solver> solvers;
    std::vector<DealPlayer> players;
    for (const SurveyedLevel& l : levels) {
        solvers.emplace_back(*l.layout, playModeOf(l.singleSided));
        players.emplace_back(*l.layout, playModeOf(l.singleSided));
    }
    const int deals = std::max(0, options.deals);
    const int items = deals * static_cast<int>(levels.size());
    std::vector<DealFigures> out(static_cast<std::size_t>(items));
    // Bytes rather than vector<bool>, whose packed bits would make threads writing neighbouring
    // items race.
    std::vector<char> done(out.size(), 0);
    std::vector<std::atomic<int>> losses(levels.size());
    std::atomic<int> next{0};
    auto work = [&] {
        // next++ gives each index to exactly one thread. With 200 deals, item 450 is deal 50 of
        // level 2 and uses seed base + 50. With no deals, items is 0 and the division by deals is
        // never reached.
        for (int i = next++; i < items; i = next++) {
            const auto level = static_cast<std::size_t>(i / deals);
            // With a limit of 3, the fourth deal not won makes the level's unclaimed items be
            // skipped. Deals already running on other threads still finish and count, so the
            // number of deals covered can vary between runs.
            if (options.stopAfterLosses >= 0 && losses[level] > options.stopAfterLosses) continue;
            const std::uint64_t seed = options.base + static_cast<std::uint64_t>(i % deals);
            DealFigures& d = out[static_cast<std::size_t>(i)];
            const Solver& solver = solvers[level];
            const auto start = std::chrono::steady_clock::now();
            if (const auto faces = solver.deal(seed)) {
                const SolveResult r = solver.solve(*faces, options.budget);
                d.verdict = r.verdict;
                d.nodes = r.nodes;
            }
            if (d.verdict != SolveVerdict::Won) ++losses[level];
            done[static_cast<std::size_t>(i)] = 1;
            // Taken before the bots play, so the time covers only dealing and solving.
            d.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!bots) continue;
            d.bot = players[level].play(seed).won;
            d.plain = players[level].play(seed, 0, false).won;
        }
    };
    // The calling thread works too: 8 threads means 7 in the pool. There are never more threads
    // than items, except that the caller itself still runs when the queue is empty.
    const int threads = std::min(LevelSurvey::threadCount(options.threads), std::max(1, items));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    std::vector<LevelFigures> figures(levels.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!done[i]) continue;
        const DealFigures& d = out[i];
        LevelFigures& f = figures[i / static_cast<std::size_t>(deals)];
        ++f.deals;
        f.won += d.verdict == SolveVerdict::Won ? 1 : 0;
        f.lost += d.verdict == SolveVerdict::Lost ? 1 : 0;
        f.undecided += d.verdict == SolveVerdict::Undecided ? 1 : 0;
        f.botWins += d.bot ? 1 : 0;
        f.plainWins += d.plain ? 1 : 0;
        f.mostNodes = std::max(f.mostNodes, d.nodes);
        f.solveSeconds += d.seconds;
    }
    return figures;
}

} // namespace

int LevelSurvey::threadCount(int requested) {
    if (requested > 0) return requested;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

LevelFigures LevelSurvey::survey(const Layout& layout, bool singleSided, const SurveyOptions& options) {
    // run returns one entry per level even when no deals are asked for, so front() has an element.
    return run({{&layout, singleSided}}, options, true).front();
}

LevelFigures LevelSurvey::winnable(const Layout& layout, bool singleSided, const SurveyOptions& options) {
    return run({{&layout, singleSided}}, options, false).front();
}

std::vector<LevelFigures> LevelSurvey::surveyAll(const std::vector<SurveyedLevel>& levels,
                                                 const SurveyOptions& options) {
    return run(levels, options, true);
}

} // namespace app
