// The records file on disk through a headless engine's data folder: counting, damaged files set
// aside whole, failed writes that keep the previous file.
#include "support/HeadlessGame.h"
#include "support/TinyStorage.h"
#include "support/UnreadableFiles.h"

#include "scene/FileIo.h"
#include "scene/Log.h"
#include "state/PlayRecords.h"
#include "state/SolveTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using GameSettings::LevelRecord;
using GameSettings::PlayRecords;
using GameSettings::SolveTime;

// Passing std::nullopt as bestTime means that no time is held. A time of zero would be a different
// value and compare unequal to it.
LevelRecord record(int started, int won, int lost, std::optional<int> bestTime) {
    return {.started = started, .won = won, .lost = lost, .bestTime = bestTime};
}

// What a damage case expects of two levels. The test counts into d3, while d4 is left alone and so
// shows what the reader by itself made of the bytes. A d4 given as {} expects a default record.
struct RecordsKept {
    LevelRecord d3;
    LevelRecord d4;
};

class PlayRecordsTest : public ::testing::Test {
protected:
    // Double-sided d3 is chosen before each test, so the count helpers work without further
    // set-up; a test that needs another level calls choose() itself.
    void SetUp() override { choose(false, "d3"); }

    // Starts from fresh choices, so the file named earlier for the other mode does not linger.
    // After choose(true, "d3") the single-sided choice alone names a file.
    void choose(bool single, const std::string& file) {
        choices_ = {};
        choices_.mode = (single ? GameSettings::Mode::SingleSided : GameSettings::Mode::DoubleSided);
        (single ? choices_.single.file : choices_.dual.file) = file;
    }
    std::string path() const { return game_.dataDir() + "/records.json"; }
    // Binary mode keeps the bytes exactly as given, which the comparisons with the copies set
    // aside rely on. The temporary stream closes at the end of the statement, so the bytes are in
    // the file before the next call reads it.
    void writeRaw(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
    // Loads the file anew on each call, so an expectation on it is about what reached the disk and
    // not about the result a count returned. The load has to succeed for the entry to be looked
    // up.
    LevelRecord stored(const char* mode, const char* file) const {
        return PlayRecords::load(data())->get(mode, file);
    }
    std::string data() const { return game_.dataDir(); }
    void countStart() const { PlayRecords::countStart(data(), choices_); }
    void countLoss() const { PlayRecords::countLoss(data(), choices_); }
    // Empty when the win was not counted at all. A win that was counted but could not be written
    // still gives an outcome, with its saved flag false.
    std::optional<GameSettings::WinOutcome> countWin(int seconds) const {
        return PlayRecords::countWin(data(), choices_, seconds);
    }

    // GoogleTest builds a new fixture object for each test, so each one gets its own engine member
    // and its own choices.
    testing_support::HeadlessGame game_;
    GameSettings::PlayerChoices choices_;
};

// Wins of 125, 130, 125 and 61 seconds leave 61 as the best time. The double-sided d3 ends with
// three starts, four wins and one loss: wins are added without being held against the number of
// starts.
TEST_F(PlayRecordsTest, CountsEachLevelAndModeApartAndKeepsTheFastestWin) {
    countStart();
    countWin(125);
    countStart();
    countLoss();
    countStart();
    const auto slower = countWin(130);
    ASSERT_TRUE(slower);
    // The outcome carries the best time of the level, not the time just played: 130 seconds leaves
    // 125 standing.
    EXPECT_EQ(slower->bestTime, 125);
    EXPECT_FALSE(slower->newBest);
    const auto equal = countWin(125);
    // A new best has to be strictly faster, so repeating 125 does not count as one.
    EXPECT_FALSE(equal->newBest);
    const auto faster = countWin(61);
    EXPECT_EQ(faster->bestTime, 61);
    EXPECT_TRUE(faster->newBest);

    choose(true, "d3"); // the same file name in the other mode is another level
    countStart();
    const auto first = countWin(500);
    // With no earlier time for this mode, a first win is a new best however slow it is; the 61
    // seconds of the double-sided d3 play no part.
    EXPECT_TRUE(first->newBest);

    EXPECT_EQ(stored(PlayRecords::kDual, "d3"), record(3, 4, 1, 61));
    EXPECT_EQ(stored(PlayRecords::kSingle, "d3"), record(1, 1, 0, 500));
    // A level that was never counted reads as a default record, so callers need no separate check
    // for a missing entry.
    EXPECT_EQ(stored(PlayRecords::kDual, "d4"), LevelRecord{});
    EXPECT_TRUE(scene::Log::lines().empty());

    // No level chosen: nothing counted, nothing written.
    choices_ = {};
    // Taken after the counts above, so that the comparison below shows a start and a win without a
    // level leaving the bytes as they were.
    const auto before = scene::readWholeFile(path());
    countStart();
    EXPECT_FALSE(countWin(1));
    EXPECT_EQ(scene::readWholeFile(path()), before);
    EXPECT_TRUE(scene::Log::contains("records: no level chosen"));
}

// Damage is judged value by value. What reads is kept, what does not falls back to zero or to no
// time, and the whole original goes into the next free .bad- file before the records are written
// again.
TEST_F(PlayRecordsTest, ADamagedFileIsCopiedAsideAndTheEntriesThatReadAreKept) {
    struct Case {
        const char* name;
        const char* bytes;
        RecordsKept kept; // d3 after one more start, and d4 as it reads
    };
    // In the negative count case, started -1 is dropped and reads as 0, so the start counted by
    // the test makes it 1, while won 3 and bestTime 40 stay. In the next case 4294967296 is 2 to
    // the 32nd, too large for a 32-bit int, and is dropped the same way; lost 2 stays.
    const Case cases[] = {
        {"not JSON", "{\"dual\": {\"d3\": {\"started\": 2", {record(1, 0, 0, std::nullopt), {}}},
        {"not an object", "[1, 2, 3]", {record(1, 0, 0, std::nullopt), {}}},
        {"empty", "", {record(1, 0, 0, std::nullopt), {}}},
        {"a mode that is no object",
         "{\"dual\": 7, \"single\": {\"s1\": {\"won\": 1}}}",
         {record(1, 0, 0, std::nullopt), {}}},
        {"an entry that is no object",
         "{\"dual\": {\"d3\": \"fast\", \"d4\": {\"won\": 2, \"bestTime\": 50}}}",
         {record(1, 0, 0, std::nullopt), record(0, 2, 0, 50)}},
        {"a negative count",
         "{\"dual\": {\"d3\": {\"started\": -1, \"won\": 3, \"bestTime\": 40}, \"d4\": {\"won\": 1}}}",
         {record(1, 3, 0, 40), record(0, 1, 0, std::nullopt)}},
        {"a count too large",
         "{\"dual\": {\"d3\": {\"started\": 4294967296, \"lost\": 2}}}",
         {record(1, 0, 2, std::nullopt), {}}},
        {"a time that is text",
         "{\"dual\": {\"d3\": {\"started\": 1, \"won\": 1, \"bestTime\": \"00:01:00\"}}}",
         {record(2, 1, 0, std::nullopt), {}}},
        {"a best time of zero",
         "{\"dual\": {\"d3\": {\"started\": 4, \"won\": 1, \"bestTime\": 0}}}",
         {record(5, 1, 0, std::nullopt), {}}},
        {"a best time below zero",
         "{\"dual\": {\"d3\": {\"won\": 1, \"bestTime\": -12}, \"d4\": {\"bestTime\": 9}}}",
         {record(1, 1, 0, std::nullopt), record(0, 0, 0, 9)}},
    };
    // Occupies .bad-1 beforehand, so the copies made below must take later numbers and leave an
    // earlier one alone.
    writeRaw("an older damaged file");
    ASSERT_EQ(scene::moveAside(path()), std::optional<std::string>(path() + ".bad-1"));
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene::Log::clear();
        // Replaces what the previous case left, so no counts carry over from one case to the next.
        writeRaw(c.bytes);
        countStart();
        // The number goes up by one with each case, from .bad-2 for the first to .bad-11 for the
        // tenth.
        const std::string aside = path() + ".bad-" + std::to_string(++n);
        EXPECT_EQ(scene::readWholeFile(aside), c.bytes);
        EXPECT_EQ(stored(PlayRecords::kDual, "d3"), c.kept.d3);
        EXPECT_EQ(stored(PlayRecords::kDual, "d4"), c.kept.d4);
        // The two loads just above ran after the start was counted. A single line therefore also
        // shows that the rewritten file reads without complaint. It is an ASSERT because the next
        // checks index the first line.
        ASSERT_EQ(scene::Log::lines().size(), 1u);
        EXPECT_NE(scene::Log::lines()[0].find("is damaged"), std::string::npos) << scene::Log::lines()[0];
        EXPECT_NE(scene::Log::lines()[0].find(aside), std::string::npos) << scene::Log::lines()[0];
        // Told once: the file now holds what read, and is copied no more.
        scene::Log::clear();
        countLoss();
        EXPECT_TRUE(scene::Log::lines().empty()) << scene::Log::lines()[0];
        EXPECT_FALSE(scene::fileExists(path() + ".bad-" + std::to_string(n + 1)));
    }
    EXPECT_EQ(scene::readWholeFile(path() + ".bad-1"), "an older damaged file");
}

