// The allocator of routine coroutine frames. Frames are recycled through
// per-thread free lists by size class (64-byte steps up to 2 KiB; bigger
// frames go to the global heap), so starting a routine of a shape that ran
// before takes no heap allocation. A frame may be freed on another thread
// than the one that allocated it: it then joins that thread's lists. Each
// list keeps a bounded number of frames (at most about 512 KiB per size
// class and thread); the rest go back to the heap, as does everything a
// thread holds when it ends. In AddressSanitizer builds a pooled frame is
// poisoned while it waits for reuse, so a stale access is still reported.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::detail {

void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

// What the calling thread's pool did so far (for tests and summaries).
struct RoutineFramePoolStats {
    std::size_t cached = 0;     // frames waiting for reuse
    std::uint64_t reused = 0;   // allocations served from the lists
    std::uint64_t fromHeap = 0; // allocations the lists could not serve
};
RoutineFramePoolStats RoutineFramePoolStatsOfThisThread();

} // namespace engine::detail
