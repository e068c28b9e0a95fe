// The command-line tool as level designers and CI use it: exit codes and what it prints.
#include "support/TempDir.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Runs the built game and the command-line tool as child processes and judges them by exit status,
// printed text and the files they leave behind. All of them are started by run(), which goes
// through the shell; tool() and game() add the program path and fold the error stream into the
// output. Tests that need files put them in a TempDir, usually through write(), and pass the paths
// on the command line. Output that comes as JSON is parsed, the rest is searched for fragments.
struct ToolRun {
    int status;
    std::string out;
};

// The command is handed to a shell, so redirections, quotes and background jobs in it work, and
// nothing is escaped on the way. Output is read until the pipe closes, and only then is the exit
// status collected.
ToolRun run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    const int raw = pclose(pipe);
    // The raw value is a wait status, whose exit code means something only after a normal exit.
    // Anything else becomes -1, which no exit code can equal.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

// The error stream joins the output, so tests can search messages in it, but a message mixed into
// JSON output would break the parse.
ToolRun tool(const std::string& args) {
    return run(std::string(TESSORA_TOOL_PATH) + " " + args + " 2>&1");
}

// The temporary stream is closed at the end of its statement, so the text is on disk before a
// program reads it. An existing file is overwritten; a missing subfolder is not created.
std::string write(const testing_support::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.str() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(Tool, LayoutPrintsTheWorkedExample) {
    testing_support::TempDir dir;
    // The first layer has 2 rows of 3 tiles and the second 1 row of 2, which gives the 8 tiles
    // expected below.
    const auto file = write(dir, "two.txt", "Two\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n");
    const ToolRun r = tool("layout " + file);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["LevelName"], "Two");
    EXPECT_EQ(j["blocksCount"], 8);
    EXPECT_EQ(j["MaxLayerX"], 3);
    EXPECT_EQ(j["availableBlocksCount"], 6);
    ASSERT_EQ(j["tiles"].size(), 8u);
    // Layers count from 0 and tiles are listed layer by layer: indices 0 to 5 are the first layer,
    // so 6 is the first tile of the second.
    EXPECT_EQ(j["tiles"][6]["layer"], 1);
    EXPECT_EQ(j["tiles"][6]["front"], true);
    EXPECT_EQ(j["tiles"][6]["back"], false);
    EXPECT_NEAR(j["size"].get<double>(), 1.98 - 0.062, 1e-5);
    // Same file, other mode: all that changes is which tiles count as available, 2 instead of 6.
    const ToolRun single = tool("layout " + file + " --single");
    EXPECT_EQ(nlohmann::json::parse(single.out)["availableBlocksCount"], 2);
}

TEST(Tool, LayoutFailuresNameFileLineAndFault) {
    testing_support::TempDir dir;
    const auto bad = write(dir, "bad.txt", "Bad\n1\n2\n3\n4\n111\n1x1\n");
    const ToolRun r = tool("layout " + bad);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("bad.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line 7"), std::string::npos) << r.out;
    EXPECT_EQ(tool("layout " + dir.str() + "/missing.txt").status, 2);
}

// A few deals keep this quick (under sanitizers too); scripts/levels.sh surveys the full 200.
TEST(Tool, LayoutReportsALevelNameThatIsNotUtf8) {
    testing_support::TempDir dir;
    // The byte E9 is "é" in Latin-1, but followed by a line break it is not valid UTF-8. The tool
    // is expected to convert it to C3 A9 rather than reject the level.
    const auto file = write(dir, "latin1.txt", "Caf\xE9\n1\n1\n2\n4\n11\n");
    const std::string command = std::string(TESSORA_TOOL_PATH) + " layout " + file;
    // tool() would merge the streams, so the command is run directly: the output alone must be
    // valid JSON even though a warning is printed.
    const ToolRun out = run(command + " 2>/dev/null");
    ASSERT_EQ(out.status, 0) << out.out;
    EXPECT_EQ(nlohmann::json::parse(out.out)["LevelName"], "Caf\xC3\xA9");
    // The order of the redirections matters. The error stream is first pointed at the pipe and
    // then the normal output is discarded; the other way round, both would be discarded.
    const ToolRun err = run(command + " 2>&1 >/dev/null");
    EXPECT_NE(err.out.find("not UTF-8"), std::string::npos) << err.out;
}

