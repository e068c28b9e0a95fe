/*
 * Runs the new-game screen from the session's choices. setup fills the texts and brings both
 * switches in line with the stored skin and mode; update turns a press into an action by the name
 * of the object under the pointer. A skin change reaches the session at once, while a mode change
 * stays in mode_ until reloadScene writes it and loads this screen again. The buttons and the mode
 * switch start routines that wait first, and each way out calls leaveScreen before loadScene.
 */
#include "selection/NewGameScreen.h"

#include "selection/LevelPreview.h"
#include "session/GameSession.h"
#include "session/Screen.h"
#include "session/SoundPreference.h"

namespace {

using GameSettings::Mode;
using GameSettings::Skin;

// The name key of each skin and each mode.
const char* nameKey(Skin skin) {
    return skin == Skin::SummerNight ? "summerNignt" : "bambooWoods";
}
const char* nameKey(Mode mode) {
    return mode == Mode::SingleSided ? "singleSide" : "doubleSide";
}

// A null label is skipped, so an object that labelOf could not find costs only its own text.
void setText(scene::TextLabel* label, const std::string& value) {
    if (label) label->setText(value);
}

scene::TextLabel* labelOf(const scene::Component& screen, const char* name) {
    scene::GameObject* o = screen.findOrLog(name, "New-game screen");
    return o ? o->getComponent<scene::TextLabel>() : nullptr;
}

// Sets the knob's place directly, without an animation, for a switch that is already on when the
// screen opens. A null switcher or one without a "switch" child changes nothing.
void putKnobOn(scene::GameObject* switcher) {
    if (scene::GameObject* knob = switcher ? switcher->child("switch") : nullptr)
        knob->transform().setLocalPosition(NewGameScreen::kKnobOnPosition);
}

} // namespace

void NewGameScreen::saveSettings() {
    session_.saveSettings();
}

// The names bound here must match the component's configuration. The mode and skin labels are not
// among them; setup finds those two by object name.
void NewGameScreen::configure(scene::ComponentConfig& config) {
    config.object("Loading", Loading);
    config.label("backText", backText);
    config.label("playText", playText);
    config.label("newGameText", newGameText);
    config.label("loadingText", loadingText);
    config.sound("ButtonClickSound", ButtonClickSound);
    config.sound("StartNewGameSound", StartNewGameSound);
}

void NewGameScreen::setup() {
    GameSettings::playEffect(StartNewGameSound);
    device().keepAwake(true);

    myCamera = mainCamera();
    skinSwitch_ = findOrLog("gui_switcher1", "New-game screen");
    modeSwitch_ = findOrLog("gui_switcher2", "New-game screen");
    gui_pushBackButton = findOrLog("gui_pushBackButton", "New-game screen");
    gui_pushGameButton = findOrLog("gui_pushGameButton", "New-game screen");
    gameModeText = labelOf(*this, "gameModeText");
    skinNameText = labelOf(*this, "skinNameText");

    // Both labels first get the text of the off position, which is also the position the knobs are
    // left in. The two tests below correct label and knob together when the session holds the
    // other value: a stored SingleSided with BambooWoods moves only the mode knob and rewrites
    // only gameModeText.
    auto& strings = session_.strings;
    setText(skinNameText, strings.get(nameKey(Skin::BambooWoods)));
    setText(newGameText, strings.get("newGame"));
    setText(gameModeText, strings.get(nameKey(Mode::DoubleSided)));
    setText(loadingText, strings.get("loading"));

    mode_ = session_.choices.mode;
    skin_ = session_.choices.skin;
    if (mode_ != Mode::DoubleSided) {
        putKnobOn(modeSwitch_);
        setText(gameModeText, strings.get(nameKey(mode_)));
    }
    if (skin_ != Skin::BambooWoods) {
        putKnobOn(skinSwitch_);
        setText(skinNameText, strings.get(nameKey(skin_)));
    }
    setText(backText, strings.get("backText"));
    setText(playText, strings.get("playText"));
}

