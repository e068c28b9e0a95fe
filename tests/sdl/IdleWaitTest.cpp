// The desktop loop on a still scene: it waits for input instead of stepping every display frame, and
// an event queued from another thread (a timer here, as the window system's would be) ends the wait.
#include "SdlFixture.h"

#include "scene/Input.h"

namespace sdl_test {
namespace {

Uint32 pushAfter(Uint32 ms, Uint32 type, SDL_Keycode key = SDLK_UNKNOWN) {
    struct Push {
        Uint32 type;
        SDL_Keycode key;
    };
    static Push push;
    push = {type, key};
    return static_cast<Uint32>(SDL_AddTimer(
        ms,
        [](Uint32, void* data) -> Uint32 {
            const auto* p = static_cast<const Push*>(data);
            SDL_Event e{};
            e.type = p->type;
            e.key.keysym.sym = p->key;
            e.key.state = SDL_PRESSED;
            SDL_PushEvent(&e);
            return 0;
        },
        &push));
}

TEST_F(SdlFixture, AWaitForInputLastsItsTimeUnlessAnEventIsQueued) {
    scene::InputFrame frame;
    platform_->pollInput(frame); // also queues SDL's end-of-poll marker, which is no input
    double start = platform_->now();
    ASSERT_TRUE(platform_->waitForInput(0.15));
    EXPECT_GE(platform_->now() - start, 0.14) << "nothing came";

    pushAfter(50, SDL_KEYDOWN, SDLK_LEFT);
    start = platform_->now();
    platform_->waitForInput(3.0);
    EXPECT_LT(platform_->now() - start, 1.0) << "the key ends the wait";
    frame.clearEdges();
    platform_->pollInput(frame);
    EXPECT_TRUE(frame.pressed[static_cast<int>(scene::Key::Left)]);

    // Events a step has read leave nothing behind to cut the next wait short.
    for (int i = 0; i < 3; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        SDL_PushEvent(&e);
    }
    platform_->pollInput(frame);
    start = platform_->now();
    platform_->waitForInput(0.1);
    EXPECT_GE(platform_->now() - start, 0.09);
}

TEST_F(SdlFixture, TheLoopOnAStillSceneStepsAFewTimesASecondUntilItQuits) {
    const auto frames = engine_->loop().frameCount();
    const double start = platform_->now();
    pushAfter(600, SDL_QUIT);
    engine_->loop().run();
    const double ran = platform_->now() - start;
    EXPECT_GE(ran, 0.59);
    EXPECT_LE(engine_->loop().frameCount() - frames, 10u) << "in " << ran << " s";
}

} // namespace
} // namespace sdl_test
