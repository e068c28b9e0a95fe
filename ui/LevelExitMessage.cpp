/*
 * Supplies the texts of the dialog for leaving a level and passes its answers to the
 * LevelController found on the camera.
 */
#include "ui/LevelExitMessage.h"

#include "play/LevelController.h"
#include "session/Screen.h"

void LevelExitMessage::configure(scene::ComponentConfig& config) {
    config.label("headerText", headerText);
    config.label("ifYouStopGameText", ifYouStopGameText);
}

std::vector<std::pair<scene::TextLabel*, std::string>> LevelExitMessage::texts() {
    return {{headerText, "exitToMenu"}, {ifYouStopGameText, "ifYouStopGameText"}};
}

void LevelExitMessage::noAction() {
    if (auto* controller = camera ? camera->getComponent<LevelController>() : nullptr)
        controller->closeLevelExitMessage();
}

// The controller leaves the level before the next scene is requested; without a controller the
// new-game screen is still loaded.
void LevelExitMessage::yesAction() {
    if (auto* controller = camera ? camera->getComponent<LevelController>() : nullptr)
        controller->leaveLevel();
    loadScene(game::sceneOf(game::Screen::NewGame));
}
