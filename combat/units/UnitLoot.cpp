// Unit: the kill reward. Experience for the player's hero, then one roll of
// the enemy drop table: an item on the ground, several items, a blueprint or
// a currency fitted to the dead unit's level. What is granted goes to the
// game manager's player hero (its experience claim, its floating item and
// currency texts); every drop is recorded in the level manager's
// CollectedItems, which the victory hands to the reward claim.
#include "combat/units/UnitLoot.h"
#include "battle/BattleQueries.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/ObjectPoolManager.h"
#include "battle/LevelManager.h"
#include "progression/stages/Stage.h"
#include "combat/CombatRoutineHost.h"
#include "combat/hero/Hero.h"
#include "combat/records/UnitData.h"
#include "combat/particles/VelkoParticle.h"
#include "combat/units/Unit.h"
#include "framework/DropTable.h"
#include "framework/SeedRandom.h"
#include "items/ConditionalDropable.h"
#include "items/Currency.h"
#include "items/EnemyDrop.h"
#include "items/ItemData.h"
#include "items/pickup/ItemDropHolder.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "ui/audio/MusicManager.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

namespace UnitLoot {

// Cuts toward zero, 12.9 to 12 and -0.5 to 0. NaN, infinity and values outside the int32 range
// give nullopt, because casting them would be undefined behaviour.
std::optional<std::int32_t> Truncate(float value)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // The range test needs double: as a float, the largest int32 rounds up to 2147483648, which
    // would pass the comparison and overflow the cast.
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(truncated);
}

// Maps the amount's place in minMax onto the emission range: 150 in 100 to 200 with an emission of
// 5 to 15 gives alpha 0.5 and 10 coins.
std::int32_t CoinBurstCount(std::int32_t amount, glm::ivec2 minMax, glm::ivec2 emission)
{
    // Single precision, as the engine's lerp helpers compute.
    const float span = static_cast<float>(minMax.y) - static_cast<float>(minMax.x);
    // A range of one single value has span 0 and would divide by zero; alpha 0 then gives the
    // lower emission bound.
    float alpha = span != 0.0f ? (static_cast<float>(amount) - static_cast<float>(minMax.x)) / span : 0.0f;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    const float x = static_cast<float>(emission.x);
    const float y = static_cast<float>(emission.y);
    const std::int32_t count = Truncate(x + (y - x) * alpha).value_or(0);
    // An emission range from the data may be negative or huge, so the result is held between 0 and
    // MaxCoinBurst.
    return std::clamp(count, 0, MaxCoinBurst);
}

}  // namespace UnitLoot

namespace {

using DropableTable = VelkoCore::DropTable<std::shared_ptr<IDropable>>;

std::shared_ptr<LevelManagerData> LevelDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->LevelManager() : nullptr;
}

std::shared_ptr<VelkoCore::DropTable<Rarities>> EnemyRarityTable(std::int32_t level)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager != nullptr ? manager->GameManager() : nullptr;
    // None: the item roll falls back to the item group's own rarity table.
    return data && data->Item ? data->Item->GetEnemyRarityDropTableByLevel(level) : nullptr;
}

// The battle's player hero (BattleQueries::PlayerHero), as the hero it is.
Hero* PlayerHeroOfGame()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

bool HasKeys(const AnimationCurve* curve) { return curve != nullptr && !curve->keys.empty(); }

// A curve without keys is treated like a missing one. The pointer leads into the map, so it holds
// only as long as the map's owner, here the _design that KillReward keeps.
const AnimationCurve* CurveOf(const std::map<std::string, AnimationCurve>& curves, const std::string& kind)
{
    const auto found = curves.find(kind);
    return found != curves.end() && HasKeys(&found->second) ? &found->second : nullptr;
}

// The battle's record of drops and what the stage allows.
class KillReward final : public EnemyDrop {
public:
    // The managers are looked up once for the kill and may be null, so the methods test them
    // before use. The object keeps a reference to the unit and must not outlive it.
    explicit KillReward(Unit& unit)
        : _unit(unit), _hero(PlayerHeroOfGame()), _levels(LevelManager::Instance()), _design(LevelDesign())
    {
    }

