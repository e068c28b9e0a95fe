/*
 * Runs a level from loading to its result. setup() gets a model from a saved level or a fresh
 * deal, and showDeal() builds the view from it. On each frame update() passes the turning state
 * and the clock to the model, opens the dialog of a decided game, settles a pending recount and
 * only then acts on the gesture. Touches and keys meet in answerPick(), so both reach the same
 * actions. Model and view share tile numbers, and boardReady_ gates play: while it is false a
 * model still exists for update() to use.
 */
#include "play/LevelController.h"

#include "board/BoardGeometry.h"
#include "board/LayoutFile.h"
#include "play/BoardZoom.h"
#include "play/HintTurn.h"
#include "play/TileAppear.h"
#include "play/TileIdentity.h"
#include "play/TilePlacer.h"
#include "play/TileRemoval.h"
#include "play/TileShake.h"
#include "play/TouchControl.h"
#include "play/WinBurst.h"
#include "scene/Camera.h"
#include "scene/Device.h"
#include "session/GameSession.h"
#include "session/SoundPreference.h"
#include "state/PlayRecords.h"
#include "state/SolveTime.h"

#include <cmath>

namespace {

constexpr const char* kSelectName = "select";
constexpr const char* kProblemLabel = "boardProblemText";

// The catalogue entry's size factor, or 1 when the session's catalogue has no such entry.
float sizeOf(const std::optional<levels::MahjongLevels::List>& entries, int number) {
    // The number is an index from 0: a list of 10 entries serves 0 to 9, and 10 already falls back
    // to size 1.
    if (!entries || number < 0 || number >= static_cast<int>(entries->size())) {
        scene::log("Level scene: no catalogue entry " + std::to_string(number) + "; the board keeps size 1");
        return 1.0f;
    }
    return (*entries)[static_cast<std::size_t>(number)].size;
}

// The draw function holds a reference to the random source, so that source has to outlive the
// model given these services.
LevelModel::Services sceneServices(scene::Random& random) {
    return {.draw = [&random](int lo, int hi) { return random.range(lo, hi); },
            .log = [](std::string_view line) { scene::log(line); },
            .debug = [](std::string_view line) { scene::logDebug(line); }};
}

} // namespace

std::string LevelController::formatTime(float t) {
    return GameSettings::SolveTime::format(t);
}

std::string LevelController::clockText() const {
    return model_ ? formatTime(static_cast<float>(model_->seconds())) : formatTime(0.0f);
}

void LevelController::configure(scene::ComponentConfig& config) {
    dialogs_.configure(config);
    config.object("shuffleIcon", shuffleIcon_);
    config.object("Gestures", gestureOverlay_);
    config.sound("ButtonClickSound", clickSound_);
    config.sound("BlockSelectSound", selectSound_);
    config.sound("RotateSound", turnSound_);
    config.sound("RemoveSound", removeSound_);
}

// The order matters: the view must exist and levelSize_ be known before the resume or the deal,
// because both go through showDeal(), which builds the tiles from them.
void LevelController::setup() {
    view_.emplace(engine());
    device().keepAwake(true);
    applySkin();

    const GameSettings::PlayerChoices& choices = session_.choices;
    const bool single = choices.singleSided();
    if (!single) scene::setShown(gestureOverlay_, true);
    levelSize_ =
        session_.catalogue ? sizeOf(session_.catalogue->listOf(choices.mode), choices.chosen().number) : 1.0f;

    // Looked up ahead of the deal, since fitBoard() skips the fit without a word while zoom_ is
    // null.
    camera_ = mainCamera();
    if (scene::GameObject* camera = find("Main Camera")) {
        gestures_ = camera->getComponent<TouchControl>();
        zoom_ = camera->getComponent<BoardZoom>();
    }

    const std::optional<std::string>& file = choices.chosen().file;
    const std::string path = "Levels/" + file.value_or("");
    const std::optional<std::string> layoutText = file ? resources().text(path) : std::nullopt;
    auto layout = LayoutFile::load(path, layoutText);
    const PlayMode mode = playModeOf(single);
    bool resumed = false;
    if (layout) {
        // The fingerprint is taken from the text itself, which relies on load() giving a layout
        // only when there was text to read.
        resume_.emplace(session_.dataFolder(), choices,
                        GameSettings::SavedLevelFile::layoutFingerprint(*layoutText));
        // The layout is only read here, so it is still whole and can be moved into a new model
        // when nothing is resumed.
        resumed = resumeSavedLevel(*layout, mode);
        if (!resumed) {
            model_ = std::make_unique<LevelModel>(std::move(*layout), mode, sceneServices(random()));
            // Set before the call, because dealBoard() does nothing while the flag is false.
            boardReady_ = true;
            dealBoard();
        }
    } else {
        scene::log("Layout " + path + ": " + layout.message());
        scene::log("Level scene: " + layout.message());
        // An empty board: the pyramid still turns, nothing else answers.
        model_ = std::make_unique<LevelModel>(Layout{}, mode, sceneServices(random()));
        showBoardProblem(
            "This level cannot be played:\nits layout file could not be read.\n\nPress back to leave.");
    }

    turner_ = find("LevelContainer");
    selectMarker_ = loadTemplate("blocks/select");

    hud_.find(*this);
    // showDeal() draws no counters, so they get their first values here; a board that could not be
    // shown gives 0 pairs and 0 tiles.
    hud_.showFreePairs(census());
    hud_.showTilesLeft(boardReady_ ? model_->tilesLeft() : 0);
    hud_.showShufflesLeft(model_->shufflesLeft());

    buttons_ = find("buttons");
    directLight_ = find("Directional light");
    menuShown_ = false;
    // A resumed level adds no start to the records, and neither does a failed deal, which has
    // cleared boardReady_ by now.
    if (boardReady_ && !resumed)
        GameSettings::PlayRecords::countStart(session_.dataFolder(), session_.choices);
}

