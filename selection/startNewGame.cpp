/*
 * Runs the new-game screen on the shared flags in CurrentState. setup copies the two switch flags
 * into switcher1 and switcher2 and shows them, and update acts on the name of the object that was
 * pressed. The skin flag is written back and saved on each tap; the mode flag is written only in
 * reloadScene, after its wait. Each way out hides the content and shows the loading object before
 * the next scene is loaded.
 */
#include "selection/startNewGame.h"

#include "selection/showLevel.h"
#include "state/CurrentState.h"
#include "state/SettingsEditor.h"
#include "state/SoundPreference.h"
#include "ui/Localization.h"

namespace {

using GameSettings::CurrentState;

// Looks the key up on each call and keeps no copy of the text.
std::string text(scene::Engine& engine, const char* key) {
    return Velmora::Localization::GetString(engine, key);
}

void setText(scene::TextLabel* label, const std::string& value) {
    if (label)
        label->setText(value);
}

// Null both when the object is missing and when it has no text label; setText accepts either case.
scene::TextLabel* labelOf(const scene::Component& screen, const char* name) {
    scene::GameObject* o = screen.findOrLog(name, "New-game screen");
    return o ? o->getComponent<scene::TextLabel>() : nullptr;
}

// Puts the knob straight into its on position, for use at setup; later changes move it by
// animation instead.
void putKnobOn(scene::GameObject* switcher) {
    if (scene::GameObject* knob = switcher ? switcher->child("switch") : nullptr)
        knob->transform().setLocalPosition(startNewGame::kKnobOnPosition);
}

// The save takes no arguments, so callers must write their change to CurrentState first. Without
// an editor the call only logs, and the caller goes on to its scene change as usual.
void saveSettings() {
    if (CurrentState::editor)
        CurrentState::editor->SaveSettingsToDisk();
    else
        scene::log("New-game screen: no settings editor; nothing saved");
}

} // namespace

// Fills the fields that come from the component's configuration. Objects looked up by their scene
// names are found in setup.
void startNewGame::configure(scene::ComponentConfig& config) {
    config.object("Loading", Loading);
    config.label("backText", backText);
    config.label("playText", playText);
    config.label("newGameText", newGameText);
    config.label("loadingText", loadingText);
    config.sound("ButtonClickSound", ButtonClickSound);
    config.sound("StartNewGameSound", StartNewGameSound);
}

void startNewGame::setup() {
    GameSettings::playEffect(StartNewGameSound);
    device().keepAwake(true);

    myCamera = mainCamera();
    gui_switcher1 = findOrLog("gui_switcher1", "New-game screen");
    gui_switcher2 = findOrLog("gui_switcher2", "New-game screen");
    gui_pushBackButton = findOrLog("gui_pushBackButton", "New-game screen");
    gui_pushGameButton = findOrLog("gui_pushGameButton", "New-game screen");
    gameModeText = labelOf(*this, "gameModeText");
    skinNameText = labelOf(*this, "skinNameText");

    // Texts for both switches off are written first and replaced below if a flag is set. With
    // switcher2 true and switcher1 false, the mode label ends as "singleSide" and the skin label
    // stays "bambooWoods".
    setText(skinNameText, text(engine(), "bambooWoods"));
    setText(newGameText, text(engine(), "newGame"));
    setText(gameModeText, text(engine(), "doubleSide"));
    setText(loadingText, text(engine(), "loading"));

    // The shared flags outlive the screen, which is how a reload shows the mode chosen just before
    // it.
    switcher2 = CurrentState::gui_switcher2;
    switcher1 = CurrentState::gui_switcher1;
    if (switcher2) {
        putKnobOn(gui_switcher2);
        setText(gameModeText, text(engine(), "singleSide"));
    }
    if (switcher1) {
        putKnobOn(gui_switcher1);
        setText(skinNameText, text(engine(), "summerNignt"));
    }
    setText(backText, text(engine(), "backText"));
    setText(playText, text(engine(), "playText"));
}

