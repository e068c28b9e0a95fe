#include "ui/splashes.h"

void splashes::configure(scene::ComponentConfig& config) {
    config.object("splashMesh", splashMesh);
    config.read("gameLogo", gameLogo);
}

// The settings file's serializer is our own and needs no process-wide mode, so the set-up only
// starts the timer.
void splashes::setup() {
    startRoutine(setSplashTexture());
}

scene::Routine splashes::setSplashTexture() {
    co_await scene::wait(kShowSeconds);
    loadScene("mainmenu");
}
