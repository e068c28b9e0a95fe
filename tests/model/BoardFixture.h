#pragma once
// A headless engine over a temporary asset folder holding the real tile templates and whatever
// layout files a test writes, plus the board container "pyramid".
#include "scene/Engine.h"
#include "scene/HeadlessPlatform.h"
#include "scene/Log.h"
#include "scene/Random.h"
#include "state/MahjongLevels.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / ("tessora-board-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "Levels");
        fs::copy(fs::path(TESSORA_ASSET_DIR) / "blocks", root_ / "blocks", fs::copy_options::recursive);
        scene::Log::clear();
        platform_ = std::make_unique<scene::HeadlessPlatform>((root_ / "data").string());
        engine_ = std::make_unique<scene::Engine>(*platform_, root_.string());
        engine_->random().seed(12345);
        engine_->tree().createObject("pyramid");
    }
    void TearDown() override {
        engine_.reset();
        platform_.reset();
        std::filesystem::remove_all(root_);
    }

    void writeLevel(const std::string& fileName, const std::string& text) {
        std::ofstream(root_ / "Levels" / (fileName + ".txt"), std::ios::binary) << text;
    }
    // Lets destruction due this frame happen.
    void endFrame() { engine_->loop().frame(0.016f); }

    scene::Engine& engine() { return *engine_; }
    // The asset folder's texts, for the catalogue's probe.
    levels::ResourceText resources() {
        return [this](const std::string& path) { return engine_->resources().text(path); };
    }
    std::string dataFolder() const { return (root_ / "data").string(); }

private:
    std::filesystem::path root_;
    std::unique_ptr<scene::HeadlessPlatform> platform_;
    std::unique_ptr<scene::Engine> engine_;
};

// The worked example: a 2 x 3 bottom layer (shift type 4) under a 1 x 2 top layer (shift type 1).
inline const char* kWorkedExample = "Example\n2\n2\n3\n4\n111\n111\n1\n2\n1\n11\n";
