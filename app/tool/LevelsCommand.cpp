/*
 * Checks a folder of levels and prints a table with a row per level, followed by summaries. The
 * catalogue names the levels, each is read and checked into a row, and those that pass are dealt
 * at random by the survey, which can add a problem of its own. The rows carry the state between
 * these steps, so the report has to come after the survey has filled in the figures. Status 0
 * means that the catalogue was read without a fault, at least one level was found and none has a
 * problem.
 */
#include "app/tool/Commands.h"

#include "app/common/LevelSurvey.h"
#include "board/DealPlayer.h"
#include "board/LayoutFile.h"
#include "board/LevelChecker.h"
#include "scene/Engine.h"
#include "scene/HeadlessPlatform.h"
#include "scene/Log.h"
#include "state/MahjongLevels.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tool {

namespace {

// Share of random deals the solver must clear without a shuffle.
constexpr double kFairShare = 0.95;
// Levels kept below that bar, never below kExceptionShare, each with the reason it is kept.
constexpr double kExceptionShare = 0.90;
struct Exception {
    const char* file;
    const char* reason;
};
// None at present; an entry reads {"s12", "why the level is worth its lower share"}.
constexpr std::array<Exception, 0> kExceptions{};

const Exception* exceptionFor(const std::string& file) {
    for (const Exception& e : kExceptions)
        if (file == e.file) return &e;
    return nullptr;
}

struct LevelsOptions {
    std::string dir;
    app::SurveyOptions survey;
};

// Success means that error is still empty at the end, so the caller must pass it in empty.
bool parse(const std::vector<std::string>& rest, LevelsOptions& out, std::string& error) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--deals" || arg == "--threads" || arg == "--budget") {
            if (i + 1 >= rest.size()) {
                error = arg + " needs a value";
                return false;
            }
            const std::string& text = rest[++i];
            char* end = nullptr;
            const long value = std::strtol(text.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so for "12x" end points at the x
            // and the value is refused. A number too large for a long comes back as the largest
            // long and fails the upper limit, which also keeps the value within an int.
            if (text.empty() || *end != '\0' || value < 1 || value > 100000000) {
                error = arg + " needs a positive integer, got '" + text + "'";
                return false;
            }
            if (arg == "--deals")
                out.survey.deals = static_cast<int>(value);
            else if (arg == "--threads")
                out.survey.threads = static_cast<int>(value);
            else
                out.survey.budget = value;
        } else if (out.dir.empty()) {
            out.dir = arg;
        } else {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
    }
    if (out.dir.empty()) error = "no folder given";
    return error.empty();
}

// One line of the report. figures keeps its defaults when the level broke a rule and was not
// surveyed.
struct Row {
    std::string file, name;
    bool single = false;
    LevelReport report;
    app::LevelFigures figures;
    std::optional<Layout> layout; // kept while it waits for the survey
};

// Rules of the shipped levels beyond those of any layout.
void shippedRules(const Layout& layout, bool single, LevelReport& report) {
    // The size factor follows the larger side of the bottom layer and the screen is narrower than it
    // is deep: a board fills the width when its columns are that larger side.
    if (layout.layerCount >= 1 && layout.layerZ[0] > layout.layerX[0])
        report.problems.push_back(
            "bottom layer has more rows than columns: the board does not fill the width");
    // candidates must exceed the tiles free from the front: with 30 of each, the back adds none
    // and a double-sided level is reported; with 31 candidates it passes. Single-sided levels are
    // exempt.
    if (!single && report.candidates <= report.freeFront)
        report.problems.push_back("no tile that only the back frees");
}

// Reads and checks every level of one mode; those that keep the rules keep their layout for the survey.
template <class Entry>
void checkMode(const std::vector<Entry>& entries, bool single, const scene::Resources& resources,
               std::vector<Row>& rows) {
    // A level that fails to load still gives a row, with the error as its problem, so one bad file
    // does not end the report.
    for (const Entry& entry : entries) {
        Row row{entry.fileName, entry.levelName, single, {}, {}, {}};
        try {
            const auto text = resources.text("Levels/" + entry.fileName);
            if (!text) throw LayoutError(LayoutFault::MissingFile, -1, "");
            Layout layout = LayoutFile::parse(*text);
            // The shipped rules add to the report before ok is asked, since a layout that breaks
            // them is not to be dealt. The layout is moved only after both checks have used it.
            row.report = LevelChecker::check(layout, single);
            shippedRules(layout, single, row.report);
            if (row.report.ok()) row.layout = std::move(layout);
        } catch (const LayoutError& e) {
            row.report.problems.push_back(e.what());
        }
        rows.push_back(std::move(row));
    }
}

// Deals every level that keeps the rules, all on the same threads, and holds each to the bar.
void survey(std::vector<Row>& rows, const app::SurveyOptions& options) {
    // levels and surveyed grow together, so figure i belongs to surveyed row i. Both point into
    // rows, which therefore must not grow or shrink until the loop below is done.
    std::vector<app::SurveyedLevel> levels;
    std::vector<Row*> surveyed;
    for (Row& r : rows)
        if (r.layout) {
            levels.push_back({&*r.layout, r.single});
            surveyed.push_back(&r);
        }
    const std::vector<app::LevelFigures> figures = app::LevelSurvey::surveyAll(levels, options);
    for (std::size_t i = 0; i < surveyed.size(); ++i) {
        Row& row = *surveyed[i];
        row.figures = figures[i];
        const double share = row.figures.winnable();
        const double bar = exceptionFor(row.file) ? kExceptionShare : kFairShare;
        // The small addition lets a share that is exactly on the bar pass despite rounding. A
        // share of 0.94 is below 0.95 and is reported; for a level with an exception the bar is
        // 0.90 and it passes.
        if (share + 1e-9 < bar) {
            char text[96];
            std::snprintf(text, sizeof text, "random deals winnable %.1f%%, below %.0f%%", share * 100.0,
                          bar * 100.0);
            row.report.problems.push_back(text);
        }
    }
}

} // namespace

