// Routines: resumable functions on the main thread, written as C++20
// coroutines returning engine::Routine.
//
//   engine::Routine Blink(Lamp* lamp) {
//       for (;;) {
//           lamp->Toggle();
//           co_yield engine::WaitForSeconds(0.5f);
//       }
//   }
//   Coroutine handle = component->StartCoroutine(Blink(lamp));
//
// Inside a routine, `co_yield X` and `co_await X` mean the same:
//  - nullptr / WaitForNextFrame{}: resume in the next frame.
//  - WaitForSeconds(s): resume in the first frame whose game time
//    (Time::time, scaled) is at least s later; WaitForSecondsRealtime(s) the
//    same on real time (Time::realtimeSinceStartup). Never in the same frame.
//  - a CustomYieldInstruction (WaitUntil, WaitWhile or your own): keepWaiting
//    is read at the yield (false goes on at once) and then once per frame,
//    in the routine step of the frame; the routine resumes when it reads false.
//    The object must outlive the wait; a temporary in the yield expression
//    does.
//  - WaitForEndOfFrame{}: resume at the end of the current frame, after every
//    late hook (yielded during the end-of-frame step: the next frame's end).
//  - another Routine: runs it at once, to its end, then goes on (in the same
//    step when it ends in the same step); an exception in it propagates.
//  - a Coroutine handle: waits until that routine ended or was stopped.
// Routines resume in the frame's routine step, after every Update, in start
// order. A routine hosted by a component stops (its frames destroyed, locals
// destructed) when the component's object is destroyed or deactivated.
// An exception escaping a routine is logged through Debug::LogException and
// ends it. Resuming allocates nothing; frames are recycled by a per-thread
// pool (RoutineFramePool.h). Main thread only.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Fwd.h"
#include "platform/engine/RoutineFramePool.h"

namespace engine {

// Base of wait objects polled once per frame: the routine waits while
// keepWaiting() returns true.
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool keepWaiting() = 0;
};

// Waits until the predicate returns true.
class WaitUntil final : public CustomYieldInstruction {
public:
    explicit WaitUntil(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
    bool keepWaiting() override { return !_predicate(); }

private:
    std::function<bool()> _predicate;
};

// Waits while the predicate returns true.
class WaitWhile final : public CustomYieldInstruction {
public:
    explicit WaitWhile(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
    bool keepWaiting() override { return _predicate(); }

private:
    std::function<bool()> _predicate;
};

struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};

// Handle of a started routine. Empty (false) when the routine ended during
// its first step. A handle stays valid to test and to stop after its routine
// ended; it never names another routine.
class Coroutine {
public:
    Coroutine() = default;
    explicit operator bool() const { return _index != 0; }
    // True while the routine has neither ended nor been stopped.
    bool running() const;
    friend bool operator==(const Coroutine& a, const Coroutine& b)
    {
        return a._index == b._index && a._generation == b._generation;
    }

private:
    friend struct RoutineAccess;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

class Routine;

namespace detail {
struct RoutinePromise;
using RoutineHandle = std::coroutine_handle<RoutinePromise>;

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, Custom, EndOfFrame, Routine, Ready };

// Book-keeping of one started routine (the outermost coroutine and every
// nested one it is awaiting). Owned by the routine runner.
struct RoutineRecord {
    RoutineHandle root;
    RoutineHandle leaf; // the innermost coroutine, the one to resume
    Component* host = nullptr;
    CustomYieldInstruction* custom = nullptr;
    double until = 0.0;
    std::int64_t frame = 0; // frame in which the current wait began
    Coroutine self;
    Coroutine awaited;
    std::vector<Coroutine> waiters; // routines awaiting this one
    WaitKind kind = WaitKind::None;
    bool executing = false;
    bool finished = false;
};

std::int64_t CurrentFrame();
void SuspendGameTime(RoutineRecord& record, double seconds);
void SuspendRealTime(RoutineRecord& record, double seconds);
void SuspendEndOfFrame(RoutineRecord& record);
// False when the handle's routine is not running (no wait).
bool SuspendOnRoutine(RoutineRecord& record, const Coroutine& routine);

struct CurrentRecordTag {};

struct WaitAwaiter {
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};
} // namespace detail

// The return type of a routine. Lazy: nothing runs until it is started or
// awaited. Move-only; destroying an unstarted Routine destroys its frame.
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() noexcept = default;
    explicit Routine(detail::RoutineHandle handle) noexcept : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    explicit operator bool() const noexcept { return static_cast<bool>(_handle); }
    detail::RoutineHandle release() noexcept { return std::exchange(_handle, {}); }
    detail::RoutineHandle handle() const noexcept { return _handle; }

private:
    void reset() noexcept
    {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    detail::RoutineHandle _handle;
};

// Old name for the same thing.
using IEnumerator = Routine;

namespace detail {

struct NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child || child.handle().done(); }
    RoutineHandle await_suspend(RoutineHandle parent) noexcept;
    void await_resume();
};

