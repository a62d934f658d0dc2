/*
 * Puts the stage driver into a state chosen by a test, without loading a stage. It works on the
 * running LevelManager or creates one, and makes the wave and the map only when they are first
 * asked for; whatever the manager already holds is returned untouched. The setters go through
 * those two getters, so setting a mode or a stage on an empty manager also makes a map.
 */
#include "combat/testing/DriverState.h"
#include "combat/weapons/WeaponUnitBehavior.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "combat/hero/Hero.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "platform/engine/GameObject.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/stages/Stage.h"

namespace Valdrenn::testing {

DriverState::DriverState()
{
    _levels = LevelManager::Instance();
    if (_levels == nullptr) {
        _levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    }
}

DriverState::~DriverState()
{
    if (!_madeGameManager) return;
    if (GameManager* game = GameManager::Instance()) game->PlayerHero = nullptr;
    PlayerSaveData::DestroyInstance();
}

void DriverState::SetPlayerHero(Hero* hero)
{
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        // Clearing the hero needs no game manager, so none is made for it.
        if (hero == nullptr) return;
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        GameManager::CustomModuleList = nullptr;
        _madeGameManager = true;
    }
    game->PlayerHero = engine::Ref<Hero>(hero);
}

Wave& DriverState::CurrentWave(WaveTypes waveType)
{
    // A wave already there keeps its own type; waveType counts only for one made below.
    if (Wave* wave = _levels->CurrentWave.get()) {
        return *wave;
    }
    auto* wave = engine::GameObject::Create("Wave")->AddComponent<Wave>();
    wave->WaveType = waveType;
    wave->MaxEnemies = 0;
    _levels->CurrentWave = engine::Ref<Wave>(wave);
    return *wave;
}

void DriverState::NextWave() { ++_levels->_wavesStarted; }

Map& DriverState::LoadedMap()
{
    if (Map* map = _levels->CurrentMap.get()) {
        return *map;
    }
    auto* map = engine::GameObject::Create("Map")->AddComponent<Map>();
    _levels->CurrentMap = engine::Ref<Map>(map);
    return *map;
}

void DriverState::SetGameMode(GameMode mode) { LoadedMap().GameMode = mode; }

void DriverState::SetStage(std::shared_ptr<Stage> stage) { LoadedMap().CurrentStage = std::move(stage); }

void DriverState::SetFirstWave(bool first)
{
    // Emptied first, so repeated calls leave one wave at most.
    _levels->_waves.clear();
    if (!first) return;
    LoadedMap();
    _levels->_waves.emplace_back(&CurrentWave(WaveTypes::Enemies));
}

void DriverState::SetStageLevel(std::optional<std::int32_t> level)
{
    // No level gives a null stage, while level 0 still makes a Stage whose Level is 0.
    std::shared_ptr<Stage> stage;
    if (level) {
        stage = std::make_shared<Stage>();
        stage->Level = *level;
    }
    SetStage(std::move(stage));
}

}  // namespace Valdrenn::testing
