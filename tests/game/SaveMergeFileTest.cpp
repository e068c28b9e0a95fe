// The browser's store merges each file a tab writes with what another tab stored meanwhile, by the file's
// name and over its bytes (app::mergeSave); the rules themselves are the desktop's (tests/model).
#include "app/common/SaveMerge.h"

#include "state/MahjongLevels.h"
#include "state/PlayRecords.h"
#include "state/SettingsEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using GameSettings::FormattedSetting;
using GameSettings::PlayRecords;
using GameSettings::SettingsEditor;

std::string started(int n) {
    PlayRecords records;
    records.at(PlayRecords::kDual, "d1").started = n;
    return records.toJson();
}

std::string settings(bool secondSkin, bool d2Solved, const char* chosenDual = nullptr) {
    FormattedSetting record;
    record.levels = std::make_shared<levels::MahjongLevels>();
    record.levels->DualLevels.emplace();
    record.levels->SingleLevels.emplace();
    for (const char* file : {"d1", "d2"}) {
        levels::CatalogueLevel level;
        level.fileName = file;
        level.levelName = file;
        level.size = 1.0f;
        level.solved = d2Solved && std::string(file) == "d2";
        record.levels->DualLevels->push_back(level);
    }
    record.choices.skin = secondSkin ? GameSettings::Skin::SummerNight : GameSettings::Skin::BambooWoods;
    if (chosenDual) record.choices.dual = {std::string(chosenDual) == "d2" ? 1 : 0, chosenDual};
    return SettingsEditor::settingsToBytes(record);
}

TEST(SaveMergeFile, EachSaveFileOfTheDataFolderMergesByItsName) {
    // Records: tab 1 counted 5 starts from nothing while tab 2 stored its own 5.
    EXPECT_EQ(PlayRecords::fromJson(app::mergeSave("records.json", std::nullopt, started(5), started(5)))
                  ->get(PlayRecords::kDual, "d1")
                  .started,
              10);
    EXPECT_EQ(PlayRecords::fromJson(app::mergeSave("records.json", started(5), started(6), started(9)))
                  ->get(PlayRecords::kDual, "d1")
                  .started,
              10);

    // Settings: tab 2 did not touch the skin that tab 1 switched, and tab 1's solved level stays solved.
    const auto mergedRead = SettingsEditor::bytesToSettings(app::mergeSave(
        "game.settings", settings(false, false), settings(false, false), settings(true, true)));
    ASSERT_TRUE(mergedRead) << mergedRead.message();
    const FormattedSetting& merged = *mergedRead;
    EXPECT_EQ(merged.choices.skin, GameSettings::Skin::SummerNight);
    EXPECT_TRUE((*merged.levels->DualLevels)[1].solved);
    const auto switchedRead = SettingsEditor::bytesToSettings(
        app::mergeSave("game.settings", settings(true, false), settings(false, false), settings(true, true)));
    ASSERT_TRUE(switchedRead) << switchedRead.message();
    const FormattedSetting& switched = *switchedRead;
    EXPECT_EQ(switched.choices.skin, GameSettings::Skin::BambooWoods)
        << "this tab switched it back: its choice";
    EXPECT_TRUE((*switched.levels->DualLevels)[1].solved);

    // Preferences: the launch counter adds up, a choice is the changing tab's.
    const std::string prefs =
        app::mergeSave("preferences.json", std::string(R"({"GameLaunch": 3, "Sound": 1})"),
                       R"({"GameLaunch": 4, "Sound": 1})", std::string(R"({"GameLaunch": 5, "Sound": 0})"));
    EXPECT_NE(prefs.find("\"GameLaunch\": 6"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"Sound\": 0"), std::string::npos) << prefs;

    // Two tabs of a fresh profile, neither of which has read a file: tab 1 stored the second skin, then
    // tab 2, which only chose d2, writes; each keeps what it changed from a game with no file.
    const auto freshRead = SettingsEditor::bytesToSettings(
        app::mergeSave("game.settings", std::nullopt, settings(false, false, "d2"), settings(true, false)));
    ASSERT_TRUE(freshRead) << freshRead.message();
    const FormattedSetting& fresh = *freshRead;
    EXPECT_EQ(fresh.choices.skin, GameSettings::Skin::SummerNight) << "tab 1's skin";
    EXPECT_EQ(fresh.choices.dual.file, "d2") << "tab 2's level";
    EXPECT_EQ(fresh.choices.dual.number, 1);

    // Anything else, or a stored file that does not read, or nothing stored: this tab's file.
    EXPECT_EQ(app::mergeSave("tessora.log", std::string("a"), "b", std::string("c")), "b");
    EXPECT_EQ(app::mergeSave("records.json", std::nullopt, started(1), std::string("not json")), started(1));
    EXPECT_EQ(app::mergeSave("game.settings", std::nullopt, settings(true, false), std::string("\x01")),
              settings(true, false));
    EXPECT_EQ(app::mergeSave("records.json", std::nullopt, started(2), std::nullopt), started(2));
}

} // namespace
