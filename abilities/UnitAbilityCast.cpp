// The cast of an ability: its two phases, consumption, interruption,
// cooldowns and the cast animations.
#include "abilities/UnitAbility.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "abilities/talents/CombatPassives.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "battle/BattleHud.h"
#include "combat/CombatRoutineHost.h"
#include "battle/BattleQueries.h"
#include "combat/CombatSettings.h"
#include "combat/records/StatusEffectTypes.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/particles/BattleParticles.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/audio/MusicManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <optional>

namespace Valdrenn {

namespace {

// Compares by identity, not by name or content: two abilities with the same SpellInfo count as
// different entries.
bool Contains(const std::vector<engine::Ref<UnitAbility>>& list, const UnitAbility* ability)
{
    return std::any_of(list.begin(), list.end(), [ability](const auto& ref) { return ref.get() == ability; });
}

}  // namespace

// ---------------------------------------------------------------- the cast

// Each phase runs its steps at once up to the first one that has to wait;
// only then does a routine carry the rest, so a cast whose steps finish at
// once makes no coroutine frame of its own.
engine::Routine UnitAbility::InternalCastAbility()
{
    // The weak reference is taken before the first wait, because reading a member through this
    // after the yield is only valid while the ability still exists.
    const engine::Ref<UnitAbility> self(this);
    co_yield BeginCastAbility();
    // A routine run apart from the owner may outlive the ability.
    if (!self) co_return;
    co_yield EndCastAbility();
}

engine::Routine UnitAbility::InternalFinishCasting() { co_yield BeginFinishCasting(); }

// Runs the opening of the cast at once and returns whatever is left to wait for. An empty result
// means nothing is left, and InternalCastAbility goes straight on to EndCastAbility.
engine::Routine UnitAbility::BeginCastAbility()
{
    if (PreCastAbilityEvent.listenerCount() > 0) PreCastAbilityEvent.Invoke();
    Valdrenn::Unit* owner = _unit.get();
    // Closed before the owner check, so that a cast without an owner leaves the phase closed and
    // EndCastAbility does nothing.
    _castPhaseOpen = false;
    if (owner == nullptr) {
        return {};
    }
    _castPhaseOpen = true;
    if (!IsDefaultWeaponAbility()) {
        // Arms Consume, which does nothing while this flag is false. A default weapon ability is
        // not armed here, so its cast start by itself neither costs energy nor sets a cooldown.
        _canRefund = true;
        if (owner != BattleQueries::PlayerHero()) {
            HitInfoExtensions::VisualizeCustomText(SpellInfo.Name, owner, HitInfoType::CastSpell);
        }
    }
    // A talent action with NotConsumedOnStart skips both the payment and the global cooldown here.
    // The flag then stays set, so a later Consume can still charge the cast and an Interrupt
    // before that can still refund it.
    if (!_talentAction || !_talentAction->NotConsumedOnStart) {
        Consume();
        const UnitAbility* active = owner->CurrentActiveAbility.get();
        owner->CurrentGlobalSpellCooldownTime =
            active != nullptr && active->WaitForWeaponUseRate ? 0.0f : CombatSettings().GlobalSpellCooldown;
    }
    const VelkoCastAssetData& start = StartCastAbilityData();
    SpawnCastParticle(start, &UnitAbility::_startCastEffectParticle);
    // Stored before the turn, the animation and the start step, so that StartCastAbility already
    // finds the target of this cast.
    SkillTarget = engine::Ref<Valdrenn::Unit>(Target());

    // The music manager is looked for only when there is something to play
    // (the look-up searches the scene while none is registered).
    if (!start.Audios.empty()) {
        if (MusicManager* music = MusicManager::Instance()) music->PlayRandomAudio(&start.Audios, &start.AudioDelays);
    }
    owner->LookAt(SkillTarget.get());
    PlayStartCastAnimation();
    // The start step runs after the clip has been started, so _castingAnimationState already tells
    // whether there is a clip to wait for. The routine of the base step is empty and tests false.
    engine::Routine startStep = StartCastAbility();
    // The rest of the cast time counts from the end of the start step and
    // clip; with neither, all of it is left.
    if (startStep || _castingAnimationState || SpellInfo.CastTime > 0) {
        return CastAfterStartStep(std::move(startStep));
    }
    PlayFinishCastAnimation();
    // With nothing to wait for, the finish clip starts and the cast step runs within this same
    // call; only the routine of that step goes back to be yielded.
    return CastAbility();
}

engine::Routine UnitAbility::CastAfterStartStep(engine::Routine startStep)
{
    co_yield std::move(startStep);
    // The clock starts after the start step but before the clip, so the time spent on the clip
    // counts towards CastTime. With a CastTime of 2 and a clip of 0.5 seconds, rest is 1.5; with a
    // clip of 3 seconds it is negative and no further wait follows.
    const float started = engine::Time::time();
    if (_castingAnimationState) {
        co_yield WaitForCastClip();
    }
    const float rest = SpellInfo.CastTime - (engine::Time::time() - started);
    if (rest > 0) {
        co_yield engine::WaitForSeconds(rest);
    }
    PlayFinishCastAnimation();
    co_yield CastAbility();
}

engine::Routine UnitAbility::EndCastAbility()
{
    // The exchange reads and closes the phase in one step, so a second call for the same cast does
    // nothing.
    if (!std::exchange(_castPhaseOpen, false)) {
        return {};
    }
    // A state still set here is normally the finish clip, since CastAfterStartStep has already
    // waited for the start clip and cleared it. The start particle therefore stays until that clip
    // ends.
    if (_castingAnimationState) {
        return CastClipThenEnd();
    }
    EndCastParticle(_startCastEffectParticle);
    return {};
}

engine::Routine UnitAbility::CastClipThenEnd()
{
    const engine::Ref<UnitAbility> self(this);
    co_yield WaitForCastClip();
    if (!self) co_return;
    EndCastParticle(_startCastEffectParticle);
}

engine::Routine UnitAbility::BeginFinishCasting()
{
    Valdrenn::Unit* owner = _unit.get();
    if (owner == nullptr) {
        return {};
    }
    // Refreshes the stats before the finish step, so that FinishCasting works with current values.
    owner->UpdateUnitStats(false);
    const VelkoCastAssetData& finish = FinishCastAbilityData();
    SpawnCastParticle(finish, &UnitAbility::_finishCastEffectParticle);
    if (!finish.Audios.empty()) {
        if (MusicManager* music = MusicManager::Instance()) music->PlayRandomAudio(&finish.Audios);
    }
    // FinishCasting is virtual and may end the ability, so the reference is taken first and tested
    // before the particle field is touched.
    const engine::Ref<UnitAbility> self(this);
    engine::Routine step = FinishCasting();
    if (step) {
        return FinishAfterStep(std::move(step));
    }
    if (self) EndCastParticle(_finishCastEffectParticle);
    return {};
}

engine::Routine UnitAbility::FinishAfterStep(engine::Routine step)
{
    const engine::Ref<UnitAbility> self(this);
    co_yield std::move(step);
    if (self) EndCastParticle(_finishCastEffectParticle);
}

// The base steps are empty routines: yielding one goes on at once and
// makes no coroutine frame.
engine::Routine UnitAbility::StartCastAbility() { return engine::Routine(); }
engine::Routine UnitAbility::CastAbility() { return engine::Routine(); }
engine::Routine UnitAbility::FinishCasting() { return engine::Routine(); }

// Waits until the clip reports its end or stops playing, whichever comes first, then clears the
// state so that later checks see no clip pending. Without a state it finishes at once.
engine::Routine UnitAbility::WaitForCastClip()
{
    // The shared copy keeps this state alive even if another clip replaces the field during the
    // wait.
    const std::shared_ptr<engine::AnimancerState> state = _castingAnimationState;
    if (!state) {
        co_return;
    }
    const engine::Ref<UnitAbility> self(this);
    // The callback belongs to the animation state, which may outlive the ability, so it captures a
    // weak reference instead of this. It is removed again after the loop.
    state->onEnd = [self] {
        if (UnitAbility* ability = self.get()) ability->_isEnding = true;
    };
    while (!_isEnding && state->isPlaying()) {
        co_yield engine::WaitForNextFrame{};
    }
    state->onEnd = nullptr;
    _castingAnimationState.reset();
}

void UnitAbility::Interrupt(bool refundCooldown)
{
    EndCastParticle(_startCastEffectParticle);
    EndCastParticle(_finishCastEffectParticle);
    Valdrenn::Unit* owner = _unit.get();
    // Only a cast that has not been consumed yet can be refunded, because Consume clears
    // _canRefund. The ability is then queued again and made ready at the current time.
    if (refundCooldown && _canRefund && owner != nullptr) {
        owner->QueuedAbility = engine::Ref<UnitAbility>(this);
        if (owner == BattleQueries::PlayerHero()) {
            BattleHud().MarkQueuedAbility(*this);
        }
        CanCastTime = engine::Time::time();
    }
    UpdateCooldownVisual();
}

// Pays for the cast once: the flag is cleared first, so a repeated call returns false without
// charging again.
bool UnitAbility::Consume()
{
    if (!_canRefund) {
        return false;
    }
    _canRefund = false;
    Valdrenn::Unit* owner = _unit.get();
    if (owner != nullptr) {
        AbilityEffect* freeCast = owner->GetEffectByType(StatusEffectTypeNames::FreeCastEffect);
        // A free-cast effect is used up in place of the energy, but only by an ability that costs
        // something; a cost of 0 leaves it for a later cast.
        if (freeCast != nullptr && SpellInfo.PowerCost > 0) {
            engine::Object::Destroy(freeCast);
        } else if (owner->Energy() != nullptr) {
            owner->Energy()->SetValue(owner->Energy()->Value() - SpellInfo.PowerCost);
        }
    }
    // A cooldown already running is kept, not restarted, so a time set earlier through SetCooldown
    // survives the consumption.
    if (!IsOnCooldown()) {
        CanCastTime = engine::Time::time() + SpellInfo.Cooldown;
    }
    ListOnCooldown();
    UpdateCooldownVisual();
    return true;
}

// --------------------------------------------------------------- cooldowns

void UnitAbility::ListOnCooldown()
{
    Valdrenn::Unit* owner = _unit.get();
    // Adds the ability at most once, and only while it is cooling down, so this can be called
    // after every change of CanCastTime.
    if (owner != nullptr && IsOnCooldown() && !Contains(owner->AbilitiesOnCooldown, this)) {
        owner->AbilitiesOnCooldown.emplace_back(this);
    }
}

void UnitAbility::SetCooldown(float value)
{
    CanCastTime = engine::Time::time() + value;
    ListOnCooldown();
    UpdateCooldownVisual();
}

void UnitAbility::AddCooldown(BoostType type, float value)
{
    // Moves the stored ready time, not the current time. A flat value is in seconds; other types
    // take a share of the base cooldown, so with a Cooldown of 10 a value of -0.2 makes the
    // ability ready 2 seconds earlier.
    CanCastTime += type == BoostType::Flat ? value : SpellInfo.Cooldown * value;
    ListOnCooldown();
    UpdateCooldownVisual();
}

void UnitAbility::UpdateCooldownVisual()
{
    const Valdrenn::Unit* owner = _unit.get();
    if (owner == nullptr || !owner->PlayerControlled) {
        return;
    }
    // The remaining time is cut off at 0, since CanCastTime lies in the past once the ability is
    // ready.
    BattleHud().SetSpellSlotCooldown(SpellInfo.Name,
                                                         std::max(CanCastTime - engine::Time::time(), 0.0f));
}

// --------------------------------------------------------------- animation

void UnitAbility::LoadAnimation(const AssetReference& reference, std::function<void(engine::AnimationClipPtr)> callback)
{
    if (!reference.RuntimeKeyIsValid() || !callback) {
        return;
    }
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        return;
    }
    // On the game manager, so that the load outlives the owner's routines;
    // on the ability itself while there is none.
    engine::Component* host = GameManager::Instance();
    if (host == nullptr) {
        host = this;
    }
    host->StartCoroutine(assets->LoadAssetCoroutine<engine::AnimationClip>(
        AddressableGroupType::Game, std::make_shared<engine::AssetReference>(reference.AssetGUID),
        [callback = std::move(callback)](engine::AnimationClip* clip) {
            // The mixer keeps clips shared; the ability holds its own copy.
            if (clip != nullptr) callback(std::make_shared<engine::AnimationClip>(*clip));
        }));
}

void UnitAbility::PlayCastAnimation(const engine::AnimationClipPtr& clip, float speed)
{
    // Cleared before the new clip starts; otherwise the end of the previous clip would make
    // WaitForCastClip return at once.
    _isEnding = false;
    Valdrenn::Unit* owner = _unit.get();
    if (!clip || owner == nullptr) {
        return;
    }
    _castingAnimationState = owner->PlayAnimation(clip, true, speed, true, 0, 0.25f);
}

void UnitAbility::PlayStartCastAnimation()
{
    PlayCastAnimation(StartCastAbilityAnimation, StartCastAbilityData().AbilityAnimationSpeed);
}

void UnitAbility::PlayFinishCastAnimation()
{
    PlayCastAnimation(FinishCastAbilityAnimation, FinishCastAbilityData().AbilityAnimationSpeed);
}

engine::Routine UnitAbility::AnimancerWaitUntilAnimationComplete(std::shared_ptr<engine::AnimancerState> state)
{
    // Without an owner the routine ends at once, so a caller that yields it is not held up.
    if (Valdrenn::Unit* owner = _unit.get()) {
        co_yield owner->AnimancerWaitUntilAnimationComplete(std::move(state), false);
    }
}

}  // namespace Valdrenn
