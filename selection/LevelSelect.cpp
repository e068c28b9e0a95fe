/*
 * Runs a level carousel of three containers, left, central and right, which hold the previous,
 * current and next level. setup loads the session's catalogue and settings and fills all three;
 * update turns clicks, keys and touch gestures into a move. A move slides the containers over
 * several frames while LockControl refuses new ones. When the central container arrives, the one
 * leaving is destroyed, the other two change roles and a new one is filled at the free end.
 * showCurrentLevel then updates the labels and writes the choice back to the session.
 */
#include "selection/LevelSelect.h"

#include "play/TouchControl.h"
#include "selection/NewGameScreen.h"
#include "session/GameSession.h"
#include "state/SolveTime.h"

#include <cmath>

namespace {

using Entry = levels::CatalogueLevel;

// A null list counts as empty, which lets setup treat a missing catalogue and an empty one alike.
int sizeOf(const levels::MahjongLevels::List* list) {
    return list ? static_cast<int>(list->size()) : 0;
}

// Does no checking: the list must not be null and the number must lie in range, which callers
// ensure through LevelCount. The entry is returned as a copy.
Entry entryOf(const levels::MahjongLevels::List* list, int number) {
    return (*list)[static_cast<std::size_t>(number)];
}

void setLabel(scene::GameObject* carrier, const std::string& text) {
    if (auto* label = carrier ? carrier->getComponent<scene::TextLabel>() : nullptr) label->setText(text);
}

// Moves the object toward the target by at most `step`; lands exactly on it when closer.
void moveToward(scene::GameObject* object, scene::Vec3 target, float step) {
    if (!object) return;
    const scene::Vec3 from = object->transform().position();
    const scene::Vec3 d = target - from;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The second test keeps a zero distance out of the division below. With distance 5 and step 2
    // the object covers 2/5 of the way.
    if (distance <= step || distance == 0.0f)
        object->transform().setPosition(target);
    else
        object->transform().setPosition(from + d * (step / distance));
}

bool standsOn(const scene::GameObject* object, scene::Vec3 target) {
    // Compares squared lengths, which spares the square root. The object must not be null here,
    // unlike in moveToward.
    const scene::Vec3 d = object->transform().position() - target;
    return d.x * d.x + d.y * d.y + d.z * d.z < LevelSelect::kArrivedSquared;
}

} // namespace

void LevelSelect::configure(scene::ComponentConfig& config) {
    config.object("CurrentLevelNumberMesh", CurrentLevelNumberMesh);
    config.object("CurrentLevelName", CurrentLevelName);
    config.read("LeftPlusContainerPosition", LeftPlusContainerPosition);
    config.read("LeftContainerPosition", LeftContainerPosition);
    config.read("CentralContainerPosition", CentralContainerPosition);
    config.read("RightContainerPosition", RightContainerPosition);
    config.read("RightPlusContainerPosition", RightPlusContainerPosition);
    config.read("SwipeSpeed", SwipeSpeed);
}

bool LevelSelect::singleMode() const {
    return session_.choices.singleSided();
}

const levels::MahjongLevels::List* LevelSelect::list() const {
    if (!session_.catalogue) return nullptr;
    const auto& list = session_.catalogue->listOf(session_.choices.mode);
    return list ? &*list : nullptr;
}

// C++ keeps the sign of the dividend in `%`, hence the added LevelCount. With 12 levels, -1 gives
// (-1 + 12) % 12 = 11 and 12 gives 0.
int LevelSelect::wrap(int number) const {
    if (LevelCount <= 0) return 0;
    return ((number % LevelCount) + LevelCount) % LevelCount;
}

// The container starts without a parent; the swipes attach it to `content` once it is filled.
scene::GameObject* LevelSelect::makeContainer(const char* name, scene::Vec3 position) {
    scene::GameObject& container = engine().tree().createObject(name);
    container.transform().setPosition(position);
    return &container;
}

