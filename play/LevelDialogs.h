#pragma once
// The dialogs of the level scene and the transparent lock over the board: the win and lose
// dialogs (never closed here), the leave-level dialog (opened once, closed by its "no"), and the
// lock, shown while any of them is open or a shuffle runs.
#include "scene/Api.h"

class LevelDialogs {
public:
    static constexpr const char* kExitDialogName = "levelExitMessage";

    // The templates and the lock as the scene file names them.
    void configure(scene::ComponentConfig& config);

    // Each dialog is made in the scene of `owner`, the component that holds the dialogs.
    void showWin(const scene::Component& owner);
    void showLose(const scene::Component& owner);
    // False when it is open already or cannot be made.
    bool openExit(const scene::Component& owner);
    void closeExit(const scene::Component& owner);
    void setShuffleRunning(bool running);

    bool winShown() const { return winShown_; }
    bool loseShown() const { return loseShown_; }
    bool exitShown() const { return exitShown_; }
    // A dialog is open or a shuffle runs: the lock is up over the board and the buttons.
    bool lockShown() const { return exitShown_ || winShown_ || loseShown_ || shuffleRunning_; }

private:
    void updateLock();

    const scene::Template* win_ = nullptr;
    const scene::Template* lose_ = nullptr;
    const scene::Template* exit_ = nullptr;
    scene::GameObject* lock_ = nullptr;
    bool winShown_ = false;
    bool loseShown_ = false;
    bool exitShown_ = false;
    bool shuffleRunning_ = false;
};
