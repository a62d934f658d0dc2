/*
 * Keeps the flag, callback list and timer id of one source in a shared state that sources, tokens
 * and registrations hold by shared_ptr. Cancelling flips the flag once, then pops callbacks under
 * the mutex and runs them with it released, recording which id runs on which thread. Registering
 * tests the flag under that same mutex, so a callback is either seen by the drain or run at once
 * by the registering thread. Removing a registration uses the recorded id and thread to decide
 * whether to wait. Timers and linked parents hold the state by weak_ptr, so they do not keep it
 * alive.
 */
#include "platform/tasks/CancellationToken.h"

#include "platform/tasks/TimerQueue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace engine::tasks {

namespace detail {

class CancellationState {
public:
    std::atomic<bool> canceled{false};
    std::mutex mutex;
    std::condition_variable callbackDone;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;  // registration order
    // Ids start at 1, which leaves 0 free to mean "no callback running" in executingId.
    std::uint64_t nextId = 1;
    std::uint64_t executingId = 0;
    // Not cleared after a callback, so it means something only while executingId is non-zero. Both
    // are read and written under the mutex.
    std::thread::id executingThread;
    // Each link keeps its parent's state alive, while the parent's callback holds this state
    // weakly, so there is no ownership cycle. Destroying the links removes the callbacks from the
    // parents.
    std::vector<CancellationTokenRegistration> links;  // registrations on parent tokens
    std::atomic<std::uint64_t> timerId{0};

    ~CancellationState() {
        if (auto id = timerId.load()) TimerQueue::Cancel(id);
    }

    // Returns the exceptions thrown by callbacks.
    std::vector<std::exception_ptr> Cancel() {
        std::vector<std::exception_ptr> errors;
        // The exchange picks one winner. A second caller returns at once with no errors, possibly
        // while the first is still running callbacks.
        if (canceled.exchange(true, std::memory_order_acq_rel)) return errors;
        std::unique_lock lock(mutex);
        // The list is tested again each round because other threads can unregister entries while
        // the mutex is free. Ids 1, 2, 3 run as 3, 2, 1.
        while (!callbacks.empty()) {
            auto [id, fn] = std::move(callbacks.back());
            callbacks.pop_back();
            executingId = id;
            executingThread = std::this_thread::get_id();
            // A callback may unregister another callback or dispose its own registration, and both
            // lock this non-recursive mutex, so it must not be held during the call.
            lock.unlock();
            try {
                fn();
            } catch (...) {
                errors.push_back(std::current_exception());
            }
            fn = nullptr;  // release captures before signalling completion
            lock.lock();
            executingId = 0;
            callbackDone.notify_all();
        }
        return errors;
    }
};

} // namespace detail

namespace {

// A single error keeps its own type for the caller's catch clauses; only two or more are wrapped.
void ThrowErrors(std::vector<std::exception_ptr> errors) {
    if (errors.empty()) return;
    if (errors.size() == 1) std::rethrow_exception(errors.front());
    throw AggregateException(std::move(errors));
}

} // namespace

// ---- registration -----------------------------------------------------------

