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

    void showWin();
    void showLose();
    // False when it is open already or cannot be made.
    bool openExit();
    void closeExit();
    void setShuffleRunning(bool running);

    bool winShown() const { return winShown_; }
    bool loseShown() const { return loseShown_; }
    bool exitShown() const { return exitShown_; }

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
