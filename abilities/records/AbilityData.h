// The records an ability reads besides its talent: the asset sets of a cast,
// an impact and a spawn (design data held by ability talents and runes), the
// kinds of standard skill values and of valid targets, and UISpellInfo, the
// cast and display values an ability builds from its talent.
#pragma once

#include "app/records/AssetReference.h"
#include "app/records/VelkoLocalizationId.h"
#include "platform/serializer/Describe.h"
#include "app/records/Color.h"
#include "app/records/VelkoAudioId.h"
#include "abilities/Fwd.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

// The eleven standard values of an ability talent.
enum class SkillBoostTypes : std::int32_t {
    Damage = 0,
    Duration = 1,
    Range = 2,
    Cooldown = 3,
    CastTime = 4,
    PowerCost = 5,
    ProjectileSpeed = 6,
    StartCooldown = 7,
    Tick = 8,
    AreaEffectSize = 9,
    ImpactRadius = 10,
};
BOOST_DESCRIBE_ENUM(SkillBoostTypes, Damage, Duration, Range, Cooldown, CastTime, PowerCost, ProjectileSpeed,
                    StartCooldown, Tick, AreaEffectSize, ImpactRadius)

// Which units an ability may target (flags).
enum class FindTargetType : std::int32_t { None = 0, Self = 1, Ally = 2, Enemy = 4, All = 7 };
BOOST_DESCRIBE_ENUM(FindTargetType, None, Self, Ally, Enemy, All)
constexpr bool HasFlag(FindTargetType value, FindTargetType flag)
{
    return (static_cast<std::int32_t>(value) & static_cast<std::int32_t>(flag)) != 0;
}

// The visual, sounds and clip of one end of a cast.
struct VelkoCastAssetData {
    AssetReference Asset;
    std::vector<VelkoAudioId> Audios;
    // Seconds before the sound at the same position.
    std::vector<float> AudioDelays;
    AssetReference AbilityAnimation;
    float AbilityAnimationSpeed = 1;
};
BOOST_DESCRIBE_STRUCT(VelkoCastAssetData, (), (Asset, Audios, AudioDelays, AbilityAnimation, AbilityAnimationSpeed))

// Impact particles and sounds by what was hit.
struct VelkoImpactAssetData {
    AssetReference UnitZombieImpactAssetReference;
    AssetReference UnitHumanImpactAssetReference;
    AssetReference OtherImpactAssetReference;
    AssetReference NullImpactAssetReference;
    std::vector<VelkoAudioId> UnitZombieImpactAudios;
    std::vector<VelkoAudioId> UnitHumanImpactAudios;
    std::vector<VelkoAudioId> OtherImpactAudios;
    std::vector<VelkoAudioId> NullImpactAudios;
};
BOOST_DESCRIBE_STRUCT(VelkoImpactAssetData, (),
                      (UnitZombieImpactAssetReference, UnitHumanImpactAssetReference, OtherImpactAssetReference,
                       NullImpactAssetReference, UnitZombieImpactAudios, UnitHumanImpactAudios, OtherImpactAudios,
                       NullImpactAudios))

// Sounds of a shot leaving, and the ejected shell and magazine.
struct VelkoSpawnAssetData {
    std::vector<VelkoAudioId> SpawnAudios;
    AssetReference EjectedShellAssetReference;
    AssetReference EjectedMagazineAssetReference;
};
BOOST_DESCRIBE_STRUCT(VelkoSpawnAssetData, (), (SpawnAudios, EjectedShellAssetReference, EjectedMagazineAssetReference))

// The cast and display values of an ability (seconds, metres, energy points
// or factors as named), created empty.
struct UISpellInfo {
    std::int32_t Id = 0;
    std::string Name;
    AssetReference IconAssetReference;
    Color IconColor = Color::white();
    std::string Description;
    VelkoLocalizationId DescriptionLocalized;
    float Range = 0;
    float Cooldown = 0;
    float StartCooldown = 0;
    float CastTime = 0;
    float PowerCost = 0;
    float SpellValue = 0;
    float SpellDuration = 0;
    float Ticks = 0;
    float ProjectileSpeed = 0;
    float AreaEffectSize = 0;
    float ImpactRadius = 0;
    // The talent the values were built from.
    std::shared_ptr<TalentAction> LinkedTalent;

    // The upgrade preview: the ten cast values of `left` minus those of
    // `right`, left's talent, and everything else at its default (no id,
    // texts or StartCooldown, a white icon colour).
    friend UISpellInfo operator-(const UISpellInfo& left, const UISpellInfo& right)
    {
        UISpellInfo difference;
        difference.Range = left.Range - right.Range;
        difference.Cooldown = left.Cooldown - right.Cooldown;
        difference.CastTime = left.CastTime - right.CastTime;
        difference.PowerCost = left.PowerCost - right.PowerCost;
        difference.SpellValue = left.SpellValue - right.SpellValue;
        difference.SpellDuration = left.SpellDuration - right.SpellDuration;
        difference.Ticks = left.Ticks - right.Ticks;
        difference.ProjectileSpeed = left.ProjectileSpeed - right.ProjectileSpeed;
        difference.AreaEffectSize = left.AreaEffectSize - right.AreaEffectSize;
        difference.ImpactRadius = left.ImpactRadius - right.ImpactRadius;
        difference.LinkedTalent = left.LinkedTalent;
        return difference;
    }
};

}  // namespace Valdrenn

// Type tables built once, in AbilityData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoCastAssetData, Valdrenn::VelkoImpactAssetData, Valdrenn::VelkoSpawnAssetData)
