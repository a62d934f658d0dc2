// RequestHelperArgs<T>: the request helper for server rows addressed by a set
// of request arguments (friends, squad, squad search, translations) rather
// than one table per player. It gets one row or a list of rows for an
// argument set, keeps the answers in a cache keyed by a hash of the set,
// deletes rows and saves (posts an action to its save path).
//
//   RequestHelperArgs<FriendsDB> friends("v2/user/friends");
//   co_yield friends.RequestGetDatas(nullptr, std::nullopt, true, [](auto list) { ... });
//   co_yield friends.RequestSaveData(std::nullopt, ParamArgs{{{"friend_name", "Ria"}}}, [](int code) { ... });
//
// The argument set goes to the server as the query or form field "param",
// further arguments of a save as "cparam", each one JSON object of texts;
// keys must be distinct within a set. Main thread; routines are hosted by
// the game manager's object when one exists.
#pragma once

#include "framework/RESTDelete.h"
#include "framework/RESTGet.h"
#include "playerdata/IRESTRequestData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/RequestHelper.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {

// An ordered argument set; none and empty are different on the wire (no
// "param" pair, or "{}").
using ParamArgs = std::optional<std::vector<std::pair<std::string, std::string>>>;

class RequestHelperBaseArgs : public IRequestHelper {
public:
    using Record = std::shared_ptr<IRESTRequestData>;
    using RecordList = std::vector<Record>;

    RequestHelperBaseArgs(const RequestHelperBaseArgs&) = delete;
    RequestHelperBaseArgs& operator=(const RequestHelperBaseArgs&) = delete;

    const std::string& GetPath() const { return _getPath; }
    const std::string& SetPath() const { return _setPath; }

    engine::DateTime LastRequestTime() const override { return _lastRequestTime; }
    void SetLastRequestTime(engine::DateTime value) override { _lastRequestTime = value; }
    // Empties the cache.
    void Reset() override;
    // The after-load hook of every cached row, in key order.
    void AllDataLoaded() override;

    // The cache key of an argument set: 0 for none or empty, else the pairs'
    // hashes combined in order (h * 397 ^ next, 32-bit wrap).
    static std::int32_t GetParamHash(const ParamArgs& args);
    // The set as the JSON object the server reads; throws
    // std::invalid_argument for a key given twice.
    static std::string ParamJson(const std::vector<std::pair<std::string, std::string>>& args);
    // The first cached row for the set, or null.
    IRESTRequestData* GetCurrentData(const ParamArgs& args) const;
    const std::map<std::int32_t, RecordList>& DataDict() const { return _dataDict; }

    // Posts the action: "partial" = "1", then "param" and "cparam" when
    // given, to the save path, journaled like a table save. onSaved (once):
    // the server's integer answer, 0 when the post failed, was refused or
    // the arguments repeat a key, -1 when the rate limit refused it. With a
    // cached row for paramArgs, its version rises by one on success. Runs
    // the worker-thread save when the design switch SaveDataWithThreads is
    // on (the form and the row's JSON are built on a worker; the post on the
    // main thread).
    engine::Routine RequestSaveData(ParamArgs paramArgs, ParamArgs customParamArgs, std::function<void(int)> onSaved);
    engine::Routine SaveDataWithoutThreads(ParamArgs paramArgs, ParamArgs customParamArgs, std::function<void(int)> onSaved);
    engine::Routine SaveDataUsingThreads(ParamArgs paramArgs, ParamArgs customParamArgs, std::function<void(int)> onSaved);

    // DELETE of the addressed row; onDeleted gets the server's integer
    // answer, 0 on any failure (the cache is then left as it was).
    engine::Coroutine RequestDeleteData(std::function<void(int)> onDeleted, ParamArgs paramArgs);

protected:
    RequestHelperBaseArgs(std::string getPath, std::string setPath, std::string typeName,
        const request_helper_detail::RowType& rowType);

    // The GET query: the compression pair, then "param" when given.
    static VelkoCore::RESTParams Query(const ParamArgs& args);
    // One GET read as one row or a list of rows; null on any failure.
    engine::Routine FetchOne(VelkoCore::RESTParams query, std::function<void(Record)> onRow);
    engine::Routine FetchList(VelkoCore::RESTParams query, std::function<void(std::optional<RecordList>)> onRows);
    // The untyped routines of RequestHelperArgs::RequestGetData and
    // RequestGetDatas.
    engine::Routine GetOne(std::vector<RequestChangelog>* changelogs, ParamArgs param, bool forceReload,
        std::function<void(Record)> resultCallback);
    engine::Routine GetList(std::vector<RequestChangelog>* changelogs, ParamArgs param, bool forceReload,
        std::function<void(std::optional<RecordList>)> resultCallback);
    virtual void RowLoaded(const ParamArgs& args, IRESTRequestData& record) = 0;

