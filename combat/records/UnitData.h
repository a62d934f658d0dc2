// UnitData: the design record of one unit kind (a hero class, a zombie kind,
// a boss), kept in the game configuration's unit list under its template's
// GUID and shared by every unit of the kind: base stats and their growth by
// level, default attack and skills, passives, default equipment, immunities,
// aggro and enrage settings and the behaviour script. GetStats gives the
// stats at a level, with paragon points. Main thread only.
#pragma once

#include "abilities/PassiveTalentAction.h"
#include "abilities/TalentAction.h"
#include "app/records/AnimationCurve.h"
#include "app/records/AssetReference.h"
#include "combat/records/ParagonStat.h"
#include "combat/records/UnitStatsData.h"
#include "items/ItemData.h"
#include "items/records/ItemEnums.h"
#include "framework/DropTable.h"
#include "platform/serializer/Describe.h"
#include "app/records/VelkoAudioId.h"
#include "combat/Fwd.h"

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// Category of a unit kind (flags).
enum class UnitType : std::int32_t { None = 0, Player = 1, Enemy = 2, Boss = 4, Elite = 8, AllUnits = 15 };
BOOST_DESCRIBE_ENUM(UnitType, None, Player, Enemy, Boss, Elite, AllUnits)

// Paragon points by attribute.
using ParagonAttributeTable = std::map<ParagonStatsTypes, std::int32_t>;

// The stats of each level computed so far. Not part of the record: copies
// start empty and comparisons ignore it.
class UnitStatsLevelCache {
public:
    UnitStatsLevelCache() = default;
    UnitStatsLevelCache(const UnitStatsLevelCache&) {}
    UnitStatsLevelCache& operator=(const UnitStatsLevelCache&) { _entries.clear(); return *this; }
    friend bool operator==(const UnitStatsLevelCache&, const UnitStatsLevelCache&) { return true; }

    const UnitStatsData* Find(std::int32_t level) const;
    const UnitStatsData& Store(std::int32_t level, const UnitStatsData& stats) { return _entries[level] = stats; }
    std::size_t size() const { return _entries.size(); }
    void clear() { _entries.clear(); }

private:
    std::map<std::int32_t, UnitStatsData> _entries;
};

// One aggro sound of a unit kind: the audio entry (Key) and the range of its
// start delay in seconds (Value: x to y). Stored as a key and value pair.
struct AggroSoundEntry {
    VelkoAudioId Key;
    glm::vec2 Value{0.0f, 0.0f};

    friend bool operator==(const AggroSoundEntry& a, const AggroSoundEntry& b)
    {
        return a.Key.Id == b.Key.Id && a.Value == b.Value;
    }
};
BOOST_DESCRIBE_STRUCT(AggroSoundEntry, (), (Key, Value))

struct UnitData {
    // Built in UnitData.cpp: the record is large and copied by many units.
    UnitData();
    UnitData(const UnitData&);
    UnitData(UnitData&&);
    UnitData& operator=(const UnitData&);
    UnitData& operator=(UnitData&&);
    ~UnitData();

    // Portrait in the enemy information screens (a sprite of the "Icons" group).
    AssetReference UnitSpriteAssetReference;
    // Particle spawned where the unit dies.
    AssetReference DestroyedParticleAssetReference;
    AssetReference ShieldParticleAssetReference;
    std::string FriendlyName;
    // Experience for a kill, by unit level.
    AnimationCurve ExperiencePerKillCurve;
    // Prototype of the default attack (copied per unit).
    std::shared_ptr<WeaponAbilityTalentAction> DefaultAbility;
    std::vector<std::shared_ptr<BaseAbilityTalentAction>> Abilities;
    std::vector<std::shared_ptr<IPassiveTalentAction>> PassiveAbilities;
    // Equipment given to units of the kind when instantiated.
    std::map<ItemTypes, std::shared_ptr<ItemData>> DefaultEquippedItems;
    // Registered type names of the status effects the kind never receives.
    std::vector<std::string> ImmunityTypes;
    // Stats at level 1, and the step added per level.
    UnitStatsData BaseUnitStats;
    UnitStatsData LevelIncreaseUnitStats;
    // Factor on the per-level step by step index; none: 1.
    std::optional<AnimationCurve> LevelStatsMultiplierAnimationCurve;
    std::optional<AnimationCurve> CustomHealthScale;
    std::optional<AnimationCurve> CustomDamageScale;
    // Carried in the data; combat does not read it.
    std::optional<AnimationCurve> CustomArmorScale;
    float UnitScore = 0;
    bool IsZombie = false;
    Valdrenn::UnitType UnitType = Valdrenn::UnitType::None;
    std::int32_t AttackDistance = 0;
    std::int32_t InteractionDistance = 3;
    std::int32_t AggroDistance = 0;  // 0: no aggro scan
    // Sounds a unit of the kind may play when it takes a target, weighted;
    // none: silent.
    std::shared_ptr<VelkoCore::DropTable<AggroSoundEntry>> AggroSounds;
    // Prototype behaviour script; each unit runs its own copies.
    std::optional<std::vector<std::shared_ptr<BehaviorState>>> BehaviorStates;
    bool CanEnrage = false;
    float EnrageTimer = 0;
    float EnrageInterval = 0;
    float EnrageMultiplier = 0;
    // Filled by GetStats; not stored.
    mutable UnitStatsLevelCache CachedCalculatedStats;

    // Equal when every stored member is, abilities and behaviour states
    // compared by content (not by address); the stats cache is ignored.
    friend bool operator==(const UnitData& a, const UnitData& b);

    // The stats at `level` (BaseUnitStats for 1 and below) plus the paragon
    // points of `paragonAttributes` when given. The per-level part is
    // computed once per level and cached; paragon amounts never are. A
    // paragon type without a stat is logged and skipped.
    UnitStatsData GetStats(std::int32_t level, const ParagonAttributeTable* paragonAttributes = nullptr) const;
    // The step from level `index` to `index` + 1.
    UnitStatsData CalculateStats(std::int32_t index) const;
};
BOOST_DESCRIBE_STRUCT(UnitData, (),
                      (UnitSpriteAssetReference, DestroyedParticleAssetReference, ShieldParticleAssetReference,
                       FriendlyName, ExperiencePerKillCurve, DefaultAbility, Abilities, PassiveAbilities,
                       DefaultEquippedItems, ImmunityTypes, BaseUnitStats, LevelIncreaseUnitStats,
                       LevelStatsMultiplierAnimationCurve, CustomHealthScale, CustomDamageScale, CustomArmorScale,
                       UnitScore, IsZombie, UnitType, AttackDistance, InteractionDistance, AggroDistance, AggroSounds, BehaviorStates,
                       CanEnrage,
                       EnrageTimer, EnrageInterval, EnrageMultiplier))

}  // namespace Valdrenn

// Type tables built once, in UnitData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::AggroSoundEntry, Valdrenn::UnitData)
