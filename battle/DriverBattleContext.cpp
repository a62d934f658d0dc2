#include "battle/DriverBattleContext.h"

#include "battle/CollectTarget.h"
#include "framework/Seam.h"

#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/hero/Hero.h"
#include "combat/particles/VelkoParticle.h"
#include "combat/units/HitInfo.h"
#include "combat/units/InteractableAlly.h"
#include "dimensions/DimensionStage.h"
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

bool DriverBattleContext::IsDimensionStage()
{
    const Map* map = ContextLoadedMap();
    return map != nullptr && dynamic_cast<const DimensionStage*>(map->CurrentStage.get()) != nullptr;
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

void DriverBattleContext::SpawnParticle(const std::string& particleGuid, const glm::vec3& position,
                                        const glm::quat& rotation)
{
    GameManager* game = GameManager::Instance();
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (particleGuid.empty() || game == nullptr || pools == nullptr) {
        return;
    }
    std::function<void(DefaultVelkoParticle*)> place = [position, rotation](DefaultVelkoParticle* particle) {
        if (particle != nullptr) particle->Initialize(position, rotation);
    };
    game->StartCoroutine(pools->GetAssetReferenceCoroutine<DefaultVelkoParticle>(
        AddressableGroupType::Game, std::make_shared<engine::AssetReferenceGameObject>(particleGuid), std::move(place)));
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

}  // namespace Valdrenn
