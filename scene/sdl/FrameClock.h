#pragma once
// The desktop's clock: seconds that only ever go forward, from a steady source. A source that steps
// back (a faked clock, a wall clock stepped by the time zone or NTP where no monotonic clock is
// found) counts the step as no time passing, and time goes on from there: no wait ever lasts out
// the step, and nothing freezes until the source catches up.
#include <functional>

namespace scene {

class FrameClock {
public:
    using Source = std::function<double()>;
    // std::chrono::steady_clock when no source is given.
    explicit FrameClock(Source source = nullptr);
    double now() const;

private:
    Source source_;
    mutable bool started_ = false;
    mutable double last_ = 0.0;
    mutable double elapsed_ = 0.0;
};

} // namespace scene