TEST(Tool, ShippedLevelsPassTheLevelCheck) {
    // The deal count appears again in the summary text expected below, so the two have to change
    // together.
    const ToolRun r = tool(std::string("levels ") + TESSORA_TEST_DIR + "/../assets --deals 20");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("40 double-sided, 40 single-sided"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("winnable without a shuffle (20 deals)"), std::string::npos) << r.out;
}

TEST(Tool, LevelsFailsUnfairAndMisshapenLevels) {
    testing_support::TempDir dir;
    const std::string levels = dir.str() + "/Levels";
    std::filesystem::create_directories(levels);
    // d1 is cleared in every deal (all four tiles free at once); s1 in none (the tile between two
    // cells that hold no tile never goes); s2 is deeper than wide.
    write(dir, "Levels/d1.txt", "Pair\n2\n1\n2\n4\n11\n1\n2\n4\n11\n");
    // In 112121 a 1 is a tile and a 2 an empty cell. That makes four tiles, at positions 0, 1, 3
    // and 5, and the one at 3 has an empty cell on both sides.
    write(dir, "Levels/s1.txt", "Walled\n1\n1\n6\n4\n112121\n");
    // Four rows of two columns.
    write(dir, "Levels/s2.txt", "Deep\n1\n4\n2\n4\n11\n11\n11\n11\n");
    const ToolRun r = tool("levels " + dir.str() + " --deals 30 --threads 2");
    EXPECT_EQ(r.status, 1) << r.out;
    // Returns the report line of one level, or an empty string if there is none. The line break
    // before the name and the space after it keep "d1" from matching inside a longer name or in
    // the middle of a line.
    auto line = [&](const std::string& file) {
        const auto at = r.out.find("\n" + file + " ");
        return at == std::string::npos ? std::string()
                                       : r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    };
    // Also shows that the line exists; the next check looks for the absence of a word and would
    // pass on an empty string.
    EXPECT_NE(line("d1").find("100.0%"), std::string::npos) << r.out;
    EXPECT_EQ(line("d1").find("below"), std::string::npos) << r.out;
    EXPECT_NE(line("s1").find("winnable 0.0%, below 95%"), std::string::npos) << r.out;
    EXPECT_NE(line("s2").find("does not fill the width"), std::string::npos) << r.out;
    EXPECT_EQ(tool("levels " + dir.str() + " --deals 0").status, 1);
    // The option without its value must fail just like a count of zero.
    EXPECT_EQ(tool("levels " + dir.str() + " --deals").status, 1);
}

