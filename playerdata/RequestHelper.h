// The table helpers: RequestHelper<T> holds one player table (T, a
// VelkoDatabaseObject) bound to one REST path used both to load and to save
// it. IRequestHelper and RequestHelperBase are the non-generic faces the save
// object keeps its helpers under.
//
//   RequestHelper<UserDataDB> helper("v2/user/dataV2");
//   co_yield helper.GetData(&journal, false, [](std::shared_ptr<UserDataDB> table) { ... });
//   co_yield helper.RequestSaveData(true, [](int result) { ... }, false);
//
// Loads GET the path through the REST layer (session id and bearer token
// added by it), check the digest and cache the record. Saves post the form
// fields "data", "hash", optional "lz4"/"zlib", "version", "updated_at" and
// "partial" and commit the record; each save is written to the pending-change
// journal (RequestChangelog) before it is posted and removed once accepted.
// Routines run on the main thread and are hosted by the game manager's
// object when one exists (else free); the helper must outlive the routines it
// starts.
//
// All of it is RequestHelperBase, over the untyped table interface
// (IRESTRequestData): loads in RequestHelper.cpp, saves in
// RequestHelperSave.cpp, the save form and journal pieces in
// RequestHelperForms.cpp. RequestHelper<T> only reads the answer as T and
// hands out typed records.
#pragma once

#include "framework/RESTGet.h"
#include "playerdata/IRESTRequestData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/TableSaveSettings.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Valdrenn {

namespace request_helper_detail {

// How a helper reads its record type and holds the rows it read, as a small
// table per type: the load routines are compiled once, not per record type.
struct RowType {
    // One row, and (helpers of argument-keyed rows) a list of rows.
    const VelkoCore::rest_detail::ResultType* row = nullptr;
    const VelkoCore::rest_detail::ResultType* list = nullptr;
    std::shared_ptr<IRESTRequestData> (*adopt)(std::shared_ptr<void> row) = nullptr;
    std::vector<std::shared_ptr<IRESTRequestData>> (*adoptList)(void* rows) = nullptr;
};

template <class T>
std::shared_ptr<IRESTRequestData> AdoptRow(std::shared_ptr<void> row)
{
    return std::static_pointer_cast<T>(std::move(row));
}

template <class T>
inline constexpr RowType TableRowType{&VelkoCore::rest_detail::ResultTypeFor<T>, nullptr, &AdoptRow<T>, nullptr};

}  // namespace request_helper_detail

class IRequestHelper {
public:
    virtual ~IRequestHelper() = default;
    // Server time of the last save post.
    virtual engine::DateTime LastRequestTime() const = 0;
    virtual void SetLastRequestTime(engine::DateTime value) = 0;
    // Forgets the loaded record (its own Reset runs first).
    virtual void Reset() = 0;
    // Runs the record's after-load hook when a record is held.
    virtual void AllDataLoaded() = 0;
};

// The helper of one table, whatever its record type.
class RequestHelperBase : public IRequestHelper {
public:
    // JSON length (characters) from which a save tries compression.
    static constexpr std::size_t MinJsonLimit = 500;

    using RecordCallback = std::function<void(std::shared_ptr<IRESTRequestData>)>;

    RequestHelperBase(const RequestHelperBase&) = delete;
    RequestHelperBase& operator=(const RequestHelperBase&) = delete;

    const std::string& GetPath() const { return _getPath; }
    const std::string& SetPath() const { return _setPath; }

    // Raised on the main thread after every successful save.
    engine::Event<> SaveAction;

    engine::DateTime LastRequestTime() const override { return _lastRequestTime; }
    void SetLastRequestTime(engine::DateTime value) override { _lastRequestTime = value; }
    void Reset() override;
    void AllDataLoaded() override;

    // The current record, or null before a load.
    IRESTRequestData* GetRequestData() const { return _record.get(); }
    // Whether a record is held and its content is cached.
    bool HasContent() const { return _record && _record->HasCachedContent(); }

    // Replays of a journal entry the load makes (2 s apart) before it gives
    // up: the load then reports no record, so sign-in stops with an error
    // instead of waiting on a server that keeps refusing, and the entry stays
    // in the journal for the next sign-in.
    static constexpr int MaxReplayAttempts = 3;
    static constexpr float ReplayRetrySeconds = 2.0f;

    // The load routine of RequestHelper::GetData over the untyped record.
    engine::Routine GetRequestDataRoutine(std::vector<RequestChangelog>* changelogs, bool forceUpdate,
        RecordCallback dataEvent)
    {
        return GetDataUntyped(changelogs, forceUpdate, std::move(dataEvent));
    }

