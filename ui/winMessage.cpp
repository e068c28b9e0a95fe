/*
 * Shows the dialog for a solved level and stores the win. The run's time is copied from
 * levelBuild's label into timeValue before the texts are set. Afterwards that string is displayed,
 * the level is marked solved and the settings are saved, and the string is then parsed for the
 * play records, whose outcome decides the best-time line. So beforeTexts has to run ahead of
 * afterTexts.
 */
#include "ui/winMessage.h"

#include "play/levelBuild.h"
#include "state/CurrentState.h"
#include "state/PlayRecords.h"
#include "state/SettingsEditor.h"
#include "state/SolveTime.h"
#include "ui/Localization.h"

namespace {

using GameSettings::CurrentState;

// The number indexes the vector directly, so it is checked first: with 5 entries, 0 to 4 pass,
// while -1 or 5 is logged and changes nothing.
template <class Entry> void markSolved(std::optional<std::vector<Entry>>& entries, int number) {
    if (!entries || number < 0 || number >= static_cast<int>(entries->size())) {
        scene::log("Win: no catalogue entry " + std::to_string(number) + " to mark solved");
        return;
    }
    (*entries)[static_cast<std::size_t>(number)].solved = true;
}

} // namespace

void winMessage::configure(scene::ComponentConfig& config) {
    config.label("timeTextOutput", timeTextOutput);
    config.label("headerText", headerText);
    config.label("playAgainText", playAgainText);
    config.label("bestTimeOutput", bestTimeOutput);
}

void winMessage::beforeTexts() {
    const auto* controller = camera ? camera->getComponent<levelBuild>() : nullptr;
    // Without a controller or its label, timeValue stays as it was; recordWin counts no win if it
    // does not parse.
    if (controller && controller->timeText) timeValue = controller->timeText->text();
}

std::vector<std::pair<scene::TextLabel*, std::string>> winMessage::texts() {
    return {{headerText, "youWin"}, {playAgainText, "wantPlayAgain"}};
}

void winMessage::afterTexts() {
    if (timeTextOutput) timeTextOutput->setText(Velmora::Localization::GetString(engine(), "pyramidSolvedFor") + " " + timeValue);
    if (CurrentState::levels) {
        if (!CurrentState::gui_switcher2)
            markSolved(CurrentState::levels->DualLevels, CurrentState::SelectedDualLevelNumber);
        else
            markSolved(CurrentState::levels->SingleLevels, CurrentState::SelectedSingleLevelNumber);
    }
    // Saving comes after the marking, so that the new solved flag is already set when the settings
    // are written.
    if (CurrentState::editor) CurrentState::editor->SaveSettingsToDisk();
    else scene::log("Win: no settings editor; the solved level is not saved");
    recordWin();
}

void winMessage::recordWin() {
    using GameSettings::SolveTime;
    const auto seconds = SolveTime::parse(timeValue);
    if (!seconds) {
        scene::log("Win: the time '" + timeValue + "' is not a play time; the win is not recorded");
        return;
    }
    const auto outcome = GameSettings::PlayRecords::countWin(device().dataFolder(), *seconds);
    // The win has been counted by this point, so a missing label costs only the best-time display.
    if (!outcome || !bestTimeOutput) return;
    // A win the records file could not take names no best time: the dialog shows the run's own time
    // (above), not a record the file does not hold.
    if (!outcome->saved || outcome->bestTime <= 0) return;
    const char* key = outcome->newBest ? "newBestTime" : "bestTime";
    bestTimeOutput->setText(Velmora::Localization::GetString(engine(), key) + " " + SolveTime::format(outcome->bestTime));
}

void winMessage::noAction() { loadScene("newGame"); }

void winMessage::yesAction() { loadScene("dualSideGame"); }
