// Two copies of the game on one data folder: the merge rules on their own, then two processes counting
// and saving at the same time, and a lock that cannot be had.
#include "support/HeadlessGame.h"
#include "support/TwoProcesses.h"

#include "scene/FileIo.h"
#include "scene/Log.h"
#include "state/PlayRecords.h"
#include "state/SaveMerge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>

namespace {

using GameSettings::LevelRecord;
using GameSettings::PlayRecords;

// The tests below pass {} as bestTime for a level that has no time.
LevelRecord record(int started, int won, int lost, std::optional<int> bestTime) {
    return {.started = started, .won = won, .lost = lost, .bestTime = bestTime};
}

// Wraps a record as the sole entry, double-sided d1, because the merge takes whole sets of records
// and not single levels.
PlayRecords one(const LevelRecord& r) {
    PlayRecords out;
    out.at(PlayRecords::kDual, "d1") = r;
    return out;
}

// A merged count is the stored one plus what this copy added since its base. When both counted,
// started is 5 + (4 - 2) = 7, won 3 + (2 - 1) = 4 and lost 0 + (1 - 0) = 1. Times do not add up:
// the lower of 45 and 30 is kept.
TEST(SaveMerge, RecordsAddUpWhatEachCopyCountedAndKeepTheLowerTime) {
    struct Case {
        const char* name;
        LevelRecord base, mine, stored, merged;
    };
    // The edge cases guard the arithmetic. INT_MAX new starts on top of 5 stay at INT_MAX instead
    // of overflowing. A count that fell from 5 to 1 adds nothing, rather than taking 4 off the
    // stored 5. Times of 0 and -3 are treated as absent, so neither wins as the lowest.
    const Case cases[] = {
        {"only this copy counted", record(2, 1, 0, 50), record(3, 2, 0, 40), record(2, 1, 0, 50),
         record(3, 2, 0, 40)},
        {"only the other counted", record(2, 1, 0, 50), record(2, 1, 0, 50), record(4, 1, 1, 50),
         record(4, 1, 1, 50)},
        {"both counted", record(2, 1, 0, 50), record(4, 2, 1, 45), record(5, 3, 0, 30), record(7, 4, 1, 30)},
        {"this copy's time is lower", record(0, 0, 0, {}), record(1, 1, 0, 20), record(1, 1, 0, 35),
         record(2, 2, 0, 20)},
        {"the other has the only time", record(0, 0, 0, {}), record(1, 0, 0, {}), record(0, 1, 0, 35),
         record(1, 1, 0, 35)},
        {"times of zero or less are none", record(0, 0, 0, {}), record(0, 1, 0, 0), record(0, 1, 0, -3),
         record(0, 2, 0, {})},
        {"counts stop at the largest int", record(0, 0, 0, {}), record(INT_MAX, 0, 0, {}),
         record(5, 0, 0, {}), record(INT_MAX, 0, 0, {})},
        {"a count this copy lowered lowers nothing", record(5, 0, 0, {}), record(1, 0, 0, {}),
         record(5, 0, 0, {}), record(5, 0, 0, {})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            GameSettings::mergeRecords(one(c.base), one(c.mine), one(c.stored)).get(PlayRecords::kDual, "d1"),
            c.merged)
            << c.name;

    // Levels only one side knows are kept, in either mode.
    PlayRecords mine, stored;
    mine.at(PlayRecords::kSingle, "s2") = record(1, 0, 0, {});
    stored.at(PlayRecords::kDual, "d9") = record(3, 1, 0, 12);
    // With an empty base, all that this copy holds counts as new, so its single start on s2 is
    // carried over in full.
    const PlayRecords merged = GameSettings::mergeRecords(PlayRecords{}, mine, stored);
    EXPECT_EQ(merged.get(PlayRecords::kSingle, "s2"), record(1, 0, 0, {}));
    EXPECT_EQ(merged.get(PlayRecords::kDual, "d9"), record(3, 1, 0, 12));
}

// Builds a catalogue from pairs of file name and solved flag. Just the double-sided list is
// filled; the single-sided one exists but stays empty.
levels::MahjongLevels catalogue(std::initializer_list<std::pair<const char*, bool>> dual) {
    levels::MahjongLevels c;
    // Both lists are optionals and have to be given a value before anything can be pushed into
    // them or read from them.
    c.DualLevels.emplace();
    c.SingleLevels.emplace();
    for (const auto& [file, solved] : dual) {
        levels::CatalogueLevel e;
        e.fileName = file;
        e.levelName = std::string("Level ") + file;
        e.solved = solved;
        c.DualLevels->push_back(e);
    }
    return c;
}

// Reduces a list to file names and solved flags, in order, so a comparison covers these two and
// ignores the level names and sizes.
std::vector<std::pair<std::string, bool>> entries(const std::vector<levels::CatalogueLevel>& list) {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& e : list) out.emplace_back(e.fileName, e.solved);
    return out;
}

// The listed levels follow this copy's own list, and a level is solved if either side says so.
// Stored levels that this copy does not list go to its unlisted ones instead of being dropped.
TEST(SaveMerge, ASolvedFlagIsNeverUnsetAndNoStoredLevelIsDropped) {
    using Entries = std::vector<std::pair<std::string, bool>>;
    levels::MahjongLevels mine = catalogue({{"d1", false}, {"d2", true}, {"d3", false}});
    // A level this copy knows of but does not list. The stored side has the same d7 unsolved, so
    // it must come out once, and still solved.
    mine.UnlistedDual.push_back(catalogue({{"d7", true}}).DualLevels->front());
    // The other copy won d1 and d3, lists d4 (an update it has), and wrote d7 and d8 among its list.
    const levels::MahjongLevels stored =
        catalogue({{"d1", true}, {"d2", false}, {"d3", true}, {"d4", true}, {"d7", false}, {"d8", true}});
    const levels::MahjongLevels merged = GameSettings::mergeCatalogue(mine, stored);
    EXPECT_EQ(entries(*merged.DualLevels), (Entries{{"d1", true}, {"d2", true}, {"d3", true}}));
    // d7 was already unlisted here and stays first; d4 and d8 follow in their stored order.
    EXPECT_EQ(entries(merged.UnlistedDual), (Entries{{"d7", true}, {"d4", true}, {"d8", true}}));
    // As the file holds it: the unlisted ones after the listed ones.
    EXPECT_EQ(entries(*merged.forFile().DualLevels),
              (Entries{{"d1", true}, {"d2", true}, {"d3", true}, {"d7", true}, {"d4", true}, {"d8", true}}));
}

// A three-way merge, choice by choice: where this copy differs from the base its value is taken,
// otherwise the stored one. Both sides change different things here, so both sets of changes must
// survive.
TEST(SaveMerge, EachChoiceIsTheCopysThatChangedIt) {
    GameSettings::FormattedSetting base;
    base.choices.dual.number = 1;
    base.choices.dual.file = "d2";
    // Both sides start equal to the base, so the assignments below are the whole difference
    // between them.
    GameSettings::FormattedSetting mine = base, stored = base;
    mine.choices.dual.number = 4; // this copy started d5
    mine.choices.dual.file = "d5";
    stored.choices.skin = GameSettings::Skin::SummerNight; // the other switched the skin and the mode
    stored.choices.mode = GameSettings::Mode::SingleSided;
    stored.choices.single.number = 2;
    stored.choices.single.file = "s3";
    const auto merged = GameSettings::mergeSettings(base, mine, stored);
    EXPECT_EQ(merged.choices.dual.file, "d5");
    // The number has to come from the same side as the file name, or the two would point at
    // different levels.
    EXPECT_EQ(merged.choices.dual.number, 4);
    EXPECT_EQ(merged.choices.skin, GameSettings::Skin::SummerNight);
    EXPECT_TRUE(merged.choices.singleSided());
    EXPECT_EQ(merged.choices.single.file, "s3");
    // Without a base this copy started from a game with no file: it changed only its double-sided level,
    // so the other copy's skin, mode and single-sided level stay.
    const auto unknown = GameSettings::mergeSettings(std::nullopt, mine, stored);
    // This copy's skin and mode still have their default values, which count as unchanged when
    // there is no base to compare with.
    EXPECT_EQ(unknown.choices.dual.file, "d5");
    EXPECT_EQ(unknown.choices.dual.number, 4);
    EXPECT_EQ(unknown.choices.skin, GameSettings::Skin::SummerNight);
    EXPECT_TRUE(unknown.choices.singleSided());
    EXPECT_EQ(unknown.choices.single.file, "s3");
    EXPECT_EQ(unknown.choices.single.number, 2);
}

// Number 0 without a file name and number 0 with d1 mean the same level when d1 comes first in
// this copy's catalogue. Filling in the name is then no change, and the stored d5 is kept.
TEST(SaveMerge, ALevelChoiceIsTheLevelItNamesInThisCopysCatalogue) {
    // A game with no file names no level file until the carousel shows the first level: that is no
    // change, and the other copy's chosen level stays.
    using GameSettings::LevelChoice;
    struct Case {
        const char* name;
        std::optional<LevelChoice> base; // none: no file read or written
        LevelChoice mine;
        const char* merged;
    };
    // From no file to {1, "d2"} is a real choice, since a fresh game stands at number 0, so d2
    // wins. Going from d2 back to {0, "d1"} is one as well: the first level counts as chosen when
    // the base named another.
    const Case cases[] = {
        {"no file, the carousel showed the first level", std::nullopt, {0, "d1"}, "d5"},
        {"read no file, then the carousel showed the first level",
         LevelChoice{0, std::nullopt},
         {0, "d1"},
         "d5"},
        {"no file, the carousel not shown", std::nullopt, {0, std::nullopt}, "d5"},
        {"no file, this copy chose the second level", std::nullopt, {1, "d2"}, "d2"},
        {"read the second level, chose the first", LevelChoice{1, "d2"}, {0, "d1"}, "d1"},
        {"read the second level, kept it", LevelChoice{1, "d2"}, {1, "d2"}, "d5"},
    };
    for (const Case& c : cases) {
        std::optional<GameSettings::FormattedSetting> base;
        // A case without a base leaves the optional empty, which is not the same as a base whose
        // choice names no file; the first two cases cover one each.
        if (c.base) base.emplace().choices.dual = *c.base;
        GameSettings::FormattedSetting mine, stored;
        // Gives the merge the list in which number 0 is d1. The stored d5 is not in it, yet is
        // still kept where this copy changed nothing.
        mine.levels =
            std::make_shared<levels::MahjongLevels>(catalogue({{"d1", false}, {"d2", false}, {"d3", false}}));
        mine.choices.dual = c.mine;
        stored.choices.dual = {4, "d5"};
        EXPECT_EQ(GameSettings::mergeSettings(base, mine, stored).choices.dual.file, c.merged) << c.name;
    }
}

class TwoCopiesTest : public ::testing::Test {
protected:
    // Sets the double-sided file and leaves the mode at its default; the tests read the counts
    // back under kDual.
    void SetUp() override { choices_.dual.file = "d1"; }
    std::string data() const { return game_.dataDir(); }

