#include "framework/DataLog.h"

#include <cstdio>
#include <mutex>
#include <string>

#if __has_include("platform/engine/Debug.cpp")
#include "platform/engine/Debug.h"
#define VALDRENN_HAVE_ENGINE_LOG 1
#endif

namespace VelkoCore {

namespace {
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
DataLog::Sink& CurrentSink() {
    static DataLog::Sink sink;
    return sink;
}
}  // namespace

void DataLog::Error(std::string_view message) {
    Sink sink;
    {
        std::lock_guard lock(SinkMutex());
        sink = CurrentSink();
    }
    if (sink) {
        sink(message);
        return;
    }
#ifdef VALDRENN_HAVE_ENGINE_LOG
    engine::Debug::LogError(message);
#else
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
#endif
}

DataLog::Sink DataLog::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

}  // namespace VelkoCore
