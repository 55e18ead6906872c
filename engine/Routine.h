#pragma once
// Stepwise routines on C++20 coroutines, advanced once per frame by the engine (after Update).
//
//   engine::Routine Blink(Weak<Label> label) {
//       while (true) {
//           co_await engine::WaitForSeconds{0.5f};   // scaled game time
//           if (auto l = label.Lock()) l->Toggle();
//       }
//   }
//   int id = StartCoroutine(Blink(WeakThis<Label>()));
//
// A routine runs inside StartCoroutine up to its first co_await; every wait lasts at least until
// a later frame (WaitForSeconds{0} resumes in the next frame). A routine dies when its component
// is destroyed or its object is deactivated, when it is stopped, or when it returns. Write
// routines as functions taking their arguments by value: a coroutine lambda's captures die with
// the lambda object, which is usually before the routine resumes.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Routine {
public:
    struct Wait {
        enum class Kind { None, Frame, GameTime, Realtime, Until };
        Kind kind = Kind::None;
        double until = 0;                 // GameTime / Realtime: the clock value to reach
        std::function<bool()> predicate;  // Until
        long frame = 0;                   // frame in which the routine suspended
    };
    struct promise_type {
        Wait wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Hands the coroutine to the scheduler, which then owns it.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle)
            _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

namespace detail {
// Records what the suspending routine waits for; implemented over Engine::Current()'s clock.
void SuspendFrame(Routine::promise_type& promise);
void SuspendGameTime(Routine::promise_type& promise, double seconds);
void SuspendRealtime(Routine::promise_type& promise, double seconds);
void SuspendUntil(Routine::promise_type& promise, std::function<bool()> predicate);
}  // namespace detail

// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendFrame(h.promise()); }
    void await_resume() const noexcept {}
};

// Resumes once the scaled game time advanced by seconds; stands still while timeScale is 0.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendGameTime(h.promise(), seconds); }
    void await_resume() const noexcept {}
};

// Resumes once the unscaled real time advanced by seconds.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRealtime(h.promise(), seconds); }
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which predicate returns true (checked once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendUntil(h.promise(), predicate); }
    void await_resume() const noexcept {}
};

}  // namespace engine
