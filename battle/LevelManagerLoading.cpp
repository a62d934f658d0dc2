// The stage driver's loading sequence: from a stage to the moment the
// battle screen waits for the player, and the pool sizing it front-loads.
#include "battle/LevelManager.h"

#include "battle/GameOverScreens.h"

#include "abilities/records/AbilityData.h"
#include "abilities/UnitAbility.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleScreens.h"
#include "battle/CameraEffects.h"
#include "battle/CollectTarget.h"
#include "battle/CollectTargetData.h"
#include "battle/HordeData.h"
#include "battle/VelkoMapExporter.h"
#include "battle/Wave.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/units/InteractableAlly.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "framework/Seam.h"
#include "framework/StepTimeLog.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/navigation/AstarPath.h"
#include "playerdata/LiveGameGroup.h"
#include "progression/stages/Stage.h"
#include "dimensions/DimensionStage.h"
#include "progression/quests/StageQuest.h"
#include "ui/audio/MusicManager.h"
#include "app/records/VelkoAudioId.h"
#include "ui/menus/LoadingMenu.h"
#include "app/PopupNotices.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// Copies only the GUID into a new reference object. An invalid key gives null, which callers put
// through LoadValid or test directly before they use it.
engine::AssetReferenceGameObjectPtr LoadTemplateOf(const AssetReference& reference)
{
    if (!reference.RuntimeKeyIsValid()) {
        return nullptr;
    }
    return std::make_shared<engine::AssetReferenceGameObject>(reference.AssetGUID);
}

bool LoadValid(const engine::AssetReferenceGameObjectPtr& reference)
{
    return VelkoCore::AddressablesExtensions::IsValidReference(reference);
}

// One objective of step 10: the objective object of `data` spawned into
// `wave`, unless the wave kept the one of an earlier run.
engine::Routine LoadObjective(engine::Ref<Wave> wave, std::shared_ptr<CollectTargetData> data, engine::Ref<LevelManager> host)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    // The references are tested when the routine starts, not when it was created, since several of
    // these run side by side. A wave that still has its objective is left alone.
    if (!wave || wave->CollectTarget || assets == nullptr || !host) {
        co_return;
    }
    const engine::AssetReferenceGameObjectPtr reference = LoadTemplateOf(data->Prefab);
    if (!LoadValid(reference)) {
        // A bad template costs this one objective; the load goes on.
        engine::Debug::LogError(fmt::format("Objective {} has no valid template: skipped", data->CollectId));
        co_return;
    }
    engine::GameObject* object = nullptr;
    {
        // The object is first created under the level manager and moved to the wave only once the
        // wave is known to have outlived the wait.
        engine::Routine nested = assets->InstantiateAssetCoroutine(AddressableGroupType::Game, reference, host->transform(),
                                                                   [&object](engine::GameObject* o) { object = o; });
        co_yield std::move(nested);
    }
    if (object == nullptr) {
        co_return;
    }
    // The wave went away during the load, so nothing would own the object. The manager is looked
    // up again before the release, as it may have gone in the same wait.
    if (!wave) {
        if (AddressablesManager* again = AddressablesManager::Instance()) {
            again->ReleaseAsset(AddressableGroupType::Game, object);
        }
        co_return;
    }
    object->transform()->SetParent(wave->transform(), false);
    // Reset after the parenting, so that the objective stands aligned with its wave.
    object->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    // An object without a CollectTarget leaves this reference empty, and ForEachObjective then
    // passes over the wave.
    wave->CollectTarget = engine::Ref<CollectTarget>(object->GetComponent<CollectTarget>());
}

// Preload pool sizes: a negative figure counts as 0.
void SetPoolSize(AddressableGroupType group, const engine::AssetReferenceGameObjectPtr& reference, int size)
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (pools == nullptr || !LoadValid(reference)) {
        return;
    }
    // A reference for which no pool is delivered is skipped without a message; preloading only
    // front-loads work.
    if (auto pool = pools->GetAssetReferencePool(group, reference)) {
        pool->SetSize(std::max(0, size));
    }
}

