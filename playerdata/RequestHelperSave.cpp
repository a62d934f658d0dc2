// The table saves: the main-thread save and the worker-thread save with its
// failure path.
#include "playerdata/RequestHelper.h"

#include "framework/Logger.h"
#include "framework/RESTPost.h"
#include "framework/RestResponse.h"
#include "framework/VelkoTime.h"
#include "framework/WaitForThreadedTask.h"
#include "playerdata/RequestChangelogQueue.h"
#include "playerdata/VelkoDatabaseObject.h"
#include "platform/engine/Debug.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <utility>

namespace Valdrenn {

namespace request_helper_detail {

namespace {

// The end of every failed save: the record is dirty again (the next save
// posts it), its commit closed as failed, and the caller told `result`.
void SaveFailed(IRESTRequestData& record, DeepCloneType copy, const std::function<void(int)>& onSaved, int result)
{
    record.SetDirty(true);
    record.Commit(CommitState::Failed, copy);
    if (onSaved) {
        onSaved(result);
    }
}

}  // namespace

}  // namespace request_helper_detail

namespace helper = request_helper_detail;

int& RequestHelperBase::SaveDataFallbackAtFailCount()
{
    static int count = 0;
    return count;
}

engine::Routine RequestHelperBase::RequestSaveData(bool partial, std::function<void(int)> onSaved, bool autoStart)
{
    if (TableSaveSettings::Current().SaveDataWithThreads) {
        return SaveDataUsingThreads(partial, std::move(onSaved), autoStart);
    }
    return SaveDataWithoutThreads(partial, std::move(onSaved), autoStart);
}

namespace {

// The end of an accepted post (see SaveSucceeded); `removeEntry` takes the
// save's entry out of the journal.
void FinishAccepted(IRESTRequestData& record, DeepCloneType copy, const std::string& typeName,
    const std::function<void()>& removeEntry, const std::optional<std::string>& answer,
    const std::function<void(int)>& onSaved, engine::Event<>& saveAction)
{
    // The save began only with a version that has a successor.
    record.SetVersion(helper::NextVersion(record.GetVersion()).value_or(record.GetVersion()));
    record.Commit(CommitState::Success, copy);
    removeEntry();
    VelkoCore::Logger::Core().Log(fmt::format("Successfully saved {} as version {}", typeName, record.GetVersion()));
    // The server holds the save whatever a listener does: the caller hears
    // the result once, and a listener's error is only logged.
    try {
        if (onSaved) {
            onSaved(helper::ParseResult(answer));
        }
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
    }
    try {
        saveAction.Invoke();
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
    }
}

}  // namespace

void RequestHelperBase::SaveSucceeded(IRESTRequestData& record, DeepCloneType copy, const RequestChangelog& entry,
    const std::optional<std::string>& answer, const std::function<void(int)>& onSaved)
{
    FinishAccepted(record, copy, _typeName, [&entry] { helper::JournalRemove(entry); }, answer, onSaved, SaveAction);
}

bool RequestHelperBase::JournalPendingChange()
{
    const std::shared_ptr<IRESTRequestData> record = _record;
    if (!record || !record->GetDirty()) {
        return false;
    }
    const std::optional<std::int32_t> next = helper::NextVersion(record->GetVersion());
    if (!next) {
        return false;  // the save itself reports a version without a successor
    }
    try {
        const std::optional<PreparedCommit> change = record->PendingChange(true);
        if (!change || change->Json.Json == "null") {
            return false;
        }
        const std::string hash = helper::ContentDigest(change->Content);
        std::vector<RequestChangelog>& journal = RequestChangelog::LoadAll();
        const auto held = std::find_if(journal.begin(), journal.end(),
            [this](const RequestChangelog& e) { return e.TypeName == _typeName; });
        if (held != journal.end() && held->Version == *next && !hash.empty() && held->ContentHash == hash) {
            return true;  // that change is journaled already
        }
        const VelkoCore::RESTParams form = helper::BuildSaveForm(change->Json.Json, record->GetVersion(),
            record->GetUpdatedAt(), !change->Json.Whole, TableSaveSettings::Current());
        RequestChangelog entry = helper::JournalEntry(_typeName, *next, change->Json.Json, _setPath, form, hash);
        return RequestChangelog::Save(entry);
    } catch (const std::exception& error) {
        // The table stays dirty and its next save posts it.
        VelkoCore::Logger::Core().LogException(error);
        return false;
    }
}

engine::Routine RequestHelperBase::SaveDataWithoutThreads(bool partial, std::function<void(int)> onSaved, bool autoStart)
{
    (void)autoStart;
    const std::shared_ptr<IRESTRequestData> record = _record;
    if (!record) {
        if (onSaved) {
            onSaved(0);
        }
        co_return;
    }
    const TableSaveSettings settings = TableSaveSettings::Current();
    const DeepCloneType copy = DeepCloneType::Disabled;
    if (!helper::NextVersion(record->GetVersion())) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "[{}] The table's version {} has no successor: nothing is posted.", _typeName, record->GetVersion()));
        if (onSaved) {
            onSaved(0);
        }
        co_return;
    }
    record->SetDirty(false);
    record->Commit(CommitState::Start, copy);
    const std::string json = record->GetJson(partial, copy);
    if (json == "null") {
        // No content to post: nothing changed, so the record stays clean.
        if (onSaved) {
            onSaved(0);
        }
        co_return;
    }
    VelkoCore::RESTParams form;
    try {
        form = helper::BuildSaveForm(
            json, record->GetVersion(), record->GetUpdatedAt(), partial && !record->PostsWholeContent(), settings);
    } catch (const std::exception& error) {
        // A compressor that fails (or is not plugged in) must not lose the
        // change: the table stays dirty for the next save.
        VelkoCore::Logger::Core().LogException(error);
        helper::SaveFailed(*record, copy, onSaved, 0);
        co_return;
    }
    RequestChangelog entry = helper::JournalEntry(
        _typeName, record->GetVersion() + 1, json, _setPath, form, helper::ContentDigest(record->ContentText()));
    helper::JournalSave(entry);
    const double elapsed = (::VelkoTime::CurrentServerTime() - _lastRequestTime).TotalSeconds();
    if (elapsed < settings.SaveDataRequestLimitationTime) {
        helper::SaveFailed(*record, copy, onSaved, -1);
        co_return;
    }
    auto response = std::make_shared<std::optional<VelkoCore::RestResponse>>();
    VelkoCore::RESTPost<VelkoCore::RestResponse> post(
        _setPath, form, [response](std::optional<VelkoCore::RestResponse> answer) { *response = std::move(answer); });
    co_yield post;
    _lastRequestTime = ::VelkoTime::CurrentServerTime();
    if (!*response || (*response)->HasError()) {
        helper::SaveFailed(*record, copy, onSaved, 0);
        co_return;
    }
    SaveSucceeded(*record, copy, entry, (*response)->ResponseData, onSaved);
}

