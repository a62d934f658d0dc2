/*
 * Loads a unit's animation clips, plays them on the layers of its mixer and turns events inside
 * clips into calls on the unit. Awake and OnInstantiated both fetch the mixer and bind its events;
 * OnInstantiated then starts the routine that fills the clip fields and, once all loads are done,
 * hooks up the flinch reaction. Playback goes through PlayAnimation, which remembers its latest
 * state as the active one. Loads and callbacks can outlast the unit, so they hold engine
 * references and check them before use. A separate helper blends a weight towards a target over
 * time.
 */
#include "combat/units/AnimancerUnit.h"

#include "abilities/UnitAbility.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/HitInfo.h"
#include "framework/SeedRandom.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace Valdrenn {

namespace {
// A reference can be present and still name no asset, so both the pointer and the GUID are
// checked.
bool Valid(const engine::AssetReferencePtr& reference)
{
    return reference != nullptr && !reference->AssetGUID().empty();
}
}  // namespace

// Prefers the game manager as the owner of long routines, so that they are not tied to the unit.
// The fallback serves when there is no manager.
engine::Component* AnimancerUnit::LongRoutineHost(engine::Component* fallback)
{
    engine::Component* host = GameManager::Instance();
    return host != nullptr ? host : fallback;
}

AnimancerUnit::AnimancerUnit() = default;
AnimancerUnit::~AnimancerUnit() = default;

void AnimancerUnit::Awake()
{
    Unit::Awake();
    Animancer = engine::Ref<engine::AnimancerComponent>(GetComponent<engine::AnimancerComponent>());
    BindClipEvents();
}

void AnimancerUnit::BindClipEvents()
{
    engine::AnimancerComponent* mixer = Animancer.get();
    // Binding runs from both Awake and OnInstantiated. The same mixer with a live subscription is
    // left alone; a different mixer drops the old subscription first, so each clip event reaches
    // the unit once.
    if (mixer == _clipEventsOf && (mixer == nullptr || _clipEventSubscription)) return;
    _clipEventSubscription.reset();
    _clipEventsOf = mixer;
    if (mixer == nullptr) return;
    const engine::Ref<AnimancerUnit> self(this);
    _clipEventSubscription = mixer->clipEvent().Subscribe([self](const engine::AnimationEvent& event, engine::AnimancerState&) {
        if (AnimancerUnit* unit = self.get()) unit->OnClipEvent(event.functionName);
    });
}

void AnimancerUnit::OnClipEvent(const std::string& functionName)
{
    // Clip events arrive as plain function names. Names other than these three are ignored, so a
    // new event needs its own branch here.
    if (functionName == "AnimationFireProjectile") {
        AnimationFireProjectile();
    } else if (functionName == "AnimationEndTime") {
        AnimationEndTime();
    } else if (functionName == "AnimationClipDrop") {
        AnimationClipDrop();
    }
}

void AnimancerUnit::OnInstantiated()
{
    Unit::OnInstantiated();
    Animancer = engine::Ref<engine::AnimancerComponent>(GetComponent<engine::AnimancerComponent>());
    BindClipEvents();
    // The routine may be hosted by the game manager and so may still run after the unit is gone,
    // which is why it works through a checked reference.
    LongRoutineHost(this)->StartCoroutine(InitializeAnimancerUnit());
}

void AnimancerUnit::LoadAnimation(engine::AssetReferencePtr reference,
                                  std::function<void(engine::AnimationClipPtr)> callback)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    // On this path the callback is not called at all. LoadAnimationCoroutine differs: it reports
    // nullptr, so its caller hears about each outcome.
    if (!Valid(reference) || assets == nullptr) {
        return;
    }
    assets->LoadAssetAsync<engine::AnimationClip>(AddressableGroupType::Game, reference,
                                                  [callback = std::move(callback)](engine::AnimationClip* clip) {
                                                      if (callback) {
                                                          // The mixer plays shared clips: a copy of the loaded data.
                                                          callback(clip != nullptr
                                                                       ? std::make_shared<const engine::AnimationClip>(*clip)
                                                                       : nullptr);
                                                      }
                                                  });
}

