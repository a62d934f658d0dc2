// What the behaviours ask of the ability code, reached through
// VelkoCore::Seam<IBehaviorCasting>::Get(). What they read of the battle in
// progress comes from the stage driver directly (battle/BattleQueries.h).
//
// IBehaviorCasting answers the cast questions (may the ability be cast now,
// when is it ready, whom does it prefer) and starts casts. Its own answers
// (BehaviorCasting.cpp) are the unit's casting and the ability's rules;
// tests and benchmarks install scripted ones. Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "framework/Seam.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Fwd.h"
#include "abilities/Fwd.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Valdrenn {

class IBehaviorCasting {
public:
    // The defaults are the game's own answers.
    static constexpr const char* AnsweredBy = "the unit's casting and the ability's rules (BehaviorCasting.cpp)";
    virtual ~IBehaviorCasting() = default;
    // Starts casting `ability` on `unit`; false when refused (nothing changed).
    virtual bool CastAbility(Unit& unit, UnitAbility& ability);
    // Game time of the earliest next cast.
    virtual float CanCastTime(const UnitAbility& ability);
    virtual bool HasEnoughEnergy(const UnitAbility& ability);
    virtual bool RequireTarget(const UnitAbility& ability);
    // A weapon-paced ability: not tried from the queue during the global cooldown.
    virtual bool WaitForWeaponUseRate(const UnitAbility& ability);
    virtual bool CanCastAuto(UnitAbility& ability);
    virtual bool CanCast(UnitAbility& ability);
    virtual bool IsAvailable(UnitAbility& ability);
    virtual Unit* GetPreferredTarget(UnitAbility& ability);
    virtual void SetPreferredTarget(UnitAbility& ability, Unit* target);
    // The cast range; 0 lets the caller use the unit's attack range.
    virtual float GetAbilityCastRange(UnitAbility& ability);
    // Play speed of the start-cast clip; 0 or below reads as 1.
    virtual float AbilityAnimationSpeed(const UnitAbility& ability);
    // Flags of the ability's talent that decide whether a move may cut the cast.
    virtual bool NonInterruptable(const UnitAbility& ability);
    virtual bool SkipNonInterruptibleDirectMovement(const UnitAbility& ability);
    // Grants the ability of a per-unit talent copy at `talentSpent` points;
    // false when nothing was granted.
    virtual bool GiveAbility(Unit& unit, BaseAbilityTalentAction& talent, std::int32_t talentSpent);
    // The points a level unlock adds when it is a talent-up action; none otherwise.
    virtual std::optional<std::int32_t> TalentUpAmount(const TalentAction& unlock);
    // The unit level an ability entry of the design data needs; none: any.
    virtual std::optional<std::int32_t> RequiredLevel(const BaseAbilityTalentAction& entry);
};

// The installed cast answers; the defaults when none is installed.
inline IBehaviorCasting& BehaviorCasting() { return VelkoCore::Seam<IBehaviorCasting>::Get(); }

}  // namespace Valdrenn
