#pragma once
// The level carousel of the new-game screen: three previews side by side, the central level's
// number and name, its best time and wins from the records, and a check mark on solved levels. Swipes on the touch zone, taps on the arrows
// and held arrow keys move it one level at a time, wrapping at both ends; the central level is
// written into the session's choices at each hand-over.
//
// With no level in the chosen list nothing is shown and nothing moves; a single level stands in
// all three slots. A stored selection outside the list starts the carousel at the first level.
#include "scene/Api.h"
#include "state/MahjongLevels.h"
#include "state/PlayRecords.h"

#include <optional>
#include <string>

class TouchControl;

namespace game {
class GameSession;
}

class LevelSelect : public scene::Component {
public:
    static constexpr float kDefaultSwipeSpeed = 5.0f;
    // Squared distance under which a container stands on its target.
    static constexpr float kArrivedSquared = 9.9999994e-11f;

    explicit LevelSelect(game::GameSession& session) : session_(session) {}

    void configure(scene::ComponentConfig& config) override;
    void setup() override;
    void update() override;

private:
    // The three places of the carousel.
    enum class Slot { Left, Center, Right };

    game::GameSession& session_;
    TouchControl* touchControl_ = nullptr;
    scene::GameObject* content = nullptr;

public:
    scene::GameObject* CurrentLevelNumberMesh = nullptr;
    scene::GameObject* CurrentLevelName = nullptr;
    scene::Vec3 LeftPlusContainerPosition{0.0f};
    scene::Vec3 LeftContainerPosition{0.0f};
    scene::Vec3 CentralContainerPosition{0.0f};
    scene::Vec3 RightContainerPosition{0.0f};
    scene::Vec3 RightPlusContainerPosition{0.0f};
    float SwipeSpeed = kDefaultSwipeSpeed;

private:
    scene::Camera* myCamera = nullptr;
    scene::GameObject* gui_arrow_left = nullptr;
    scene::GameObject* gui_arrow_right = nullptr;
    scene::GameObject* gui_checkbox = nullptr;
    scene::GameObject* bestTimeText_ = nullptr;
    std::optional<GameSettings::PlayRecords> records_;
    bool SwipeLevelToLeftAction = false;
    bool SwipeLevelToRightAction = false;
    bool LockControl = false;
    scene::GameObject* LeftContainer = nullptr;
    scene::GameObject* CentralContainer = nullptr;
    scene::GameObject* RightContainer = nullptr;
    int LevelCount = 0;
    int CentralContainerNumber = 0;

public:
    int centralNumber() const { return CentralContainerNumber; }
    int levelCount() const { return LevelCount; }
    bool moving() const { return LockControl; }

private:
    void fillContainer(Slot slot, int levelNumber);
    void showCurrentLevel();
    void swipeLevelToLeft();
    void swipeLevelToRight();

    void showRecord(const std::string& fileName);
    void startMoveLeft();
    void startMoveRight();
    bool singleMode() const;
    const levels::MahjongLevels::List* list() const;
    int wrap(int number) const;
    scene::GameObject* makeContainer(const char* name, scene::Vec3 position);
};
