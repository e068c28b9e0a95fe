/*
 * Runs one level from its first deal to its win, lose or exit dialog. The setup loads the layout
 * and deals; if either fails, boardReady_ stays false and tapping, shuffling, hints and undo do
 * nothing. After that update drives the frame in a fixed order: dialogs that are due, the clock, a
 * requested recount, then the frame's single gesture. A removal does not judge the game itself but
 * sets calcFreePair; the next update refreshes the labels, and isGameOver reads its verdict from
 * their text. Dialogs and the running shuffle share one lock, worked out from their flags.
 */
#include "play/levelBuild.h"

#include "play/killBlock.h"
#include "play/shakeBlock.h"
#include "play/showPair.h"
#include "scene/Camera.h"
#include "scene/Device.h"
#include "selection/TouchControl.h"
#include "session/GameSession.h"
#include "session/SoundPreference.h"
#include "state/PlayRecords.h"
#include "state/SolveTime.h"

#include <cmath>
#include <exception>

namespace {

constexpr const char* kFront = "front";
constexpr const char* kBack = "back";
constexpr const char* kBlockTag = "block";
constexpr const char* kSelectName = "select";
constexpr const char* kProblemLabel = "boardProblemText";

const scene::Vec3 kDialogPosition{0.0f, 4.2f, 0.0f};
const scene::Vec3 kDialogRotation{84.0f, 0.0f, 0.0f};

// A missing object and a missing component both end as null with a log line. The label helpers
// below accept null, so a scene without one of its labels still runs.
scene::TextLabel* labelOf(const scene::Component& self, const char* name) {
    scene::GameObject* o = self.find(name);
    scene::TextLabel* label = o ? o->getComponent<scene::TextLabel>() : nullptr;
    if (!label) scene::log(std::string("Level scene: no text label named ") + name);
    return label;
}

void setText(scene::TextLabel* label, const std::string& text) {
    if (label) label->setText(text);
}

const std::string& textOf(const scene::TextLabel* label) {
    // The static gives the returned reference something that outlives the call when there is no
    // label.
    static const std::string none;
    return label ? label->text() : none;
}

// The catalogue entry's size factor, or 1 when the session's catalogue has no such entry.
template <class Entry>
float sizeOf(const std::optional<std::vector<Entry>>& entries, int number) {
    // The number is tested while still signed, since a negative one cast to std::size_t would
    // become a huge index. With three entries the numbers 0 to 2 pass.
    if (!entries || number < 0 || number >= static_cast<int>(entries->size())) {
        scene::log("Level scene: no catalogue entry " + std::to_string(number) + "; the board keeps size 1");
        return 1.0f;
    }
    return (*entries)[static_cast<std::size_t>(number)].size;
}

// A lock with no dialog over it could never be lifted, so it is shown only with its dialog.
scene::GameObject* openDialog(const scene::Component& self, const scene::Template* dialog, const char* what) {
    scene::GameObject* copy = dialog ? self.instantiate(*dialog, kDialogPosition, kDialogRotation) : nullptr;
    if (!copy) scene::log(std::string("levelBuild: the ") + what + " dialog could not be made");
    return copy;
}

} // namespace

std::string levelBuild::formatTime(float t) { return GameSettings::SolveTime::format(t); }

void levelBuild::configure(scene::ComponentConfig& config) {
    config.tmpl("youWinMessage", youWinMessage);
    config.tmpl("youLooseMessage", youLooseMessage);
    config.tmpl("levelExitMessage", levelExitMessage);
    config.object("transparentLock", transparentLock);
    config.object("shuffleIcon", shuffleIcon);
    config.object("Gestures", Gestures);
    config.sound("ButtonClickSound", ButtonClickSound);
    config.sound("BlockSelectSound", BlockSelectSound);
    config.sound("RotateSound", RotateSound);
    config.sound("RemoveSound", RemoveSound);
}

