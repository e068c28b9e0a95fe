// The log file in the data folder: only a regular file, never waiting on a FIFO nor writing through a
// link, the previous session kept, the size capped, and two processes appending without losing lines.
#include "support/TempDir.h"

#include "scene/Log.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> linesOf(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs `body` in a child process and gives its exit status, or -1 when it has not ended within
// `seconds` (it is killed then): a hang fails the test instead of stopping the suite.
int inChild(const std::function<int()>& body, double seconds = 5.0) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LogFile : public ::testing::Test {
protected:
    void TearDown() override {
        (void)scene::Log::setFile("");
        scene::Log::setEcho(false);
        scene::Log::clear();
    }
    TempDir dir_;
    fs::path log_ = dir_.path() / "tessora.log";
};

TEST_F(LogFile, OnlyARegularFileIsOpenedWithoutWaitingAndNothingIsWrittenThroughALink) {
    const fs::path target = dir_.path() / "precious.txt";
    std::ofstream(target) << "keep me\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        scene::LogFileFault fault;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(log_.c_str(), 0600), 0); }, scene::LogFileFault::NotARegularFile},
        {"a symbolic link", [&] { fs::create_symlink(target, log_); }, scene::LogFileFault::SymbolicLink},
        {"a folder", [&] { fs::create_directory(log_); }, scene::LogFileFault::NotARegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(log_);
        c.make();
        // In a child, so that an open that waits for a FIFO's reader shows as a failure, not a hang.
        const int status = inChild([&] {
            const auto opened = scene::Log::setFile(log_.string());
            scene::log("a line of this session");
            return opened ? 10 : static_cast<int>(opened.reason());
        });
        EXPECT_EQ(status, static_cast<int>(c.fault));
        EXPECT_EQ(contents(target), "keep me\n") << "the link's target is left as it was";
    }
}

TEST_F(LogFile, ThePreviousSessionsLogIsKeptBesideTheNewOne) {
    std::ofstream(log_) << "a line of the session before\n";
    const auto opened = scene::Log::setFile(log_.string());
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_EQ(opened->previous, log_.string() + ".1");
    scene::log("a line of this session");
    EXPECT_EQ(contents(log_.string() + ".1"), "a line of the session before\n");
    EXPECT_EQ(contents(log_), "a line of this session\n");
}

TEST_F(LogFile, TheFileIsCappedAndMovedAsideWhenFull) {
    ASSERT_TRUE(scene::Log::setFile(log_.string(), {.maxBytes = 1000}));
    const int count = 200;
    for (int i = 0; i < count; ++i) scene::log("line " + std::to_string(i) + std::string(40, '.'));
    const auto now = linesOf(log_);
    const auto before = linesOf(log_.string() + ".1");
    EXPECT_LE(fs::file_size(log_), 1000u);
    EXPECT_LE(fs::file_size(log_.string() + ".1"), 1000u);
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(before.empty());
    // The newest lines, in order, across the two files.
    std::vector<std::string> kept = before;
    kept.insert(kept.end(), now.begin(), now.end());
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], "line " + std::to_string(count - kept.size() + i) + std::string(40, '.'));
    EXPECT_EQ(scene::Log::lines().size(), static_cast<size_t>(count)) << "memory keeps them all";
}

TEST_F(LogFile, DebugLinesStayOutOfTheFileUnlessTheRunIsVerbose) {
    ASSERT_TRUE(scene::Log::setFile(log_.string()));
    scene::log("Board: no scene object named pyramid");
    scene::logDebug("Stat: 7");
    EXPECT_TRUE(scene::Log::contains("Stat: 7")) << "kept for tests and expect-log";
    EXPECT_EQ(contents(log_), "Board: no scene object named pyramid\n");
    scene::Log::setEcho(true);
    scene::logDebug("Stat: 8");
    EXPECT_EQ(contents(log_), "Board: no scene object named pyramid\nStat: 8\n");
}

TEST_F(LogFile, TwoProcessesOnOneDataFolderKeepEveryLineWhole) {
    std::ofstream(log_) << "a line of the session before\n";
    ASSERT_TRUE(scene::Log::setFile(log_.string()));
    constexpr int kLines = 3000;
    auto writeLines = [](const char* who) {
        for (int i = 0; i < kLines; ++i)
            scene::log(std::string(who) + " " + std::to_string(i) + " " + std::string(60, '-'));
    };
    const pid_t child = ::fork();
    if (child == 0) {
        // The second copy starts while the first still writes: it appends, it does not move the log away.
        const auto opened = scene::Log::setFile(log_.string());
        if (!opened || !opened->previous.empty()) ::_exit(2);
        writeLines("second");
        ::_exit(0);
    }
    writeLines("first");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::set<std::string> seen;
    for (const auto& line : linesOf(log_)) seen.insert(line);
    for (const char* who : {"first", "second"})
        for (int i = 0; i < kLines; ++i)
            EXPECT_TRUE(seen.count(std::string(who) + " " + std::to_string(i) + " " + std::string(60, '-')))
                << who << " " << i;
    EXPECT_EQ(seen.size(), 2u * kLines) << "no line cut or mixed with another";
    EXPECT_EQ(contents(log_.string() + ".1"), "a line of the session before\n");
}

} // namespace
