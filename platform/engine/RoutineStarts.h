// How many routines the routine runner has started (Coroutine.h), for code
// that schedules work of its own among the routines: two equal readings mean
// that no routine took a place in the resume order in between, so work
// queued between them may share the place of one routine and still run
// exactly where separate routines would have run. Main thread only.
#pragma once

#include <cstdint>

namespace engine::detail {

// Every Routines::Start given a routine to run counts, also one that ended
// in its first step.
std::uint64_t RoutineStartCount();

} // namespace engine::detail
