/*
 * Runs the menu by picking the object under a press and acting on its name. Set-up finds the
 * buttons, brings the sound mark and theme music in line with the stored preference, then counts
 * the visit, which may open the rate prompt. Each frame handles the back key first and a press
 * second. Play, help and more-games start routines that wait before acting, while sound and
 * help-close act at once. The quit and rate dialogs are template copies found again by name when
 * they close, with a flag each against a second copy.
 */
#include "ui/MainMenu.h"

#include "session/GameSession.h"
#include "session/Screen.h"
#include "session/SoundPreference.h"

namespace {

// The menu's dialogs stand in front of the camera, facing it.
const scene::Vec3 kDialogPosition{0.0f, 0.0f, -5.0f};
const scene::Vec3 kDialogRotation{0.0f, 0.0f, 0.0f};

// The rate prompt opens when the counter reaches these values; see rateSystem.
constexpr int kFirstPrompt = 5;
constexpr int kSecondPrompt = 20;
constexpr int kLastCountBeforeSecond = kSecondPrompt - 1;
constexpr int kLastCountBeforeFirst = kFirstPrompt - 1;

// Seconds between a button press and its effect, so the click sound and button animation get time
// before the screen changes.
constexpr float kButtonDelay = 0.3f;

} // namespace

void MainMenu::configure(scene::ComponentConfig& config) {
    config.label("loadingText", loadingText);
    config.object("helpScreen", helpScreen);
    config.object("Loading", Loading);
    config.tmpl("exitGameMessage", exitGameMessage);
    config.tmpl("rateGameMessage", rateGameMessage);
    config.object("transparentLock", transparentLock);
    config.sound("ButtonClickSound", ButtonClickSound);
    config.sound("MainMenuThemeSound", MainMenuThemeSound);
}

void MainMenu::setup() {
    device().keepAwake(true);
    myCamera = mainCamera();
    mainmenu_playbutton = findOrLog("mainmenu_playbutton", "Main menu");
    mainmenu_soundbutton = findOrLog("mainmenu_soundbutton", "Main menu");
    mainmenu_disablesound = findOrLog("mainmenu_disablesound", "Main menu");
    mainmenu_helpbutton = findOrLog("mainmenu_helpbutton", "Main menu");
    mainmenu_moregames = findOrLog("mainmenu_moregames", "Main menu");

    auto& prefs = this->prefs();
    // A missing preference is stored as 1, so sound starts on for a new player; without this step
    // the read below would fall back to 0, which means off.
    if (!prefs.hasKey(GameSettings::kSoundKey)) prefs.setInt(GameSettings::kSoundKey, 1);
    if (prefs.getInt(GameSettings::kSoundKey, 0) == 0) {
        scene::playAnimation(mainmenu_disablesound, "showSoundDisable");
        // Must agree with the stored preference, because switchSound chooses its direction from
        // this flag and not from the preference.
        soundDisabled = true;
    } else if (MainMenuThemeSound) {
        MainMenuThemeSound->play();
    }

    if (loadingText) loadingText->setText(session_.strings.get("loading"));
    rateSystem();
}

void MainMenu::update() {
    auto& input = this->input();
    // The back key closes an open help screen first; only with help closed does it ask about
    // quitting. Pressing it again while the quit dialog is up does nothing, since
    // showGameExitMessage returns on its flag.
    if (input.backPressed()) {
        if (helpScreen && helpScreen->activeSelf())
            helpScreen->setActive(false);
        else
            showGameExitMessage();
    }

    if (!input.primaryPressed() || !myCamera) return;
    scene::GameObject* hit = engine().world().pick(*myCamera, input.pointerPosition());
    if (!hit) return;
    const std::string name = hit->name();

    if (name == "mainmenu_playbutton") {
        GameSettings::playEffect(ButtonClickSound);
        scene::playAnimation(mainmenu_playbutton, "clickNewGameButton");
        startRoutine(newGame());
    }
    if (name == "mainmenu_soundbutton") {
        // The click is tested before the switch: turning sound on is silent, turning it off clicks.
        GameSettings::playEffect(ButtonClickSound);
        scene::playAnimation(mainmenu_soundbutton, "clickSoundButton");
        switchSound();
    }
    if (name == "mainmenu_helpbutton") {
        GameSettings::playEffect(ButtonClickSound);
        scene::playAnimation(mainmenu_helpbutton, "clickHelpButton");
        startRoutine(showHelpScreen());
    }
    if (name == "helpCloseButton") {
        GameSettings::playEffect(ButtonClickSound);
        scene::setShown(helpScreen, false);
    }
    if (name == "mainmenu_moregames") {
        GameSettings::playEffect(ButtonClickSound);
        scene::playAnimation(mainmenu_moregames, "clickMoreGamesButton");
        startRoutine(openMoreGames());
    }
}