// The objective objects of the waves whose collect objective exists.
void ForEachObjective(const std::vector<engine::Ref<Wave>>& waves,
                      const std::function<void(CollectTarget&, const std::shared_ptr<CollectTargetData>&)>& action)
{
    for (std::size_t i = 0; i < waves.size(); ++i) {
        Wave* wave = waves[i].get();
        // Waves that are gone and waves whose objective failed to load are passed over, so callers
        // get only live objects.
        if (wave == nullptr || !wave->CollectTarget) {
            continue;
        }
        if (const std::shared_ptr<CollectTargetData> data = wave->CollectId.GetData()) {
            action(*wave->CollectTarget, data);
        }
    }
}

// Step 11: after 0.15 s, widens the active grid by twice `extension` and
// scans it, waiting for the post-scan notice; nothing without a graph host.
engine::Routine ScanMapGrid(glm::vec2 extension)
{
    co_yield engine::WaitForSeconds(0.15f);
    engine::AstarPath* astar = engine::AstarPath::active();
    if (astar == nullptr) {
        co_return;
    }
    // The flag is shared with the callback and the wait condition, so neither depends on this
    // routine's locals.
    auto scanned = std::make_shared<bool>(false);
    // The subscription is made before Scan is called. If the scan finishes inside that call, the
    // flag is already set and the wait below is skipped; subscribing afterwards would miss the
    // notice and wait for ever.
    auto once = std::make_shared<engine::EventSubscription>();
    *once = engine::AstarPath::OnPostScan().Subscribe([scanned](engine::AstarPath*) { *scanned = true; });
    engine::GridGraph& grid = astar->data();
    // The extension counts for both sides, hence twice, and the sum is rounded up so the grid
    // never falls short. A width of 100 with an extension of 10 becomes 120; with 2.25 it is 104.5
    // and becomes 105.
    grid.width = static_cast<int>(std::ceil(static_cast<float>(grid.width) + 2.0f * extension.x));
    grid.depth = static_cast<int>(std::ceil(static_cast<float>(grid.depth) + 2.0f * extension.y));
    astar->Scan();
    if (!*scanned) {
        engine::WaitUntil done([scanned] { return *scanned; });
        co_yield done;
    }
    // Ends the subscription, so later scans no longer reach this callback.
    once->reset();
}

}  // namespace

// The common way out of a load that cannot go on: it clears the map, restores the flags, informs
// the player and returns to the hub. It does not stop the routine that called it, so LoadMap has
// to return right after each call. `loading` may be null, as it is in an automatic run, which
// shows no loading menu.
void LevelManager::FailLoad(engine::Component* loading, const std::string& reason)
{
    engine::Debug::LogError("The battle could not be loaded: " + reason);
    UnloadCurrentMap();
    // Takes back the two flags that LoadMap sets when it starts on the map, so the game can be
    // saved again.
    IsInGame = false;
    CanSaveGame = true;
    // An automatic run has no battle to go on with: it stops, or every
    // later load would be refused while it stays active.
    if (AutoActive()) GameOverScreens().StopAutoBattle(false);
    // The cast gives null for a null pointer too, so one test covers both a missing menu and a
    // component that is no menu.
    if (auto* menu = dynamic_cast<UIMenu*>(loading)) {
        menu->Hide();
    }
    PopupNotices().ShowOk(std::string("Error"), std::string(kLoadFailedText), std::string("Ok"), [] {});
    VelkoCore::Seam<IBattleScreens>::Get().ReturnToHub();
}

