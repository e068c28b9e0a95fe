// A level in progress across a kill: played through the real scenes, the engine dropped without
// leaving the level (as a killed process ends), and a new engine on the same data folder opens it
// after the splash as it was. A level left, won or lost does not come back; a saved level that
// does not read or no longer fits its layout file is set aside and the game starts as usual.
#include "game/CarouselFixture.h"

#include "board/BoardGeometry.h"
#include "play/LevelController.h"
#include "play/LevelResume.h"
#include "state/PlayRecords.h"
#include "state/SavedLevel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using GameSettings::SavedLevelFile;
using menu_tests::NewGameScreenTest;

// Single-sided: three lone tiles in a row, the first under a fourth. Taking the two lone ones
// leaves a stack with one free tile: lost.
constexpr const char* kLoseAfterOnePair = "Lose\n2\n1\n5\n4\n10101\n1\n5\n4\n10000\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ResumeTest : public NewGameScreenTest {
protected:
    ResumeTest() : assets_({{"d2", menu_tests::kTwoTiles}, {"s2", kLoseAfterOnePair}}) {
        assetRoot_ = assets_.root();
    }

    std::string savedPath() { return SavedLevelFile::pathIn(run().session().dataFolder()); }
    bool saved() { return std::filesystem::exists(savedPath()); }

    // Into a level as the new-game screen's play button opens it.
    void openLevel(const std::string& file, int number, bool single = false) {
        game::GameSession& s = run().session();
        s.buildCatalogue();
        s.choices.mode = single ? GameSettings::Mode::SingleSided : GameSettings::Mode::DoubleSided;
        s.choices.chosen() = {number, file};
        run().engine().prefs().setInt("Sound", 1);
        run().open("dualSideGame");
        if (run().active("Gestures")) run().tap("Gestures");
    }
    // A new run on the same data folder, from its first scene to what follows the splash.
    std::string restartPastTheSplash() {
        restart();
        run().start();
        run().driver().wait(1.9f);
        EXPECT_EQ(run().engine().loader().sceneName(), "splash") << "the splash shows first";
        run().driver().wait(0.3f);
        run().driver().frame();
        return run().engine().loader().sceneName();
    }

    LevelController& controller() {
        return *run().engine().tree().findAny("Main Camera")->getComponent<LevelController>();
    }
    LevelModel& model() { return *controller().model(); }

    void tapTile(int number) {
        scene::GameObject* tile = controller().view().tile(number);
        ASSERT_NE(tile, nullptr) << "tile " << number;
        const float s = tile->transform().lossyScale().y;
        const scene::Vec3 top =
            tile->transform().position() + scene::Vec3(0.0f, BoardGeometry::kYSize * 0.5f * s, 0.0f);
        const scene::Vec3 p = run().engine().world().mainCamera()->worldToScreenPoint(top);
        run().driver().tapAt({p.x, p.y});
    }
    // Taps the first pair the census found free on the front.
    void removeAPair() {
        const auto& free = model().census().free;
        for (std::size_t i = 0; i < free.size(); ++i)
            for (std::size_t j = i + 1; j < free.size(); ++j)
                if (free[i].front && free[j].front && free[i].face == free[j].face) {
                    const int a = free[i].number, b = free[j].number;
                    tapTile(a);
                    tapTile(b);
                    run().driver().frames(2);
                    return;
                }
        FAIL() << "no pair free on the front";
    }
    // The names of the tiles on the board (cell, face and number), sorted.
    std::vector<std::string> tileNames() {
        std::vector<std::string> names;
        for (scene::GameObject* t : run().engine().tree().findAllWithTag("block"))
            if (!t->dying()) names.push_back(t->name());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool boardShowsItsBack() {
        const scene::GameObject* pyramid = run().engine().tree().findAny("pyramid");
        return (pyramid->transform().rotation() * scene::Vec3(0.0f, 1.0f, 0.0f)).y < 0.0f;
    }

    menu_tests::AssetCopy assets_;
};