void levelBuild::setup() {
    // Holds for as long as the level component lives; onDestroy takes it back.
    device().keepAwake(true);
    applySkin();

    const GameSettings::PlayerChoices& choices = session_.choices;
    if (!choices.singleSided()) scene::setShown(Gestures, true);
    // The size must be known before the first deal, because placing tiles ends in fitBoard, which
    // multiplies by it.
    localSize = session_.catalogue ? sizeOf(session_.catalogue->listOf(choices.mode), choices.chosen().number) : 1.0f;

    // The camera too must be found before the deal: landscapeFit answers 1 without one, and the
    // first board would miss its landscape enlargement.
    myCamera = mainCamera();
    if (scene::GameObject* camera = find("Main Camera")) gestures_ = camera->getComponent<TouchControl>();

    LoadedLevel = std::make_unique<currentLevel>(engine());
    LoadedLevel->singleSided = choices.singleSided();
    LoadedLevel->layoutFileName = choices.chosen().file;
    LoadedLevel->localSize = localSize;
    try {
        LoadedLevel->readLevelFromAssets();
        // Reached only when the read did not throw, so a broken layout leaves the flag false.
        boardReady_ = true;
    } catch (const std::exception& e) {
        scene::log(std::string("Level scene: ") + e.what());
        showBoardProblem("This level cannot be played:\nits layout file could not be read.\n\nPress back to leave.");
    }
    // The deal can fail as well and clear boardReady_ again, which is why the lines below test it
    // anew.
    if (boardReady_) buildLevelWithoutNull();

    LevelContainer = find("LevelContainer");
    select = loadTemplate("blocks/select");

    freePairText = labelOf(*this, "freePairText");
    blockCountText = labelOf(*this, "blockCountText");
    shuffleCountText = labelOf(*this, "shuffleCountText");
    timeText = labelOf(*this, "time");

    setText(freePairText, std::to_string(census()));
    setText(blockCountText, std::to_string(boardReady_ ? LoadedLevel->blocksCount : 0));
    // The button's own texture is remembered before showShufflesLeft may swap it for the one that
    // stands for no shuffles left; it is needed again to swap back.
    if (scene::GameObject* button = find("shuffle_button"))
        if ((shuffleLook_ = button->getComponent<scene::MeshRenderer>())) shuffleTexture_ = shuffleLook_->material.texture;
    showShufflesLeft();

    buttons = find("buttons");
    directLight = find("Directional light");
    menuShowed = false;
    // A level whose board could not be built is not counted as started.
    if (boardReady_) GameSettings::PlayRecords::countStart(session_.dataFolder(), session_.choices);
}

void levelBuild::onDestroy() {
    device().keepAwake(false);
}

void levelBuild::applySkin() {
    scene::GameObject* sky = find("skyBox");
    scene::MeshRenderer* skyMaterial = sky ? sky->getComponent<scene::MeshRenderer>() : nullptr;
    // This skin changes only the sky and leaves the scene's lights as they are. Every other choice
    // falls through to the second texture and also recolours the two lights.
    if (session_.choices.skin == GameSettings::Skin::BambooWoods) {
        greenTexture = "textures/texture";
        if (skyMaterial) skyMaterial->setTexture(greenTexture);
        if (sky) sky->transform().setLocalEulerAngles({0.0f, 0.0f, 244.0f});
        return;
    }
    blueTexture = "textures/texture2";
    if (skyMaterial) skyMaterial->setTexture(blueTexture);
    if (sky) sky->transform().setLocalEulerAngles({0.0f, 0.0f, 214.0f});
    auto setLight = [this](const char* name, float intensity, scene::Vec4 color) {
        scene::GameObject* o = find(name);
        if (auto* light = o ? o->getComponent<scene::Light>() : nullptr) {
            light->intensity = intensity;
            light->color = color;
            engine().world().touchVisuals();
        }
    };
    setLight("Directional light", 0.56f, {0.8392f, 0.8745f, 1.0f, 1.0f});
    setLight("Point light", 0.94f, {0.3098f, 0.3921f, 0.9176f, 1.0f});
}

void levelBuild::showShufflesLeft() {
    // The label comes before the test below, so the count is shown even when the button has no
    // renderer.
    setText(shuffleCountText, std::to_string(shuffleCount));
    if (!shuffleLook_) return;
    const std::string texture = shuffleCount <= 0 ? std::string(kNoShuffleTexture) : shuffleTexture_;
    if (shuffleLook_->material.texture != texture) shuffleLook_->setTexture(texture);
}