// Fills the unit pools for the horde waves ahead of the fight. For each unit template it takes the
// smallest count that the spawn groups list and tops the pool up to that number, capped at
// kMaxPreloadPoolSize. It needs _waves and the map's CurrentStage, so LoadMap calls it only after
// both are set.
void LevelManager::SizeHordePools()
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    const Stage* stage = CurrentMap ? CurrentMap->CurrentStage.get() : nullptr;
    if (pools == nullptr || stage == nullptr) {
        return;
    }
    // Remembers the templates in the order they were first met, because the map beside it sorts by
    // GUID.
    std::vector<std::string> order;
    std::map<std::string, int> smallest;
    for (const engine::Ref<Wave>& wave : _waves) {
        if (!wave || wave->WaveType != WaveTypes::Horde) {
            continue;
        }
        const std::shared_ptr<HordeData> horde = wave->HordeId.GetData();
        if (!horde) {
            continue;
        }
        const HordeSpawnData* spawns = nullptr;
        for (const auto& entry : horde->SpawnDatas) {
            // Both ends of the level range belong to it and the first matching entry wins: with
            // ranges 1 to 10 and 11 to 20, level 10 takes the first and level 11 the second.
            if (entry.Key.x <= stage->Level && stage->Level <= entry.Key.y) {
                spawns = entry.Value.get();
                break;
            }
        }
        // A horde with no range for this level adds nothing to the pools.
        if (spawns == nullptr) {
            continue;
        }
        for (const auto& byTime : spawns->SpawnInfoByTime) {
            for (const HordeSpawnData::Group& group : byTime.Value) {
                for (const HordeSpawnData::Spawn& spawn : group) {
                    const std::string& guid = spawn.Key.AssetGUID;
                    if (guid.empty()) {
                        engine::Debug::LogWarning(fmt::format("Horde {} lists a unit without template: skipped", horde->HordeId));
                        continue;
                    }
                    // A negative count is taken as 0, which then is also the smallest one, so this
                    // template gets no preloading.
                    const int count = std::max(0, spawn.Value);
                    // The first count is stored as it is, later ones can only lower it: 12, then
                    // 5, then 8 leaves 5.
                    const auto [at, added] = smallest.emplace(guid, count);
                    if (added) {
                        order.push_back(guid);
                    } else {
                        at->second = std::min(at->second, count);
                    }
                }
            }
        }
    }
    for (const std::string& guid : order) {
        auto pool = pools->GetAssetReferencePool(AddressableGroupType::ReleaseOnDestroy,
                                                 std::make_shared<engine::AssetReferenceGameObject>(guid));
        // Only the difference is added, so a repeated load does not grow the pool again. With a
        // smallest count of 5 below the cap and a pool of 2, three are added; with a pool of 5 or
        // more, none.
        const int needed = std::min(smallest[guid], kMaxPreloadPoolSize) - (pool ? pool->PoolSize() : 0);
        if (pool && needed >= 1) {
            pool->AddSize(needed);
        }
    }
}

// Sizes the pools for what one ability spawns and caches its sounds. Projectiles and impacts get
// `size`, since many can be in use at once; shell, area effect and muzzle flash get one each.
// References that are not valid are passed over in SetPoolSize.
void LevelManager::PreloadAbility(UnitAbility& ability, int size)
{
    SetPoolSize(AddressableGroupType::Game, LoadTemplateOf(ability.ProjectileAssetReference()), size);
    const VelkoImpactAssetData impacts = ability.GetImpactAssets(static_cast<const void*>(nullptr));
    // The loop holds pointers into `impacts`, so that local has to stay alive until the loops here
    // are done.
    for (const AssetReference* impact : {&impacts.UnitZombieImpactAssetReference, &impacts.UnitHumanImpactAssetReference,
                                         &impacts.OtherImpactAssetReference, &impacts.NullImpactAssetReference}) {
        SetPoolSize(AddressableGroupType::Game, LoadTemplateOf(*impact), size);
    }
    const VelkoSpawnAssetData spawn = ability.SpawnAssets();
    // Without a music manager only the sound caching is left out; the pools are still sized.
    if (MusicManager* music = MusicManager::Instance()) {
        for (const std::vector<VelkoAudioId>* audios : {&impacts.UnitZombieImpactAudios, &impacts.UnitHumanImpactAudios,
                                                        &impacts.OtherImpactAudios, &impacts.NullImpactAudios,
                                                        &spawn.SpawnAudios}) {
            for (const VelkoAudioId& audio : *audios) {
                music->TryCacheAudio(audio);
            }
        }
    }
    SetPoolSize(AddressableGroupType::Game, LoadTemplateOf(spawn.EjectedShellAssetReference), 1);
    SetPoolSize(AddressableGroupType::Game, LoadTemplateOf(ability.AreaEffectAssetReference()), 1);
    SetPoolSize(AddressableGroupType::Game, LoadTemplateOf(ability.MuzzleFlashAssetReference()), 1);
}

