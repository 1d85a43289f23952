#pragma once

#include "engine/core/Coroutine.h"

#include <exception>
#include <utility>

namespace engine {

// A resumable routine: a behaviour operation written as a C++20 coroutine that waits with
// `co_await wait_seconds(s)` (scaled time), `co_await wait_seconds_unscaled(s)` (real time, which a
// pause does not hold) or `co_await next_frame()`. The world owns and resumes it.
class Routine {
public:
    enum class Wait { None, Seconds, UnscaledSeconds, NextFrame };

    struct promise_type {
        Wait wait = Wait::None;
        float seconds = 0.0f;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    Routine::Wait kind = Routine::Wait::Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::NextFrame; }
    void await_resume() const noexcept {}
};

// Waits in scaled time: at time scale 0 the routine stands still.
inline WaitSeconds wait_seconds(float seconds) {
    return WaitSeconds{seconds};
}
// Waits in unscaled time: it ends after `seconds` of frames whatever the time scale does meanwhile.
inline WaitSeconds wait_seconds_unscaled(float seconds) {
    return WaitSeconds{seconds, Routine::Wait::UnscaledSeconds};
}
inline NextFrame next_frame() {
    return NextFrame{};
}

} // namespace engine
