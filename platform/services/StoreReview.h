// StoreReview: the store's in-app review prompt as the game sees it. The game
// only asks for the prompt; the store decides whether it appears. The
// stand-in records each request; tests read and clear the record, or
// install their own prompt. Main thread only.
#pragma once

#include <cstddef>

namespace engine::services {

class IStoreReviewPrompt {
public:
    virtual ~IStoreReviewPrompt() = default;
    virtual void RequestReview() = 0;
};

// The recording stand-in, installed by default.
class RecordingStoreReviewPrompt final : public IStoreReviewPrompt {
public:
    void RequestReview() override { ++_requests; }
    std::size_t Requests() const { return _requests; }
    void Clear() { _requests = 0; }

private:
    std::size_t _requests = 0;
};

class StoreReview {
public:
    // The installed prompt; the recording stand-in when none was installed.
    static IStoreReviewPrompt& Prompt();
    // Installs `prompt` (null: back to the recording stand-in).
    static void Install(IStoreReviewPrompt* prompt);
    static void RequestReview() { Prompt().RequestReview(); }
    // The recording stand-in (whatever is installed).
    static RecordingStoreReviewPrompt& Recorder();
};

} // namespace engine::services