bool LevelController::resumeSavedLevel(const Layout& layout, PlayMode mode) {
    // Without a restored model nothing in the controller has changed yet, so setup() can go on to
    // a fresh deal.
    auto restored = LevelResume::take(session_, layout, mode, sceneServices(random()));
    if (!restored) return false;
    model_ = std::make_unique<LevelModel>(std::move(*restored));
    boardReady_ = true;
    // The back up: the holder of the turns stands as a turn to the back leaves it.
    if (scene::GameObject* holder = find("LevelContainer"); holder && model_->side() == Side::Back)
        holder->transform().setLocalEulerAngles({0.0f, 0.0f, 180.0f});
    // Comes after the half turn above, because the census inside reads the container's facing to
    // choose the haze. The outcome is passed as Dealt although nothing is dealt: the tiles are
    // shown as the saved model holds them.
    showDeal(LevelModel::DealOutcome::Dealt);
    // Saved between a move and its end test, the level may be decided.
    recountPending_ = true;
    return true;
}

void LevelController::leaveLevel() {
    // resume_ is empty when the layout could not be loaded, and then there is nothing to finish.
    if (resume_) resume_->finish();
}

void LevelController::onDestroy() {
    // Takes back the request made in setup(), so that the device is not kept awake beyond the
    // level.
    device().keepAwake(false);
}

void LevelController::applySkin() {
    scene::GameObject* sky = find("skyBox");
    scene::MeshRenderer* skyMaterial = sky ? sky->getComponent<scene::MeshRenderer>() : nullptr;
    if (session_.choices.skin == GameSettings::Skin::BambooWoods) {
        if (skyMaterial) skyMaterial->setTexture("textures/texture");
        if (sky) sky->transform().setLocalEulerAngles({0.0f, 0.0f, 244.0f});
        // Leaves before the lights are touched: with this skin they keep the values the scene gave
        // them.
        return;
    }
    if (skyMaterial) skyMaterial->setTexture("textures/texture2");
    if (sky) sky->transform().setLocalEulerAngles({0.0f, 0.0f, 214.0f});
    auto setLight = [this](const char* name, float intensity, scene::Vec4 color) {
        scene::GameObject* o = find(name);
        if (auto* light = o ? o->getComponent<scene::Light>() : nullptr) {
            light->intensity = intensity;
            light->color = color;
            // The light's fields are written directly, so the world is told by hand that the
            // picture has changed.
            engine().world().touchVisuals();
        }
    };
    setLight("Directional light", 0.56f, {0.8392f, 0.8745f, 1.0f, 1.0f});
    setLight("Point light", 0.94f, {0.3098f, 0.3921f, 0.9176f, 1.0f});
}

// Starts no recount of its own, so after a change of the board census() has to run first, as
// update() does.
void LevelController::showCounts() {
    hud_.showFreePairs(model_->freePairs());
    hud_.showTilesLeft(model_->tilesLeft());
}

void LevelController::fitBoard() {
    if (zoom_ && model_) zoom_->fit(*model_);
}

