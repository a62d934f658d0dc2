// The war cry, the whirlwind and the zombie feast, with the type tables and
// registrations of their talents.
#include "abilities/skills/MeleeSkills.h"

#include "abilities/runes/RuneKinds.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "framework/SeedRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "ui/audio/MusicManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

// Turns talent and rune values into effects, damage and level changes for three close-range
// abilities, and builds the record tables of their talents. Init sets the targeting flags,
// LateInit collects the runes or the starting scale, and the cast hooks read these when they run.
// Area strikes share one enemy query. The feast keeps its counter and starting scale across casts
// until a respawn resets the unit, so LateInit has to run before the first feast.
VALDRENN_RECORD_TABLES(Valdrenn::WarCryTalentAction, Valdrenn::WhirlWindTalentAction, Valdrenn::ZombieFeastTalentAction)

namespace Valdrenn {

namespace {

// The owner's enemies whose cached position is at most `range` from the
// owner's (range inclusive).
std::vector<engine::Ref<Unit>> EnemiesAround(Unit& owner, float range)
{
    // Without a team manager the list is empty and callers affect nobody. The entries are
    // references, so a unit that goes away during the caller's loop reads as null; callers must
    // test each one.
    std::vector<engine::Ref<Unit>> found;
    if (TeamManager* teams = TeamManager::Instance()) {
        for (Unit* enemy : teams->GetEnemiesWithinRange(&owner, owner.LastTransformPosition, range)) found.emplace_back(enemy);
    }
    return found;
}

// Every ability of the unit, then its default attack, each once.
std::vector<UnitAbility*> AbilitiesOf(Unit& unit)
{
    std::vector<UnitAbility*> all;
    for (const auto& ref : unit.Abilities) {
        if (UnitAbility* ability = ref.get(); ability != nullptr) all.push_back(ability);
    }
    if (UnitAbility* attack = unit.DefaultAbility.get(); attack != nullptr) all.push_back(attack);
    return all;
}

// Reloads the ability's values for `points` points spent on its talent.
void SetAbilityPoints(UnitAbility& ability, std::int32_t points)
{
    // Abilities without a talent are left as they are. The points are stored on the talent before
    // the reload, so the talent and the loaded values agree.
    std::shared_ptr<BaseAbilityTalentAction> talent = ability.TalentAction();
    if (!talent) return;
    talent->SetTalentSpent(points);
    ability.LoadAbilityData(talent, points);
}

}  // namespace

// ------------------------------------------------------------ war cry

void WarCryUnitAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    WaitForWeaponUseRate = false;
    RequireTarget = false;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

void WarCryUnitAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    TryGetRuneAbility(_warCryAttackBreakRune);
    TryGetRuneAbility(_warCryDurationRune);
    TryGetRuneAbility(_increasedDamageRune);
    TryGetRuneAbility(_bleedRune);
}

bool WarCryUnitAbility::CanCastAuto() { return HasValidTarget(true) && CanCast(); }

engine::Routine WarCryUnitAbility::CastAbility()
{
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) {
        return engine::Routine();
    }
    if (_warCryAttackBreakRune) {
        const float duration = _warCryAttackBreakRune->GetValue(_warCryAttackBreakRune->Duration, 0);
        // Each rune has its own range, so the enemies are looked up separately for each one.
        for (const auto& enemy : EnemiesAround(*owner, _warCryAttackBreakRune->GetValue(_warCryAttackBreakRune->Range, 0))) {
            if (enemy) enemy->AddEffect<AttackBreakEffect>(owner, duration);
        }
    }
    if (_bleedRune) {
        const float duration = _bleedRune->GetValue(_bleedRune->Duration, 0);
        for (const auto& enemy : EnemiesAround(*owner, _bleedRune->GetValue(_bleedRune->Range, 0))) {
            if (enemy) enemy->AddEffect<BleedEffect>(owner, duration);
        }
    }
    // The talent's own duration: the duration rune only shapes the shown value.
    const auto talent = TalentAction();
    const float duration = talent ? talent->GetSpellDuration(talent->TalentIndex(), 0) : SpellInfo.SpellDuration;
    // AddEffect can return null, so the rune is attached only to a buff that exists. The buff
    // itself does not depend on the rune.
    if (auto* buff = owner->AddEffect<AttackBuffEffect>(owner, duration); buff != nullptr && _increasedDamageRune) {
        buff->WarCryIncreasedDamageRune = _increasedDamageRune;
    }
    return engine::Routine();
}

