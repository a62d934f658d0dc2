#include "battle/DriverBattleContext.h"

#include "battle/BattleHud.h"
#include "battle/CollectTarget.h"
#include "battle/DialogScreen.h"
#include "framework/Seam.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/hero/Hero.h"
#include "combat/units/HitInfo.h"
#include "combat/units/InteractableAlly.h"
#include "dimensions/TrialData.h"
#include "items/Currency.h"
#include "items/ItemData.h"
#include "platform/engine/GameObject.h"
#include "progression/stages/Stage.h"

#include <cmath>

namespace Valdrenn {

namespace {

LevelManager* ContextLevels() { return LevelManager::Instance(); }

Map* ContextLoadedMap()
{
    LevelManager* levels = ContextLevels();
    return levels != nullptr ? levels->CurrentMap.get() : nullptr;
}

Hero* ContextTheHero()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

Wave* ContextTheWave()
{
    LevelManager* levels = ContextLevels();
    return levels != nullptr ? levels->CurrentWave.get() : nullptr;
}

}  // namespace

engine::Transform* DriverBattleContext::MapTransform()
{
    Map* map = ContextLoadedMap();
    return map != nullptr ? map->transform() : nullptr;
}

std::optional<std::int32_t> DriverBattleContext::StageLevel()
{
    const Map* map = ContextLoadedMap();
    if (map == nullptr || !map->CurrentStage) {
        return std::nullopt;
    }
    const Stage& stage = *map->CurrentStage;
    return stage.CustomLevelEvaluator ? stage.CustomLevelEvaluator() : stage.Level;
}

bool DriverBattleContext::IsSquadDimensionMode()
{
    const Map* map = ContextLoadedMap();
    return map != nullptr && map->GameMode == GameMode::SquadDimension;
}

bool DriverBattleContext::InArena()
{
    const Map* map = ContextLoadedMap();
    return map != nullptr && map->GameMode == GameMode::Arena;
}

std::optional<float> DriverBattleContext::CurrentArenaMultiplierTier()
{
    const Map* map = ContextLoadedMap();
    if (map == nullptr || !map->CurrentArenaMultiplierTier) {
        return std::nullopt;
    }
    return map->CurrentArenaMultiplierTier->Value;
}

float DriverBattleContext::CombatTime()
{
    const Map* map = ContextLoadedMap();
    return map != nullptr ? map->CombatTime : 0.0f;
}

Unit* DriverBattleContext::PlayerHero() { return ContextTheHero(); }

void DriverBattleContext::AddEnemyKilled()
{
    if (Map* map = ContextLoadedMap()) {
        ++map->EnemyKilled;
    }
}

bool DriverBattleContext::CombatStarted()
{
    const LevelManager* levels = ContextLevels();
    return levels != nullptr && levels->CombatStarted;
}

bool DriverBattleContext::IsFirstWave()
{
    const LevelManager* levels = ContextLevels();
    return levels != nullptr && levels->IsFirstWave();
}

void DriverBattleContext::AddHeroExperience(std::int32_t amount)
{
    if (Hero* hero = ContextTheHero()) hero->AddExperience(amount);
}

void DriverBattleContext::AddHeroItem(const std::shared_ptr<ItemData>& item)
{
    if (Hero* hero = ContextTheHero(); hero != nullptr && item) hero->AddItem(*item);
}

void DriverBattleContext::AddHeroCurrency(const std::shared_ptr<Currency>& currency)
{
    if (Hero* hero = ContextTheHero(); hero != nullptr && currency) hero->AddCurrency(*currency);
}

bool DriverBattleContext::IsWaveHit(const HitInfo& hit) { return hit.InfoObject.As<Wave>() != nullptr; }

std::optional<float> DriverBattleContext::TrialExperienceMultiplier()
{
    const Wave* wave = ContextTheWave();
    if (wave == nullptr || !wave->CurrentTrialData || !wave->CurrentTrialData->TrialData) return std::nullopt;
    const float factor = wave->CurrentTrialData->TrialData->TrialExperienceMultiplier;
    // A non-finite or negative factor from patched data gives no trial factor.
    return std::isfinite(factor) && factor >= 0 ? std::optional<float>(factor) : std::nullopt;
}

bool DriverBattleContext::AutoBattleActive()
{
    const GameManager* game = GameManager::Instance();
    return game != nullptr && game->AutoBattleActive();
}

bool DriverBattleContext::WaitForDeadUnits()
{
    const LevelManager* levels = ContextLevels();
    return levels != nullptr && levels->WaitForDeadUnits;
}

void DriverBattleContext::Defeat(bool surrendered, bool forceQuit)
{
    if (LevelManager* levels = ContextLevels()) levels->Defeat(surrendered, forceQuit);
}

void DriverBattleContext::Victory()
{
    if (LevelManager* levels = ContextLevels()) levels->Victory();
}

std::int32_t DriverBattleContext::CurrentWaveType()
{
    const Wave* wave = ContextTheWave();
    return wave != nullptr ? wave->WaveType : -1;
}

void DriverBattleContext::StartHordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction)
{
    if (LevelManager* levels = ContextLevels()) levels->StartHordeEvent(std::move(victoryAction), std::move(defeatAction));
}

engine::Transform* DriverBattleContext::CurrentWaveMoveTarget()
{
    const Wave* wave = ContextTheWave();
    return wave != nullptr ? wave->MoveTarget.get() : nullptr;
}


std::int64_t DriverBattleContext::CurrentWaveSerial()
{
    const LevelManager* levels = ContextLevels();
    return levels != nullptr ? levels->WavesStarted() : 0;
}

InteractableAlly* DriverBattleContext::CurrentInteractableAlly()
{
    Map* map = ContextLoadedMap();
    return map != nullptr ? map->CurrentInteractableAlly.get() : nullptr;
}

bool DriverBattleContext::IsInGame()
{
    const LevelManager* levels = ContextLevels();
    return levels != nullptr && levels->IsInGame;
}

engine::Routine DriverBattleContext::StartDialog(std::string conversation)
{
    return VelkoCore::Seam<IDialogScreen>::Get().StartDialog(std::move(conversation));
}

engine::EventSubscription DriverBattleContext::OnDialogStop(std::function<void(bool)> listener)
{
    return VelkoCore::Seam<IDialogScreen>::Get().OnDialogStop(std::move(listener));
}

void DriverBattleContext::StopMoveInputUpdater(bool fromJoystick) { BattleHud().StopMoveInputUpdater(fromJoystick); }
void DriverBattleContext::SetBattleScreenVisible(bool visible) { BattleHud().SetBattleScreenVisible(visible); }
engine::Routine DriverBattleContext::AnimateBattleScreen() { return BattleHud().AnimateBattleScreen(); }
void DriverBattleContext::RemoveAttributeBar(Unit& unit) { BattleHud().RemoveAttributeBar(unit); }

}  // namespace Valdrenn
