#include "playerdata/RequestHelper.h"

#include "app/GameManager.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/HashUtil.h"
#include "framework/Logger.h"
#include "framework/RESTPost.h"
#include "framework/RestResponse.h"
#include "framework/VelkoTime.h"
#include "framework/WaitForThreadedTask.h"
#include "playerdata/VelkoDatabaseObject.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"
#include "platform/system/NumberFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>
#include <exception>
#include <stdexcept>

namespace Valdrenn {

namespace request_helper_detail {

namespace {

// Length in UTF-16 code units, as the save's compression threshold counts.
std::size_t Utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) {
            continue;  // continuation byte
        }
        units += c >= 0xF0 ? 2 : 1;  // four-byte sequences need a surrogate pair
    }
    return units;
}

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

RequestChangelog JournalEntry(const std::string& typeName, std::int32_t version, const std::string& json,
    const std::string& path, const VelkoCore::RESTParams& form, std::string contentHash)
{
    RequestChangelog entry;
    entry.ContentHash = std::move(contentHash);
    entry.TypeName = typeName;
    entry.Version = version;
    entry.DirtyJsonData = json;
    entry.SaveTime = ::VelkoTime::CurrentServerTime();
    entry.PostPath = path;
    entry.PostParameters.emplace();
    for (const auto& [key, value] : form) {
        entry.PostParameters->push_back({key.value_or(std::string()), value.value_or(std::string())});
    }
    return entry;
}

std::string ContentDigest(const std::optional<std::string>& json)
{
    if (!json) {
        return {};
    }
    try {
        // nlohmann::json keeps members sorted by key: its text is the same
        // for every order.
        const auto tree = engine::serializer::ParseJsonText<nlohmann::json>(*json);
        return VelkoCore::HashUtil::MD5ROT13(tree.dump());
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::int32_t> NextVersion(std::int32_t version)
{
    if (version < 0 || version == std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return version + 1;
}

JournalReplay ReplayOf(const RequestChangelog& entry, std::int32_t serverVersion,
    const std::optional<std::string>& serverContent)
{
    // The entry was built on version Version - 1 (in 64 bits: a list handed
    // in need not come from the journal, which keeps versions in bounds).
    if (std::int64_t{serverVersion} == std::int64_t{entry.Version} - 1) {
        return JournalReplay::Post;
    }
    if (std::int64_t{serverVersion} < std::int64_t{entry.Version} - 1) {
        return JournalReplay::Keep;  // below the entry's base: the post could never be taken now
    }
    // At or past the entry's version: either the server stored this save
    // and its answer was lost, or another save got there first (an earlier
    // one whose answer was lost, on the same base) and this change is not on
    // the server yet. An entry stored before digests were kept cannot tell:
    // it is taken as stored, as it always was.
    if (entry.ContentHash.empty() || entry.ContentHash == ContentDigest(serverContent)) {
        return JournalReplay::Drop;
    }
    return JournalReplay::PostOnServerVersion;
}

RequestChangelog OnServerVersion(RequestChangelog entry, std::int32_t serverVersion)
{
    const std::optional<std::int32_t> next = NextVersion(serverVersion);
    if (entry.PostParameters && next) {
        for (RequestChangelogParameter& p : *entry.PostParameters) {
            if (p.Key == "version") {
                p.Value = std::to_string(*next);
            }
        }
    }
    return entry;
}

// Journal writes that fail (no signed-in user id) are logged; the save goes on.
void JournalSave(RequestChangelog& entry)
{
    try {
        RequestChangelog::Save(entry);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
    }
}

std::shared_ptr<RequestChangelog::QueuedWrite> JournalSaveQueued(RequestChangelog& entry)
{
    try {
        return RequestChangelog::SaveQueued(entry);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
        return nullptr;
    }
}

void JournalRemove(const RequestChangelog& entry)
{
    try {
        RequestChangelog::Remove(entry);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
    }
}

VelkoCore::RESTParams CompressionParams(VelkoCompressionType type)
{
    switch (type) {
    case VelkoCompressionType::LZ4:
        return {{std::string("lz4"), std::string("1")}};
    case VelkoCompressionType::Zstd:
        return {{std::string("zstd"), std::string("1")}};
    case VelkoCompressionType::Zlib:
        return {{std::string("zlib"), std::string("1")}};
    default:
        return {};
    }
}

VelkoCore::RESTParams BuildSaveForm(const std::string& json, std::int32_t version, engine::DateTime updatedAt,
    bool partial, const TableSaveSettings& game)
{
    using VelkoCore::ByteArrayExtensions;
    VelkoCore::RESTParams form;
    std::optional<std::string> packed;
    std::string flag;
    if (Utf16Length(json) >= RequestHelperBase::MinJsonLimit) {
        if (game.PreferredCompression == VelkoCompressionType::LZ4) {
            packed = ByteArrayExtensions::LZ4EncodeBase64(
                ByteArrayExtensions::AsBytes(json), static_cast<int>(game.Lz4CompressionLevel));
            flag = "lz4";
        } else if (game.PreferredCompression == VelkoCompressionType::Zlib) {
            packed = ByteArrayExtensions::ZLibEncodeBase64(ByteArrayExtensions::AsBytes(json), game.ZlibCompressionLevel);
            flag = "zlib";
        }
    }
    if (packed && packed->size() < Utf16Length(json)) {
        form.emplace_back(std::string("data"), *packed);
        form.emplace_back(std::string("hash"), database_object_detail::Digest(*packed));
        form.emplace_back(flag, std::string("1"));
    } else {
        form.emplace_back(std::string("data"), json);
        form.emplace_back(std::string("hash"), database_object_detail::Digest(json));
    }
    form.emplace_back(std::string("version"), std::to_string(static_cast<std::int64_t>(version) + 1));
    form.emplace_back(std::string("updated_at"), updatedAt.ToString());
    if (partial) {
        form.emplace_back(std::string("partial"), std::string("1"));
    }
    return form;
}

int ParseResult(const std::optional<std::string>& text)
{
    if (!text) {
        return 0;
    }
    std::string_view view(*text);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) {
        view.remove_prefix(1);
    }
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back()))) {
        view.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (view.empty() || error != std::errc() || end != view.data() + view.size()) {
        return 0;
    }
    return value;
}

}  // namespace request_helper_detail