    testing_support::HeadlessGame game_;
    GameSettings::PlayerChoices choices_;
};

// Each count reads the file, adds to it and writes it back. If two processes did this at once
// without taking turns, one would overwrite the other's count and the totals would fall short.
TEST_F(TwoCopiesTest, TwoProcessesCountingAtOnceLoseNoStartAndNoWin) {
    constexpr int kGames = 100;
    auto play = [this](int slowest) {
        // The parameter is captured by value because the returned function runs after the call
        // that made it has ended.
        return [this, slowest] {
            for (int i = 0; i < kGames; ++i) {
                PlayRecords::countStart(data(), choices_);
                // Each win is a second faster than the one before, so each one is a new best for
                // its own process: 1000 down to 901 in one and 700 down to 601 in the other.
                PlayRecords::countWin(data(), choices_, slowest - i);
            }
            // Memory is not shared between processes, so lines logged in another one would not be
            // seen by the test; stderr brings them into its output.
            for (const auto& line : scene::Log::lines())
                std::fprintf(stderr, "second process: %s\n", line.c_str());
        };
    };
    ASSERT_TRUE(testing_support::runAtOnce({play(1000), play(700)}));
    // Two times 100 games make 200 starts and 200 wins, and the best time is 700 - 100 + 1 = 601.
    EXPECT_EQ(PlayRecords::load(data())->get(PlayRecords::kDual, "d1"),
              record(2 * kGames, 2 * kGames, 0, 700 - kGames + 1));
}

// The lock is waited for, but not for ever: once the patience has run out, the start is counted
// without it and a message is logged.
TEST_F(TwoCopiesTest, ALockThatCannotBeHadIsToldAndTheCountStillReachesTheFile) {
    // Puts one start into the file before the lock is taken, so the later total also shows that
    // the count without the lock built on what was there.
    PlayRecords::countStart(data(), choices_);
    {
        const scene::SaveLock other(PlayRecords::recordsPath(data())); // another process holding on to it
        ASSERT_TRUE(other.held());
        // The steady clock cannot jump when the system time is changed, so the measured wait is
        // reliable.
        const auto began = std::chrono::steady_clock::now();
        PlayRecords::countStart(data(), choices_);
        // A shorter wait would mean that the count gave up early or never tried for the lock.
        EXPECT_GE(std::chrono::steady_clock::now() - began, scene::kSaveLockPatience);
    }
    EXPECT_TRUE(scene::Log::contains("records: working without the save lock"));
    EXPECT_EQ(PlayRecords::load(data())->get(PlayRecords::kDual, "d1").started, 2);
}

} // namespace