    // The experience is a product of the level curve, the penalty, the trial multiplier and the
    // boost; a factor that does not apply counts as 1. The fraction is cut only at the end: 10 *
    // 0.5 * 1.5 = 7.5 grants 7, and a result below 1 grants nothing.
    void GiveExperience()
    {
        const auto& data = _unit.UnitData();
        if (!_unit.CanDropExp || !data || !HasKeys(&data->ExperiencePerKillCurve)) {
            return;
        }
        float experience = data->ExperiencePerKillCurve.Evaluate(static_cast<float>(_unit.Level));
        const AnimationCurve* penalty =
            _design && _design->ExperienceKillPenaltyCurve ? &*_design->ExperienceKillPenaltyCurve : nullptr;
        if (_hero != nullptr && HasKeys(penalty)) {
            // Positive when the dead unit's level is above the hero's gear level. Subtracting in
            // 64 bits keeps extreme levels from overflowing.
            const std::int64_t difference = std::int64_t{_unit.Level} - _hero->AverageGearLevel();
            experience *= penalty->Evaluate(static_cast<float>(difference));
        }
        if (const std::optional<float> trial = BattleQueries::TrialExperienceMultiplier()) {
            experience *= *trial;
        }
        const GameManager* game = GameManager::Instance();
        experience *= game != nullptr ? game->GetExperienceBoostMultiplier(true, true, true) : 1.0f;
        const std::optional<std::int32_t> amount = UnitLoot::Truncate(experience);
        if (amount && *amount > 0 && _hero != nullptr) {
            _hero->AddExperience(*amount);
        }
    }

    // Without a map or a stage, loot is allowed; a stage marked Simulation forbids it. Experience
    // is not covered by this test.
    bool LootAllowed() const
    {
        if (!_unit.CanDropLoot) {
            return false;
        }
        const Map* map = _levels != nullptr ? _levels->CurrentMap.get() : nullptr;
        return map == nullptr || map->CurrentStage == nullptr || !map->CurrentStage->Simulation;
    }

    // One roll over the entries that may drop now: an empty entry always
    // may, a conditional one only while its condition holds. The design
    // table itself is never rolled (a roll rewrites its weights).
    std::shared_ptr<IDropable> Roll() const
    {
        if (!_design || !_design->EnemyDropTableNew) {
            return nullptr;
        }
        DropableTable passing;
        for (const auto& entry : _design->EnemyDropTableNew->Items) {
            if (!entry) continue;
            // The cast of an empty object gives null, so that entry passes and can be rolled as
            // "no drop".
            if (const auto* conditional = dynamic_cast<const ConditionalDropable*>(entry->Object.get());
                conditional != nullptr && !conditional->CheckCondition()) {
                continue;
            }
            // A fresh Item wraps the shared object, so the roll changes the weights of this copy
            // only.
            passing.Items.push_back(std::make_shared<DropableTable::Item>(entry->Object, entry->Weight));
        }
        return VelkoCore::RandomizerExtensions::RandomItem(VelkoCore::SeedRandom::Default(), &passing);
    }

    // The rolled drop's kind decides what the kill does with it.
    void Drop(const std::shared_ptr<IDropable>& rolled)
    {
        // The drop is handed this object as its EnemyDrop, through which it can reach the
        // overrides below, and its own shared pointer, so that it can be recorded without a copy.
        if (rolled) rolled->DropFromEnemy(*this, rolled);
    }

    // ---- EnemyDrop ----
    std::int32_t RecordedItems() const override
    {
        // Currencies share the list but are not counted: two items and one currency give 2.
        if (_levels == nullptr) return 0;
        return static_cast<std::int32_t>(std::count_if(_levels->CollectedItems.begin(), _levels->CollectedItems.end(),
            [](const auto& drop) { return dynamic_cast<const ItemData*>(drop.get()) != nullptr; }));
    }

    IDropable::RarityTable EnemyRarities() const override { return EnemyRarityTable(_unit.Level); }

    void Record(std::shared_ptr<IDropable> drop) override
    {
        if (_levels != nullptr) _levels->CollectedItems.push_back(std::move(drop));
    }

    void DropItem(const std::shared_ptr<ItemData>& item) override
    {
        const GameManager* game = GameManager::Instance();
        if (const ItemDropHolder* pickupTemplate = game != nullptr ? game->ItemDropHolderPrefab.get() : nullptr) {
            if (ItemDropHolder* pickup = ItemDropHolder::Spawn(*pickupTemplate, _unit.transform()->position(), *item)) {
                pickup->gameObject()->SetActive(true);
            }
        }
        // The hero receives the item here whether or not a pickup could be spawned.
        if (_hero != nullptr && item) _hero->AddItem(*item);
        Record(item);
    }