void LevelController::showBoardProblem(const std::string& text) {
    // Dealing, tapping, hinting, shuffling and undoing all test this flag, so clearing it stops
    // play while the clock and the exit dialog go on working.
    boardReady_ = false;
    scene::log("Level scene: no board to play");
    scene::GameObject* o = scene().findAny(kProblemLabel);
    if (!o) return;
    o->setActive(true);
    if (auto* label = o->getComponent<scene::TextLabel>()) label->setText(text);
}

// The recount goes first, because the marks and the haze are then drawn from the model. The pair
// count is returned rather than shown, so a caller that wants it on screen passes it to hud_;
// without a board it is 0 and nothing is drawn.
int LevelController::census() {
    if (!boardReady_) return 0;
    const int pairs = model_->recount();
    view_->showMarks(*model_);
    haze_.show(*model_, *view_);
    return pairs;
}

void LevelController::update() {
    // Read once from the animation and used both for the model and for the pick further down, so
    // the two agree within a frame.
    const bool turning = turner_ && engine().loop().anyAnimationPlaying(*turner_);
    model_->setTurning(turning);
    if (boardReady_) haze_.follow(*model_, *view_);

    if (model_->won() && !dialogs_.winShown()) dialogs_.showWin(*this);
    // testEnd() runs further down, so a result it finds opens its dialog on the next update. The
    // test for a dialog already shown also keeps one loss from being counted on every frame.
    if (model_->lost() && !dialogs_.loseShown()) {
        dialogs_.showLose(*this);
        GameSettings::PlayRecords::countLoss(session_.dataFolder(), session_.choices);
    }
    showClock();
    // Moves and deals only raise this flag. The recount and the end test happen here, before the
    // model is passed to resume_, and once however often the flag was raised since the last
    // update.
    if (recountPending_) {
        if (boardReady_) {
            census();
            showCounts();
            model_->testEnd();
        }
        recountPending_ = false;
    }
    if (resume_ && boardReady_) resume_->keep(*model_);
    if (!menuShown_) showMenu();
    if (input().backPressed()) showLevelExitMessage();

    if (!gestures_) return;
    const Gesture gesture = gestures_->touchDetected();
    // Swallows the rest of the touch that closed the exit dialog, including the frame in which it
    // lifts; otherwise that lift could be taken for a tap on the tile or button underneath.
    if (dialogTouch_) {
        const auto& input = this->input();
        const bool lifted = input.touchCount() == 0 || input.touch(0).phase == scene::TouchPhase::Ended ||
                            input.touch(0).phase == scene::TouchPhase::Cancelled;
        if (lifted) dialogTouch_ = false;
        return;
    }
    if (gesture == Gesture::Tap && camera_ && input().touchCount() > 0) {
        const scene::Vec2 at = input().touch(0).position;
        // A zoomed board goes on under the bars: a tap there is not the hidden tile's.
        if (scene::GameObject* hit = engine().world().pick(*camera_, at))
            if (hit->tag() != BoardView::kTileTag || !zoom_ || zoom_->onBoardArea(at))
                answerPick(hit, turning);
    }
    // A single-sided board has no turn, so swipes end here; turnByKey() makes the same test for
    // the keys.
    if (model_->mode() == PlayMode::SingleSided) return;
    if (gesture == Gesture::Left || gesture == Gesture::Right) playTurn(gesture == Gesture::Left, true);
}

// Chooses the action by the name or tag of the object hit. Tiles and the shuffle button are
// ignored during a turn, while undo gets through and is refused inside undoPair(). An object
// without a branch here does nothing, and that is how something lying over the board holds a press
// back.
void LevelController::answerPick(scene::GameObject* hit, bool turning) {
    const std::string& name = hit->name();
    if (name == "Gestures") {
        scene::setShown(gestureOverlay_, false);
    } else if (hit->tag() == BoardView::kTileTag && !turning) {
        tapTile(hit);
        // Only the pair count is refreshed at once; after a removal the count of tiles left
        // follows on the next update through recountPending_.
        hud_.showFreePairs(census());
    } else if (name == "menu_button") {
        GameSettings::playEffect(clickSound_);
        showLevelExitMessage();
    } else if (name == "shuffle_button" && !turning) {
        GameSettings::playEffect(clickSound_);
        startRoutine(shuffleWithIcon());
    } else if (name == "undo_button") {
        GameSettings::playEffect(clickSound_);
        undoPair();
    } else if (name == "help_button") {
        GameSettings::playEffect(clickSound_);
        // The click has sounded by now, so a press without a free pair is heard but shows nothing.
        if (boardReady_ && model_->freePairs() != 0) showHint();
    }
}

