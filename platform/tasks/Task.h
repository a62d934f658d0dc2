// Tasks: the result of work that finishes later, with status, result or
// exception, continuations, and co_await from C++20 coroutines.
//
//   Task<int> t = tasks::Run([] { return 6 * 7; });
//   int v = t.Result();                        // blocks; rethrows a failure
//   Task<int> Twice(Task<int> t) { co_return 2 * co_await t; }
//
// Task<T> and Task<void> (also Task<>) are shared handles to one state;
// copies see the same task. A default-constructed Task is empty (IsValid()
// false); waiting on or awaiting it throws std::logic_error. Every member is
// thread-safe.
//
// Coroutines: a function returning Task<T> may co_await tasks. It runs at
// once on the calling thread up to its first pending await. It resumes
// through the scheduler of the task that was running when it awaited (a
// custom scheduler such as a main-thread one), else through the thread's
// TaskScheduler::ThreadContext(), else on the thread that completed the
// awaited task. ConfigureAwait(false) always resumes on the completing
// thread. co_await yields a copy of the result (T must be copyable); a
// failure rethrows the original exception, a cancellation throws
// TaskCanceledException. A scheduler that drops a resume step leaves that
// coroutine suspended for good (its frame is never freed).
#pragma once

#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/TaskScheduler.h"

#include <atomic>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::tasks {

enum class TaskStatus : int {
    Created = 0,               // constructed, not started
    WaitingForActivation = 1,  // promise-style: completes from outside (coroutine, completion source, continuation)
    WaitingToRun = 2,          // queued on its scheduler
    Running = 3,
    WaitingForChildrenToComplete = 4,  // never used here; kept for the full status list
    RanToCompletion = 5,
    Canceled = 6,
    Faulted = 7,
};

// Creation hints. Accepted everywhere; LongRunning and PreferFairness do not
// change where work runs (the pool has no separate long-running threads).
enum class TaskCreationOptions : unsigned {
    None = 0,
    PreferFairness = 1,
    LongRunning = 2,
    AttachedToParent = 4,
    DenyChildAttach = 8,
    HideScheduler = 16,
    RunContinuationsAsynchronously = 64,
};

enum class TaskContinuationOptions : unsigned {
    None = 0,
    PreferFairness = 1,
    LongRunning = 2,
    AttachedToParent = 4,
    DenyChildAttach = 8,
    HideScheduler = 16,
    LazyCancellation = 32,
    RunContinuationsAsynchronously = 64,
    NotOnRanToCompletion = 0x10000,
    NotOnFaulted = 0x20000,
    NotOnCanceled = 0x40000,
    OnlyOnRanToCompletion = NotOnFaulted | NotOnCanceled,
    OnlyOnFaulted = NotOnRanToCompletion | NotOnCanceled,
    OnlyOnCanceled = NotOnRanToCompletion | NotOnFaulted,
    // Run the continuation on the completing thread when its scheduler allows.
    ExecuteSynchronously = 0x80000,
};

