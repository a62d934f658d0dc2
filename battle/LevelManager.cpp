// The stage driver's state, admission, unload and retry reset; the loading
// sequence is in LevelManagerLoading.cpp, the heroes in LevelManagerHeroes.cpp.
#include "battle/LevelManager.h"

#include "abilities/UnitAbility.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "battle/BattleScreens.h"
#include "battle/Wave.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "combat/units/InteractableAlly.h"
#include "combat/units/Unit.h"
#include "framework/Seam.h"
#include "items/pickup/ItemDropHolder.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "progression/stages/Stage.h"
#include "ui/audio/MusicManager.h"
#include "app/PopupNotices.h"
#include "ui/menus/UIManager.h"

#include <cmath>

namespace Valdrenn {

namespace {

// Takes battles down and puts the stage driver back to its starting state, either fully or just
// far enough to play the same map again. Both ways go through CleanupWave, which ends a running
// wave routine and moves the generation counter that WaveRoutine compares after its steps. A full
// unload then goes through heroes, spawns, map, teams, drops, sounds and asset groups, while a
// retry keeps the map and the player's hero and returns claimed units to their pools. The helper
// here accepts a null component, so the callers pass their slots untested.
void DestroyObject(engine::Component* component)
{
    if (component != nullptr && component->gameObject() != nullptr) {
        engine::Object::Destroy(component->gameObject());
    }
}

}  // namespace

void LevelManager::Initialize()
{
    VelkoCore::MonoSingleton<LevelManager>::Initialize();
    CanSaveGame = true;
}

// The game's one answer (the automatic-repeat run, through the game manager),
// so the stage driver and the end-of-battle rules never disagree.
bool LevelManager::AutoActive() const
{
    const GameManager* game = GameManager::Instance();
    return game != nullptr && game->AutoBattleActive();
}

// Compares the wave itself, not CurrentWaveIndex: while a map's FinalWave is played the index
// still holds the value of the wave before it, so after wave 0 an index test would answer true. In
// an infinite walk the answer becomes true again whenever the walk returns to the front.
bool LevelManager::IsFirstWave() const
{
    if (!CurrentMap || CurrentMap->GameMode == GameMode::Arena || _waves.empty()) {
        return false;
    }
    return _waves.front() == CurrentWave;
}

bool LevelManager::CanLoadMap() const { return !AutoActive() && !CurrentMap; }

void LevelManager::ShowUnableToStartAnotherLevelModal() const
{
    PopupNotices().ShowOk(std::string("Error"),
                                std::string(AutoActive() ? "Unable to start another battle while the GPS is in use."
                                                         : "Unable to start another battle."),
                                std::string("Ok"), [] {});
}

void LevelManager::CleanupWave()
{
    for (const engine::Ref<Wave>& wave : _waves) {
        if (wave) {
            wave->Cleanup();
        }
    }
    // Moved on even when no routine is running, so that a WaveRoutine resuming after this call
    // sees a changed number and ends without touching the cleaned waves.
    ++_waveLoopGeneration;
    if (ActiveWaveCoroutine && ActiveWaveCoroutine.running()) {
        // A routine that stops itself (a victory inside the wave) is taken
        // down after its current step.
        engine::Routines::Stop(ActiveWaveCoroutine);
        // Emptied before the screens are told, so code reached from GameOver finds no running
        // routine here.
        ActiveWaveCoroutine = {};
        VelkoCore::Seam<IBattleScreens>::Get().GameOver();
    }
    ActiveWaveCoroutine = {};
}

void LevelManager::UnloadCurrentMap()
{
    engine::Debug::Log("[UnloadCurrentMap] Unloading map.");
    // Must come first: the wave routine works on the units and the map that are destroyed below.
    CleanupWave();
    if (GameManager* game = GameManager::Instance()) {
        DestroyObject(game->PlayerHero.get());
        game->PlayerHero = nullptr;
        DestroyObject(game->ArenaEnemyHero.get());
        // An emptied slot matters for the next load as well, since SpawnArenaOpponent returns at
        // once when this one is still set.
        game->ArenaEnemyHero = nullptr;
        DestroyObject(game->PlayerPet.get());
        game->PlayerPet = nullptr;
        DestroyObject(game->ArenaEnemyPet.get());
        game->ArenaEnemyPet = nullptr;
        for (auto& [user, pet] : game->SquadHeroPets) {
            DestroyObject(pet.get());
        }
        game->SquadHeroPets.clear();
    }
    if (Map* map = CurrentMap.get()) {
        DestroyObject(map->CurrentInteractableAlly.get());
        map->CurrentInteractableAlly = nullptr;
        // The spawns are reached through the map's stage, so they are unloaded while the map still
        // exists.
        if (map->CurrentStage) {
            for (SpawnInfo& spawn : map->CurrentStage->SpawnInfos) {
                spawn.Unload();
            }
            if (map->CurrentStage->BossSpawnInfo && map->CurrentStage->BossSpawnInfo->Spawns) {
                for (SpawnInfo& spawn : *map->CurrentStage->BossSpawnInfo->Spawns) {
                    spawn.Unload();
                }
            }
        }
        engine::Object::Destroy(map->gameObject());
    }
    CurrentMap = nullptr;
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    UIManager* ui = UIManager::Instance();
    if (pools != nullptr && ui != nullptr && ui->StatusEffectPanelAssetReference) {
        // This pool belongs to the ReleaseOnDestroy group, which the Lobby and Game releases below
        // do not cover, so it is emptied by itself.
        if (auto pool = pools->GetAssetReferencePool(AddressableGroupType::ReleaseOnDestroy,
                                                     ui->StatusEffectPanelAssetReference)) {
            pool->SetSize(0);
        }
    }
    if (TeamManager* teams = TeamManager::Instance()) {
        if (teams->PlayerTeam()) teams->PlayerTeam()->ClearAll();
        if (teams->EnemyTeam()) teams->EnemyTeam()->ClearAll();
    }
    for (const engine::Ref<ItemDropHolder>& drop : ItemDropHolder::DropsOnGround()) {
        DestroyObject(drop.get());
    }
    ItemDropHolder::DropsOnGround().clear();
    if (MusicManager* music = MusicManager::Instance()) {
        music->ClearCachedAudios();
        music->CleanupAllAudioSources();
    }
    // The pools give up their Game references before the asset manager releases the instances of
    // that group.
    if (pools != nullptr) {
        pools->ReleasePooledAssetReferences(AddressableGroupType::Game);
    }
    if (AddressablesManager* assets = AddressablesManager::Instance()) {
        assets->ReleaseAllInstances(AddressableGroupType::Lobby);
        assets->ReleaseAllInstances(AddressableGroupType::Game);
    }
    CurrentWaveIndex = 0;
    IsInGame = false;
    CombatStarted = false;
    BattleEnded = false;
}

void LevelManager::ResetMapForRetry()
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (TeamManager* teams = TeamManager::Instance(); teams != nullptr && pools != nullptr) {
        for (Unit* unit : teams->GetAllUnits()) {
            // Units that are not claimed are skipped, so one that already went back to its pool is
            // not released twice. Units without an asset key have no pool to be looked up by and
            // stay as they are.
            if (unit == nullptr || !unit->IsClaimed()) {
                continue;
            }
            const auto& reference = unit->AssetReferenceGameObject();
            if (!reference || reference->AssetGUID().empty()) {
                continue;
            }
            if (auto pool = pools->GetAssetReferencePool(unit->AssetGroupType(), reference)) {
                pool->Release(unit);
            }
        }
    }
    WaitForDeadUnits = false;
    if (GameManager* game = GameManager::Instance(); game != nullptr && game->PlayerHero) {
        game->PlayerHero->gameObject()->SetActive(true);
        // The supply chest of the last victory stopped the hero.
        game->PlayerHero->SetEnabled(true);
    }
    for (const engine::Ref<ItemDropHolder>& drop : ItemDropHolder::DropsOnGround()) {
        DestroyObject(drop.get());
    }
    ItemDropHolder::DropsOnGround().clear();
    if (MusicManager* music = MusicManager::Instance()) {
        music->ClearCachedAudios();
    }
    // IsInGame is left alone here, unlike in a full unload, because the map stays loaded.
    CurrentWaveIndex = 0;
    CombatStarted = false;
    BattleEnded = false;
    if (CurrentMap) {
        CurrentMap->ResetMapForRetry();
    }
    CleanupWave();
}

int LevelManager::AbilityPoolSize(bool defaultWeaponAbility, float useRate, std::optional<int> fireCount)
{
    if (!defaultWeaponAbility || !std::isfinite(useRate) || useRate <= 0) {
        return 1;
    }
    // A rate of 0.3 gives floor(3.33) = 3, so with a fire count of 2 the pool holds 5. A rate of 2
    // gives floor(0.5) = 0 and leaves just the fire count.
    const double shots = std::floor(1.0 / static_cast<double>(useRate));
    const double size = static_cast<double>(std::max(0, fireCount.value_or(1))) + shots;
    // The limit is tested on the double, before the cast, because a tiny rate gives a figure
    // beyond the range of int. A rate of 0.01 with one shot gives 101 and is cut to 64.
    if (!(size <= kMaxPreloadPoolSize)) {
        engine::Debug::LogWarning("Preloaded pool of " + std::to_string(size) + " cut to " +
                                  std::to_string(kMaxPreloadPoolSize) + " instances (use rate " +
                                  std::to_string(useRate) + ")");
        return kMaxPreloadPoolSize;
    }
    return static_cast<int>(size);
}

}  // namespace Valdrenn
