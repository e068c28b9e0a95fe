// The command-line tool as level designers and CI use it: exit codes and what it prints.
#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string out;
};

ToolRun run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

ToolRun tool(const std::string& args) { return run(std::string(TESSORA_TOOL_PATH) + " " + args + " 2>&1"); }

std::string write(const testing_support::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.str() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(Tool, LayoutPrintsTheWorkedExample) {
    testing_support::TempDir dir;
    const auto file = write(dir, "two.txt", "Two\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n");
    const ToolRun r = tool("layout " + file);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["LevelName"], "Two");
    EXPECT_EQ(j["blocksCount"], 8);
    EXPECT_EQ(j["MaxLayerX"], 3);
    EXPECT_EQ(j["availableBlocksCount"], 6);
    ASSERT_EQ(j["tiles"].size(), 8u);
    EXPECT_EQ(j["tiles"][6]["layer"], 1);
    EXPECT_EQ(j["tiles"][6]["front"], true);
    EXPECT_EQ(j["tiles"][6]["back"], false);
    EXPECT_NEAR(j["size"].get<double>(), 1.98 - 0.062, 1e-5);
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

TEST(Tool, ShippedLevelsPassTheLevelCheck) {
    const ToolRun r = tool(std::string("levels ") + TESSORA_TEST_DIR + "/../assets");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("40 double-sided, 40 single-sided"), std::string::npos) << r.out;
}

TEST(Tool, UnknownCommandsAndOptionsFail) {
    EXPECT_NE(tool("frobnicate").status, 0);
    EXPECT_NE(tool("layout x --seed notanumber").status, 0);
}

TEST(Tool, AnEmptyDataFolderIsRefusedBeforeAnythingIsWritten) {
    for (const std::string& program : {std::string(TESSORA_GAME_PATH), std::string(TESSORA_TOOL_PATH) + " settings dump"}) {
        const ToolRun r = run(program + " --headless --data-dir '' 2>&1");
        EXPECT_GT(r.status, 0) << program;
        EXPECT_NE(r.out.find("--data-dir needs a folder"), std::string::npos) << program << ": " << r.out;
    }
}

} // namespace
