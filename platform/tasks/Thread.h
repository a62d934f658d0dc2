// Thread names, for logs and debuggers.
#pragma once

#include <string>
#include <string_view>

namespace engine::tasks {

// Names the calling thread. The OS sees at most 15 characters; the full name
// is kept for CurrentThreadName().
void SetCurrentThreadName(std::string_view name);
// The name given with SetCurrentThreadName, or "" for an unnamed thread.
const std::string& CurrentThreadName();

} // namespace engine::tasks