TEST_F(ResumeTest, ALevelKilledMidPlayOpensAfterTheSplashAsItWas) {
    openLevel("d1", 0);
    ASSERT_TRUE(saved()) << "the deal is a level in progress";
    run().tap("shuffle_button");
    run().driver().wait(0.3f);
    removeAPair();
    removeAPair();
    run().driver().wait(0.6f);
    run().tap("undo_button");
    run().driver().frame();
    for (const LevelModel::FreeTile& t : model().census().free)
        if (t.front) {
            tapTile(t.number);
            break;
        }
    ASSERT_TRUE(model().selected());
    run().driver().swipe("left", run().driver().screenCenter());
    run().driver().wait(1.0f);
    // The clock is written every few seconds, and with every move.
    run().driver().wait(6.0f);
    const LevelSnapshot before = model().snapshot();
    const std::vector<std::string> namesBefore = tileNames();
    ASSERT_EQ(before.side, Side::Back);
    ASSERT_EQ(before.shufflesLeft, LevelModel::kShuffles - 1);
    ASSERT_EQ(before.undo.size(), 1u);
    ASSERT_EQ(before.undosUsed, 1);
    ASSERT_GT(before.seconds, 7.0);

    ASSERT_EQ(restartPastTheSplash(), "dualSideGame");
    ASSERT_NE(controller().model(), nullptr);
    const LevelSnapshot after = model().snapshot();
    EXPECT_EQ(after.tiles, before.tiles);
    EXPECT_EQ(after.side, Side::Back);
    EXPECT_TRUE(boardShowsItsBack());
    EXPECT_EQ(after.shufflesLeft, before.shufflesLeft);
    EXPECT_EQ(after.undo, before.undo);
    EXPECT_EQ(after.undosUsed, before.undosUsed);
    EXPECT_FALSE(model().selected()) << "the selection is not kept";
    EXPECT_NEAR(after.seconds, before.seconds, LevelResume::kClockSeconds);
    EXPECT_EQ(tileNames(), namesBefore);
    EXPECT_EQ(run().label("shuffleCountText"), std::to_string(before.shufflesLeft));
    EXPECT_EQ(run().session().choices.chosen().file, "d1");
    EXPECT_EQ(GameSettings::PlayRecords::load(run().session().dataFolder())
                  ->get(GameSettings::PlayRecords::kDual, "d1")
                  .started,
              1)
        << "a level opened again is not a new game";

    // Play goes on from there: the undo history puts the pair back.
    const int left = model().tilesLeft();
    run().tap("undo_button");
    run().driver().frame();
    EXPECT_EQ(model().tilesLeft(), left + 2);
    // And the next turn shows the front.
    run().driver().swipe("right", run().driver().screenCenter());
    run().driver().wait(1.0f);
    EXPECT_EQ(model().side(), Side::Front);
    EXPECT_FALSE(boardShowsItsBack());
}

TEST_F(ResumeTest, ALevelLeftWonOrLostDoesNotComeBack) {
    struct Case {
        const char* what;
        const char* file;
        int number;
        bool single;
        std::function<void()> end;
        const char* sceneAfter;
    };
    const Case cases[] = {
        {"left through its dialog", "d1", 0, false,
         [this] {
             removeAPair();
             run().tap("menu_button");
             run().driver().frame();
             run().tap("messageOkButton");
         },
         "newGame"},
        {"won", "d2", 1, false,
         [this] {
             tapTile(0);
             tapTile(1);
             run().driver().frames(4);
             EXPECT_EQ(run().roots("winMessage"), 1);
         },
         "dualSideGame"},
        {"lost", "s2", 1, true,
         [this] {
             // Every tile one face: the two lone tiles are a pair, and then only the stack is left.
             LevelModel& m = model();
             for (int n = 0; n < static_cast<int>(m.tiles().size()); ++n) m.setFace(n, 1);
             for (int n = 0; n < static_cast<int>(m.tiles().size()); ++n)
                 if (m.tiles()[static_cast<std::size_t>(n)].cell.column != 0) tapTile(n);
             run().driver().frames(4);
             EXPECT_EQ(run().roots("looseMessage"), 1);
         },
         "dualSideGame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        openLevel(c.file, c.number, c.single);
        run().driver().frames(2);
        ASSERT_TRUE(saved());
        c.end();
        run().driver().frames(2);
        EXPECT_EQ(run().engine().loader().sceneName(), c.sceneAfter);
        EXPECT_FALSE(saved());
        EXPECT_EQ(restartPastTheSplash(), "mainmenu");
    }
}

TEST_F(ResumeTest, ASavedLevelThatDoesNotReadOrFitIsSetAsideAndTheGameStartsAsUsual) {
    openLevel("d1", 0);
    removeAPair();
    const std::string good = readFile(savedPath());
    auto edited = [&good](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json doc = nlohmann::json::parse(good);
        change(doc);
        return doc.dump();
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;
        std::function<void()> alsoChange = nullptr;
    };
    const Case cases[] = {
        {"not JSON", good.substr(0, good.size() / 2), "cannot be read ("},
        {"another format", edited([](nlohmann::json& d) { d["format"] = 2; }), "format 2, not 1"},
        {"a path for a file name", edited([](nlohmann::json& d) { d["file"] = "../d1"; }),
         "no layout file name"},
        {"a tile off the layout", edited([](nlohmann::json& d) {
             d["tiles"][0] = {9, 9, 9, 1, 1};
         }),
         "does not fit Levels/d1"},
        {"a layout file changed since", good, "no longer matches Levels/d1 (the layout file has changed)",
         [this] { std::ofstream(assets_.root() + "/Levels/d1.txt") << menu_tests::kTwoTiles; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(savedPath(), std::ios::binary | std::ios::trunc) << c.bytes;
        if (c.alsoChange) c.alsoChange();
        scene::Log::clear();
        EXPECT_EQ(restartPastTheSplash(), "mainmenu");
        EXPECT_FALSE(saved());
        const std::string aside = savedPath() + ".bad-" + std::to_string(++n);
        EXPECT_EQ(readFile(aside), c.bytes) << "kept as " << aside;
        const auto& lines = scene::Log::lines();
        const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("Saved level: ", 0) == 0;
        });
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(scene::Log::contains(c.logged)) << c.logged;
        EXPECT_TRUE(scene::Log::contains("set aside as " + aside + "; the game starts as usual"));
    }
}

} // namespace