struct CurrentRecordAwaiter {
    RoutineRecord* record;
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    RoutineRecord* await_resume() const noexcept { return record; }
};

struct RoutinePromise {
    RoutineRecord* record = nullptr;
    RoutineHandle continuation{};
    std::exception_ptr exception;

    // Frames come from the frame pool (RoutineFramePool.h).
    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeRoutineFrame(frame, size); }

    Routine get_return_object() noexcept { return Routine(RoutineHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(RoutineHandle self) noexcept
        {
            RoutinePromise& promise = self.promise();
            if (promise.continuation) {
                if (promise.record != nullptr) {
                    promise.record->leaf = promise.continuation;
                }
                return promise.continuation;
            }
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    WaitAwaiter yield_value(std::nullptr_t) noexcept { return NextFrame(); }
    WaitAwaiter yield_value(WaitForNextFrame) noexcept { return NextFrame(); }
    WaitAwaiter yield_value(WaitForSeconds wait)
    {
        SuspendGameTime(*record, wait.seconds);
        return {};
    }
    WaitAwaiter yield_value(WaitForSecondsRealtime wait)
    {
        SuspendRealTime(*record, wait.seconds);
        return {};
    }
    WaitAwaiter yield_value(WaitForEndOfFrame)
    {
        SuspendEndOfFrame(*record);
        return {};
    }
    WaitAwaiter yield_value(CustomYieldInstruction& wait)
    {
        if (!wait.keepWaiting()) {
            return WaitAwaiter{true};
        }
        record->kind = WaitKind::Custom;
        record->custom = &wait;
        record->frame = CurrentFrame();
        return {};
    }
    WaitAwaiter yield_value(CustomYieldInstruction&& wait) { return yield_value(wait); }
    WaitAwaiter yield_value(const Coroutine& routine) { return WaitAwaiter{!SuspendOnRoutine(*record, routine)}; }
    NestedAwaiter yield_value(Routine&& routine) noexcept { return NestedAwaiter{std::move(routine)}; }
    CurrentRecordAwaiter yield_value(CurrentRecordTag) noexcept { return {record}; }

    template <class W>
    auto await_transform(W&& wait) -> decltype(this->yield_value(std::forward<W>(wait)))
    {
        return yield_value(std::forward<W>(wait));
    }

private:
    WaitAwaiter NextFrame() noexcept
    {
        record->kind = WaitKind::NextFrame;
        record->frame = CurrentFrame();
        return {};
    }
};

inline RoutineHandle NestedAwaiter::await_suspend(RoutineHandle parent) noexcept
{
    RoutineHandle handle = child.handle();
    RoutinePromise& promise = handle.promise();
    promise.record = parent.promise().record;
    promise.continuation = parent;
    if (promise.record != nullptr) {
        promise.record->leaf = handle;
    }
    return handle;
}

inline void NestedAwaiter::await_resume()
{
    if (child && child.handle().promise().exception) {
        std::rethrow_exception(child.handle().promise().exception);
    }
}

} // namespace detail

// The routine runner.
class Routines {
public:
    // Starts `routine` hosted by `host` (null: a free routine that belongs
    // to no object and stops only by its handle). Runs the first step at
    // once. Returns none when the routine ended in that step, when the
    // routine is empty, or when the host's object is inactive or destroyed
    // (logged as an error).
    static Coroutine Start(Component* host, Routine routine);
    static Coroutine StartFree(Routine routine) { return Start(nullptr, std::move(routine)); }
    // Stops a running routine: its coroutine frames are destroyed at once
    // (after its current step when it stops itself). Ignores ended or empty
    // handles. A routine awaiting the stopped one resumes in the next
    // routine step.
    static void Stop(const Coroutine& routine);
    // Stops every routine hosted by `host`.
    static void StopAll(Component* host);
    // One routine that starts `routines` side by side (each runs its first
    // step at once, in order) and ends in the step in which the last of them
    // ends. They are hosted like the combined routine; stopping it stops them.
    static Routine WhenAll(std::vector<Routine> routines);
    // A routine that ends in its first step, for a caller that must hand
    // back a routine and has nothing to do.
    static Routine Nothing();
    // Routines started and not yet ended or stopped.
    static int runningCount();
};

} // namespace engine
