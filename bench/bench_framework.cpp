// Framework core: the main dispatch queue and main-thread tasks.
//
//  - SimpleDispatch: four worker threads enqueue actions while the main
//    thread drains them with VelkoEngine::Update (actions per second), next
//    to the plain lock-free queue doing the same work.
//  - StartNewTask latency: from EngineVelkoTask::StartNewTask to the first
//    step of its function on the main thread, in microseconds when the main
//    thread drains back to back, and in frames at 60 frames per second.
#include "framework/EngineVelkoTask.h"
#include "framework/Logger.h"
#include "framework/VelkoEngine.h"

#include <benchmark/benchmark.h>
#include <concurrentqueue/concurrentqueue.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using VelkoCore::VelkoEngine;
using Clock = std::chrono::steady_clock;

constexpr int kProducers = 4;
constexpr int kPerProducer = 25'000;

// Keeps the framework's console quiet and the engine initialised.
struct FrameworkScope {
    FrameworkScope()
    {
        VelkoCore::Logger::SetLogTarget(nullptr);
        if (!VelkoEngine::IsInitialized()) {
            VelkoEngine::Init();
        }
    }
    ~FrameworkScope() { VelkoEngine::Exit(); }
};

template <class Enqueue, class Drain>
void ProducersAndOneDrain(benchmark::State& state, Enqueue enqueue, Drain drain)
{
    std::int64_t total = 0;
    for (auto _ : state) {
        int ran = 0;
        std::vector<std::thread> producers;
        producers.reserve(kProducers);
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([&] {
                for (int i = 0; i < kPerProducer; ++i) {
                    enqueue([&ran] { ++ran; });
                }
            });
        }
        while (ran < kProducers * kPerProducer) {
            drain();
        }
        for (auto& producer : producers) {
            producer.join();
        }
        total += ran;
    }
    state.SetItemsProcessed(total);
}

void BM_SimpleDispatch_FourProducers(benchmark::State& state)
{
    FrameworkScope scope;
    ProducersAndOneDrain(
        state, [](std::function<void()> action) { VelkoEngine::SimpleDispatch(std::move(action)); },
        [] { VelkoEngine::Update(); });
}
BENCHMARK(BM_SimpleDispatch_FourProducers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainConcurrentQueue_FourProducers(benchmark::State& state)
{
    moodycamel::ConcurrentQueue<std::function<void()>> queue;
    ProducersAndOneDrain(
        state, [&](std::function<void()> action) { queue.enqueue(std::move(action)); },
        [&] {
            std::function<void()> action;
            while (queue.try_dequeue(action)) {
                action();
            }
        });
}
BENCHMARK(BM_PlainConcurrentQueue_FourProducers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread drains back to back: the pump thread's hand-over time.
void BM_StartNewTask_FirstStepLatency_BackToBack(benchmark::State& state)
{
    FrameworkScope scope;
    for (int i = 0; i < 8; ++i) { // the first four tasks create the schedulers
        auto warm = VelkoCore::EngineVelkoTask::StartNewTask([] {});
        while (!warm.IsCompleted()) {
            VelkoEngine::Update();
        }
    }
    double micros = 0;
    std::int64_t drains = 0;
    for (auto _ : state) {
        std::atomic<bool> ran{false};
        Clock::time_point firstStep;
        const Clock::time_point start = Clock::now();
        auto task = VelkoCore::EngineVelkoTask::StartNewTask([&] {
            firstStep = Clock::now();
            ran = true;
        });
        while (!ran.load()) {
            VelkoEngine::Update();
            ++drains;
        }
        micros += std::chrono::duration<double, std::micro>(firstStep - start).count();
        while (!task.IsCompleted()) {
            VelkoEngine::Update();
        }
    }
    state.counters["us_to_first_step"] = benchmark::Counter(micros / static_cast<double>(state.iterations()));
    state.counters["drains_to_first_step"] =
        benchmark::Counter(static_cast<double>(drains) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartNewTask_FirstStepLatency_BackToBack)->UseRealTime();

// Frames of 1/60 s: how many frames pass before the first step runs.
void BM_StartNewTask_FirstStepLatency_At60fps(benchmark::State& state)
{
    FrameworkScope scope;
    const auto frame = std::chrono::microseconds(16'667);
    double micros = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::atomic<bool> ran{false};
        Clock::time_point firstStep;
        const Clock::time_point start = Clock::now();
        auto task = VelkoCore::EngineVelkoTask::StartNewTask([&] {
            firstStep = Clock::now();
            ran = true;
        });
        Clock::time_point nextFrame = start;
        while (!ran.load()) {
            nextFrame += frame;
            std::this_thread::sleep_until(nextFrame);
            VelkoEngine::Update();
            ++frames;
        }
        micros += std::chrono::duration<double, std::micro>(firstStep - start).count();
        while (!task.IsCompleted()) {
            VelkoEngine::Update();
        }
    }
    state.counters["us_to_first_step"] = benchmark::Counter(micros / static_cast<double>(state.iterations()));
    state.counters["frames_to_first_step"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartNewTask_FirstStepLatency_At60fps)->Iterations(30)->UseRealTime();

} // namespace