namespace helper = request_helper_detail;

RequestHelperBase::RequestHelperBase(std::string path, std::string typeName, const helper::RowType& rowType)
    : _getPath(path), _setPath(std::move(path)), _typeName(std::move(typeName)), _rowType(rowType)
{
}

engine::Routine RequestHelperBase::FetchRow(VelkoCore::RESTParams query, RecordCallback onRow)
{
    auto row = std::make_shared<std::shared_ptr<void>>();
    VelkoCore::RESTGetAny get(GetPath(), query, *_rowType.row, [row](std::shared_ptr<void> answer) { *row = std::move(answer); });
    co_yield get;
    onRow(*row ? _rowType.adopt(std::move(*row)) : nullptr);
}

void RequestHelperBase::Reset()
{
    if (_record) {
        _record->Reset();
    }
    _record = nullptr;
}

void RequestHelperBase::AllDataLoaded()
{
    if (_record) {
        _record->AllDataLoaded();
    }
}

void RequestHelperBase::DropEntry(std::vector<RequestChangelog>* changelogs, const RequestChangelog& entry)
{
    std::erase_if(*changelogs,
        [&entry](const RequestChangelog& e) { return e.TypeName == entry.TypeName && e.Sequence == entry.Sequence; });
    helper::JournalRemove(entry);
}