void levelBuild::fitBoard() {
    // Recorded before the container is looked at, so update calls this once for each change of
    // screen size and not on every frame. The scale is set outright and not multiplied onto the
    // old one, so repeated calls do not add up.
    fittedScreen_ = engine().platform().screenSize();
    if (LoadedLevel && LoadedLevel->LevelContainer)
        LoadedLevel->LevelContainer->transform().setLocalScale(scene::Vec3(localSize * landscapeFit()));
}

// Gives the extra factor that lets the board fill a landscape screen, on top of localSize. It is
// the smallest of the height limit, the width limit and, when there is a top bar, the limit set by
// a turning board. Without landscape, a camera or usable sizes the factor is 1, which also keeps
// the divisions below from dividing by zero.
float levelBuild::landscapeFit() const {
    const scene::Vec2 screen = engine().platform().screenSize();
    if (!engine().loader().landscape() || !myCamera || screen.y <= 0.0f) return 1.0f;
    const currentLevel& board = *LoadedLevel;
    const float halfZ = board.LevelSizeZ * localSize, halfX = board.LevelSizeX * localSize;
    if (halfZ <= 0.0f || halfX <= 0.0f) return 1.0f;
    const float eye = myCamera->transform().position().y;
    // The board's rest tilt brings one edge nearer the eye.
    const float tilt = std::sqrt(std::max(0.0f, 1.0f - std::pow((board.LevelContainer->transform().localRotation() *
                                                                   scene::Vec3(0.0f, 1.0f, 0.0f)).y, 2.0f)));
    // The tilt is the sine of the board's lean, taken from how far its up axis has left the
    // vertical. At 30 degrees the axis has y 0.866, and the root of 1 - 0.75 gives 0.5, so the
    // raised edge stands half of LevelSizeX higher and brings the top of the board that much
    // nearer the eye.
    const float toTop = eye - (board.LevelSizeY + board.LevelSizeX * tilt) * localSize;
    // Half the height the camera sees at that distance. With a 60 degree view and 10 units to the
    // top it is 10 * tan(30) = 5.77; on a 1920 by 1080 screen half the width is then 5.77 * 1.78 =
    // 10.3.
    const float halfHigh = toTop * std::tan(glm::radians(myCamera->fieldOfView) * 0.5f);
    const float halfWide = halfHigh * screen.x / screen.y;
    float fit = std::min(halfHigh * kBoardHeightShare / halfZ, halfWide * kBoardWidthShare / halfX);
    // A turn stands the board on its edge: that edge must stay under the bars.
    if (const scene::GameObject* bar = find("topBar"))
        fit = std::min(fit, (bar->transform().position().y - kBarClearance) / halfX);
    // The fit only enlarges: a limit of 0.8 still gives 1, so the board never goes below its
    // catalogue size.
    return std::max(1.0f, fit);
}

void levelBuild::showBoardProblem(const std::string& text) {
    // Cleared first, so play stays shut even when the scene has no label to show the text in.
    boardReady_ = false;
    scene::log("Level scene: no board to play");
    scene::GameObject* o = engine().tree().findAny(kProblemLabel);
    if (!o) return;
    o->setActive(true);
    if (auto* label = o->getComponent<scene::TextLabel>()) label->setText(text);
}

// Gives 0 without a board, so callers can write the label without a test of their own.
int levelBuild::census() { return boardReady_ && LoadedLevel ? LoadedLevel->countFreePair() : 0; }

