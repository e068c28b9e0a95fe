/*
 * Runs a yes/no dialog for leaving a level: yes loads the newGame scene, no has the camera's
 * levelBuild close the message.
 */
#include "ui/levelExitMessage.h"

#include "play/levelBuild.h"

void levelExitMessage::configure(scene::ComponentConfig& config) {
    config.label("headerText", headerText);
    config.label("ifYouStopGameText", ifYouStopGameText);
}

std::vector<std::pair<scene::TextLabel*, std::string>> levelExitMessage::texts() {
    return {{headerText, "exitToMenu"}, {ifYouStopGameText, "ifYouStopGameText"}};
}

void levelExitMessage::noAction() {
    // Without a camera or a levelBuild on it, no does nothing.
    if (auto* controller = camera ? camera->getComponent<levelBuild>() : nullptr) controller->closeLevelExitMessage();
}

void levelExitMessage::yesAction() { loadScene("newGame"); }
