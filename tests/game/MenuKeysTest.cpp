// The menus by keyboard through the real scenes: every button of the main menu, the rules screen, the quit
// dialog and the new-game screen pressed with the focus frame and Enter does what its tap does; the focus
// goes only to buttons a tap could reach; Left and Right stay the carousel's on the new-game screen.
#include "game/MenuFixture.h"

#include "scene/MeshRenderer.h"
#include "scene/Preferences.h"
#include "scene/TextLabel.h"
#include "selection/NewGameScreen.h"
#include "ui/MenuKeys.h"

#include <optional>

namespace {

using menu_tests::GameRun;
using scene::Key;
using testing_support::TempDir;

MenuKeys& keysOf(GameRun& run) {
    return *run.engine().tree().findAny("Main Camera")->getComponent<MenuKeys>();
}
std::string focusedName(GameRun& run) {
    const scene::GameObject* f = keysOf(run).focused();
    return f ? f->name() : "";
}

// What a player can tell after a press: every sound, the scene, what shows, what was stored, links, quit.
struct Outcome {
    std::vector<std::string> sounds;
    std::string scene;
    bool rules = false, soundOff = false, quitDialog = false, quit = false;
    int soundPref = -1;
    std::vector<std::string> links;
    std::string skin, mode;
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "scene " << o.scene << " rules " << o.rules << " soundOff " << o.soundOff << " quitDialog "
        << o.quitDialog << " quit " << o.quit << " pref " << o.soundPref << " skin '" << o.skin << "' mode '"
        << o.mode << "' links " << o.links.size() << " sounds:";
    for (const auto& s : o.sounds) *os << " " << s;
}

struct Press {
    const char* name;
    const char* screen; // "mainmenu" or "newGame"
    const char* before; // what opens first: "rules", "quit" or nothing
    const char* button;
};
const Press kPresses[] = {
    {"play", "mainmenu", nullptr, "mainmenu_playbutton"},
    {"sound", "mainmenu", nullptr, "mainmenu_soundbutton"},
    {"rules", "mainmenu", nullptr, "mainmenu_helpbutton"},
    {"more games", "mainmenu", nullptr, "mainmenu_moregames"},
    {"rules closed", "mainmenu", "rules", "helpCloseButton"},
    {"quit: no", "mainmenu", "quit", "messageNoButton"},
    {"quit: yes", "mainmenu", "quit", "messageOkButton"},
    {"skin switch", "newGame", nullptr, "gui_switcher1"},
    {"mode switch", "newGame", nullptr, "gui_switcher2"},
    {"back", "newGame", nullptr, "gui_pushBackButton"},
    {"play level", "newGame", nullptr, "gui_pushGameButton"},
};

} // namespace

class MenuKeysTest : public ::testing::Test {
protected:
    void TearDown() override { run_.reset(); }
    GameRun& fresh() {
        run_.reset();
        data_ = std::make_unique<TempDir>();
        run_ = std::make_unique<GameRun>(data_->str());
        return *run_;
    }
    std::unique_ptr<TempDir> data_;
    std::unique_ptr<GameRun> run_;
};

TEST_F(MenuKeysTest, EachButtonByFocusAndEnterDoesWhatItsTapDoes) {
    for (const Press& p : kPresses) {
        SCOPED_TRACE(p.name);
        auto play = [&](bool byKeys) {
            GameRun& run = fresh();
            run.toMainMenu();
            if (std::string(p.screen) == "newGame") {
                run.tap("mainmenu_playbutton");
                run.driver().wait(0.5f);
            }
            if (p.before && std::string(p.before) == "rules") {
                run.tap("mainmenu_helpbutton");
                run.driver().wait(0.5f);
            }
            if (p.before && std::string(p.before) == "quit") run.key(Key::Back);
            run.driver().frames(2);
            const std::size_t soundsBefore = run.audio().events.size();
            if (byKeys) {
                run.key(Key::Tab); // the first key shows the frame
                for (int i = 0; i < 8 && focusedName(run) != p.button; ++i) run.key(Key::Tab);
                EXPECT_EQ(focusedName(run), p.button);
                EXPECT_TRUE(run.active(MenuKeys::kFrameName));
                run.key(Key::Enter);
            } else {
                run.tap(p.button);
            }
            run.driver().wait(0.6f);
            Outcome o;
            const auto all = run.allSounds();
            o.sounds.assign(all.begin() + static_cast<std::ptrdiff_t>(soundsBefore), all.end());
            o.scene = run.engine().loader().sceneName();
            o.rules = run.active("helpScreen");
            o.soundOff = run.active("soundOffMark");
            o.quitDialog = run.roots("gameExitMessage") > 0;
            o.quit = run.device().quitCalled;
            o.soundPref = run.engine().prefs().getInt("Sound", -1);
            o.links = run.device().links;
            o.skin = run.label("skinNameText");
            o.mode = run.label("gameModeText");
            return o;
        };
        const Outcome byTap = play(false);
        EXPECT_EQ(play(true), byTap);
    }
}