    engine::Routine LoadOne(ParamArgs args, std::function<void(Record)> onLoaded);
    engine::Routine LoadList(ParamArgs args, std::function<void(std::optional<RecordList>)> onLoaded);
    // The journal entry of this row type in `changelogs`, reconciled against
    // `record`'s version: replayed once when the server lacks it (then
    // reloaded with `reload`), dropped otherwise. A failed replay keeps it.
    engine::Routine Reconcile(std::vector<RequestChangelog>* changelogs, Record record, std::function<engine::Routine()> reload);

    std::map<std::int32_t, RecordList> _dataDict;
    std::map<std::int32_t, ParamArgs> _dataDictLookup;

private:
    engine::Routine DeleteRoutine(std::function<void(int)> onDeleted, ParamArgs paramArgs);
    // The save form; throws std::invalid_argument for a repeated key.
    static VelkoCore::RESTParams SaveForm(const ParamArgs& paramArgs, const ParamArgs& customParamArgs);
    // Journal, rate limit, post and commit; the row is held while the post
    // is under way (a reload may drop it from the cache).
    engine::Routine PostSave(Record record, RequestChangelog entry, VelkoCore::RESTParams form,
        std::function<void(int)> onSaved);
    Record CachedRecord(const ParamArgs& args) const;

    std::string _getPath;
    std::string _setPath;
    std::string _typeName;
    const request_helper_detail::RowType& _rowType;
    engine::DateTime _lastRequestTime = engine::DateTime::MinValue();
};

namespace request_helper_detail {

template <class T>
std::vector<std::shared_ptr<IRESTRequestData>> AdoptRows(void* rows)
{
    std::vector<std::shared_ptr<IRESTRequestData>> list;
    for (T& row : *static_cast<std::vector<T>*>(rows)) list.push_back(std::make_shared<T>(std::move(row)));
    return list;
}

template <class T>
inline constexpr RowType ArgsRowType{&VelkoCore::rest_detail::ResultTypeFor<T>,
    &VelkoCore::rest_detail::ResultTypeFor<std::vector<T>>, &AdoptRow<T>, &AdoptRows<T>};

}  // namespace request_helper_detail

template <class T>
class RequestHelperArgs final : public RequestHelperBaseArgs {
public:
    explicit RequestHelperArgs(std::string path) : RequestHelperArgs(path, path) {}
    RequestHelperArgs(std::string getPath, std::string setPath)
        : RequestHelperBaseArgs(std::move(getPath), std::move(setPath), VelkoCore::rest_detail::ShortTypeName(typeid(T)),
              request_helper_detail::ArgsRowType<T>)
    {
    }

    // Raised with the argument set and the row for every row received.
    engine::Event<const ParamArgs&, T&> UpdateAction;

    // One row for the set: the cached one unless forceReload; else loads it
    // (no retry: a failed load gives what was cached before, or null).
    engine::Routine RequestGetData(std::vector<RequestChangelog>* changelogs, ParamArgs param, bool forceReload,
        std::function<void(std::shared_ptr<T>)> resultCallback)
    {
        std::function<void(Record)> callback;
        if (resultCallback) {
            callback = [resultCallback = std::move(resultCallback)](Record row) {
                resultCallback(std::static_pointer_cast<T>(std::move(row)));
            };
        }
        return GetOne(changelogs, std::move(param), forceReload, std::move(callback));
    }

    // Every row for the set: the cached list unless forceReload; else
    // loads it (a failed load gives what was cached before, or null).
    engine::Routine RequestGetDatas(std::vector<RequestChangelog>* changelogs, ParamArgs param, bool forceReload,
        std::function<void(std::optional<std::vector<std::shared_ptr<T>>>)> resultCallback)
    {
        std::function<void(std::optional<RecordList>)> callback;
        if (resultCallback) {
            callback = [resultCallback = std::move(resultCallback)](std::optional<RecordList> rows) {
                resultCallback(Typed(rows));
            };
        }
        return GetList(changelogs, std::move(param), forceReload, std::move(callback));
    }

    std::shared_ptr<T> First(std::int32_t key) const
    {
        const auto it = _dataDict.find(key);
        return it == _dataDict.end() || it->second.empty() ? nullptr : std::static_pointer_cast<T>(it->second.front());
    }
    std::optional<std::vector<std::shared_ptr<T>>> List(std::int32_t key) const
    {
        const auto it = _dataDict.find(key);
        if (it == _dataDict.end()) return std::nullopt;
        return Typed(it->second);
    }

private:
    static std::optional<std::vector<std::shared_ptr<T>>> Typed(const std::optional<RecordList>& rows)
    {
        if (!rows) return std::nullopt;
        std::vector<std::shared_ptr<T>> list;
        list.reserve(rows->size());
        for (const Record& r : *rows) list.push_back(std::static_pointer_cast<T>(r));
        return list;
    }

    void RowLoaded(const ParamArgs& args, IRESTRequestData& record) override { UpdateAction.Invoke(args, static_cast<T&>(record)); }
};

}  // namespace Valdrenn
