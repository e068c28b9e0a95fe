// The record of play through the real scenes: games counted as they start and end, the best time in
// the win dialog and on the carousel, and all of it again after a restart.
#include "game/CarouselFixture.h"

#include "LevelSceneFixture.h"
#include "board/BoardGeometry.h"
#include "scene/FileIo.h"
#include "state/PlayRecords.h"
#include "support/TinyStorage.h"

namespace {

using GameSettings::LevelRecord;
using GameSettings::PlayRecords;
using menu_tests::NewGameScreenTest;

// Plays level d1 through the carousel and the level scene and compares the labels with the records
// file. A typical path is openScreen(), play(), winAfter(), then stored(), which reads the file
// afresh, so a count the game holds but has not written does not pass. restart() between steps
// shows what survives on disk. The last fixture goes straight into a level that is lost without a
// tap.
LevelRecord record(int started, int won, int lost, std::optional<int> bestTime) {
    return {.started = started, .won = won, .lost = lost, .bestTime = bestTime};
}

class RecordsTest : public NewGameScreenTest {
protected:
    // The first double-sided level is one pair: a win in two taps.
    RecordsTest() : assets_({{"d1", menu_tests::kTwoTiles}}) { assetRoot_ = assets_.root(); }

    // Needs the carousel open on d1. The gesture hint, when it is up, is tapped away first so that
    // the later taps reach the tiles.
    void play() {
        run().tap("gui_pushGameButton");
        run().driver().wait(0.35f);
        ASSERT_EQ(run().engine().loader().sceneName(), "dualSideGame");
        run().driver().frame();
        if (run().active("Gestures")) run().tap("Gestures");
    }
    // Waits, then removes the pair; the win dialog has set up when this returns.
    void winAfter(float seconds) {
        // This wait is what the level's clock measures: 2.0f gives 00:00:02 in the dialog.
        run().driver().wait(seconds);
        for (scene::GameObject* tile : run().engine().tree().findAllWithTag("block")) {
            const float s = tile->transform().lossyScale().y;
            // Aims at the middle of the tile's upper face: half the tile's height above its
            // centre, scaled as the tile is in the world, then projected to the screen.
            const scene::Vec3 top =
                tile->transform().position() + scene::Vec3(0.0f, BoardGeometry::kYSize * 0.5f * s, 0.0f);
            const scene::Vec3 p = run().engine().world().mainCamera()->worldToScreenPoint(top);
            run().driver().tapAt({p.x, p.y});
        }
        run().driver().frames(4);
        ASSERT_EQ(run().roots("winMessage"), 1);
    }
    LevelRecord stored() {
        return PlayRecords::load(run().session().dataFolder())->get(PlayRecords::kDual, "d1");
    }

