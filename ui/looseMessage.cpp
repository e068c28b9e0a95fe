/*
 * Supplies the text keys for a lost game's dialog and turns its answers into scene changes: yes
 * loads dualSideGame, no loads newGame.
 */
#include "ui/looseMessage.h"

void looseMessage::configure(scene::ComponentConfig& config) {
    config.label("headerText", headerText);
    config.label("playAgainText", playAgainText);
}

std::vector<std::pair<scene::TextLabel*, std::string>> looseMessage::texts() {
    return {{headerText, "youLoose"}, {playAgainText, "wantPlayAgain"}};
}

void looseMessage::noAction() { loadScene("newGame"); }

void looseMessage::yesAction() { loadScene("dualSideGame"); }
