#pragma once
// The level scene's controller: a view of the level model and its input. It builds the model from
// the chosen level, shows its tiles, counters, clock and marks, turns taps and swipes into the
// model's moves, plays the turns, sounds and effects, and opens the leave-level and result dialogs.
// What the labels show always comes from the model; nothing is read back from them.
#include "play/BoardView.h"
#include "play/FarSideHaze.h"
#include "play/LevelDialogs.h"
#include "play/LevelHud.h"
#include "play/LevelModel.h"
#include "play/LevelResume.h"
#include "scene/Api.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BoardZoom;
class TouchControl;

namespace game {
class GameSession;
}

class LevelController : public scene::Component {
public:
    // The session's choices (mode, level, skin), catalogue and data folder are the level's.
    explicit LevelController(game::GameSession& session) : session_(session) {}

    static constexpr int kDealLimit = LevelModel::kDealLimit;

    void configure(scene::ComponentConfig& config) override;
    void setup() override;
    void update() override;
    void onDestroy() override;

    // The leave-level dialog's "no".
    void closeLevelExitMessage();
    // The leave-level dialog's "yes": the level is over and does not come back at the next start.
    void leaveLevel();
    // Deals the board again (the set-up's deal, and each shuffle's).
    void dealBoard();
    // The next frame counts the pairs again and runs the end test.
    void requestRecount() { recountPending_ = true; }
    scene::Routine recountAfterDelay();
    void rotateDirectLight();

    // A tap on a tile object, as a pick delivers it.
    void tapTile(scene::GameObject* tappedTile);
    void showHint();
    scene::Routine showHintAfterTurn();
    scene::Routine shuffleWithIcon();
    void shuffleAtOnce();
    // Puts the last removed pair back, as the undo button does; false when it is refused: during
    // a turn, while a removed tile is still on the board, once the game is decided, or with nothing
    // removed since the last deal.
    bool undoPair();

    // --- keys: each does what the tap or swipe it stands for does, through the same pick -------------------
    // Enter on a tile: a tap at the middle of its face on the side up, so that the lock, the gesture overlay
    // and a turn hold it back as they hold back the tap.
    void pressTileByKey(scene::GameObject* tile);
    // A shortcut for a button ("help_button", "undo_button", "shuffle_button"): a tap at its centre, which
    // does nothing when the lock or a dialog covers the button.
    void pressButtonByKey(const std::string& name);
    // A turn as a swipe left or right makes it; nothing single-sided, and nothing while the lock is up (the
    // keys that would turn move the focus of the dialog then).
    void turnByKey(bool left);
    // A dialog is open or a shuffle runs.
    bool boardLocked() const { return dialogs_.lockShown(); }
    scene::Camera* camera() const { return camera_; }
    // The tile numbers of the last hint; -1 before the first.
    const std::array<int, 2>& lastHint() const { return hintTiles_; }

    // The timer's text for t seconds: hours, minutes and seconds, each at least two digits.
    static std::string formatTime(float t);
    // The clock as the timer label shows it.
    std::string clockText() const;

    // --- for tests, tools and the bot ------------------------------------------------------------
    // The model; absent when the layout could not be read or dealt.
    const LevelModel* model() const { return boardReady_ ? model_.get() : nullptr; }
    LevelModel* model() { return boardReady_ ? model_.get() : nullptr; }
    // The board view, made at the set-up.
    const BoardView& view() const { return *view_; }
    float levelSize() const { return levelSize_; }
    const LevelDialogs& dialogs() const { return dialogs_; }
    bool exitDialogShown() const { return dialogs_.exitShown(); }
    // The keeper of the level in progress; absent without a board.
    const LevelResume* resume() const { return resume_ ? &*resume_ : nullptr; }

private:
    void showClock();
    void showMenu();
    void showLevelExitMessage();
    void showCounts();
    void applySkin();
    // Both shuffles end here: the deal, the counts, the shuffles left.
    void finishShuffle();
    // The view of a deal the model has made: the tiles built anew, fitted and counted.
    void showDeal(LevelModel::DealOutcome outcome);
    // The board between the bars, at one scale for both sides (the zoom's fit).
    void fitBoard();
    void playTurn(bool left, bool withSound);
    // What a tap that picked `hit` does.
    void answerPick(scene::GameObject* hit, bool turning);
    scene::GameObject* pickAt(scene::Vec3 world) const;
    int census();
    void drawSelection(int number);
    void undrawSelection(int number);
    void removePair(const std::array<int, 2>& pair);
    bool hintTileAlive(std::size_t entry) const;
    void showBoardProblem(const std::string& text);
    // The saved level the session holds for this level, shown as it was; false when there is none.
    bool resumeSavedLevel(const Layout& layout, PlayMode mode);
    bool removalInProgress() const;

    scene::GameObject* shuffleIcon_ = nullptr;
    scene::GameObject* gestureOverlay_ = nullptr;
    scene::AudioSource* clickSound_ = nullptr;
    scene::AudioSource* selectSound_ = nullptr;
    scene::AudioSource* turnSound_ = nullptr;
    scene::AudioSource* removeSound_ = nullptr;

    scene::Camera* camera_ = nullptr;
    scene::GameObject* turner_ = nullptr; // "LevelContainer", which carries the turns
    scene::GameObject* buttons_ = nullptr;
    scene::GameObject* directLight_ = nullptr;
    const scene::Template* selectMarker_ = nullptr;
    game::GameSession& session_;
    TouchControl* gestures_ = nullptr;
    BoardZoom* zoom_ = nullptr;

    std::unique_ptr<LevelModel> model_;
    std::optional<BoardView> view_;
    LevelHud hud_;
    FarSideHaze haze_;
    LevelDialogs dialogs_;
    std::optional<LevelResume> resume_;
    float levelSize_ = 1.0f;
    bool boardReady_ = false;
    bool recountPending_ = false;
    bool menuShown_ = true;
    // The finger that closed the leave-level dialog is still down; its lift is not a tap on the board.
    bool dialogTouch_ = false;
    // The tiles of the last hint, by number and by object id: a re-dealt slot has a new object.
    std::array<int, 2> hintTiles_{-1, -1};
    std::array<std::uint64_t, 2> hintIds_{0, 0};
};