void levelBuild::update() {
    // Sampled once a frame. A turn started further down is therefore seen by the next frame's
    // taps, not by this one's.
    pyramidRotating = LevelContainer && engine().loop().anyAnimationPlaying(*LevelContainer);
    if (boardReady_ && engine().platform().screenSize() != fittedScreen_) fitBoard();

    // isGameOver runs later in this method, so the dialog opens one frame after the verdict. The
    // second flag keeps it to one dialog and also tells updateLock to hold the lock.
    if (GameWin && !WinMessageShowed) {
        showWinMessage();
        WinMessageShowed = true;
    }
    if (GameLoose && !LooseMessageShowed) {
        showLooseMessage();
        LooseMessageShowed = true;
    }
    calcTime();
    if (calcFreePair) {
        if (boardReady_) {
            // Both labels must be written before isGameOver, which reads their text and not the
            // counts behind them.
            setText(freePairText, std::to_string(census()));
            setText(blockCountText, std::to_string(LoadedLevel->blocksCount));
            isGameOver();
        }
        calcFreePair = false;
    }
    if (!menuShowed) showMenu();
    if (input().backPressed()) showLevelExitMessage();

    if (!gestures_) return;
    const Gesture gesture = gestures_->touchDetected();
    // The finger that closed the exit dialog is still down. Its gestures are dropped until it
    // lifts, the lifting frame included, so that the same touch does not also play a tile under
    // the dialog. The count is tested first because touch(0) needs a touch.
    if (dialogTouch_) {
        const auto& input = this->input();
        const bool lifted = input.touchCount() == 0 || input.touch(0).phase == scene::TouchPhase::Ended ||
                            input.touch(0).phase == scene::TouchPhase::Cancelled;
        if (lifted) dialogTouch_ = false;
        return;
    }
    // A tap is reported on the frame the finger lifts, while the touch can still be read for its
    // position.
    if (gesture == Gesture::Tap && myCamera && input().touchCount() > 0) {
        if (scene::GameObject* hit = engine().world().pick(*myCamera, input().touch(0).position)) {
            const std::string name = hit->name();
            if (name == "Gestures") {
                scene::setShown(Gestures, false);
            } else if (hit->tag() == kBlockTag && !pyramidRotating) {
                tapBlock(hit);
                // The pair count is refreshed at once, while the tile count waits for the recount
                // that a removal has asked of the next update.
                setText(freePairText, std::to_string(census()));
            } else if (name == "menu_button") {
                GameSettings::playEffect(ButtonClickSound);
                showLevelExitMessage();
            } else if (name == "shuffle_button" && !pyramidRotating) {
                GameSettings::playEffect(ButtonClickSound);
                // Started as a routine because it waits between its steps while update goes on
                // running.
                startRoutine(SuperShuffle());
            } else if (name == "undo_button") {
                GameSettings::playEffect(ButtonClickSound);
                undoPair();
            } else if (name == "help_button") {
                GameSettings::playEffect(ButtonClickSound);
                if (textOf(freePairText) != "0") showFreePair();
            }
        }
    }
    // A single-sided board has no back to turn to, so swipes end here.
    if (session_.choices.singleSided()) return;
    if (gesture == Gesture::Left || gesture == Gesture::Right) turnPyramid(gestureName(gesture), true);
}

// Turns to the side not showing now: from the front, "left" plays rotateToBackLeft, and any other
// word turns right. The side is switched as the clip starts, not when it ends, so a hint asked for
// during the turn already goes by the new side.
void levelBuild::turnPyramid(const std::string& direction, bool withSound) {
    if (!LoadedLevel) return;
    const bool toBack = LoadedLevel->currentSide == kFront;
    const bool left = direction == "left";
    const char* clip = toBack ? (left ? "rotateToBackLeft" : "rotateToBackRight")
                              : (left ? "rotateToFrontLeft" : "rotateToFrontRight");
    if (auto* animation = LevelContainer ? LevelContainer->getComponent<scene::Animation>() : nullptr)
        animation->play(clip);
    if (withSound) GameSettings::playEffect(RotateSound);
    LoadedLevel->currentSide = toBack ? kBack : kFront;
}

void levelBuild::isGameOver() {
    // The verdict is final: once a game is won or lost, later recounts change nothing.
    if (gameIsOver) return;
    const std::string& tiles = textOf(blockCountText);
    const std::string& pairs = textOf(freePairText);
    if (tiles == "0") {
        gameIsOver = true;
        GameWin = true;
    }
    // There are two ways to lose. With no pair and fewer than two free tiles, such as the last two
    // lying one on the other, a new deal cannot help, so the game ends even with shuffles left.
    // With more free tiles it ends only when the shuffles have run out too.
    const int freeTiles = LoadedLevel ? LoadedLevel->availableBlocksCount : 0;
    if (pairs == "0" && freeTiles < 2 && tiles != "0" && !shuffling) {
        GameLoose = true;
        gameIsOver = true;
    }
    if (pairs == "0" && textOf(shuffleCountText) == "0" && tiles != "0" && !shuffling) {
        GameLoose = true;
        gameIsOver = true;
    }
}

