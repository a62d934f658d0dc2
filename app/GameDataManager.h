// GameDataManager: the registry of the fifteen design-data kinds. At its
// creation it makes one live holder from each holder template (children of
// the manager's object), so every typed accessor returns the built-in record
// at once. The patch installs new records with InternalUpdate; code that
// derives state from a record subscribes with GameDataUpdate.
//
// The kinds are only declared here: code that reads a record's members
// includes app/gamedata/GameDataAccessors.h (or the kind's own header).
//
// Records, holders and the lookup: main thread only. Adding and removing
// loaded-event subscribers is atomic and safe from any thread; raising the
// event is not locked.
#pragma once

#include "app/Fwd.h"
#include "app/GameData.h"
#include "app/GameDataHolder.h"
#include "app/GameDataPatch.h"
#include "framework/MonoSingleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Valdrenn {

// The kinds in patch order: record type name (the kind's name, used by the
// device cache and the server) and the record's type.
struct GameDataKind {
    const char* Name;
    const std::type_info& Type;
};
const std::vector<GameDataKind>& GameDataKinds();
// The kind's name of a record type, or empty for a type that is no kind.
std::string GameDataKindName(const std::type_info& recordType);

class GameDataManager : public VelkoCore::MonoSingleton<GameDataManager> {
public:
    using GameDataCallback = std::function<void(const std::shared_ptr<GameData>&)>;

    // The serializer form of the patch data of every kind.
    static constexpr DataFormat PatchDataFormat = DataFormat::Binary;

    // The manager's single instance (none before its creation).
    static GameDataManager* RuntimeInstance() { return Instance(); }

    // Creates the manager on a new object named "GameDataManager" under
    // `parent` with the given holder templates, then activates it (which runs
    // the set-up and creates the live holders).
    static GameDataManager* Create(std::vector<engine::Ref<GameDataHolderBase>> holderPrefabs,
                                   engine::Transform* parent = nullptr);

    // The holder templates, one per kind (set before the manager is
    // activated). Two templates of one record type are not allowed.
    std::vector<engine::Ref<GameDataHolderBase>> HolderPrefabs;

    // The group G of the live configuration record; none without a running
    // manager or a loaded record.
    template <class G>
    static std::shared_ptr<G> LiveConfigGroup()
    {
        const std::shared_ptr<GameData> record = LiveConfigRecord();
        return record ? record->GetGroup<G>() : nullptr;
    }
    // The live configuration record (GameManager()) as its base; none
    // without a running manager or a loaded record.
    static std::shared_ptr<GameData> LiveConfigRecord();

    // Typed accessors, one per kind (app/gamedata/GameDataAccessors.h defines the kinds).
    std::shared_ptr<GameManagerData> GameManager();
    std::shared_ptr<CraftManagerData> CraftManager();
    std::shared_ptr<ShopUIData> ShopUI();
    std::shared_ptr<InAppPurchaseManagerData> InAppPurchaseManager();
    std::shared_ptr<TalentTreeData> TalentTree();
    std::shared_ptr<UtilityTreeData> UtilityTree();
    std::shared_ptr<QuestManagerData> QuestManager();
    std::shared_ptr<GameEventManagerData> GameEventManager();
    std::shared_ptr<ArenaUIData> ArenaUI();
    std::shared_ptr<WorldMapEventManagerData> WorldMapEventManager();
    std::shared_ptr<TutorialManagerData> TutorialManager();
    std::shared_ptr<LevelManagerData> LevelManager();
    std::shared_ptr<DimensionManagerData> DimensionManager();
    std::shared_ptr<UIManagerData> UIManager();
    std::shared_ptr<MultivariateTestingData> MultivariateTesting();

    // The record of the live holder registered for T; none when no holder is
    // registered or it holds no record. Builds the lookup first when it is
    // empty (which throws like InitializeHolders).
    template <class T>
    std::shared_ptr<T> GetHolderData() {
        GameDataHolderBase* holder = FindHolder(typeid(T));
        // A holder is found by its record type, so its record is a T (or none).
        return holder ? std::static_pointer_cast<T>(holder->GetData()) : nullptr;
    }
    // The live holder of a record type, or null (builds the lookup like GetHolderData).
    GameDataHolderBase* FindHolder(const std::type_info& recordType);