// --- keys -------------------------------------------------------------------------------------------------

scene::GameObject* LevelController::pickAt(scene::Vec3 world) const {
    if (!camera_) return nullptr;
    const scene::Vec3 s = camera_->worldToScreenPoint(world);
    // A point behind the camera can still project to screen coordinates, so it is turned down
    // before the pick.
    if (s.z <= 0.0f) return nullptr;
    return engine().world().pick(*camera_, {s.x, s.y});
}

void LevelController::pressTileByKey(scene::GameObject* tile) {
    if (!tile || !boardReady_) return;
    // The middle of the face on the side up, where a finger would tap it.
    const float up = model_->side() == Side::Front ? 0.5f : -0.5f;
    // The pick lets a lock or a button over the tile take the press: nothing hit, or another tile,
    // is replaced below by the tile meant, and any other object is answered as it was hit.
    scene::GameObject* hit =
        pickAt(tile->transform().transformPoint({0.0f, up * BoardGeometry::kYSize, 0.0f}));
    // A neighbour standing higher may reach over the middle of the face; the key still means this tile.
    if (!hit || hit->tag() == BoardView::kTileTag) hit = tile;
    answerPick(hit, model_->turning());
}

void LevelController::pressButtonByKey(const std::string& name) {
    scene::GameObject* button = find(name);
    if (!button) return;
    scene::GameObject* hit = pickAt(button->transform().position());
    // Only the button itself: the lock or a dialog over it takes the press, as it takes a tap.
    if (hit == button) answerPick(hit, model_->turning());
}

void LevelController::turnByKey(bool left) {
    if (model_->mode() == PlayMode::SingleSided || dialogs_.lockShown()) return;
    playTurn(left, true);
}

void LevelController::playTurn(bool left, bool withSound) {
    // Read while side() still names the side being left: from Front, a left turn plays
    // "rotateToBackLeft". If model_->turn() came first, the clip for the opposite way would be
    // chosen.
    const bool toBack = model_->side() == Side::Front;
    const char* clip = toBack ? (left ? "rotateToBackLeft" : "rotateToBackRight")
                              : (left ? "rotateToFrontLeft" : "rotateToFrontRight");
    if (auto* animation = turner_ ? turner_->getComponent<scene::Animation>() : nullptr)
        animation->play(clip);
    if (withSound) GameSettings::playEffect(turnSound_);
    model_->turn();
}

// The model gets the time first, because clockText() reads the model's seconds. At t = 12.4 the
// wake is set for 13.0, and at exactly 13.0 for 14.0, so it always lies ahead.
void LevelController::showClock() {
    const double t = timeSinceLevelLoad();
    model_->setClock(t);
    hud_.showClock(clockText());
    // The clock's next second is a change to draw while nothing else moves.
    wakeAt(std::floor(t) + 1.0);
}

void LevelController::showMenu() {
    if (auto* animation = buttons_ ? buttons_->getComponent<scene::Animation>() : nullptr)
        animation->play("ShowMenu");
    // Set even when there is no animation to play, so update() tries only once.
    menuShown_ = true;
}

void LevelController::showLevelExitMessage() {
    dialogs_.openExit(*this);
}

void LevelController::closeLevelExitMessage() {
    dialogs_.closeExit(*this);
    // The dialog answers as the finger goes down; the board answers as it lifts.
    if (input().touchCount() > 0) dialogTouch_ = true;
}

void LevelController::dealBoard() {
    if (boardReady_) showDeal(model_->deal());
}

// Shows the board the model already holds and deals nothing itself, so a deal, a shuffle and a
// resumed level can share it. Both failures end in showBoardProblem(), which clears boardReady_;
// callers that go on afterwards have to allow for that.
void LevelController::showDeal(LevelModel::DealOutcome outcome) {
    if (outcome == LevelModel::DealOutcome::OddTiles) {
        scene::log("Level scene: " + std::to_string(model_->tilesLeft()) + " tiles cannot be dealt");
        showBoardProblem(
            "This level cannot be played:\nits tiles could not be dealt.\n\nPress back to leave.");
        return;
    }
    // An earlier fit or zoom may have left its scale on the container. The tiles are built at
    // scale 1, and fitBoard() sets the new scale once they stand.
    if (scene::GameObject* pyramid = find(BoardView::kContainerName))
        pyramid->transform().setLocalScale(scene::Vec3(1.0f));
    if (!view_->build(*model_, levelSize_)) {
        scene::log("Level scene: the tiles could not be placed");
        showBoardProblem(
            "This level cannot be played:\nits tiles could not be dealt.\n\nPress back to leave.");
        return;
    }
    fitBoard();
    census();
    // A deal without a pair is decided by the end test of the next frame.
    if (outcome != LevelModel::DealOutcome::Dealt) recountPending_ = true;
}

