#pragma once
// The first scene of a run: shows the scene's own picture for two seconds, then the main menu.
// Taps and the back key are ignored meanwhile.
#include "scene/Api.h"

#include <string>

class SplashScreen : public scene::Component {
public:
    static constexpr float kShowSeconds = 2.0f;

    // Given by the scene; the screen is the scene's own, so nothing here uses them.
    scene::GameObject* splashMesh = nullptr;
    std::string gameLogo;

    void configure(scene::ComponentConfig& config) override;
    void setup() override;

    scene::Routine setSplashTexture();
};
