// The splash, the main menu, its two dialogs, the rules screen and the store links, through the
// real scenes.
#include "game/MenuFixture.h"

#include "scene/Log.h"
#include "scene/Preferences.h"
#include "ui/Advertisement.h"
#include "ui/MainMenu.h"
#include "ui/RateMessage.h"

#include <set>

namespace {

using menu_tests::GameRun;
using testing_support::TempDir;

// Google Test builds a new fixture for each test, so every test starts with its own data folder
// and no engine. What carries over inside a test, such as the preferences a restart reads back,
// lives in that folder and not in the run.
class MainMenuTest : public ::testing::Test {
protected:
    void TearDown() override { run_.reset(); }
    // The run is built on first use and loads no scene by itself. A test can therefore write
    // preferences through prefs() first and have the menu's set-up read them.
    GameRun& run() {
        if (!run_) run_ = std::make_unique<GameRun>(data_.str());
        return *run_;
    }
    // A new engine on the same data folder: the game started again.
    GameRun& restart() {
        // The old run must be gone before the new one is built on the same folder; assigning alone
        // would construct the second while the first still lived. References taken from run()
        // earlier are dead after this.
        run_.reset();
        run_ = std::make_unique<GameRun>(data_.str());
        return *run_;
    }
    // Needs the menu scene loaded, since neither lookup is checked for null before it is
    // dereferenced.
    MainMenu& menu() { return *run().engine().tree().findAny("Main Camera")->getComponent<MainMenu>(); }
    scene::Preferences& prefs() { return run().engine().prefs(); }
    // Another entry into the menu scene, as from the new-game screen.
    void enterMenuAgain() { run().open("mainmenu"); }