// Reads the JSON lines a play run printed.
std::vector<nlohmann::json> results(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        // A last line without a line break ends at the end of the text.
        const std::size_t end = std::min(out.find('\n', start), out.size());
        // Blank lines are skipped because parse throws on empty input. It throws on any other text
        // that is not JSON as well, so a stray message fails the test.
        if (end > start) lines.push_back(nlohmann::json::parse(out.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

TEST(Tool, PlayCountsItsGamesIntoTheRecordsAndReportsUndos) {
    testing_support::TempDir data;
    const std::string script = data.str() + "/game.script";
    // Besides playing two games, this saves the bot's moves as a script, which the second half of
    // the test replays.
    const ToolRun bot = tool("play d1 --seeds 2 --data-dir " + data.str() + " --script-out " + script);
    ASSERT_EQ(bot.status, 0) << bot.out;
    const auto games = results(bot.out);
    ASSERT_EQ(games.size(), 2u) << bot.out;
    int won = 0;
    for (const auto& g : games) {
        EXPECT_EQ(g.at("undos"), 0);
        won += g.at("result") == "win" ? 1 : 0;
    }
    std::ifstream in(data.str() + "/records.json");
    const auto records = nlohmann::json::parse(in);
    const auto& d1 = records.at("dual").at("d1");
    EXPECT_EQ(d1.at("started"), 2);
    EXPECT_EQ(d1.at("won"), won);
    // Together with the started count this requires each game to have been decided, one way or the
    // other.
    EXPECT_EQ(d1.at("won").get<int>() + d1.at("lost").get<int>(), 2);

    // The bot's first pair replayed, then the undo button: the pair is back and the undo counted.
    std::ifstream bots(script);
    std::string line, replay;
    int tiles = 0;
    // A pair is two tile taps, so copying stops after the second "tap-at" line. Comments are
    // dropped, while the other lines before that point are kept, as the taps may depend on them.
    while (tiles < 2 && std::getline(bots, line)) {
        if (line.starts_with("#")) continue;
        replay += line + "\n";
        tiles += line.starts_with("tap-at ") ? 1 : 0;
    }
    ASSERT_EQ(tiles, 2);
    replay += "wait 1\ntap undo_button\nframes 2\n";
    const std::string replayPath = write(data, "undo.script", replay);
    // The taps form a pair only on the deal they were recorded from, so the seed has to fit the
    // script saved above.
    const ToolRun undo = tool("play d1 --seed 2 --data-dir " + data.str() + " --script " + replayPath);
    ASSERT_EQ(undo.status, 3) << undo.out; // stuck: the level is left undecided
    const auto replayed = results(undo.out);
    ASSERT_EQ(replayed.size(), 1u) << undo.out;
    EXPECT_EQ(replayed[0].at("undos"), 1);
    // The replay did remove a pair, so 0 shows that the undo took it off the count again.
    EXPECT_EQ(replayed[0].at("pairs"), 0);
}

TEST(Tool, UnknownCommandsAndOptionsFail) {
    EXPECT_NE(tool("frobnicate").status, 0);
    EXPECT_NE(tool("layout x --seed notanumber").status, 0);
}

TEST(Tool, AnEmptyDataFolderIsRefusedBeforeAnythingIsWritten) {
    for (const std::string& program :
         {std::string(TESSORA_GAME_PATH), std::string(TESSORA_TOOL_PATH) + " settings dump"}) {
        // The quotes make the shell pass an empty argument; without them the option would have no
        // value at all.
        const ToolRun r = run(program + " --headless --data-dir '' 2>&1");
        // Greater than 0, not just different from it: run() reports an abnormal end as -1, which
        // must not pass for a refusal.
        EXPECT_GT(r.status, 0) << program;
        EXPECT_NE(r.out.find("--data-dir needs a folder"), std::string::npos) << program << ": " << r.out;
    }
}

// The counterpart of tool() for the game itself. It does not add --headless, so callers have to.
ToolRun game(const std::string& args) {
    return run(std::string(TESSORA_GAME_PATH) + " " + args + " 2>&1");
}

TEST(Tool, SeedsScriptFoldersAndCountsWithJunkAreRefusedBeforeAnythingRuns) {
    testing_support::TempDir dir;
    const auto script = write(dir, "ok.txt", "expect-scene splash\n");
    const std::string common = "script --data-dir " + dir.str() + "/data ";
    // The largest unsigned 64-bit number, 2^64 - 1, has to be accepted. This also shows that
    // script and folder are fine, so the failures below come from the seed.
    ASSERT_EQ(tool(common + "--script " + script + " --seed 18446744073709551615").status, 0);
    // One past the 64-bit limit, plus forms that C's strtoull would let through: it takes signs
    // and leading spaces and stops quietly at the x of 5x. The inner quotes are for the shell and
    // deliver a leading space and an empty value.
    for (const char* seed : {"-5", "18446744073709551616", "' 5'", "+5", "5x", "''"}) {
        const ToolRun r = tool(common + "--script " + script + " --seed " + seed);
        EXPECT_NE(r.status, 0) << seed;
        EXPECT_NE(r.out.find("--seed"), std::string::npos) << seed << ": " << r.out;
    }
    const ToolRun folder = tool(common + "--script " + dir.str());
    EXPECT_NE(folder.status, 0);
    EXPECT_NE(folder.out.find("folder"), std::string::npos) << folder.out;
    EXPECT_NE(tool("play d1 --seeds 3abc").status, 0);
}

TEST(Tool, AScriptWhoseGameQuitsBeforeItsLastLineFailsNamingThatLine) {
    testing_support::TempDir dir;
    // The quit dialog's yes ends the game at line 5; the expectations after it were never checked.
    const std::string quits = "wait 2.2\nexpect-scene mainmenu\nkey back\nwait 0.3\ntap messageOkButton\n";
    const auto early =
        write(dir, "early.txt", quits + "# then\n\nexpect-scene mainmenu\nexpect-label nothing here\n");
    const auto last = write(dir, "last.txt", quits + "# nothing after the quit but this comment\n");
    // Ends in "--script " so that the script path can be appended directly.
    const std::string data = " --data-dir " + dir.str() + "/data --script ";
    struct Case {
        const char* what;
        // Takes the script path, so both programs get the same files and must report the same
        // thing.
        std::function<ToolRun(const std::string&)> run;
    };
    const Case programs[] = {
        {"tessora --headless", [&](const std::string& script) { return game("--headless" + data + script); }},
        {"tessora-tool script", [&](const std::string& script) { return tool("script" + data + script); }},
    };
    for (const Case& c : programs) {
        SCOPED_TRACE(c.what);
        const ToolRun failed = c.run(early);
        EXPECT_EQ(failed.status, 1) << failed.out;
        EXPECT_NE(failed.out.find("line 8: the game quit at line 5"), std::string::npos) << failed.out;
        EXPECT_NE(failed.out.find("'expect-scene mainmenu'"), std::string::npos) << failed.out;
        const ToolRun passed = c.run(last);
        EXPECT_EQ(passed.status, 0) << "a quit on the last line runs every line: " << passed.out;
    }
}

TEST(Tool, TheGameKeepsItsDebugLogInItsDataFolderAndOnTheTerminalOnlyWhenVerbose) {
    testing_support::TempDir dir;
    // Into the first level, whose deal logs a "Stat: " line per tile, and out of it through its dialog,
    // so that the second run starts at the menu again rather than in the level.
    const auto script =
        write(dir, "deal.txt",
              "wait 2.2\ntap mainmenu_playbutton\nwait 0.5\ntap gui_pushGameButton\nwait 0.5\n"
              "expect-scene dualSideGame\nexpect-log Stat: \n"
              "wait 1\ntap menu_button\nwait 0.3\ntap messageOkButton\nwait 0.5\nexpect-scene newGame\n");
    const std::string args = "--headless --data-dir " + dir.str() + "/data --script " + script;
    const ToolRun quiet = game(args);
    // Success also means that the script's "expect-log Stat: " held, so the line was logged even
    // though the checks below find it in neither the file nor the output.
    ASSERT_EQ(quiet.status, 0) << quiet.out;
    std::ifstream logFile(dir.str() + "/data/tessora.log");
    // Read before the second run, which starts a new log under the same name.
    const std::string logged((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("Session: process "), std::string::npos)
        << "the run writes its log file: " << logged;
    // A line per dealt face is a debug line: kept for expect-log, out of the file and the terminal.
    EXPECT_EQ(logged.find("Stat: "), std::string::npos) << logged;
    EXPECT_EQ(quiet.out.find("Stat: "), std::string::npos) << quiet.out;
    const ToolRun verbose = game(args + " --verbose");
    ASSERT_EQ(verbose.status, 0) << verbose.out;
    EXPECT_NE(verbose.out.find("Stat: "), std::string::npos) << verbose.out;
    std::ifstream verboseFile(dir.str() + "/data/tessora.log");
    const std::string verboseLogged((std::istreambuf_iterator<char>(verboseFile)),
                                    std::istreambuf_iterator<char>());
    // The option opens the log file to debug lines as well, not only the terminal.
    EXPECT_NE(verboseLogged.find("Stat: "), std::string::npos) << verboseLogged;
    std::ifstream previousFile(dir.str() + "/data/tessora.log.1");
    const std::string previous((std::istreambuf_iterator<char>(previousFile)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(previous, logged) << "the previous session's log is kept beside the new one";
}

TEST(Tool, SettingsWriteRefusesWhatASettingsFileCannotHoldAndWritesNothing) {
    testing_support::TempDir dir;
    // The numbers are spliced in as text, so a value such as 1e39 reaches the tool exactly as
    // written.
    auto settings = [](const std::string& size, const std::string& solveTime = "0") {
        return R"({"SelectedDualLevelNumber": 0, "SelectedDualLevelFile": "d1", "SelectedSingleLevelNumber": 0,
                   "SelectedSingleLevelFile": null, "gui_switcher2": false, "gui_switcher1": true,
                   "levels": {"DualLevels": [{"solved": true, "solveTime": )" +
               solveTime + R"(, "levelName": "One", "fileName": "d1", "size": )" + size +
               R"(}], "SingleLevels": [],
                   "currentName": null, "currentLayers": 0, "currentWidth": 0, "currentHeight": 0,
                   "currentSize": 0}, "soundEnabled": false})";
    };
    const std::string out = dir.str() + "/game.settings";
    struct Case {
        const char* name;
        std::string json;
        const char* told;
    };
    // A float ends near 3.4e38, so 1e39, -1e39 and 3.5e38 all overflow it, while each still fits
    // the double that JSON numbers are parsed into.
    const Case cases[] = {
        {"a size larger than a float holds", settings("1e39"), "levels.DualLevels[0].size"},
        {"a size below what a float holds", settings("-1e39"), "levels.DualLevels[0].size"},
        {"a solve time larger than a float holds", settings("1", "3.5e38"), "levels.DualLevels[0].solveTime"},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool("settings write " + write(dir, "in.json", c.json) + " " + out);
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(c.told), std::string::npos) << c.name << ": " << r.out;
        // The cases share one output path, so a file left by one of them would also fail those
        // after it.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
    // What it holds is written and reads back.
    ASSERT_EQ(tool("settings write " + write(dir, "in.json", settings("1.5")) + " " + out).status, 0);
    const ToolRun dump = tool("settings dump " + out);
    ASSERT_EQ(dump.status, 0) << dump.out;
    // 1.5 is exact in binary, so passing through a float does not change it and plain equality is
    // enough.
    EXPECT_EQ(nlohmann::json::parse(dump.out)["levels"]["DualLevels"][0]["size"], 1.5);
}

TEST(Tool, TwoGamesOnOneDataFolderLoseNoLevelStart) {
    testing_support::TempDir dir;
    constexpr int kStarts = 25;
    std::string script = "wait 2.2\ntap mainmenu_playbutton\nwait 0.5\nexpect-scene newGame\n";
    // Each round starts and ends at the newGame scene, so the rounds can be repeated; leaving goes
    // through the back key and its dialog.
    for (int i = 0; i < kStarts; ++i)
        script += "tap gui_pushGameButton\nwait 0.5\nexpect-scene dualSideGame\nkey back\nwait 0.2\n"
                  "tap messageOkButton\nwait 0.5\nexpect-scene newGame\ntap gui_switcher1\nwait 0.1\n";
    const std::string path = write(dir, "starts.txt", script);
    const std::string one =
        std::string(TESSORA_GAME_PATH) + " --headless --data-dir " + dir.str() + "/data --script " + path;
    // Both games run at once in background subshells. Each echoes its own exit status, because the
    // shell's final wait would not pass on a failure, and that wait keeps the output open until
    // both have finished.
    const ToolRun both = run("(" + one + "; echo first=$?) & (" + one + "; echo second=$?) & wait");
    EXPECT_NE(both.out.find("first=0"), std::string::npos) << both.out;
    EXPECT_NE(both.out.find("second=0"), std::string::npos) << both.out;
    std::ifstream records(dir.str() + "/data/records.json");
    // With exceptions off, a damaged or half-written file comes back as a discarded value and
    // fails the assertion below.
    const auto stored = nlohmann::json::parse(records, nullptr, false);
    ASSERT_FALSE(stored.is_discarded());
    // 25 starts from each game make 50. If one process wrote back a count it had read before the
    // other's update, the total would fall short.
    EXPECT_EQ(stored["dual"]["d1"]["started"], 2 * kStarts);
    std::ifstream prefs(dir.str() + "/data/preferences.json");
    // One start alone leaves the launch counter at 2 (the rate rule's first steps); neither start is lost.
    EXPECT_EQ(nlohmann::json::parse(prefs, nullptr, false)["GameLaunch"], 4);
}

} // namespace
