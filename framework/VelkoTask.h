// VelkoTask: CPU work on the process thread pool, and the way back to the
// main thread.
//
// Every thread-pool task shares one cancellation token, cancelled and
// renewed by InternalCleanup (VelkoEngine::Exit). StartNewTask never fails:
// a failure or cancellation is logged through CORE and gives T's default.
//
// Threads: StartNewTask and ExecuteSynchronously may be called from any
// thread. The function of StartNewTask runs on a pool thread and must not
// touch engine objects or main-thread state.
#pragma once

#include "framework/Logger.h"
#include "framework/VelkoEngine.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace VelkoCore {

template <class T>
struct IsTaskType : std::false_type {};
template <class T>
struct IsTaskType<engine::tasks::Task<T>> : std::true_type {};
template <class T>
inline constexpr bool IsTaskTypeV = IsTaskType<T>::value;

class VelkoTask {
public:
    // Runs `subTask` (returning T) on the thread pool with the shared token.
    // The creation hint is accepted and not used. The task completes with
    // the result, or T's default when the function threw or the work was
    // cancelled before it started (both logged through CORE). When T is a
    // task type, the inner task is awaited on the pool and the value is that
    // task, finished (a failed inner task is logged and still returned).
    template <class F, class T = std::invoke_result_t<std::decay_t<F>&>>
    static engine::tasks::Task<T> StartNewTask(F&& subTask,
        engine::tasks::TaskCreationOptions creationOptions = engine::tasks::TaskCreationOptions::None)
    {
        (void)creationOptions;
        return InternalNewTaskAsync<T>(std::function<T()>(std::forward<F>(subTask)), GlobalToken());
    }

    // Runs `func` on the main thread. On the main thread: at once (an
    // exception goes to the caller). Elsewhere: queued on the main dispatch
    // queue and the task completes during that drain; when the function
    // throws there, the task faults with the exception and the dispatcher
    // logs it. A null function gives a task completed with T's default.
    template <class F, class T = std::invoke_result_t<std::decay_t<F>&>>
    static engine::tasks::Task<T> ExecuteSynchronously(F&& func)
    {
        std::function<T()> fn(std::forward<F>(func));
        if (!fn) {
            return Completed<T>();
        }
        if (VelkoEngine::IsMainThread()) {
            if constexpr (std::is_void_v<T>) {
                fn();
                return engine::tasks::CompletedTask();
            } else {
                return engine::tasks::FromResult<T>(fn());
            }
        }
        engine::tasks::TaskCompletionSource<T> source;
        engine::tasks::Task<T> task = source.Task();
        VelkoEngine::SimpleDispatch([source, fn = std::move(fn)]() mutable {
            try {
                if constexpr (std::is_void_v<T>) {
                    fn();
                    source.TrySetResult();
                } else {
                    source.TrySetResult(fn());
                }
            } catch (...) {
                source.TrySetException(std::current_exception());
                throw;
            }
        });
        return task;
    }

    // Cancels the shared token and makes a new one. Work already running is
    // not interrupted; work not yet started ends cancelled.
    static void InternalCleanup();
    // Does nothing (kept for the engine's per-frame call list).
    static void InternalUpdateAllTasks() {}

    // The shared token of thread-pool work started now.
    static engine::tasks::CancellationToken GlobalToken();

    // Logs a failure of pool work through CORE: an aggregate is logged and
    // then each of its flattened inner exceptions.
    static void LogTaskFailure(std::exception_ptr exception);

private:
    template <class T>
    static engine::tasks::Task<T> Completed()
    {
        if constexpr (std::is_void_v<T>) {
            return engine::tasks::CompletedTask();
        } else {
            return engine::tasks::FromResult<T>(T{});
        }
    }

    // The inner layer: on a pool thread.
    template <class T>
    static T SubTaskWrapper(const std::function<T()>& subTask)
    {
        try {
            return subTask();
        } catch (...) {
            LogTaskFailure(std::current_exception());
            return T{};
        }
    }

    template <class T>
    static engine::tasks::Task<T> SubTaskWrapperAsync(std::function<T()> subTask)
    {
        T inner{};
        bool called = false;
        try {
            inner = subTask();
            called = true;
        } catch (...) {
            LogTaskFailure(std::current_exception());
        }
        if (called && inner.IsValid()) {
            std::exception_ptr failure;
            try {
                co_await inner.ConfigureAwait(false);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                LogTaskFailure(failure);
            }
        }
        co_return inner;
    }

    static void SubTaskWrapperVoid(const std::function<void()>& subTask)
    {
        try {
            subTask();
        } catch (...) {
            LogTaskFailure(std::current_exception());
        }
    }

    // The outer layer: the inner one is queued with the shared token by
    // StartNewTask (outside any coroutine frame); this awaits it. Anything
    // that still escapes (a cancellation before the work started) is logged
    // and gives the default.
    template <class T>
    static engine::tasks::Task<T> InternalNewTaskAsync(std::function<T()> subTask, engine::tasks::CancellationToken token)
    {
        if constexpr (std::is_void_v<T>) {
            return AwaitOuter<T>(engine::tasks::Run([subTask] { SubTaskWrapperVoid(subTask); }, std::move(token)));
        } else if constexpr (IsTaskTypeV<T>) {
            return AwaitOuter<T>(engine::tasks::Run([subTask] { return SubTaskWrapperAsync<T>(subTask); }, std::move(token)));
        } else {
            return AwaitOuter<T>(engine::tasks::Run([subTask] { return SubTaskWrapper<T>(subTask); }, std::move(token)));
        }
    }

    template <class T>
    static engine::tasks::Task<T> AwaitOuter(engine::tasks::Task<T> inner)
    {
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await inner.ConfigureAwait(false);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                LogTaskFailure(failure);
            }
        } else {
            T result{};
            try {
                result = co_await inner.ConfigureAwait(false);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                LogTaskFailure(failure);
            }
            co_return result;
        }
    }
};

} // namespace VelkoCore