void LevelSelect::setup() {
    if (scene::GameObject* camera = find("Main Camera")) touchControl_ = camera->getComponent<TouchControl>();
    content = findOrLog("content", "Carousel");
    myCamera = mainCamera();
    gui_arrow_left = findOrLog("gui_arrow_left", "Carousel");
    gui_arrow_right = findOrLog("gui_arrow_right", "Carousel");
    gui_checkbox = findOrLog("gui_checkbox", "Carousel");
    bestTimeText_ = findOrLog("bestTimeText", "Carousel");

    LeftContainer = &engine().tree().createObject("LeftContainer", content);
    CentralContainer = &engine().tree().createObject("CentralContainer", content);
    RightContainer = &engine().tree().createObject("RightContainer", content);
    LeftContainer->transform().setPosition(LeftContainerPosition);
    CentralContainer->transform().setPosition(CentralContainerPosition);
    RightContainer->transform().setPosition(RightContainerPosition);

    // The catalogue and the settings come before the first use of list(), which reads both the
    // catalogue and the chosen mode.
    session_.buildCatalogue();
    session_.loadSettings();
    records_ = GameSettings::PlayRecords::load(session_.dataFolder());

    LevelCount = sizeOf(list());
    // LevelCount stays 0 after this return, and update then does nothing, so the containers can
    // stay empty.
    if (LevelCount == 0) {
        scene::log(std::string("Carousel: the ") + (singleMode() ? "single" : "double") +
                   "-sided list is empty; nothing to show");
        setLabel(CurrentLevelNumberMesh, "0 / 0");
        setLabel(CurrentLevelName, "");
        if (gui_checkbox) gui_checkbox->setActive(false);
        return;
    }

    int n = session_.choices.chosen().number;
    if (n < 0 || n >= LevelCount) {
        scene::log("Carousel: stored selection " + std::to_string(n) + " lies outside the " +
                   std::to_string(LevelCount) + " levels; starting at the first");
        n = 0;
    }
    CentralContainerNumber = n;
    // The neighbours wrap round the ends. With two levels both sides show the same one, and with a
    // single level all three containers do.
    fillContainer(Slot::Left, wrap(n - 1));
    fillContainer(Slot::Center, n);
    fillContainer(Slot::Right, wrap(n + 1));
    showCurrentLevel();
}

void LevelSelect::fillContainer(Slot slot, int levelNumber) {
    scene::GameObject* container = slot == Slot::Left     ? LeftContainer
                                   : slot == Slot::Center ? CentralContainer
                                                          : RightContainer;
    // Guards the unchecked entryOf below.
    if (!container || levelNumber < 0 || levelNumber >= LevelCount) return;
    scene::GameObject* camera = find("Main Camera");
    auto* screen = camera ? camera->getComponent<NewGameScreen>() : nullptr;
    if (!screen) {
        scene::log("Carousel: no NewGameScreen on Main Camera; no preview built");
        return;
    }
    // The reference binds to the returned copy and keeps it alive to the end of the function.
    const Entry& e = entryOf(list(), levelNumber);
    screen->levelToContainer(container, e.fileName, levelNumber, session_.choices.mode);
}

void LevelSelect::showCurrentLevel() {
    if (LevelCount <= 0) return;
    const Entry e = entryOf(list(), CentralContainerNumber);
    // Numbers count from 0 inside and from 1 on the label: entry 0 of 12 reads "1 / 12".
    setLabel(CurrentLevelNumberMesh,
             std::to_string(CentralContainerNumber + 1) + " / " + std::to_string(LevelCount));
    setLabel(CurrentLevelName, e.levelName);
    showRecord(e.fileName);
    // Stored before the checkbox test below, so the session learns the level in the middle even
    // when the scene has no checkbox.
    session_.choices.chosen() = {CentralContainerNumber, e.fileName};
    if (!gui_checkbox) return;
    if (e.solved) {
        gui_checkbox->setActive(true);
        scene::playAnimation(gui_checkbox, "Check");
    } else {
        gui_checkbox->setActive(false);
    }
}

void LevelSelect::showRecord(const std::string& fileName) {
    const GameSettings::LevelRecord r =
        records_ ? records_->get(session_.choices.mode, fileName) : GameSettings::LevelRecord{};
    // Without a best time the whole line is blank, the number of wins included.
    if (!r.bestTime) {
        setLabel(bestTimeText_, "");
        return;
    }
    auto& strings = session_.strings;
    setLabel(bestTimeText_, strings.get("bestTime") + " " + GameSettings::SolveTime::format(*r.bestTime) +
                                "   " + strings.get("winsCount") + " " + std::to_string(r.won));
}

// The containers slide left, so the next level comes to the middle. The flag keeps
// swipeLevelToLeft running each frame until it clears both the flag and the lock.
void LevelSelect::startMoveLeft() {
    scene::playAnimation(gui_arrow_left, "swipe");
    SwipeLevelToLeftAction = true;
    LockControl = true;
}

void LevelSelect::startMoveRight() {
    scene::playAnimation(gui_arrow_right, "swipe");
    SwipeLevelToRightAction = true;
    LockControl = true;
}