engine::Routine AnimancerUnit::LoadAnimationCoroutine(engine::AssetReferencePtr reference,
                                                      std::function<void(engine::AnimationClipPtr)> callback)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (!Valid(reference) || assets == nullptr) {
        // An unset clip reference is normal for a unit. Reporting nullptr and ending lets the
        // combined wait in InitializeAnimancerUnit go on without it.
        if (callback) callback(nullptr);
        co_return;
    }
    // The nested routine is held in a local: temporaries in a co_yield
    // expression are not safe with every compiler.
    std::function<void(engine::AnimationClip*)> copy = [callback](engine::AnimationClip* clip) {
        if (callback) {
            callback(clip != nullptr ? std::make_shared<const engine::AnimationClip>(*clip) : nullptr);
        }
    };
    engine::Routine load =
        assets->LoadAssetCoroutine<engine::AnimationClip>(AddressableGroupType::Game, std::move(reference), std::move(copy));
    co_yield std::move(load);
}

// Starts one load per clip reference, waits for them all, then subscribes the flinch and death
// reactions. Fields are filled as clips arrive, so some are ready before others, and a failed load
// leaves a single-clip field as it was.
engine::Routine AnimancerUnit::InitializeAnimancerUnit()
{
    // The loads append to these lists, so a second run without clearing would hold each clip
    // twice.
    RespawnClips.clear();
    DeathClips.clear();
    ReceiveDamageClips.clear();
    VictoryDancesClips.clear();
    // The unit can be destroyed while the routine waits, so what follows goes through this
    // reference instead of this.
    const engine::Ref<AnimancerUnit> self(this);
    const auto stateIs = [self](UnitState state) {
        const AnimancerUnit* unit = self.get();
        const UnitBehavior* behavior = unit != nullptr ? unit->Behavior() : nullptr;
        return behavior != nullptr && behavior->CurrentUnitState() == state;
    };
    const auto playNow = [self](const engine::AnimationClipPtr& clip) {
        if (AnimancerUnit* unit = self.get(); unit != nullptr && clip) {
            if (engine::AnimancerComponent* mixer = unit->Animancer.get()) mixer->Play(clip);
        }
    };
    // The clip loads below fill the unit's fields as they arrive; each checks
    // that the unit is still there.
    const auto store = [self](auto member) {
        // The member pointer selects the field, so one lambda serves every single-clip field. A
        // null clip is skipped and does not overwrite an earlier one.
        return [self, member](engine::AnimationClipPtr clip) {
            if (AnimancerUnit* unit = self.get(); unit != nullptr && clip) (unit->*member) = std::move(clip);
        };
    };
    const auto append = [self](auto member) {
        return [self, member](engine::AnimationClipPtr clip) {
            if (AnimancerUnit* unit = self.get(); unit != nullptr && clip) (unit->*member).push_back(std::move(clip));
        };
    };
    // The weapon-body overrides of the idle, move, aim-move and respawn
    // clips come with the weapon bodies' templates; the unit's own serve.
    std::vector<engine::Routine> loads;
    loads.push_back(LoadAnimationCoroutine(IdleClipAssetReference, [self, stateIs, playNow](engine::AnimationClipPtr clip) {
        if (AnimancerUnit* unit = self.get(); unit != nullptr && clip) {
            unit->IdleClip = clip;
            // The unit may have entered Idle before its clip arrived and so have had nothing to
            // play. Starting the clip now makes up for that; in another state it is only stored.
            if (stateIs(UnitState::Idle)) playNow(clip);
        }
    }));
    loads.push_back(LoadAnimationCoroutine(MoveClipAssetReference, [self, stateIs, playNow](engine::AnimationClipPtr clip) {
        if (AnimancerUnit* unit = self.get(); unit != nullptr && clip) {
            unit->MoveClip = clip;
            if (stateIs(UnitState::Moving)) playNow(clip);
        }
    }));
    loads.push_back(LoadAnimationCoroutine(AimMoveClipAssetReference, store(&AnimancerUnit::AimMoveClip)));
    loads.push_back(LoadAnimationCoroutine(AttackClipAssetReference, store(&AnimancerUnit::AttackClip)));
    loads.push_back(LoadAnimationCoroutine(StunnedClipAssetReference, store(&AnimancerUnit::StunnedClip)));
    for (const auto& reference : DeathClipAssetReferences) {
        loads.push_back(LoadAnimationCoroutine(reference, append(&AnimancerUnit::DeathClips)));
    }
    for (const auto& [reference, value] : RespawnClipsAssetReference) {
        // The value paired with the reference is copied into the callback, because the clip
        // arrives after this loop step has ended.
        loads.push_back(LoadAnimationCoroutine(reference, [self, value = value](engine::AnimationClipPtr clip) {
            if (AnimancerUnit* unit = self.get(); unit != nullptr && clip) unit->RespawnClips.emplace_back(clip, value);
        }));
    }
    for (const auto& reference : ReceiveDamageClipsAssetReferences) {
        loads.push_back(LoadAnimationCoroutine(reference, append(&AnimancerUnit::ReceiveDamageClips)));
    }
    for (const auto& reference : VictoryDancesAssetReferences) {
        loads.push_back(LoadAnimationCoroutine(reference, append(&AnimancerUnit::VictoryDancesClips)));
    }
    engine::Routine all = engine::Routines::WhenAll(std::move(loads));
    co_yield std::move(all);

    // The reference is read again after the wait, since the unit may have gone meanwhile.
    AnimancerUnit* unit = self.get();
    // Whether there is anything to flinch with is known only once the loads have ended. Without
    // damage clips neither reaction is subscribed.
    if (unit == nullptr || unit->ReceiveDamageClips.empty()) {
        co_return;
    }
    unit->_flinchSubscription = unit->PostReceiveDamageEvent.Subscribe([unit](HitInfo hit) { unit->OnFlinch(hit); });
    unit->_deathSubscription = unit->DeathEvent.Subscribe([unit](Unit*) { unit->OnDeathReaction(); });
}