scene::Routine LevelController::recountAfterDelay() {
    co_await scene::wait(0.5f);
    recountPending_ = true;
}

void LevelController::rotateDirectLight() {
    if (!directLight_) return;
    const scene::Vec3 e = directLight_->transform().eulerAngles();
    directLight_->transform().setEulerAngles({42.0f, e.y + 0.2f, 5.0f});
}

// --- selection and matching ---------------------------------------------------------------------------

void LevelController::tapTile(scene::GameObject* tappedTile) {
    if (!tappedTile || !boardReady_) return;
    const auto* identity = tappedTile->getComponent<TileIdentity>();
    if (!identity) return;
    // The model has already changed when tap() returns, so the cases below only bring the picture
    // and the sound into line with it.
    const LevelModel::Tap tap = model_->tap(identity->number);
    switch (tap.kind) {
    case LevelModel::Tap::Kind::Refused:
    case LevelModel::Tap::Kind::Unchanged:
        return;
    case LevelModel::Tap::Kind::NotPlayable:
        // Silent, and no change of play: only the tile says it cannot be taken. A tile of the far
        // side is no tile to play from here, and keeps still like the rest of that side.
        if (!haze_.hazed(*model_, identity->number)) TileShake::start(*tappedTile);
        return;
    case LevelModel::Tap::Kind::Selected:
        GameSettings::playEffect(selectSound_);
        // A negative number means that no other tile lost its selection.
        if (tap.deselected >= 0) undrawSelection(tap.deselected);
        drawSelection(identity->number);
        return;
    case LevelModel::Tap::Kind::Removed:
        // A removal plays two sounds: this one for the tap, and the one removePair() starts with.
        GameSettings::playEffect(selectSound_);
        removePair(tap.pair);
        return;
    }
}

void LevelController::removePair(const std::array<int, 2>& pair) {
    GameSettings::playEffect(removeSound_);
    recountPending_ = true;
    std::vector<scene::Vec3> places;
    for (int number : pair) {
        // take() empties the tile's slot in the view, so a later look-up by number no longer finds
        // the object that is still on its way out.
        scene::GameObject* tile = view_->take(number);
        if (!tile) continue;
        // The places are noted now because the tiles themselves will be gone while a win burst may
        // still need them.
        places.push_back(tile->transform().position());
        // The object lives on for half a second, so the lines below may still use it;
        // removalInProgress() looks for such tiles to hold back an undo.
        destroy(tile, 0.5f);
        // The colliders go off at once: otherwise the leaving tile would catch taps meant for what
        // lies behind it until it is destroyed.
        for (const auto& component : tile->components())
            if (auto* collider = dynamic_cast<scene::Collider*>(component.get())) collider->setEnabled(false);
        tile->addComponent<TileRemoval>();
    }
    // The model has already dropped the pair, so 0 here means that this was the last one.
    if (model_->tilesLeft() == 0) WinBurst::start(*this, places);
}

void LevelController::drawSelection(int number) {
    scene::GameObject* tile = view_->tile(number);
    if (!selectMarker_ || !tile) return;
    scene::GameObject* marker =
        instantiate(*selectMarker_, tile->transform().position(), tile->transform().rotation());
    if (!marker) return;
    // The tile's own scale carries the board's fit and zoom.
    const scene::Vec3 own = marker->transform().localScale();
    marker->setParent(tile, true);
    marker->transform().setLocalScale(own);
    // undrawSelection() finds the marker again by this name under the tile.
    marker->setName(kSelectName);
}

void LevelController::undrawSelection(int number) {
    if (scene::GameObject* tile = view_->tile(number)) destroy(tile->child(kSelectName));
}

// --- hints and shuffles ---------------------------------------------------------------------------------

