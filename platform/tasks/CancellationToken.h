// Cooperative cancellation: a source that cancels, tokens that observe it,
// callbacks registered on a token, and sources linked to other tokens.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::tasks {

namespace detail {
class CancellationState;
}

class CancellationToken;

// Removes one callback from its token when disposed or destroyed. Move-only.
class [[nodiscard]] CancellationTokenRegistration {
public:
    CancellationTokenRegistration() = default;
    CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration& operator=(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration(const CancellationTokenRegistration&) = delete;
    CancellationTokenRegistration& operator=(const CancellationTokenRegistration&) = delete;
    ~CancellationTokenRegistration() { Dispose(); }

    // Unregisters the callback. When it is running on another thread right
    // now, waits until it has returned, so that whatever it captured may be
    // destroyed afterwards. Called from inside the callback itself: no wait.
    void Dispose();
    // Unregisters without waiting; true when the callback had not started.
    bool Unregister();

private:
    friend class CancellationToken;
    CancellationTokenRegistration(std::shared_ptr<detail::CancellationState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    std::shared_ptr<detail::CancellationState> state_;
    std::uint64_t id_ = 0;
};

// A cheap, copyable view of a CancellationTokenSource. The default token
// (None) can never be cancelled. Thread-safe.
class CancellationToken {
public:
    CancellationToken() = default;
    // A token that is already cancelled (true) or can never be (false).
    explicit CancellationToken(bool canceled);
    static CancellationToken None() { return CancellationToken(); }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return state_ != nullptr; }
    // Throws OperationCanceledException carrying this token when cancelled.
    void ThrowIfCancellationRequested() const;

    // Runs `callback` once when the token is cancelled, on the cancelling
    // thread. Already cancelled: runs it now on this thread and returns an
    // empty registration. A token that can never be cancelled never runs it.
    CancellationTokenRegistration Register(std::function<void()> callback) const;

    // Equal when both observe the same source (or both are None).
    friend bool operator==(const CancellationToken& a, const CancellationToken& b) { return a.state_ == b.state_; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> state_;
};

// Several exceptions gathered into one (cancellation callbacks, task groups).
class AggregateException : public std::exception {
public:
    explicit AggregateException(std::vector<std::exception_ptr> inner);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::vector<std::exception_ptr>& InnerExceptions() const { return inner_; }
    // The inner exceptions with nested AggregateExceptions replaced by their own inner ones.
    std::vector<std::exception_ptr> Flatten() const;

private:
    std::vector<std::exception_ptr> inner_;
    std::string message_;
};

// Thrown by work that stopped because its token was cancelled.
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException();
    explicit OperationCanceledException(tasks::CancellationToken token);
    OperationCanceledException(const std::string& message, tasks::CancellationToken token);
    const tasks::CancellationToken& CancellationToken() const { return token_; }

private:
    tasks::CancellationToken token_;
};

// Owns a cancellation state. Copies are handles to the same source (as a .NET
// reference), so a field can be replaced by a fresh source while others still
// hold the old one. Thread-safe.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    // Cancels itself after `delay` on the timer thread.
    explicit CancellationTokenSource(std::chrono::milliseconds delay);

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const;

    // Marks the source cancelled and runs the registered callbacks on this
    // thread, newest first; later calls do nothing. A callback that throws
    // does not stop the others: afterwards the one exception is rethrown, or
    // an AggregateException when several threw.
    void Cancel();
    // Cancels after `delay` on the timer thread; a later call replaces the delay.
    void CancelAfter(std::chrono::milliseconds delay);

    // A source that is cancelled as soon as any of `tokens` is (at once when
    // one already is), or by its own Cancel().
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const CancellationToken& a, const CancellationToken& b) {
        return CreateLinkedTokenSource(std::vector<CancellationToken>{a, b});
    }

    // Detaches from linked tokens and stops a pending CancelAfter. The token
    // keeps its current state and can still be read.
    void Dispose();

    friend bool operator==(const CancellationTokenSource& a, const CancellationTokenSource& b) {
        return a.state_ == b.state_;
    }

private:
    std::shared_ptr<detail::CancellationState> state_;
};

} // namespace engine::tasks
