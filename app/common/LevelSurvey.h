#pragma once
// The fairness figures of one level over seeded random deals, dealt as the game deals them: the
// share the solver can clear without a shuffle (undecided deals count as lost), the share the bot
// wins with the three shuffles, and the difficulty, the share of deals lost by a plain bot that
// neither looks ahead nor shuffles. Deal i uses seed base + i, the same deal for solver and bots.
// Deals run on several threads; each deal is independent.
#include "board/Layout.h"
#include "board/Solver.h"

#include <cstdint>
#include <vector>

namespace app {

struct SurveyOptions {
    int deals = 200;
    std::uint64_t base = 1;
    long budget = Solver::kDefaultBudget;
    int threads = 0; // 0: one per hardware thread
    // Stop dealing once more deals than this are not won (the figures then cover fewer deals).
    int stopAfterLosses = -1; // -1: never
};

struct LevelFigures {
    int deals = 0;
    int won = 0;
    int lost = 0;
    int undecided = 0;
    int botWins = 0;
    int plainWins = 0;
    long mostNodes = 0;
    double solveSeconds = 0.0; // all solver runs together

    double winnable() const { return deals > 0 ? static_cast<double>(won) / deals : 0.0; }
    double botShare() const { return deals > 0 ? static_cast<double>(botWins) / deals : 0.0; }
    double difficulty() const { return deals > 0 ? 1.0 - static_cast<double>(plainWins) / deals : 0.0; }
};

struct SurveyedLevel {
    const Layout* layout = nullptr;
    bool singleSided = false;
};

class LevelSurvey {
public:
    // Several levels at once, all their deals on the same threads; figures in the order given.
    static std::vector<LevelFigures> surveyAll(const std::vector<SurveyedLevel>& levels,
                                               const SurveyOptions& options = {});
    static LevelFigures survey(const Layout& layout, bool singleSided, const SurveyOptions& options = {});
    // Only the solver's share: what the generator needs to reject a layout early.
    static LevelFigures winnable(const Layout& layout, bool singleSided, const SurveyOptions& options = {});
    static int threadCount(int requested);
};

} // namespace app
