/*
 * Drives coroutine frames from start to end: start runs one to its first wait, the wait calls
 * scheduleResume to note a time and a frame in the promise, and run resumes it once both are
 * reached. After release() the frames belong to this class, which destroys them when they finish,
 * when their owner is dying, or on clear.
 */
#include "scene/RoutineScheduler.h"

#include "scene/Component.h"

#include <algorithm>

namespace scene {
namespace {
// A wait of 0.3f is about 0.300000012 as a double; without this margin a scene time of 0.3 would
// miss it and wait another frame.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

void RoutineScheduler::scheduleResume(Routine::Handle h, float seconds) {
    h.promise().resumeAt = time_.sceneTime + seconds;
    h.promise().notBeforeFrame = time_.frameCount + 1;
    h.promise().waiting = true;
}

void RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (owner.dying_) {
        h.destroy();
        return;
    }
    // Set before the first resume, because the routine's first wait reaches the scheduler through
    // the promise.
    h.promise().scheduler = this;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    entries_.push_back({&owner, h});
}

void RoutineScheduler::run() {
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& r = entries_[i];
        if (!r.handle) continue;
        if (r.owner->dying_) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        auto& p = r.handle.promise();
        if (time_.frameCount < p.notBeforeFrame || time_.sceneTime + kTimeEpsilon < p.resumeAt) continue;
        p.waiting = false;
        // The handle is copied and the entry indexed again below, since the resumed routine may
        // start another and that push_back can move the entries.
        Routine::Handle h = r.handle;
        h.resume();
        if (h.done()) {
            h.destroy();
            entries_[i].handle = {};
        }
    }
    eraseFinished();
}

void RoutineScheduler::dropDead() {
    for (auto& entry : entries_)
        if (entry.handle && entry.owner->dying_) {
            entry.handle.destroy();
            entry.handle = {};
        }
    eraseFinished();
}

void RoutineScheduler::clear() {
    // A routine freed here may own objects whose destructors start nothing; entries are taken first.
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();
    for (auto& r : entries)
        if (r.handle) r.handle.destroy();
}

double RoutineScheduler::earliestResume(double until) const {
    for (const auto& r : entries_)
        if (r.handle && !r.owner->dying_) until = std::min(until, r.handle.promise().resumeAt);
    return until;
}

void RoutineScheduler::eraseFinished() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& r) { return !r.handle; }),
                   entries_.end());
}

} // namespace scene
