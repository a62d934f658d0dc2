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
// journal (RequestChangelog) before it is posted and removed once accepted. Routines run on the main thread and are
// hosted by the game manager's object when one exists (else free); the
// helper must outlive the routines it starts.
#pragma once

#include "app/GameManagerData.h"
#include "framework/Logger.h"
#include "framework/RESTGet.h"
#include "framework/RESTPost.h"
#include "framework/VelkoTime.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/VelkoDatabaseObject.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Event.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Valdrenn {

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

class RequestHelperBase : public IRequestHelper {
public:
    // The current record, or null before a load.
    virtual IRESTRequestData* GetRequestData() const = 0;
    // Saves the current record (only its difference when partial) and calls
    // onSaved with the result: positive when saved, 0 when failed, -1 when
    // refused by the rate limit.
    virtual engine::Routine RequestSaveData(bool partial, std::function<void(int)> onSaved, bool autoStart) = 0;
};

namespace request_helper_detail {

inline constexpr std::size_t kMinJsonLimit = 500;

// Starts `routine` on the game manager's object, or free without one.
engine::Coroutine StartHosted(engine::Routine routine);
// The live Game group of the design data, or the built-in defaults.
const GameManagerData::GameGroup& GameSettings();
// The query pair asking for a compressed answer ("lz4", "zstd" or "zlib"
// with "1"), none for VelkoCompressionType::None.
VelkoCore::RESTParams CompressionParams(VelkoCompressionType type);
// The save form for one post (see RequestHelper::SaveDataWithoutThreads).
VelkoCore::RESTParams BuildSaveForm(const std::string& json, std::int32_t version, engine::DateTime updatedAt,
    bool partial);
// The whole text as a decimal 32-bit integer; 0 when it is not one.
int ParseResult(const std::optional<std::string>& text);
// "UserDataDB" for Valdrenn::UserDataDB.
std::string ShortName(const std::type_info& type);
// The journal entry of a save about to be posted.
RequestChangelog JournalEntry(const std::string& typeName, std::int32_t version, const std::string& json,
    const std::string& path, const VelkoCore::RESTParams& form);
// Journal writes that fail (no signed-in user id) are logged; the save goes on.
void JournalSave(const RequestChangelog& entry);
void JournalRemove(const RequestChangelog& entry);
// Seconds as the journal's log lines print them.
std::string SecondsText(double seconds);

}  // namespace request_helper_detail

template <class T>
class RequestHelper final : public RequestHelperBase {
public:
    // JSON length (characters) from which a save tries compression.
    static constexpr std::size_t MinJsonLimit = request_helper_detail::kMinJsonLimit;

    explicit RequestHelper(std::string path) : _getPath(path), _setPath(std::move(path)) {}
    RequestHelper(const RequestHelper&) = delete;
    RequestHelper& operator=(const RequestHelper&) = delete;

    // The table's current record; null before the first successful load and
    // after Reset.
    const std::shared_ptr<T>& CurrentData() const { return _currentData; }
    // Holds `table` as the current table object, as a load would (without
    // UpdateAction): a start from a table read elsewhere, and tests.
    void SetCurrentData(std::shared_ptr<T> table) { _currentData = std::move(table); }
    const std::string& GetPath() const { return _getPath; }
    const std::string& SetPath() const { return _setPath; }

    // Raised with the record after every successful load.
    engine::Event<T&> UpdateAction;
    // Raised on the main thread after every successful save.
    engine::Event<> SaveAction;

    engine::DateTime LastRequestTime() const override { return _lastRequestTime; }
    void SetLastRequestTime(engine::DateTime value) override { _lastRequestTime = value; }

    void Reset() override
    {
        if (_currentData) {
            _currentData->Reset();
        }
        _currentData = nullptr;
    }

    void AllDataLoaded() override
    {
        if (_currentData) {
            _currentData->AllDataLoaded();
        }
    }

    IRESTRequestData* GetRequestData() const override { return _currentData.get(); }

