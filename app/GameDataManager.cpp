/*
 * Keeps one holder per record type and announces records that a patch has installed. Set-up copies
 * the holder templates and indexes the copies by record type; FindHolder reads that index,
 * building it on demand. InternalUpdate swaps a record and marks it loaded, and InvokePatchLoaded
 * later tells the subscribers, so installing and announcing are separate steps. The subscriber
 * list is immutable once published: each change swaps in a new copy, while a raise walks the one
 * it loaded.
 */
#include "app/GameDataManager.h"

#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <stdexcept>

namespace Valdrenn {

const std::vector<GameDataKind>& GameDataKinds() {
    // Same order as GetAllGameDatas, so keep the two lists in step. The type_info references stay
    // valid because those objects live until the program ends.
    static const std::vector<GameDataKind> kinds = {
        {"GameManagerData", typeid(GameManagerData)},
        {"CraftManagerData", typeid(CraftManagerData)},
        {"ShopUIData", typeid(ShopUIData)},
        {"InAppPurchaseManagerData", typeid(InAppPurchaseManagerData)},
        {"TalentTreeData", typeid(TalentTreeData)},
        {"UtilityTreeData", typeid(UtilityTreeData)},
        {"QuestManagerData", typeid(QuestManagerData)},
        {"GameEventManagerData", typeid(GameEventManagerData)},
        {"ArenaUIData", typeid(ArenaUIData)},
        {"WorldMapEventManagerData", typeid(WorldMapEventManagerData)},
        {"TutorialManagerData", typeid(TutorialManagerData)},
        {"LevelManagerData", typeid(LevelManagerData)},
        {"DimensionManagerData", typeid(DimensionManagerData)},
        {"UIManagerData", typeid(UIManagerData)},
        {"MultivariateTestingData", typeid(MultivariateTestingData)},
    };
    return kinds;
}

std::string GameDataKindName(const std::type_info& recordType) {
    for (const GameDataKind& kind : GameDataKinds())
        if (kind.Type == recordType) return kind.Name;
    return {};
}

GameDataManager* GameDataManager::Create(std::vector<engine::Ref<GameDataHolderBase>> holderPrefabs,
                                         engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create("GameDataManager", parent);
    // Activation runs the set-up, so the object stays inactive until HolderPrefabs is filled;
    // otherwise the holders would be made from an empty list.
    object->SetActive(false);
    auto* manager = object->AddComponent<GameDataManager>();
    manager->HolderPrefabs = std::move(holderPrefabs);
    object->SetActive(true);
    return manager;
}

void GameDataManager::Initialize() {
    MonoSingleton::Initialize();
    InitializeHolders(true);
}

GameDataHolderBase* GameDataManager::FindHolder(const std::type_info& recordType) {
    // Outside a running engine the templates themselves serve (no copies can be made).
    if (_holderLookup.empty()) InitializeHolders(engine::Application::isPlaying());
    for (const auto& [type, holder] : _holderByTypeAddress) {
        if (type == &recordType) return holder.get();
    }
    auto it = _holderLookup.find(std::type_index(recordType));
    return it == _holderLookup.end() ? nullptr : it->second.get();
}

void GameDataManager::InitializeHolders(bool instantiate) {
    bool anyAlive = false;
    // One living holder is enough to keep the whole set. Destroyed neighbours are not remade then,
    // and templates added to HolderPrefabs since get no holder.
    for (const auto& holder : _holders) anyAlive = anyAlive || holder.get() != nullptr;
    if (!anyAlive) {
        _holders.clear();
        for (const auto& prefab : HolderPrefabs) {
            GameDataHolderBase* template_ = prefab.get();
            if (template_ == nullptr) {
                // An empty entry keeps _holders aligned index by index with HolderPrefabs.
                _holders.emplace_back();
                continue;
            }
            // With copies, SetData replaces the record of the copy and the template keeps its
            // built-in one.
            _holders.emplace_back(instantiate ? engine::Object::Instantiate(*template_, transform()) : template_);
        }
    }
    // Built aside and moved in only when complete, so the members never hold a half-filled index.
    std::unordered_map<std::type_index, engine::Ref<GameDataHolderBase>> lookup;
    for (const auto& ref : _holders) {
        GameDataHolderBase* holder = ref.get();
        if (holder == nullptr || holder->GetHolderType() == nullptr) continue;
        auto [it, added] = lookup.emplace(std::type_index(*holder->GetHolderType()), ref);
        if (!added) {
            // Both indexes are emptied together. As _holders keeps the duplicates, the next
            // FindHolder sees an empty lookup, builds again and throws again while they live.
            _holderLookup.clear();
            _holderByTypeAddress.clear();
            throw std::invalid_argument("Two design-data holders hold the record type " +
                                        GameDataKindName(*holder->GetHolderType()) +
                                        "; keep one holder template per kind.");
        }
    }
    _holderLookup = std::move(lookup);
    _holderByTypeAddress.clear();
    // Derived from the finished map, so this list has to be rebuilt whenever the map changes.
    for (const auto& [type, holder] : _holderLookup) {
        if (GameDataHolderBase* live = holder.get()) _holderByTypeAddress.emplace_back(live->GetHolderType(), holder);
    }
}

std::vector<std::shared_ptr<GameData>> GameDataManager::GetAllGameDatas() {
    std::vector<std::shared_ptr<GameData>> all = {
        GameManager(),      CraftManager(),     ShopUI(),     InAppPurchaseManager(), TalentTree(),
        UtilityTree(),      QuestManager(),     GameEventManager(), ArenaUI(),        WorldMapEventManager(),
        TutorialManager(),  LevelManager(),     DimensionManager(), UIManager(),
    };
    for (auto& internal : GetInternalGameDatas()) all.push_back(std::move(internal));
    return all;
}

std::vector<std::shared_ptr<GameData>> GameDataManager::GetInternalGameDatas() {
    return {MultivariateTesting()};
}

void GameDataManager::InternalUpdate(std::shared_ptr<GameData> update) {
    if (!update) return;
    const GameData& record = *update;
    // typeid on a polymorphic reference gives the run-time type, so a QuestManagerData passed as
    // GameData still reaches its own holder.
    auto it = _holderLookup.find(std::type_index(typeid(record)));
    if (it != _holderLookup.end())
        if (GameDataHolderBase* holder = it->second.get()) holder->SetData(update);
    update->SetIsLoaded(true);
}

void GameDataManager::InvokePatchLoaded() {
    // The returned vector owns the records, so each one outlives its callbacks even if one of them
    // installs a replacement; that replacement is not announced in this pass.
    for (const auto& record : GetAllGameDatas()) {
        // Built-in records are not marked loaded, so subscribers hear nothing about them here.
        if (!record || !record->IsLoaded()) continue;
        record->OnAllDataLoaded();
        RaiseGameDataLoaded(record);
    }
}

void GameDataManager::RaiseGameDataLoaded(const std::shared_ptr<GameData>& record) {
    // A snapshot: subscribers added or removed meanwhile take effect at the next raise.
    std::shared_ptr<const ListenerList> listeners = _gameDataLoadedEvent.load();
    for (const Listener& listener : *listeners) listener.callback(record);
}

engine::EventToken GameDataManager::AddGameDataLoadedListener(GameDataCallback callback) {
    // Taken once, before the loop, so retries keep the same id.
    const std::uint64_t id = _nextListenerId.fetch_add(1);
    std::shared_ptr<const ListenerList> current = _gameDataLoadedEvent.load();
    std::shared_ptr<const ListenerList> next;
    do {
        auto copy = std::make_shared<ListenerList>(*current);
        // Copied rather than moved, because a failed exchange needs the callback again.
        copy->push_back({id, callback});
        next = std::move(copy);
    } while (!_gameDataLoadedEvent.compare_exchange_weak(current, next));
    return engine::EventToken{id};
}

void GameDataManager::RemoveGameDataUpdate(engine::EventToken token) {
    std::shared_ptr<const ListenerList> current = _gameDataLoadedEvent.load();
    std::shared_ptr<const ListenerList> next;
    // A failed exchange reloads `current`, and the next pass filters that newer list. If another
    // thread adds a subscriber meanwhile, it is therefore kept.
    do {
        auto copy = std::make_shared<ListenerList>();
        for (const Listener& l : *current)
            if (l.id != token.id) copy->push_back(l);
        // Equal sizes mean no entry had this id, so nothing is published.
        if (copy->size() == current->size()) return;
        next = std::move(copy);
    } while (!_gameDataLoadedEvent.compare_exchange_weak(current, next));
}

engine::EventToken GameDataManager::GameDataUpdate(GameDataCallback callback) {
    // The subscription comes first, then the replay. With two records loaded the callback runs
    // twice before the caller has the token, so it cannot rely on the token during those calls.
    engine::EventToken token = AddGameDataLoadedListener(callback);
    for (const auto& record : GetAllGameDatas())
        if (record && record->IsLoaded()) callback(record);
    return token;
}

}  // namespace Valdrenn
