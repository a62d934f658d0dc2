/*
 * Completes or releases the state that all copies of a handle share, each at most once, and works
 * out download progress.
 */
#include "platform/engine/assets/AsyncOperation.h"

#include "platform/engine/EngineState.h"

namespace engine {

const char* AsyncOperationStatusName(AsyncOperationStatus status)
{
    switch (status) {
    case AsyncOperationStatus::None: return "None";
    case AsyncOperationStatus::Succeeded: return "Succeeded";
    case AsyncOperationStatus::Failed: return "Failed";
    }
    return "None";
}

float DownloadStatus::Percent() const
{
    // A total of 0 would divide by zero, so IsDone alone picks 1 or 0.
    if (TotalBytes <= 0) {
        return IsDone ? 1.0f : 0.0f;
    }
    return static_cast<float>(static_cast<double>(DownloadedBytes) / static_cast<double>(TotalBytes));
}

namespace detail {

void OperationState::Complete(AsyncOperationStatus result)
{
    if (done) {
        return;
    }
    done = true;
    status = result;
    download.IsDone = true;
    std::vector<std::function<void()>> callbacks;
    // Swapped out first, so the callbacks and their captures die on return, not with the state.
    callbacks.swap(completed);
    for (auto& callback : callbacks) {
        CallHook(callback);
    }
}

void OperationState::Release()
{
    if (released) {
        return;
    }
    // Set before the clean-up runs, so a nested Release returns at once.
    released = true;
    if (onRelease) {
        auto cleanUp = std::move(onRelease);
        onRelease = nullptr;
        cleanUp();
    }
}

} // namespace detail
} // namespace engine
