#pragma once
// The new-game screen around the level carousel: the skin and mode switches, the back and play
// buttons, the back key, the screen's texts, and the preview builder the carousel uses.
#include "scene/Api.h"

#include <string>

class startNewGame : public scene::Component {
  public:
    static constexpr float kLeaveDelay = 0.3f;
    static constexpr float kReloadDelay = 0.4f;
    // The knob's place when its switch is on, relative to the switch.
    static constexpr scene::Vec3 kKnobOnPosition{0.432847f, -0.005324871f, -0.1413922f};

    scene::GameObject* Loading = nullptr;
    scene::TextLabel* backText = nullptr;
    scene::TextLabel* playText = nullptr;

  private:
    scene::Camera* myCamera = nullptr;
    bool switcher1 = false;
    bool switcher2 = false;
    scene::GameObject* gui_switcher1 = nullptr;
    scene::GameObject* gui_switcher2 = nullptr;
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

    // Builds the preview of entry `LevelNumber` of the list named by `LevelType` ("dual" or
    // "single") from the layout file `levelName` inside `container`. Always returns.
    void LevelToContainer(scene::GameObject* container, const std::string& levelName, int LevelNumber,
                          const std::string& LevelType);

    scene::Routine startDualGame();
    scene::Routine goToMainMenu();
    scene::Routine reloadScene(bool newSwitcher2);

    bool skinSwitchOn() const { return switcher1; }
    bool modeSwitchOn() const { return switcher2; }

  private:
    void leaveScreen();
    void switchSkin();
    void switchMode();

    // A mode change waits for its reload; a second tap meanwhile would leave the label showing one
    // mode while the reload carries the other.
    bool modeChangePending_ = false;
};
