#pragma once
// The new-game screen through its real scene: which level each carousel slot shows, read back
// from the preview tiles' names, and the moves a player makes.
#include "game/MenuFixture.h"

#include "board/BoardGeometry.h"
#include "board/LayoutFile.h"
#include "scene/Camera.h"
#include "selection/LevelSelect.h"
#include "selection/NewGameScreen.h"
#include "state/SettingsEditor.h"
#include "support/TileName.h"

#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace menu_tests {

using Cell = std::tuple<int, int, int>; // layer, row, column

class NewGameScreenTest : public ::testing::Test {
protected:
    void TearDown() override { run_.reset(); }
    GameRun& run() {
        if (!run_) run_ = std::make_unique<GameRun>(data_.str(), assetRoot_);
        return *run_;
    }
    GameRun& restart() {
        run_.reset();
        return run();
    }
    // Opens the screen as the menu's play button does.
    void openScreen() {
        run().engine().prefs().setInt("Sound", sound_);
        run().open("newGame");
    }
    LevelSelect& carousel() {
        auto* c = run().engine().tree().findAny("Main Camera")->getComponent<LevelSelect>();
        if (!c)
            throw std::runtime_error("not on the new-game screen: " + run().engine().loader().sceneName());
        return *c;
    }
    NewGameScreen& screen() {
        return *run().engine().tree().findAny("Main Camera")->getComponent<NewGameScreen>();
    }

    // Frames until the carousel stands still.
    void settle() {
        for (int i = 0; i < 240 && carousel().moving(); ++i) run().driver().frame();
        ASSERT_FALSE(carousel().moving());
    }

    // The cells of the preview in a container, from its tiles' names.
    std::set<Cell> cellsIn(const std::string& containerName) {
        std::set<Cell> cells;
        scene::GameObject* container = run().engine().tree().findAny(containerName);
        scene::GameObject* preview = container ? container->child(showLevelRoot()) : nullptr;
        if (!preview) return cells;
        for (const scene::GameObject* tile : preview->children())
            if (auto p = testing_support::parseTileName(tile->name()))
                cells.insert({p->layer, p->row, p->column});
        return cells;
    }
    static const char* showLevelRoot() { return "LevelContainer"; }

    std::set<Cell> cellsOfFile(const std::string& file) {
        auto& cached = layouts_[file];
        if (cached.empty()) {
            const Layout layout = LayoutFile::parse(*run().engine().resources().text("Levels/" + file));
            for (int l = 0; l < layout.layerCount; ++l)
                for (int r = 0; r < layout.cells[static_cast<std::size_t>(l)].rows(); ++r)
                    for (int c = 0; c < layout.cells[static_cast<std::size_t>(l)].columns(); ++c)
                        if (layout.cells[static_cast<std::size_t>(l)].at(r, c) == 1) cached.insert({l, r, c});
        }
        return cached;
    }
    // The level number (from 1) whose layout the container shows, 0 when none matches.
    int levelIn(const std::string& containerName) {
        const std::set<Cell> shown = cellsIn(containerName);
        const bool single = run().session().choices.singleSided();
        for (int n = 1; n <= 40; ++n)
            if (cellsOfFile((single ? "s" : "d") + std::to_string(n)) == shown) return n;
        return 0;
    }
    // Left, central and right levels, numbered from 1.
    std::array<int, 3> shown() {
        return {levelIn("LeftContainer"), levelIn("CentralContainer"), levelIn("RightContainer")};
    }

    scene::Vec2 screenPoint(scene::Vec3 world) {
        const scene::Vec3 p = run().engine().world().mainCamera()->worldToScreenPoint(world);
        return {p.x, p.y};
    }
    // A point of the touch zone above the previews, where no tile lies.
    scene::Vec2 touchZonePoint() {
        const scene::Vec3 zone = run().engine().tree().findAny("TouchZone")->transform().position();
        return screenPoint(zone + scene::Vec3(0.0f, 2.6f, 0.0f));
    }
    void swipeFrom(scene::Vec2 from, float dx) { run().driver().swipe(from, {dx, 1.0f}); }
    // Holds an arrow key through one frame.
    void holdKey(scene::Key k) {
        run().engine().input().frame().held[static_cast<int>(k)] = true;
        run().driver().frame();
    }
    int selectedNumber() { return run().session().choices.chosen().number; }
    std::optional<GameSettings::FormattedSetting> savedSettings() {
        const std::string path = data_.str() + "/game.settings";
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto read = GameSettings::SettingsEditor::bytesToSettings(bytes);
        if (!read) return std::nullopt;
        return std::move(read).value();
    }
    bool settingsWritten() { return std::filesystem::exists(data_.str() + "/game.settings"); }

    testing_support::TempDir data_;
    std::string assetRoot_ = scene::Resources::defaultRoot();
    int sound_ = 1;
    std::unique_ptr<GameRun> run_;
    std::map<std::string, std::set<Cell>> layouts_;
};

} // namespace menu_tests
