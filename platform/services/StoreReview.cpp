#include "platform/services/StoreReview.h"

namespace engine::services {

namespace {
IStoreReviewPrompt*& Installed()
{
    static IStoreReviewPrompt* installed = nullptr;
    return installed;
}
} // namespace

RecordingStoreReviewPrompt& StoreReview::Recorder()
{
    static RecordingStoreReviewPrompt recorder;
    return recorder;
}

IStoreReviewPrompt& StoreReview::Prompt()
{
    IStoreReviewPrompt* installed = Installed();
    return installed != nullptr ? *installed : Recorder();
}

void StoreReview::Install(IStoreReviewPrompt* prompt) { Installed() = prompt; }

} // namespace engine::services
