/*
 * Moves every task through one atomic status, where scheduling, running, cancelling and completing
 * each claim the task by compare-exchange and the loser backs off. Completion reserves the status,
 * stores the exception, publishes the final value, and then runs the continuations on the
 * completing thread. Timed and cancellable waits, WhenAll, WhenAny and Delay are built on those
 * continuations, while the plain wait sleeps on the status itself. Thread-local pointers tell
 * which scheduler the running body belongs to, and they are saved and restored around each body so
 * that nested runs work.
 */
#include "platform/tasks/Task.h"

#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/TimerQueue.h"

#include <condition_variable>

namespace engine::tasks {

namespace {

// Incremented before use, so the first id handed out is 1.
std::atomic<int> lastTaskId{0};
std::atomic<int> lastSchedulerId{0};
thread_local TaskScheduler* currentScheduler = nullptr;
// Stays as set by SetThreadContext, whereas currentScheduler is switched by TryRunNow for the
// length of one body.
thread_local TaskScheduler* threadContext = nullptr;

constexpr int ToInt(TaskStatus s) { return static_cast<int>(s); }

constexpr int SpinsBeforeSleep = 4000;

// Tells the processor that this is a spin loop, which saves power and eases leaving the loop. On
// other architectures it does nothing and the loop simply spins.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Blocks until `core` is final or `token` is cancelled or `deadline` passes.
// Returns true when the task is final.
bool BlockUntil(detail::TaskCore& core, const CancellationToken* token,
                std::optional<std::chrono::steady_clock::time_point> deadline) {
    struct Signal {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        void Set() {
            {
                // done changes under the mutex so that a waiter which has just found it false
                // cannot miss the notification before it sleeps.
                std::lock_guard lock(mutex);
                done = true;
            }
            cv.notify_all();
        }
    };
    // Shared rather than on the stack: after a timeout or a cancelled token, the continuation
    // remains on the task and may call Set long after this function has returned.
    auto signal = std::make_shared<Signal>();
    // Runs at once when the task is already final, in which case the wait below does not sleep. A
    // token that is already cancelled does the same through Register.
    core.AddContinuation([signal] { signal->Set(); });
    CancellationTokenRegistration reg;
    if (token) reg = token->Register([signal] { signal->Set(); });
    // Declared after reg so that it unlocks first. The destructor of reg may wait for a token
    // callback that is itself waiting for this mutex in Set.
    std::unique_lock lock(signal->mutex);
    if (deadline)
        signal->cv.wait_until(lock, *deadline, [&] { return signal->done; });
    else
        signal->cv.wait(lock, [&] { return signal->done; });
    // Asks the task rather than the signal, since the token sets the same signal.
    return core.IsCompleted();
}

} // namespace

TaskCanceledException::TaskCanceledException() : OperationCanceledException("A task was canceled.", {}) {}
TaskCanceledException::TaskCanceledException(tasks::CancellationToken token)
    : OperationCanceledException("A task was canceled.", std::move(token)) {}

// ---- scheduler base ----------------------------------------------------------

TaskScheduler::TaskScheduler() : id_(++lastSchedulerId) {}
TaskScheduler::~TaskScheduler() = default;

TaskScheduler& TaskScheduler::Default() { return ThreadPool::Default().Scheduler(); }

// Inside a body this is the scheduler that runs it; elsewhere it falls back to the default pool's.
TaskScheduler& TaskScheduler::Current() { return currentScheduler ? *currentScheduler : Default(); }

bool TaskScheduler::TryDequeue(const Task<void>&) { return false; }

void TaskScheduler::SetThreadContext(TaskScheduler* scheduler) { threadContext = scheduler; }
TaskScheduler* TaskScheduler::ThreadContext() { return threadContext; }

// Returns false for an empty handle and for a task that was already run, claimed or cancelled.
// Passing this makes Current() inside the body return this scheduler.
bool TaskScheduler::TryExecuteTask(const Task<void>& task) {
    return task.IsValid() && task.Core()->TryRunNow(this);
}

namespace detail {

// Defined with the pool: the scheduler of the pool whose worker this thread
// is, or nullptr.
TaskScheduler* CurrentPoolScheduler();

void SchedulerAccess::Queue(TaskScheduler& s, const Task<void>& t) { s.QueueTask(t); }
bool SchedulerAccess::TryInline(TaskScheduler& s, const Task<void>& t, bool previouslyQueued) {
    return s.TryExecuteTaskInline(t, previouslyQueued);
}
void SchedulerAccess::SetCurrent(TaskScheduler* s) { currentScheduler = s; }
TaskScheduler* SchedulerAccess::GetCurrent() { return currentScheduler; }

TaskScheduler* CapturedScheduler() {
    TaskScheduler* s = currentScheduler;
    // The default pool counts as no particular scheduler, so the thread's own context is used
    // instead. The result may be nullptr.
    if (s == nullptr || s == &TaskScheduler::Default()) return threadContext;
    return s;
}

void ResumeOn(TaskScheduler& scheduler, std::coroutine_handle<> h) {
    auto core = MakeDelegateCore<void>([h] { h.resume(); }, CancellationToken(), TaskCreationOptions::None);
    // Inlining is turned off so that the coroutine goes through the scheduler's queue and does not
    // resume inside this call.
    core->ScheduleOn(scheduler, false);
}

// Maps each final status to its own NotOn flag. For example, a Faulted antecedent excludes a
// continuation that has NotOnFaulted, whatever its other flags are. A status that is not final
// excludes nothing.
bool ContinuationExcluded(TaskStatus antecedent, TaskContinuationOptions options) {
    switch (antecedent) {
    case TaskStatus::RanToCompletion: return HasFlag(options, TaskContinuationOptions::NotOnRanToCompletion);
    case TaskStatus::Faulted: return HasFlag(options, TaskContinuationOptions::NotOnFaulted);
    case TaskStatus::Canceled: return HasFlag(options, TaskContinuationOptions::NotOnCanceled);
    default: return false;
    }
}

// ---- task core ---------------------------------------------------------------

TaskCore::TaskCore(Kind kind, CancellationToken token, TaskCreationOptions options)
    : state_(kind == Kind::Promise ? ToInt(TaskStatus::WaitingForActivation) : ToInt(TaskStatus::Created)),
      kind_(kind),
      options_(options),
      id_(++lastTaskId),
      token_(std::move(token)) {}

TaskCore::~TaskCore() = default;

TaskStatus TaskCore::Status() const {
    int s = state_.load(std::memory_order_acquire);
    // Completing is internal: the outcome is chosen but not yet published. Callers see the task as
    // still pending until the final status is stored.
    if (s == Completing) return kind_ == Kind::Promise ? TaskStatus::WaitingForActivation : TaskStatus::Running;
    return static_cast<TaskStatus>(s);
}

std::exception_ptr TaskCore::Exception() const {
    // exception_ is read only after Faulted has been seen. It is written before that status is
    // published, so the acquire load makes it visible.
    return Status() == TaskStatus::Faulted ? exception_ : nullptr;
}

// Returns on any final status and does not throw for a failed or cancelled task; WaitAndThrow adds
// that. The closing loop reloads the status because a wake-up alone does not prove that it is
// final.
void TaskCore::Wait() {
    int s = state_.load(std::memory_order_acquire);
    if (IsFinal(s)) return;
    // A pool worker waiting for work queued behind it on its own pool would
    // wait forever on a busy pool: run that work here instead.
    TaskScheduler* scheduler = scheduler_.load(std::memory_order_acquire);
    if (s == ToInt(TaskStatus::WaitingToRun) && scheduler != nullptr && scheduler == CurrentPoolScheduler()) {
        // May lose to a worker that has just taken the task, in which case the waiting below
        // covers it. If it wins, the entry still in the queue finds the status changed and does
        // nothing.
        TryRunNow(scheduler);
    }
    // Short work usually finishes within microseconds: spin a little before
    // paying for a sleep and a wake-up in the kernel.
    for (int spin = 0; spin < SpinsBeforeSleep; ++spin) {
        if (IsFinal(state_.load(std::memory_order_acquire))) return;
        CpuRelax();
    }
    while (!IsFinal(s = state_.load(std::memory_order_acquire))) state_.wait(s, std::memory_order_acquire);
}

// A timeout of zero or less puts the deadline at or before now, so the call only reports whether
// the task is finished.
bool TaskCore::WaitFor(std::chrono::nanoseconds timeout) {
    if (IsCompleted()) return true;
    return BlockUntil(*this, nullptr,
                      std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(timeout));
}

void TaskCore::Wait(const CancellationToken& token) {
    // Completion is tested before the token, so waiting on a finished task succeeds even when the
    // token is already cancelled.
    if (IsCompleted()) return;
    token.ThrowIfCancellationRequested();
    // The token ends only this wait and leaves the task as it was. If the task finishes as the
    // token fires, BlockUntil returns true and nothing is thrown.
    if (!BlockUntil(*this, &token, std::nullopt)) token.ThrowIfCancellationRequested();
}

void TaskCore::WaitAndThrow() {
    Wait();
    // The acquire load pairs with the release store in PublishCompletion, which makes exception_
    // readable here.
    switch (static_cast<TaskStatus>(state_.load(std::memory_order_acquire))) {
    case TaskStatus::Faulted: std::rethrow_exception(exception_);
    case TaskStatus::Canceled: throw TaskCanceledException(token_);
    default: return;
    }
}

bool TaskCore::TryAddContinuation(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    // Set under the same mutex that swaps the list out, so a continuation is either taken by the
    // completing thread or refused here, and none is lost.
    if (continuationsDone_) return false;
    continuations_.push_back(std::move(fn));
    return true;
}

void TaskCore::AddContinuation(std::function<void()> fn) {
    // Passes a copy, so fn is still callable when the task has already completed. It then runs on
    // the calling thread, and an exception from it reaches the caller.
    if (!TryAddContinuation(fn)) fn();
}

// Makes completion exclusive: of several threads that try to finish the task, one moves it to
// Completing and must then call PublishCompletion. The others get false. A failed exchange reloads
// s, so the loop also ends when another thread gets there first.
bool TaskCore::TryReserveCompletion() {
    int s = state_.load(std::memory_order_acquire);
    while (!IsFinal(s) && s != Completing) {
        if (state_.compare_exchange_weak(s, Completing, std::memory_order_acq_rel)) return true;
    }
    return false;
}

// Must follow a successful move to Completing. Runs the continuations on the calling thread, so
// code that completes a task should not hold a lock they might need.
void TaskCore::PublishCompletion(TaskStatus status, std::exception_ptr ex) {
    // Stored before the status, because a reader that sees Faulted uses the exception without a
    // lock.
    exception_ = std::move(ex);
    state_.store(ToInt(status), std::memory_order_release);
    state_.notify_all();
    std::vector<std::function<void()>> run;
    {
        std::lock_guard lock(mutex_);
        continuationsDone_ = true;
        // Taken out under the lock but run after it is released, so a continuation may itself add
        // another one to this task without deadlock.
        run.swap(continuations_);
    }
    for (auto& fn : run) {
        try {
            fn();
        } catch (...) {
            // Continuations are internal closures that do not throw; a user
            // continuation's exception goes into its own task.
        }
        // Frees the captures right after each call. This also breaks ownership cycles, such as the
        // one between the task and its state in Delay.
        fn = nullptr;
    }
}

bool TaskCore::TrySetException(std::exception_ptr ex) {
    if (!TryReserveCompletion()) return false;
    PublishCompletion(TaskStatus::Faulted, std::move(ex));
    return true;
}

bool TaskCore::TrySetCanceled() {
    if (!TryReserveCompletion()) return false;
    PublishCompletion(TaskStatus::Canceled);
    return true;
}

// Any result must be in place before this call, since the final status lets other threads read it.
bool TaskCore::TrySetStoredResult() {
    if (!TryReserveCompletion()) return false;
    PublishCompletion(TaskStatus::RanToCompletion);
    return true;
}

bool TaskCore::TryCompleteFromException(std::exception_ptr ex) {
    bool canceled = false;
    try {
        std::rethrow_exception(ex);
    } catch (const OperationCanceledException& e) {
        // A promise task becomes Canceled on any OperationCanceledException. Another task does so
        // only when the exception carries its own token and that token is cancelled: a body that
        // throws because of a different token ends as Faulted.
        canceled = kind_ == Kind::Promise || (e.CancellationToken() == token_ && token_.IsCancellationRequested());
    } catch (...) {
    }
    if (!TryReserveCompletion()) return false;
    if (canceled)
        PublishCompletion(TaskStatus::Canceled);
    else
        PublishCompletion(TaskStatus::Faulted, std::move(ex));
    return true;
}

// Changes a task only from Created, after which Start rejects it. In any other state this does
// nothing.
void TaskCore::MarkWaitingForActivation() {
    int expected = ToInt(TaskStatus::Created);
    state_.compare_exchange_strong(expected, ToInt(TaskStatus::WaitingForActivation), std::memory_order_acq_rel);
}

// Only one caller can succeed, so a task is handed to a scheduler at most once.
bool TaskCore::TryMarkWaitingToRun(TaskScheduler* scheduler) {
    int s = state_.load(std::memory_order_acquire);
    while (s == ToInt(TaskStatus::Created) || s == ToInt(TaskStatus::WaitingForActivation)) {
        // Written before the status, so that Wait, on seeing WaitingToRun, also finds the
        // scheduler.
        scheduler_.store(scheduler, std::memory_order_release);
        if (state_.compare_exchange_weak(s, ToInt(TaskStatus::WaitingToRun), std::memory_order_acq_rel)) return true;
    }
    return false;
}

// Works until the body starts. A task that is already queued keeps its queue entry, and TryRunNow
// later refuses it because the status is no longer WaitingToRun.
bool TaskCore::TryCancelBeforeRun() {
    int s = state_.load(std::memory_order_acquire);
    while (s == ToInt(TaskStatus::Created) || s == ToInt(TaskStatus::WaitingForActivation) ||
           s == ToInt(TaskStatus::WaitingToRun)) {
        if (state_.compare_exchange_weak(s, Completing, std::memory_order_acq_rel)) {
            PublishCompletion(TaskStatus::Canceled);
            return true;
        }
    }
    return false;
}

// Lets ScheduleOn report a scheduler's exception through the task, so its waiters wake up. Does
// nothing once the body has started.
bool TaskCore::TryFaultBeforeRun(std::exception_ptr ex) {
    int s = state_.load(std::memory_order_acquire);
    while (s == ToInt(TaskStatus::Created) || s == ToInt(TaskStatus::WaitingForActivation) ||
           s == ToInt(TaskStatus::WaitingToRun)) {
        if (state_.compare_exchange_weak(s, Completing, std::memory_order_acq_rel)) {
            PublishCompletion(TaskStatus::Faulted, std::move(ex));
            return true;
        }
    }
    return false;
}

bool TaskCore::TryRunNow(TaskScheduler* scheduler) {
    int expected = ToInt(TaskStatus::WaitingToRun);
    // The queue, an inlining scheduler and a waiting thread may all try the same task. This
    // exchange lets exactly one of them run the body.
    if (!state_.compare_exchange_strong(expected, ToInt(TaskStatus::Running), std::memory_order_acq_rel))
        return false;
    // Cancelling before the run is no longer possible, so the callback is dropped. If it is
    // running on another thread, this waits for it, and it finds the status already Running.
    tokenRegistration_.Dispose();
    // Saved because a body that waits may run another task on this same thread. The outer body
    // must get its own scheduler back afterwards.
    TaskScheduler* previous = currentScheduler;
    currentScheduler = scheduler;
    std::exception_ptr failure;
    try {
        InvokeBody();
    } catch (...) {
        failure = std::current_exception();
    }
    // Restored before completion, since completing the task runs its continuations on this thread.
    currentScheduler = previous;
    if (failure)
        TryCompleteFromException(failure);
    else
        TrySetStoredResult();
    return true;
}

void TaskCore::ScheduleOn(TaskScheduler& scheduler, bool tryInline) {
    // A task that was cancelled or scheduled in the meantime is left alone, without an error.
    if (!TryMarkWaitingToRun(&scheduler)) return;
    // Requires the core to be owned by a shared_ptr. This handle keeps it alive while the
    // scheduler takes it over.
    Task<void> self(shared_from_this());
    try {
        if (tryInline && SchedulerAccess::TryInline(scheduler, self, false)) return;
        SchedulerAccess::Queue(scheduler, self);
    } catch (...) {
        TryFaultBeforeRun(std::current_exception());
    }
}

void TaskCore::RegisterTokenCancellation() {
    if (!token_.CanBeCanceled()) return;
    // Held weakly so that a long-lived token does not keep the task alive. weak_from_this needs an
    // owning shared_ptr, so this cannot be called from the constructor. If the token is already
    // cancelled, the callback runs during Register and cancels the task here.
    std::weak_ptr<TaskCore> weak = weak_from_this();
    tokenRegistration_ = token_.Register([weak] {
        if (auto core = weak.lock()) core->TryCancelBeforeRun();
    });
}

} // namespace detail

// ---- Task<void> --------------------------------------------------------------

const std::shared_ptr<detail::TaskCore>& Task<void>::Checked() const {
    // Each public operation goes through this check first and may then use core_ directly.
    if (!core_) throw std::logic_error("Task: operation on an empty task handle");
    return core_;
}

void Task<void>::Start() { Start(TaskScheduler::Current()); }

void Task<void>::Start(TaskScheduler& scheduler) {
    if (Checked()->Status() != TaskStatus::Created)
        throw std::logic_error("Task.Start: the task was already started or is a continuation or promise task");
    core_->ScheduleOn(scheduler, false);
}

void Task<void>::RunSynchronously() {
    TaskScheduler& scheduler = TaskScheduler::Current();
    if (!Checked()->TryMarkWaitingToRun(&scheduler))
        throw std::logic_error("Task.RunSynchronously: the task was already started");
    // Returns false if the token cancelled the task just before, or if a waiting pool thread
    // claimed it. The Wait below covers both cases and does not rethrow the body's exception.
    core_->TryRunNow(&scheduler);
    core_->Wait();
}

bool Task<void>::Wait(std::chrono::milliseconds timeout) const {
    // False means that time ran out. A task that finished in time still throws its exception or
    // cancellation from the next line.
    if (!Checked()->WaitFor(timeout)) return false;
    core_->WaitAndThrow();
    return true;
}

void Task<void>::Wait(const CancellationToken& token) const {
    Checked()->Wait(token);
    core_->WaitAndThrow();
}

// ---- factories and combinators ---------------------------------------------

Task<void> CompletedTask() {
    // One finished task shared by all callers. It is a promise, so Start rejects it.
    static const Task<void> done = [] {
        auto core = std::make_shared<detail::ResultCore<void>>(detail::TaskCore::Kind::Promise);
        core->TrySetResult();
        return Task<void>(std::move(core));
    }();
    return done;
}

Task<void> WhenAll(const std::vector<Task<void>>& tasks) {
    auto result = std::make_shared<detail::ResultCore<void>>(detail::TaskCore::Kind::Promise);
    if (tasks.empty()) {
        result->TrySetResult();
        return Task<void>(std::move(result));
    }
    // Set to the full count before any continuation is attached, because a task that is already
    // finished runs its continuation at once. A handle listed twice is counted twice and also
    // reports twice.
    auto remaining = std::make_shared<std::atomic<std::size_t>>(tasks.size());
    auto list = std::make_shared<std::vector<Task<void>>>(tasks);
    for (const auto& t : tasks) {
        // All handles are checked before the first continuation is attached, so a throw leaves
        // nothing behind on the valid tasks.
        if (!t.IsValid()) throw std::invalid_argument("WhenAll: the list holds an empty task handle");
    }
    for (const auto& t : tasks) {
        t.Core()->AddContinuation([remaining, list, result] {
            // Only the last task to finish goes on. With three tasks the calls see 3, 2 and 1, and
            // the one that sees 1 settles the result.
            if (remaining->fetch_sub(1, std::memory_order_acq_rel) != 1) return;
            bool canceled = false;
            for (const auto& each : *list) {
                // The first fault in list order wins, even over an earlier cancellation:
                // [canceled, faulted A, faulted B] ends as Faulted with A's exception.
                if (each.IsFaulted()) {
                    result->TrySetException(each.Exception());
                    return;
                }
                canceled = canceled || each.IsCanceled();
            }
            if (canceled)
                result->TrySetCanceled();
            else
                result->TrySetResult();
        });
    }
    return Task<void>(std::move(result));
}

Task<Task<void>> WhenAny(const std::vector<Task<void>>& tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny: the list of tasks is empty");
    for (const auto& t : tasks) {
        if (!t.IsValid()) throw std::invalid_argument("WhenAny: the list holds an empty task handle");
    }
    auto result = std::make_shared<detail::ResultCore<Task<void>>>(detail::TaskCore::Kind::Promise);
    for (const auto& t : tasks) {
        // Held weakly because the continuation is stored in this same core, and a strong pointer
        // would make the task own itself until it finishes.
        std::weak_ptr<detail::TaskCore> weak = t.Core();
        t.Core()->AddContinuation([weak, result] {
            // The first task to finish sets the result and later ones fail without effect. The
            // outer task succeeds even when the finished inner task is faulted or cancelled.
            if (auto core = weak.lock()) result->TrySetResult(Task<void>(core));
        });
    }
    return Task<Task<void>>(std::move(result));
}

Task<void> Delay(std::chrono::milliseconds delay, CancellationToken token) {
    if (delay < std::chrono::milliseconds(-1))
        throw std::invalid_argument("Delay: the delay must be -1 ms (infinite) or at least 0");
    // Tested before the zero delay, so a cancelled token with a delay of 0 gives a cancelled task.
    if (token.IsCancellationRequested()) return FromCanceled<void>();
    if (delay == std::chrono::milliseconds::zero()) return CompletedTask();

    struct DelayState {
        std::shared_ptr<detail::ResultCore<void>> core;
        std::atomic<std::uint64_t> timerId{0};
        CancellationTokenRegistration registration;
    };
    auto core = std::make_shared<detail::ResultCore<void>>(detail::TaskCore::Kind::Promise);
    auto state = std::make_shared<DelayState>();
    // Together with the continuation added at the end, this forms a cycle that keeps both objects
    // alive while the delay is pending. It ends when completion releases the continuation.
    state->core = core;
    if (token.CanBeCanceled()) {
        // The state owns the registration, so a strong capture here would let the token's callback
        // list keep the state alive.
        std::weak_ptr<DelayState> weak = state;
        state->registration = token.Register([weak] {
            if (auto s = weak.lock()) {
                detail::TimerQueue::Cancel(s->timerId.load());
                s->core->TrySetCanceled();
            }
        });
    }
    // A delay of -1 starts no timer, so only the token can end the task.
    if (delay.count() > 0) {
        // The timer and the token may both try to complete the task; the first to reserve it
        // decides, and the other attempt has no effect.
        state->timerId = detail::TimerQueue::Schedule(detail::TimerQueue::Clock::now() + delay, [core](bool fired) {
            if (fired)
                core->TrySetResult();
            else
                core->TrySetCanceled();
        });
    }
    // The state (and its token registration) lives until the delay ends.
    core->AddContinuation([state]() mutable { state->registration.Unregister(); });
    return Task<void>(std::move(core));
}

} // namespace engine::tasks