int levelsCommand(const app::CommonOptions& options) {
    LevelsOptions opts;
    std::string error;
    if (!parse(options.rest, opts, error)) {
        std::fprintf(stderr,
                     "tessora-tool levels: %s\nusage: tessora-tool levels DIR [--deals N] [--threads N] "
                     "[--budget N]\n",
                     error.c_str());
        return 1;
    }
    const std::string& dir = opts.dir;
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "tessora-tool levels: %s is not a folder\n", dir.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string data =
        options.dataDir.value_or((std::filesystem::temp_directory_path() / "tessora-levels").string());
    scene::HeadlessPlatform platform(data);
    // The given folder is the root of the engine's resources, so the level files are looked up in
    // its Levels subfolder.
    scene::Engine engine(platform, dir);

    levels::MahjongLevels catalogue;
    const bool probed = catalogue.initializeLevels(
        [&engine](const std::string& path) { return engine.resources().text(path); });
    // A failed probe does not stop the command: the log is shown, the levels found are still
    // reported, and the status becomes 1.
    if (!probed)
        for (const auto& line : scene::Log::lines()) std::fprintf(stderr, "%s\n", line.c_str());

    std::vector<Row> rows;
    // All levels of one mode stand together in rows, which the comparison with the previous row
    // further down relies on.
    checkMode(*catalogue.DualLevels, false, engine.resources(), rows);
    checkMode(*catalogue.SingleLevels, true, engine.resources(), rows);
    survey(rows, opts.survey);

    std::printf("%-6s %-20s %5s %6s %6s %5s %5s %8s %5s %6s %10s  %s\n", "file", "name", "tiles", "layers",
                "size", "front", "back", "winnable", "undec", "bot", "difficulty", "problems");
    bool ok = probed && !rows.empty();
    int fewest = 0, most = 0, failing = 0;
    std::size_t counts[2] = {0, 0};
    double lowest[2] = {1.0, 1.0}, sum[2] = {0.0, 0.0}, botSum[2] = {0.0, 0.0}, solveSeconds = 0.0;
    long solved = 0;
    std::vector<std::string> unordered;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int mode = r.single ? 1 : 0;
        std::string problems;
        for (const auto& p : r.report.problems) problems += (problems.empty() ? "" : "; ") + p;
        if (const Exception* e = exceptionFor(r.file))
            problems += std::string(problems.empty() ? "" : "; ") + "kept: " + e->reason;
        const app::LevelFigures& f = r.figures;
        std::printf("%-6s %-20s %5d %6d %6.3f %5d %5d %7.1f%% %5d %5.1f%% %9.1f%%  %s\n", r.file.c_str(),
                    r.name.c_str(), r.report.tiles, r.report.layers,
                    static_cast<double>(r.report.size.value_or(0.0f)), r.report.freeFront, r.report.freeBack,
                    f.winnable() * 100.0, f.undecided, f.botShare() * 100.0, f.difficulty() * 100.0,
                    problems.c_str());
        // Asked again here because the survey may have added a problem since the first check.
        if (!r.report.ok()) {
            ok = false;
            ++failing;
        }
        fewest = i == 0 ? r.report.tiles : std::min(fewest, r.report.tiles);
        most = std::max(most, r.report.tiles);
        ++counts[mode];
        lowest[mode] = std::min(lowest[mode], f.winnable());
        sum[mode] += f.winnable();
        botSum[mode] += f.botShare();
        solveSeconds += f.solveSeconds;
        solved += f.deals;
        // Levels of one mode are compared with their predecessor. With difficulties of 10%, 14%
        // and 12% the third is listed, because 14 is above 12; this is only printed and does not
        // change the status.
        if (i > 0 && rows[i - 1].single == r.single && rows[i - 1].figures.difficulty() > f.difficulty())
            unordered.push_back(r.file);
    }
    std::printf("levels: %zu double-sided, %zu single-sided; tiles %d to %d\n", counts[0], counts[1], fewest,
                most);
    const char* modeNames[2] = {"double-sided", "single-sided"};
    for (int m = 0; m < 2; ++m)
        if (counts[m] > 0)
            std::printf("%s: winnable without a shuffle (%d deals) lowest %.1f%%, mean %.1f%%; bot with %d "
                        "shuffles mean %.1f%%\n",
                        modeNames[m], opts.survey.deals, lowest[m] * 100.0,
                        sum[m] * 100.0 / static_cast<double>(counts[m]), DealPlayer::kShuffles,
                        botSum[m] * 100.0 / static_cast<double>(counts[m]));
    if (!unordered.empty()) {
        std::string list;
        for (const auto& f : unordered) list += " " + f;
        std::printf("easier than the level before:%s\n", list.c_str());
    }
    if (!probed) std::puts("the catalogue stopped at a malformed file");
    if (rows.empty()) std::puts("no levels found");
    if (failing > 0) std::printf("%d levels break the rules\n", failing);
    // Elapsed time for the whole report, while the solver figure is summed over the levels and
    // divided by their deals, or 0 when nothing was dealt.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("report took %.1f s on %d threads; solver %.2f ms per deal on average\n", seconds,
                app::LevelSurvey::threadCount(opts.survey.threads),
                solved > 0 ? solveSeconds * 1000.0 / static_cast<double>(solved) : 0.0);
    return ok ? 0 : 1;
}

} // namespace tool