void NewGameScreen::update() {
    auto& input = this->input();
    // The back key skips the wait that the back button has, and returns so that a press in the
    // same frame is not handled on a screen being left.
    if (input.backPressed()) {
        leaveScreen();
        loadScene(game::sceneOf(game::Screen::MainMenu));
        return;
    }
    // The camera is needed only for picking, so without one the back key above still works.
    if (!input.primaryPressed() || !myCamera) return;
    scene::GameObject* hit = engine().world().pick(*myCamera, input.pointerPosition());
    if (!hit) return;
    const std::string name = hit->name();

    // The carousel moves on its own step; the arrows only click here, even during a move.
    if (name == "gui_arrow_left" || name == "gui_arrow_right") GameSettings::playEffect(ButtonClickSound);
    if (name == "gui_switcher1") {
        GameSettings::playEffect(ButtonClickSound);
        switchSkin();
    }
    // Nothing in this class clears the flag, so after one mode change the switch ignores taps
    // until the screen is reloaded.
    if (name == "gui_switcher2" && !modeChangePending_) {
        GameSettings::playEffect(ButtonClickSound);
        switchMode();
    }
    if (name == "gui_pushBackButton") {
        GameSettings::playEffect(ButtonClickSound);
        scene::playAnimation(gui_pushBackButton, "push");
        startRoutine(goToMainMenu());
    }
    if (name == "gui_pushGameButton") {
        GameSettings::playEffect(ButtonClickSound);
        scene::playAnimation(gui_pushGameButton, "push");
        startRoutine(startDualGame());
    }
}

// The direction is taken from the old value before skin_ changes: BambooWoods gives "switchOn" and
// SummerNight. The session's choice is set before the save, so that the save finds the new skin
// there.
void NewGameScreen::switchSkin() {
    const bool on = skin_ == Skin::BambooWoods;
    scene::playAnimation(skinSwitch_, on ? "switchOn" : "switchOff");
    skin_ = on ? Skin::SummerNight : Skin::BambooWoods;
    setText(skinNameText, session_.strings.get(nameKey(skin_)));
    session_.choices.skin = skin_;
    saveSettings();
}

// The session keeps the old mode until the reload carries the change over.
void NewGameScreen::switchMode() {
    const bool on = mode_ == Mode::DoubleSided;
    scene::playAnimation(modeSwitch_, on ? "switchOn" : "switchOff");
    mode_ = on ? Mode::SingleSided : Mode::DoubleSided;
    setText(gameModeText, session_.strings.get(nameKey(mode_)));
    // Set before the routine starts, so that no tap during its wait can begin a second change.
    modeChangePending_ = true;
    startRoutine(reloadScene(mode_));
}

// Each half works without the other: a missing "content" still lets the loading object appear.
void NewGameScreen::leaveScreen() {
    if (scene::GameObject* content = find("content")) content->setActive(false);
    if (Loading) Loading->setActive(true);
}

scene::Routine NewGameScreen::startDualGame() {
    // The delay leaves time for the button's push animation before the content is hidden.
    co_await scene::wait(kLeaveDelay);
    leaveScreen();
    saveSettings();
    loadScene(game::sceneOf(game::Screen::Level));
}

scene::Routine NewGameScreen::goToMainMenu() {
    co_await scene::wait(kLeaveDelay);
    leaveScreen();
    loadScene(game::sceneOf(game::Screen::MainMenu));
}

scene::Routine NewGameScreen::reloadScene(Mode newMode) {
    // Longer than kLeaveDelay, 0.4 against 0.3, to let the switch animation play. The mode must
    // then be stored before the load, because setup of the reloaded screen reads it from the
    // session.
    co_await scene::wait(kReloadDelay);
    leaveScreen();
    session_.choices.mode = newMode;
    saveSettings();
    loadScene(game::sceneOf(game::Screen::NewGame));
}

void NewGameScreen::levelToContainer(scene::GameObject* container, const std::string& levelName,
                                     int levelNumber, Mode mode) {
    // The preview is a local object and only borrows the catalogue, which the session keeps. The
    // layout has to be read before build is called.
    LevelPreview preview(engine(), container, session_.catalogue.get());
    preview.readLayout(levelName);
    preview.build(levelNumber, mode);
}
