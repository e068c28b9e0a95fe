/*
 * Destroys the coroutine frame a Routine still owns, on reassignment or destruction, and hands a
 * wait over to the scheduler stored in the coroutine's promise.
 */
#include "scene/Routine.h"

#include "scene/RoutineScheduler.h"

namespace scene {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().scheduler->scheduleResume(h, seconds);
}

} // namespace scene