void levelBuild::calcTime() {
    // At 12.4 seconds the next wake is set for 13.0.
    const double t = timeSinceLevelLoad();
    setText(timeText, formatTime(static_cast<float>(t)));
    // The clock's next second is a change to draw while nothing else moves.
    engine().loop().wakeAt(std::floor(t) + 1.0);
}

void levelBuild::showMenu() {
    if (auto* animation = buttons ? buttons->getComponent<scene::Animation>() : nullptr) animation->play("ShowMenu");
    // Set even when there is no animation to play, so the search is not repeated on every frame.
    menuShowed = true;
}

void levelBuild::showWinMessage() {
    if (openDialog(*this, youWinMessage, "win")) scene::setShown(transparentLock, true);
}

void levelBuild::showLooseMessage() {
    if (openDialog(*this, youLooseMessage, "lose")) scene::setShown(transparentLock, true);
    // The loss is recorded whether or not its dialog could be made; the flag in update keeps it to
    // one record a game.
    GameSettings::PlayRecords::countLoss(session_.dataFolder(), session_.choices);
}

void levelBuild::showLevelExitMessage() {
    if (levelExitMessageShowed) return;
    scene::GameObject* dialog = openDialog(*this, levelExitMessage, "leave-level");
    // The flag below is set only for a dialog that exists, so after a failure the next press tries
    // again.
    if (!dialog) return;
    // closeLevelExitMessage finds the dialog by this name.
    dialog->setName(kDialogName);
    scene::setShown(transparentLock, true);
    levelExitMessageShowed = true;
}

void levelBuild::closeLevelExitMessage() {
    destroy(find(kDialogName));
    // Must come before updateLock, which would otherwise still count this dialog and keep the
    // board locked.
    levelExitMessageShowed = false;
    updateLock();
    // The dialog answers as the finger goes down; the board answers as it lifts.
    if (input().touchCount() > 0) dialogTouch_ = true;
}

void levelBuild::updateLock() {
    // The lock has several holders at once. Working it out from all of them keeps one that
    // finishes from lifting it under another, as when the exit dialog closes while a shuffle runs.
    scene::setShown(transparentLock,
                    levelExitMessageShowed || WinMessageShowed || LooseMessageShowed || shuffleRunning_);
}

// Deals until the board has at least one removable pair, then places that deal. A successful deal
// does not ask for a recount, so the caller refreshes the pair label.
void levelBuild::buildLevelWithoutNull() {
    failedDeals_ = 0;
    // Every tile gets a new face and number, so no earlier removal can be put back.
    undoHistory_.clear();
    try {
        // With fewer than two free tiles no deal can give a pair, and no tile can ever be removed.
        if (LoadedLevel->freeTileCount() < 2) {
            scene::log("Deal: fewer than two tiles can ever be free; no deal gives a removable pair");
            ServiceShuffle(LoadedLevel->dealFaces());
            // The recount lets isGameOver judge a board that starts without a pair.
            calcFreePair = true;
            return;
        }
        // Deals are tried on the faces alone; only the one kept becomes tiles.
        std::vector<int> faces = LoadedLevel->dealFaces();
        while (LoadedLevel->freePairCount(faces) == 0) {
            scene::logDebug("РЕБИЛД");
            // The last failed deal is still placed. With a limit of 3, deals one and two are
            // thrown away and the third becomes the board, pair or no pair.
            if (++failedDeals_ >= kDealLimit) {
                scene::log("Deal: no removable pair after " + std::to_string(kDealLimit) + " deals; giving up");
                ServiceShuffle(faces);
                calcFreePair = true;
                return;
            }
            faces = LoadedLevel->dealFaces();
        }
        ServiceShuffle(faces);
    } catch (const std::exception& e) {
        // A throw from either dealing or placing ends here, and showBoardProblem then shuts the
        // board for play.
        scene::log(std::string("Level scene: ") + e.what());
        showBoardProblem("This level cannot be played:\nits tiles could not be dealt.\n\nPress back to leave.");
    }
}