    void DropCurrency(const Currency& rolled) override
    {
        // FitToLevel overwrites the amount range, so it works on a clone and the rolled object
        // keeps its own. The same clone is granted and recorded.
        const std::shared_ptr<Currency> currency = rolled.Clone();
        FitToLevel(*currency);
        if (_hero != nullptr) _hero->AddCurrency(*currency);
        Record(currency);
    }

private:
    // The amount range by the level curves of the exact kind, then the coin
    // burst, which rolls the amount now (kept for the grant).
    void FitToLevel(Currency& currency)
    {
        if (!_design) return;
        const std::string kind = currency.KindName();
        const AnimationCurve* low = CurveOf(_design->EnemyCurrencyCurveMin, kind);
        const AnimationCurve* high = CurveOf(_design->EnemyCurrencyCurveMax, kind);
        // Both curves are needed to replace the range; with only one, the currency keeps the range
        // it came with. Curve values of 10.8 and 20.2 give 10 to 20.
        if (low != nullptr && high != nullptr) {
            const float level = static_cast<float>(_unit.Level);
            const auto min = UnitLoot::Truncate(low->Evaluate(level));
            const auto max = UnitLoot::Truncate(high->Evaluate(level));
            if (min && max) {
                currency.MinMaxValue = {*min, *max};
            } else {
                engine::Debug::LogError("[Unit.DropRandomItem] The " + kind +
                                        " level curves give no finite amount at level " + std::to_string(_unit.Level) +
                                        "; the drop keeps its design-data range. Check EnemyCurrencyCurveMin/Max.");
            }
        }
        const auto particle = _design->CurrencyDropParticle.find(kind);
        if (particle == _design->CurrencyDropParticle.end() || !particle->second.RuntimeKeyIsValid()) {
            return;
        }
        const std::int32_t amount = currency.GetValue();
        // Stays empty when the kind has no emission range, and the particle system then keeps its
        // own burst count.
        std::optional<std::int32_t> burst;
        if (const auto range = _design->CurrencyDropEmissionMinMaxRange.find(kind);
            range != _design->CurrencyDropEmissionMinMaxRange.end()) {
            burst = UnitLoot::CoinBurstCount(amount, currency.MinMaxValue, range->second);
        }
        SpawnCoinBurst(particle->second, burst);
    }

    void SpawnCoinBurst(const AssetReference& particle, std::optional<std::int32_t> burst)
    {
        ObjectPoolManager* pools = ObjectPoolManager::Instance();
        if (pools == nullptr) return;
        // OnDeath stores this position before it calls DropRandomItem. It is copied because the
        // load may finish when the unit has moved or is gone.
        const glm::vec3 position = _unit.LastUpperChestTransformPosition;
        auto reference = std::make_shared<engine::AssetReferenceGameObject>(particle.AssetGUID);
        // The routine is started through the pool manager, not the dying unit. The callback
        // captures only values: this KillReward is a local of DropRandomItem and may be gone when
        // the particle arrives.
        CombatRoutineHost(pools)->StartCoroutine(pools->GetAssetReferenceCoroutine<DefaultVelkoParticle>(
            AddressableGroupType::Game, std::move(reference), [position, burst](DefaultVelkoParticle* coins) {
                if (coins == nullptr) return;
                if (engine::ParticleSystem* system = coins->GetParticleSystem(); system != nullptr && burst) {
                    // The burst count is set before Initialize, so that it is in place when the
                    // effect is started at its position.
                    system->burstCount = *burst;
                }
                coins->Initialize(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            }));
    }

    void PlayMythicSound() override
    {
        MusicManager* music = MusicManager::Instance();
        if (music != nullptr && music->MythicAudio.get() != nullptr) {
            music->PlayOneShot(music->MythicAudio.get(), 1.0f);
        }
    }

    Unit& _unit;
    Hero* _hero;
    LevelManager* _levels;
    std::shared_ptr<LevelManagerData> _design;
};

}  // namespace

// OnDeath calls this for each unit that dies, and a player-controlled one gives no reward.
// Experience comes before the loot test, so a unit in a simulation stage still grants it.
void Unit::DropRandomItem()
{
    if (PlayerControlled) {
        return;
    }
    KillReward reward(*this);
    reward.GiveExperience();
    if (reward.LootAllowed()) {
        reward.Drop(reward.Roll());
    }
}

}  // namespace Valdrenn
