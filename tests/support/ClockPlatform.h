#pragma once
// A headless platform with a clock of its own, moved the way the desktop loop spends its time: each
// step's drawing takes a display frame, and a wait for input passes all the time asked (no input
// ever comes) unless the test says that a touch arrives sooner.
#include "scene/HeadlessPlatform.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ClockPlatform : public scene::HeadlessPlatform {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    using HeadlessPlatform::HeadlessPlatform;
    double now() const override { return clock; }
    void render(const scene::RenderWorld&, bool changed) override {
        clock += kFrame;
        if (changed) ++changedSteps;
    }
    bool waitForInput(double seconds) override {
        waits.push_back(seconds);
        clock += inputAfter ? std::min(seconds, *inputAfter) : seconds;
        inputAfter.reset();
        return true;
    }

    double clock = 0.0;
    std::vector<double> waits; // each wait asked, in seconds
    int changedSteps = 0;
    std::optional<double> inputAfter; // ends the next wait early, as a touch would
};

} // namespace testing_support