namespace {

// What the form job of one worker-thread save hands back. Written by the
// worker only; read by the main thread only once Done is set.
struct PreparedSave {
    std::uint64_t Generation = 0;
    PreparedCommit Commit;
    VelkoCore::RESTParams Form;
    std::int32_t StampT = 0;  // version + 1 as the form's "version" field holds it; 0 without a form
    std::string ContentHash;
    std::exception_ptr Error;
    std::atomic<bool> Done{false};
};

// Waits until a queued journal write is made and written, at most `seconds`
// (Store then makes and writes it on the main thread).
class JournalEncoded final : public engine::CustomYieldInstruction {
public:
    JournalEncoded(std::shared_ptr<RequestChangelog::QueuedWrite> write, double seconds)
        : _write(std::move(write)),
          _until(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(std::max(seconds, 0.0))))
    {
    }
    bool keepWaiting() override { return !_write->IsEncoded() && std::chrono::steady_clock::now() < _until; }

private:
    std::shared_ptr<RequestChangelog::QueuedWrite> _write;
    std::chrono::steady_clock::time_point _until;
};

}  // namespace

engine::Routine RequestHelperBase::SaveDataUsingThreads(bool partial, std::function<void(int)> onSaved, bool autoStart)
{
    const std::shared_ptr<IRESTRequestData> record = _record;
    if (!record) {
        if (onSaved) {
            onSaved(0);
        }
        co_return;
    }
    const TableSaveSettings settings = TableSaveSettings::Current();
    const DeepCloneType copy = settings.SaveDataDeepCloneType;
    if (!helper::NextVersion(record->GetVersion())) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "[{}] The table's version {} has no successor: nothing is posted.", _typeName, record->GetVersion()));
        if (onSaved) {
            onSaved(0);
        }
        co_return;
    }
    const std::uint64_t generation = ++_saveGeneration;
    record->SetDirty(false);
    const std::int32_t stampA = record->GetVersion() + 1;
    // The copies are made here, on the main thread that changes the content;
    // the job reads only them.
    std::function<PreparedCommit()> job;
    try {
        job = record->CommitStartJob(partial, copy);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
    }
    if (!job) {
        engine::Routine fail = FailThreadedSave(record, copy, false, nullptr, partial, onSaved, autoStart);
        co_yield std::move(fail);
        co_return;
    }
    auto prepared = std::make_shared<PreparedSave>();
    prepared->Generation = generation;
    const std::int32_t version = record->GetVersion();
    const engine::DateTime updatedAt = record->GetUpdatedAt();
    VelkoCore::WaitForThreadedTask<> formJob(
        [prepared, job = std::move(job), version, updatedAt, partial, settings]() mutable {
            try {
                // The job's copies of the content are let go here, on the
                // worker, once it has run, not with the wait on the main thread.
                std::function<PreparedCommit()> run = std::exchange(job, {});
                prepared->Commit = run();
                run = nullptr;
                // The whole content the commit copied, digested with the form.
                prepared->ContentHash = helper::ContentDigest(prepared->Commit.Content);
                const SaveJson& json = prepared->Commit.Json;
                if (json.Json != "null") {
                    prepared->Form =
                        helper::BuildSaveForm(json.Json, version, updatedAt, partial && !json.Whole, settings);
                    prepared->StampT = version + 1;
                }
            } catch (...) {
                prepared->Error = std::current_exception();
            }
            prepared->Done.store(true, std::memory_order_release);
        },
        engine::TimeSpan::FromSeconds(settings.SaveDataWithThreadsTimeoutInSeconds));
    co_yield formJob;
    // A budget of 0 s never waits for the worker: its result is not read
    // even when it happens to be ready, so such a save falls back the same
    // way on every run.
    const bool done = settings.SaveDataWithThreadsTimeoutInSeconds > 0.0 &&
                      prepared->Done.load(std::memory_order_acquire);
    if (!done || prepared->Error || prepared->Generation != _saveGeneration) {
        // Not finished in time (the job goes on into its own state, which
        // nobody reads any more), or it failed.
        engine::Routine fail = FailThreadedSave(record, copy, !done, done ? prepared->Error : nullptr, partial,
            onSaved, autoStart);
        co_yield std::move(fail);
        co_return;
    }
    const SaveJson posted = prepared->Commit.Json;
    // The job's copies and texts open the commit, as Commit(Start) would.
    record->FinishCommitStart(std::move(prepared->Commit));
    const std::int32_t stampB = record->GetVersion() + 1;
    if (stampB != stampA || stampB != prepared->StampT) {
        engine::Debug::LogException(helper::SaveReport(
            fmt::format("[v2-changelog] A{} - B{} - T{}", stampA, stampB, prepared->StampT)));
        record->Commit(CommitState::Failed, copy);
        engine::Routine rerun = SaveDataWithoutThreads(partial, onSaved, autoStart);
        co_yield std::move(rerun);
        co_return;
    }
    if (partial && posted.Whole) {
        // The record tells the main-thread path the same thing through GetJson.
        VelkoCore::Logger::Core().Log(fmt::format("[{}] A removed member: posting the whole content.", _typeName));
    }
    RequestChangelog entry = helper::JournalEntry(
        _typeName, stampA, posted.Json, _setPath, prepared->Form, prepared->ContentHash);
    // The journal's text is made on a worker; it is in the store before
    // anything else happens to the save.
    // A change asked to be saved while the job ran is journaled already, on
    // the same base and with this save's content in it: this save's own
    // entry would replace it with older content, so it is not written.
    const bool changeJournaled = record->GetDirty() && JournalPendingChange();
    if (!changeJournaled) {
        if (std::shared_ptr<RequestChangelog::QueuedWrite> journal = helper::JournalSaveQueued(entry)) {
            JournalEncoded encoded(journal, settings.SaveDataWithThreadsTimeoutInSeconds);
            co_yield encoded;
            journal->Store();
        }
    }
    const double elapsed = (::VelkoTime::CurrentServerTime() - _lastRequestTime).TotalSeconds();
    if (elapsed < settings.SaveDataRequestLimitationTime) {
        helper::SaveFailed(*record, copy, onSaved, -1);
        co_return;
    }
    // The next base is made from the committed content on a worker while
    // the post is under way (it is used only when the post is accepted);
    // the commit itself writes the live record, which game code changes on
    // this thread, so it runs here. A base not made within the time-out is
    // ignored and the commit makes it here instead, so an accepted save is
    // never posted again.
    std::optional<VelkoCore::WaitForThreadedTask<>> commitJob;
    if (std::function<void()> baseJob = record->CommitSuccessJob()) {
        commitJob.emplace(std::move(baseJob), engine::TimeSpan::FromSeconds(settings.SaveDataWithThreadsTimeoutInSeconds));
    }
    auto response = std::make_shared<std::optional<VelkoCore::RestResponse>>();
    VelkoCore::RESTPost<VelkoCore::RestResponse> post(_setPath, prepared->Form,
        [response](std::optional<VelkoCore::RestResponse> answer) { *response = std::move(answer); });
    co_yield post;
    _lastRequestTime = ::VelkoTime::CurrentServerTime();
    if (!*response || (*response)->HasError()) {
        helper::SaveFailed(*record, copy, onSaved, 0);
        co_return;
    }
    if (commitJob) {
        co_yield *commitJob;
    }
    // The entry leaves the journal list at once; a worker writes the list
    // without it. Until that write is in the store the entry stays there,
    // which loses nothing: the next sign-in finds the server holding its
    // save and drops it.
    std::shared_ptr<RequestChangelog::QueuedWrite> removal;
    FinishAccepted(*record, copy, _typeName,
        [&] {
            try {
                removal = RemoveQueued(entry);
            } catch (const std::exception& error) {
                VelkoCore::Logger::Core().LogException(error);
            }
        },
        (*response)->ResponseData, onSaved, SaveAction);
    if (removal) {
        // The routine ends once the write is done, so no worker is left
        // writing to the store after it.
        JournalEncoded written(removal, settings.SaveDataWithThreadsTimeoutInSeconds);
        co_yield written;
        removal->Store();
    }
}

