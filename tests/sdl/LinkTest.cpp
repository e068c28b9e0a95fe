// The desktop opens the game's store links as the store's web pages through the system's handler:
// SDL starts xdg-open with the address as its one argument, no shell in between, and does not wait for
// it. A stand-in xdg-open early on PATH records what it was given.
#include "support/TempDir.h"

#include "scene/Log.h"
#include "scene/sdl/SdlDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace sdl_test {
namespace {

class DesktopLinks : public ::testing::Test {
protected:
    void SetUp() override {
        scene::Log::clear();
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (bin_.str() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }
    // An xdg-open that writes its arguments, one a line, and ends with `status`.
    void handler(int status) {
        const auto script = bin_.path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                              << (bin_.path() / "asked").string() << "'\nexit " << status << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // What the handler was given once it has been given `lines` addresses (it runs on its own), or after 3 s.
    std::string asked(size_t lines) const {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            std::stringstream read;
            read << std::ifstream(bin_.path() / "asked").rdbuf();
            text = read.str();
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }
    size_t logged(const std::string& line) const {
        const auto& lines = scene::Log::lines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    testing_support::TempDir bin_;
    std::string savedPath_;
    scene::SdlDevice device_{"/tmp", std::string("English")};
};

TEST_F(DesktopLinks, AStoreLinkOpensItsWebPageWhole) {
    handler(0);
    device_.openLink(
        "market://details?id=com.velmora.tilebridge&referrer=utm_source%3DTessora%26utm_medium%3DIcon");
    asked(1); // in order
    device_.openLink("market://search?q=pub:Velmora");
    EXPECT_EQ(asked(2), "https://play.google.com/store/apps/details?id=com.velmora.tilebridge"
                        "&referrer=utm_source%3DTessora%26utm_medium%3DIcon\n"
                        "https://play.google.com/store/search?q=pub:Velmora&c=apps\n");
    EXPECT_TRUE(scene::Log::lines().empty());
}

TEST_F(DesktopLinks, ALinkThatCannotBeOpenedIsLoggedAndNeverHandedOn) {
    handler(0);
    device_.openLink("file:///etc/passwd");
    device_.openLink("market://collection/whatever");
    EXPECT_EQ(logged("Cannot open link file:///etc/passwd: not a store link"), 1u);
    EXPECT_EQ(logged("Cannot open link market://collection/whatever: the store has no page for it"), 1u);
    // The next link that can be opened is the first the handler hears of.
    device_.openLink("market://search?q=pub:Velmora");
    EXPECT_EQ(asked(1), "https://play.google.com/store/search?q=pub:Velmora&c=apps\n");
}

} // namespace
} // namespace sdl_test