engine::Routine RequestHelperBase::GetDataUntyped(std::vector<RequestChangelog>* changelogs, bool forceUpdate,
    RecordCallback dataEvent)
{
    auto deliver = [&dataEvent](std::shared_ptr<IRESTRequestData> record) {
        if (dataEvent) {
            dataEvent(std::move(record));
        }
    };
    if (forceUpdate && _record && _record->GetDirty()) {
        // A reload replaces the record: its unsaved changes go to the server
        // first, or the reload does not happen.
        auto code = std::make_shared<int>(0);
        engine::Routine save = RequestSaveData(true, [code](int c) { *code = c; }, false);
        co_yield std::move(save);
        if (*code <= 0) {
            VelkoCore::Logger::Core().LogWarning(fmt::format(
                "[{}] Reload refused: the table holds unsaved changes that could not be saved (code {}).", _typeName,
                *code));
            deliver(_record);
            co_return;
        }
    }
    // Each pass ends by delivering, except a failed replay, which waits and
    // runs the whole load again, up to MaxReplayAttempts posts.
    int replays = 0;
    for (;;) {
        if (!forceUpdate && _record && replays == 0) {
            deliver(_record);
            co_return;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            const engine::Coroutine load = RequestLoadUntyped(nullptr);
            if (load) {
                co_yield load;
            }
            if (_record) {
                break;
            }
        }
        const std::shared_ptr<IRESTRequestData> result = _record;
        auto found = changelogs == nullptr ? std::vector<RequestChangelog>::iterator{}
            : std::find_if(changelogs->begin(), changelogs->end(),
                [this](const RequestChangelog& e) { return e.TypeName == _typeName; });
        if (!result || changelogs == nullptr || found == changelogs->end()) {
            deliver(result);
            co_return;
        }
        const RequestChangelog entry = *found;
        const double seconds = (result->GetUpdatedAt() - entry.SaveTime).TotalSeconds();
        if (seconds >= TableSaveSettings::Current().SaveDataCompensationTime) {
            engine::Debug::Log("[SaveData] Your save data is already up-to-date (" + engine::FormatNumber(seconds) + "s)");
        } else {
            engine::Debug::Log("[SaveData] Your save data might be outdated by " + engine::FormatNumber(seconds) + "s");
        }
        // The versions and the content decide, not the clocks: the pending
        // save was built on version Version - 1, so it is missing when the
        // server still holds that version (a save that failed within a
        // minute of the last accepted one is no less missing). At or past
        // its version the server holds it only when its row is that content:
        // a save whose answer was lost moves the server on while the device
        // stays behind, and the next change, built on the same base, must
        // then go on top of the server's version. Below its base the
        // server's copy has gone back and the post could never be accepted.
        const helper::JournalReplay replay = helper::ReplayOf(entry, result->GetVersion(), result->ContentText());
        if (replay == helper::JournalReplay::Keep) {
            engine::Debug::LogError(fmt::format(
                "[SaveData] The pending save of {} is version {} but the server holds version {}: the save it builds "
                "on never arrived. The pending save stays in the journal; the server copy is used.",
                _typeName, entry.Version, result->GetVersion()));
            deliver(result);
            co_return;
        }
        if (replay == helper::JournalReplay::Drop) {
            DropEntry(changelogs, entry);
            deliver(result);
            co_return;
        }
        RequestChangelog post = entry;
        if (replay == helper::JournalReplay::PostOnServerVersion) {
            engine::Debug::Log(fmt::format(
                "[SaveData] The server holds version {} of {} with other content than the pending save of version {}: "
                "posting it on top.",
                result->GetVersion(), _typeName, entry.Version));
            post = helper::OnServerVersion(entry, result->GetVersion());
        } else if (seconds >= TableSaveSettings::Current().SaveDataCompensationTime) {
            engine::Debug::Log(fmt::format(
                "[SaveData] The server holds version {}, which the pending save of {} builds on: posting it again.",
                result->GetVersion(), _typeName));
        }
        auto answer = std::make_shared<std::optional<VelkoCore::RestResponse>>();
        engine::Routine sync = RequestChangelog::SynchronizeDirtyData(
            post, [answer](std::optional<VelkoCore::RestResponse> r) { *answer = std::move(r); });
        co_yield std::move(sync);
        ++replays;
        if (*answer && !(*answer)->HasError()) {
            DropEntry(changelogs, entry);
            const engine::Coroutine reload = RequestLoadUntyped(nullptr);
            if (reload) {
                co_yield reload;
            }
            deliver(_record);
            co_return;
        }
        if (replays >= MaxReplayAttempts) {
            VelkoCore::Logger::Core().LogError(fmt::format(
                "[SaveData] The pending save of {} (version {}) was refused {} times; the table is not used and the "
                "save stays in the journal for the next sign-in.",
                _typeName, entry.Version, replays));
            deliver(nullptr);
            co_return;
        }
        engine::Debug::LogError("Failed to get data, retrying in a few seconds");
        engine::WaitForSeconds pause(ReplayRetrySeconds);
        co_yield pause;
    }
}

