// The desktop's time only goes forward whatever its clock source does, every wait lasts at most what
// it was asked, and SIGTERM ends the loop at once, also after the clock stepped back an hour.
#include "SdlFixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace sdl_test {
namespace {

// The steady clock does not go back, so it serves both as the tests' stopwatch and as the base of
// the source they shift.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double secondsSince(double start) {
    return steadySeconds() - start;
}

// The first reading counts as zero and later ones add their difference, with a step back adding
// nothing. For 3600, 3601, 1, 1.5 the clock shows 0, 1, 1, 1.5: it holds at 1 and then goes on by
// half a second.
TEST(FrameClock, TimeGoesOnlyForwardAndGoesOnAfterASourceStepsBack) {
    struct Case {
        const char* what;
        std::vector<double> readings;
        std::vector<double> seen;
    };
    const Case cases[] = {
        {"a steady source", {10.0, 10.5, 11.0}, {0.0, 0.5, 1.0}},
        {"a step back of an hour", {3600.0, 3601.0, 1.0, 1.5, 2.0}, {0.0, 1.0, 1.0, 1.5, 2.0}},
        {"a source that stands still", {5.0, 5.0, 5.0}, {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each list of readings is as long as its list of results, so now() must read the source
        // exactly once and the constructor not at all.
        size_t next = 0;
        const scene::FrameClock clock([&] { return c.readings[next++]; });
        for (const double expected : c.seen) EXPECT_DOUBLE_EQ(clock.now(), expected);
    }
}

class ClockStep : public SdlFixture {
protected:
    // A clock source `back` seconds behind the steady clock once `stepped`.
    void SetUp() override {
        SdlFixture::SetUp();
        reopen({.clock = [this] { return steadySeconds() - (stepped.load() ? back.load() : 0.0); }});
    }
    std::atomic<bool> stepped{false};
    std::atomic<double> back{3600.0};
};

TEST_F(ClockStep, NoDrawNorWaitLastsOutAClockSteppedBack) {
    struct Case {
        const char* what;
        double back; // seconds the source steps back; negative: forward
    };
    const Case cases[] = {
        {"an hour back", 3600.0}, {"a year back", 86400.0 * 365}, {"an hour forward", -3600.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stepped = false;
        // Draws once on the unshifted source, so that the frames after the step have an earlier
        // time to be paced against.
        platform_->render(engine_->world(), true);
        // Set before the flag, so the source cannot jump by the previous case's amount.
        back = c.back;
        stepped = true;
        double start = steadySeconds();
        platform_->render(engine_->world(), false);
        platform_->render(engine_->world(), false);
        EXPECT_LT(secondsSince(start), 0.5) << "a frame's pacing sleeps a display period at most";
        start = steadySeconds();
        platform_->waitForInput(0.1);
        EXPECT_LT(secondsSince(start), 0.5) << "a wait for input lasts what it was asked";
        const double before = platform_->now();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GT(platform_->now(), before) << "time goes on after the step";
    }
}

TEST_F(ClockStep, SigtermEndsTheLoopPromptlyAfterTheClockSteppedBack) {
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    // With the default action still in place, raising the signal would kill the whole test
    // program.
    if (current.sa_handler == SIG_DFL) GTEST_SKIP() << "SDL did not take SIGTERM here";
    engine_->loop().step();
    stepped = true;
    // The signal comes from a second thread because run() holds this one; the delay gives the loop
    // time to be running.
    std::thread terminate([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::raise(SIGTERM);
    });
    const double start = steadySeconds();
    engine_->loop().run();
    const double ran = secondsSince(start);
    terminate.join();
    EXPECT_LT(ran, 1.5) << "the loop answers SIGTERM within a wait or two";
    // Shows the loop did not end before the signal. The limit is a little under 0.3 because the
    // thread starts sleeping before the stopwatch does.
    EXPECT_GE(ran, 0.29);
}

} // namespace
} // namespace sdl_test
