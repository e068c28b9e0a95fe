#pragma once
// Tells the player the level is solved, for how long it was played and the level's best time;
// records the level as solved and the win in the records, and saves both at once. Yes plays the
// same level again, no goes to the new-game screen.
#include "ui/YesNoDialog.h"

class WinMessage : public YesNoDialog {
public:
    using YesNoDialog::YesNoDialog;

    scene::TextLabel* timeTextOutput = nullptr;
    scene::TextLabel* headerText = nullptr;
    scene::TextLabel* playAgainText = nullptr;
    scene::TextLabel* bestTimeOutput = nullptr;
    std::string timeValue;

    void configure(scene::ComponentConfig& config) override;

protected:
    std::vector<std::pair<scene::TextLabel*, std::string>> texts() override;
    void beforeTexts() override;
    void afterTexts() override;
    void noAction() override;
    void yesAction() override;

private:
    void recordWin();
};
