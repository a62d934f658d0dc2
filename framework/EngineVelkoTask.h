// EngineVelkoTask: asynchronous work that runs on the main thread.
//
// StartNewTask runs a function as a task on one of up to MaxThreads
// VelkoTaskSchedulers; the scheduler's pump thread hands the task to the main
// dispatch queue, so the function (and every continuation of an await inside
// it) runs on the main thread during VelkoEngine::Update. The first step runs
// at the earliest in the drain after the pump thread picked the task up.
//
// The returned task never fails: an exception is logged once through CORE
// and gives T's default; a task whose token was cancelled before it ran
// completes silently with the default. When the function returns a plain
// Task<void>, the returned task completes only after that inner task (a
// failure of the inner task is logged).
//
// Threads: StartNewTask and WaitUntil may be called from any thread.
#pragma once

#include "framework/Logger.h"
#include "framework/VelkoTask.h"
#include "framework/VelkoTaskScheduler.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Task.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace VelkoCore {

class EngineVelkoTask {
public:
    // Most schedulers that may exist at once.
    static constexpr int MaxThreads = 4;

    // With the shared token (cancelled at quit) and a creation hint.
    template <class F, class T = std::invoke_result_t<std::decay_t<F>&>>
    static engine::tasks::Task<T> StartNewTask(F&& subTask,
        engine::tasks::TaskCreationOptions creationOptions = engine::tasks::TaskCreationOptions::None)
    {
        return InternalStartNewTask<T>(std::function<T()>(std::forward<F>(subTask)), GlobalToken(), creationOptions);
    }

    // With the caller's token and no hint.
    template <class F, class T = std::invoke_result_t<std::decay_t<F>&>>
    static engine::tasks::Task<T> StartNewTask(F&& subTask, engine::tasks::CancellationToken cancellationToken)
    {
        return InternalStartNewTask<T>(std::function<T()>(std::forward<F>(subTask)), std::move(cancellationToken),
            engine::tasks::TaskCreationOptions::None);
    }

    // Completes when `predicate` is null or returns true: tested at once,
    // then again after each wait of `spinSleep` milliseconds. The predicate
    // runs on the thread that resumes the wait (the main thread inside a
    // main-thread task).
    static engine::tasks::Task<void> WaitUntil(std::function<bool()> predicate, int spinSleep);

    // Under the list lock: a new scheduler while fewer than MaxThreads exist
    // (so each of the first four tasks gets its own), else the one with the
    // fewest queued tasks, an idle one before an executing one, the oldest
    // among equals.
    static VelkoTaskScheduler& GetAvailableTaskScheduler();

    // The choice among existing schedulers, by their loads in list order:
    // the fewest queued tasks, then an idle one before an executing one,
    // then the earliest. Precondition: `loads` is not empty.
    struct SchedulerLoad {
        int QueueCount = 0;
        bool IsExecutingTask = false;
    };
    static std::size_t ChooseScheduler(const std::vector<SchedulerLoad>& loads);

    // Cancels the shared token, makes a new one, then
    // VelkoTaskScheduler::Cleanup(). Called by VelkoEngine::Exit.
    static void InternalCleanup();

    static engine::tasks::CancellationToken GlobalToken();

private:
    template <class T>
    struct ResultPair {
        engine::tasks::Task<void> inner; // set only when T is Task<void>
        T value{};
    };
    template <class T>
    struct ResultPairVoid {
        engine::tasks::Task<void> inner;
    };
    template <class T>
    using PairOf = std::conditional_t<std::is_void_v<T>, ResultPairVoid<T>, ResultPair<T>>;

    // Inside the task body, on the main thread: runs the function through
    // VelkoTask::ExecuteSynchronously and keeps its result (and, for a plain
    // Task<void> result, the inner task to wait for).
    template <class T>
    static void SubTaskWrapper(const std::function<T()>& subTask, const std::shared_ptr<PairOf<T>>& pair)
    {
        try {
            VelkoTask::ExecuteSynchronously([subTask, pair] {
                if constexpr (std::is_void_v<T>) {
                    subTask();
                } else {
                    pair->value = subTask();
                    if constexpr (std::is_same_v<T, engine::tasks::Task<void>>) {
                        pair->inner = pair->value;
                    }
                }
            });
        } catch (const engine::tasks::OperationCanceledException&) {
        } catch (...) {
            Logger::Core().LogException(std::current_exception());
        }
    }

    // Starts the body on a scheduler (outside any coroutine frame), then
    // awaits it and the inner task.
    template <class T>
    static engine::tasks::Task<T> InternalStartNewTask(std::function<T()> subTask,
        engine::tasks::CancellationToken token, engine::tasks::TaskCreationOptions options)
    {
        auto pair = std::make_shared<PairOf<T>>();
        engine::tasks::Task<void> started;
        try {
            VelkoTaskScheduler& scheduler = GetAvailableTaskScheduler();
            started = engine::tasks::StartNew(
                [subTask, pair] { SubTaskWrapper<T>(subTask, pair); }, std::move(token), options, &scheduler);
        } catch (...) {
            Logger::Core().LogException(std::current_exception());
            started = engine::tasks::CompletedTask();
        }
        return AwaitStarted<T>(std::move(started), std::move(pair));
    }

    template <class T>
    static engine::tasks::Task<T> AwaitStarted(engine::tasks::Task<void> started, std::shared_ptr<PairOf<T>> pair)
    {
        std::exception_ptr failure;
        try {
            co_await started.ConfigureAwait(false);
            if (pair->inner.IsValid()) {
                std::exception_ptr innerFailure;
                try {
                    co_await pair->inner.ConfigureAwait(false);
                } catch (...) {
                    innerFailure = std::current_exception();
                }
                if (innerFailure) {
                    Logger::Core().LogException(innerFailure);
                }
            }
        } catch (const engine::tasks::OperationCanceledException&) {
            // Cancelled before it ran: silent.
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            Logger::Core().LogException(failure);
        }
        if constexpr (std::is_void_v<T>) {
            co_return;
        } else {
            co_return pair->value;
        }
    }
};

} // namespace VelkoCore
