// The settings file against the layout files shipped now: levels added or gone since the save,
// damaged layouts, level names in Latin-1, stored sizes that make no sense, and settings files that
// exist but cannot be read.
#include "BoardFixture.h"

#include "support/UnreadableFiles.h"

#include "model/SessionState.h"
#include "scene/Api.h"
#include "scene/FileIo.h"
#include "state/SettingsEditor.h"

#include "support/TwoProcesses.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace {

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
        session_ = std::make_shared<SessionState>(dataFolder());
    }
    std::string dataDir() const { return dataFolder(); }
    std::string path() const { return session_->editor.settingsPath(); }
    SessionState& session() { return *session_; }
    const SessionState& session() const { return *session_; }

    // What the new-game screen does at every set-up: build from the layout files, then load.
    void openNewGame() {
        session().catalogue = std::make_shared<levels::MahjongLevels>();
        session().catalogue->initializeLevels(resources());
        session().loadSettings();
    }
    // A new run of the game: a fresh session on the same data folder.
    void restart() {
        session_ = std::make_shared<SessionState>(dataFolder());
        scene::Log::clear();
        openNewGame();
    }

    // Shared, so that a test can keep two copies of the game and take turns with them.
    std::shared_ptr<SessionState> session_;
    std::vector<std::string> dualFiles() const {
        std::vector<std::string> out;
        for (const auto& e : *session().catalogue->DualLevels) out.push_back(e.fileName);
        return out;
    }
    const levels::CatalogueLevel& dual(std::size_t i) const { return session().catalogue->DualLevels->at(i); }
};