    // Keeps the live holders while at least one of them is alive; otherwise
    // makes them anew from HolderPrefabs (copies under the manager's object
    // with `instantiate`, the templates themselves without). Then rebuilds
    // the lookup by record type. Two holders of one record type throw
    // std::invalid_argument (the lookup stays empty).
    void InitializeHolders(bool instantiate);

    // The fourteen game records in patch order, then GetInternalGameDatas().
    // A kind without a holder gives a none entry in its place.
    std::vector<std::shared_ptr<GameData>> GetAllGameDatas();
    // Only the multivariate-testing record.
    std::vector<std::shared_ptr<GameData>> GetInternalGameDatas();

    // Installs `update` in the holder of its run-time type (the previous
    // record is dropped) and marks it loaded, also when no holder matched.
    // None does nothing.
    void InternalUpdate(std::shared_ptr<GameData> update);

    // For each loaded record in patch order: its OnAllDataLoaded(), then
    // every subscriber with the record, in subscription order. A callback
    // that throws ends the call; the exception reaches the caller.
    void InvokePatchLoaded();

    // Subscribes `callback` to the loaded event, then calls it (only it)
    // once per loaded record in patch order. Returns the token that removes it.
    engine::EventToken GameDataUpdate(GameDataCallback callback);
    // Removes the subscriber; an unknown token does nothing. Any thread.
    void RemoveGameDataUpdate(engine::EventToken token);
    // Adds a subscriber without calling it. Any thread.
    engine::EventToken AddGameDataLoadedListener(GameDataCallback callback);

    // The live holders (none entries once destroyed).
    const std::vector<engine::Ref<GameDataHolderBase>>& Holders() const { return _holders; }

    // The set-up hook: creates the live holders from the templates.
    void Initialize() override;

    // ----- the design-data patch (GameDataPatch.h / GameDataPatch.cpp) -----
    using PatchAction = std::function<void()>;

    // Starts the patch run as a routine on the manager's object and returns
    // at once. Each kind of GetAllGameDatas() in order is downloaded when the
    // server lists it, else installed from the device store. The first kind
    // that fails shows its "Error" popup, raises `failAction` and ends the
    // run. After the last kind: InvokePatchLoaded() when `invokeEvent`, then
    // `completeAction`. Main thread; needs a running engine (frames).
    void DownloadPatch(bool invokeEvent, PatchAction failAction = {}, PatchAction completeAction = {});
    // The kind's current hash: the stored "GameDataHash_" entry, else the
    // encoding of its current record (zlib level 5), stored with its data
    // first. 0 for a type without record (or one that fails to encode).
    std::int32_t GetHash(const std::type_info& recordType);
    // Routine: sends every kind's hash to "v2/game/patchInfoV2" and adds the
    // kinds the server lists to `result`, which must outlive the routine. A
    // failed request leaves `result` empty.
    engine::Routine GetPatchInfo(PatchHashes& result);
    // Accepts or rejects one downloaded kind (the answer's hash already
    // equals the listed one). Installs the stored data when the answer's
    // hash is the stored hash, else the answer's data after checking their
    // hash, and stores them. Anything else: popup, result false, `failAction`.
    void OnPatchDownloadV2(const std::shared_ptr<GameData>& record,
                           const std::optional<HalvaneWebAPIShared::Dto::PatchInfo>& answer, PatchResultData& result,
                           const PatchAction& failAction);
    // What the last (or running) patch run did.
    const PatchRunSummary& LastPatchSummary() const { return _lastPatchSummary; }

private:
    friend struct GameDataPatchRun;
    PatchRunSummary _lastPatchSummary;

    struct Listener {
        std::uint64_t id;
        GameDataCallback callback;
    };
    using ListenerList = std::vector<Listener>;

    void RaiseGameDataLoaded(const std::shared_ptr<GameData>& record);

    std::vector<engine::Ref<GameDataHolderBase>> _holders;
    std::unordered_map<std::type_index, engine::Ref<GameDataHolderBase>> _holderLookup;
    // The same holders by the address of their record type's type_info: the
    // hot path of FindHolder (a few pointer compares instead of hashing the
    // type name); a type_info at another address falls back to the map.
    std::vector<std::pair<const std::type_info*, engine::Ref<GameDataHolderBase>>> _holderByTypeAddress;
    std::atomic<std::shared_ptr<const ListenerList>> _gameDataLoadedEvent{std::make_shared<const ListenerList>()};
    static inline std::atomic<std::uint64_t> _nextListenerId{1};
};

}  // namespace Valdrenn