    // Load routine: without forceUpdate and with a record held, hands it to
    // dataEvent at once; otherwise loads the table (once more when the first
    // load gives nothing). Then reconciles the table's entry in `changelogs`
    // (the journal list sign-in hands in; may be null): an entry the server
    // copy already covers is dropped, one whose version is ahead of the
    // server's is posted again and the table reloaded (a failed replay is
    // retried 2 s later). dataEvent gets the current record, or null when
    // nothing was ever loaded, exactly once.
    engine::Routine GetData(std::vector<RequestChangelog>* changelogs, bool forceUpdate,
        std::function<void(std::shared_ptr<T>)> dataEvent)
    {
        if (!forceUpdate && _currentData) {
            if (dataEvent) {
                dataEvent(_currentData);
            }
            co_return;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            const engine::Coroutine load = RequestLoadData(nullptr);
            if (load) {
                co_yield load;
            }
            if (_currentData) {
                break;
            }
        }
        const std::shared_ptr<T> result = _currentData;
        const std::string typeName = request_helper_detail::ShortName(typeid(T));
        auto found = changelogs == nullptr ? std::vector<RequestChangelog>::iterator{}
            : std::find_if(changelogs->begin(), changelogs->end(),
                [&typeName](const RequestChangelog& e) { return e.TypeName == typeName; });
        if (!result || changelogs == nullptr || found == changelogs->end()) {
            if (dataEvent) {
                dataEvent(result);
            }
            co_return;
        }
        const RequestChangelog entry = *found;
        const double seconds = (result->GetUpdatedAt() - entry.SaveTime).TotalSeconds();
        bool replay = false;
        if (seconds >= request_helper_detail::GameSettings().SaveDataCompensationTime) {
            engine::Debug::Log("[SaveData] Your save data is already up-to-date ("
                + request_helper_detail::SecondsText(seconds) + "s)");
        } else {
            engine::Debug::Log("[SaveData] Your save data might be outdated by "
                + request_helper_detail::SecondsText(seconds) + "s");
            replay = result->GetVersion() < entry.Version;
        }
        if (!replay) {
            DropEntry(changelogs, entry);
            if (dataEvent) {
                dataEvent(result);
            }
            co_return;
        }
        auto answer = std::make_shared<std::optional<VelkoCore::RestResponse>>();
        engine::Routine sync = RequestChangelog::SynchronizeDirtyData(
            entry, [answer](std::optional<VelkoCore::RestResponse> r) { *answer = std::move(r); });
        co_yield std::move(sync);
        if (*answer && !(*answer)->HasError()) {
            DropEntry(changelogs, entry);
            const engine::Coroutine reload = RequestLoadData(nullptr);
            if (reload) {
                co_yield reload;
            }
            if (dataEvent) {
                dataEvent(_currentData);
            }
            co_return;
        }
        engine::Debug::LogError("Failed to get data, retrying in a few seconds");
        engine::WaitForSeconds pause(2.0f);
        co_yield pause;
        engine::Routine again = GetData(changelogs, forceUpdate, std::move(dataEvent));
        co_yield std::move(again);
    }

    // Starts one load of the table on the game manager's object; onLoaded
    // gets the new record, or null when the answer was missing, unreadable,
    // failed its digest check or could not be cached (the previous record
    // is then kept, except after a caching failure). The handle is empty
    // when the load ended at once.
    engine::Coroutine RequestLoadData(std::function<void(std::shared_ptr<T>)> onLoaded)
    {
        return request_helper_detail::StartHosted(LoadRoutine(std::move(onLoaded)));
    }

    engine::Routine RequestSaveData(bool partial, std::function<void(int)> onSaved, bool autoStart) override
    {
        return SaveDataWithoutThreads(partial, std::move(onSaved), autoStart);
    }