// Counts a load as running for as long as the object lives. As a local of the LoadMap routine it
// is destroyed on each way out, early returns included, so no exit has to lower the counter
// itself.
class LevelManager::LoadMark {
public:
    explicit LoadMark(LevelManager& levels) : _levels(&levels) { ++levels._loadsRunning; }
    ~LoadMark()
    {
        // The level manager may be destroyed before the routine's frame is, so the counter is only
        // touched while the manager still exists.
        if (LevelManager* levels = _levels.get()) --levels->_loadsRunning;
    }
    // A copy would lower the counter a second time without having raised it.
    LoadMark(const LoadMark&) = delete;
    LoadMark& operator=(const LoadMark&) = delete;

private:
    engine::Ref<LevelManager> _levels;
};

// Runs the whole load as numbered steps, yielding between them so that frames go on. The map can
// be unloaded during a yield, so CurrentMap is tested again after the waits, and a lost map ends
// in FailLoad and a return. The steps build on each other: map before waves, waves before the
// hero, hero and units before the ability pools.
engine::Routine LevelManager::LoadMap(std::shared_ptr<Stage> stage, GameMode mode, bool fromAutoBattle)
{
    IBattleScreens& screens = VelkoCore::Seam<IBattleScreens>::Get();
    if (!stage) {
        engine::Debug::LogError("LoadMap called without a stage");
        co_return;
    }
    // 1. Admission.
    if (!fromAutoBattle && (AutoActive() || CurrentMap)) {
        // A manual start is refused while an automatic run is active or a map is still there. An
        // automatic run may pass with its map in place, which it then reuses.
        ShowUnableToStartAnotherLevelModal();
        co_return;
    }
    // Placed after the admission, so a refused call never counts as a running load. It covers
    // everything up to the routine's end.
    const LoadMark loadRunning(*this);
    // 2.
    const std::shared_ptr<Stage> newStage = stage->Clone();
    // From here on the clone carries the run's state: it is initialised, gets the spawn data and
    // becomes the map's current stage. The stage passed in is still read for its map id and the
    // NPC conversation.
    screens.StageStarted(newStage, mode);
    // 3.
    engine::Ref<LoadingMenu> loading;
    if (!AutoActive()) {
        // An automatic run gets no menu. `loading` then stays empty, and the progress calls below
        // do nothing.
        loading = engine::Ref<LoadingMenu>(LoadingMenu::ShowLoadingMenu("Cleaning Old Map"));
    }
    const auto progress = [&loading](float value, const char* text) {
        if (loading) loading->UpdateLoadingBar(value, text);
    };
    // 4.
    if (!AutoActive()) {
        {
            VelkoCore::StepTimeLog scope("Cleaning up previous map");
            UnloadCurrentMap();
        }
        // Gives the unloading a frame before the open menus are closed.
        co_yield nullptr;
        if (UIManager* ui = UIManager::Instance()) {
            ui->CloseAll();
        }
    }
    // 5.
    if (GameManager* game = GameManager::Instance()) {
        co_yield game->UnloadUnusedResourcesCoroutine();
    }
    // 6.
    progress(0.1f, "Unload Pathfinding");
    // An automatic run keeps its map, and with it the path graph, so there is nothing to wait for.
    if (!AutoActive()) {
        VelkoCore::StepTimeLog scope("Unload Pathfinding");
        const double start = engine::Time::timeAsDouble();
        // Ends when the old path graph is gone or after five seconds, whichever comes first, so a
        // graph that stays cannot block the load.
        engine::WaitUntil gone([start] {
            return engine::AstarPath::active() == nullptr || engine::Time::timeAsDouble() - start >= 5.0;
        });
        co_yield gone;
    }
    // 7.
    progress(0.2f, "Loading Map");
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    AddressablesManager* assets = AddressablesManager::Instance();
    engine::AssetReferenceGameObjectPtr mapTemplate;
    if (levels) {
        const auto found = levels->MapAssetReferences.find(stage->MapId);
        if (found != levels->MapAssetReferences.end()) {
            mapTemplate = LoadTemplateOf(found->second);
        }
    }
    // Covers missing game data, an unknown map id, an invalid template key and a missing asset
    // manager. None of these can be worked around, so the load stops.
    if (!mapTemplate || assets == nullptr) {
        engine::Debug::LogError(fmt::format("Unable to load map with id {0}. Object not found", stage->MapId));
        FailLoad(loading.get(), fmt::format("no map template for map id {}", stage->MapId));
        co_return;
    }
    // Set only now that a template is at hand. From here on each failure has to go through
    // FailLoad, which resets both flags.
    IsInGame = true;
    CanSaveGame = false;
    engine::Ref<engine::GameObject> spawnedMap;
    // False when an automatic run goes on with the map it already has. The world visual is skipped
    // as well then, and spawnedMap stays empty.
    if (!CurrentMap) {
        engine::GameObject* instance = nullptr;
        {
            engine::Routine nested = assets->InstantiateAssetCoroutine(
                AddressableGroupType::ReleaseOnDestroy, mapTemplate, [&instance](engine::GameObject* o) { instance = o; });
            co_yield std::move(nested);
        }
        // Taken before the yield, since the object could be destroyed during that frame and the
        // raw pointer would not show it.
        const engine::Ref<engine::GameObject> mapObject(instance);
        co_yield nullptr;
        Map* map = mapObject ? mapObject->GetComponent<Map>() : nullptr;
        if (map == nullptr) {
            if (mapObject) {
                // CurrentMap is not set yet, so the unloading in FailLoad does not know this
                // object and it has to be destroyed here.
                engine::Object::Destroy(mapObject.get());
            }
            FailLoad(loading.get(), fmt::format("the template of map id {} delivered no map", stage->MapId));
            co_return;
        }
        // Recorded before the world visual loads, so that a map lost in that wait can be noticed.
        CurrentMap = engine::Ref<Map>(map);
        // The intro camera stays off while loading and is switched on in step 22.
        if (map->IntroMoveCamera) {
            map->IntroMoveCamera->gameObject()->SetActive(false);
        }
        map->GameMode = mode;
        engine::AssetReferenceGameObjectPtr world;
        // The city wins when both flags are set.
        if (map->SpawnCity) {
            world = levels ? LoadTemplateOf(levels->CityVisualAssetReference) : nullptr;
        } else if (map->SpawnMap) {
            world = map->MapAssetReference;
        }
        // Only a map that asks for a visual and has no valid one gets the warning; the load goes
        // on without it. A map that asks for none passes both branches.
        if ((map->SpawnCity || map->SpawnMap) && !LoadValid(world)) {
            engine::Debug::LogWarning("The map's world visual has no valid template: skipped");
        } else if (LoadValid(world)) {
            engine::GameObject* visual = nullptr;
            {
                engine::Routine nested = assets->InstantiateAssetCoroutine(
                    AddressableGroupType::ReleaseOnDestroy, world, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), map->transform(),
                    [&visual](engine::GameObject* o) { visual = o; });
                co_yield std::move(nested);
            }
            if (visual != nullptr && CurrentMap) {
                spawnedMap = engine::Ref<engine::GameObject>(visual);
                if (engine::Transform* container = CurrentMap->WorldContainerTransform.get()) {
                    // The visual takes the container's position and rotation first and is parented
                    // afterwards.
                    visual->transform()->SetPosition(container->position());
                    visual->transform()->SetRotation(container->rotation());
                    visual->transform()->SetParent(container, true);
                }
            }
        }
    }
    co_yield nullptr;
    if (!CurrentMap) {
        FailLoad(loading.get(), "the map went away while it loaded");
        co_return;
    }
    // 8.
    const std::shared_ptr<StageQuest> objective = newStage->GetQuestObject();
    engine::Debug::Log("Quest map id: " + (objective ? objective->QuestId() : std::string()));
    co_yield nullptr;
    // 9.
    progress(0.3f, "Loading Partial Map");
    {
        // The exporter sits on the world visual when one was spawned, otherwise on the map object
        // itself.
        engine::GameObject* mapObject = spawnedMap ? spawnedMap.get() : CurrentMap->gameObject();
        if (auto* exporter = mapObject->GetComponent<VelkoMapExporter>()) {
            CurrentMap->VelkoMapExporter = engine::Ref<VelkoMapExporter>(exporter);
            // Prefabs already present mean that the map data was loaded before, as with a map
            // reused by an automatic run. Loading it again would double them.
            if (exporter->InstantiatedPrefabs.empty()) {
                co_yield exporter->LoadMapDataAddressables(std::nullopt, false);
            }
        }
    }
    // 10.
    progress(0.35f, "Spawning Objectives");
    // A copy of the map's list, which the remaining steps work on.
    _waves = CurrentMap->Waves;
    using ObjectivePair = std::pair<engine::Ref<Wave>, std::shared_ptr<CollectTargetData>>;
    // Shared with the loader function, which keeps its own hold on the list while the objective
    // routines run.
    auto pairs = std::make_shared<std::vector<ObjectivePair>>();
    for (const engine::Ref<Wave>& wave : _waves) {
        if (!wave) continue;
        if (std::shared_ptr<CollectTargetData> collect = wave->CollectId.GetData()) {
            pairs->emplace_back(wave, std::move(collect));
        }
    }
    if (!pairs->empty()) {
        VelkoCore::StepTimeLog scope("Spawning Objectives");
        GameManager* game = GameManager::Instance();
        const engine::Ref<LevelManager> self(this);
        const int count = static_cast<int>(pairs->size());
        std::function<engine::Routine(int)> loader = [pairs, self](int i) {
            return LoadObjective((*pairs)[static_cast<std::size_t>(i)].first, (*pairs)[static_cast<std::size_t>(i)].second,
                                 self);
        };
        // The routines are hosted by the game manager, or by this object when there is none.
        engine::Routine loaders = VelkoCore::CoroutineExtensions::StartMultiCoroutineConcurrent(
            game != nullptr ? static_cast<engine::Component*>(game) : this, count, count, std::move(loader));
        co_yield std::move(loaders);
        // Runs after all loaders are done and covers the waves' objectives in one go, including
        // those kept from an earlier run.
        ForEachObjective(_waves, [](CollectTarget& target, const std::shared_ptr<CollectTargetData>& data) {
            target.Initialize(data);
        });
    }
    if (!CurrentMap) {
        FailLoad(loading.get(), "the map went away while it loaded");
        co_return;
    }
    // 11.
    progress(0.4f, "Scanning Map");
    // A map can opt out of the scan; its grid is then neither widened nor scanned.
    if (!CurrentMap->SkipScanAStar) {
        VelkoCore::StepTimeLog scope("Scanning Map");
        // A map without an exporter scans with the default extension.
        const glm::vec2 extension = CurrentMap->VelkoMapExporter ? CurrentMap->VelkoMapExporter->VisualBoundsExtension
                                                                 : glm::vec2(10.0f, 10.0f);
        co_yield ScanMapGrid(extension);
    }
    if (!CurrentMap) {
        FailLoad(loading.get(), "the map went away while it loaded");
        co_return;
    }
    // 12.
    ForEachObjective(_waves, [](CollectTarget& target, const std::shared_ptr<CollectTargetData>&) {
        // Done after the scan, so that the grid was scanned with the colliders as Initialize left
        // them.
        target.SetCollidersActive(false, false, false);
    });
    // 13.
    CurrentMap->CurrentStage = newStage;
    // Has to be set before step 15, because LoadHero hands the current wave to Wave::SetUnit.
    CurrentWave = _waves.empty() ? engine::Ref<Wave>() : _waves.front();
    CurrentWaveIndex = 0;
    // Catches both an empty list and a first entry whose wave is gone.
    if (!CurrentWave) {
        engine::Debug::LogError("No waves set");
        FailLoad(loading.get(), "the map has no waves");
        co_return;
    }
    if (auto* dimension = dynamic_cast<DimensionStage*>(newStage.get())) dimension->StageEnterApply();
    // 14.
    progress(0.55f, "Pooling objects");
    if (UIManager* ui = UIManager::Instance(); ui != nullptr && LoadValid(ui->StatusEffectPanelAssetReference)) {
        if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
            if (auto pool = pools->GetAssetReferencePool(AddressableGroupType::ReleaseOnDestroy,
                                                         ui->StatusEffectPanelAssetReference)) {
                // The configured count is held between 0 and four times the usual preload limit,
                // so a wrong figure in the live data cannot ask for a negative or a huge pool.
                const int wanted = std::clamp(LiveGameGroup().StatusEffectPanelPoolCount, 0, 4 * kMaxPreloadPoolSize);
                pool->AddSize(wanted - pool->PoolSize());
            }
        }
    }
    // 15.
    progress(0.7f, "Spawn Player");
    {
        VelkoCore::StepTimeLog scope("Spawn Player");
        // Returns with or without a hero, hence the check that follows.
        co_yield SpawnPlayerHero(mode);
    }
    GameManager* game = GameManager::Instance();
    Hero* hero = game != nullptr ? game->PlayerHero.get() : nullptr;
    // No hero means that the template delivered none within the frames SpawnPlayerHero waits.
    // Nothing after this point works without one.
    if (hero == nullptr || !CurrentMap) {
        FailLoad(loading.get(), "the hero template delivered no player hero");
        co_return;
    }
    screens.HeroCreated(*hero);
    // The hero's own first and third person cameras were switched off when it was created. The
    // map's player camera takes over here, both following the hero and looking at it.
    if (engine::VirtualCamera* camera = CurrentMap->PlayerVirtualCamera.get()) {
        camera->follow = engine::Ref<engine::Transform>(hero->transform());
        camera->lookAt = engine::Ref<engine::Transform>(hero->transform());
        camera->gameObject()->SetActive(true);
        camera->SetEnabled(true);
    }
    // 16.
    progress(0.8f, "Creating Enemies");
    {
        VelkoCore::StepTimeLog scope("Creating Enemies");
        const bool bossWave = std::any_of(_waves.begin(), _waves.end(), [](const engine::Ref<Wave>& wave) {
            return wave && wave->WaveType == WaveTypes::Boss;
        });
        // One boss wave is enough, and so is a quest with a boss, even when no wave is marked as
        // one.
        newStage->Init(bossWave || (objective && objective->HasBoss()));
        // Goes by index and reads the size anew on each pass, because the routine yields inside
        // the loop and iterators would not survive a change of the list in that time.
        for (std::size_t i = 0; i < newStage->SpawnInfos.size(); ++i) {
            co_yield newStage->SpawnInfos[i].Init();
        }
        if (!CurrentMap) {
            FailLoad(loading.get(), "the map went away while it loaded");
            co_return;
        }
        CurrentMap->CurrentBossSpawnInfo = newStage->BossSpawnInfo;
        // The boss's Init needs the stage, so it comes after the stage's own Init has settled
        // BossSpawnInfo.
        if (newStage->BossSpawnInfo) {
            co_yield newStage->BossSpawnInfo->Init(*newStage);
        }
        SizeHordePools();
    }
    // 17.
    if (CurrentMap && !CurrentMap->CurrentInteractableAlly && LoadValid(CurrentMap->InteractableAllyAssetReference)) {
        VelkoCore::StepTimeLog scope("Creating NPCs");
        engine::GameObject* allyObject = nullptr;
        {
            engine::Routine nested = assets->InstantiateAssetCoroutine(
                AddressableGroupType::ReleaseOnDestroy, CurrentMap->InteractableAllyAssetReference, CurrentMap->transform(),
                [&allyObject](engine::GameObject* o) { allyObject = o; });
            co_yield std::move(nested);
        }
        // An ally that arrives after the map went away is not touched further; the check after
        // this step ends the load.
        if (allyObject != nullptr && CurrentMap) {
            if (auto* ally = allyObject->GetComponent<InteractableAlly>()) {
                CurrentMap->CurrentInteractableAlly = engine::Ref<InteractableAlly>(ally);
                ally->Conversation = stage->EventNPCConversation;
            }
            // The ally waits inactive, even when the object carries no InteractableAlly component.
            allyObject->SetActive(false);
        }
    }
    if (!CurrentMap) {
        FailLoad(loading.get(), "the map went away while it loaded");
        co_return;
    }
    // 18.
    MusicManager* music = MusicManager::Instance();
    if (mode == GameMode::Arena) {
        VelkoCore::StepTimeLog scope("Creating Arena Player");
        if (music != nullptr) music->PlaySong("PVP", 0);
        // All waves are turned into arena waves before the first one is generated in step 19, so
        // the generation already sees the new type.
        for (const engine::Ref<Wave>& wave : _waves) {
            if (wave) wave->WaveType = WaveTypes::Arena;
        }
        engine::Routine opponent = SpawnArenaOpponent();
        co_yield std::move(opponent);
        // Placed after the opponent's routine, so that both sides' heroes are in the unit list
        // when the camera group is filled.
        PlaceInFocusGroup();
    } else {
        if (music != nullptr) music->PlaySong("Battle", 0);
        if (mode == GameMode::SquadDimension) {
            engine::Routine mates = SpawnSquadMates();
            co_yield std::move(mates);
        }
    }
    // 19.
    progress(0.9f, "Generate First Wave");
    // Comes before the pooling in step 20, which goes through the living units and would otherwise
    // miss those of the first wave.
    if (CurrentWave) {
        VelkoCore::StepTimeLog scope("Generate First Wave");
        co_yield CurrentWave->GenerateWave(WaveTypes::Empty);
    }
    // 20.
    progress(0.93f, "Pooling objects");
    if (TeamManager* teams = TeamManager::Instance()) {
        for (Unit* unit : teams->GetAllAliveUnits()) {
            const float useRate = unit->UnitWeapon().UseRate;
            const std::shared_ptr<WeaponBodyItemPrefabData> body = unit->GetBodyItem(true);
            // A unit without a body item gives no fire count, which AbilityPoolSize receives as an
            // empty optional rather than as 0.
            const std::optional<int> fireCount = body ? std::optional<int>(body->FireCount) : std::nullopt;
            for (const engine::Ref<UnitAbility>& ability : unit->Abilities) {
                if (ability) PreloadAbility(*ability, AbilityPoolSize(ability->IsDefaultWeaponAbility(), useRate, fireCount));
            }
            // The default ability is handled on its own, so it is covered even if the list above
            // does not hold it. If it does, the second pass uses the same size.
            if (UnitAbility* ability = unit->DefaultAbility.get()) {
                PreloadAbility(*ability, AbilityPoolSize(ability->IsDefaultWeaponAbility(), useRate, fireCount));
            }
        }
    }
    // 21.
    progress(0.97f, "Spawning units...");
    engine::Debug::Log("AddressablesManager.Instance.NumLoadingAssets: " + std::to_string(assets->NumLoadingAssets()));
    engine::Debug::Log("AddressablesManager.Instance.NumInstantiatingAssets: " +
                       std::to_string(assets->NumInstantiatingAssets()));
    {
        const engine::Ref<AddressablesManager> manager(assets);
        // Does not wait for complete silence: up to three loads and three instantiations may still
        // be under way. The wait also ends when the manager itself is gone.
        engine::WaitUntil idle([manager] {
            return !manager || (manager->NumLoadingAssets() <= 3 && manager->NumInstantiatingAssets() < 4);
        });
        co_yield idle;
    }
    // 22.
    if (loading) {
        loading->Hide();
    }
    if (MoveDollyCamera* intro = CurrentMap ? CurrentMap->IntroMoveCamera.get() : nullptr) {
        VelkoCore::StepTimeLog scope("Intro Cam");
        const engine::Ref<MoveDollyCamera> camera(intro);
        intro->gameObject()->SetActive(true);
        const std::optional<int> quality = VelkoCore::Seam<ILocalSettings>::Get().Quality();
        const auto& planes = LiveGameGroup().FarClippingPlanes;
        // The quality level is used as an index into the configured distances. With three
        // distances a quality of 3 is out of range, and the camera keeps its own clip plane.
        if (quality && planes && *quality >= 0 && static_cast<std::size_t>(*quality) < planes->size() && intro->VirtualCamera) {
            intro->VirtualCamera->farClipPlane = static_cast<float>((*planes)[static_cast<std::size_t>(*quality)]);
        }
        auto ended = std::make_shared<bool>(false);
        engine::EventSubscription subscription = intro->DollyEndedEvent.Subscribe([ended] { *ended = true; });
        // Waits frame by frame until the dolly reports its end. The test of the camera ends the
        // loop too when the map, and the camera with it, is removed meanwhile, as no event would
        // come then.
        while (!*ended && camera) {
            co_yield nullptr;
        }
        // Dropped before the camera is used again, so a later end event no longer reaches this
        // callback.
        subscription = {};
        if (camera) {
            camera->gameObject()->SetActive(false);
        }
    }
    // 23.
    if (AutoActive()) {
        // An automatic run waits inside this routine, so it still counts as a running load until
        // the wait is over.
        co_yield screens.WaitForStart();
    } else {
        // A manual start only shows the battle screen, and the routine ends here.
        screens.Show();
    }
}

}  // namespace Valdrenn
