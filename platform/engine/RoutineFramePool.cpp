#include "platform/engine/RoutineFramePool.h"

#include <algorithm>
#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VALDRENN_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VALDRENN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VALDRENN_POISON(p, n) ((void)(p), (void)(n))
#define VALDRENN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32; // blocks of 64 .. 2048 bytes
constexpr std::size_t kBytesPerClass = 512 * 1024;
constexpr std::size_t kMinBlocksPerClass = 256;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so that it stays usable while other thread-local
// or static objects are torn down after Drain ran.
struct Pool {
    FreeBlock* heads[kClasses];
    std::uint32_t counts[kClasses];
    std::uint64_t reused;
    std::uint64_t fromHeap;
    bool armed;  // the closer below is set up for this thread
    bool closed; // the thread is ending: frames go straight to the heap
};

thread_local Pool t_pool{};

constexpr std::size_t BlockSize(std::size_t cls) { return (cls + 1) * kGranule; }

// How many frames each list keeps.
constexpr std::array<std::uint32_t, kClasses> kLimits = [] {
    std::array<std::uint32_t, kClasses> limits{};
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        limits[cls] = static_cast<std::uint32_t>(std::max(kMinBlocksPerClass, kBytesPerClass / BlockSize(cls)));
    }
    return limits;
}();

void Drain(Pool& pool)
{
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        while (FreeBlock* block = pool.heads[cls]) {
            VALDRENN_UNPOISON(block, BlockSize(cls));
            pool.heads[cls] = block->next;
            ::operator delete(block, BlockSize(cls));
        }
        pool.counts[cls] = 0;
    }
}

// Gives the thread's cached frames back to the heap when the thread ends.
struct PoolCloser {
    bool armed = false;
    ~PoolCloser()
    {
        t_pool.closed = true;
        Drain(t_pool);
    }
};
thread_local PoolCloser t_closer;

} // namespace

void* AllocateRoutineFrame(std::size_t size)
{
    const std::size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
    if (cls >= kClasses) {
        return ::operator new(size);
    }
    Pool& pool = t_pool;
    if (FreeBlock* block = pool.heads[cls]) {
        VALDRENN_UNPOISON(block, BlockSize(cls));
        pool.heads[cls] = block->next;
        --pool.counts[cls];
        ++pool.reused;
        return block;
    }
    ++pool.fromHeap;
    return ::operator new(BlockSize(cls));
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept
{
    if (frame == nullptr) {
        return;
    }
    const std::size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
    if (cls >= kClasses) {
        ::operator delete(frame, size);
        return;
    }
    Pool& pool = t_pool;
    if (pool.closed || pool.counts[cls] >= kLimits[cls]) {
        ::operator delete(frame, BlockSize(cls));
        return;
    }
    if (!pool.armed) {
        // First frame this thread keeps: set up the closer that drains the
        // lists when the thread ends.
        pool.armed = true;
        t_closer.armed = true;
    }
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = pool.heads[cls];
    pool.heads[cls] = block;
    ++pool.counts[cls];
    VALDRENN_POISON(block, BlockSize(cls));
}

RoutineFramePoolStats RoutineFramePoolStatsOfThisThread()
{
    const Pool& pool = t_pool;
    RoutineFramePoolStats stats;
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        stats.cached += pool.counts[cls];
    }
    stats.reused = pool.reused;
    stats.fromHeap = pool.fromHeap;
    return stats;
}

} // namespace engine::detail