// Changes the mark, the flag, the stored preference and the theme music together, so the next
// set-up starts in the state the player left.
void MainMenu::switchSound() {
    auto& prefs = this->prefs();
    if (soundDisabled) {
        scene::playAnimation(mainmenu_disablesound, "hideSoundDisable");
        soundDisabled = false;
        prefs.setInt(GameSettings::kSoundKey, 1);
        if (MainMenuThemeSound) MainMenuThemeSound->play();
    } else {
        scene::playAnimation(mainmenu_disablesound, "showSoundDisable");
        soundDisabled = true;
        prefs.setInt(GameSettings::kSoundKey, 0);
        if (MainMenuThemeSound) MainMenuThemeSound->stop();
    }
}

scene::Routine MainMenu::newGame() {
    co_await scene::wait(kButtonDelay);
    scene::setShown(find("content"), false);
    scene::setShown(Loading, true);
    // Comes after the wait and the swap of the menu content for the loading object, so the player
    // sees the loading state while the scene changes.
    loadScene(game::sceneOf(game::Screen::NewGame));
}

scene::Routine MainMenu::showHelpScreen() {
    co_await scene::wait(kButtonDelay);
    scene::setShown(helpScreen, true);
}

scene::Routine MainMenu::openMoreGames() {
    co_await scene::wait(kButtonDelay);
    device().openLink(kPublisherLink);
}

void MainMenu::showGameExitMessage() {
    if (exitMessageShown_) return;
    if (!exitGameMessage) {
        scene::log("Main menu: no quit dialog template");
        return;
    }
    // The name set on the copy is the one closeGameExitMessage searches for. Lock and flag are set
    // only when a copy was made, so a failed attempt leaves the menu usable and the next back key
    // tries again.
    if (scene::GameObject* copy = instantiate(*exitGameMessage, kDialogPosition, kDialogRotation)) {
        copy->setName(kExitDialogName);
        scene::setShown(transparentLock, true);
        exitMessageShown_ = true;
    }
}

void MainMenu::showRateMessage() {
    if (rateMessageShown_) return;
    if (!rateGameMessage) {
        scene::log("Main menu: no rate dialog template");
        return;
    }
    if (scene::GameObject* copy = instantiate(*rateGameMessage, kDialogPosition, kDialogRotation)) {
        copy->setName(kRateDialogName);
        scene::setShown(transparentLock, true);
        rateMessageShown_ = true;
    }
}

void MainMenu::closeGameExitMessage() {
    destroy(find(kExitDialogName));
    scene::setShown(transparentLock, false);
    exitMessageShown_ = false;
}

// Clears the flag along with the dialog; if it stayed set, showRateMessage would refuse to open
// another prompt on this menu.
void MainMenu::closeGameRateMessage() {
    destroy(find(kRateDialogName));
    scene::setShown(transparentLock, false);
    rateMessageShown_ = false;
}

// Every step reads the counter afresh, so one set-up may pass several steps: the prompt opens on
// the third and the sixteenth visit, and the counter rests at 21 from then on.
void MainMenu::rateSystem() {
    auto& prefs = this->prefs();
    auto count = [&] { return prefs.getInt(kRateCounterKey, 0); };
    // From 0, the first visit adds one here and one at the later step, ending at 2, and the second
    // ends at 4. The third reaches 5 here, opens the prompt, and leaves at 7 after two more
    // additions.
    if (count() <= kLastCountBeforeFirst) prefs.addInt(kRateCounterKey, 1);
    if (count() == kFirstPrompt) {
        showRateMessage();
        prefs.addInt(kRateCounterKey, 1);
    }
    // From the fourth visit on this is the only ordinary step, one per visit: 8 after the fourth,
    // 19 after the fifteenth, and 20 on the sixteenth, which opens the second prompt.
    if (count() <= kLastCountBeforeSecond) prefs.addInt(kRateCounterKey, 1);
    if (count() == kSecondPrompt) {
        showRateMessage();
        // Moves the counter off 20; if it stayed there, no earlier step would change it and the
        // prompt would open at every set-up.
        prefs.addInt(kRateCounterKey, 1);
    }
}
