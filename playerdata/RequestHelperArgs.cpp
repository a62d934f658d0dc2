/*
 * Loads, caches, saves and deletes table rows addressed by a list of string arguments. A hash of
 * those arguments is the cache key, and the arguments themselves go to the server as JSON text.
 * GetOne and GetList fetch and cache rows, then try to replay a pending save from the journal
 * before handing the result on. A save serialises the front row cached for its arguments, on the
 * main thread or on a worker, and both ways meet in PostSave, which journals, posts and commits. A
 * refused or failed post leaves the row dirty and its journal entry in place. The cache is not
 * touched by the worker job.
 */
#include "playerdata/RequestHelperArgs.h"

#include "app/GameManager.h"
#include "framework/JsonExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTPost.h"
#include "framework/RestResponse.h"
#include "framework/VelkoTime.h"
#include "framework/WaitForThreadedTask.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"

#include <fmt/format.h>

#include <atomic>
#include <exception>
#include <set>
#include <stdexcept>

namespace Valdrenn {

namespace helper = request_helper_detail;

namespace {

std::int32_t TextHash(const std::string& text)
{
    // FNV-1a: deterministic across runs, which the cache key needs only
    // within one process.
    std::uint32_t h = 2166136261u;
    // Read as unsigned char so that bytes above 127 enter the hash as 128 to 255 and not as
    // sign-extended values.
    for (const unsigned char c : text) {
        // Unsigned arithmetic wraps by definition; the same product in a signed type would be
        // undefined on overflow.
        h = (h ^ c) * 16777619u;
    }
    // An empty text skips the loop and gives the start value, which is -2128831035 as a signed
    // number.
    return static_cast<std::int32_t>(h);
}

std::int32_t PairHash(const std::pair<std::string, std::string>& pair)
{
    // The product is taken before the XOR, so name and value are not interchangeable: ("a", "b")
    // and ("b", "a") are mixed differently.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(TextHash(pair.first)) * 397u ^ static_cast<std::uint32_t>(TextHash(pair.second)));
}

void Report(const std::function<void(int)>& onSaved, int code)
{
    if (onSaved) {
        onSaved(code);
    }
}

// Ends a save that did not go through: the row is marked dirty again so that a later save picks it
// up, the commit opened with Start is closed as Failed, and only then does the caller hear the
// code. A save without a cached row has nothing to restore and just reports.
void CloseFailed(IRESTRequestData* record, int code, const std::function<void(int)>& onSaved)
{
    if (record != nullptr) {
        record->SetDirty(true);
        record->Commit(CommitState::Failed, DeepCloneType::Disabled);
    }
    Report(onSaved, code);
}

// The version after `version`; a row at the largest stays there rather than
// wrap (its save is then refused by the server as not following it).
std::int32_t Successor(std::int32_t version)
{
    // A negative version has no successor either and comes back unchanged: 7 gives 8, while -3
    // stays -3.
    return request_helper_detail::NextVersion(version).value_or(version);
}

// The journal entry of a save of `record` about to be posted.
RequestChangelog Entry(const std::string& typeName, IRESTRequestData* record, const std::string& json,
    const std::string& path, const VelkoCore::RESTParams& form)
{
    // The entry carries the version the row will have once the post is accepted: a row at 7 is
    // journaled as 8. Without a row the version is 0.
    return request_helper_detail::JournalEntry(typeName, record != nullptr ? Successor(record->GetVersion()) : 0, json, path, form);
}

using request_helper_detail::JournalRemove;
using request_helper_detail::JournalSave;

// What the form job of one worker-thread save hands back; read by the main
// thread only once Done is set.
struct PreparedArgsSave {
    std::string Json;
    VelkoCore::RESTParams Form;
    std::int32_t StampT = 0;
    // Set when the job threw. An exception must not leave the worker, so it is carried over and
    // logged on the main thread.
    std::exception_ptr Error;
    // Stored last with release order and read with acquire order, which makes the other fields
    // visible to the main thread. Reading them before it is set would be a data race.
    std::atomic<bool> Done{false};
};

}  // namespace

RequestHelperBaseArgs::RequestHelperBaseArgs(std::string getPath, std::string setPath, std::string typeName,
    const helper::RowType& rowType)
    : _getPath(std::move(getPath)), _setPath(std::move(setPath)), _typeName(std::move(typeName)), _rowType(rowType)
{
}

// Hands onRow the adopted row, or null when the request brought none.
engine::Routine RequestHelperBaseArgs::FetchOne(VelkoCore::RESTParams query, std::function<void(Record)> onRow)
{
    // The slot is shared with the answer callback, so it stays valid for as long as either the
    // routine or the callback exists.
    auto row = std::make_shared<std::shared_ptr<void>>();
    VelkoCore::RESTGetAny get(GetPath(), query, *_rowType.row, [row](std::shared_ptr<void> answer) { *row = std::move(answer); });
    co_yield get;
    onRow(*row ? _rowType.adopt(std::move(*row)) : nullptr);
}

// Needs a row type whose list reader and adoptList are set; TableRowType leaves both null. No
// answer gives nullopt, which stays distinct from an answer holding an empty list.
engine::Routine RequestHelperBaseArgs::FetchList(VelkoCore::RESTParams query, std::function<void(std::optional<RecordList>)> onRows)
{
    auto rows = std::make_shared<std::shared_ptr<void>>();
    VelkoCore::RESTGetAny get(GetPath(), query, *_rowType.list, [rows](std::shared_ptr<void> answer) { *rows = std::move(answer); });
    co_yield get;
    if (!*rows) {
        onRows(std::nullopt);
        co_return;
    }
    onRows(_rowType.adoptList(rows->get()));
}

engine::Routine RequestHelperBaseArgs::GetOne(std::vector<RequestChangelog>* changelogs, ParamArgs param, bool forceReload,
    std::function<void(Record)> resultCallback)
{
    const std::int32_t key = GetParamHash(param);
    // A key cached with an empty list counts as loaded: the callback then gets null and no request
    // is made.
    if (!forceReload && _dataDict.contains(key)) {
        if (resultCallback) resultCallback(CachedRecord(param));
        co_return;
    }
    engine::Routine load = LoadOne(param, nullptr);
    co_yield std::move(load);
    // The row is looked up again after the load. A fetch that brought nothing leaves the cache
    // alone, so on a forced reload this can still be the earlier row.
    engine::Routine reconcile = Reconcile(changelogs, CachedRecord(param), [this, param] { return LoadOne(param, nullptr); });
    co_yield std::move(reconcile);
    if (resultCallback) resultCallback(CachedRecord(param));
}

engine::Routine RequestHelperBaseArgs::GetList(std::vector<RequestChangelog>* changelogs, ParamArgs param, bool forceReload,
    std::function<void(std::optional<RecordList>)> resultCallback)
{
    const std::int32_t key = GetParamHash(param);
    if (forceReload || !_dataDict.contains(key)) {
        engine::Routine load = LoadList(param, nullptr);
        co_yield std::move(load);
        // Only the first row of the list is compared with the journal entry. An empty list gives
        // null here, and the entry then waits.
        engine::Routine reconcile = Reconcile(changelogs, CachedRecord(param), [this, param] { return LoadList(param, nullptr); });
        co_yield std::move(reconcile);
    }
    if (resultCallback) {
        const auto it = _dataDict.find(key);
        // nullopt means that nothing is cached for these arguments; an empty list means that a
        // load succeeded and found no rows.
        resultCallback(it == _dataDict.end() ? std::nullopt : std::optional<RecordList>(it->second));
    }
}

void RequestHelperBaseArgs::Reset()
{
    // Both maps use the same keys and are filled and erased together, so they are cleared
    // together.
    _dataDict.clear();
    _dataDictLookup.clear();
}

void RequestHelperBaseArgs::AllDataLoaded()
{
    // The loops walk the live cache, so a hook called here must not reset this helper or replace
    // its lists.
    for (auto& [key, list] : _dataDict) {
        for (const Record& record : list) {
            record->AllDataLoaded();
        }
    }
}

// Absent and empty arguments both give key 0 and share one cache entry. Otherwise the pair hashes
// are folded from left to right: hashes A and B give A * 397 ^ B. The order counts, so the same
// pairs in another order are cached separately.
std::int32_t RequestHelperBaseArgs::GetParamHash(const ParamArgs& args)
{
    if (!args || args->empty()) {
        return 0;
    }
    std::uint32_t h = static_cast<std::uint32_t>(PairHash(args->front()));
    for (std::size_t i = 1; i < args->size(); ++i) {
        h = h * 397u ^ static_cast<std::uint32_t>(PairHash((*args)[i]));
    }
    return static_cast<std::int32_t>(h);
}

// Values are written as JSON strings even when they look like numbers: the pair ("id", "5")
// becomes an object whose "id" is the text "5". An empty list gives an empty object.
std::string RequestHelperBaseArgs::ParamJson(const std::vector<std::pair<std::string, std::string>>& args)
{
    VelkoCore::Json object = VelkoCore::Json::object();
    for (const auto& [key, value] : args) {
        // Assigning to an existing key would silently replace its value, so a repeated key throws.
        // Routines that build a query or form catch this and report a failed result.
        if (object.contains(key)) {
            throw std::invalid_argument("The argument \"" + key + "\" is given twice; keys must be distinct.");
        }
        object[key] = value;
    }
    return object.dump();
}

// Returns shared ownership, so a routine can keep the row across a suspension even if a reload or
// reset drops it from the cache.
RequestHelperBaseArgs::Record RequestHelperBaseArgs::CachedRecord(const ParamArgs& args) const
{
    const auto it = _dataDict.find(GetParamHash(args));
    return it == _dataDict.end() || it->second.empty() ? nullptr : it->second.front();
}

// The pointer is borrowed from the cache and is valid only while the row is held; it should not be
// kept across a co_yield.
IRESTRequestData* RequestHelperBaseArgs::GetCurrentData(const ParamArgs& args) const
{
    const auto it = _dataDict.find(GetParamHash(args));
    return it == _dataDict.end() || it->second.empty() ? nullptr : it->second.front().get();
}

VelkoCore::RESTParams RequestHelperBaseArgs::Query(const ParamArgs& args)
{
    VelkoCore::RESTParams query = helper::CompressionParams(TableSaveSettings::Current().PreferredCompression);
    if (args) {
        query.emplace_back(std::string("param"), ParamJson(*args));
    }
    return query;
}

// Replaces the cached row only once a new one has arrived; bad arguments or a missing answer leave
// the earlier row in place. onLoaded may be empty, as it is when GetOne calls this and reads the
// cache afterwards.
engine::Routine RequestHelperBaseArgs::LoadOne(ParamArgs args, std::function<void(Record)> onLoaded)
{
    auto row = std::make_shared<Record>();
    VelkoCore::RESTParams query;
    try {
        query = Query(args);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
        if (onLoaded) onLoaded(nullptr);
        co_return;
    }
    engine::Routine fetch = FetchOne(std::move(query), [row](Record r) { *row = std::move(r); });
    co_yield std::move(fetch);
    if (!*row) {
        if (onLoaded) onLoaded(nullptr);
        co_return;
    }
    try {
        const std::int32_t key = GetParamHash(args);
        // Entered before RowLoaded runs, so whoever it notifies already finds the new row under
        // these arguments.
        _dataDict[key] = RecordList{*row};
        _dataDictLookup[key] = args;
        (*row)->Cache();
        RowLoaded(args, **row);
        if (onLoaded) onLoaded(*row);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
        if (onLoaded) onLoaded(nullptr);
    }
}

engine::Routine RequestHelperBaseArgs::LoadList(ParamArgs args, std::function<void(std::optional<RecordList>)> onLoaded)
{
    auto rows = std::make_shared<std::optional<RecordList>>();
    VelkoCore::RESTParams query;
    try {
        query = Query(args);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
        if (onLoaded) onLoaded(std::nullopt);
        co_return;
    }
    engine::Routine fetch = FetchList(std::move(query), [rows](std::optional<RecordList> r) { *rows = std::move(r); });
    co_yield std::move(fetch);
    if (!*rows) {
        if (onLoaded) onLoaded(std::nullopt);
        co_return;
    }
    try {
        const std::int32_t key = GetParamHash(args);
        _dataDict[key] = **rows;
        _dataDictLookup[key] = args;
        // Walks the routine's own list, not the copy in the cache, so a handler that resets the
        // helper does not disturb the loop.
        for (const Record& record : **rows) {
            record->Cache();
            RowLoaded(args, *record);
        }
        if (onLoaded) onLoaded(*rows);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
        if (onLoaded) onLoaded(std::nullopt);
    }
}

// Settles the table's pending save against the row just loaded. The list behind `changelogs` is
// used again after a suspension, so the caller must keep it alive until the routine ends. `reload`
// builds a fresh load routine and is called only after a successful replay.
engine::Routine RequestHelperBaseArgs::Reconcile(std::vector<RequestChangelog>* changelogs, Record record,
    std::function<engine::Routine()> reload)
{
    if (changelogs == nullptr || !record) {
        co_return;  // nothing to compare with: the entry waits for a load that brings a row
    }
    const auto found = std::find_if(changelogs->begin(), changelogs->end(),
        [this](const RequestChangelog& e) { return e.TypeName == _typeName; });
    if (found == changelogs->end()) {
        co_return;
    }
    // Copied because the list may change while the post is under way, which would leave the
    // iterator dangling.
    const RequestChangelog entry = *found;
    // Only an entry that directly follows the loaded row is posted. With an entry at version 8, a
    // row at 7 leads to a post, while rows at 8 or 5 lead to its removal. The 64-bit arithmetic
    // keeps the subtraction from overflowing at the lowest version.
    if (std::int64_t{record->GetVersion()} != std::int64_t{entry.Version} - 1) {
        JournalRemove(entry);  // the server has it, or has gone back past its base
        co_return;
    }
    auto answer = std::make_shared<std::optional<VelkoCore::RestResponse>>();
    engine::Routine sync = RequestChangelog::SynchronizeDirtyData(
        entry, [answer](std::optional<VelkoCore::RestResponse> r) { *answer = std::move(r); });
    co_yield std::move(sync);
    if (*answer && !(*answer)->HasError()) {
        // Matched by sequence as well as type, so an entry added for the same table during the
        // post survives.
        std::erase_if(*changelogs, [&entry](const RequestChangelog& e) {
            return e.TypeName == entry.TypeName && e.Sequence == entry.Sequence;
        });
        JournalRemove(entry);
        // The cached row predates the replayed save, so it is fetched again to match what the
        // server now holds.
        engine::Routine again = reload();
        co_yield std::move(again);
        co_return;
    }
    VelkoCore::Logger::Core().LogError(
        fmt::format("[{}] The pending save could not be posted again; it stays in the journal.", _typeName));
}

engine::Coroutine RequestHelperBaseArgs::RequestDeleteData(std::function<void(int)> onDeleted, ParamArgs paramArgs)
{
    return StartOnGameManager(DeleteRoutine(std::move(onDeleted), std::move(paramArgs)));
}

// The row leaves the cache only after the server accepted the delete; any earlier failure reports
// 0 and keeps it. An accepted delete whose answer is not an integer also reports 0.
engine::Routine RequestHelperBaseArgs::DeleteRoutine(std::function<void(int)> onDeleted, ParamArgs paramArgs)
{
    VelkoCore::RESTParams query;
    try {
        if (paramArgs) {
            query.emplace_back(std::string("param"), ParamJson(*paramArgs));
        }
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
        Report(onDeleted, 0);
        co_return;
    }
    auto response = std::make_shared<std::optional<VelkoCore::RestResponse>>();
    VelkoCore::RESTDelete<VelkoCore::RestResponse> request(
        _getPath, query, [response](std::optional<VelkoCore::RestResponse> answer) { *response = std::move(answer); });
    co_yield request;
    if (!*response || (*response)->HasError()) {
        Report(onDeleted, 0);
        co_return;
    }
    const std::int32_t key = GetParamHash(paramArgs);
    const IRESTRequestData* record = GetCurrentData(paramArgs);
    // Read before the erase below, which may destroy the row that `record` points to.
    const std::int32_t version = record != nullptr ? record->GetVersion() : 0;
    _dataDict.erase(key);
    _dataDictLookup.erase(key);
    VelkoCore::Logger::Core().Log(fmt::format("Delete data '{}' version {}", key, version));
    Report(onDeleted, helper::ParseResult((*response)->ResponseData));
}

// Throws when either argument list repeats a key, so callers run it inside a try block.
VelkoCore::RESTParams RequestHelperBaseArgs::SaveForm(const ParamArgs& paramArgs, const ParamArgs& customParamArgs)
{
    VelkoCore::RESTParams form;
    form.emplace_back(std::string("partial"), std::string("1"));
    if (paramArgs) {
        form.emplace_back(std::string("param"), ParamJson(*paramArgs));
    }
    if (customParamArgs) {
        form.emplace_back(std::string("cparam"), ParamJson(*customParamArgs));
    }
    return form;
}

engine::Routine RequestHelperBaseArgs::RequestSaveData(ParamArgs paramArgs, ParamArgs customParamArgs,
    std::function<void(int)> onSaved)
{
    if (TableSaveSettings::Current().SaveDataWithThreads) {
        return SaveDataUsingThreads(std::move(paramArgs), std::move(customParamArgs), std::move(onSaved));
    }
    return SaveDataWithoutThreads(std::move(paramArgs), std::move(customParamArgs), std::move(onSaved));
}

engine::Routine RequestHelperBaseArgs::SaveDataWithoutThreads(ParamArgs paramArgs, ParamArgs customParamArgs,
    std::function<void(int)> onSaved)
{
    const Record record = CachedRecord(paramArgs);
    // Without a cached row the save still goes ahead, with an empty object as its content.
    std::string json = "{}";
    if (record != nullptr) {
        // Cleared before the post and not after it, so a change made while the post is under way
        // can mark the row dirty again without this save wiping the mark.
        record->SetDirty(false);
        record->Commit(CommitState::Start, DeepCloneType::Disabled);
        json = record->GetJson(true, DeepCloneType::Disabled);
    }
    VelkoCore::RESTParams form;
    try {
        form = SaveForm(paramArgs, customParamArgs);
    } catch (const std::exception& error) {
        // Nothing was journaled or posted; the caller still hears the outcome.
        VelkoCore::Logger::Core().LogException(error);
        CloseFailed(record.get(), 0, onSaved);
        co_return;
    }
    engine::Routine post = PostSave(record, Entry(_typeName, record.get(), json, _setPath, form), std::move(form), onSaved);
    co_yield std::move(post);
}

// The shared end of both save routines. It expects the row to be marked clean and its commit
// started, and it closes that commit as Success or Failed on each path.
engine::Routine RequestHelperBaseArgs::PostSave(Record record, RequestChangelog entry,
    VelkoCore::RESTParams form, std::function<void(int)> onSaved)
{
    // Written before the rate check and the post, so a save that is refused, fails or is cut short
    // by a shutdown can be replayed after a later load.
    JournalSave(entry);
    const TableSaveSettings settings = TableSaveSettings::Current();
    // With a limit of 5 s, a save 3 s after the last answer is refused with -1, and one at exactly
    // 5 s passes.
    if ((::VelkoTime::CurrentServerTime() - _lastRequestTime).TotalSeconds() < settings.SaveDataRequestLimitationTime) {
        CloseFailed(record.get(), -1, onSaved);
        co_return;
    }
    auto response = std::make_shared<std::optional<VelkoCore::RestResponse>>();
    VelkoCore::RESTPost<VelkoCore::RestResponse> post(
        _setPath, form, [response](std::optional<VelkoCore::RestResponse> answer) { *response = std::move(answer); });
    co_yield post;
    // Taken when the request has ended, whether it succeeded or not, so failed posts count towards
    // the rate limit too.
    _lastRequestTime = ::VelkoTime::CurrentServerTime();
    if (!*response || (*response)->HasError()) {
        CloseFailed(record.get(), 0, onSaved);
        co_return;
    }
    if (record) {
        // Raises the row to the version its journal entry was stamped with, provided it did not
        // change during the post: 7 becomes 8. A later save then builds on 8.
        record->SetVersion(Successor(record->GetVersion()));
        record->Commit(CommitState::Success, DeepCloneType::Disabled);
    }
    JournalRemove(entry);
    VelkoCore::Logger::Core().Log(
        fmt::format("Successfully saved data as version {}", record ? record->GetVersion() : 0));
    Report(onSaved, helper::ParseResult((*response)->ResponseData));
}

engine::Routine RequestHelperBaseArgs::SaveDataUsingThreads(ParamArgs paramArgs, ParamArgs customParamArgs,
    std::function<void(int)> onSaved)
{
    const TableSaveSettings settings = TableSaveSettings::Current();
    const DeepCloneType copy = settings.SaveDataDeepCloneType;
    // Held by shared ownership: a reload during the job may drop it from the cache.
    const Record record = CachedRecord(paramArgs);
    // The version this save is meant to create, noted before the worker starts and compared again
    // when it has finished.
    const std::int32_t stampA = record ? Successor(record->GetVersion()) : 0;
    std::function<SaveJson()> job = [] { return SaveJson{"{}", false}; };
    if (record) {
        record->SetDirty(false);
        record->Commit(CommitState::Start, copy);
        // The job is made here on the main thread, after the commit has started, and is run on the
        // worker.
        job = record->JsonJob(true, copy);
    }
    // Owned jointly with the job, so a worker that finishes after the time limit still writes into
    // live memory that nobody reads any more.
    auto prepared = std::make_shared<PreparedArgsSave>();
    VelkoCore::WaitForThreadedTask<> formJob(
        [prepared, job, paramArgs, customParamArgs, stampA] {
            try {
                prepared->Json = job().Json;
                prepared->Form = SaveForm(paramArgs, customParamArgs);
                // The stamp the form was built for, so that the main thread
                // can tell a version change during the job.
                prepared->StampT = stampA;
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
    // The order of the test matters: Error may be read only when `done` is true, since a late
    // worker could still be writing it.
    if (!done || prepared->Error) {
        engine::Debug::LogException(helper::SaveReport(fmt::format("[v2] Saving Failed - {} - t/o={}, exception={}, fallback={}",
            _setPath, done ? "False" : "True", "False", done ? "True" : "False")));
        if (done) {
            engine::Debug::LogException(prepared->Error);
        }
        if (record) {
            // Closes the commit started above, because the main-thread rerun starts one of its
            // own.
            record->Commit(CommitState::Failed, copy);
        }
        if (settings.SaveDataCanFallbackToNoThreads) {
            engine::Routine rerun = SaveDataWithoutThreads(paramArgs, customParamArgs, onSaved);
            co_yield std::move(rerun);
        } else {
            CloseFailed(record.get(), 0, onSaved);
        }
        co_return;
    }
    const std::int32_t stampB = record ? Successor(record->GetVersion()) : 0;
    // Another save of the same row may have been accepted during the job. If the row went from 7
    // to 8, stampA is 8 and stampB is 9, so the prepared content is discarded and the save is
    // built again from the current row.
    if (stampB != stampA || stampB != prepared->StampT) {
        engine::Debug::LogException(
            helper::SaveReport(fmt::format("[v2-changelog] A{} - B{} - T{}", stampA, stampB, prepared->StampT)));
        if (record) {
            record->Commit(CommitState::Failed, copy);
        }
        engine::Routine rerun = SaveDataWithoutThreads(paramArgs, customParamArgs, onSaved);
        co_yield std::move(rerun);
        co_return;
    }
    engine::Routine post = PostSave(record, Entry(_typeName, record.get(), prepared->Json, _setPath, prepared->Form),
        prepared->Form, onSaved);
    co_yield std::move(post);
}

}  // namespace Valdrenn