engine::Coroutine RequestHelperBase::RequestLoadUntyped(RecordCallback onLoaded)
{
    return StartOnGameManager(LoadRoutine(std::move(onLoaded)));
}

engine::Routine RequestHelperBase::LoadRoutine(RecordCallback onLoaded)
{
    auto row = std::make_shared<std::shared_ptr<IRESTRequestData>>();
    engine::Routine fetch = FetchRow(helper::CompressionParams(TableSaveSettings::Current().PreferredCompression),
        [row](std::shared_ptr<IRESTRequestData> answer) { *row = std::move(answer); });
    co_yield std::move(fetch);
    Loaded(std::move(*row), onLoaded);
}

void RequestHelperBase::Loaded(std::shared_ptr<IRESTRequestData> row, const RecordCallback& onLoaded)
{
    auto report = [&onLoaded](std::shared_ptr<IRESTRequestData> record) {
        if (onLoaded) {
            onLoaded(std::move(record));
        }
    };
    if (!row) {
        VelkoCore::Logger::Core().LogError("Data is null");
        report(nullptr);
        return;
    }
    if (!row->Validate()) {
        report(nullptr);
        return;
    }
    if (!helper::NextVersion(row->GetVersion())) {
        // No save could follow this version: the row is refused as corrupt,
        // never incremented past the largest.
        VelkoCore::Logger::Core().LogError(
            fmt::format("The server's {} row has the version {}, which no save can follow: refused as corrupt.", _typeName,
                row->GetVersion()));
        report(nullptr);
        return;
    }
    try {
        _record = std::move(row);
        _record->Cache();
        RowLoaded(*_record);
        report(_record);
        VelkoCore::Logger::Core().Log(fmt::format("Loaded {} version {}", _typeName, _record->GetVersion()));
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
        report(nullptr);
    }
}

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

void RequestHelperBase::SaveSucceeded(IRESTRequestData& record, DeepCloneType copy, const RequestChangelog& entry,
    const std::optional<std::string>& answer, const std::function<void(int)>& onSaved)
{
    // The save began only with a version that has a successor.
    record.SetVersion(helper::NextVersion(record.GetVersion()).value_or(record.GetVersion()));
    record.Commit(CommitState::Success, copy);
    helper::JournalRemove(entry);
    VelkoCore::Logger::Core().Log(fmt::format("Successfully saved {} as version {}", _typeName, record.GetVersion()));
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
        SaveAction.Invoke();
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogException(error);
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

// Waits until a queued journal write's text is made, at most `seconds`
// (Store then makes it on the main thread).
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
    if (std::shared_ptr<RequestChangelog::QueuedWrite> journal = helper::JournalSaveQueued(entry)) {
        JournalEncoded encoded(journal, settings.SaveDataWithThreadsTimeoutInSeconds);
        co_yield encoded;
        journal->Store();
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
    SaveSucceeded(*record, copy, entry, (*response)->ResponseData, onSaved);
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
