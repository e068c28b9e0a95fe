/*
 * Sums only the forward steps between source readings, starting from zero.
 */
#include "scene/sdl/FrameClock.h"

#include <chrono>

namespace scene {

namespace {
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

FrameClock::FrameClock(Source source) : source_(source ? std::move(source) : Source(steadySeconds)) {}

double FrameClock::now() const {
    const double reading = source_();
    // Readings of 5, 7, 3 and 4 return 0, 2, 2 and 3.
    if (started_ && reading > last_) elapsed_ += reading - last_;
    started_ = true;
    last_ = reading;
    return elapsed_;
}

} // namespace scene
