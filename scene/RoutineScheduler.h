#pragma once
// The timed routines of the running scene: each belongs to a component and goes with it. A routine
// runs to its first wait when started; after that it resumes on the frame loop's pass, in the
// first frame after the one that asked in which its time has passed.
#include "scene/FrameTime.h"
#include "scene/Routine.h"

#include <vector>

namespace scene {

class Component;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameTime& time) : time_(time) {}
    ~RoutineScheduler() { clear(); }
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void start(Component& owner, Routine routine);
    // Called by a routine's wait: it resumes `seconds` of scene time from now, and not this frame.
    void scheduleResume(Routine::Handle h, float seconds);
    // Resumes the routines due; those started meanwhile wait for the next pass.
    void run();
    // Frees the routines of components going away.
    void dropDead();
    void clear();
    // The earliest scene time a waiting routine resumes, or `until` when none is due sooner.
    double earliestResume(double until) const;

private:
    struct Entry {
        Component* owner;
        Routine::Handle handle;
    };
    void eraseFinished();

    const FrameTime& time_;
    std::vector<Entry> entries_;
};

} // namespace scene