TEST_F(SavedCatalogueTest, LevelsShippedLaterAppearAndFlagsAndSelectionsFollowTheirFileNames) {
    for (const char* f : {"d1", "d2", "d3", "s1"}) writeLevel(f, std::string("Level ") + f + kLevel);
    openNewGame();
    session().catalogue->DualLevels->at(1).solved = true; // d2 won
    session().catalogue->DualLevels->at(2).solved = true; // d3 won
    session().choices.dual.number = 2;
    session().choices.dual.file = "d3";
    session().saveSettings();

    // An update ships d4.
    writeLevel("d4", std::string("Level d4") + kLevel);
    restart();
    EXPECT_EQ(dualFiles(), (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
    EXPECT_TRUE(dual(1).solved);
    EXPECT_TRUE(dual(2).solved);
    EXPECT_FALSE(dual(3).solved);
    EXPECT_EQ(session().choices.dual.number, 2);
    EXPECT_TRUE(scene::Log::lines().empty());

    // d2 is damaged: it is left out, d3 keeps its flag and the selection moves with it.
    writeLevel("d2", "Broken\nno layers\n");
    restart();
    EXPECT_EQ(dualFiles(), (std::vector<std::string>{"d1", "d3", "d4"}));
    EXPECT_TRUE(dual(1).solved);
    EXPECT_EQ(session().choices.dual.number, 1);
    EXPECT_EQ(session().choices.dual.file, "d3");
    EXPECT_TRUE(scene::Log::contains("Levels/d2"));
    EXPECT_TRUE(scene::Log::contains("stored level d2 (Level d2) has no layout file now"));
    EXPECT_EQ(session().catalogue->SingleLevels->size(), 1u);

    // d4 is gone; the selection on it starts at the first level.
    session().choices.dual.number = 2;
    session().choices.dual.file = "d4";
    session().saveSettings();
    std::filesystem::remove(std::filesystem::path(engine().resources().root()) / "Levels" / "d4.txt");
    restart();
    EXPECT_EQ(dualFiles(), (std::vector<std::string>{"d1", "d3"}));
    EXPECT_EQ(session().choices.dual.number, 0);
    EXPECT_TRUE(scene::Log::contains("stored levels d4 (Level d4), d2 (Level d2) have no layout file now"));

    // d2 is mended: it is back in its place, won, though saves were made while it was out.
    session().saveSettings();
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
    const float stored[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            1e30f, -1.0f, 0.75f};
    for (std::size_t i = 0; i < 5; ++i) session().catalogue->DualLevels->at(i).size = stored[i];
    // The writer refuses what is not finite, so the file is made by hand as a damaged one would be.
    GameSettings::FormattedSetting record;
    record.levels = session().catalogue;
    auto finite = std::make_shared<levels::MahjongLevels>(*session().catalogue);
    for (auto& e : *finite->DualLevels)
        if (!std::isfinite(e.size)) e.size = 7.0f;
    record.levels = finite;
    std::string bytes = SettingsEditor::settingsToBytes(record);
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
    ASSERT_EQ(session().catalogue->DualLevels->size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(dual(i).size, computed) << i;
    EXPECT_EQ(dual(4).size, 0.75f) << "a sensible stored size is kept";
    EXPECT_TRUE(scene::fileExists(path())) << "the file is not set aside for it";
}

TEST_F(SavedCatalogueTest, ALatin1LevelNameNoLongerMakesTheSaveUnreadable) {
    writeLevel("d1", std::string("Caf\xE9") + kLevel);
    openNewGame();
    session().catalogue->DualLevels->at(0).solved = true;
    session().saveSettings();
    restart();
    EXPECT_TRUE(dual(0).solved) << logText();
    EXPECT_EQ(dual(0).levelName, "Caf\xC3\xA9");
    EXPECT_FALSE(scene::fileExists(path() + ".bad-1"));
}

TEST_F(SavedCatalogueTest, TheWriterRefusesWhatTheReaderWouldRefuseAndKeepsThePreviousFile) {
    writeLevel("d1", std::string("Level") + kLevel);
    openNewGame();
    session().saveSettings();
    const auto before = scene::readWholeFile(path());
    ASSERT_TRUE(before);
    struct Case {
        const char* name;
        void (*spoil)(SessionState&);
        const char* logged;
    };
    const Case cases[] = {
        {"name", [](SessionState& s) { s.catalogue->DualLevels->at(0).levelName = "Caf\xE9"; },
         "levelName is not UTF-8"},
        {"file", [](SessionState& s) { s.choices.dual.file = "d\xFF"; },
         "SelectedDualLevelFile is not UTF-8"},
        {"size", [](SessionState& s) { s.catalogue->DualLevels->at(0).size = std::nanf(""); },
         "size is not a finite number"},
    };
    for (const Case& c : cases) {
        restart();
        c.spoil(session());
        session().saveSettings();
        EXPECT_TRUE(scene::Log::contains(c.logged)) << c.name << ": " << logText();
        EXPECT_EQ(scene::readWholeFile(path()), before) << c.name;
    }
}

TEST_F(SavedCatalogueTest, AnUnreadableSettingsFileIsNeverReplacedByDefaults) {
    writeLevel("d1", std::string("Level") + kLevel);
    for (const auto& kind : testing_support::unreadableKinds()) {
        if (!kind.make(path())) continue;
        restart();
        EXPECT_EQ(session().catalogue->DualLevels->size(), 1u) << kind.name << ": the levels just built";
        session().saveSettings();
        openNewGame(); // a second visit of the screen
        session().saveSettings();
        EXPECT_TRUE(testing_support::stillThere(path(), kind)) << kind.name;
        EXPECT_EQ(scene::Log::lines().size(), 1u) << kind.name << ": " << logText();
        EXPECT_TRUE(scene::Log::contains("cannot read " + path())) << kind.name;
        EXPECT_FALSE(scene::fileExists(path() + ".bad-1")) << kind.name;
        testing_support::removeThing(path());
        // Once it is gone, saving works again.
        openNewGame();
        session().saveSettings();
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
    std::filesystem::last_write_time(stale,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    openNewGame();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(scene::Log::contains("removed " + stale));
    session().catalogue->DualLevels->at(0).solved = true;
    session().saveSettings();
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_TRUE(scene::fileExists(target));
    restart();
    EXPECT_TRUE(dual(0).solved);
}

TEST_F(SavedCatalogueTest, ALevelFileMissingForOneRunTakesNoProgressWithIt) {
    constexpr int kLevels = 12;
    for (int n = 1; n <= kLevels; ++n)
        writeLevel("d" + std::to_string(n), "Level d" + std::to_string(n) + kLevel);
    openNewGame();
    for (auto& e : *session().catalogue->DualLevels) e.solved = true;
    session().saveSettings();

    // d5 is missing for a run: the gap ends the list, and a skin switch saves.
    const auto d5 = std::filesystem::path(engine().resources().root()) / "Levels" / "d5.txt";
    std::filesystem::rename(d5, d5.string() + ".away");
    restart();
    EXPECT_EQ(dualFiles(), (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
    EXPECT_TRUE(scene::Log::contains("stored levels d5 (Level d5), d6 (Level d6)"));
    session().choices.skin = GameSettings::Skin::SummerNight;
    session().saveSettings();
    restart(); // and another run without it
    session().saveSettings();

    // Back with the file, every level is there again, solved.
    std::filesystem::rename(d5.string() + ".away", d5);
    restart();
    ASSERT_EQ(session().catalogue->DualLevels->size(), static_cast<std::size_t>(kLevels));
    for (int i = 0; i < kLevels; ++i) EXPECT_TRUE(dual(static_cast<std::size_t>(i)).solved) << i;
    EXPECT_EQ(session().choices.skin, GameSettings::Skin::SummerNight);
    EXPECT_TRUE(session().catalogue->UnlistedDual.empty());
}

TEST_F(SavedCatalogueTest, AWinInOneCopyOutlivesASkinSwitchInAnotherThatReadTheFileBefore) {
    for (const char* f : {"d1", "d2", "d3"}) writeLevel(f, std::string("Level ") + f + kLevel);
    // Two copies of the game, each with its own session.
    openNewGame();
    const auto first = session_;
    session_ = std::make_shared<SessionState>(dataFolder());
    openNewGame();
    const auto second = session_;

    session_ = first; // plays d2 and wins it
    session().choices.dual.number = 1;
    session().choices.dual.file = "d2";
    session().saveSettings();
    session().catalogue->DualLevels->at(1).solved = true;
    session().saveSettings();

    session_ = second; // still shows d2 unsolved, and switches the skin
    session().choices.skin = GameSettings::Skin::SummerNight;
    session().saveSettings();
    EXPECT_TRUE(dual(1).solved) << "the other copy's win shows here too";

    session_ = first; // a second win: its skin is the one the other copy chose, its level its own
    session().catalogue->DualLevels->at(2).solved = true;
    session().saveSettings();

    restart();
    EXPECT_TRUE(dual(1).solved);
    EXPECT_TRUE(dual(2).solved);
    EXPECT_FALSE(dual(0).solved);
    EXPECT_EQ(session().choices.skin, GameSettings::Skin::SummerNight);
    EXPECT_EQ(session().choices.dual.file, "d2");
}

TEST_F(SavedCatalogueTest, TwoProcessesSavingAtOnceKeepEveryWin) {
    constexpr int kLevels = 30;
    for (int n = 1; n <= kLevels; ++n)
        writeLevel("d" + std::to_string(n), "Level d" + std::to_string(n) + kLevel);
    openNewGame();
    session().saveSettings();
    // One process wins the odd levels, the other the even ones, each saving after each win, as the
    // win dialog does; the second also switches the skin back and forth.
    auto winEvery = [this](int first) {
        return [this, first] {
            openNewGame();
            for (int i = first; i < kLevels; i += 2) {
                session().catalogue->DualLevels->at(static_cast<std::size_t>(i)).solved = true;
                session().saveSettings();
                if (first == 1) {
                    session().choices.skin = session().choices.skin == GameSettings::Skin::SummerNight
                                                 ? GameSettings::Skin::BambooWoods
                                                 : GameSettings::Skin::SummerNight;
                    session().saveSettings();
                }
            }
        };
    };
    ASSERT_TRUE(testing_support::runAtOnce({winEvery(0), winEvery(1)}));
    restart();
    for (int i = 0; i < kLevels; ++i) EXPECT_TRUE(dual(static_cast<std::size_t>(i)).solved) << i;
    EXPECT_EQ(session().choices.skin, GameSettings::Skin::SummerNight) << "switched fifteen times";
}

} // namespace