void LevelSelect::update() {
    if (LevelCount <= 0) return;
    auto& input = this->input();

    // Each start sets LockControl, and every later input test checks it again, so two inputs in
    // one frame cannot set both swipe flags.
    if (!LockControl && input.primaryPressed() && myCamera) {
        if (scene::GameObject* hit = engine().world().pick(*myCamera, input.pointerPosition())) {
            // The left arrow asks for the previous level, which has to slide in from the left, so
            // the containers move right; the right arrow is the reverse.
            if (hit->name() == "gui_arrow_left")
                startMoveRight();
            else if (hit->name() == "gui_arrow_right")
                startMoveLeft();
        }
    }
    // The key is tested as held, so keeping it down starts another move once the last one has
    // unlocked.
    if (!LockControl && input.keyHeld(scene::Key::Right)) startMoveLeft();
    if (!LockControl && input.keyHeld(scene::Key::Left)) startMoveRight();

    // A move begun by a click or key above takes its first step in this same frame; one begun by a
    // gesture below waits for the next.
    if (SwipeLevelToRightAction) swipeLevelToRight();
    if (SwipeLevelToLeftAction) swipeLevelToLeft();

    // In double-sided mode the level in the middle turns while no move is running.
    if (!LockControl && !singleMode() && CentralContainer)
        CentralContainer->transform().rotateLocal({0.0f, 1.0f, 0.0f});

    if (!touchControl_) return;
    if (!LockControl && touchControl_->touchDetected() == Gesture::Left && touchControl_->onTouchZone())
        startMoveLeft();
    if (!LockControl && touchControl_->touchDetected() == Gesture::Right && touchControl_->onTouchZone())
        startMoveRight();
}

void LevelSelect::swipeLevelToLeft() {
    // The longest distance each container may cover in this frame, so the speed does not depend on
    // the frame rate.
    const float step = deltaTime() * SwipeSpeed;
    moveToward(LeftContainer, LeftPlusContainerPosition, step);
    moveToward(CentralContainer, LeftContainerPosition, step);
    moveToward(RightContainer, CentralContainerPosition, step);
    // The central container's arrival alone decides the end of the move; until then the roles and
    // the level number stay as they were.
    if (!standsOn(CentralContainer, LeftContainerPosition)) return;

    SwipeLevelToLeftAction = false;
    LeftContainer->setName("LeftPlusContainer");
    destroy(LeftContainer);
    // The order matters: the central pointer is handed to the left before it is overwritten with
    // the right one. The right pointer is replaced further down.
    LeftContainer = CentralContainer;
    LeftContainer->setName("LeftContainer");
    CentralContainer = RightContainer;
    CentralContainer->setName("CentralContainer");

    // The number advances before the new neighbour is worked out from it. With 12 levels, a move
    // from 10 makes 11 current and fills the right container with wrap(12) = 0.
    CentralContainerNumber = wrap(CentralContainerNumber + 1);
    RightContainer = makeContainer("RightContainer", RightContainerPosition);
    fillContainer(Slot::Right, wrap(CentralContainerNumber + 1));
    RightContainer->setParent(content, true);
    showCurrentLevel();
    LockControl = false;
}

// The mirror of swipeLevelToLeft: the right container leaves and the previous level becomes
// current.
void LevelSelect::swipeLevelToRight() {
    const float step = deltaTime() * SwipeSpeed;
    moveToward(LeftContainer, CentralContainerPosition, step);
    moveToward(CentralContainer, RightContainerPosition, step);
    moveToward(RightContainer, RightPlusContainerPosition, step);
    if (!standsOn(CentralContainer, RightContainerPosition)) return;

    SwipeLevelToRightAction = false;
    RightContainer->setName("RightPlusContainer");
    destroy(RightContainer);
    // The central container is passed to the right before its pointer takes the left one, or it
    // would be lost.
    RightContainer = CentralContainer;
    RightContainer->setName("RightContainer");
    CentralContainer = LeftContainer;
    CentralContainer->setName("CentralContainer");

    // From level 0 of 12 this gives wrap(-1) = 11, and the new left container gets level 10.
    CentralContainerNumber = wrap(CentralContainerNumber - 1);
    LeftContainer = makeContainer("LeftContainer", LeftContainerPosition);
    fillContainer(Slot::Left, wrap(CentralContainerNumber - 1));
    LeftContainer->setParent(content, true);
    showCurrentLevel();
    // Unlocked last, when all three containers, the labels and the stored choice agree again.
    LockControl = false;
}
