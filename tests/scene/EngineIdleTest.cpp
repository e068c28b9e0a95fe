// The desktop loop after a step that changed nothing: it waits for input until the next thing due,
// and time spent so counts as frames in which nothing happened.
#include "ProbeComponent.h"
#include "support/ClockPlatform.h"
#include "support/HeadlessGame.h"

#include "scene/Animation.h"
#include "scene/ComponentRegistry.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testing_support::ClockPlatform;
using testing_support::HeadlessGame;
using testing_support::Probe;
using testing_support::ProbeLog;

namespace {

const std::string kAssets = std::string(TESSORA_TEST_DIR) + "/scene/assets";
constexpr double kMargin = 0.003; // the loop's wake margin and a little

// The helpers are public because the case tables hold lambdas that reach them through an
// EngineIdle reference, which protected access would not allow. Each case calls fresh() itself,
// and before the first call game_ is null.
class EngineIdle : public ::testing::Test {
public:
    // A fresh engine on the sample scene, drawn once and found unchanged by the step after.
    void fresh() {
        // Ends the old game first; the assignment alone would build the new one while the old
        // still lived.
        game_.reset();
        game_ =
            std::make_unique<HeadlessGame>(kAssets, "English", [](std::string data, std::string language) {
                return std::make_unique<ClockPlatform>(std::move(data), std::move(language));
            });
        // The sample scene names both types, so they must be known before it loads.
        engine().registry().add<Probe>("Probe");
        engine().registry().add<testing_support::LabelProbe>("LabelProbe");
        // The log is shared by all engines, and a tick left from an earlier case could satisfy
        // logged().
        ProbeLog::events().clear();
        engine().loader().loadSceneNow("sample");
        engine().loop().step();
        engine().loop().step();
        // Drops the waits of the setup, so that a test counts its own.
        clock().waits.clear();
    }
    scene::Engine& engine() { return game_->engine(); }
    // Holds because the factory in fresh() makes a ClockPlatform.
    ClockPlatform& clock() { return static_cast<ClockPlatform&>(game_->platform()); }
    Probe& probe() { return *engine().tree().find("Main Camera")->getComponent<Probe>(); }
    bool logged(const std::string& e) const {
        auto& ev = ProbeLog::events();
        return std::find(ev.begin(), ev.end(), e) != ev.end();
    }

private:
    std::unique_ptr<HeadlessGame> game_;
};

TEST_F(EngineIdle, AnIdleLoopStepsWhenTheNextThingIsDueAndNotBefore) {
    struct Case {
        const char* what;
        std::function<void(EngineIdle&)> arrange; // in the step before the wait
        double after;                             // seconds of scene time from that step to the next one
        std::function<bool(EngineIdle&)> happened;
    };
    // Times are counted from the step that arranges them. The input row expects one frame more
    // than its inputAfter, and a null last entry means that the time alone is checked.
    const Case cases[] = {
        {"nothing due: the longest wait", [](EngineIdle&) {}, scene::FrameLoop::kMaxIdleWait, nullptr},
        {"a routine's wait",
         [](EngineIdle& t) { t.probe().startRoutine(t.probe().waitThenLog(0.1f, "tick")); }, 0.1,
         [](EngineIdle& t) { return t.logged("tick@" + std::to_string(t.engine().loop().frameCount())); }},
        {"a delayed destroy",
         [](EngineIdle& t) { t.engine().tree().destroy(t.engine().tree().find("near"), 0.2f); }, 0.2,
         [](EngineIdle& t) { return t.engine().tree().findAny("near") == nullptr; }},
        {"a component's wake time",
         [](EngineIdle& t) { t.probe().wakeAt = t.engine().loop().timeSinceLevelLoad() + 0.05; }, 0.05,
         nullptr},
        {"input before anything is due", [](EngineIdle& t) { t.clock().inputAfter = 0.03; },
         ClockPlatform::kFrame + 0.03, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // Arranged inside the update, so that the due time starts from the very step whose wait is
        // measured.
        probe().onNextUpdate = [&](Probe&) { c.arrange(*this); };
        engine().loop().step();
        ASSERT_EQ(clock().waits.size(), 1u) << "a step that changed nothing waits";
        // Read between the two steps: the first has begun to idle, and the second shows how far
        // scene time came.
        const double before = engine().loop().timeSinceLevelLoad();
        engine().loop().step();
        EXPECT_NEAR(engine().loop().timeSinceLevelLoad() - before, c.after, kMargin)
            << "the wait counts as scene time";
        // Scene time and deltaTime part here: after the delayed destroy the scene is 0.2 seconds
        // on, yet deltaTime is still a single frame, so movement scaled by it does not leap.
        EXPECT_FLOAT_EQ(engine().loop().deltaTime(), static_cast<float>(ClockPlatform::kFrame))
            << "the step after a wait is one frame long";
        if (c.happened) {
            EXPECT_TRUE(c.happened(*this)) << "in the step the wait ended with";
        }
    }
}

TEST_F(EngineIdle, TheLoopKeepsStepping) {
    struct Case {
        const char* what;
        std::function<void(EngineIdle&)> arrange;
    };
    // Each row gives the loop one reason not to idle: something that plays or moves, or input that
    // is held or still queued.
    const Case cases[] = {
        {"while a clip plays",
         [](EngineIdle& t) {
             t.engine().tree().find("spinner")->getComponent<scene::Animation>()->play("turn");
         }},
        {"while a finger is down",
         [](EngineIdle& t) {
             t.engine().input().frame().touches = {{0, scene::TouchPhase::Stationary, {10.0f, 10.0f}}};
         }},
        {"while a key is held",
         [](EngineIdle& t) { t.engine().input().frame().held[static_cast<int>(scene::Key::Left)] = true; }},
        {"while a press queued in the frame waits for the next",
         [](EngineIdle& t) {
             // Queued from within the update, so the press is still pending when the step ends and
             // has to be handled without delay.
             t.probe().onNextUpdate = [](Probe& p) { p.input().queuePress({10.0f, 10.0f}); };
         }},
        {"while something moves each frame",
         [](EngineIdle& t) {
             for (int i = 0; i < 10; ++i)
                 t.engine().tree().find("near")->transform().setLocalPosition(
                     {0.0f, 0.0f, 0.1f * static_cast<float>(i)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.arrange(*this);
        // After fresh() a step with nothing arranged would wait, as the test above shows, so an
        // empty list is the arrangement's doing.
        engine().loop().step();
        EXPECT_TRUE(clock().waits.empty());
    }
}

} // namespace
