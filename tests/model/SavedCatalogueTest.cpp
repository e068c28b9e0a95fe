// The settings file against the layout files shipped now: levels added or gone since the save,
// damaged layouts, level names in Latin-1, stored sizes that make no sense, and settings files that
// exist but cannot be read.
#include "BoardFixture.h"

#include "support/UnreadableFiles.h"

#include "scene/Api.h"
#include "scene/FileIo.h"
#include "state/CurrentState.h"
#include "state/SettingsEditor.h"

#include "support/TwoProcesses.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace {

using GameSettings::CurrentState;
using GameSettings::SettingsEditor;

std::string logText() {
    std::string out;
    for (const auto& line : scene::Log::lines()) out += line + "\n";
    return out;
}

constexpr const char* kLevel = "\n1\n1\n2\n4\n11\n"; // one layer of two tiles, after the name

class SavedCatalogueTest : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        std::filesystem::create_directories(dataDir());
    }
    std::string dataDir() { return engine().device().dataFolder(); }
    std::string path() { return SettingsEditor(dataDir()).settingsPath(); }

    // What the new-game screen does at every set-up: build from the layout files, then load.
    void openNewGame() {
        CurrentState::levels = std::make_shared<levels::MahjongLevels>();
        CurrentState::levels->initializeLevels(engine().resources());
        CurrentState::editor = std::make_shared<SettingsEditor>(dataDir());
        CurrentState::editor->LoadSettingsFromDisk();
    }
    void restart() {
        CurrentState::reset();
        scene::Log::clear();
        openNewGame();
    }
    std::vector<std::string> dualFiles() const {
        std::vector<std::string> out;
        for (const auto& e : *CurrentState::levels->DualLevels) out.push_back(e.fileName);
        return out;
    }
    const levels::DualLevel& dual(std::size_t i) const { return CurrentState::levels->DualLevels->at(i); }
};

