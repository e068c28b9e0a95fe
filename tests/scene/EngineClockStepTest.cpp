// A platform clock that steps back while the loop is idle (a faked clock, a wall clock stepped by the
// time zone or NTP) makes no wait longer than the next thing due, and no timer jumps.
#include "ProbeComponent.h"
#include "support/ClockPlatform.h"
#include "support/HeadlessGame.h"

#include "scene/ComponentRegistry.h"
#include "scene/FrameLoop.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ClockPlatform;
using testing_support::HeadlessGame;

const std::string kAssets = std::string(TESSORA_TEST_DIR) + "/scene/assets";

// Its drawing takes a frame, and the next drawing steps the clock back by `step` seconds.
class SteppingClock : public ClockPlatform {
public:
    using ClockPlatform::ClockPlatform;
    void render(const scene::RenderWorld& world, bool changed) override {
        ClockPlatform::render(world, changed);
        clock -= std::exchange(step, 0.0);
    }
    double step = 0.0;
};

TEST(EngineClockStep, AClockSteppedBackMakesNoWaitLongerThanTheNextThingDue) {
    for (const double step : {0.5, 3600.0, 86400.0 * 365}) {
        SCOPED_TRACE(step);
        HeadlessGame game(kAssets, "English", [](std::string data, std::string language) {
            return std::make_unique<SteppingClock>(std::move(data), std::move(language));
        });
        game.engine().registry().add<testing_support::Probe>("Probe");
        game.engine().registry().add<testing_support::LabelProbe>("LabelProbe");
        auto& platform = static_cast<SteppingClock&>(game.platform());
        game.engine().loader().loadSceneNow("sample");
        game.engine().loop().step();
        game.engine().loop().step();
        platform.waits.clear();
        platform.step = step;
        const double before = game.engine().loop().timeSinceLevelLoad();
        for (int i = 0; i < 4; ++i) game.engine().loop().step();
        ASSERT_FALSE(platform.waits.empty());
        for (const double wait : platform.waits) EXPECT_LE(wait, scene::FrameLoop::kMaxIdleWait + 0.002);
        EXPECT_GE(game.engine().loop().timeSinceLevelLoad(), before) << "scene time never goes back";
        EXPECT_LE(game.engine().loop().timeSinceLevelLoad() - before,
                  4 * (scene::FrameLoop::kMaxIdleWait + 0.1))
            << "nor jumps";
    }
}

} // namespace