// Plays a clip on one layer and returns its state, or nullptr without a clip, a mixer or a
// resulting state. The returned state also becomes the active one that SetAnimationTimeNormalized
// moves.
std::shared_ptr<engine::AnimancerState> AnimancerUnit::PlayAnimation(engine::AnimationClipPtr clip, bool fromStart,
                                                                     float speed, bool loop, const std::string& mask,
                                                                     int layer, float fadeDuration)
{
    engine::AnimancerComponent* mixer = Animancer.get();
    if (!clip || mixer == nullptr) {
        return nullptr;
    }
    engine::AnimancerLayer& target = mixer->Layers(layer);
    target.mask = mask;
    // The layer is stopped before Play, so a clip already running there begins again instead of
    // carrying on.
    if (fromStart) {
        target.Stop();
    }
    std::shared_ptr<engine::AnimancerState> state = target.Play(clip, fadeDuration, engine::FadeMode::FixedSpeed);
    if (!state) {
        return nullptr;
    }
    state->speed = speed;
    _activeAnimationState = state;
    if (!loop) {
        // A one-shot clip stops its whole layer at its end, so that its last pose does not stay
        // on. The callback holds a checked reference and the layer's index, as the mixer may be
        // gone by then.
        const engine::Ref<engine::AnimancerComponent> owner(mixer);
        state->onEnd = [owner, layer] {
            if (engine::AnimancerComponent* m = owner.get()) m->Layers(layer).Stop();
        };
    }
    return state;
}

std::shared_ptr<engine::AnimancerState> AnimancerUnit::PlayAnimation(engine::AnimationClipPtr clip, bool fromStart,
                                                                     float speed, bool loop, int layer,
                                                                     float fadeDuration)
{
    return PlayAnimation(std::move(clip), fromStart, speed, loop, std::string(), layer, fadeDuration);
}

