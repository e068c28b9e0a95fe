/*
 * Takes the clock text from the level controller before the captions are filled, then shows it,
 * marks the level solved, saves the settings and counts the win. The order matters: timeValue must
 * be set before afterTexts, which both displays it and passes it on to be parsed.
 */
#include "ui/WinMessage.h"

#include "play/LevelController.h"
#include "session/GameSession.h"
#include "session/Screen.h"
#include "state/PlayRecords.h"
#include "state/SolveTime.h"

namespace {

// Changes the catalogue's own list through the reference. Numbers count from 0, so a list of 10
// accepts 0 to 9; anything else, or an absent list, is only logged.
void markSolved(std::optional<levels::MahjongLevels::List>& entries, int number) {
    if (!entries || number < 0 || number >= static_cast<int>(entries->size())) {
        scene::log("Win: no catalogue entry " + std::to_string(number) + " to mark solved");
        return;
    }
    (*entries)[static_cast<std::size_t>(number)].solved = true;
}

} // namespace

void WinMessage::configure(scene::ComponentConfig& config) {
    config.label("timeTextOutput", timeTextOutput);
    config.label("headerText", headerText);
    config.label("playAgainText", playAgainText);
    config.label("bestTimeOutput", bestTimeOutput);
}

void WinMessage::beforeTexts() {
    const auto* controller = camera ? camera->getComponent<LevelController>() : nullptr;
    if (controller) timeValue = controller->clockText();
}

std::vector<std::pair<scene::TextLabel*, std::string>> WinMessage::texts() {
    return {{headerText, "youWin"}, {playAgainText, "wantPlayAgain"}};
}

void WinMessage::afterTexts() {
    if (timeTextOutput) timeTextOutput->setText(session_.strings.get("pyramidSolvedFor") + " " + timeValue);
    const GameSettings::PlayerChoices& choices = session_.choices;
    if (session_.catalogue) markSolved(session_.catalogue->listOf(choices.mode), choices.chosen().number);
    // Saved before the win is recorded, so the save of the solved mark does not depend on the time
    // being readable.
    session_.saveSettings();
    recordWin();
}

void WinMessage::recordWin() {
    using GameSettings::SolveTime;
    const auto seconds = SolveTime::parse(timeValue);
    if (!seconds) {
        scene::log("Win: the time '" + timeValue + "' is not a play time; the win is not recorded");
        return;
    }
    // Counted before the label is checked, so a dialog without a best-time label still records the
    // win.
    const auto outcome =
        GameSettings::PlayRecords::countWin(session_.dataFolder(), session_.choices, *seconds);
    if (!outcome || !bestTimeOutput) return;
    // A win the records file could not take names no best time: the dialog shows the run's own time
    // (above), not a record the file does not hold.
    if (!outcome->saved || outcome->bestTime <= 0) return;
    // The caption tells a record set by this win from one that already stood.
    const char* key = outcome->newBest ? "newBestTime" : "bestTime";
    bestTimeOutput->setText(session_.strings.get(key) + " " + SolveTime::format(outcome->bestTime));
}

void WinMessage::noAction() {
    loadScene(game::sceneOf(game::Screen::NewGame));
}

void WinMessage::yesAction() {
    loadScene(game::sceneOf(game::Screen::Level));
}
