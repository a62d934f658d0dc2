// Cost of the task library's basic operations. Ratios against std::async
// (the plain library doing the same hand-off) are reported alongside.
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <future>

namespace {

using namespace engine::tasks;

// Start an empty task on the thread pool and block until it has finished.
void BM_PoolTaskStartAndWait(benchmark::State& state) {
    ThreadPool::Default();  // threads exist before timing starts
    for (auto _ : state) {
        auto t = Run([] {});
        t.Wait();
    }
}
BENCHMARK(BM_PoolTaskStartAndWait)->UseRealTime();

// The same with a result read back.
void BM_PoolTaskResult(benchmark::State& state) {
    for (auto _ : state) {
        auto t = Run([] { return 1; });
        benchmark::DoNotOptimize(t.Result());
    }
}
BENCHMARK(BM_PoolTaskResult)->UseRealTime();

Task<int> AwaitOne(Task<int> t) { co_return co_await t; }

// A coroutine that awaits a pool task, awaited in turn by blocking.
void BM_PoolTaskCoAwait(benchmark::State& state) {
    for (auto _ : state) {
        auto t = AwaitOne(Run([] { return 1; }));
        benchmark::DoNotOptimize(t.Result());
    }
}
BENCHMARK(BM_PoolTaskCoAwait)->UseRealTime();

// Baseline: std::async with a new thread per call.
void BM_StdAsyncStartAndWait(benchmark::State& state) {
    for (auto _ : state) {
        auto f = std::async(std::launch::async, [] {});
        f.wait();
    }
}
BENCHMARK(BM_StdAsyncStartAndWait)->UseRealTime();

// Completion without threads: a completion source set and its task read.
void BM_CompletionSourceRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        TaskCompletionSource<int> tcs;
        auto t = tcs.Task();
        tcs.SetResult(1);
        benchmark::DoNotOptimize(t.Result());
    }
}
BENCHMARK(BM_CompletionSourceRoundTrip);

} // namespace