// Deals once without looking for a pair, so the count returned may be 0.
int levelBuild::ServiceShuffle() { return ServiceShuffle(LoadedLevel->dealFaces()); }

int levelBuild::ServiceShuffle(const std::vector<int>& faces) {
    if (scene::GameObject* pyramid = find("pyramid")) pyramid->transform().setLocalScale(scene::Vec3(1.0f));
    // A selection refers to tiles by number, and the new deal gives those numbers to other tiles,
    // so it is dropped along with the old board.
    countOfSelection = 0;
    selectedBlocksNumbers = {0, 0};
    selectedBlocksIDs = {0, 0};
    LoadedLevel->clearBlocksOnScene();
    LoadedLevel->placeTiles(faces);
    // The size goes on after the tiles are placed, here and again whenever the screen changes.
    fitBoard();
    return LoadedLevel->countFreePair();
}

scene::Routine levelBuild::calcFreePairDelay() {
    co_await scene::wait(0.5f);
    calcFreePair = true;
}

void levelBuild::rotateDirectLight() {
    if (!directLight) return;
    const scene::Vec3 e = directLight->transform().eulerAngles();
    directLight->transform().setEulerAngles({42.0f, e.y + 0.2f, 5.0f});
}

// --- selection and matching ---------------------------------------------------------------------------

void levelBuild::tapBlock(scene::GameObject* tapedBlock) {
    if (!tapedBlock || !boardReady_) return;
    // A tile's cell, face and number are read back from its object name, so renaming a tile would
    // make it ignore taps. Here x is the column, y the layer and z the row.
    const auto parts = currentLevel::parseTileName(tapedBlock->name());
    if (!parts) return;
    const int x = parts->column, y = parts->layer, z = parts->row, face = parts->face, number = parts->number;
    if (number < 0 || number >= static_cast<int>(LoadedLevel->blocksOnLevel.size())) return;
    if (!LoadedLevel->checkRemovePossibility(x, y, z)) {
        // Silent, and no change of play: only the tile says it cannot be taken.
        shakeBlock::start(*tapedBlock);
        return;
    }

    // Between taps the count is 0 or 1. It reaches 2 only inside this call, which then removes the
    // pair and returns it to 0.
    if (countOfSelection == 0) {
        GameSettings::playEffect(BlockSelectSound);
        selectedBlocksNumbers[0] = number;
        selectedBlocksIDs[0] = face;
        selectedBlocksCoords[0] = {x, y, z};
        countOfSelection = 1;
        drawSelection(number);
        return;
    }
    if (countOfSelection == 1) {
        // Say tile 12 with face 7 is selected. Tapping tile 30 with face 9 moves the selection to
        // 30; tapping tile 40 with face 7 completes the pair; tapping tile 12 again fits neither
        // branch and leaves it selected.
        if (face != selectedBlocksIDs[0]) {
            GameSettings::playEffect(BlockSelectSound);
            undrawSelection(selectedBlocksNumbers[0]);
            selectedBlocksNumbers[0] = number;
            selectedBlocksIDs[0] = face;
            drawSelection(number);
            selectedBlocksCoords[0] = {x, y, z};
        } else if (number != selectedBlocksNumbers[0]) {
            GameSettings::playEffect(BlockSelectSound);
            countOfSelection = 2;
            selectedBlocksNumbers[1] = number;
            selectedBlocksIDs[1] = face;
            selectedBlocksCoords[1] = {x, y, z};
        }
    }
    if (countOfSelection != 2) return;

    GameSettings::playEffect(RemoveSound);
    calcFreePair = true;
    auto& tiles = LoadedLevel->blocksOnLevel;
    std::array<scene::GameObject*, 2> pair{};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto slot = static_cast<std::size_t>(selectedBlocksNumbers[i]);
        if (slot < tiles.size()) {
            pair[i] = tiles[slot];
            // The slot is emptied now although the object lives on for half a second, so hints and
            // markers no longer reach a tile that is on its way out.
            tiles[slot] = nullptr;
        }
    }
    for (const auto& c : selectedBlocksCoords) LoadedLevel->removeBlock(c[0], c[1], c[2]);
    UndoHistory::Pair removed;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& c = selectedBlocksCoords[i];
        // The coordinates are kept as column, layer, row: {4, 2, 6} is stored as layer 2, row 6,
        // column 4.
        removed[i] = {.layer = c[1], .row = c[2], .column = c[0], .face = selectedBlocksIDs[i],
                      .number = selectedBlocksNumbers[i]};
    }
    undoHistory_.push(removed);
    for (scene::GameObject* tile : pair) {
        if (!tile) continue;
        // The delay leaves killBlock time to shrink the tile; from scale 1 at 0.15 a frame that
        // takes seven frames. The colliders go off at once, since the tile no longer has a slot or
        // a cell.
        destroy(tile, 0.5f);
        for (const auto& component : tile->components())
            if (auto* collider = dynamic_cast<scene::Collider*>(component.get())) collider->setEnabled(false);
        tile->addComponent<killBlock>();
    }
    countOfSelection = 0;
}