    // Saves the current record (only its difference when partial) and calls
    // onSaved once with the result: the server's integer answer after a
    // successful post (0 when it is not an integer), 0 when nothing could be
    // posted or the post failed, -1 when the rate limit refused it. Runs the
    // worker-thread save when the design switch SaveDataWithThreads is on,
    // else the main-thread save. The record is not dirty while the post is
    // under way and dirty again after any failure, so the next save posts it
    // again. A partial save whose difference cannot express a removed member
    // posts the whole content, not marked partial, so the server replaces
    // its copy instead of merging into it.
    engine::Routine RequestSaveData(bool partial, std::function<void(int)> onSaved, bool autoStart);

    // The main-thread save.
    engine::Routine SaveDataWithoutThreads(bool partial, std::function<void(int)> onSaved, bool autoStart);

    // The worker-thread save: the record's content is copied on the main
    // thread (a deep copy; with Disabled too) and only those copies are
    // serialised, differenced, compressed and digested on a worker thread,
    // bounded by SaveDataWithThreadsTimeoutInSeconds; the post and the
    // commit run on the main thread, the commit's parse of the next base on
    // a worker (parsed on the main thread when that job is late). A job that outlives its time-out writes
    // only into its own abandoned state, never into the record. A version
    // change during the job (or a job that produced no form) reruns the save
    // on the main thread; a failed or timed-out job reruns it there when
    // SaveDataCanFallbackToNoThreads, else reports 0.
    engine::Routine SaveDataUsingThreads(bool partial, std::function<void(int)> onSaved, bool autoStart);

    // Writes the change a partial save of the dirty table would post now to
    // the pending-change journal, built on the last accepted version, and
    // posts nothing: a change asked to be saved while an earlier save is in
    // flight is on the device at once, and a restart replays it as any
    // pending change. Replaces the table's entry (an earlier save's entry
    // leaves the journal only as that entry, so this one stays until a later
    // save of the table replaces it or is accepted). True when the journal
    // holds the change afterwards (written now or already there); false for
    // a clean table, a record that cannot give its change, or a journal
    // error (logged). Main thread.
    bool JournalPendingChange();

    // Failure reports of worker-thread saves since the start (counted only
    // while SaveDataOverrideFallbackWithThreads is set).
    static int& SaveDataFallbackAtFailCount();

protected:
    // `typeName`: the record's short type name, as the journal and the log
    // lines name the table.
    RequestHelperBase(std::string path, std::string typeName, const request_helper_detail::RowType& rowType);

    // Load routine (see RequestHelper::GetData); dataEvent gets the current
    // record at the end, or null.
    engine::Routine GetDataUntyped(std::vector<RequestChangelog>* changelogs, bool forceUpdate, RecordCallback dataEvent);
    // Starts one load; onLoaded gets the new record or null.
    engine::Coroutine RequestLoadUntyped(RecordCallback onLoaded);

    // One GET of the table read as the record type; onRow gets the row, or
    // null when the answer was missing or unreadable.
    engine::Routine FetchRow(VelkoCore::RESTParams query, RecordCallback onRow);
    // Raised after a row was accepted and cached.
    virtual void RowLoaded(IRESTRequestData& record) = 0;

    std::shared_ptr<IRESTRequestData> _record;

private:
    engine::Routine LoadRoutine(RecordCallback onLoaded);
    void Loaded(std::shared_ptr<IRESTRequestData> row, const RecordCallback& onLoaded);
    // Drops the table's entry from the journal list and the device journal.
    static void DropEntry(std::vector<RequestChangelog>* changelogs, const RequestChangelog& entry);
    // The end of an accepted post: version, commit, journal, log, then the
    // caller's callback and SaveAction, each once; their errors are logged.
    void SaveSucceeded(IRESTRequestData& record, DeepCloneType copy, const RequestChangelog& entry,
        const std::optional<std::string>& answer, const std::function<void(int)>& onSaved);
    engine::Routine FailThreadedSave(std::shared_ptr<IRESTRequestData> record, DeepCloneType copy, bool timedOut,
        std::exception_ptr error, bool partial, std::function<void(int)> onSaved, bool autoStart);

    std::string _getPath;
    std::string _setPath;
    std::string _typeName;
    const request_helper_detail::RowType& _rowType;
    engine::DateTime _lastRequestTime = engine::DateTime::MinValue();
    // Raised by every worker-thread save; a job's result is used only by the
    // run of its own number.
    std::uint64_t _saveGeneration = 0;
};

template <class T>
class RequestHelper final : public RequestHelperBase {
public:
    explicit RequestHelper(std::string path)
        : RequestHelperBase(std::move(path), VelkoCore::rest_detail::ShortTypeName(typeid(T)), request_helper_detail::TableRowType<T>)
    {
    }

    // The table's current record; null before the first successful load and
    // after Reset.
    std::shared_ptr<T> CurrentData() const { return std::static_pointer_cast<T>(_record); }
    // Holds `table` as the current table object, as a load would (without
    // UpdateAction): a start from a table read elsewhere, and tests.
    void SetCurrentData(std::shared_ptr<T> table) { _record = std::move(table); }

