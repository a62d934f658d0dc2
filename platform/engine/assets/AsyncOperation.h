// AsyncOperationHandle<T>: the handle of one asynchronous catalog operation.
// Copies share the operation. An operation completes once, on the main
// thread, inside a frame (never in the call that started it), with a status
// and a result; the completion callbacks run then, each once.
//
// A released handle (Release on any copy) reads as invalid in every copy;
// its completion callbacks still run if it completes later, but its result
// must not be used. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class AsyncOperationStatus { None, Succeeded, Failed };
const char* AsyncOperationStatusName(AsyncOperationStatus status);

struct DownloadStatus {
    std::int64_t TotalBytes = 0;
    std::int64_t DownloadedBytes = 0;
    bool IsDone = false;
    // DownloadedBytes / TotalBytes; 1 when there is nothing to download and
    // the operation is done, else 0.
    float Percent() const;
};

namespace detail {
struct OperationState {
    virtual ~OperationState() = default;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    bool done = false;
    bool released = false;
    DownloadStatus download;
    std::string error;
    std::vector<std::function<void()>> completed;
    std::function<void()> onRelease; // the catalog's clean-up, run once
    // Sets the status and runs the callbacks (once; later calls are ignored).
    void Complete(AsyncOperationStatus result);
    void Release();
};
template <class T>
struct TypedOperationState final : OperationState {
    T result{};
};
} // namespace detail

template <class T>
class AsyncOperationHandle {
public:
    using State = detail::TypedOperationState<T>;

    AsyncOperationHandle() = default;
    explicit AsyncOperationHandle(std::shared_ptr<State> state) : _state(std::move(state)) {}
    static AsyncOperationHandle Make() { return AsyncOperationHandle(std::make_shared<State>()); }

    // Names an operation that was not released.
    bool IsValid() const { return _state && !_state->released; }
    bool IsDone() const { return _state && _state->done; }
    AsyncOperationStatus Status() const { return _state ? _state->status : AsyncOperationStatus::None; }
    bool Succeeded() const { return Status() == AsyncOperationStatus::Succeeded; }
    // The result; T's default before completion, on failure and for an
    // empty handle.
    const T& Result() const
    {
        static const T none{};
        return _state ? _state->result : none;
    }
    const std::string& OperationException() const
    {
        static const std::string none;
        return _state ? _state->error : none;
    }
    DownloadStatus GetDownloadStatus() const { return _state ? _state->download : DownloadStatus{}; }
    float PercentComplete() const { return IsDone() ? 1.0f : GetDownloadStatus().Percent(); }

    // Runs `callback` once when the operation completes; at once when it is
    // already done. Ignored on an empty handle.
    void Completed(std::function<void(const AsyncOperationHandle&)> callback)
    {
        if (!_state || !callback) {
            return;
        }
        if (_state->done) {
            callback(*this);
            return;
        }
        std::weak_ptr<State> weak = _state;
        _state->completed.push_back([weak, cb = std::move(callback)] {
            if (auto state = weak.lock()) {
                cb(AsyncOperationHandle(state));
            }
        });
    }

    // Lets the operation go: every copy reads invalid, and a load's asset
    // is released once.
    void Release() const
    {
        if (_state) {
            _state->Release();
        }
    }

    // Catalog side.
    State* state() const { return _state.get(); }
    const std::shared_ptr<State>& shared() const { return _state; }
    friend bool operator==(const AsyncOperationHandle& a, const AsyncOperationHandle& b) { return a._state == b._state; }

private:
    std::shared_ptr<State> _state;
};

} // namespace engine
