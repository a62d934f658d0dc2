// Unit: damage, healing, the mitigation chain and the death handling.
#include "combat/units/Unit.h"
#include "battle/BattleQueries.h"
#include "battle/BattleHud.h"
#include "platform/navigation/LocalAvoidance.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/UnitGroupRecords.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/effects/AreaEffect.h"
#include "combat/particles/VelkoParticle.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/HitInfo.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Feedback.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "ui/settings/GameLocalSettings.h"
#include "platform/navigation/LocalAvoidance.h"

#include <cmath>

namespace Valdrenn {

namespace {
constexpr std::string_view kInvincibleEffect = "InvincibleEffect";

// Clamps to [0, 1]; NaN reads as 0.
float Clamp01(float value) { return value > 0 ? (value < 1 ? value : 1.0f) : 0.0f; }

// A damage or heal amount as the chain uses it: NaN and negatives read as 0,
// so a bad amount neither heals through damage nor grows the shield.
float NonNegative(float value) { return value > 0 ? value : 0.0f; }

glm::vec3 AnchorPosition(const engine::Ref<engine::Transform>& anchor, const engine::Transform* fallback)
{
    if (const engine::Transform* t = anchor.get()) {
        return t->position();
    }
    return fallback->position();
}
}  // namespace

// The first carrier found decides: a hit with a projectile yields that projectile's owner even
// when the owner is null, and Attacker is used only if the hit has neither projectile nor area
// effect. Damage and Heal raise the weapon events of the unit returned here.
Unit* Unit::SourceUnit(const HitInfo& hit)
{
    if (const HeroProjectile* projectile = hit.Projectile.get()) {
        return projectile->Owner.get();
    }
    if (const Valdrenn::AreaEffect* effect = hit.AreaEffect.get()) {
        return effect->Owner.get();
    }
    return hit.Attacker.get();
}

// Neutral is settled apart from the colours: a Neutral attacker deals NeutralDealingElementFactor
// to a coloured target or to None, but 1.0 to another Neutral.
float Unit::ElementFactor(UnitAttributeType target, UnitAttributeType attacker)
{
    const GameCombatSettings& game = CombatSettings();
    using E = UnitAttributeType;
    switch (target) {
    case E::Neutral:
        return attacker == E::Neutral ? 1.0f : game.NeutralReceiveElementFactor;
    case E::None:
        return attacker == E::Neutral ? game.NeutralDealingElementFactor : 1.0f;
    case E::Red:
    case E::Green:
    case E::Blue: {
        if (attacker == E::Neutral) {
            return game.NeutralDealingElementFactor;
        }
        // Red beats Green, Green beats Blue, Blue beats Red.
        const E weakAgainst = target == E::Red ? E::Green : target == E::Green ? E::Blue : E::Red;
        const E strongAgainst = target == E::Red ? E::Blue : target == E::Green ? E::Red : E::Green;
        // For a Red target weakAgainst is Green and strongAgainst is Blue, so a Green attacker
        // gets AttributeWeaknessFactor, a Blue one AttributeAdvantageFactor and a Red one 1.0.
        if (attacker == weakAgainst) return game.AttributeWeaknessFactor;
        if (attacker == strongAgainst) return game.AttributeAdvantageFactor;
        return 1.0f;
    }
    }
    return 1.0f;
}

// Turns a percentage into a share, 20 into 0.2. Zero, negative, NaN and infinite settings give 0,
// which switches the reduction off.
float Unit::RepeatedHitReductionShare(float setting)
{
    if (!std::isfinite(setting) || setting <= 0) {
        return 0.0f;
    }
    return setting / 100.0f;
}

// Counts hits in a row with the same fire id. With a setting of 20 the first hit returns 1.0, the
// second 1 - 0.2 * 2 = 0.6, the third 0.4. Only the last id is kept, so ids arriving as 7, 8, 7
// start over each time, and id 0 is never a repeat. The call changes the count, so it must run
// once per hit.
float Unit::RepeatedHitFactor(std::int32_t uniqueFireId)
{
    float factor = 1.0f;
    if (uniqueFireId != 0 && uniqueFireId == _lastHitUniqueId) {
        ++_timesHitByUniqueId;
        const float share = RepeatedHitReductionShare(CombatSettings().UniqueMultipleHitsReduction);
        factor = 1.0f - Clamp01(share * static_cast<float>(_timesHitByUniqueId));
    } else {
        _timesHitByUniqueId = 1;
    }
    _lastHitUniqueId = uniqueFireId;
    return factor;
}

// The order is fixed: the source's PreImpactEvent, PreReceiveDamageEvent, shield, health,
// PostImpactEvent, the death events, PostReceiveDamageEvent. The amount is read only after the two
// early events, so their changes to the hit count, and later listeners see the split between
// shield and health. A unit already dead ignores the hit, so its death is not announced again
// here.
void Unit::Damage(HitInfo& hit)
{
    if (!IsAlive()) {
        return;
    }
    // Held as a Ref and read again before each use, because a listener may destroy the source
    // between the events.
    const engine::Ref<Unit> source(SourceUnit(hit));
    if (Unit* unit = source.get()) {
        unit->UnitWeapon().PreImpactEvent.Invoke(hit);
    }
    PreReceiveDamageEvent.Invoke(hit);

    const float shield = _shield->Value();
    const float damage = NonNegative(hit.AmountDamage);
    hit.AmountDamage = damage;
    // A shield of 50 against 30 damage drops to 20, absorbs 30 and leaves AmountDamage 0. A shield
    // of 20 against 30 drops to 0, absorbs 20 and leaves 10 for the health.
    if (shield >= damage) {
        _shield->SetValue(shield - damage);
        hit.AmountDamageShieldAbsorb = damage;
        hit.AmountDamage = 0;
        hit.AmountDamageWithoutShieldAbsorb = 0;
    } else if (shield > 0) {
        hit.AmountDamage = damage - shield;
        hit.AmountDamageWithoutShieldAbsorb = damage - shield;
        hit.AmountDamageShieldAbsorb = shield;
        _shield->SetValue(0);
    }
    if (hit.AmountDamage > 0) {
        _health->SetValue(_health->Value() - hit.AmountDamage);
    }

    if (Unit* unit = source.get()) {
        unit->UnitWeapon().PostImpactEvent.Invoke(hit);
    }
    if (!IsAlive()) {
        DeathEvent.Invoke(hit.Attacker.get());
        if (Unit* attacker = hit.Attacker.get()) {
            attacker->UnitWeapon().KillUnitEvent.Invoke(hit);
        }
    }
    PostReceiveDamageEvent.Invoke(hit);
}

// Mitigates the hit in place. The order matters because one step subtracts: resistance, focus,
// element and level scale the damage before the flat reduction, armour and the repeat factor scale
// what remains after it.
void Unit::OnPreReceiveDamage(HitInfo& hit)
{
    if (GetEffectByType(kInvincibleEffect) != nullptr) {
        hit.AmountDamage = 0;
        return;
    }
    // A hit without an attacker (an escort, a level hazard) counts as a
    // neutral attacker without focus at the same level, and armour uses
    // this unit's own level.
    const Unit* attacker = hit.Attacker.get();
    float damage = NonNegative(hit.AmountDamage);

    // A resistance of 0.25 leaves 75 percent. The clamp keeps a resistance above 1 from making
    // damage negative and a negative one from raising it.
    switch (hit.DamageType) {
    case DamageType::Fire: damage *= Clamp01(1.0f - UnitStats.FireResistance); break;
    case DamageType::Poison: damage *= Clamp01(1.0f - UnitStats.PoisonResistance); break;
    case DamageType::Bleed: damage *= Clamp01(1.0f - UnitStats.BleedResistance); break;
    case DamageType::Physical: break;
    }

    if (attacker != nullptr && _assetReference) {
        const std::int32_t focus = attacker->FocusCount(_assetReference->AssetGUID());
        // With FocusAdditionalDamage 0.1 and two focuses on this unit's asset, 100 becomes 120.
        damage += damage * CombatSettings().FocusAdditionalDamage * static_cast<float>(focus);
    }

    damage *= ElementFactor(AttributeType, attacker != nullptr ? attacker->AttributeType : UnitAttributeType::Neutral);

    const float levelDifference =
        attacker != nullptr ? static_cast<float>(attacker->AverageGearLevel() - AverageGearLevel()) : 0.0f;
    damage *= LevelDifferenceFactor(levelDifference);

    // Percentage first, then flat: 100 damage with 0.2 and 15 gives 80 - 15 = 65. A flat reduction
    // larger than the rest ends at 0.
    damage = NonNegative(damage * (1.0f - UnitStats.DamageReductionPercentage) -
                         static_cast<float>(UnitStats.DamageReduction));

    // Damage over time leaves here, so armour does not lower it and its ticks do not advance the
    // repeat count.
    if (HitInfoExtensions::IsDOT(hit)) {
        hit.AmountDamage = damage;
        return;
    }
    const float mitigation = UnitStats.GetArmorMitigation(attacker != nullptr ? attacker : this,
                                                          hit.ArmorPenetrationFlat, hit.ArmorPenetrationPercentage);
    damage *= 1.0f - Clamp01(mitigation);
    // Repeated hits of one firing (a projectile's fire id) are reduced.
    if (const HeroProjectile* projectile = hit.Projectile.get(); projectile != nullptr && projectile->ProjectileData) {
        damage *= RepeatedHitFactor(projectile->ProjectileData->UniqueFireId);
    }
    hit.AmountDamage = NonNegative(damage);
}

void Unit::OnPostReceiveDamage(HitInfo hit)
{
    if (!HitInfoExtensions::IsDOT(hit) && (!PlayerControlled || GameLocalSettings::Live().HudEffectEnabled())) {
        if (engine::FeedbackPlayer* feedback = OnHitFeedback.get();
            feedback != nullptr && gameObject()->activeInHierarchy()) {
            feedback->PlayFeedbacks();
        }
    }
    if (ShowHealthBarInfo) {
        HitInfoExtensions::VisualizeDamageText(hit, this);
    }
    // AmountDamage is what got past the shield, so a fully absorbed hit neither applies the delay
    // nor marks combat. A hit without an attacker does mark it, since null is not this unit.
    if (hit.AmountDamage > 0) {
        _health->ApplyUpdateStartDelay();
        if (hit.Attacker.get() != this) {
            _lastCombatTime = engine::Time::time();
            EncounteredCombatInThisWave = true;
        }
    }
}

void Unit::Heal(HitInfo& hit)
{
    if (!IsAlive()) {
        return;
    }
    // A self-heal (the bandage, the life leech) is no weapon impact: the
    // healer's on-hit hooks (root, bleed, slow, crit stacks, flat leech)
    // would otherwise act on the healer itself.
    Unit* sourceUnit = SourceUnit(hit);
    const engine::Ref<Unit> source(sourceUnit != this ? sourceUnit : nullptr);
    if (Unit* unit = source.get()) {
        unit->UnitWeapon().PreImpactEvent.Invoke(hit);
    }
    // Halved between the source's two events, so PostImpactEvent and PreReceiveHealEvent already
    // see the reduced amount: a heal of 40 under bleed reaches them as 20.
    if (HasEffect<BleedEffect>()) {
        hit.AmountHeal *= 0.5f;
    }
    if (Unit* unit = source.get()) {
        unit->UnitWeapon().PostImpactEvent.Invoke(hit);
    }
    PreReceiveHealEvent.Invoke(hit);
    // A negative or NaN heal changes nothing (it is not a damage).
    if (hit.AmountHeal > 0) {
        _health->SetValue(_health->Value() + hit.AmountHeal);
    }
    PostReceiveHealEvent.Invoke(hit);
}

void Unit::OnPostReceiveHeal(HitInfo hit)
{
    if (ShowHealthBarInfo) {
        HitInfoExtensions::VisualizeHealText(hit, this);
    }
}

// The counts are built on the first call and reused, so a later change to AttributeFocuses shows
// only once _attributeFocusesDict is reset. A unit listed in two groups counts 2, and one in no
// group 0.
std::int32_t Unit::FocusCount(std::string_view unitGuid) const
{
    if (!_attributeFocusesDict) {
        _attributeFocusesDict.emplace();
        for (const VelkoFocusGroupId& id : AttributeFocuses) {
            if (const auto group = id.GetData()) {
                for (const VelkoUnitId& unit : group->Units) {
                    ++(*_attributeFocusesDict)[unit.UnitGuid];
                }
            }
        }
    }
    const auto found = _attributeFocusesDict->find(unitGuid);
    return found == _attributeFocusesDict->end() ? 0 : found->second;
}

// Without level data or curve keys, or when the curve gives NaN or infinity, the factor is 1.0 and
// the levels have no influence.
float Unit::LevelDifferenceFactor(float levelDifference)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = manager != nullptr ? manager->LevelManager() : nullptr;
    if (!levels || !levels->DealDamageLevelDiffCurve || levels->DealDamageLevelDiffCurve->keys.empty()) {
        return 1.0f;
    }
    const float factor = levels->DealDamageLevelDiffCurve->Evaluate(levelDifference);
    return std::isfinite(factor) ? factor : 1.0f;
}

