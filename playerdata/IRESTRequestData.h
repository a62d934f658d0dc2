// IRESTRequestData: what the table helpers need of a server-backed record to
// load, check, cache, difference and commit it without knowing its content
// type. CommitState names the three points of a save a record is told about.
// Main thread, except the jobs that JsonJob, CommitStartJob and
// CommitSuccessJob return, which a worker-thread save runs on a worker.
#pragma once

#include "playerdata/records/DeepCloneType.h"
#include "platform/system/DateTime.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

enum class CommitState : std::int32_t { Start = 0, Success = 1, Failed = 2 };
BOOST_DESCRIBE_ENUM(CommitState, Start, Success, Failed)

// The JSON a save posts, as a worker job makes it.
struct SaveJson {
    std::string Json;
    // The whole content although a difference was asked for: the
    // difference could not express a member that was removed (or reset to
    // its default, which the writer leaves out), so the content replaces the
    // server's instead of being merged into it.
    bool Whole = false;
};

// What the worker half of a worker-thread save's commit start hands back to
// the record (see IRESTRequestData::CommitStartJob).
struct PreparedCommit {
    // What GetJson would return.
    SaveJson Json;
    // The whole content text, as ContentText gives it once the commit is open.
    std::optional<std::string> Content;
    // The record's own part (its trees); only the record reads it.
    std::shared_ptr<const void> State;
};

class IRESTRequestData {
public:
    virtual ~IRESTRequestData() = default;

    virtual engine::DateTime GetUpdatedAt() const = 0;
    virtual std::int32_t GetVersion() const = 0;
    virtual void SetVersion(std::int32_t version) = 0;
    // Opens (Start) or closes (Success, Failed) a save. A state outside the
    // enumeration throws std::out_of_range naming "state".
    virtual void Commit(CommitState state, DeepCloneType deepCloneType) = 0;
    // The content JSON to post: the difference against the last saved
    // content when differenceOnly, else the whole content.
    virtual std::string GetJson(bool differenceOnly, DeepCloneType deepCloneType) = 0;
    // Whether the last GetJson(true, ...) gave the whole content (SaveJson::Whole).
    virtual bool PostsWholeContent() const = 0;
    // After Commit(Start) on the main thread: a job that makes what GetJson
    // would return from the commit's own copies. It reads nothing the main
    // thread changes and writes nothing of the record, so it may run on any
    // thread and outlive the save that started it.
    virtual std::function<SaveJson()> JsonJob(bool differenceOnly, DeepCloneType deepCloneType) = 0;
    // Commit(Start) and the JSON of a worker-thread save, split so that the
    // main thread only takes the copies: this (main thread) copies what the
    // job needs and returns a job that makes the content text and the JSON
    // from those copies alone (any thread; it may outlive the save). Passing
    // the job's result to FinishCommitStart (main thread) then opens the
    // commit as Commit(Start) followed by GetJson would have. By default the
    // commit opens here and the job only runs JsonJob.
    virtual std::function<PreparedCommit()> CommitStartJob(bool differenceOnly, DeepCloneType deepCloneType)
    {
        Commit(CommitState::Start, deepCloneType);
        std::function<SaveJson()> json = JsonJob(differenceOnly, deepCloneType);
        std::optional<std::string> content = ContentText();
        if (!json) {
            return {};
        }
        return [json = std::move(json), content = std::move(content)] {
            return PreparedCommit{json(), content, nullptr};
        };
    }
    virtual void FinishCommitStart(PreparedCommit prepared) { (void)prepared; }
    // After a successful post and before Commit(Success): a job (any thread)
    // that builds from the open commit what Commit(Success) installs as the
    // next base of the differences, so that the commit itself only swaps it
    // in; a job that has not finished by then is ignored. Empty when the
    // record has nothing to prepare.
    virtual std::function<void()> CommitSuccessJob() { return {}; }
    // The change a save would post now, made without opening a commit (one
    // may be open for a save in flight): the live content against the last
    // saved content, as GetJson(differenceOnly) would give it then, and the
    // whole live content text. Main thread. None when the record cannot say
    // (the default) or holds no content.
    virtual std::optional<PreparedCommit> PendingChange(bool differenceOnly)
    {
        (void)differenceOnly;
        return std::nullopt;
    }
    // Whether the content is parsed and cached (false before Cache or after
    // a caching failure).
    virtual bool HasCachedContent() const = 0;
    // Parses the received data and builds the cached content.
    virtual void Cache() = 0;
    // Whether the received digest matches the received data.
    virtual bool Validate() const = 0;
    // The content JSON text held: as received by the load, or the whole
    // content of the save after Commit(Start); none without content.
    virtual std::optional<std::string> ContentText() const = 0;
    virtual void SetDirty(bool dirty) = 0;
    virtual bool GetDirty() const = 0;
    // Logout: forgets the parsed content and the dirty mark.
    virtual void Reset() = 0;
    // Runs once after every table of the player has loaded.
    virtual void AllDataLoaded() = 0;
};

}  // namespace Valdrenn