void startNewGame::update() {
    auto& input = this->input();
    // Leaves at once, without the button's delay, and skips the rest of the step so that no press
    // is handled as well.
    if (input.backPressed()) {
        leaveScreen();
        loadScene("mainmenu");
        return;
    }
    if (!input.primaryPressed() || !myCamera)
        return;
    scene::GameObject* hit = engine().world().pick(*myCamera, input.pointerPosition());
    if (!hit)
        return;
    // The names below must match the scene's objects exactly; a press on anything else does
    // nothing here.
    const std::string name = hit->name();

    // The carousel moves on its own step; the arrows only click here, even during a move.
    if (name == "gui_arrow_left" || name == "gui_arrow_right")
        GameSettings::playEffect(ButtonClickSound);
    if (name == "gui_switcher1") {
        GameSettings::playEffect(ButtonClickSound);
        switchSkin();
    }
    // While a mode change is pending a tap here is ignored without even a click. The skin switch
    // has no such lock, since its change needs no reload.
    if (name == "gui_switcher2" && !modeChangePending_) {
        GameSettings::playEffect(ButtonClickSound);
        switchMode();
    }
    if (name == "gui_pushBackButton") {
        GameSettings::playEffect(ButtonClickSound);
        scene::playAnimation(gui_pushBackButton, "push");
        // The scene change is left to a routine, so update returns at once and the push animation
        // can play meanwhile.
        startRoutine(goToMainMenu());
    }
    if (name == "gui_pushGameButton") {
        GameSettings::playEffect(ButtonClickSound);
        scene::playAnimation(gui_pushGameButton, "push");
        startRoutine(startDualGame());
    }
}

// True means "summerNignt" and false "bambooWoods". Knob animation, flag and label change together
// in each branch, so that the switch and its text agree.
void startNewGame::switchSkin() {
    if (switcher1) {
        scene::playAnimation(gui_switcher1, "switchOff");
        switcher1 = false;
        setText(skinNameText, text(engine(), "bambooWoods"));
    } else {
        scene::playAnimation(gui_switcher1, "switchOn");
        switcher1 = true;
        setText(skinNameText, text(engine(), "summerNignt"));
    }
    // The shared flag is written before the save, which would otherwise store the old skin.
    CurrentState::gui_switcher1 = switcher1;
    saveSettings();
}

// The shared state keeps the old mode until the reload carries the change over.
void startNewGame::switchMode() {
    if (switcher2) {
        scene::playAnimation(gui_switcher2, "switchOff");
        switcher2 = false;
        setText(gameModeText, text(engine(), "doubleSide"));
    } else {
        scene::playAnimation(gui_switcher2, "switchOn");
        switcher2 = true;
        setText(gameModeText, text(engine(), "singleSide"));
    }
    modeChangePending_ = true;
    // The new value is passed by value, so the routine keeps its own copy across the wait.
    startRoutine(reloadScene(switcher2));
}

// Either object may be absent; the other is still switched.
void startNewGame::leaveScreen() {
    if (scene::GameObject* content = find("content"))
        content->setActive(false);
    if (Loading)
        Loading->setActive(true);
}

// Saves after the wait, so a skin changed during the delay is included.
scene::Routine startNewGame::startDualGame() {
    co_await scene::wait(kLeaveDelay);
    leaveScreen();
    saveSettings();
    loadScene("dualSideGame");
}

// Saves nothing itself: a skin change has already been saved by switchSkin.
scene::Routine startNewGame::goToMainMenu() {
    co_await scene::wait(kLeaveDelay);
    leaveScreen();
    loadScene("mainmenu");
}

// The order after the wait matters: the flag is set, then saved, and only then is the scene
// loaded, because the new setup reads the flag to place the knob and choose the label.
scene::Routine startNewGame::reloadScene(bool newSwitcher2) {
    co_await scene::wait(kReloadDelay);
    leaveScreen();
    CurrentState::gui_switcher2 = newSwitcher2;
    saveSettings();
    loadScene("newGame");
}

void startNewGame::LevelToContainer(scene::GameObject* container, const std::string& levelName,
                                    int LevelNumber, const std::string& LevelType) {
    showLevel preview(engine(), container);
    preview.readLevelFromAssets(levelName);
    preview.buildLevel(LevelNumber, LevelType);
}
