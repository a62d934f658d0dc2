#include "framework/DataLog.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/engine/Debug.h"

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
    engine::Debug::LogError(message);
}

DataLog::Sink DataLog::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

}  // namespace VelkoCore
