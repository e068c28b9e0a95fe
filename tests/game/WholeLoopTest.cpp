// The whole loop across restarts: menu, new game, a level played and won, back to the carousel
// with its check mark, quit; then a new run on the same data finds mode, skin, selection and the
// solved level as they were.
#include "game/CarouselFixture.h"

#include "board/BoardGeometry.h"

namespace {

using menu_tests::NewGameScreenTest;

class WholeLoopTest : public NewGameScreenTest {
protected:
    // Level 2 of the single-sided list is one pair: a win in two taps.
    WholeLoopTest() : assets_({{"s2", menu_tests::kTwoTiles}}) { assetRoot_ = assets_.root(); }

    void menuToNewGame() {
        run().toMainMenu();
        // The third visit asks for a rating first.
        if (run().roots("gameRateMessage") > 0) run().tap("messageNoButton");
        run().tap("mainmenu_playbutton");
        run().driver().wait(0.35f);
        ASSERT_EQ(run().engine().loader().sceneName(), "newGame");
    }
    void tapTile(scene::GameObject* tile) {
        const float s = tile->transform().lossyScale().y;
        const scene::Vec3 top =
            tile->transform().position() + scene::Vec3(0.0f, BoardGeometry::kYSize * 0.5f * s, 0.0f);
        const scene::Vec3 p = run().engine().world().mainCamera()->worldToScreenPoint(top);
        run().driver().tapAt({p.x, p.y});
    }

    menu_tests::AssetCopy assets_;
};

TEST_F(WholeLoopTest, ChoicesAndTheSolvedLevelSurviveARestart) {
    menuToNewGame();
    // Single-sided mode (the screen reopens), the second skin, the second level.
    run().tap("gui_switcher2");
    run().driver().wait(0.45f);
    ASSERT_EQ(run().label("gameModeText"), "Single-sided");
    run().tap("gui_switcher1");
    run().tap("gui_arrow_right");
    settle();
    ASSERT_EQ(run().label("CurrentLevelNumberMesh"), "2 / 40");
    EXPECT_FALSE(run().active("gui_checkbox"));

    run().tap("gui_pushGameButton");
    run().driver().wait(0.35f);
    ASSERT_EQ(run().engine().loader().sceneName(), "dualSideGame");
    run().driver().frame();
    auto tiles = run().engine().tree().findAllWithTag("block");
    ASSERT_EQ(tiles.size(), 2u);
    tapTile(tiles[0]);
    tapTile(tiles[1]);
    run().driver().wait(1.0f);
    ASSERT_TRUE(run().session().catalogue->SingleLevels->at(1).solved) << "no win";
    run().tap("messageNoButton");
    run().driver().frame();
    ASSERT_EQ(run().engine().loader().sceneName(), "newGame");
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), "2 / 40");
    EXPECT_TRUE(run().active("gui_checkbox"));

    // Back to the menu and quit.
    run().key(scene::Key::Back);
    ASSERT_EQ(run().engine().loader().sceneName(), "mainmenu");
    run().key(scene::Key::Back);
    run().driver().frame();
    run().tap("messageOkButton");
    ASSERT_TRUE(run().device().quitCalled);

    // A new process on the same data folder.
    restart();
    menuToNewGame();
    EXPECT_TRUE(run().session().choices.singleSided());
    EXPECT_EQ(run().session().choices.skin, GameSettings::Skin::SummerNight);
    EXPECT_EQ(run().label("gameModeText"), "Single-sided");
    EXPECT_EQ(run().label("skinNameText"), "Summer night");
    EXPECT_EQ(run().label("CurrentLevelNumberMesh"), "2 / 40");
    EXPECT_EQ(run().session().choices.single.file, "s2");
    EXPECT_TRUE(run().active("gui_checkbox"));
    EXPECT_TRUE(run().session().catalogue->SingleLevels->at(1).solved);
    EXPECT_FALSE(run().session().catalogue->SingleLevels->at(0).solved);
}

} // namespace
