/*
 * Serves enemy data from a shared cache and loads the unit template when its key is not there yet.
 * A miss starts a routine that waits for the load, builds and caches an entry, calls back, and
 * only then settles whether the template stays loaded. Several routines can load the same template
 * at once, so the cache is read again after the wait, and only the routine that inserted the entry
 * asks for the template to be kept. Stat queries later borrow that template, change its scales for
 * one calculation and put them back.
 */
#include "progression/stages/EnemyInfo.h"

#include "abilities/TalentAction.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/records/UnitData.h"
#include "combat/units/Unit.h"
#include "items/GameHelper.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

namespace Valdrenn {
namespace {

// A missing curve gives no value rather than zero, so the caller can leave the unit's own number
// untouched.
std::optional<float> Evaluate(const std::optional<AnimationCurve>& curve, float at)
{
    if (!curve) return std::nullopt;
    return curve->Evaluate(at);
}

// The template's GUID doubles as the unit id. A null result is not cached, so a later request
// loads the template and looks the unit up again.
std::shared_ptr<EnemyInfoData> BuildEntry(const std::string& key, engine::GameObject& loaded)
{
    if (const std::shared_ptr<UnitData> unit = VelkoUnitId(key).GetData()) {
        auto entry = std::make_shared<EnemyInfoData>();
        entry->UnitName = unit->FriendlyName;
        entry->UnitSpriteAssetReference = unit->UnitSpriteAssetReference;
        entry->DefaultAttack = unit->DefaultAbility;
        entry->ActiveAbilities = unit->Abilities;
        entry->PassiveAbilities = unit->PassiveAbilities;
        entry->UnitPrefab = engine::Ref<Unit>(loaded.GetComponent<Unit>());
        entry->Template = engine::Ref<engine::GameObject>(&loaded);
        return entry;
    }
    engine::Debug::LogWarningFormat("Enemy info: unit template '{}' has no unit data; nothing is shown for it.", key);
    return nullptr;
}

// Both parameters are taken by value because the routine outlives the call that started it.
engine::Routine LoadRoutine(AssetReference unit, EnemyInfo::Callback callback)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (!unit.RuntimeKeyIsValid() || assets == nullptr) {
        co_return;
    }
    const std::string key = unit.AssetGUID;
    engine::GameObject* loaded = nullptr;
    auto reference = std::make_shared<engine::AssetReferenceGameObject>(key);
    engine::Routine load = assets->LoadAssetCoroutine<engine::GameObject>(
        AddressableGroupType::ReleaseOnDestroy, reference, [&loaded](engine::GameObject* asset) { loaded = asset; });
    co_yield std::move(load);

    auto& cache = GameHelper::EnemyInfoDatas();
    std::shared_ptr<EnemyInfoData> result;
    bool keep = false;
    if (const auto found = cache.find(key); found != cache.end()) {
        result = found->second;  // another row finished first
    } else if (loaded != nullptr) {
        result = BuildEntry(key, *loaded);
        if (result) {
            cache.emplace(key, result);
            keep = true;
        }
    }
    // The result may be null here, so callbacks must check it. The template is released or kept
    // only after they have run.
    if (callback) {
        callback(result);
    }
    if (loaded != nullptr) {
        // Fetched again because the manager read before the wait may be gone by now.
        AddressablesManager* now = AddressablesManager::Instance();
        if (keep && now != nullptr) {
            // The entry's UnitPrefab lives in this template: keep it loaded.
            now->DontDestroyAsset(AddressableGroupType::ReleaseOnDestroy, loaded);
        } else if (now != nullptr && now->DontDestroyCount(loaded) > 0) {
            // Another row's load of the same template finished first and
            // keeps it for the cached entry: it is not released under it.
        } else {
            AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, loaded);
        }
    }
}

}  // namespace

UnitStatsData EnemyInfoData::GetEnemyUnitStats(std::int32_t level) const
{
    Unit* unit = UnitPrefab.get();
    if (unit == nullptr) {
        return UnitStatsData{};
    }
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    // The template is shared by everything that uses the entry. Scales left changed would carry
    // over into the next query whenever a curve is missing.
    const float damageScale = unit->BaseDamageScale;
    const float healthScale = unit->BaseHealthScale;
    if (levels) {
        // At level 11 the curves are read at 1.1 and multiplied by 10, so a curve value of 1.2
        // gives a scale of 12. At level 1 the factor is 0.
        const float at = static_cast<float>(level) / 10.0f;
        const float steps = static_cast<float>(level - 1);
        if (const auto damage = Evaluate(levels->DamageScale, at)) unit->BaseDamageScale = *damage * steps;
        if (const auto health = Evaluate(levels->HealthScale, at)) unit->BaseHealthScale = *health * steps;
        if (const auto armor = Evaluate(levels->ArmorScale, static_cast<float>(level))) unit->ArmorFromCurve = *armor;
    }
    UnitStatsData stats = unit->GetUnitStats(true, true, true);
    unit->BaseDamageScale = damageScale;
    unit->BaseHealthScale = healthScale;
    return stats;
}

namespace EnemyInfo {

// On a hit the callback runs before this returns, so the caller must be ready for it already.
// Loads in progress are not shared: two early requests for one unit each start a routine.
engine::Coroutine LoadAssetIfNotCached(const AssetReference& unit, Callback callback)
{
    auto& cache = GameHelper::EnemyInfoDatas();
    if (const auto found = cache.find(unit.AssetGUID); found != cache.end()) {
        if (callback) callback(found->second);
        return {};
    }
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        return {};
    }
    return game->StartCoroutine(LoadRoutine(unit, std::move(callback)));
}

std::string AmountText(std::int32_t min, std::int32_t max)
{
    return min == max ? fmt::format("x{0}", min) : fmt::format("{0}-{1}", min, max);
}

}  // namespace EnemyInfo
}  // namespace Valdrenn