    // Declared before run_ so that it is destroyed after it: the folder has to outlast the engine
    // working on it.
    TempDir data_;
    std::unique_ptr<GameRun> run_;
};

TEST_F(MainMenuTest, SplashGivesWayToTheMenuAfterTwoSecondsWhateverIsPressed) {
    run().start();
    auto& d = run().driver();
    // Taps, swipes and back keys during the splash change nothing.
    d.tapAt(d.screenCenter());
    d.key(scene::Key::Back);
    d.swipe("left", d.screenCenter());
    // With f as one frame time, this wait and the two steps after the check add up to 1.9 - 8f +
    // 0.1 + f = 2 - 7f seconds. The inputs have to supply the remaining seven or so frames, so
    // adding or removing one shifts both checks.
    d.wait(1.9f - 8 * d.frameTime());
    EXPECT_EQ(run().engine().loader().sceneName(), "splash");
    d.key(scene::Key::Back);
    d.wait(0.1f);
    d.frame();
    EXPECT_EQ(run().engine().loader().sceneName(), "mainmenu");
}

TEST_F(MainMenuTest, FirstSetUpStoresSoundOnAndStartsTheTheme) {
    run().toMainMenu();
    // The fallback of -1 differs from the expected value, so a key that was never stored fails
    // here instead of passing by default.
    EXPECT_EQ(prefs().getInt("Sound", -1), 1);
    EXPECT_EQ(prefs().getInt("GameLaunch", -1), 2);
    EXPECT_EQ(run().soundLog("MainMenuThemeSound"), std::vector<std::string>{"play"});
    EXPECT_FALSE(run().active("soundOffMark"));
    EXPECT_EQ(run().roots("gameRateMessage"), 0);
    EXPECT_TRUE(run().device().awake);
    // The loading caption is filled while the overlay is still hidden.
    EXPECT_EQ(run().label("loadingText"), "Loading...");
    EXPECT_FALSE(run().active("Loading"));
    EXPECT_FALSE(run().active("helpScreen"));
    EXPECT_FALSE(run().active("transparentLock"));
}

TEST_F(MainMenuTest, RatePromptOpensOnTheThirdAndSixteenthSetUpOnly) {
    run().toMainMenu();
    std::set<int> prompted;
    std::vector<int> counters;
    for (int visit = 1; visit <= 22; ++visit) {
        // toMainMenu() already made visit 1, so the loop enters the scene again only from visit 2
        // on.
        if (visit > 1) enterMenuAgain();
        // A prompt left over from visit 3 would put 4 into the set as well, so this also checks
        // that entering the scene again removes the old dialog.
        if (run().roots("gameRateMessage") > 0) prompted.insert(visit);
        counters.push_back(prefs().getInt("GameLaunch"));
    }
    EXPECT_EQ(prompted, (std::set<int>{3, 16}));
    // Index i holds the counter after visit i + 1: visit 3 leaves 7, and visits 16 and 22 both
    // leave 21.
    EXPECT_EQ(counters[0], 2);
    EXPECT_EQ(counters[1], 4);
    EXPECT_EQ(counters[2], 7);
    EXPECT_EQ(counters[15], 21);
    EXPECT_EQ(counters[21], 21);
}

TEST_F(MainMenuTest, RateDialogYesOpensTheGamesStorePageAndStaysNoClosesIt) {
    // 4 is what the second set-up leaves behind, so the single set-up below acts as the third and
    // opens the prompt. It has to be stored before the menu loads.
    prefs().setInt("GameLaunch", 4);
    run().toMainMenu();
    ASSERT_EQ(run().roots("gameRateMessage"), 1);
    EXPECT_TRUE(run().active("transparentLock"));
    EXPECT_EQ(run().label("headerText"), "Enjoying Tessora?");

    run().tap("messageOkButton");
    // One tap leaves two records on the device: links holds the market address, opened the web
    // page for the same package.
    EXPECT_EQ(run().device().links,
              std::vector<std::string>{std::string("market://details?id=") + TESSORA_STORE_PACKAGE});
    EXPECT_EQ(run().device().opened,
              std::vector<std::string>{std::string("https://play.google.com/store/apps/details?id=") +
                                       TESSORA_STORE_PACKAGE});
    EXPECT_EQ(run().roots("gameRateMessage"), 1);

    run().tap("messageNoButton");
    EXPECT_EQ(run().roots("gameRateMessage"), 0);
    EXPECT_FALSE(run().active("transparentLock"));
    EXPECT_FALSE(menu().rateMessageShown());
    // With the prompt gone, the back key asks about quitting.
    run().key(scene::Key::Back);
    EXPECT_EQ(run().roots("gameExitMessage"), 1);
}

TEST_F(MainMenuTest, SoundButtonClicksOnlyWhenTurningSoundOffAndTheChoiceSurvivesARestart) {
    run().toMainMenu();
    // Drops the theme's start from the set-up, so that the exact list below holds only what the
    // tap caused.
    run().audio().events.clear();

    run().tap("mainmenu_soundbutton");
    // The click comes first because the preference is still 1 when it is tested; storing 0 before
    // that test would silence it.
    EXPECT_EQ(run().allSounds(),
              (std::vector<std::string>{"ButtonClickSound:play", "MainMenuThemeSound:stop"}));
    EXPECT_EQ(prefs().getInt("Sound", -1), 0);
    EXPECT_EQ(run().playingClip("mainmenu_soundbutton"), "clickSoundButton");
    EXPECT_EQ(run().playingClip("mainmenu_disablesound"), "showSoundDisable");
    run().driver().wait(0.3f);
    EXPECT_TRUE(run().active("soundOffMark"));

    // Off, restarted: the mark shows at once and no theme plays.
    restart().toMainMenu();
    EXPECT_TRUE(run().active("soundOffMark"));
    EXPECT_TRUE(menu().soundMarkShown());
    // The sound log belongs to the new run's platform, so an empty list speaks for this start
    // alone.
    EXPECT_TRUE(run().soundLog("MainMenuThemeSound").empty());

    run().audio().events.clear();
    run().tap("mainmenu_soundbutton");
    // Turning sound on is silent: the preference is still 0 when the click is tested.
    EXPECT_EQ(run().allSounds(), std::vector<std::string>{"MainMenuThemeSound:play"});
    EXPECT_EQ(prefs().getInt("Sound", -1), 1);
    run().driver().wait(0.3f);
    EXPECT_FALSE(run().active("soundOffMark"));

    restart().toMainMenu();
    EXPECT_FALSE(run().active("soundOffMark"));
    EXPECT_EQ(run().soundLog("MainMenuThemeSound"), std::vector<std::string>{"play"});
}

TEST_F(MainMenuTest, AStoredSoundValueOtherThanZeroOrOnePlaysTheThemeButSilencesEffects) {
    // The two sounds test the preference differently: 2 is enough for the theme, while the click
    // needs exactly 1. Folding both into one on/off test would change one of them.
    prefs().setInt("Sound", 2);
    run().toMainMenu();
    EXPECT_EQ(run().plays("MainMenuThemeSound"), 1);
    run().tap("mainmenu_helpbutton");
    EXPECT_EQ(run().plays("ButtonClickSound"), 0);
}

TEST_F(MainMenuTest, BackKeyClosesTheRulesFirstThenOpensTheQuitDialogOnce) {
    run().toMainMenu();
    run().tap("mainmenu_helpbutton");
    EXPECT_EQ(run().plays("ButtonClickSound"), 1);
    EXPECT_EQ(run().playingClip("mainmenu_helpbutton"), "clickHelpButton");
    // The tap only starts the button's clip; the rules appear once it has run, hence the wait
    // before the next check.
    EXPECT_FALSE(run().active("helpScreen"));
    run().driver().wait(0.3f);
    ASSERT_TRUE(run().active("helpScreen"));
    EXPECT_EQ(run().label("helpHeader"), "How to play");
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with these words.
    EXPECT_EQ(run().label("helpText1").rfind("Tap two free tiles", 0), 0u);
    EXPECT_EQ(run().label("helpText2").rfind("A hint shows", 0), 0u);
    // Below the helps, what the number beside the level's bulb counts.
    EXPECT_EQ(run().label("helpPairsText"),
              "The number beside the bulb counts the\npairs you can remove right now.");

    run().key(scene::Key::Back);
    EXPECT_FALSE(run().active("helpScreen"));
    // One press undoes one layer: the press that closes the rules must not also open the quit
    // dialog.
    EXPECT_EQ(run().roots("gameExitMessage"), 0);

    run().key(scene::Key::Back);
    EXPECT_EQ(run().roots("gameExitMessage"), 1);
    EXPECT_TRUE(run().active("transparentLock"));
    run().driver().frame(); // the copy sets up in the next frame
    EXPECT_EQ(run().label("headerText"), "Quit the game?");

    // Further presses neither stack a second dialog nor close the open one. roots() skips objects
    // being destroyed, so 1 means one live copy.
    run().key(scene::Key::Back);
    run().key(scene::Key::Back);
    EXPECT_EQ(run().roots("gameExitMessage"), 1);
    EXPECT_FALSE(run().active("helpScreen"));
}

TEST_F(MainMenuTest, RulesScreenClosesWithItsButtonAndKeepsItsTexts) {
    run().toMainMenu();
    run().tap("mainmenu_helpbutton");
    run().driver().wait(0.3f);
    // The rules panel lies over the menu: a tap on the play button's place reaches the panel.
    run().tap("mainmenu_playbutton");
    // Longer than the 0.35 seconds within which a real press of the play button changes the scene,
    // so still being in the menu proves the tap never reached it.
    run().driver().wait(0.4f);
    EXPECT_EQ(run().engine().loader().sceneName(), "mainmenu");
    run().tap("helpCloseButton");
    EXPECT_FALSE(run().active("helpScreen"));
    // Opened a second time to show that closing the screen did not lose its texts.
    run().tap("mainmenu_helpbutton");
    run().driver().wait(0.3f);
    EXPECT_EQ(run().label("helpHeader"), "How to play");
}

TEST_F(MainMenuTest, QuitDialogNoClosesItAndYesQuits) {
    run().toMainMenu();
    run().key(scene::Key::Back);
    ASSERT_EQ(run().roots("gameExitMessage"), 1);
    // The lock takes taps aimed at the menu; the dialog's background does nothing.
    run().tap("mainmenu_moregames");
    run().tap("panel");
    // The store link is out within 0.3 seconds of a tap that gets through, so an empty list after
    // 0.4 means the lock took it.
    run().driver().wait(0.4f);
    EXPECT_TRUE(run().device().links.empty());
    EXPECT_EQ(run().roots("gameExitMessage"), 1);

    run().tap("messageNoButton");
    EXPECT_EQ(run().roots("gameExitMessage"), 0);
    EXPECT_FALSE(run().active("transparentLock"));
    // Opening again after No shows that the menu has forgotten the first dialog; a flag left set
    // would make this press do nothing.
    run().key(scene::Key::Back);
    ASSERT_EQ(run().roots("gameExitMessage"), 1);
    run().tap("messageOkButton");
    EXPECT_TRUE(run().device().quitCalled);
    EXPECT_TRUE(run().engine().loop().quitRequested());
}

TEST_F(MainMenuTest, OneTapOnNoClosesBothDialogsWhenBothAreOpen) {
    prefs().setInt("GameLaunch", 4);
    run().toMainMenu();
    ASSERT_EQ(run().roots("gameRateMessage"), 1);
    // An open rate prompt does not hold back the quit dialog, so the two can be on screen
    // together.
    run().key(scene::Key::Back);
    ASSERT_EQ(run().roots("gameExitMessage"), 1);

    // Both dialogs name their button messageNoButton, and a single tap has to close both, release
    // the lock and clear both flags in the menu.
    run().tap("messageNoButton");
    EXPECT_EQ(run().roots("gameRateMessage"), 0);
    EXPECT_EQ(run().roots("gameExitMessage"), 0);
    EXPECT_FALSE(run().active("transparentLock"));
    EXPECT_FALSE(menu().rateMessageShown());
    EXPECT_FALSE(menu().exitMessageShown());
}

TEST_F(MainMenuTest, PlayButtonLeavesForTheNewGameScreenAfterItsAnimation) {
    run().toMainMenu();
    run().tap("mainmenu_playbutton");
    EXPECT_EQ(run().plays("ButtonClickSound"), 1);
    EXPECT_EQ(run().playingClip("mainmenu_playbutton"), "clickNewGameButton");
    // The two waits bracket the scene change: not yet at 0.2 seconds, done by 0.35. A changed clip
    // length has to stay between them.
    run().driver().wait(0.2f);
    EXPECT_EQ(run().engine().loader().sceneName(), "mainmenu");
    run().driver().wait(0.15f);
    EXPECT_EQ(run().engine().loader().sceneName(), "newGame");
}

TEST_F(MainMenuTest, MoreGamesOpensThePublishersPageAfterItsAnimation) {
    run().toMainMenu();
    run().tap("mainmenu_moregames");
    EXPECT_EQ(run().playingClip("mainmenu_moregames"), "clickMoreGamesButton");
    // Nothing is opened at the tap itself; the link goes out only after the clip.
    EXPECT_TRUE(run().device().links.empty());
    run().driver().wait(0.3f);
    EXPECT_EQ(run().device().links, std::vector<std::string>{"market://search?q=pub:Velmora"});
    EXPECT_EQ(run().device().opened,
              std::vector<std::string>{"https://play.google.com/store/search?q=pub:Velmora&c=apps"});
    EXPECT_EQ(run().engine().loader().sceneName(), "mainmenu");
}

TEST_F(MainMenuTest, PromotionLinkCarriesTheSceneGivenIdentifierAndTheReferrer) {
    run().toMainMenu();
    auto* promotion = run().engine().tree().findAny("promotion")->getComponent<Advertisement>();
    ASSERT_NE(promotion, nullptr);
    promotion->openUrl();
    // The second call has an empty identifier: the address keeps "id=" with nothing after it, and
    // the referrer still follows.
    promotion->promotedBundleIdAndroid.clear();
    promotion->openUrl();
    // Both calls add to the same lists, in call order. Inside the referrer, %3D stands for "=" and
    // %26 for "&"; a bare "&" would end the value early and turn utm_medium into a parameter of
    // its own.
    EXPECT_EQ(
        run().device().links,
        (std::vector<std::string>{
            "market://details?id=com.velmora.tilebridge&referrer=utm_source%3DTessora%26utm_medium%3DIcon",
            "market://details?id=&referrer=utm_source%3DTessora%26utm_medium%3DIcon"}));
    // A promotion without a game id still opens its store page.
    EXPECT_EQ(run().device().opened,
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.velmora.tilebridge"
                                        "&referrer=utm_source%3DTessora%26utm_medium%3DIcon",
                                        "https://play.google.com/store/apps/details?id="
                                        "&referrer=utm_source%3DTessora%26utm_medium%3DIcon"}));
}

} // namespace
