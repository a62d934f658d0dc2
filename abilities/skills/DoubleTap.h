// DoubleTapUnitAbility: a quick volley with the hero's own gun. Each fire
// event of the cast clip releases one shot, up to two (or the more-hits
// rune's number) per cast: a full pellet fan for a shotgun, one bullet from
// each hand for dual guns, else one bullet. The first fire event of a cast
// pays the cost and starts a new volley, so the talent is expected to carry
// NotConsumedOnStart (without it the cost is paid at the cast start and
// only the first cast ever fires). Runes add a stun after enough hits on one
// enemy and shield on kills; an item effect trades the cooldown for energy.
// Main thread only.
#pragma once

#include "abilities/skills/ShotSkillBase.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Event.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class DoubleTapStunRune;
class DoubleTapMoreHitsRune;
class DoubleTapShieldOnKillRune;
class DoubleTapNoCooldownMoreEnergyItemEffect;
class DoubleTapTalentAction;

class DoubleTapUnitAbility : public ProjectileSkill<DoubleTapTalentAction> {
public:
    static constexpr const char* TypeName = "DoubleTapUnitAbility";

    // Fire id of the shot being fired; all pellets of one shotgun shot share it.
    std::int32_t UniqueFireId = 0;

    void Init(Valdrenn::Unit& unit) override;
    void LateInit(Valdrenn::Unit& unit) override;
    // One shot of the volley (see the file comment).
    void EventFireProjectile() override;
    std::shared_ptr<ProjectileData> SetupProjectileData(HeroProjectile& projectile) override;
    // A new volley: no shots, no recorded hits.
    void ResetAbility();
    engine::Routine Fire();
    engine::Routine CustomFireProjectile();
    void OnKillUnit(const HitInfo& hit);
    void OnPostImpact(const HitInfo& hit);
    std::int32_t FireCount() const { return _fireCount; }
    // The yaw in degrees of pellet `index` of a `fireCount` fan over
    // `angleSpread` degrees: -spread / 2 + spread / count x index.
    static float PelletYaw(float angleSpread, std::int32_t fireCount, std::int32_t index);

protected:
    engine::Routine CastAbility() override { return engine::Routine(); }

private:
    std::int32_t ShotsAllowed() const;

    std::vector<HitInfo> _fireHitInfo;
    std::shared_ptr<DoubleTapStunRune> _stunRune;
    std::shared_ptr<DoubleTapMoreHitsRune> _moreHitsRune;
    std::shared_ptr<DoubleTapShieldOnKillRune> _shieldOnKillRune;
    std::shared_ptr<DoubleTapNoCooldownMoreEnergyItemEffect> _doubleTapNoCooldownItemEffect;
    std::int32_t _fireCount = 0;
    engine::EventSubscription _kill;
    engine::EventSubscription _postImpact;
};

class DoubleTapTalentAction : public AbilityTalentAction<DoubleTapUnitAbility> {
public:
    // The double tap pays at its first fire event; a record that does not
    // say otherwise defers the cost there.
    DoubleTapTalentAction() { NotConsumedOnStart = true; }
    // The talent-up preview: SpellValue's growth for `talentBoost` points.
    float GetTalentUpBoostValue(std::int32_t talentBoost) const override;
    std::string GetTalentUpDescription(std::int32_t talentBoost) const override;
    std::string GetTalentUpDescriptionBoostType() const override;
};
BOOST_DESCRIBE_STRUCT(DoubleTapTalentAction, (BaseAbilityTalentAction), ())

}  // namespace Valdrenn

// Type tables built once, in DoubleTap.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DoubleTapTalentAction)