    // The main-thread save. Result codes: the server's integer answer after
    // a successful post (0 when it is not an integer), 0 when nothing could
    // be posted or the post failed, -1 when the rate limit refused it. The
    // record is not dirty while the post is under way and dirty again after
    // any failure, so the next save posts it again.
    engine::Routine SaveDataWithoutThreads(bool partial, std::function<void(int)> onSaved, bool autoStart)
    {
        (void)autoStart;
        const std::shared_ptr<T> record = _currentData;
        if (!record) {
            if (onSaved) {
                onSaved(0);
            }
            co_return;
        }
        const DeepCloneType copy = DeepCloneType::Disabled;
        record->SetDirty(false);
        record->Commit(CommitState::Start, copy);
        const std::string json = record->GetJson(partial, copy);
        if (json == "null") {
            if (onSaved) {
                onSaved(0);
            }
            co_return;
        }
        VelkoCore::RESTParams form;
        try {
            form = request_helper_detail::BuildSaveForm(json, record->GetVersion(), record->GetUpdatedAt(), partial);
        } catch (const std::exception& error) {
            // A compressor that fails (or is not plugged in) must not lose
            // the change: the table stays dirty for the next save.
            VelkoCore::Logger::Core().LogException(error);
            record->SetDirty(true);
            record->Commit(CommitState::Failed, copy);
            if (onSaved) {
                onSaved(0);
            }
            co_return;
        }
        const RequestChangelog entry = request_helper_detail::JournalEntry(
            request_helper_detail::ShortName(typeid(T)), record->GetVersion() + 1, json, _setPath, form);
        request_helper_detail::JournalSave(entry);
        const double limit = request_helper_detail::GameSettings().SaveDataRequestLimitationTime;
        const double elapsed = (::VelkoTime::CurrentServerTime() - _lastRequestTime).TotalSeconds();
        if (elapsed < limit) {
            record->SetDirty(true);
            record->Commit(CommitState::Failed, copy);
            if (onSaved) {
                onSaved(-1);
            }
            co_return;
        }
        auto response = std::make_shared<std::optional<VelkoCore::RestResponse>>();
        VelkoCore::RESTPost<VelkoCore::RestResponse> post(
            _setPath, form, [response](std::optional<VelkoCore::RestResponse> answer) { *response = std::move(answer); });
        co_yield post;
        _lastRequestTime = ::VelkoTime::CurrentServerTime();
        if (!*response || (*response)->HasError()) {
            record->SetDirty(true);
            record->Commit(CommitState::Failed, copy);
            if (onSaved) {
                onSaved(0);
            }
            co_return;
        }
        record->SetVersion(record->GetVersion() + 1);
        record->Commit(CommitState::Success, copy);
        request_helper_detail::JournalRemove(entry);
        VelkoCore::Logger::Core().Log(fmt::format("Successfully saved {} as version {}",
            request_helper_detail::ShortName(typeid(T)), record->GetVersion()));
        try {
            if (onSaved) {
                onSaved(request_helper_detail::ParseResult((*response)->ResponseData));
            }
            SaveAction.Invoke();
        } catch (const std::exception& error) {
            VelkoCore::Logger::Core().LogException(error);
            record->SetDirty(true);
            record->Commit(CommitState::Failed, copy);
            if (onSaved) {
                onSaved(0);
            }
        }
    }

private:
    static void DropEntry(std::vector<RequestChangelog>* changelogs, const RequestChangelog& entry)
    {
        std::erase_if(*changelogs, [&entry](const RequestChangelog& e) { return e.TypeName == entry.TypeName; });
        request_helper_detail::JournalRemove(entry);
    }

    engine::Routine LoadRoutine(std::function<void(std::shared_ptr<T>)> onLoaded)
    {
        const VelkoCore::RESTParams query
            = request_helper_detail::CompressionParams(request_helper_detail::GameSettings().PreferredCompression);
        auto row = std::make_shared<std::optional<T>>();
        VelkoCore::RESTGet<T> get(_getPath, query, [row](std::optional<T> answer) { *row = std::move(answer); });
        co_yield get;
        Loaded(std::move(*row), onLoaded);
    }

    void Loaded(std::optional<T> row, const std::function<void(std::shared_ptr<T>)>& onLoaded)
    {
        auto report = [&onLoaded](std::shared_ptr<T> record) {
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
        try {
            _currentData = std::make_shared<T>(std::move(*row));
            _currentData->Cache();
            UpdateAction.Invoke(*_currentData);
            report(_currentData);
            VelkoCore::Logger::Core().Log(
                fmt::format("Loaded {} version {}", request_helper_detail::ShortName(typeid(T)), _currentData->GetVersion()));
        } catch (const std::exception& error) {
            VelkoCore::Logger::Core().LogException(error);
            report(nullptr);
        }
    }

    std::shared_ptr<T> _currentData;
    std::string _getPath;
    std::string _setPath;
    engine::DateTime _lastRequestTime = engine::DateTime::MinValue();
};

}  // namespace Valdrenn