engine::Routine RequestHelperBase::FailThreadedSave(std::shared_ptr<IRESTRequestData> record, DeepCloneType copy,
    bool timedOut, std::exception_ptr error, bool partial, std::function<void(int)> onSaved, bool autoStart)
{
    const TableSaveSettings settings = TableSaveSettings::Current();
    engine::Debug::LogException(helper::SaveReport(fmt::format(
        "[v2] Saving Failed - {} - t/o={}, exception={}", _setPath, timedOut ? "True" : "False", error ? "True" : "False")));
    if (error) {
        engine::Debug::LogException(error);
    }
    if (settings.SaveDataOverrideFallbackWithThreads) {
        if (++SaveDataFallbackAtFailCount() >= settings.SaveDataFallbackAtFailCount) {
            TableSaveSettings::SetSaveDataWithThreads(*settings.SaveDataOverrideFallbackWithThreads);
            VelkoCore::Logger::Core().Log(std::string("Args Set SaveDataWithThreads default to: ")
                + (*settings.SaveDataOverrideFallbackWithThreads ? "True" : "False"));
        }
    }
    record->Commit(CommitState::Failed, copy);
    if (settings.SaveDataCanFallbackToNoThreads) {
        engine::Routine rerun = SaveDataWithoutThreads(partial, std::move(onSaved), autoStart);
        co_yield std::move(rerun);
        co_return;
    }
    helper::SaveFailed(*record, copy, onSaved, 0);
}


}  // namespace Valdrenn
