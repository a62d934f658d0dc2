// AddressablesManager: start-up (the local stage) and the remote content
// update (catalog check, sizing, the player's question, download).
#include "app/AddressablesManager.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "framework/CoroutineExtensions.h"
#include "framework/StepTimeLog.h"
#include "framework/StringExtensions.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "app/PopupNotices.h"

namespace Valdrenn {

using engine::Ref;
using engine::Routine;

namespace {

// The routines of start-up and download run on the engine manager's object
// so that they outlive screens; without one, on `fallback`.
engine::Coroutine StartOnEngineManager(engine::Component* fallback, Routine routine)
{
    if (auto* manager = VelkoCore::VelkoEngineManager::Instance()) {
        return manager->StartCoroutine(std::move(routine));
    }
    return fallback->StartCoroutine(std::move(routine));
}

// Nested calls get a box of their own, with Result still unset. The waits below end as soon as
// Result holds a value, so a box left over from an earlier call would end them early.
AsyncResultDataPtr Fresh() { return std::make_shared<AsyncResultData>(); }

// Starts the catalog's initialisation, once more after a first throw; none
// after a second (logged, so that the caller reports a failure instead of
// leaving its waiters without a result).
std::optional<engine::AsyncOperationHandle<bool>> StartCatalogInitialisation()
{
    try {
        return engine::AssetCatalog::InitializeAsync();
    } catch (const std::exception&) {
        engine::Debug::Log("[Failed] Retrying to initialize Addressables");
    }
    try {
        return engine::AssetCatalog::InitializeAsync();
    } catch (const std::exception& second) {
        engine::Debug::LogException(second);
    }
    // The caller, InitializeAddressables, turns this empty optional into a Result of false.
    return std::nullopt;
}

} // namespace

// The size query of one location, written to its slot (-1: failed).
Routine AddressablesManager::SizeOneLocation(Ref<AddressablesManager> manager, engine::ResourceLocation location,
    std::shared_ptr<std::vector<std::int64_t>> slots, int slot)
{
    auto box = Fresh();
    if (!manager) {
        (*slots)[static_cast<std::size_t>(slot)] = -1;
        co_return;
    }
    // The key holds a single location, which GetDownloadSize recognises by its type and wraps into
    // a list of one.
    engine::Routine nested1 = manager->GetDownloadSize(box, DownloadKey(location));
    co_yield std::move(nested1);
    // Data may be read only after a true Result: GetDownloadSize clears it on failure, and
    // any_cast to a reference throws on an empty any.
    if (box->Result == true) {
        (*slots)[static_cast<std::size_t>(slot)] =
            std::any_cast<const std::pair<DownloadKey, std::int64_t>&>(box->Data).second;
    } else {
        (*slots)[static_cast<std::size_t>(slot)] = -1;
    }
}


// Runs the base class first, then the one-time cache reset, then starts the local stage without
// waiting for it. Code that needs the outcome registers through OnInitialized.
void AddressablesManager::Initialize()
{
    MonoSingleton<AddressablesManager>::Initialize();
    // The key marks the reset as done. It is set and saved before the cache is cleared, so later
    // starts skip this block and keep the downloaded content.
    if (!engine::PlayerPrefs::HasKey("FirstTimeInit_V3")) {
        engine::PlayerPrefs::SetInt("FirstTimeInit_V3", 1);
        engine::PlayerPrefs::Save();
        engine::Caching::ClearCache();
        engine::PlayerPrefs::DeleteKey("AddressablesRuntimeDataPath");
    }
    StartOnEngineManager(this, FastInitializeAddressables());
}

// Runs LoadAddressables without the remote part, so only the local queue can be flushed from here.
// The outcome is just logged; an unset Result counts as a failure in that log.
Routine AddressablesManager::FastInitializeAddressables()
{
    auto result = Fresh();
    engine::Routine nested4 = LoadAddressables(false, result, nullptr);
    co_yield std::move(nested4);
    engine::Debug::Log(result->GetValueOrDefault() ? "[FastInitializeAddressables] Addressables initialized!"
                                                   : "[FastInitializeAddressables] Addressables failed to initialize!");
}

// Registers the action for the two stages separately. An action registered before either stage has
// finished is therefore called twice: with false when the local stage completes and with true when
// the remote one does. For a stage that has already finished it is called from inside this call,
// so it must be ready to run at once.
void AddressablesManager::OnInitialized(std::function<void(bool)> action)
{
    if (!_localInitialized) {
        // An empty action is queued too; the loops in LoadAddressables skip it.
        _localInvokeQueue.push_back(action);
    } else if (action) {
        action(false);
    }
    if (!_remoteInitialized) {
        _remoteInvokeQueue.push_back(action);
    } else if (action) {
        action(false);
    }
}

// Runs either the local stage or the remote update and then releases the callbacks waiting for
// that stage. Failures set Result to false and return early, which leaves the stage's flag and
// queue untouched, so a later successful run can still serve the waiters. A box passed in must be
// fresh: it is not reset here, and an old false would end the run before the flags are set.
Routine AddressablesManager::LoadAddressables(bool withRemote, AsyncResultDataPtr result,
    std::function<void()> startDownloadCallback)
{
    // The routine can run on the engine manager's object and so outlive this component. For that
    // reason self is tested after the suspensions, before members are touched again.
    Ref<AddressablesManager> self(this);
    if (!result) {
        result = Fresh();
    }
    if (!withRemote) {
        VelkoCore::StepTimeLog scope(fmt::format("[LoadAddressables] Initialize (withRemote: {0})", "False"));
        auto initialized = Fresh();
        engine::Routine nested5 = InitializeAddressables(initialized);
        co_yield std::move(nested5);
        if (!self || initialized->Result != true) {
            result->Result = false;
            co_return;
        }
    } else {
        // Gives control back once before anything is released; the manager may be gone when the
        // routine resumes, hence the test that follows.
        co_yield nullptr;
        if (!self) {
            result->Result = false;
            co_return;
        }
        {
            VelkoCore::StepTimeLog scope("[LoadAddressables] Release instances");
            // Both groups are released before the catalog check, which may replace the catalogs
            // these instances were loaded through.
            ReleaseAllInstances(AddressableGroupType::Lobby);
            ReleaseAllInstances(AddressableGroupType::Game);
        }
        {
            VelkoCore::StepTimeLog scope("[Local] LoadAddressables");
            auto checked = Fresh();
            engine::Routine nested6 = CheckUpdateCatalog(checked);
            co_yield std::move(nested6);
            // A failed check ends the run here: nothing is sized, asked or
            // downloaded against a catalog that may be stale.
            if (!self || checked->Result != true) {
                result->Result = false;
                co_return;
            }
        }
        {
            VelkoCore::StepTimeLog scope("[Remote] LoadAddressables");
            // The same result box is handed down. RemoteLoadAddressablesFast writes false on
            // failure or refusal and leaves Result unset on success, and the test after this block
            // relies on that.
            engine::Routine nested7 = RemoteLoadAddressablesFast(result, std::move(startDownloadCallback));
            co_yield std::move(nested7);
            if (!self) {
                result->Result = false;
                co_return;
            }
        }
    }
    // An unset optional does not equal false, so a remote run without failure passes here and is
    // marked true below.
    if (result->Result == false) {
        co_return;
    }
    // Set before the callbacks run, so an action that looks at the box already finds the final
    // result.
    result->Result = true;
    if (withRemote) {
        if (!_remoteInitialized) {
            // The flag is raised before the actions run. An action that calls OnInitialized again
            // is then served at once instead of being put into a queue that is not flushed a
            // second time.
            _remoteInitialized = true;
            // The actions are moved into a local list first, so the loop does not depend on the
            // member while callbacks run. The clear is needed because a moved-from vector has no
            // guaranteed content.
            auto queue = std::move(_remoteInvokeQueue);
            _remoteInvokeQueue.clear();
            for (auto& action : queue) {
                if (action) {
                    action(true);
                }
            }
        }
    } else if (!_localInitialized) {
        // Same order as for the remote stage: flag, local copy of the queue, then the calls. The
        // remote flag is left alone, so remote waiters stay queued.
        _localInitialized = true;
        auto queue = std::move(_localInvokeQueue);
        _localInvokeQueue.clear();
        for (auto& action : queue) {
            if (action) {
                action(false);
            }
        }
    }
}

// Starts the catalog and waits for its completion callback. Result is true only if the operation
// succeeded; a start that threw twice gives false without any wait.
Routine AddressablesManager::InitializeAddressables(AsyncResultDataPtr result)
{
    // Cleared so that a value from earlier use cannot satisfy the wait below.
    result->Result.reset();
    auto done = std::make_shared<bool>(false);
    engine::Debug::Log("Trying to initialize Addressables");
    // Started outside the routine body: no handler inside a routine.
    std::optional<engine::AsyncOperationHandle<bool>> started = StartCatalogInitialisation();
    if (!started) {
        result->Result = false;
        co_return;
    }
    engine::AsyncOperationHandle<bool> operation = *started;
    engine::Debug::Log("Waiting for addressables initialize to complete");
    // The callback captures the box and the flag by shared pointer and not the manager, so it can
    // still run after the manager or this routine has gone.
    operation.Completed([result, done](const engine::AsyncOperationHandle<bool>& handle) {
        engine::Debug::Log(std::string("Addressables Initialize Status ") + engine::AsyncOperationStatusName(handle.Status()));
        result->Result = handle.Succeeded();
        *done = true;
    });
    // If the callback has already run by now, the routine finishes without suspending.
    if (!(result->Result.has_value() && *done)) {
        engine::WaitUntil wait([result, done] { return result->Result.has_value() && *done; });
        co_yield wait;
    }
    engine::Debug::Log(std::string("Addressables Initialize Result: ") + (result->GetValueOrDefault() ? "True" : "False"));
}

// Chains two operations: the check for changed catalogs and, if there are any, their update. Data
// receives the keys of the known locators when nothing changed, otherwise those of the updated
// locators. The box is not reset here, so it must arrive with Result unset, or the wait at the end
// would be skipped.
Routine AddressablesManager::CheckUpdateCatalog(AsyncResultDataPtr result)
{
    engine::AssetCatalog::CheckForCatalogUpdates().Completed(
        [result](const engine::AsyncOperationHandle<std::vector<std::string>>& check) {
            if (!check.Succeeded()) {
                result->Result = false;
                return;
            }
            const std::vector<std::string>& ids = check.Result();
            engine::Debug::Log("Catalogs to update: " + fmt::format("{}", fmt::join(ids, ",")));
            // Gathers the keys of the present locators before any update. Two locators with 3 and
            // 2 keys give 5 entries; keys that occur in both are kept twice.
            std::vector<std::string> keys;
            for (const auto& locator : engine::AssetCatalog::ResourceLocators()) {
                keys.insert(keys.end(), locator.Keys.begin(), locator.Keys.end());
            }
            if (ids.empty()) {
                result->Result = true;
                engine::Debug::Log(fmt::format("[Catalog-UpToDate] Total Resource locators count: {}", keys.size()));
                result->Data = std::move(keys);
                return;
            }
            // Result stays unset while the update runs, so the routine keeps waiting until the
            // inner callback has finished.
            engine::AssetCatalog::UpdateCatalogs(ids).Completed(
                [result, total = keys.size()](const engine::AsyncOperationHandle<std::vector<engine::ResourceLocator>>& update) {
                    if (!update.Succeeded()) {
                        result->Result = false;
                        return;
                    }
                    engine::Debug::Log(fmt::format("Updated catalogs ({})", update.Result().size()));
                    std::vector<std::string> updatedKeys;
                    for (const auto& locator : update.Result()) {
                        updatedKeys.insert(updatedKeys.end(), locator.Keys.begin(), locator.Keys.end());
                    }
                    engine::Debug::Log(fmt::format("Downloaded Locators: {}", updatedKeys.size()));
                    // The total was counted before the update, so this line shows the earlier
                    // number of keys next to the updated one above.
                    engine::Debug::Log(fmt::format("Total Resource locators count: {}", total));
                    result->Data = std::move(updatedKeys);
                    result->Result = true;
                });
        });
    if (!result->Result.has_value()) {
        engine::WaitUntil wait([result] { return result->Result.has_value(); });
        co_yield wait;
    }
}

// Resolves catalog keys to locations and leaves them in Data as a vector of ResourceLocation, the
// exact type its caller asks for with any_cast.
Routine AddressablesManager::GetAllResourceLocations(AsyncResultDataPtr result, std::vector<std::string> keys)
{
    result->Result.reset();
    auto operation = engine::AssetCatalog::LoadResourceLocationsAsync(keys);
    operation.Completed([result](const engine::AsyncOperationHandle<std::vector<engine::ResourceLocation>>& h) {
        // The list is stored before the handle is released; after the release it should no longer
        // be read through the handle.
        result->Data = h.Result();
        result->Result = true;
        h.Release();
    });
    if (!result->Result.has_value()) {
        engine::WaitUntil wait([result] { return result->Result.has_value(); });
        co_yield wait;
    }
}

// Sizes whatever the key holds: a text, a list of texts, a list of locations or one location. On
// success Data holds the key together with the byte count, on failure it is empty.
Routine AddressablesManager::GetDownloadSize(AsyncResultDataPtr result, DownloadKey key)
{
    result->Result.reset();
    engine::AsyncOperationHandle<std::int64_t> operation;
    // any_cast on a pointer gives null unless the stored type matches exactly. A key made from a
    // plain character literal holds a const char*, not a std::string, and so ends in the last
    // branch with false.
    if (const auto* text = std::any_cast<std::string>(&key)) {
        operation = engine::AssetCatalog::GetDownloadSizeAsync(*text);
    } else if (const auto* keys = std::any_cast<std::vector<std::string>>(&key)) {
        operation = engine::AssetCatalog::GetDownloadSizeAsync(*keys);
    } else if (const auto* locations = std::any_cast<std::vector<engine::ResourceLocation>>(&key)) {
        operation = engine::AssetCatalog::GetDownloadSizeAsync(*locations);
    } else if (const auto* location = std::any_cast<engine::ResourceLocation>(&key)) {
        operation = engine::AssetCatalog::GetDownloadSizeAsync(std::vector<engine::ResourceLocation>{*location});
    } else {
        result->Data.reset();
        result->Result = false;
        co_return;
    }
    operation.Completed([result, key](const engine::AsyncOperationHandle<std::int64_t>& h) {
        if (h.Succeeded()) {
            result->Data = std::pair<DownloadKey, std::int64_t>(key, h.Result());
            result->Result = true;
        } else {
            // Clears an older payload, so that a false Result does not come with a size from an
            // earlier call.
            result->Data.reset();
            result->Result = false;
        }
        h.Release();
    });
    if (!result->Result.has_value()) {
        engine::WaitUntil wait([result] { return result->Result.has_value(); });
        co_yield wait;
    }
}

// Downloads what the key names while a second coroutine reports the progress. The callbacks come
// in the order start, updates, complete. The complete callback runs whether or not the download
// succeeded, so callers must read Result for the outcome. A key that is neither a list of
// locations nor a text becomes an empty list.
Routine AddressablesManager::DownloadDependenciesAsync(AsyncResultDataPtr result, DownloadKey key,
    std::function<void(const DownloadKey&)> downloadStart,
    std::function<void(const DownloadKey&, const engine::DownloadStatus&)> downloadUpdate,
    std::function<void(const DownloadKey&)> downloadComplete)
{
    result->Result.reset();
    if (downloadStart) {
        downloadStart(key);
    }
    engine::AsyncOperationHandle<bool> download;
    if (const auto* locations = std::any_cast<std::vector<engine::ResourceLocation>>(&key)) {
        download = engine::AssetCatalog::DownloadDependenciesAsync(*locations);
    } else if (const auto* text = std::any_cast<std::string>(&key)) {
        download = engine::AssetCatalog::DownloadDependenciesAsync(*text);
    } else {
        download = engine::AssetCatalog::DownloadDependenciesAsync(std::vector<engine::ResourceLocation>{});
    }
    // The watcher needs a coroutine of its own because this routine is suspended in the wait below
    // for as long as the download runs.
    engine::Coroutine watcher = StartOnEngineManager(this, PercentageWatcher(key, download, downloadUpdate));
    download.Completed([result](const engine::AsyncOperationHandle<bool>& h) {
        result->Result = h.Succeeded();
        h.Release();
    });
    // From here on only parameters and locals are used, no member of the manager.
    if (!result->Result.has_value()) {
        engine::WaitUntil wait([result] { return result->Result.has_value(); });
        co_yield wait;
    }
    if (downloadComplete) {
        downloadComplete(key);
    }
    // Stops the watcher in case it has not yet noticed the end of the operation, so that no
    // progress update follows the complete callback.
    engine::Routines::Stop(watcher);
}

Routine AddressablesManager::PercentageWatcher(DownloadKey key, engine::AsyncOperationHandle<bool> operation,
    std::function<void(const DownloadKey&, const engine::DownloadStatus&)> downloadUpdate)
{
    // Updates are sent only while the operation is unfinished. The last one may thus show less
    // than the full amount, and a download that is done at once sends none; the end is reported by
    // the complete callback.
    while (!operation.IsDone()) {
        if (downloadUpdate) {
            downloadUpdate(key, operation.GetDownloadStatus());
        }
        co_yield nullptr;
    }
}

// Resolves locations, sizes them, asks the player and downloads. It writes false on failure or
// refusal and never writes true: success, including nothing to download, leaves Result unset for
// LoadAddressables to fill in.
Routine AddressablesManager::RemoteLoadAddressablesFast(AsyncResultDataPtr result,
    std::function<void()> startDownloadCallback)
{
    Ref<AddressablesManager> self(this);
    std::vector<engine::ResourceLocation> locations;
    {
        VelkoCore::StepTimeLog scope("[RemoteLoadAddressablesFast] GetAllResourceLocations");
        std::vector<std::string> keys;
        const auto locators = engine::AssetCatalog::ResourceLocators();
        // Only the first locator's keys are used. Without a locator the key list stays empty.
        if (!locators.empty()) {
            keys = locators.front().Keys;
        }
        auto box = Fresh();
        engine::Routine nested8 = GetAllResourceLocations(box, std::move(keys));
        co_yield std::move(nested8);
        // The pointer form gives null on an empty Data, which leaves the location list empty
        // instead of throwing.
        if (const auto* list = std::any_cast<std::vector<engine::ResourceLocation>>(&box->Data)) {
            locations = *list;
        }
    }
    if (!self) {
        result->Result = false;
        co_return;
    }
    SizeTable sizes;
    {
        auto box = Fresh();
        // One query covers the whole list, and its answer is the total shown to the player. The
        // queries per location further down only decide what goes into the download list.
        engine::Routine nested9 = GetDownloadSize(box, DownloadKey(locations));
        co_yield std::move(nested9);
        if (!self || box->Result != true) {
            result->Result = false;
            co_return;
        }
        const auto& sized = std::any_cast<const std::pair<DownloadKey, std::int64_t>&>(box->Data);
        // The table gets its single entry only for a positive size, so an empty table means that
        // there is nothing to download.
        if (sized.second > 0) {
            sizes["all"] = sized.second;
        }
    }
    std::vector<engine::ResourceLocation> downloadList;
    {
        VelkoCore::StepTimeLog scope(
            fmt::format("[RemoteLoadAddressablesFast] GetDownloadSize (num={0})", locations.size()));
        // One slot per location, written by its query (-1: failed).
        auto perLocation = std::make_shared<std::vector<std::int64_t>>(locations.size(), 0);
        // The queries share ownership of the list and the slots, so one that is still running does
        // not depend on this routine's locals.
        auto shared = std::make_shared<const std::vector<engine::ResourceLocation>>(locations);
        engine::Routine nested10 = VelkoCore::CoroutineExtensions::StartMultiCoroutineConcurrent(this, static_cast<int>(locations.size()),
            CONCURRENT_STEPS, [self, perLocation, shared](int index) -> Routine {
                if (!self) {
                    // A skipped query leaves its slot at 0. That does no harm, because the test of
                    // self after the wait returns before the slots are read.
                    return Routine();
                }
                return SizeOneLocation(self, (*shared)[static_cast<std::size_t>(index)], perLocation, index);
            });
        co_yield std::move(nested10);
        if (!self) {
            result->Result = false;
            co_return;
        }
        bool failed = false;
        // Keeps the locations that have bytes to fetch, each once. With sizes 300, 0 and 300,
        // where the first and third location are equal, the list gets one entry. A single -1 among
        // the slots makes the whole run fail.
        for (std::size_t i = 0; i < locations.size(); ++i) {
            const std::int64_t bytes = (*perLocation)[i];
            if (bytes < 0) {
                failed = true;
            } else if (bytes >= 1 && std::find(downloadList.begin(), downloadList.end(), locations[i]) == downloadList.end()) {
                downloadList.push_back(locations[i]);
            }
        }
        // A location that cannot be sized ends the run before the player
        // is asked: the total shown would be wrong.
        if (failed) {
            result->Result = false;
            co_return;
        }
    }
    std::int64_t total = 0;
    for (const auto& [key, bytes] : sizes) {
        total += bytes;
    }
    engine::Debug::Log(fmt::format("Local Download size is: {}", total));
    engine::Debug::Log(fmt::format("Remote Download size is: {}", total));
    // Called before the size is tested, so listeners receive the list and the table even when both
    // are empty.
    if (InitializeAddressableDownloadFuncFast) {
        InitializeAddressableDownloadFuncFast(downloadList, sizes);
    }
    // With nothing to fetch the player is not asked and startDownloadCallback is not called. The
    // run still counts as a success, as Result stays unset.
    if (total == 0) {
        if (EndAddressableDownloadFunc) {
            EndAddressableDownloadFunc();
        }
        co_return;
    }
    // The question waits in the popup's queue until the player answers.
    auto answer = std::make_shared<std::optional<bool>>();
    auto answerWith = [answer](bool yes) {
        return [answer, yes] {
            // Both buttons share one answer and the first press stands; a later call of either
            // callback changes nothing.
            if (!answer->has_value()) {
                *answer = yes;
            }
        };
    };
    PopupNotices().ShowYesNo("Game Update",
        "A total of " + VelkoCore::NumberExtensions::SizeSuffix(total, 1) + " will be downloaded.\nA Wi-Fi connection is recommended.",
        "Yes", "No", answerWith(true), answerWith(false));
    if (!answer->has_value()) {
        engine::WaitUntil wait([answer] { return answer->has_value(); });
        co_yield wait;
    }
    // A refusal is reported like a failure. LoadAddressables then keeps the remote waiters queued,
    // and a later run can ask again.
    if (!self || !answer->value()) {
        result->Result = false;
        co_return;
    }
    // Reached only after a yes to a download of more than 0 bytes.
    if (startDownloadCallback) {
        startDownloadCallback();
    }
    auto downloaded = Fresh();
    engine::Routine nested11 = DownloadDependenciesAsync(downloaded, DownloadKey(downloadList), ConcurrentDownloadStartFunc,
        ConcurrentDownloadUpdateFunc, ConcurrentDownloadCompleteFunc);
    co_yield std::move(nested11);
    if (!self || downloaded->Result != true) {
        result->Result = false;
        co_return;
    }
    // The end is announced after a successful download or when there was nothing to fetch, but not
    // after a failure or a refusal.
    if (EndAddressableDownloadFunc) {
        EndAddressableDownloadFunc();
    }
}

} // namespace Valdrenn