TEST_F(PlayRecordsTest, TheReaderTellsWhyNothingReadAndNamesWhatItLeftOut) {
    const auto notJson = PlayRecords::fromJson("{");
    ASSERT_FALSE(notJson);
    EXPECT_EQ(notJson.reason(), GameSettings::RecordsFault::NotJson);
    const auto list = PlayRecords::fromJson("[]");
    ASSERT_FALSE(list);
    EXPECT_EQ(list.reason(), GameSettings::RecordsFault::NotAnObject);
    // Collects the path of each value that was left out, from the mode down to the field, so a
    // message can say which one it was.
    std::vector<std::string> left;
    const auto some = PlayRecords::fromJson(R"({"dual": {"d1": {"won": "x", "lost": 2}, "d2": 5}})", &left);
    ASSERT_TRUE(some);
    // The unreadable won falls back to 0 without taking its neighbour lost along.
    EXPECT_EQ(some->get(PlayRecords::kDual, "d1"), record(0, 0, 2, std::nullopt));
    EXPECT_EQ(left, (std::vector<std::string>{"dual.d1.won is not a count", "dual.d2 is not an object"}));

    // A damaged file that no copy can be made of is neither counted into nor replaced.
    writeRaw(R"({"dual": {"d3": {"won": "x", "started": 9}}})");
    const auto before = scene::readWholeFile(path());
    {
        // Lives just for this block, so the checks after it run without the storage limit.
        const testing_support::TinyStorage tiny(4); // the copy cannot be written
        ASSERT_TRUE(tiny.ok());
        // The same kind of damage is accepted when a copy can be made. Here the read as a whole
        // fails, because going on would let the next write destroy the one original.
        const auto read = PlayRecords::read(data());
        ASSERT_FALSE(read);
        EXPECT_EQ(read.reason(), GameSettings::RecordsFault::NotSetAside);
        countStart();
    }
    EXPECT_EQ(scene::readWholeFile(path()), before);
    EXPECT_FALSE(scene::fileExists(path() + ".bad-1"));
}