CancellationTokenRegistration::CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancellationTokenRegistration& CancellationTokenRegistration::operator=(CancellationTokenRegistration&& other) noexcept {
    if (this != &other) {
        // The old callback is removed first, which can block until it has returned. Without the
        // self check, a self-move would drop the registration.
        Dispose();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

bool CancellationTokenRegistration::Unregister() {
    if (!state_) return false;
    // Emptying the handle first makes a second call return false. id_ is left in place because
    // Dispose still compares it after this call.
    auto state = std::move(state_);
    std::lock_guard lock(state->mutex);
    auto it = std::find_if(state->callbacks.begin(), state->callbacks.end(),
                           [this](const auto& entry) { return entry.first == id_; });
    // A missing entry means that Cancel has already popped it, so the callback is running or
    // finished.
    if (it == state->callbacks.end()) return false;
    state->callbacks.erase(it);
    return true;
}

void CancellationTokenRegistration::Dispose() {
    if (!state_) return;
    // Unregister empties state_, so this copy keeps the mutex and condition variable alive for the
    // wait.
    auto state = state_;
    if (Unregister()) return;
    std::unique_lock lock(state->mutex);
    // If id 3 runs on thread A, a Dispose of 3 on thread B sleeps until executingId becomes 0 or
    // another id. On thread A it goes straight through, since the callback would otherwise wait
    // for itself.
    state->callbackDone.wait(lock, [&] {
        return state->executingId != id_ || state->executingThread == std::this_thread::get_id();
    });
}

// ---- token -----------------------------------------------------------------

CancellationToken::CancellationToken(bool canceled) {
    if (canceled) {
        state_ = std::make_shared<detail::CancellationState>();
        // Setting the flag is enough: Register on such a token runs callbacks directly, so the
        // list stays empty.
        state_->canceled.store(true);
    }
}

bool CancellationToken::IsCancellationRequested() const {
    return state_ && state_->canceled.load(std::memory_order_acquire);
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException(*this);
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return {};
    {
        std::lock_guard lock(state_->mutex);
        // Testing under the mutex closes the gap with Cancel, which sets the flag before it locks:
        // a callback added here is always found by the drain.
        if (!state_->canceled.load(std::memory_order_acquire)) {
            std::uint64_t id = state_->nextId++;
            state_->callbacks.emplace_back(id, std::move(callback));
            return CancellationTokenRegistration(state_, id);
        }
    }
    // Runs outside the lock, and an exception from it goes to the caller of Register.
    callback();
    return {};
}

// ---- exceptions ------------------------------------------------------------

AggregateException::AggregateException(std::vector<std::exception_ptr> inner) : inner_(std::move(inner)) {
    message_ = "One or more errors occurred.";
    for (const auto& ex : inner_) {
        try {
            // Rethrowing is the way to look inside an exception_ptr, so the entries must not be
            // null. An inner error "disk full" gives "One or more errors occurred. (disk full)".
            std::rethrow_exception(ex);
        } catch (const std::exception& e) {
            message_ += " (";
            message_ += e.what();
            message_ += ")";
        } catch (...) {
            message_ += " (unknown exception)";
        }
    }
}

// Recurses depth first and keeps the order: [A, Aggregate[B, Aggregate[C]], D] becomes [A, B, C,
// D].
std::vector<std::exception_ptr> AggregateException::Flatten() const {
    std::vector<std::exception_ptr> out;
    for (const auto& ex : inner_) {
        try {
            std::rethrow_exception(ex);
        } catch (const AggregateException& nested) {
            auto more = nested.Flatten();
            out.insert(out.end(), more.begin(), more.end());
        } catch (...) {
            out.push_back(ex);
        }
    }
    return out;
}

OperationCanceledException::OperationCanceledException()
    : std::runtime_error("The operation was canceled.") {}

OperationCanceledException::OperationCanceledException(tasks::CancellationToken token)
    : std::runtime_error("The operation was canceled."), token_(std::move(token)) {}

OperationCanceledException::OperationCanceledException(const std::string& message, tasks::CancellationToken token)
    : std::runtime_error(message), token_(std::move(token)) {}

// ---- source ----------------------------------------------------------------

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource::CancellationTokenSource(std::chrono::milliseconds delay) : CancellationTokenSource() {
    CancelAfter(delay);
}

bool CancellationTokenSource::IsCancellationRequested() const {
    return state_->canceled.load(std::memory_order_acquire);
}

// Collected errors are thrown only on this path, which CancelAfter also takes for a zero or
// negative delay. Timers and linked parents call the state directly.
void CancellationTokenSource::Cancel() { ThrowErrors(state_->Cancel()); }

void CancellationTokenSource::CancelAfter(std::chrono::milliseconds delay) {
    if (state_->canceled.load()) return;
    if (delay <= std::chrono::milliseconds::zero()) {
        Cancel();
        return;
    }
    std::weak_ptr<detail::CancellationState> weak = state_;
    auto id = detail::TimerQueue::Schedule(detail::TimerQueue::Clock::now() + delay, [weak](bool fired) {
        // A timer that was replaced or stopped reports fired as false and must not cancel the
        // source.
        if (!fired) return;
        if (auto state = weak.lock()) state->Cancel();  // callback errors have nobody to go to
    });
    // The exchange stores the new id and hands back the old one in one step, so two concurrent
    // calls cannot both try to stop the same timer.
    if (auto previous = state_->timerId.exchange(id)) detail::TimerQueue::Cancel(previous);
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource linked;
    std::weak_ptr<detail::CancellationState> weak = linked.state_;
    for (const auto& token : tokens) {
        if (!token.CanBeCanceled()) continue;
        // Registered without holding the linked mutex, because a token that is already cancelled
        // runs this lambda at once, and its Cancel locks that mutex.
        auto reg = token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        });
        std::lock_guard lock(linked.state_->mutex);
        linked.state_->links.push_back(std::move(reg));
    }
    return linked;
}

void CancellationTokenSource::Dispose() {
    std::vector<CancellationTokenRegistration> links;
    {
        std::lock_guard lock(state_->mutex);
        links.swap(state_->links);
    }
    // Cleared outside the lock: disposing a link may wait for a parent callback that is inside
    // Cancel on this very state and needs the mutex to finish.
    links.clear();
    if (auto id = state_->timerId.exchange(0)) detail::TimerQueue::Cancel(id);
}

} // namespace engine::tasks