    menu_tests::AssetCopy assets_;
};

TEST_F(RecordsTest, WinsCountAndTheBestTimeShowsInTheDialogAndOnTheCarouselAfterARestart) {
    openScreen();
    EXPECT_EQ(run().label("bestTimeText"), "");
    play();
    // The start is stored as soon as the level is open, before any tile is taken.
    EXPECT_EQ(stored(), record(1, 0, 0, std::nullopt));

    winAfter(2.0f);
    EXPECT_EQ(run().label("timeTextOutput"), "Pyramid solved in 00:00:02");
    EXPECT_EQ(run().label("bestTimeOutput"), "New best time: 00:00:02");
    EXPECT_EQ(stored(), record(1, 1, 0, 2));

    run().tap("messageOkButton"); // the same level again: a second game
    run().driver().frame();
    if (run().active("Gestures")) run().tap("Gestures");
    EXPECT_EQ(stored().started, 2);
    // One second slower than the first win, so the best time stays 2 while the wins go up.
    winAfter(3.0f);
    EXPECT_EQ(run().label("bestTimeOutput"), "Best time: 00:00:02");
    EXPECT_EQ(stored(), record(2, 2, 0, 2));

    run().tap("messageNoButton");
    run().driver().frame();
    ASSERT_EQ(run().engine().loader().sceneName(), "newGame");
    EXPECT_EQ(run().label("bestTimeText"), "Best time: 00:00:02   Wins: 2");

    // A new process on the same data folder.
    restart();
    openScreen();
    EXPECT_EQ(run().label("bestTimeText"), "Best time: 00:00:02   Wins: 2");
    // Another level has no record: the label is empty again.
    run().tap("gui_arrow_right");
    settle();
    EXPECT_EQ(run().label("bestTimeText"), "");
}

TEST_F(RecordsTest, ADamagedRecordsFileIsSetAsideAndPlayGoesOn) {
    const std::string path = data_.str() + "/records.json";
    // Valid JSON, but a word stands where the count of wins should be.
    const std::string damaged = "{\"dual\": {\"d1\": {\"won\": \"many\"}}}";
    std::ofstream(path) << damaged;
    openScreen();
    EXPECT_EQ(run().label("bestTimeText"), "");
    EXPECT_EQ(scene::readWholeFile(path + ".bad-1"), damaged);
    play();
    winAfter(1.0f);
    EXPECT_EQ(run().label("bestTimeOutput"), "New best time: 00:00:01");
    EXPECT_EQ(stored(), record(1, 1, 0, 1));
    // Saving the new game's records has left the copy set aside as it was.
    EXPECT_EQ(scene::readWholeFile(path + ".bad-1"), damaged);
}

TEST_F(RecordsTest, AWinThatCannotBeWrittenKeepsTheRecordsOfEarlierGames) {
    openScreen();
    play();
    winAfter(2.0f);
    run().tap("messageOkButton");
    run().driver().frame();
    if (run().active("Gestures")) run().tap("Gestures");
    // Taken after the second start is stored, so it already holds two starts and one win.
    const auto before = scene::readWholeFile(data_.str() + "/records.json");
    {
        // Lives only for this block: the second start is saved before it, and just the win falls
        // inside.
        const testing_support::TinyStorage tiny;
        ASSERT_TRUE(tiny.ok());
        winAfter(1.0f);
    }
    // The run's own time, and no best time the file does not hold (it keeps 2 s).
    EXPECT_EQ(run().label("timeTextOutput"), "Pyramid solved in 00:00:01");
    // 1 s would beat the stored 2 s, but an unsaved best time is not announced.
    EXPECT_EQ(run().label("bestTimeOutput"), "");
    EXPECT_TRUE(scene::Log::contains("records: cannot save"));
    EXPECT_EQ(scene::readWholeFile(data_.str() + "/records.json"), before);

    restart();
    openScreen();
    EXPECT_EQ(run().label("bestTimeText"), "Best time: 00:00:02   Wins: 1");
    // The second start was saved, its win was not: 2 started, 1 won.
    EXPECT_EQ(stored(), record(2, 1, 0, 2));
}

TEST_F(RecordsTest, TheCarouselShowsAnyStoredTimeSanelyAndNoneOfZeroOrLess) {
    const std::string path = data_.str() + "/records.json";
    struct Case {
        const char* stored;
        const char* shown;
    };
    // 2147483647 s is 596523 h (2147482800 s) with 847 s over, which is 14 min 7 s. At zero or
    // below the whole label stays empty, the three wins included.
    for (const Case& c :
         {Case{"2147483647", "Best time: 596523:14:07   Wins: 3"},
          Case{"125829173", "Best time: 34952:32:53   Wins: 3"}, Case{"0", ""}, Case{"-40", ""}}) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the new run reads it.
        std::ofstream(path) << R"({"dual": {"d1": {"started": 3, "won": 3, "bestTime": )" << c.stored
                            << "}}}";
        restart();
        openScreen();
        EXPECT_EQ(run().label("bestTimeText"), c.shown) << c.stored;
    }
}

} // namespace

namespace {

class LostGameTest : public testing_support::LevelSceneTest {};

TEST_F(LostGameTest, IsCountedWhenTheLoseDialogAppears) {
    start({.single = true, .file = "s1", .layout = testing_support::kStacked});
    driver().frames(3);
    ASSERT_EQ(count("looseMessage"), 1);
    EXPECT_EQ(PlayRecords::load(session().dataFolder())->get(PlayRecords::kSingle, "s1"),
              record(1, 0, 1, std::nullopt));
    // The same file name under the other mode has its own record, still untouched.
    EXPECT_EQ(PlayRecords::load(session().dataFolder())->get(PlayRecords::kDual, "s1"), LevelRecord{});
}

} // namespace
