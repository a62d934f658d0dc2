// A task completed by hand: the producer side of a Task<T>.
#pragma once

#include "platform/tasks/Task.h"

#include <stdexcept>

namespace engine::tasks {

// Thread-safe; the first Set/TrySet wins. Set* on a completed source throws
// std::logic_error (.NET InvalidOperationException). Dropping the source
// without completing leaves its task waiting forever.
template <class T>
class TaskCompletionSource {
public:
    // The Promise kind has no body to run and the token is empty, so only the setters below can
    // complete the task.
    explicit TaskCompletionSource(TaskCreationOptions options = TaskCreationOptions::None)
        : core_(std::make_shared<detail::ResultCore<T>>(detail::TaskCore::Kind::Promise, tasks::CancellationToken(),
                                                        options)) {}

    // Written tasks::Task because this member's own name hides the class template here. Repeated
    // calls return equal handles to one state.
    tasks::Task<T> Task() const { return tasks::Task<T>(core_); }

    // The winner runs continuations on this thread before returning, so hold no lock they may
    // need. The value is consumed even when this returns false.
    bool TrySetResult(T value) { return core_->TrySetResult(std::move(value)); }
    // After SetResult(1), SetResult(2) throws and the task keeps 1.
    void SetResult(T value) { Check(TrySetResult(std::move(value))); }
    bool TrySetException(std::exception_ptr ex) { return core_->TrySetException(std::move(ex)); }
    void SetException(std::exception_ptr ex) { Check(TrySetException(std::move(ex))); }
    bool TrySetCanceled() { return core_->TrySetCanceled(); }
    void SetCanceled() { Check(TrySetCanceled()); }

private:
    static void Check(bool ok) {
        if (!ok) throw std::logic_error("TaskCompletionSource: the task was already completed");
    }
    // Shared with every handle from Task(), so a result stays readable after the source is gone.
    std::shared_ptr<detail::ResultCore<T>> core_;
};

// Needed because a void parameter or stored value cannot be formed from T.
template <>
class TaskCompletionSource<void> {
public:
    explicit TaskCompletionSource(TaskCreationOptions options = TaskCreationOptions::None)
        : core_(std::make_shared<detail::ResultCore<void>>(detail::TaskCore::Kind::Promise, tasks::CancellationToken(),
                                                           options)) {}

    tasks::Task<void> Task() const { return tasks::Task<void>(core_); }

    bool TrySetResult() { return core_->TrySetResult(); }
    void SetResult() { Check(TrySetResult()); }
    bool TrySetException(std::exception_ptr ex) { return core_->TrySetException(std::move(ex)); }
    void SetException(std::exception_ptr ex) { Check(TrySetException(std::move(ex))); }
    bool TrySetCanceled() { return core_->TrySetCanceled(); }
    void SetCanceled() { Check(TrySetCanceled()); }

private:
    static void Check(bool ok) {
        if (!ok) throw std::logic_error("TaskCompletionSource: the task was already completed");
    }
    // Typed as ResultCore<void> because TaskCore itself declares no TrySetResult.
    std::shared_ptr<detail::ResultCore<void>> core_;
};

} // namespace engine::tasks