TEST_F(MenuKeysTest, TheFocusReachesOnlyWhatATapCouldAndArrowsGoTheirWayOnScreen) {
    GameRun& run = fresh();
    run.toMainMenu();
    auto reachable = [&] {
        std::vector<std::string> names;
        for (const auto& r : keysOf(run).reachable()) names.push_back(r.button->name());
        return names;
    };
    EXPECT_EQ(reachable(), (std::vector<std::string>{"mainmenu_playbutton", "mainmenu_soundbutton",
                                                     "mainmenu_helpbutton", "mainmenu_moregames"}));
    run.key(Key::Down); // shows the frame on the first button
    EXPECT_EQ(focusedName(run), "mainmenu_playbutton");
    run.key(Key::Down);
    EXPECT_EQ(focusedName(run), "mainmenu_helpbutton"); // straight below the play button
    run.key(Key::Left);
    EXPECT_EQ(focusedName(run), "mainmenu_soundbutton");
    run.key(Key::Left); // nothing further left: it stays
    EXPECT_EQ(focusedName(run), "mainmenu_soundbutton");
    run.key(Key::Up);
    EXPECT_EQ(focusedName(run), "mainmenu_playbutton");

    // The quit dialog covers the menu: only its buttons take the focus, "no" first; Escape stays its back.
    run.key(Key::Back);
    run.driver().frame();
    EXPECT_EQ(reachable(), (std::vector<std::string>{"messageNoButton", "messageOkButton"}));
    EXPECT_EQ(focusedName(run), "messageNoButton");
    // The frame is drawn over the dialog's button, not under its panel.
    const scene::GameObject* frame = keysOf(run).focused()->child(MenuKeys::kFrameName);
    ASSERT_NE(frame, nullptr);
    for (const scene::GameObject* bar : frame->children())
        EXPECT_GT(bar->getComponent<scene::MeshRenderer>()->order,
                  keysOf(run).focused()->getComponent<scene::MeshRenderer>()->order);
    run.key(Key::Back); // the back key over the quit dialog does nothing, as before
    EXPECT_EQ(run.roots("gameExitMessage"), 1);
    run.key(Key::Enter);
    run.driver().frames(2);
    EXPECT_EQ(run.roots("gameExitMessage"), 0);
    EXPECT_EQ(focusedName(run), "mainmenu_playbutton"); // back on the menu

    // The rules panel covers the menu too.
    run.tap("mainmenu_helpbutton");
    EXPECT_EQ(focusedName(run), ""); // a tap puts the frame away
    run.driver().wait(0.5f);
    EXPECT_EQ(reachable(), std::vector<std::string>{"helpCloseButton"});
    run.key(Key::Tab);
    EXPECT_EQ(focusedName(run), "helpCloseButton");
    run.key(Key::Back); // Escape closes the rules, as the back key does
    EXPECT_FALSE(run.active("helpScreen"));
    run.driver().frame();
    EXPECT_EQ(focusedName(run), "mainmenu_playbutton");
}

TEST_F(MenuKeysTest, OnTheNewGameScreenLeftAndRightTurnTheCarouselWhileUpAndDownMoveTheFocus) {
    GameRun& run = fresh();
    run.toMainMenu();
    run.tap("mainmenu_playbutton");
    run.driver().wait(0.5f);
    ASSERT_EQ(run.engine().loader().sceneName(), "newGame");
    run.driver().frames(2);
    const std::string level = run.label("CurrentLevelName");
    run.key(Key::Down);
    EXPECT_EQ(focusedName(run), "gui_switcher1");
    run.key(Key::Down);
    EXPECT_EQ(focusedName(run), "gui_switcher2");
    run.key(Key::Right); // the carousel's
    EXPECT_EQ(focusedName(run), "gui_switcher2");
    run.driver().wait(1.0f);
    EXPECT_NE(run.label("CurrentLevelName"), level);
    run.key(Key::Down);
    const std::string below = focusedName(run);
    EXPECT_TRUE(below == "gui_pushBackButton" || below == "gui_pushGameButton") << below;
    run.key(Key::Up);
    EXPECT_EQ(focusedName(run), "gui_switcher2");
}

TEST_F(MenuKeysTest, TheKeysLineUnderTheRulesIsOneLineAtItsOwnSizeInEveryLanguage) {
    for (const char* language : {"English", "French", "German", "Italian", "Polish", "Portuguese", "Russian",
                                 "Spanish", "Turkish", "Ukrainian"}) {
        SCOPED_TRACE(language);
        run_.reset();
        data_ = std::make_unique<TempDir>();
        run_ = std::make_unique<GameRun>(data_->str(), scene::Resources::defaultRoot(), language);
        GameRun& run = *run_;
        run.toMainMenu();
        run.tap("mainmenu_helpbutton");
        run.driver().wait(0.5f);
        const scene::GameObject* o = run.engine().tree().findAny("helpKeysText");
        ASSERT_NE(o, nullptr);
        const auto* label = o->getComponent<scene::TextLabel>();
        EXPECT_NE(label->text(), "Unknown string");
        const auto bounds = label->localBounds();
        EXPECT_EQ(bounds.lines, 1) << label->text();
        // Not shrunk to fit its box: it reads at the size the rules screen gives it.
        EXPECT_FLOAT_EQ(label->fittedCharacterSize(), label->characterSize) << label->text();
        EXPECT_LE(bounds.max.x - bounds.min.x, label->box.x);
    }
}
