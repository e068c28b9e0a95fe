#pragma once
// Timed routines: C++20 coroutines owned by a component. `co_await wait(0.3f);` resumes on the
// frame loop, after the per-frame steps of the first frame in which the time has passed.
#include <coroutine>
#include <exception>

namespace scene {

class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        double resumeAt = 0.0;
        unsigned long long notBeforeFrame = 0;
        bool waiting = false;
        RoutineScheduler* scheduler = nullptr; // set when the routine is started
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) {
    return WaitSeconds{seconds};
}

} // namespace scene