TEST_F(SavedCatalogueTest, LevelsShippedLaterAppearAndFlagsAndSelectionsFollowTheirFileNames) {
    for (const char* f : {"d1", "d2", "d3", "s1"}) writeLevel(f, std::string("Level ") + f + kLevel);
    openNewGame();
    CurrentState::levels->DualLevels->at(1).solved = true; // d2 won
    CurrentState::levels->DualLevels->at(2).solved = true; // d3 won
    CurrentState::SelectedDualLevelNumber = 2;
    CurrentState::SelectedDualLevelFile = "d3";
    CurrentState::editor->SaveSettingsToDisk();

    // An update ships d4.
    writeLevel("d4", std::string("Level d4") + kLevel);
    restart();
    EXPECT_EQ(dualFiles(), (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
    EXPECT_TRUE(dual(1).solved);
    EXPECT_TRUE(dual(2).solved);
    EXPECT_FALSE(dual(3).solved);
    EXPECT_EQ(CurrentState::SelectedDualLevelNumber, 2);
    EXPECT_TRUE(scene::Log::lines().empty());

    // d2 is damaged: it is left out, d3 keeps its flag and the selection moves with it.
    writeLevel("d2", "Broken\nno layers\n");
    restart();
    EXPECT_EQ(dualFiles(), (std::vector<std::string>{"d1", "d3", "d4"}));
    EXPECT_TRUE(dual(1).solved);
    EXPECT_EQ(CurrentState::SelectedDualLevelNumber, 1);
    EXPECT_EQ(CurrentState::SelectedDualLevelFile, "d3");
    EXPECT_TRUE(scene::Log::contains("Levels/d2"));
    EXPECT_TRUE(scene::Log::contains("stored level d2 (Level d2) has no layout file now"));
    EXPECT_EQ(CurrentState::levels->SingleLevels->size(), 1u);

    // d4 is gone; the selection on it starts at the first level.
    CurrentState::SelectedDualLevelNumber = 2;
    CurrentState::SelectedDualLevelFile = "d4";
    CurrentState::editor->SaveSettingsToDisk();
    std::filesystem::remove(std::filesystem::path(engine().resources().root()) / "Levels" / "d4.txt");
    restart();
    EXPECT_EQ(dualFiles(), (std::vector<std::string>{"d1", "d3"}));
    EXPECT_EQ(CurrentState::SelectedDualLevelNumber, 0);
    EXPECT_TRUE(scene::Log::contains("stored levels d4 (Level d4), d2 (Level d2) have no layout file now"));

    // d2 is mended: it is back in its place, won, though saves were made while it was out.
    CurrentState::editor->SaveSettingsToDisk();
    writeLevel("d2", std::string("Level d2") + kLevel);
    restart();
    EXPECT_EQ(dualFiles(), (std::vector<std::string>{"d1", "d2", "d3"}));
    EXPECT_TRUE(dual(1).solved);
}

TEST_F(SavedCatalogueTest, StoredSizesThatMakeNoSenseGiveWayToTheComputedOnes) {
    for (const char* f : {"d1", "d2", "d3", "d4", "d5"}) writeLevel(f, std::string("Level ") + f + kLevel);
    openNewGame();
    const float computed = dual(0).size;
    ASSERT_GT(computed, 0.0f);
    const float stored[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f,
                            -1.0f, 0.75f};
    for (std::size_t i = 0; i < 5; ++i) CurrentState::levels->DualLevels->at(i).size = stored[i];
    // The writer refuses what is not finite, so the file is made by hand as a damaged one would be.
    GameSettings::FormattedSetting record;
    record.levels = CurrentState::levels;
    auto finite = std::make_shared<levels::MahjongLevels>(*CurrentState::levels);
    for (auto& e : *finite->DualLevels)
        if (!std::isfinite(e.size)) e.size = 7.0f;
    record.levels = finite;
    std::string bytes = SettingsEditor::SettingsToBytes(record);
    // Overwrite the two 7.0f sizes with a NaN and an infinity, as a damaged file might hold them.
    const std::string seven("\x00\x00\xE0\x40", 4);
    const std::string nan("\x00\x00\xC0\x7F", 4), inf("\x00\x00\x80\x7F", 4);
    const auto first = bytes.find(seven);
    ASSERT_NE(first, std::string::npos);
    bytes.replace(first, 4, nan);
    const auto second = bytes.find(seven);
    ASSERT_NE(second, std::string::npos);
    bytes.replace(second, 4, inf);
    ASSERT_TRUE(scene::writeFileAtomic(path(), bytes));

    restart();
    ASSERT_EQ(CurrentState::levels->DualLevels->size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(dual(i).size, computed) << i;
    EXPECT_EQ(dual(4).size, 0.75f) << "a sensible stored size is kept";
    EXPECT_TRUE(scene::fileExists(path())) << "the file is not set aside for it";
}

TEST_F(SavedCatalogueTest, ALatin1LevelNameNoLongerMakesTheSaveUnreadable) {
    writeLevel("d1", std::string("Caf\xE9") + kLevel);
    openNewGame();
    CurrentState::levels->DualLevels->at(0).solved = true;
    CurrentState::editor->SaveSettingsToDisk();
    restart();
    EXPECT_TRUE(dual(0).solved) << logText();
    EXPECT_EQ(dual(0).levelName, "Caf\xC3\xA9");
    EXPECT_FALSE(scene::fileExists(path() + ".bad-1"));
}

TEST_F(SavedCatalogueTest, TheWriterRefusesWhatTheReaderWouldRefuseAndKeepsThePreviousFile) {
    writeLevel("d1", std::string("Level") + kLevel);
    openNewGame();
    CurrentState::editor->SaveSettingsToDisk();
    const auto before = scene::readWholeFile(path());
    ASSERT_TRUE(before);
    struct Case {
        const char* name;
        void (*spoil)();
        const char* logged;
    };
    const Case cases[] = {
        {"name", [] { CurrentState::levels->DualLevels->at(0).levelName = "Caf\xE9"; }, "levelName is not UTF-8"},
        {"file", [] { CurrentState::SelectedDualLevelFile = "d\xFF"; }, "SelectedDualLevelFile is not UTF-8"},
        {"size", [] { CurrentState::levels->DualLevels->at(0).size = std::nanf(""); }, "size is not a finite number"},
    };
    for (const Case& c : cases) {
        restart();
        c.spoil();
        CurrentState::editor->SaveSettingsToDisk();
        EXPECT_TRUE(scene::Log::contains(c.logged)) << c.name << ": " << logText();
        EXPECT_EQ(scene::readWholeFile(path()), before) << c.name;
    }
}

TEST_F(SavedCatalogueTest, AnUnreadableSettingsFileIsNeverReplacedByDefaults) {
    writeLevel("d1", std::string("Level") + kLevel);
    for (const auto& kind : testing_support::unreadableKinds()) {
        if (!kind.make(path())) continue;
        restart();
        EXPECT_EQ(CurrentState::levels->DualLevels->size(), 1u) << kind.name << ": the levels just built";
        CurrentState::editor->SaveSettingsToDisk();
        openNewGame(); // a second visit of the screen
        CurrentState::editor->SaveSettingsToDisk();
        EXPECT_TRUE(testing_support::stillThere(path(), kind)) << kind.name;
        EXPECT_EQ(scene::Log::lines().size(), 1u) << kind.name << ": " << logText();
        EXPECT_TRUE(scene::Log::contains("cannot read " + path())) << kind.name;
        EXPECT_FALSE(scene::fileExists(path() + ".bad-1")) << kind.name;
        testing_support::removeThing(path());
        // Once it is gone, saving works again.
        openNewGame();
        CurrentState::editor->SaveSettingsToDisk();
        EXPECT_TRUE(scene::fileExists(path())) << kind.name;
        std::filesystem::remove(path());
    }
}

TEST_F(SavedCatalogueTest, ASymlinkedSettingsFileIsWrittenThroughAndStaleTemporariesAreRemoved) {
    writeLevel("d1", std::string("Level") + kLevel);
    const std::string target = dataDir() + "/synced/game.settings";
    std::filesystem::create_directories(dataDir() + "/synced");
    std::filesystem::create_symlink("synced/game.settings", path());
    const std::string stale = target + ".tmp-2147483647";
    std::ofstream(stale) << "half a save";
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    openNewGame();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(scene::Log::contains("removed " + stale));
    CurrentState::levels->DualLevels->at(0).solved = true;
    CurrentState::editor->SaveSettingsToDisk();
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_TRUE(scene::fileExists(target));
    restart();
    EXPECT_TRUE(dual(0).solved);
}

TEST_F(SavedCatalogueTest, ALevelFileMissingForOneRunTakesNoProgressWithIt) {
    constexpr int kLevels = 12;
    for (int n = 1; n <= kLevels; ++n) writeLevel("d" + std::to_string(n), "Level d" + std::to_string(n) + kLevel);
    openNewGame();
    for (auto& e : *CurrentState::levels->DualLevels) e.solved = true;
    CurrentState::editor->SaveSettingsToDisk();

    // d5 is missing for a run: the gap ends the list, and a skin switch saves.
    const auto d5 = std::filesystem::path(engine().resources().root()) / "Levels" / "d5.txt";
    std::filesystem::rename(d5, d5.string() + ".away");
    restart();
    EXPECT_EQ(dualFiles(), (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
    EXPECT_TRUE(scene::Log::contains("stored levels d5 (Level d5), d6 (Level d6)"));
    CurrentState::gui_switcher1 = true;
    CurrentState::editor->SaveSettingsToDisk();
    restart(); // and another run without it
    CurrentState::editor->SaveSettingsToDisk();

    // Back with the file, every level is there again, solved.
    std::filesystem::rename(d5.string() + ".away", d5);
    restart();
    ASSERT_EQ(CurrentState::levels->DualLevels->size(), static_cast<std::size_t>(kLevels));
    for (int i = 0; i < kLevels; ++i) EXPECT_TRUE(dual(static_cast<std::size_t>(i)).solved) << i;
    EXPECT_TRUE(CurrentState::gui_switcher1);
    EXPECT_TRUE(CurrentState::levels->UnlistedDual.empty());
}

// One copy of the game's shared state and editor, so that two can take turns in one test.
struct Copy {
    GameSettings::FormattedSetting state;
    std::shared_ptr<SettingsEditor> editor;
    void enter() const {
        CurrentState::levels = state.levels;
        CurrentState::SelectedDualLevelNumber = state.SelectedDualLevelNumber;
        CurrentState::SelectedDualLevelFile = state.SelectedDualLevelFile;
        CurrentState::gui_switcher1 = state.gui_switcher1;
        CurrentState::gui_switcher2 = state.gui_switcher2;
        CurrentState::editor = editor;
    }
    void leave() {
        state.levels = CurrentState::levels;
        state.SelectedDualLevelNumber = CurrentState::SelectedDualLevelNumber;
        state.SelectedDualLevelFile = CurrentState::SelectedDualLevelFile;
        state.gui_switcher1 = CurrentState::gui_switcher1;
        state.gui_switcher2 = CurrentState::gui_switcher2;
        editor = CurrentState::editor;
    }
};

TEST_F(SavedCatalogueTest, AWinInOneCopyOutlivesASkinSwitchInAnotherThatReadTheFileBefore) {
    for (const char* f : {"d1", "d2", "d3"}) writeLevel(f, std::string("Level ") + f + kLevel);
    Copy first, second;
    openNewGame();
    first.leave();
    CurrentState::reset();
    openNewGame();
    second.leave();

    first.enter(); // plays d2 and wins it
    CurrentState::SelectedDualLevelNumber = 1;
    CurrentState::SelectedDualLevelFile = "d2";
    CurrentState::editor->SaveSettingsToDisk();
    CurrentState::levels->DualLevels->at(1).solved = true;
    CurrentState::editor->SaveSettingsToDisk();
    first.leave();

    second.enter(); // still shows d2 unsolved, and switches the skin
    CurrentState::gui_switcher1 = true;
    CurrentState::editor->SaveSettingsToDisk();
    EXPECT_TRUE(dual(1).solved) << "the other copy's win shows here too";
    second.leave();

    first.enter(); // a second win: its skin is the one the other copy chose, its level its own
    CurrentState::levels->DualLevels->at(2).solved = true;
    CurrentState::editor->SaveSettingsToDisk();

    restart();
    EXPECT_TRUE(dual(1).solved);
    EXPECT_TRUE(dual(2).solved);
    EXPECT_FALSE(dual(0).solved);
    EXPECT_TRUE(CurrentState::gui_switcher1);
    EXPECT_EQ(CurrentState::SelectedDualLevelFile, "d2");
}

TEST_F(SavedCatalogueTest, TwoProcessesSavingAtOnceKeepEveryWin) {
    constexpr int kLevels = 30;
    for (int n = 1; n <= kLevels; ++n) writeLevel("d" + std::to_string(n), "Level d" + std::to_string(n) + kLevel);
    openNewGame();
    CurrentState::editor->SaveSettingsToDisk();
    // One process wins the odd levels, the other the even ones, each saving after each win, as the
    // win dialog does; the second also switches the skin back and forth.
    auto winEvery = [this](int first) {
        return [this, first] {
            openNewGame();
            for (int i = first; i < kLevels; i += 2) {
                CurrentState::levels->DualLevels->at(static_cast<std::size_t>(i)).solved = true;
                CurrentState::editor->SaveSettingsToDisk();
                if (first == 1) {
                    CurrentState::gui_switcher1 = !CurrentState::gui_switcher1;
                    CurrentState::editor->SaveSettingsToDisk();
                }
            }
        };
    };
    ASSERT_TRUE(testing_support::runAtOnce({winEvery(0), winEvery(1)}));
    restart();
    for (int i = 0; i < kLevels; ++i) EXPECT_TRUE(dual(static_cast<std::size_t>(i)).solved) << i;
    EXPECT_TRUE(CurrentState::gui_switcher1) << "switched fifteen times";
}

} // namespace
