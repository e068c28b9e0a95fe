#include "ui/SplashScreen.h"

#include "play/LevelResume.h"
#include "session/Screen.h"

void SplashScreen::configure(scene::ComponentConfig& config) {
    config.object("splashMesh", splashMesh);
    config.read("gameLogo", gameLogo);
}

// The settings file's serializer is our own and needs no process-wide mode, so the set-up only
// starts the timer.
void SplashScreen::setup() {
    startRoutine(setSplashTexture());
}

scene::Routine SplashScreen::setSplashTexture() {
    co_await scene::wait(kShowSeconds);
    const bool resume = LevelResume::prepare(session_);
    loadScene(game::sceneOf(resume ? game::Screen::Level : game::Screen::MainMenu));
}