void levelBuild::drawSelection(int blockNumber) {
    const auto& tiles = LoadedLevel->blocksOnLevel;
    if (!select || blockNumber < 0 || blockNumber >= static_cast<int>(tiles.size())) return;
    scene::GameObject* tile = tiles[static_cast<std::size_t>(blockNumber)];
    if (!tile) return;
    scene::GameObject* marker = instantiate(*select, tile->transform().position(), tile->transform().rotation());
    if (!marker) return;
    // The tile's own scale carries the level's size (and the landscape fit).
    const scene::Vec3 own = marker->transform().localScale();
    // Parenting with the world placement kept would rewrite the marker's local scale to cancel the
    // tile's. Under a tile of scale 0.5 a marker of scale 1 would become 2; writing its own 1 back
    // lets it shrink with the tile.
    marker->setParent(tile, true);
    marker->transform().setLocalScale(own);
    // undrawSelection looks the marker up under the tile by this name.
    marker->setName(kSelectName);
}

void levelBuild::undrawSelection(int blockNumber) {
    const auto& tiles = LoadedLevel->blocksOnLevel;
    if (blockNumber < 0 || blockNumber >= static_cast<int>(tiles.size())) return;
    if (scene::GameObject* tile = tiles[static_cast<std::size_t>(blockNumber)])
        destroy(tile->child(kSelectName));
}

// --- hints and shuffles ---------------------------------------------------------------------------------

void levelBuild::showFreePair() {
    if (!boardReady_) return;
    // The first two records marked free make up the hint.
    for (FreePair& record : LoadedLevel->FreeBlocks) {
        if (!record.free) continue;
        if (LoadedLevel->checkRemoveFromBack(record.x, record.y, record.z)) record.position = kBack;
        // Tested after the back, so a tile that can be taken from both sides counts as a front
        // one.
        if (LoadedLevel->checkRemoveFromFront(record.x, record.y, record.z)) record.position = kFront;
        const auto entry = static_cast<std::size_t>(iteration);
        currentPair[entry] = record;
        // The id is kept beside the pointer so that hintTileAlive can later tell this tile from
        // another one.
        currentPairIds_[entry] = record.block ? record.block->id() : 0;
        if (++iteration == 2) break;
    }
    const int gathered = iteration;
    // The counter is a member, so it is reset before the early return; otherwise a hint that found
    // one tile would make the next start at the second entry.
    iteration = 0;
    if (gathered < 2) return;

    const std::string& side = LoadedLevel->currentSide;
    // One tile on the side showing is enough to mark both without a turn.
    if (currentPair[0]->position == side || currentPair[1]->position == side) {
        for (std::size_t i = 0; i < 2; ++i)
            if (hintTileAlive(i)) currentPair[i]->block->addComponent<showPair>();
        return;
    }
    const bool toBack = side == kFront;
    if (auto* animation = LevelContainer ? LevelContainer->getComponent<scene::Animation>() : nullptr)
        animation->play(toBack ? "rotateToBackRight" : "rotateToFrontRight");
    LoadedLevel->currentSide = toBack ? kBack : kFront;
    startRoutine(showFreePairOnOtherSide());
}

