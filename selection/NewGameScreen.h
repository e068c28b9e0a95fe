#pragma once
// The new-game screen around the level carousel: the skin and mode switches, the back and play
// buttons, the back key, the screen's texts, and the preview builder the carousel uses.
#include "scene/Api.h"
#include "state/PlayerChoices.h"

#include <string>

namespace game {
class GameSession;
}

class NewGameScreen : public scene::Component {
public:
    static constexpr float kLeaveDelay = 0.3f;
    static constexpr float kReloadDelay = 0.4f;
    // The knob's place when its switch is on, relative to the switch.
    static constexpr scene::Vec3 kKnobOnPosition{0.432847f, -0.005324871f, -0.1413922f};

    explicit NewGameScreen(game::GameSession& session) : session_(session) {}

    scene::GameObject* Loading = nullptr;
    scene::TextLabel* backText = nullptr;
    scene::TextLabel* playText = nullptr;

private:
    game::GameSession& session_;
    scene::Camera* myCamera = nullptr;
    // What the two switches show; the session takes the skin at once and the mode at the reload.
    GameSettings::Skin skin_ = GameSettings::Skin::BambooWoods;
    GameSettings::Mode mode_ = GameSettings::Mode::DoubleSided;
    scene::GameObject* skinSwitch_ = nullptr; // "gui_switcher1"
    scene::GameObject* modeSwitch_ = nullptr; // "gui_switcher2"
    scene::GameObject* gui_pushBackButton = nullptr;
    scene::GameObject* gui_pushGameButton = nullptr;
    scene::TextLabel* gameModeText = nullptr;
    scene::TextLabel* skinNameText = nullptr;

public:
    scene::TextLabel* newGameText = nullptr;
    scene::TextLabel* loadingText = nullptr;
    scene::AudioSource* ButtonClickSound = nullptr;
    scene::AudioSource* StartNewGameSound = nullptr;

    void configure(scene::ComponentConfig& config) override;
    void setup() override;
    void update() override;

    // Builds the preview of entry `levelNumber` of the mode's list from the layout file `levelName`
    // inside `container`. Always returns.
    void levelToContainer(scene::GameObject* container, const std::string& levelName, int levelNumber,
                          GameSettings::Mode mode);

    scene::Routine startDualGame();
    scene::Routine goToMainMenu();
    scene::Routine reloadScene(GameSettings::Mode newMode);

    bool skinSwitchOn() const { return skin_ == GameSettings::Skin::SummerNight; }
    bool modeSwitchOn() const { return mode_ == GameSettings::Mode::SingleSided; }

private:
    void leaveScreen();
    void saveSettings();
    void switchSkin();
    void switchMode();

    // A mode change waits for its reload; a second tap meanwhile would leave the label showing one
    // mode while the reload carries the other.
    bool modeChangePending_ = false;
};