constexpr TaskCreationOptions operator|(TaskCreationOptions a, TaskCreationOptions b) {
    return static_cast<TaskCreationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr TaskContinuationOptions operator|(TaskContinuationOptions a, TaskContinuationOptions b) {
    return static_cast<TaskContinuationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(TaskContinuationOptions value, TaskContinuationOptions flag) {
    return (static_cast<unsigned>(value) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}
constexpr bool HasFlag(TaskCreationOptions value, TaskCreationOptions flag) {
    return (static_cast<unsigned>(value) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

// Thrown by Wait(), Result() and co_await of a cancelled task.
class TaskCanceledException : public OperationCanceledException {
public:
    TaskCanceledException();
    explicit TaskCanceledException(tasks::CancellationToken token);
};

template <class T = void>
class Task;

template <class T = void>
class TaskCompletionSource;

namespace detail {

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};

template <class A, class F>
auto MakeContinuation(const Task<A>& antecedent, F&& fn, CancellationToken token, TaskContinuationOptions options,
                      TaskScheduler* scheduler);

// Shared state of one task. Status moves forward only:
//   Created -> WaitingToRun -> Running -> final, or
//   WaitingForActivation -> final;
// and from any state before Running straight to Canceled. The thread that wins
// the move to a final status writes the result or exception first, then
// publishes the status and runs the continuations (outside any lock).
class TaskCore : public std::enable_shared_from_this<TaskCore> {
public:
    enum class Kind : unsigned char { Delegate, Promise };

    explicit TaskCore(Kind kind, CancellationToken token = {},
                      TaskCreationOptions options = TaskCreationOptions::None);
    virtual ~TaskCore();
    TaskCore(const TaskCore&) = delete;
    TaskCore& operator=(const TaskCore&) = delete;

    int Id() const { return id_; }
    TaskStatus Status() const;
    bool IsCompleted() const { return IsFinal(state_.load(std::memory_order_acquire)); }
    std::exception_ptr Exception() const;  // only once Faulted
    const CancellationToken& Token() const { return token_; }
    TaskCreationOptions Options() const { return options_; }

    // Blocks until final (spinning briefly first). Called on a pool worker for
    // a task still queued on that same pool, runs the task inline instead, so
    // a busy pool cannot wait on itself.
    void Wait();
    bool WaitFor(std::chrono::nanoseconds timeout);  // false on time-out
    void Wait(const CancellationToken& token);       // throws OperationCanceledException
    // Wait(), then rethrow the exception of a faulted task or throw
    // TaskCanceledException for a cancelled one.
    void WaitAndThrow();

    // Adds `fn` to run once the task is final; false (fn not kept) when the
    // task already is. fn must not throw.
    bool TryAddContinuation(std::function<void()> fn);
    // As TryAddContinuation, but runs fn at once on this thread when final.
    void AddContinuation(std::function<void()> fn);

    // Promise-style completion; false when already final or completing.
    bool TrySetException(std::exception_ptr ex);
    bool TrySetCanceled();
    // For a result already written with StoreResult (or none for void).
    bool TrySetStoredResult();
    // Final outcome from a caught exception: cancellation of this task's own
    // token (or any OperationCanceledException for promise tasks) gives
    // Canceled, everything else Faulted.
    bool TryCompleteFromException(std::exception_ptr ex);

    // Scheduling of Delegate tasks.
    // Created/WaitingForActivation -> WaitingToRun; false when not allowed.
    bool TryMarkWaitingToRun(TaskScheduler* scheduler);
    // Cancels when not yet running; the path for dropped or cancelled work.
    bool TryCancelBeforeRun();
    // WaitingToRun -> Running -> final, on the calling thread. False when the
    // task was not waiting to run.
    bool TryRunNow(TaskScheduler* scheduler);
    // Marks the task waiting to run and hands it to `scheduler` (inline first
    // when `tryInline`). Faults the task when QueueTask throws.
    void ScheduleOn(TaskScheduler& scheduler, bool tryInline);
    // Arms cancellation of a task that has not run yet by its token.
    void RegisterTokenCancellation();
    // A continuation: Created -> WaitingForActivation until its antecedent ends.
    void MarkWaitingForActivation();

    TaskScheduler* Scheduler() const { return scheduler_.load(std::memory_order_acquire); }

protected:
    // The body of a Delegate task; writes its result with StoreResult.
    virtual void InvokeBody() {}
    // Claims the right to complete (one winner); the winner writes the
    // outcome, then calls PublishCompletion exactly once.
    bool TryReserveCompletion();
    void PublishCompletion(TaskStatus status, std::exception_ptr ex = nullptr);
    // Faults a task that has not started (its scheduler refused it).
    bool TryFaultBeforeRun(std::exception_ptr ex);

private:
    static constexpr int Completing = 100;
    static bool IsFinal(int s) { return s >= static_cast<int>(TaskStatus::RanToCompletion) && s != Completing; }

    std::atomic<int> state_;
    Kind kind_;
    TaskCreationOptions options_;
    int id_;
    std::atomic<TaskScheduler*> scheduler_{nullptr};
    CancellationToken token_;
    CancellationTokenRegistration tokenRegistration_;
    std::exception_ptr exception_;
    std::mutex mutex_;
    std::vector<std::function<void()>> continuations_;
    bool continuationsDone_ = false;
};

template <class T>
class ResultCore : public TaskCore {
public:
    using TaskCore::TaskCore;
    template <class U>
    void StoreResult(U&& value) { result_.emplace(std::forward<U>(value)); }
    // Promise-style completion with a value; false when already final or completing.
    bool TrySetResult(T value) {
        if (!TryReserveCompletion()) return false;
        result_.emplace(std::move(value));
        PublishCompletion(TaskStatus::RanToCompletion);
        return true;
    }
    const T& Result() const { return *result_; }
    T& MutableResult() { return *result_; }

private:
    std::optional<T> result_;
};

template <>
class ResultCore<void> : public TaskCore {
public:
    using TaskCore::TaskCore;
    bool TrySetResult() { return TrySetStoredResult(); }
};

template <class T, class F>
class DelegateCore final : public ResultCore<T> {
public:
    DelegateCore(F fn, CancellationToken token, TaskCreationOptions options)
        : ResultCore<T>(TaskCore::Kind::Delegate, std::move(token), options), fn_(std::move(fn)) {}

protected:
    void InvokeBody() override {
        if constexpr (std::is_void_v<T>) {
            fn_();
        } else {
            this->StoreResult(fn_());
        }
    }

private:
    F fn_;
};

template <class T, class F>
std::shared_ptr<ResultCore<T>> MakeDelegateCore(F&& fn, CancellationToken token, TaskCreationOptions options) {
    return std::make_shared<DelegateCore<T, std::decay_t<F>>>(std::forward<F>(fn), std::move(token), options);
}

// The scheduler a co_await should resume on: the current task's scheduler
// when it is not the default one; nullptr means "resume on the completing thread".
TaskScheduler* CapturedScheduler();
// Queues `h.resume()` as a task on `scheduler`.
void ResumeOn(TaskScheduler& scheduler, std::coroutine_handle<> h);

struct SchedulerAccess {
    static void Queue(TaskScheduler& s, const Task<void>& t);
    static bool TryInline(TaskScheduler& s, const Task<void>& t, bool previouslyQueued);
    static void SetCurrent(TaskScheduler* s);
    static TaskScheduler* GetCurrent();
};

template <class T>
struct TaskAwaiter {
    std::shared_ptr<TaskCore> core;
    bool continueOnCapturedContext = true;

    bool await_ready() const noexcept { return core->IsCompleted(); }
    bool await_suspend(std::coroutine_handle<> h) {
        TaskScheduler* scheduler = continueOnCapturedContext ? CapturedScheduler() : nullptr;
        if (scheduler == nullptr) return core->TryAddContinuation([h] { h.resume(); });
        return core->TryAddContinuation([h, scheduler] { ResumeOn(*scheduler, h); });
    }
    T await_resume() {
        core->WaitAndThrow();
        if constexpr (!std::is_void_v<T>) return static_cast<ResultCore<T>*>(core.get())->Result();
    }
};

template <class T>
struct TaskPromise;

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<ResultCore<T>> core = std::make_shared<ResultCore<T>>(TaskCore::Kind::Promise);
    std::exception_ptr exception;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            // Take what is needed out of the frame, free the frame, then complete:
            // continuations may resume other coroutines or drop the last handle.
            std::shared_ptr<ResultCore<T>> c = std::move(h.promise().core);
            std::exception_ptr ex = std::move(h.promise().exception);
            h.destroy();
            if (ex)
                c->TryCompleteFromException(ex);
            else
                c->TrySetStoredResult();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& value) { this->core->StoreResult(std::forward<U>(value)); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    Task<void> get_return_object();
    void return_void() {}
};

} // namespace detail

template <>
class Task<void> {
public:
    using promise_type = detail::TaskPromise<void>;

    Task() = default;
    // A task in the Created status; Start() or RunSynchronously() runs `action`.
    explicit Task(std::function<void()> action, CancellationToken token = {},
                  TaskCreationOptions options = TaskCreationOptions::None)
        : core_(detail::MakeDelegateCore<void>(std::move(action), std::move(token), options)) {
        core_->RegisterTokenCancellation();
    }
    explicit Task(std::shared_ptr<detail::TaskCore> core) : core_(std::move(core)) {}

    bool IsValid() const { return core_ != nullptr; }
    explicit operator bool() const { return IsValid(); }

    int Id() const { return Checked()->Id(); }
    TaskStatus Status() const { return Checked()->Status(); }
    bool IsCompleted() const { return Checked()->IsCompleted(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    // The exception of a faulted task; null otherwise (also when cancelled).
    std::exception_ptr Exception() const { return Checked()->Exception(); }
    TaskCreationOptions CreationOptions() const { return Checked()->Options(); }

    // Starts a Created task on `scheduler` (default: Current()). Throws
    // std::logic_error when the task was already started.
    void Start();
    void Start(TaskScheduler& scheduler);
    // Runs a Created task on this thread now.
    void RunSynchronously();

    // Blocks until the task is final, then rethrows a failure (the original
    // exception) or throws TaskCanceledException.
    void Wait() const { Checked()->WaitAndThrow(); }
    // False on time-out; otherwise as Wait().
    bool Wait(std::chrono::milliseconds timeout) const;
    // As Wait(); throws OperationCanceledException when `token` is cancelled first.
    void Wait(const CancellationToken& token) const;
    void GetResult() const { Wait(); }

    // Runs `fn(antecedent)` (or `fn()`) once this task is final, on `scheduler`
    // (default: Current() at the time of the call). A continuation excluded by
    // the Not*/Only* options, or whose token is cancelled first, ends
    // Canceled. An exception from fn faults the continuation's task.
    template <class F>
    auto ContinueWith(F&& fn, CancellationToken token, TaskContinuationOptions options = TaskContinuationOptions::None,
                      TaskScheduler* scheduler = nullptr) const;
    template <class F>
    auto ContinueWith(F&& fn, TaskContinuationOptions options = TaskContinuationOptions::None,
                      TaskScheduler* scheduler = nullptr) const {
        return ContinueWith(std::forward<F>(fn), CancellationToken(), options, scheduler);
    }

    detail::TaskAwaiter<void> operator co_await() const { return {Checked(), true}; }
    // With false, the awaiting coroutine resumes on the completing thread
    // instead of the scheduler that was current when it awaited.
    struct ConfiguredAwaitable {
        std::shared_ptr<detail::TaskCore> core;
        bool capture;
        detail::TaskAwaiter<void> operator co_await() const { return {core, capture}; }
    };
    ConfiguredAwaitable ConfigureAwait(bool continueOnCapturedContext) const {
        return {Checked(), continueOnCapturedContext};
    }

    const std::shared_ptr<detail::TaskCore>& Core() const { return core_; }
    friend bool operator==(const Task& a, const Task& b) { return a.core_ == b.core_; }

protected:
    const std::shared_ptr<detail::TaskCore>& Checked() const;
    std::shared_ptr<detail::TaskCore> core_;
};

template <class T>
class Task : public Task<void> {
    static_assert(!std::is_reference_v<T>, "Task<T&> is not supported; use a pointer");

public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;
    explicit Task(std::function<T()> fn, CancellationToken token = {},
                  TaskCreationOptions options = TaskCreationOptions::None)
        : Task<void>(detail::MakeDelegateCore<T>(std::move(fn), std::move(token), options)) {
        core_->RegisterTokenCancellation();
    }
    explicit Task(std::shared_ptr<detail::ResultCore<T>> core) : Task<void>(std::move(core)) {}

    // Waits, then returns the result (a reference into the shared state, valid
    // while a handle lives) or throws as Wait() does.
    const T& Result() const {
        Wait();
        return static_cast<detail::ResultCore<T>*>(core_.get())->Result();
    }
    T GetResult() const { return Result(); }

    template <class F>
    auto ContinueWith(F&& fn, CancellationToken token, TaskContinuationOptions options = TaskContinuationOptions::None,
                      TaskScheduler* scheduler = nullptr) const;
    template <class F>
    auto ContinueWith(F&& fn, TaskContinuationOptions options = TaskContinuationOptions::None,
                      TaskScheduler* scheduler = nullptr) const {
        return ContinueWith(std::forward<F>(fn), CancellationToken(), options, scheduler);
    }

    detail::TaskAwaiter<T> operator co_await() const { return {Checked(), true}; }
    struct ConfiguredAwaitable {
        std::shared_ptr<detail::TaskCore> core;
        bool capture;
        detail::TaskAwaiter<T> operator co_await() const { return {core, capture}; }
    };
    ConfiguredAwaitable ConfigureAwait(bool continueOnCapturedContext) const {
        return {Checked(), continueOnCapturedContext};
    }
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() { return Task<T>(this->core); }
inline Task<void> TaskPromise<void>::get_return_object() { return Task<void>(this->core); }

bool ContinuationExcluded(TaskStatus antecedent, TaskContinuationOptions options);

template <class A, class F>
auto MakeContinuation(const Task<A>& antecedent, F&& fn, CancellationToken token, TaskContinuationOptions options,
                      TaskScheduler* scheduler) {
    using Arg = Task<A>;
    using Fn = std::decay_t<F>;
    constexpr bool takesTask = std::is_invocable_v<Fn&, Arg>;
    using R = typename std::conditional_t<takesTask, std::invoke_result<Fn&, Arg>, std::invoke_result<Fn&>>::type;
    TaskScheduler& target = scheduler ? *scheduler : TaskScheduler::Current();
    auto body = [f = Fn(std::forward<F>(fn)), antecedent]() mutable -> R {
        if constexpr (takesTask)
            return f(antecedent);
        else
            return f();
    };
    auto core = MakeDelegateCore<R>(std::move(body), std::move(token),
                                    static_cast<TaskCreationOptions>(static_cast<unsigned>(options) & 0xFFFFu));
    // A continuation waits for activation until its antecedent is final.
    core->MarkWaitingForActivation();
    core->RegisterTokenCancellation();
    std::weak_ptr<ResultCore<R>> weak = core;
    TaskScheduler* targetPtr = &target;
    antecedent.Core()->AddContinuation([weak, antecedent, options, targetPtr] {
        auto c = weak.lock();
        if (!c) return;
        if (ContinuationExcluded(antecedent.Status(), options)) {
            c->TryCancelBeforeRun();
            return;
        }
        c->ScheduleOn(*targetPtr, HasFlag(options, TaskContinuationOptions::ExecuteSynchronously));
    });
    return Task<R>(std::move(core));
}

} // namespace detail

template <class F>
auto Task<void>::ContinueWith(F&& fn, CancellationToken token, TaskContinuationOptions options,
                              TaskScheduler* scheduler) const {
    return detail::MakeContinuation<void>(*this, std::forward<F>(fn), std::move(token), options, scheduler);
}

template <class T>
template <class F>
auto Task<T>::ContinueWith(F&& fn, CancellationToken token, TaskContinuationOptions options,
                           TaskScheduler* scheduler) const {
    return detail::MakeContinuation<T>(*this, std::forward<F>(fn), std::move(token), options, scheduler);
}

// Starts `fn()` on `scheduler` (default: TaskScheduler::Current()). With a
// token that is already cancelled the task is Canceled and fn never runs;
// cancelled later, a task that has not started yet ends Canceled. An
// OperationCanceledException from fn for the task's own cancelled token also
// ends it Canceled; any other exception faults it.
template <class F>
auto StartNew(F&& fn, CancellationToken token = {}, TaskCreationOptions options = TaskCreationOptions::None,
              TaskScheduler* scheduler = nullptr) {
    using R = std::invoke_result_t<std::decay_t<F>&>;
    auto core = detail::MakeDelegateCore<R>(std::forward<F>(fn), std::move(token), options);
    core->RegisterTokenCancellation();
    core->ScheduleOn(scheduler ? *scheduler : TaskScheduler::Current(), false);
    return Task<R>(std::move(core));
}
template <class F>
auto StartNew(F&& fn, TaskCreationOptions options) {
    return StartNew(std::forward<F>(fn), CancellationToken(), options, nullptr);
}

// A task that completes as the inner task does.
template <class T>
Task<T> Unwrap(Task<Task<T>> outer);

// Starts `fn()` on the thread pool (TaskScheduler::Default()). When fn
// returns a task, the result is unwrapped: the returned task completes with
// the inner task.
template <class F>
auto Run(F&& fn, CancellationToken token = {}) {
    auto t = StartNew(std::forward<F>(fn), std::move(token), TaskCreationOptions::None, &TaskScheduler::Default());
    using R = decltype(t);
    if constexpr (detail::IsTask<std::invoke_result_t<std::decay_t<F>&>>::value)
        return Unwrap(std::move(t));
    else
        return R(std::move(t));
}

template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
    auto core = std::make_shared<detail::ResultCore<std::decay_t<T>>>(detail::TaskCore::Kind::Promise);
    core->StoreResult(std::forward<T>(value));
    core->TrySetStoredResult();
    return Task<std::decay_t<T>>(std::move(core));
}
Task<void> CompletedTask();
template <class T = void>
Task<T> FromException(std::exception_ptr ex) {
    auto core = std::make_shared<detail::ResultCore<T>>(detail::TaskCore::Kind::Promise);
    core->TrySetException(std::move(ex));
    return Task<T>(std::move(core));
}
template <class T = void>
Task<T> FromCanceled() {
    auto core = std::make_shared<detail::ResultCore<T>>(detail::TaskCore::Kind::Promise);
    core->TrySetCanceled();
    return Task<T>(std::move(core));
}
template <>
inline Task<void> FromException<void>(std::exception_ptr ex) {
    auto core = std::make_shared<detail::ResultCore<void>>(detail::TaskCore::Kind::Promise);
    core->TrySetException(std::move(ex));
    return Task<void>(std::move(core));
}
template <>
inline Task<void> FromCanceled<void>() {
    auto core = std::make_shared<detail::ResultCore<void>>(detail::TaskCore::Kind::Promise);
    core->TrySetCanceled();
    return Task<void>(std::move(core));
}

// Completes when every task is final: Faulted with the first faulted task's
// exception (in list order) when any faulted, else Canceled when any was
// cancelled, else with the results in list order. An empty list completes at
// once; an empty handle in the list throws std::invalid_argument.
Task<void> WhenAll(const std::vector<Task<void>>& tasks);
template <class T>
Task<std::vector<T>> WhenAll(const std::vector<Task<T>>& tasks);

// Completes with the first task of the list to become final (never faults).
// An empty list throws std::invalid_argument.
Task<Task<void>> WhenAny(const std::vector<Task<void>>& tasks);

// Completes after `delay` on the timer thread; Canceled when `token` is
// cancelled first. A delay of zero is already complete; a negative delay
// other than -1 ms (infinite) throws std::invalid_argument.
Task<void> Delay(std::chrono::milliseconds delay, CancellationToken token = {});

// ---- templates -------------------------------------------------------------

namespace detail {
// Passes a final task's fault or cancellation on to `result`; true when the
// task ran to completion (nothing passed on).
template <class U, class R>
bool ForwardFailure(const Task<U>& task, const std::shared_ptr<ResultCore<R>>& result) {
    if (task.IsFaulted()) {
        result->TrySetException(task.Exception());
        return false;
    }
    if (task.Status() != TaskStatus::RanToCompletion) {
        result->TrySetCanceled();
        return false;
    }
    return true;
}
} // namespace detail

template <class T>
Task<T> Unwrap(Task<Task<T>> outer) {
    auto result = std::make_shared<detail::ResultCore<T>>(detail::TaskCore::Kind::Promise);
    outer.Core()->AddContinuation([outer, result] {
        if (!detail::ForwardFailure(outer, result))
            return;
        Task<T> inner = outer.Result();
        if (!inner.IsValid()) {
            result->TrySetCanceled();
            return;
        }
        inner.Core()->AddContinuation([inner, result] {
            if (!detail::ForwardFailure(inner, result))
                return;
            if constexpr (std::is_void_v<T>)
                result->TrySetResult();
            else
                result->TrySetResult(inner.Result());
        });
    });
    return Task<T>(std::move(result));
}

template <class T>
Task<std::vector<T>> WhenAll(const std::vector<Task<T>>& tasks) {
    for (const auto& t : tasks) {
        if (!t.IsValid()) throw std::invalid_argument("WhenAll: the list holds an empty task handle");
    }
    auto result = std::make_shared<detail::ResultCore<std::vector<T>>>(detail::TaskCore::Kind::Promise);
    if (tasks.empty()) {
        result->TrySetResult({});
        return Task<std::vector<T>>(std::move(result));
    }
    auto remaining = std::make_shared<std::atomic<std::size_t>>(tasks.size());
    auto list = std::make_shared<std::vector<Task<T>>>(tasks);
    for (const auto& t : tasks) {
        t.Core()->AddContinuation([remaining, list, result] {
            if (remaining->fetch_sub(1, std::memory_order_acq_rel) != 1) return;
            bool canceled = false;
            for (const auto& each : *list) {
                if (each.IsFaulted()) {
                    result->TrySetException(each.Exception());
                    return;
                }
                canceled = canceled || each.IsCanceled();
            }
            if (canceled) {
                result->TrySetCanceled();
                return;
            }
            std::vector<T> values;
            values.reserve(list->size());
            for (const auto& each : *list) values.push_back(each.Result());
            result->TrySetResult(std::move(values));
        });
    }
    return Task<std::vector<T>>(std::move(result));
}

} // namespace engine::tasks
