#include "playerdata/RequestHelper.h"

#include "app/GameManager.h"
#include "framework/Logger.h"
#include "framework/RESTPost.h"
#include "framework/RestResponse.h"
#include "playerdata/VelkoDatabaseObject.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace Valdrenn {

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

}  // namespace Valdrenn
