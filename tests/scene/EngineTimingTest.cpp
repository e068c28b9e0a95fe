// The engine's timing rules, where a fault would hide in the game's frame-by-frame behaviour.
#include "ProbeComponent.h"
#include "support/HeadlessGame.h"

#include "scene/Api.h"
#include "scene/ComponentRegistry.h"

#include <algorithm>
#include <gtest/gtest.h>

using testing_support::HeadlessGame;
using testing_support::Probe;
using testing_support::ProbeLog;

namespace {

// Drives a headless game frame by frame and checks in which frame the engine sets up, steps,
// destroys, resumes, loads or animates. The fixture loads the scene "sample" anew for each test.
// Probe components write `label:event@frame` strings into a process-wide log, and the tests search
// those strings or ask the tree, the loader and the loop directly. Where a request is deferred,
// the checks on either side of a `frame()` call pin down when it takes effect.
const std::string kAssets = std::string(TESSORA_TEST_DIR) + "/scene/assets";

class EngineTiming : public ::testing::Test {
protected:
    void SetUp() override {
        engine.registry().add<Probe>("Probe");
        engine.registry().add<testing_support::LabelProbe>("LabelProbe");
        // The log is static and outlives a test, so it is emptied here; otherwise `at(0)` could be
        // an event of an earlier test.
        ProbeLog::events().clear();
        game.engine().loader().loadSceneNow("sample");
    }
    bool logged(const std::string& e) const {
        auto& ev = ProbeLog::events();
        return std::find(ev.begin(), ev.end(), e) != ev.end();
    }
    // `game` has to stay declared above `engine`, because members are initialised in declaration
    // order and the reference is taken from it.
    HeadlessGame game{kAssets};
    scene::Engine& engine = game.engine();
};

TEST_F(EngineTiming, SetupRunsBeforeTheFirstFrameStepAlsoWhenAttachedMidFrame) {
    game.driver().frame();
    EXPECT_EQ(ProbeLog::events().at(0), "camera:setup@1");
    EXPECT_EQ(ProbeLog::events().at(1), "camera:update@1");

    auto* camera = engine.tree().find("Main Camera");
    auto& late = camera->addComponent<Probe>();
    // The label is assigned after `addComponent` returns, so finding "late:setup@2" also proves
    // that set-up did not run inside that call.
    late.label = "late";
    EXPECT_FALSE(late.isSetUp());
    game.driver().frame();
    auto& ev = ProbeLog::events();
    const auto setup = std::find(ev.begin(), ev.end(), "late:setup@2");
    const auto update = std::find(ev.begin(), ev.end(), "late:update@2");
    // Without these two asserts a missing update would still pass the comparison below, since any
    // found position is less than `end()`.
    ASSERT_NE(setup, ev.end());
    ASSERT_NE(update, ev.end());
    EXPECT_LT(setup, update);
}

TEST_F(EngineTiming, AComponentAttachedByAFrameStepIsSetUpBeforeThatFrameEnds) {
    game.driver().frame();
    auto* camera = engine.tree().find("Main Camera");
    // Probe empties `onNextUpdate` before calling it, so only one "dialog" is attached although
    // the camera keeps stepping.
    camera->getComponent<Probe>()->onNextUpdate = [](Probe& p) {
        p.gameObject().addComponent<Probe>().label = "dialog";
    };
    game.driver().frame();
    EXPECT_TRUE(logged("dialog:setup@2")) << "set up before the frame is drawn";
    EXPECT_FALSE(logged("dialog:update@2"));
    game.driver().frame();
    EXPECT_TRUE(logged("dialog:update@3"));
}

TEST_F(EngineTiming, DestroyedObjectLeavesLookUpsAndItsRoutinesStop) {
    game.driver().frame();
    auto* probe = engine.tree().find("Main Camera")->getComponent<Probe>();
    probe->startRoutine(probe->waitThenLog(0.05f, "tick"));
    engine.tree().destroy(engine.tree().find("Main Camera"));
    EXPECT_EQ(engine.tree().find("Main Camera"), nullptr) << "a destroyed object is no longer found";
    game.driver().frame();
    EXPECT_EQ(engine.tree().findAny("Main Camera"), nullptr);
    EXPECT_TRUE(logged("camera:destroy@2"));
    game.driver().wait(0.5f);
    EXPECT_FALSE(logged("tick@5")) << "routines end with their owner";
    // The frame in which a tick would appear depends on the frame time, so the whole log is
    // searched rather than one frame number.
    for (auto& e : ProbeLog::events()) EXPECT_EQ(e.find("tick"), std::string::npos) << e;
}

TEST_F(EngineTiming, DelayedDestroyTakesEffectInTheFrameItFallsDue) {
    game.driver().setFrameTime(0.1f);
    game.driver().frame();
    engine.tree().destroy(engine.tree().find("near"), 0.5f);
    // At 0.1 s a frame these four reach 0.4 s of the 0.5 s delay; the fifth, after the loop,
    // reaches it.
    for (int i = 0; i < 4; ++i) {
        game.driver().frame();
        EXPECT_NE(engine.tree().find("near"), nullptr) << "frame " << i;
    }
    game.driver().frame();
    EXPECT_EQ(engine.tree().find("near"), nullptr);
}

TEST_F(EngineTiming, RoutineResumesInTheFirstFrameAfterItsWaitAndNotEarlier) {
    game.driver().setFrameTime(0.1f);
    game.driver().frame(); // frame 1
    auto* probe = engine.tree().find("Main Camera")->getComponent<Probe>();
    probe->startRoutine(probe->waitThenLog(0.3f, "tick"));
    game.driver().frames(2); // frames 2, 3
    EXPECT_FALSE(logged("tick@3"));
    game.driver().frame(); // frame 4: 0.3 s after frame 1
    EXPECT_TRUE(logged("tick@4"));
    game.driver().frames(3);
    // The second 0.3 s wait starts where the first one ended, in frame 4, so three more frames
    // give 7.
    EXPECT_TRUE(logged("tick-again@7"));
}

TEST_F(EngineTiming, SceneLoadTakesEffectAfterTheFrameThatAskedForIt) {
    game.driver().frame();
    engine.loader().loadScene("other");
    EXPECT_NE(engine.tree().find("near"), nullptr);
    EXPECT_EQ(engine.loader().sceneName(), "sample");
    game.driver().frame();
    EXPECT_EQ(engine.loader().sceneName(), "other");
    EXPECT_EQ(engine.tree().find("near"), nullptr);
    EXPECT_NE(engine.tree().find("marker"), nullptr);
    // The swap comes after the frame's step, so the new scene has not yet aged; the next frame
    // adds exactly one frame time.
    EXPECT_DOUBLE_EQ(engine.loop().timeSinceLevelLoad(), 0.0);
    game.driver().frame();
    EXPECT_NEAR(engine.loop().timeSinceLevelLoad(), game.driver().frameTime(), 1e-9);
}

TEST_F(EngineTiming, AnimationReportsPlayingUntilItsLastKey) {
    game.driver().setFrameTime(0.1f);
    auto* spinner = engine.tree().find("spinner");
    auto* anim = spinner->getComponent<scene::Animation>();
    anim->play("turn");
    EXPECT_TRUE(engine.loop().anyAnimationPlaying(*spinner));
    // The clip "turn" has to end after 0.4 s and no later than 0.5 s for these counts to hold.
    for (int i = 0; i < 4; ++i) {
        game.driver().frame();
        EXPECT_TRUE(anim->isPlaying()) << "frame " << i;
    }
    game.driver().frame();
    EXPECT_FALSE(anim->isPlaying());
    // The final pose stays in place once playing stops.
    EXPECT_NEAR(spinner->transform().localEulerAngles().z, 180.0f, 1e-3f);
}

TEST_F(EngineTiming, AnimationMovesAndHidesADescendant) {
    game.driver().setFrameTime(0.05f);
    auto* spinner = engine.tree().find("spinner");
    auto* knob = spinner->child("knob");
    spinner->getComponent<scene::Animation>()->play("slideKnob");
    game.driver().frames(2);
    EXPECT_FALSE(knob->activeSelf());
    game.driver().frames(2);
    EXPECT_NEAR(knob->transform().localPosition().x, 1.0f, 1e-5f);
}

} // namespace