// Moves the state last started through PlayAnimation and does nothing before the first one.
// Flinches are left out, because OnFlinch puts the earlier active state back.
void AnimancerUnit::SetAnimationTimeNormalized(float time)
{
    if (_activeAnimationState) {
        _activeAnimationState->SetNormalizedTime(time);
    }
}

void AnimancerUnit::OnFlinch(const HitInfo& hit)
{
    // Damage over time would set off a flinch on each tick, and a flinch during an ability would
    // disturb its animation. The check for an empty list also keeps the random pick below within a
    // real range.
    if (!IsAlive() || CurrentActiveAbility || HitInfoExtensions::IsDOT(hit) || ReceiveDamageClips.empty()) {
        return;
    }
    // Quick hits do not restart the clip: a new flinch has to wait until the current one has
    // stopped or reached its end time.
    if (_takeDamageState && _takeDamageState->isPlaying() &&
        _takeDamageState->normalizedTime() < _takeDamageState->endNormalizedTime) {
        return;  // the earlier flinch still plays
    }
    auto& random = VelkoCore::SeedRandom::Default();
    const auto& clip = ReceiveDamageClips[static_cast<std::size_t>(
        random.Next(0, static_cast<int>(ReceiveDamageClips.size())))];
    // Does not replace the unit's active state: the flinch plays on its own layer.
    const auto active = _activeAnimationState;
    _takeDamageState = PlayAnimation(clip, true, 1.0f, false, TakeDamageMask, TakeDamageLayer(), 0.0f);
    // PlayAnimation has just made the flinch the active state, so the saved one is restored.
    _activeAnimationState = active;
}

void AnimancerUnit::OnDeathReaction()
{
    // Ends a running flinch so that it does not play on over the death.
    if (_takeDamageState) {
        _takeDamageState->Stop();
    }
}

void AnimancerUnit::Respawn(const glm::vec3& position, const glm::quat& rotation)
{
    // The mixer is stopped before the base class respawns the unit, so nothing from the earlier
    // life keeps playing.
    if (engine::AnimancerComponent* mixer = Animancer.get()) {
        mixer->Stop();
    }
    Unit::Respawn(position, rotation);
}

// ------------------------------------------------------------ weight helper

void AnimancerWeightLerpHelper::SetTargetWeight(float target)
{
    // Callers may set the same target every frame; only a changed target restarts the blend.
    if (target == _targetWeight) {
        return;
    }
    _targetWeight = target;
    // The blend starts from the weight in force now, so a change of target halfway does not jump.
    // Without a getter it starts from 0.
    StartWeight = GetFunc ? GetFunc() : 0.0f;
    TargetWeightCurrentLerpTime = 0;
}

void AnimancerWeightLerpHelper::SetTargetWeight(float target, float duration)
{
    TargetWeightLerpTime = duration;
    SetTargetWeight(target);
    // A duration of zero or less leaves nothing to blend, so the target is applied at once instead
    // of at the next update.
    if (duration <= 0) {
        Apply(target);
    }
}

// Expected once per frame. The weight is applied before time is added, so the first call sets the
// start weight itself. From 0 to 1 over 0.2 s with frames of 0.1 s, the first call applies 0; the
// second applies 0.5, reaches the end, applies 1 and reports the target.
void AnimancerWeightLerpHelper::UpdateWeights()
{
    // This condition also protects the division: with a duration of 0 the branch is never entered.
    if (TargetWeightCurrentLerpTime < TargetWeightLerpTime) {
        const float share = std::clamp(TargetWeightCurrentLerpTime / TargetWeightLerpTime, 0.0f, 1.0f);
        Apply(StartWeight + share * (_targetWeight - StartWeight));
        TargetWeightCurrentLerpTime += engine::Time::deltaTime();
        if (TargetWeightCurrentLerpTime >= TargetWeightLerpTime) {
            Apply(_targetWeight);
            if (TargetReached) TargetReached(_targetWeight);
        }
        return;
    }
    // After the blend the target is written again on every call, so a weight set elsewhere lasts
    // only until the next update.
    Apply(_targetWeight);
}

}  // namespace Valdrenn
