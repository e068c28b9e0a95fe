/*
 * Opens the win, lose and leave-level dialogs and keeps the lock in step with them. Each dialog is
 * a fresh copy of its template, made by open, and a flag per dialog records that it was shown. The
 * lock has no state of its own: updateLock derives it from those flags and the running shuffle, so
 * a flag must change before updateLock is called.
 */
#include "play/LevelDialogs.h"

#include "scene/ComponentConfig.h"

namespace {

const scene::Vec3 kDialogPosition{0.0f, 4.2f, 0.0f};
const scene::Vec3 kDialogRotation{84.0f, 0.0f, 0.0f};

// A lock with no dialog over it could never be lifted, so it is shown only with its dialog.
scene::GameObject* open(const scene::Component& owner, const scene::Template* dialog, const char* what) {
    scene::GameObject* copy = dialog ? owner.instantiate(*dialog, kDialogPosition, kDialogRotation) : nullptr;
    if (!copy) scene::log(std::string("Level scene: the ") + what + " dialog could not be made");
    return copy;
}

} // namespace

void LevelDialogs::configure(scene::ComponentConfig& config) {
    config.tmpl("youWinMessage", win_);
    config.tmpl("youLooseMessage", lose_);
    config.tmpl("levelExitMessage", exit_);
    config.object("transparentLock", lock_);
}

void LevelDialogs::showWin(const scene::Component& owner) {
    if (open(owner, win_, "win")) scene::setShown(lock_, true);
    winShown_ = true;
}

void LevelDialogs::showLose(const scene::Component& owner) {
    if (open(owner, lose_, "lose")) scene::setShown(lock_, true);
    loseShown_ = true;
}

// The copy gets a fixed name because no pointer to it is kept; closeExit finds it again by that
// name.
bool LevelDialogs::openExit(const scene::Component& owner) {
    if (exitShown_) return false;
    scene::GameObject* dialog = open(owner, exit_, "leave-level");
    if (!dialog) return false;
    dialog->setName(kExitDialogName);
    scene::setShown(lock_, true);
    exitShown_ = true;
    return true;
}

void LevelDialogs::closeExit(const scene::Component& owner) {
    owner.destroy(owner.find(kExitDialogName));
    exitShown_ = false;
    updateLock();
}

// Ending a shuffle lifts the lock only when no dialog is recorded as shown.
void LevelDialogs::setShuffleRunning(bool running) {
    shuffleRunning_ = running;
    updateLock();
}

void LevelDialogs::updateLock() {
    scene::setShown(lock_, lockShown());
}