// The slot is compared before the id is read, so a stale pointer is not followed: only a tile the
// board still holds is asked for its id. A negative number turns into a huge slot and fails the
// size test.
bool levelBuild::hintTileAlive(std::size_t entry) const {
    const auto& record = currentPair[entry];
    if (!record || !record->block || !LoadedLevel) return false;
    const auto& tiles = LoadedLevel->blocksOnLevel;
    const auto slot = static_cast<std::size_t>(record->number);
    // A removed or re-dealt tile has left its slot; a new tile in the slot has a new id.
    return slot < tiles.size() && tiles[slot] == record->block && record->block->id() == currentPairIds_[entry] &&
           !record->block->dying();
}

scene::Routine levelBuild::showFreePairOnOtherSide() {
    // Play goes on during the wait, so a tile may be gone or dealt anew by the time it is marked;
    // each is checked again.
    co_await scene::wait(0.5f);
    for (std::size_t i = 0; i < 2; ++i)
        if (hintTileAlive(i)) currentPair[i]->block->addComponent<showPair>();
}

scene::Routine levelBuild::SuperShuffle() {
    if (shuffleCount <= 0 || !boardReady_) co_return;
    // Set before updateLock so that the lock goes up, and cleared before the later call so that it
    // comes down unless a dialog still needs it.
    shuffleRunning_ = true;
    scene::setShown(shuffleIcon, true);
    updateLock();
    // The deal itself runs without a pause, so this wait is what gives the icon a chance to be
    // drawn first.
    co_await scene::wait(0.1f);
    // A swipe during the wait may have started a turn; a board dealt into a turning container would
    // keep the turn's angle, so the deal waits for the turn to end.
    while (LevelContainer && engine().loop().anyAnimationPlaying(*LevelContainer)) co_await scene::wait(0.0f);
    buildLevelWithoutNull();
    setText(freePairText, std::to_string(census()));
    shuffling = true;
    // The shuffle is spent and its label rewritten with no wait after the deal. When the deal gave
    // up and asked for a recount, isGameOver therefore sees the new count, and no pair with 0
    // shuffles left is a loss.
    --shuffleCount;
    showShufflesLeft();
    shuffling = false;
    shuffleRunning_ = false;
    updateLock();
    scene::setShown(shuffleIcon, false);
}

// Spends a shuffle within the call, without lock, icon or any wait for a turn, so the caller must
// make sure that the pyramid stands still.
void levelBuild::Shuffle() {
    if (shuffleCount <= 0 || !boardReady_) return;
    buildLevelWithoutNull();
    setText(freePairText, std::to_string(census()));
    shuffling = true;
    --shuffleCount;
    showShufflesLeft();
    shuffling = false;
}

// --- undo -------------------------------------------------------------------------------------------------

bool levelBuild::removalInProgress() const {
    // A removed tile keeps its tag until it is destroyed, half a second after the removal.
    for (scene::GameObject* tile : findAllWithTag(kBlockTag))
        if (tile->getComponent<killBlock>()) return true;
    return false;
}

bool levelBuild::undoPair() {
    // A finished game stays finished. While removed tiles are still shrinking, undo is refused as
    // well, since the restored ones would stand in the same cells.
    if (!boardReady_ || gameIsOver || pyramidRotating || undoHistory_.empty() || removalInProgress()) return false;
    const UndoHistory::Pair pair = *undoHistory_.pop();
    // The returning tiles may cover the selected one, so the selection is given up before they are
    // placed.
    if (countOfSelection == 1) undrawSelection(selectedBlocksNumbers[0]);
    countOfSelection = 0;
    for (const UndoHistory::Tile& t : pair) {
        // A tile that cannot be restored is only logged; the other one is still tried, and the
        // undo counts as used.
        if (!LoadedLevel->restoreBlock(t.column, t.layer, t.row, t.face, t.number))
            scene::log("Undo: tile " + currentLevel::tileName(t.layer, t.row, t.column, t.face, t.number) +
                       " could not be put back");
    }
    ++undosUsed_;
    setText(freePairText, std::to_string(census()));
    setText(blockCountText, std::to_string(LoadedLevel->blocksCount));
    return true;
}