    // Raised with the record after every successful load.
    engine::Event<T&> UpdateAction;

    // Load routine: without forceUpdate and with a record held, hands it to
    // dataEvent at once; otherwise loads the table (once more when the first
    // load gives nothing). Then reconciles the table's entry in `changelogs`
    // (the journal list sign-in hands in; may be null): an entry built on
    // the version the server holds is posted again and the table reloaded;
    // one whose version the server already holds is dropped when the row is
    // that save (same content digest), else posted on top of the server's
    // version and the table reloaded; one past it (the server went back) is
    // dropped (a failed replay is
    // retried 2 s later, MaxReplayAttempts posts in all; then dataEvent gets
    // null and the entry stays). A forced reload of a dirty table saves it
    // first; when that save fails the reload is refused and the unsaved
    // record is handed on. dataEvent gets the current record, or null when
    // nothing was ever loaded, exactly once.
    engine::Routine GetData(std::vector<RequestChangelog>* changelogs, bool forceUpdate,
        std::function<void(std::shared_ptr<T>)> dataEvent)
    {
        return GetDataUntyped(changelogs, forceUpdate, Typed(std::move(dataEvent)));
    }

    // Starts one load of the table on the game manager's object; onLoaded
    // gets the new record, or null when the answer was missing, unreadable,
    // failed its digest check or could not be cached (the previous record
    // is then kept, except after a caching failure). The handle is empty
    // when the load ended at once.
    engine::Coroutine RequestLoadData(std::function<void(std::shared_ptr<T>)> onLoaded)
    {
        return RequestLoadUntyped(Typed(std::move(onLoaded)));
    }

private:
    static RecordCallback Typed(std::function<void(std::shared_ptr<T>)> callback)
    {
        if (!callback) {
            return {};
        }
        return [callback = std::move(callback)](std::shared_ptr<IRESTRequestData> record) {
            callback(std::static_pointer_cast<T>(std::move(record)));
        };
    }

    void RowLoaded(IRESTRequestData& record) override { UpdateAction.Invoke(static_cast<T&>(record)); }
};

namespace request_helper_detail {

// A failed save's report, written to the engine log as an error of exception
// kind.
class SaveReport : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The query pair asking for a compressed answer ("lz4", "zstd" or "zlib"
// with "1"), none for VelkoCompressionType::None.
VelkoCore::RESTParams CompressionParams(VelkoCompressionType type);
// The save form for one post (see RequestHelperBase::SaveDataWithoutThreads).
VelkoCore::RESTParams BuildSaveForm(const std::string& json, std::int32_t version, engine::DateTime updatedAt,
    bool partial, const TableSaveSettings& settings);
// The whole text as a decimal 32-bit integer; 0 when it is not one.
int ParseResult(const std::optional<std::string>& text);
// The journal entry of a save about to be posted, stamped with the server
// time; `contentHash` is the ContentDigest of the whole content it stores.
RequestChangelog JournalEntry(const std::string& typeName, std::int32_t version, const std::string& json,
    const std::string& path, const VelkoCore::RESTParams& form, std::string contentHash = {});

// A digest of content JSON that is the same for texts holding the same
// members and values in any order or spacing (the server may store a merge
// in another order); empty for none or for text that does not parse.
std::string ContentDigest(const std::optional<std::string>& json);

// The version after `version`; none at 2147483647 or below 0: a row there is
// corrupt, and adding 1 would wrap.
std::optional<std::int32_t> NextVersion(std::int32_t version);

// What the load does with the table's journal entry, given the row it read.
enum class JournalReplay {
    Post,             // the server holds the entry's base: post it as stored
    PostOnServerVersion,  // the server is at or past the entry's version with
                          // other content: post it on top of that version
    Drop,             // the server's row is that save (or the entry has no
                      // digest to tell)
    Keep,             // the server is below the entry's base (the save it
                      // builds on never arrived): the entry stays in the
                      // journal and the server copy is used meanwhile
};
JournalReplay ReplayOf(const RequestChangelog& entry, std::int32_t serverVersion,
    const std::optional<std::string>& serverContent);
// The entry with its "version" field set to follow `serverVersion`.
RequestChangelog OnServerVersion(RequestChangelog entry, std::int32_t serverVersion);
// Journal writes and removals that fail (no signed-in user id) are logged;
// the save goes on.
void JournalSave(RequestChangelog& entry);
void JournalRemove(const RequestChangelog& entry);
// JournalSave with the text made on a worker (RequestChangelog::SaveQueued);
// null when nothing is to be written or the write failed (logged).
std::shared_ptr<RequestChangelog::QueuedWrite> JournalSaveQueued(RequestChangelog& entry);

}  // namespace request_helper_detail

}  // namespace Valdrenn
