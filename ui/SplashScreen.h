#pragma once
// The first scene of a run: shows the scene's own picture for two seconds, then the main menu, or
// the level in progress when the last run ended inside one (play/LevelResume).
// Taps and the back key are ignored meanwhile.
#include "scene/Api.h"

#include <string>

namespace game {
class GameSession;
}

class SplashScreen : public scene::Component {
public:
    explicit SplashScreen(game::GameSession& session) : session_(session) {}

    static constexpr float kShowSeconds = 2.0f;

    // Given by the scene; the screen is the scene's own, so nothing here uses them.
    scene::GameObject* splashMesh = nullptr;
    std::string gameLogo;

    void configure(scene::ComponentConfig& config) override;
    void setup() override;

    scene::Routine setSplashTexture();

private:
    game::GameSession& session_;
};
