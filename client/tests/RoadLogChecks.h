// What a client run may log at exception level without a fault: thread-pool
// work still queued when the quit cancels the shared token is logged as a
// cancellation, as the task layer does by design.
#pragma once

#include "platform/engine/Debug.h"

#include <string>

namespace Valdrenn::testing {

inline bool QuitCancellation(const engine::LogMessage& message)
{
    return message.type == engine::LogType::Exception
           && message.message.find("TaskCanceledException: A task was canceled.") != std::string::npos;
}

// An error, exception or assert line other than the quit's cancellation.
inline bool ErrorLine(const engine::LogMessage& message)
{
    if (QuitCancellation(message)) return false;
    return message.type == engine::LogType::Error || message.type == engine::LogType::Exception
           || message.type == engine::LogType::Assert;
}

}  // namespace Valdrenn::testing