void LevelController::showHint() {
    if (!boardReady_) return;
    const auto hint = model_->hint();
    if (!hint) return;
    for (std::size_t i = 0; i < 2; ++i) {
        // Number and object id are kept together because the turn animation has to pass first; the
        // id later tells whether the slot still holds the same tile, and 0 stands for none.
        hintTiles_[i] = hint->tiles[i];
        const scene::GameObject* tile = view_->tile(hintTiles_[i]);
        hintIds_[i] = tile ? tile->id() : 0;
    }
    if (!hint->turned) {
        for (std::size_t i = 0; i < 2; ++i)
            if (hintTileAlive(i)) view_->tile(hintTiles_[i])->addComponent<HintTurn>();
        return;
    }
    // The model has already turned when a hint reports a turn, so side() names the side to arrive
    // at, unlike in playTurn(): Back plays the turn to the back.
    if (auto* animation = turner_ ? turner_->getComponent<scene::Animation>() : nullptr)
        animation->play(model_->side() == Side::Back ? "rotateToBackRight" : "rotateToFrontRight");
    startRoutine(showHintAfterTurn());
}

bool LevelController::hintTileAlive(std::size_t entry) const {
    // A removed or re-dealt tile has left its slot; a new tile in the slot has a new id.
    const scene::GameObject* tile = view_->tile(hintTiles_[entry]);
    return tile && tile->id() == hintIds_[entry] && !tile->dying();
}

scene::Routine LevelController::showHintAfterTurn() {
    // Play may go on during this half second, so each tile is checked again before it gets its
    // HintTurn.
    co_await scene::wait(0.5f);
    for (std::size_t i = 0; i < 2; ++i)
        if (hintTileAlive(i)) view_->tile(hintTiles_[i])->addComponent<HintTurn>();
}

scene::Routine LevelController::shuffleWithIcon() {
    if (!boardReady_ || model_->shufflesLeft() <= 0) co_return;
    scene::setShown(shuffleIcon_, true);
    // Raised before the first wait, since updates go on running until the deal, and lowered once
    // the new board is shown.
    dialogs_.setShuffleRunning(true);
    co_await scene::wait(0.1f);
    // A swipe during the wait may have started a turn; a board dealt into a turning container would
    // keep the turn's angle, so the deal waits for the turn to end.
    while (turner_ && engine().loop().anyAnimationPlaying(*turner_)) co_await scene::wait(0.0f);
    finishShuffle();
    dialogs_.setShuffleRunning(false);
    scene::setShown(shuffleIcon_, false);
}

void LevelController::shuffleAtOnce() {
    if (!boardReady_ || model_->shufflesLeft() <= 0) return;
    finishShuffle();
}

void LevelController::finishShuffle() {
    const auto outcome = model_->shuffle();
    // Without an outcome the board and the counters stay as they were, although the callers have
    // tested the number of shuffles left.
    if (!outcome) return;
    showDeal(*outcome);
    // The new faces turn up like cards, not all in one frame.
    for (scene::GameObject* tile : view_->tiles())
        if (tile) TileAppear::start(*tile, TileAppear::Kind::FlipIn);
    // showDeal() has counted already but does not pass the number on, so it is asked for again; if
    // the build failed, this shows 0.
    hud_.showFreePairs(census());
    hud_.showShufflesLeft(model_->shufflesLeft());
}

// --- undo -------------------------------------------------------------------------------------------------

bool LevelController::removalInProgress() const {
    // A removed tile keeps its tag until it is destroyed, half a second after the removal.
    for (scene::GameObject* tile : findAllWithTag(BoardView::kTileTag))
        if (tile->getComponent<TileRemoval>()) return true;
    return false;
}

bool LevelController::undoPair() {
    // The removal test keeps a leaving tile and its restored twin from standing in the same place
    // together. The turn is tested here because answerPick() lets the undo button through while
    // the board turns.
    if (!boardReady_ || model_->decided() || model_->turning() || model_->undoHistory().empty() ||
        removalInProgress())
        return false;
    const auto undone = model_->undo();
    if (!undone) return false;
    if (undone->deselected >= 0) undrawSelection(undone->deselected);
    for (std::size_t i = 0; i < 2; ++i) {
        const UndoHistory::Tile& t = undone->pair[i];
        // The view is asked for a tile only if the model has put it back. If one of the two fails
        // it is logged and the other is still handled.
        scene::GameObject* back = undone->restored[i] ? view_->restore(*model_, t.number) : nullptr;
        if (!back)
            scene::log("Undo: tile " + TilePlacer::tileName({t.layer, t.row, t.column}, t.face, t.number) +
                       " could not be put back");
        else
            TileAppear::start(*back, TileAppear::Kind::GrowBack);
    }
    // Comes after the loop, so that the marks and the haze reach the tiles just put back as well.
    hud_.showFreePairs(census());
    hud_.showTilesLeft(model_->tilesLeft());
    return true;
}