TEST_F(PlayRecordsTest, AFailedWriteKeepsThePreviousFileAndTheNextWriteBuildsOnIt) {
    countStart();
    countWin(90);
    const auto before = scene::readWholeFile(path());
    ASSERT_TRUE(before);

    std::optional<GameSettings::WinOutcome> outcome;
    {
        const testing_support::TinyStorage tiny;
        ASSERT_TRUE(tiny.ok());
        countStart();
        // Both counts under the limit are lost on disk: the file still holds one start, one win
        // and a best time of 90.
        outcome = countWin(30);
    }

    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->saved); // so the dialog claims no best time the file does not hold
    EXPECT_EQ(scene::readWholeFile(path()), before);
    EXPECT_TRUE(scene::Log::contains("records: cannot save"));
    // A failed write must also clear up after itself; no file with tmp in its name may stay behind
    // in the data folder.
    for (const auto& entry : std::filesystem::directory_iterator(game_.dataDir()))
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();

    countLoss();
    // Built on the previous file plus the loss: the start and the 30 second win that could not be
    // saved do not reappear.
    EXPECT_EQ(stored(PlayRecords::kDual, "d3"), record(1, 1, 1, 90));
}

// Unlike a damaged file, which is copied aside and then written anew, one that cannot be read is
// left in place, and the counts are given up with a message.
TEST_F(PlayRecordsTest, AFileThatCannotBeReadIsNeitherCountedIntoNorReplaced) {
    for (const auto& kind : testing_support::unreadableKinds()) {
        SCOPED_TRACE(kind.name);
        scene::Log::clear();
        if (!kind.make(path())) continue; // root reads every file
        countStart();
        EXPECT_FALSE(countWin(10));
        EXPECT_TRUE(testing_support::stillThere(path(), kind));
        EXPECT_TRUE(scene::Log::contains("records: the start of d3 is not counted"));
        // Clears the path, so that the next kind can be made in the same place.
        testing_support::removeThing(path());
    }
}

// Formatting and parsing must undo each other. 359999 is 99:59:59 and 360000 is 100:00:00, so the
// hours may grow past two digits.
TEST(SolveTime, ReadsBackWhatTheTimerShows) {
    for (int seconds : {0, 59, 60, 187, 3725, 359999, 360000}) {
        SCOPED_TRACE(seconds);
        const std::string text = SolveTime::format(static_cast<float>(seconds));
        EXPECT_EQ(SolveTime::parse(text), seconds) << text;
    }
    EXPECT_EQ(SolveTime::format(187.0f), "00:03:07");
    // Every field is right at any size a time can have, and what no clock holds shows at the ends.
    struct Shown {
        // A double, because a float cannot hold 125829173 or 2147483647 exactly and the seconds
        // shown would be off.
        double t;
        const char* text;
    };
    for (const Shown& c :
         {Shown{125829173, "34952:32:53"}, Shown{2147483647, "596523:14:07"}, Shown{1e30, "596523:14:07"},
          Shown{-5, "00:00:00"}, Shown{std::nan(""), "00:00:00"},
          Shown{-std::numeric_limits<double>::infinity(), "00:00:00"}})
        EXPECT_EQ(SolveTime::format(c.t), c.text) << c.t;
    // The largest int is 596523 hours, 14 minutes and 7 seconds, and must parse without
    // overflowing.
    EXPECT_EQ(SolveTime::parse("596523:14:07"), 2147483647);
    // All three fields are required, minutes and seconds take two digits and stay below 60, and
    // neither a sign nor a trailing space is accepted.
    for (const char* bad :
         {"", "3:07", "00:03", "00:03:7", "00:60:00", "00:00:60", "-1:00:00", "00:03:07 ", "a:b:c"})
        EXPECT_FALSE(SolveTime::parse(bad)) << bad;
}

} // namespace
