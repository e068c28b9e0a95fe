#pragma once
// Runs one level of the level scene: deals the board, turns taps into selections and removed
// pairs, turns the pyramid on swipes, gives hints and shuffles, keeps the counters and the timer,
// and opens the leave-level and result dialogs.
#include "board/FreePair.h"
#include "board/currentLevel.h"
#include "play/UndoHistory.h"
#include "scene/Api.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TouchControl;

namespace game {
class GameSession;
}

class levelBuild : public scene::Component {
public:
    explicit levelBuild(game::GameSession& session) : session_(session) {}

    // Deals tried before giving up on a board with a removable pair; the end test then decides.
    static constexpr int kDealLimit = 1000;
    static constexpr const char* kDialogName = "levelExitMessage";
    // The shuffle button's picture once no shuffle is left.
    static constexpr const char* kNoShuffleTexture = "textures/ui/shuffle_empty";
    // Of the view's half height and half width at the board's top, what a landscape board may fill.
    static constexpr float kBoardHeightShare = 0.73f;
    static constexpr float kBoardWidthShare = 0.9f;
    // Kept between a turning board's edge and the bars, in world units.
    static constexpr float kBarClearance = 0.4f;

private:
    game::GameSession& session_;

public:

    const scene::Template* youWinMessage = nullptr;
    const scene::Template* youLooseMessage = nullptr;
    const scene::Template* levelExitMessage = nullptr;
    scene::GameObject* transparentLock = nullptr;
    scene::GameObject* shuffleIcon = nullptr;
    scene::GameObject* Gestures = nullptr;

private:
    std::string greenTexture;
    std::string blueTexture;

public:
    scene::AudioSource* ButtonClickSound = nullptr;
    scene::AudioSource* BlockSelectSound = nullptr;
    scene::AudioSource* RotateSound = nullptr;
    scene::AudioSource* RemoveSound = nullptr;

private:
    scene::Camera* myCamera = nullptr;
    scene::GameObject* LevelContainer = nullptr;
    std::unique_ptr<currentLevel> LoadedLevel;
    const scene::Template* select = nullptr;
    int countOfSelection = 0;
    std::array<int, 2> selectedBlocksNumbers{0, 0};
    std::array<int, 2> selectedBlocksIDs{0, 0};
    std::array<std::array<int, 3>, 2> selectedBlocksCoords{};
    scene::TextLabel* freePairText = nullptr;
    scene::TextLabel* blockCountText = nullptr;
    scene::TextLabel* shuffleCountText = nullptr;

public:
    scene::TextLabel* timeText = nullptr;
    bool calcFreePair = false;

private:
    int shuffleCount = 3;
    scene::GameObject* buttons = nullptr;
    scene::GameObject* directLight = nullptr;
    float localSize = 1.0f;
    bool pyramidRotating = false;
    bool shuffling = false;
    bool menuShowed = true;
    bool LooseMessageShowed = false;
    bool WinMessageShowed = false;
    bool levelExitMessageShowed = false;
    bool gameIsOver = false;
    bool GameWin = false;
    bool GameLoose = false;
    int iteration = 0;
    // Copies of the census records: the census list is rebuilt on every count.
    std::array<std::optional<FreePair>, 2> currentPair;

public:
    void configure(scene::ComponentConfig& config) override;
    void setup() override;
    void update() override;
    void onDestroy() override;

    void isGameOver();
    void closeLevelExitMessage();
    void buildLevelWithoutNull();
    int ServiceShuffle();
    // Builds the board from faces already dealt.
    int ServiceShuffle(const std::vector<int>& faces);
    scene::Routine calcFreePairDelay();
    void rotateDirectLight();

    void tapBlock(scene::GameObject* tapedBlock);
    void drawSelection(int blockNumber);
    void undrawSelection(int blockNumber);
    void showFreePair();
    scene::Routine showFreePairOnOtherSide();
    scene::Routine SuperShuffle();
    void Shuffle();

    // Puts the last removed pair back, as the undo button does; false when it is refused: during
    // a turn, while a removed tile is still on the board, once the game is decided, or with nothing
    // removed since the last deal.
    bool undoPair();

    // The timer's text for t seconds: hours, minutes and seconds, each at least two digits.
    static std::string formatTime(float t);

    // --- read-only views for tests and tools ---------------------------------------------------
    // The board model; absent when the layout could not be read or built.
    const currentLevel* board() const { return boardReady_ ? LoadedLevel.get() : nullptr; }
    int selectionCount() const { return countOfSelection; }
    int selectedNumber(int entry) const { return selectedBlocksNumbers.at(static_cast<std::size_t>(entry)); }
    int shufflesLeft() const { return shuffleCount; }
    float levelSize() const { return localSize; }
    bool isRotating() const { return pyramidRotating; }
    bool won() const { return GameWin; }
    bool lost() const { return GameLoose; }
    bool decided() const { return gameIsOver; }
    bool winDialogShown() const { return WinMessageShowed; }
    bool loseDialogShown() const { return LooseMessageShowed; }
    bool exitDialogShown() const { return levelExitMessageShowed; }
    // Deals of the last deal loop that found no removable pair; kDealLimit when it gave up.
    int failedDeals() const { return failedDeals_; }
    const std::array<std::optional<FreePair>, 2>& hintPair() const { return currentPair; }
    // Pairs that an undo can still put back, and undos made in this level.
    std::size_t undoDepth() const { return undoHistory_.size(); }
    int undosUsed() const { return undosUsed_; }

private:
    void calcTime();
    void showMenu();
    void showWinMessage();
    void showLooseMessage();
    void showLevelExitMessage();

    void applySkin();
    // The shuffle count and the button's look: with no shuffle left the button shows it.
    void showShufflesLeft();
    // The board's scale: the level's size, grown in a landscape window to fill the height it can.
    void fitBoard();
    float landscapeFit() const;
    void turnPyramid(const std::string& direction, bool withSound);
    int census();
    bool hintTileAlive(std::size_t entry) const;
    void showBoardProblem(const std::string& text);
    bool removalInProgress() const;
    // The lock stands while any dialog is open or a shuffle runs.
    void updateLock();

    TouchControl* gestures_ = nullptr;
    scene::Vec2 fittedScreen_{0.0f};
    scene::MeshRenderer* shuffleLook_ = nullptr;
    std::string shuffleTexture_;
    bool boardReady_ = false;
    bool shuffleRunning_ = false;
    // The finger that closed the leave-level dialog is still down; its lift is not a tap on the board.
    bool dialogTouch_ = false;
    int failedDeals_ = 0;
    std::array<std::uint64_t, 2> currentPairIds_{0, 0};
    UndoHistory undoHistory_;
    int undosUsed_ = 0;
};
