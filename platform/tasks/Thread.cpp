#include "platform/tasks/Thread.h"

#include <pthread.h>

namespace engine::tasks {

namespace {
thread_local std::string tlsName;
}

void SetCurrentThreadName(std::string_view name) {
    tlsName.assign(name);
    // Linux limits thread names to 15 characters plus the terminator.
    std::string shortName(name.substr(0, 15));
    pthread_setname_np(pthread_self(), shortName.c_str());
}

const std::string& CurrentThreadName() { return tlsName; }

} // namespace engine::tasks