void Unit::StunUnit(float duration) { AddEffect<StunEffect>(this, duration); }

// The order counts: the positions are stored before DropRandomItem, whose coin burst starts at
// LastUpperChestTransformPosition, and the Death state comes after StopAbility, which sets the
// state to None.
void Unit::OnDeath(Unit* killer)
{
    UnitBehavior* behavior = Behavior();
    if (LocalAvoidance) {
        LocalAvoidance->SetEnabled(false);
    }
    BattleHud().HideAttributeBar(*this);
    if (behavior != nullptr) {
        behavior->SetPathAgentEnabled(false);
    }
    if (_health->Value() != 0) {
        _health->SetValue(0);
    }
    const engine::Transform* own = transform();
    LastUpperChestTransformPosition = AnchorPosition(UpperChestTransform, own);
    LastHeadTransformPosition = AnchorPosition(HeadTransform, own);
    LastTransformPosition = own->position();
    CurrentGlobalSpellCooldownTime = 0;
    StopAbility(false, false);
    if (const TeamManager* teams = TeamManager::Instance(); teams != nullptr && _team && _team == teams->EnemyTeam()) {
        BattleQueries::AddEnemyKilled();
    }
    DropRandomItem();
    if (const auto& data = UnitData(); data && data->DestroyedParticleAssetReference.RuntimeKeyIsValid()) {
        DefaultVelkoParticle::SpawnFromPool(data->DestroyedParticleAssetReference.AssetGUID,
                                            own->position() + glm::vec3(0.0f, 1.0f, 0.0f), own->rotation());
    }
    if (killer != nullptr && killer == BattleQueries::PlayerHero() && _assetReference) {
        // The quests count the kill; kills are many, so they are not saved
        // one by one.
        KillQuest message;
        message.TargetUnits = std::vector<VelkoUnitId>{VelkoUnitId(_assetReference->AssetGUID())};
        message.WeaponFlags = killer->CurrentWeaponType;
        QuestManager::SendQuestMessage(message, false);
    }
    if (behavior != nullptr) {
        behavior->OnDeath();
        behavior->SetUnitState(UnitState::Death);
    }
}

}  // namespace Valdrenn
