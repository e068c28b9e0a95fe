#pragma once
// The main menu: play, sound on/off, rules and more-games buttons, the quit dialog on the back key,
// the rate prompt on the third and sixteenth visit, and the sound preference every scene obeys.
// It lives on "Main Camera", where the menu's dialogs find it.
#include "scene/Api.h"

namespace game {
class GameSession;
}

class MainMenu : public scene::Component {
public:
    static constexpr const char* kExitDialogName = "gameExitMessage";
    static constexpr const char* kRateDialogName = "gameRateMessage";
    static constexpr const char* kRateCounterKey = "GameLaunch";
    static constexpr const char* kPublisherLink = "market://search?q=pub:Velmora";

    explicit MainMenu(game::GameSession& session) : session_(session) {}

    void configure(scene::ComponentConfig& config) override;
    void setup() override;
    void update() override;

private:
    game::GameSession& session_;
    scene::Camera* myCamera = nullptr;
    scene::GameObject* mainmenu_playbutton = nullptr;
    scene::GameObject* mainmenu_soundbutton = nullptr;
    scene::GameObject* mainmenu_disablesound = nullptr;
    scene::GameObject* mainmenu_helpbutton = nullptr;
    scene::GameObject* mainmenu_moregames = nullptr;

public:
    scene::TextLabel* loadingText = nullptr;
    scene::GameObject* helpScreen = nullptr;
    scene::GameObject* Loading = nullptr;
    const scene::Template* exitGameMessage = nullptr;
    const scene::Template* rateGameMessage = nullptr;
    scene::GameObject* transparentLock = nullptr;
    scene::AudioSource* ButtonClickSound = nullptr;
    scene::AudioSource* MainMenuThemeSound = nullptr;

private:
    bool exitMessageShown_ = false;
    bool rateMessageShown_ = false;
    bool soundDisabled = false;

public:
    void closeGameExitMessage();
    void closeGameRateMessage();
    scene::Routine newGame();
    scene::Routine showHelpScreen();
    scene::Routine openMoreGames();

    bool exitMessageShown() const { return exitMessageShown_; }
    bool rateMessageShown() const { return rateMessageShown_; }
    bool soundMarkShown() const { return soundDisabled; }

private:
    void showGameExitMessage();
    void showRateMessage();
    void rateSystem();
    void switchSound();
};