// ------------------------------------------------------------ whirlwind

void WhirlWindAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = true;
    FindTargetType = Valdrenn::FindTargetType::Enemy;
}

engine::Routine WhirlWindAbility::StartCastAbility()
{
    const auto talent = TalentAction();
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    if (!talent || !owner) {
        co_return;
    }
    // The routine spans many frames, so the ability and its caster are held as references and
    // tested again before each strike. The hit count and timings are fixed here, while range and
    // spell value are read afresh, so a level change during the spin affects only the latter two.
    const engine::Ref<UnitAbility> self(this);
    const std::int32_t hits = talent->GetValueInt(talent->AmountOfHits, 0);
    const std::vector<float> timings = talent->DamageTimings;
    for (std::int32_t i = 0; i < hits; ++i) {
        // With 3 hits and timings of 0.2 and 0.3, strikes land at about 0.2, 0.5 and 0.5 seconds:
        // the third has no entry and follows in the same frame.
        if (static_cast<std::size_t>(i) < timings.size()) {
            co_yield engine::WaitForSeconds{timings[static_cast<std::size_t>(i)]};
        }
        Valdrenn::Unit* caster = owner.get();
        if (!self || caster == nullptr || !caster->IsAlive()) {
            co_return;
        }
        const float range = talent->GetValue(talent->DamageRange, 0);
        const float spellValue = talent->GetSpellValue(talent->TalentIndex(), 0);
        const VelkoImpactAssetData impacts = GetImpactAssets(static_cast<const void*>(nullptr));
        for (const auto& ref : EnemiesAround(*caster, range)) {
            Valdrenn::Unit* enemy = ref.get();
            if (enemy == nullptr) continue;
            const glm::vec2 minMax = caster->UnitStats.MinMaxDamage;
            // Damage is rolled anew for each enemy. With MinMaxDamage 10 to 20, a roll of 14, an
            // efficiency of 1.5 and a spell value of 0.5 give 10.5.
            const float damage = VelkoCore::SeedRandom::Default().Next(minMax.x, minMax.y) *
                                 caster->GetSkillEfficiency(false, false) * spellValue;
            // The negated test skips NaN as well as zero and negative damage.
            if (!(damage > 0)) continue;
            HitInfo hit;
            hit.AmountDamage = damage;
            hit.DamageType = DamageType::Physical;
            hit.HitPoint = enemy->LastTransformPosition;
            hit.Attacker = owner;
            hit.Target = ref;
            hit.CriticalHit = false;
            hit.InfoObject = HitInfoObject(static_cast<engine::Object*>(this));
            const bool zombie = enemy->IsZombie();
            enemy->Damage(hit);
            if (MusicManager* music = MusicManager::Instance()) {
                music->PlayRandomAudio(zombie ? &impacts.UnitZombieImpactAudios : &impacts.UnitHumanImpactAudios);
            }
        }
    }
}

// ------------------------------------------------------------ zombie feast

void ZombieFeastAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = false;
    FindTargetType = Valdrenn::FindTargetType::Self;
}

void ZombieFeastAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    const engine::Ref<UnitAbility> self(this);
    // The clip may arrive after the ability is gone, so the callback holds a reference instead of
    // `this` and then drops the clip.
    LoadAnimation(StartCastAbilityData().AbilityAnimation, [self](engine::AnimationClipPtr clip) {
        if (auto* feast = dynamic_cast<ZombieFeastAbility*>(self.get())) feast->FeastAnimation = std::move(clip);
    });
    _initialScale = unit.transform()->localScale();
    _respawned = unit.RespawnEvent.Subscribe([this] { OnRespawned(); });
}

void ZombieFeastAbility::EventFireProjectile()
{
    Valdrenn::Unit* owner = Owner();
    const auto talent = TalentAction();
    if (owner == nullptr || !talent) {
        return;
    }
    // The counter rises with every feast, even once growth has stopped. With MaxEnrage 5, feasts 1
    // to 4 start a growth and the fifth does not, since 5 > 5 fails; the ability points below are
    // still added.
    const std::int32_t count = ++_enrageCounter;
    if (talent->GetValue(talent->MaxEnrage, 0) > static_cast<float>(count)) {
        // The size is worked out from the starting scale, so an unfinished growth cannot distort
        // the next target: from 1 with 0.1 per enrage, the third feast aims at 1.3. The talent is
        // read before the points below go up.
        const glm::vec3 target = _initialScale + glm::vec3(1.0f) * talent->GetValue(talent->ScalePerEnrage, 0) * static_cast<float>(count);
        StartCoroutine(ScaleTo(target, talent->GetValue(talent->EnrageScaleDuration, 0)));
    }
    for (UnitAbility* ability : AbilitiesOf(*owner)) {
        if (const auto& abilityTalent = ability->TalentAction()) SetAbilityPoints(*ability, abilityTalent->TalentSpent() + 1);
    }
}

engine::Routine ZombieFeastAbility::ScaleTo(glm::vec3 target, float duration)
{
    const engine::Ref<Valdrenn::Unit> owner(Owner());
    if (!owner) {
        co_return;
    }
    engine::Transform* transform = owner->transform();
    if (!(duration > 0)) {
        transform->SetLocalScale(target);
        co_return;
    }
    // Growth begins at the scale the unit has now, so it does not jump. From 1.0 to 1.2 over 2
    // seconds, the scale after 0.5 seconds is 1.05.
    const glm::vec3 start = transform->localScale();
    const float began = engine::Time::time();
    for (;;) {
        if (!owner) co_return;
        const float t = engine::Time::time() - began;
        if (t >= duration) break;
        owner->transform()->SetLocalScale(start + (target - start) * std::clamp(t / duration, 0.0f, 1.0f));
        co_yield engine::WaitForNextFrame{};
    }
    owner->transform()->SetLocalScale(target);
}

void ZombieFeastAbility::OnRespawned()
{
    engine::Debug::LogFormat("Reset Blobber (localscale=({:.2f}, {:.2f}, {:.2f}))", _initialScale.x, _initialScale.y,
                             _initialScale.z);
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    // The points are set to one, not counted down, so the number of earlier feasts does not
    // matter. The counter must be cleared along with the scale, or the next feast would aim at too
    // large a size.
    for (UnitAbility* ability : AbilitiesOf(*owner)) SetAbilityPoints(*ability, 1);
    owner->transform()->SetLocalScale(_initialScale);
    _enrageCounter = 0;
}

// Registrations of the talents declared in the header, made once at start-up.
#define VALDRENN_REGISTER_SKILL_TALENT(Class)               \
    VALDRENN_REGISTER_TYPE(Class, TalentAction);            \
    VALDRENN_REGISTER_TYPE(Class, BaseAbilityTalentAction);
// Each talent is registered under both of its base types. The macro is undefined afterwards to
// keep its name local to these lines.
VALDRENN_REGISTER_SKILL_TALENT(WarCryTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(WhirlWindTalentAction)
VALDRENN_REGISTER_SKILL_TALENT(ZombieFeastTalentAction)
#undef VALDRENN_REGISTER_SKILL_TALENT

}  // namespace Valdrenn
