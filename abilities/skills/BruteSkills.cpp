// The brute boss's enrage and shield, their talents and registrations.
#include "abilities/skills/BruteSkills.h"

#include "combat/CombatRoutineHost.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <fmt/format.h>

#include <cmath>

// Runs a boss's enrage and shield as coroutines whose casts re-check a Ref to the component and
// the owner after a wait, since either may be gone by then. An enrage cast plays clips around one
// call of Enrage, which counts, starts a separate growth coroutine, heals and then reloads the
// abilities at a higher level; a respawn puts counter, scale and levels back. A shield cast adds
// shield tick by tick and hands over to a decay coroutine, whose handle lets the next cast stop
// it. LateInit has to come before a cast, because it requests the clips and records the scale that
// growth is computed from.
VALDRENN_RECORD_TABLES(Valdrenn::BruteEnrageTalentAction, Valdrenn::BruteShieldTalentAction)

namespace Valdrenn {

namespace {

// The engine's text form of a vector: two decimals per axis.
std::string VectorText(const glm::vec3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

}  // namespace

// ------------------------------------------------------------ enrage

void BruteEnrageAbility::Init(Valdrenn::Unit& unit)
{
    UnitAbility::Init(unit);
    RequireTarget = false;
    FindTargetType = Valdrenn::FindTargetType::Self;
}

float BruteEnrageAbility::TalentValue(const TalentValueData& record) const
{
    // Without a talent the result is 0, which is also a meaningful setting (a HealAmount of 0
    // still heals), so Enrage checks the talent itself before reading values.
    const auto& talent = UnitAbility::TalentAction();
    return talent ? talent->GetValue(record, 0) : 0.0f;
}

void BruteEnrageAbility::LateInit(Valdrenn::Unit& unit)
{
    UnitAbility::LateInit(unit);
    // The clip callbacks hold a Ref because a load may complete after the component is gone. Until
    // a callback has run its clip is null, and the cast skips that part.
    const engine::Ref<BruteEnrageAbility> self(this);
    if (const auto talent = TalentAction()) {
        LoadAnimation(talent->StartMeditateAnimation, [self](engine::AnimationClipPtr clip) {
            if (self) self->StartMeditate = std::move(clip);
        });
        LoadAnimation(talent->LoopMeditateAnimation, [self](engine::AnimationClipPtr clip) {
            if (self) self->LoopMeditate = std::move(clip);
        });
        LoadAnimation(talent->EndMeditateAnimation, [self](engine::AnimationClipPtr clip) {
            if (self) self->EndMeditate = std::move(clip);
        });
    }
    // Must be the ungrown size: growth is added to this value and OnRespawned returns to it, so
    // recording it in mid-enrage would make the larger size permanent.
    _initialScale = unit.transform()->localScale();
    _handlers.clear();
    _handlers.push_back(unit.RespawnEvent.Subscribe([this] { OnRespawned(); }));
    _handlers.push_back(unit.UnitWeapon().PreImpactEvent.Subscribe([this](HitInfo& hit) { PreImpactEvent(hit); }));
    _handlers.push_back(unit.PreReceiveDamageEvent.Subscribe([this](HitInfo& hit) { PreReceiveDamage(hit); }));
}

engine::Routine BruteEnrageAbility::PlayAndWait(engine::AnimationClipPtr clip, bool fromStart, bool loop)
{
    Valdrenn::Unit* owner = Owner();
    std::shared_ptr<engine::AnimancerState> state;
    if (owner != nullptr && clip) {
        state = owner->PlayAnimation(clip, fromStart, 1.0f, loop, 0, 0.25f);
    }
    if (!state) {
        co_yield nullptr;  // a missing clip plays nothing
        co_return;
    }
    // One pass: the state's end event (also for a looping clip), or the
    // state being stopped by another clip.
    auto ended = std::make_shared<bool>(false);
    // The flag is shared, not a local captured by reference, because the state can still call
    // onEnd after this routine has been stopped and its frame destroyed.
    state->onEnd = [ended] { *ended = true; };
    co_yield engine::WaitWhile([ended, state] { return !*ended && state->isPlaying(); });
}

engine::Routine BruteEnrageAbility::StartCastAbility()
{
    const engine::Ref<BruteEnrageAbility> self(this);
    co_yield PlayAndWait(StartMeditate, false, false);
    if (!self) co_return;
    // Started without waiting: the loop clip runs on underneath the enrage and the meditation
    // until the end clip takes over.
    if (Valdrenn::Unit* owner = Owner(); owner != nullptr && LoopMeditate) {
        owner->PlayAnimation(LoopMeditate, true, 1.0f, true, 0, 0.25f);
    }
    Enrage();
    // Fetched after Enrage, which also raises this ability's own level, so MeditationDuration is
    // looked up at the new level.
    const auto talent = TalentAction();
    co_yield engine::WaitForSeconds(talent ? TalentValue(talent->MeditationDuration) : 0.0f);
    if (!self) co_return;
    // The clip is played as looping, yet the wait is over after one pass; the animation itself
    // carries on until something replaces it.
    co_yield PlayAndWait(EndMeditate, true, true);
}

void BruteEnrageAbility::Enrage()
{
    Valdrenn::Unit* owner = Owner();
    const auto talent = TalentAction();
    if (owner == nullptr || !talent) {
        return;
    }
    // Counted before the limit test, so refused enrages count too. With MaxEnrage 3 the third call
    // passes (3 < 3 is false) and the fourth stops here, without growth, heal or new levels.
    const std::int32_t n = ++_enrageCounter;
    if (TalentValue(talent->MaxEnrage) < static_cast<float>(n)) {
        return;
    }
    const float step = TalentValue(talent->ScalePerEnrage);
    // The end of the previous growth, in case it was cut short.
    owner->transform()->SetLocalScale(_initialScale + glm::vec3(1.0f) * step * static_cast<float>(n - 1));
    // Growth is added per axis, not multiplied. With an initial scale of 2 and a step of 0.1, the
    // third enrage snaps to 2.2 and then grows towards 2.3.
    _targetScale = _initialScale + glm::vec3(1.0f) * step * static_cast<float>(n);
    // Two growth routines at once would both write the scale every frame, so the old one ends
    // first.
    if (_scaleCoroutine.running()) StopCoroutine(_scaleCoroutine);
    _scaleCoroutine = StartCoroutine(ScaleUnit(TalentValue(talent->EnrageScaleDuration)));

    // A fraction of the maximum: 0.2 of 5000 heals 1000.
    if (const float heal = TalentValue(talent->HealAmount); heal >= 0) {
        HitInfo hit;
        hit.AmountHeal = heal * owner->UnitStats.MaxHealth;
        hit.InfoObject = HitInfoObject(this);
        owner->Heal(hit);
    }
    // Comes last so that the limit, step, duration and heal above are all read at the level before
    // the raise.
    RaiseAbilityLevels(false);
}

void BruteEnrageAbility::RaiseAbilityLevels(bool reset)
{
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    auto raise = [reset](UnitAbility* ability) {
        if (ability == nullptr) return;
        std::shared_ptr<BaseAbilityTalentAction> talent = ability->TalentAction();
        if (!talent) return;
        // A reset goes to 1 whatever was spent before; otherwise 3 becomes 4. No upper limit is
        // applied here.
        const std::int32_t spent = reset ? 1 : talent->TalentSpent() + 1;
        talent->SetTalentSpent(spent);
        ability->LoadAbilityData(std::move(talent), spent);
    };
    // A copy: nothing here changes the list, but the abilities are components.
    const std::vector<engine::Ref<UnitAbility>> abilities = owner->Abilities;
    for (const engine::Ref<UnitAbility>& ability : abilities) raise(ability.get());
    // Handled apart from the list, so the default ability must not be in Abilities as well, or it
    // would gain two levels per enrage.
    raise(owner->DefaultAbility.get());
}

engine::Routine BruteEnrageAbility::ScaleUnit(float duration)
{
    const auto talent = TalentAction();
    co_yield engine::WaitForSeconds(talent ? TalentValue(talent->EnrageScaleDelay) : 0.0f);
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr) co_return;
    engine::Transform* transform = owner->transform();
    // Read after the delay, so the blend starts from the scale the owner has at that moment. With
    // a duration of 2, a quarter of the growth is done at t = 0.5.
    const glm::vec3 start = transform->localScale();
    float t = 0;
    while (t < duration) {
        const float f = Clamp01(t / duration);
        transform->SetLocalScale(start + (_targetScale - start) * f);
        t += engine::Time::deltaTime();
        co_yield nullptr;
    }
    // The last step in the loop falls short of the full fraction, so the exact target is set here.
    // A duration of 0 skips the loop and jumps straight to it.
    transform->SetLocalScale(_targetScale);
    _scaleCoroutine = engine::Coroutine();
}

void BruteEnrageAbility::PreReceiveDamage(HitInfo& hit)
{
    if (const auto talent = TalentAction()) {
        // 100 damage at 0.25 becomes 125. The clamp keeps the extra between nothing and a
        // doubling.
        hit.AmountDamage += hit.AmountDamage * Clamp01(TalentValue(talent->ExtraDamageTaken));
    }
}

void BruteEnrageAbility::PreImpactEvent(HitInfo& hit)
{
    if (const auto talent = TalentAction()) {
        // Converts a fraction to percent, 0.3 to 30, and replaces whatever penetration the hit
        // carried before.
        hit.ArmorPenetrationPercentage = TalentValue(talent->ArmorPenetration) * 100.0f;
    }
}

void BruteEnrageAbility::OnRespawned()
{
    engine::Debug::Log(fmt::format("Reset Brute (localscale={})", VectorText(_initialScale)));
    RaiseAbilityLevels(true);
    // The growth has to stop before the scale is restored, or its next frame would overwrite the
    // restored size.
    if (_scaleCoroutine.running()) StopCoroutine(_scaleCoroutine);
    _scaleCoroutine = engine::Coroutine();
    if (Valdrenn::Unit* owner = Owner()) owner->transform()->SetLocalScale(_initialScale);
    _enrageCounter = 0;
}

// ------------------------------------------------------------ shield

void BruteShieldAbility::Reset()
{
    if (Valdrenn::Unit* owner = Owner()) {
        owner->BonusUnitStats.MaxShield = 0;
        owner->UpdateUnitStats(false);
    }
}

engine::Routine BruteShieldAbility::StartCastAbility()
{
    const engine::Ref<BruteShieldAbility> self(this);
    if (_decayCoroutine.running()) {
        // Stopped through the same host that started it, as the decay does not run on this
        // component.
        CombatRoutineHost(this)->StopCoroutine(_decayCoroutine);
    }
    _decayCoroutine = engine::Coroutine();
    const auto talent = TalentAction();
    if (!talent) co_return;
    co_yield engine::WaitForSeconds(talent->DelayForShield);
    if (!self) co_return;
    Valdrenn::Unit* owner = Owner();
    if (owner == nullptr || !owner->IsAlive()) {
        Reset();
        co_return;
    }
    const float rawTicks = talent->GetTicks(talent->TalentIndex(), 0);
    // Truncated; a count that is not finite builds nothing.
    const std::int32_t ticks = std::isfinite(rawTicks) && rawTicks > 0 ? static_cast<std::int32_t>(rawTicks) : 0;
    const float spellValue = talent->GetSpellValue(talent->TalentIndex(), 0);
    // Taken after the delay, so health lost while waiting makes the shield smaller.
    const float health = owner->Health()->Value();
    const float maxHealth = owner->Health()->MaxValue();
    owner->BonusUnitStats.MaxShield = maxHealth;
    owner->UpdateUnitStats(false);
    owner->Shield()->SetMaxValue(maxHealth);
    if (ticks > 0) {
        const float timePerTick = talent->ShieldGenerateTime / static_cast<float>(ticks);
        // Spell value 0.5, health 1000 and 5 ticks give 100 per tick; a ShieldGenerateTime of 2.5
        // spaces them 0.5 seconds apart.
        const float perTick = spellValue * health / static_cast<float>(ticks);
        for (std::int32_t i = 0; i < ticks; ++i) {
            AttributeValueFloat* shield = owner->Shield();
            shield->SetValue(shield->Value() + perTick);
            co_yield engine::WaitForSeconds(timePerTick);
            if (!self) co_return;
            owner = Owner();
            if (owner == nullptr || !owner->IsAlive()) {
                Reset();
                co_return;
            }
        }
    }
    // Also reached with 0 ticks: Decay then waits its delay and only takes the bonus back.
    if (owner->IsAlive()) {
        _decayCoroutine = CombatRoutineHost(this)->StartCoroutine(Decay(ticks));
    }
}

engine::Routine BruteShieldAbility::Decay(std::int32_t ticks)
{
    // Runs on the game manager: the component may go away meanwhile.
    const engine::Ref<BruteShieldAbility> self(this);
    const auto talent = TalentAction();
    co_yield engine::WaitForSeconds(talent ? talent->DelayForDecayStart : 0.0f);
    if (!self) co_return;
    Valdrenn::Unit* owner = Owner();
    // Rejecting 0 ticks here also protects the two divisions below.
    if (owner == nullptr || !owner->IsAlive() || ticks <= 0 || !talent) {
        Reset();
        _decayCoroutine = engine::Coroutine();
        co_return;
    }
    // Based on what is left after the hold, not on what was built: 300 remaining over 5 ticks
    // loses 60 each, one second apart with a DecayTime of 5.
    const float perTick = owner->Shield()->Value() / static_cast<float>(ticks);
    const float timePerTick = talent->DecayTime / static_cast<float>(ticks);
    for (std::int32_t i = 0; i < ticks; ++i) {
        owner = Owner();
        // Damage can empty the shield early; the remaining ticks are then dropped and the bonus is
        // removed at once.
        if (owner == nullptr || !owner->IsAlive() || owner->Shield()->Value() <= 0) break;
        AttributeValueFloat* shield = owner->Shield();
        shield->SetValue(shield->Value() - perTick);
        co_yield engine::WaitForSeconds(timePerTick);
        if (!self) co_return;
    }
    Reset();
    _decayCoroutine = engine::Coroutine();
}

// Registrations of the talents declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(BruteEnrageTalentAction, TalentAction);
// The same talent again under its direct base; both talents here are registered under the two
// bases.
VALDRENN_REGISTER_TYPE(BruteEnrageTalentAction, BaseAbilityTalentAction);
VALDRENN_REGISTER_TYPE(BruteShieldTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(BruteShieldTalentAction, BaseAbilityTalentAction);

}  // namespace Valdrenn
