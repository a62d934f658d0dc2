// AnimancerUnit: the unit with an animated body (zombies, bosses, allies,
// and heroes through the weapon unit). It loads its clips once per pooled
// object when the object is created, plays clips on the layers of the
// animation mixer, and flinches when hit. The behaviours choose which clip
// each unit state plays. Until a clip has loaded its field is empty and
// plays nothing. Main thread only.
//
// AnimancerWeightLerpHelper moves a weight towards a target over a time,
// once per frame of its owner.
#pragma once

#include "combat/units/Unit.h"
#include "platform/animation/AnimationClip.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AnimancerComponent;
class AnimancerState;
}  // namespace engine

namespace Valdrenn {

class AnimancerUnit : public Unit {
public:
    AnimancerUnit();
    ~AnimancerUnit() override;

    engine::Ref<engine::AnimancerComponent> Animancer;
    // ---- template ----
    engine::AssetReferencePtr IdleClipAssetReference;
    engine::AssetReferencePtr MoveClipAssetReference;
    engine::AssetReferencePtr AimMoveClipAssetReference;
    engine::AssetReferencePtr AttackClipAssetReference;
    engine::AssetReferencePtr StunnedClipAssetReference;
    // Body masks are the mixer layers' mask names.
    std::string AttackMask;
    std::vector<std::pair<engine::AssetReferencePtr, float>> RespawnClipsAssetReference;
    std::vector<engine::AssetReferencePtr> DeathClipAssetReferences;
    std::vector<engine::AssetReferencePtr> ReceiveDamageClipsAssetReferences;
    std::vector<engine::AssetReferencePtr> VictoryDancesAssetReferences;
    float MoveClipSpeedFactor = 0.25f;
    std::string TakeDamageMask;
    // ---- loaded clips ----
    engine::AnimationClipPtr IdleClip;
    engine::AnimationClipPtr MoveClip;
    engine::AnimationClipPtr AimMoveClip;
    engine::AnimationClipPtr AttackClip;
    engine::AnimationClipPtr StunnedClip;
    std::vector<engine::AnimationClipPtr> DeathClips;
    std::vector<std::pair<engine::AnimationClipPtr, float>> RespawnClips;
    std::vector<engine::AnimationClipPtr> ReceiveDamageClips;
    std::vector<engine::AnimationClipPtr> VictoryDancesClips;

    // Plays a clip on a layer of the mixer (null for no clip or no mixer):
    // sets the layer's mask, stops the layer first with `fromStart`, fades
    // the clip in at fixed speed and, when not looping, stops the layer at
    // the clip's end.
    std::shared_ptr<engine::AnimancerState> PlayAnimation(engine::AnimationClipPtr clip, bool fromStart, float speed,
                                                          bool loop, const std::string& mask, int layer,
                                                          float fadeDuration);
    std::shared_ptr<engine::AnimancerState> PlayAnimation(engine::AnimationClipPtr clip, bool fromStart, float speed,
                                                          bool loop, int layer, float fadeDuration) override;
    void SetAnimationTimeNormalized(float time) override;
    const std::shared_ptr<engine::AnimancerState>& ActiveAnimationState() const { return _activeAnimationState; }
    const std::shared_ptr<engine::AnimancerState>& TakeDamageState() const { return _takeDamageState; }

    // Loads every clip (the body weapon's idle, move, aim-move and respawn
    // clips first where it has them) and, with flinch clips, subscribes the
    // flinch and death reactions.
    virtual engine::Routine InitializeAnimancerUnit();
    // Loads one clip into the Game group and hands it over (nothing for an
    // invalid reference).
    void LoadAnimation(engine::AssetReferencePtr reference, std::function<void(engine::AnimationClipPtr)> callback);
    // The same as a routine; an invalid reference calls back with none at once.
    engine::Routine LoadAnimationCoroutine(engine::AssetReferencePtr reference,
                                           std::function<void(engine::AnimationClipPtr)> callback);

    void Respawn(const glm::vec3& position, const glm::quat& rotation) override;
    void OnInstantiated() override;
    void Awake() override;

protected:
    // The component that runs routines longer than the unit's own life: the
    // game manager, or the fallback without one.
    static engine::Component* LongRoutineHost(engine::Component* fallback);
    // Layer of the flinch clip: 3 for weapon units, 1 for the others.
    virtual int TakeDamageLayer() const { return 1; }

private:
    void OnFlinch(const HitInfo& hit);
    void OnDeathReaction();
    // Hands the mixer's clip events to the unit's handlers by their function
    // name, as an animated body calls the methods its clips name.
    void BindClipEvents();
    void OnClipEvent(const std::string& functionName);

    std::shared_ptr<engine::AnimancerState> _activeAnimationState;
    std::shared_ptr<engine::AnimancerState> _takeDamageState;
    engine::EventSubscription _flinchSubscription;
    engine::EventSubscription _deathSubscription;
    engine::EventSubscription _clipEventSubscription;
    engine::AnimancerComponent* _clipEventsOf = nullptr;  // the mixer _clipEventSubscription listens to
};

class AnimancerWeightLerpHelper {
public:
    AnimancerWeightLerpHelper(std::function<float()> getFunc, std::function<void(float)> setFunc)
        : SetFunc(std::move(setFunc)), GetFunc(std::move(getFunc))
    {
    }

    float TargetWeightLerpTime = 0.5f;
    float StartWeight = 0;
    float TargetWeightCurrentLerpTime = 0;
    std::function<void(float)> SetFunc;
    std::function<float()> GetFunc;
    std::function<void(float)> TargetReached;

    float TargetWeight() const { return _targetWeight; }
    // A new target restarts the move from the current weight; the same one changes nothing.
    void SetTargetWeight(float target);
    // With a duration of 0 or less the weight is applied at once.
    void SetTargetWeight(float target, float duration);
    // Once per frame of the owner.
    void UpdateWeights();

private:
    void Apply(float weight) const
    {
        if (SetFunc) SetFunc(weight);
    }
    float _targetWeight = 0;
};

}  // namespace Valdrenn
