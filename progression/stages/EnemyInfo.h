// EnemyInfoData: what the stage screens show of one enemy kind (name,
// portrait, attacks and abilities) and its stats at a stage level, built
// once from the kind's unit template and unit data and kept in the
// process-wide cache GameHelper::EnemyInfoDatas, keyed by the template's GUID.
//
// The cache entry keeps its unit template loaded (on the asset manager's
// keep-alive list) for as long as it exists, so later stat computations
// never read a released template. Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "combat/records/UnitStatsData.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Valdrenn {

class BaseAbilityTalentAction;
class IPassiveTalentAction;
class Unit;
class WeaponAbilityTalentAction;

class EnemyInfoData {
public:
    std::shared_ptr<WeaponAbilityTalentAction> DefaultAttack;
    std::vector<std::shared_ptr<BaseAbilityTalentAction>> ActiveAbilities;
    // Kept, not shown.
    std::vector<std::shared_ptr<IPassiveTalentAction>> PassiveAbilities;
    AssetReference UnitSpriteAssetReference;
    std::string UnitName;
    // The unit of the loaded template, used to compute stats.
    engine::Ref<Unit> UnitPrefab;
    // The loaded template the entry keeps alive.
    engine::Ref<engine::GameObject> Template;

    // The template's stats at `level`: its damage and health scales set from
    // the stage curves (DamageScale and HealthScale at level / 10, times
    // level - 1; a missing curve leaves its scale) and ArmorFromCurve from
    // ArmorScale at level itself, then GetUnitStats with cached values, item
    // stats and talents; the two scales are restored afterwards, the armour
    // stays. Default stats once the template is gone.
    UnitStatsData GetEnemyUnitStats(std::int32_t level) const;
};

namespace EnemyInfo {

using Callback = std::function<void(std::shared_ptr<EnemyInfoData>)>;

// Runs `callback` at once with the cached entry of `unit`, and returns no
// routine. Otherwise loads the template on a routine of the game manager's
// object (returned, so a row can stop it) and calls back with the new entry,
// or the entry another load added first, or none when the template GUID has
// no unit data (logged) or the load failed. An invalid reference, or no game
// manager, ends without calling back.
engine::Coroutine LoadAssetIfNotCached(const AssetReference& unit, Callback callback);

// "x{min}" when min equals max, else "{min}-{max}".
std::string AmountText(std::int32_t min, std::int32_t max);

}  // namespace EnemyInfo

}  // namespace Valdrenn
