// WeaponUnit: the animated unit that holds a gun (the hero, arena opponents
// and squad mates through Hero, and gun-carrying enemies). It owns the
// right-hand and left-hand gun models, the aiming animation layers and the
// inverse-kinematics solvers, the fire point that projectiles and muzzle
// flashes start from, the reload routine and the switch between the aiming
// pose and the skill-casting pose. Its behaviour is a WeaponUnitBehavior.
//
// The solvers are engine::IKSolver components on child objects named
// "AimIK", "LookAtIK", "LimbIK", "FullBodyBipedIK", "SecondHandOnGun" and
// "SimpleAimingSystem"; each drives one goal (WeaponIK::Goal). Each is
// optional: a missing one skips every step that uses it.
//
// A carrier (the hero) is this unit's subclass: it overrides the virtual
// operations below and reads the gun through WeaponVisualRight/Left.
// Animation layers: 0 base, 1 aim idle, 2 aim mixer, 3 reload. Main thread
// only; nothing here throws through the frame loop.
#pragma once

#include "combat/units/AnimancerUnit.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/media/Feedback.h"
#include "combat/Fwd.h"

#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class WeaponUnitBehavior;

namespace WeaponIK {
// The goal every weapon solver drives.
inline constexpr const char* Goal = "Goal";
// The solver on the unit's child object `name` (inactive ones included), or none.
engine::IKSolver* Find(engine::Component& unit, const char* name);
// A missing solver reads 0 and ignores writes.
float Weight(const engine::IKSolver* solver);
void SetWeight(engine::IKSolver* solver, float weight);
void SetTarget(engine::IKSolver* solver, engine::Transform* target);
engine::Transform* Target(const engine::IKSolver* solver);
void SetEnabled(engine::IKSolver* solver, bool enabled);
// Local position of the aim target while nothing is aimed at.
inline const glm::vec3 ParkedAimTarget(0.0f, 1.5f, 5.0f);
}  // namespace WeaponIK

class WeaponUnit : public AnimancerUnit {
public:
    WeaponUnit();
    ~WeaponUnit() override;

    // Layer weights of the aim idle and aim mixer layers in the aiming pose.
    static constexpr int AimIdleLayer = 1;
    static constexpr int AimMixerLayer = 2;
    static constexpr int ReloadLayer = 3;

    engine::Ref<WeaponVisual> WeaponVisualRight;
    engine::Ref<WeaponVisual> WeaponVisualLeft;
    // Where the aim and look-at solvers point; parked under the unit at
    // (0, 1.5, 5) while there is no target. Destroyed with the unit.
    engine::Ref<engine::Transform> AimTargetTransform;
    // ---- template: masks, clips, the mixer transition ----
    std::string UpperBodyMask = "UpperBody";
    std::string ReloadMask;
    std::string MoveMask;
    engine::AssetReferencePtr LinearMovementMixerAssetReference;
    engine::AnimationClipPtr AimIdle;
    engine::AnimationClipPtr AimIdleDualWield;
    std::vector<engine::AnimationClipPtr> AimClips;
    std::vector<engine::AnimationClipPtr> AimClipsDualWield;
    // Strafing clips: 0 standing, 1 backward, 2 leftward, 3 rightward, 4 forward.
    std::vector<engine::AnimationClipPtr> AimMoveClips;
    engine::AnimationClipPtr PistolReloadClip;
    engine::AnimationClipPtr DualBarettasReloadClip;
    engine::AnimationClipPtr AssaultRifleReloadClip;
    engine::AnimationClipPtr SniperReloadClip;
    engine::AnimationClipPtr ShotgunReloadClip;
    // The aim mixer state; created once the transition asset is there.
    std::shared_ptr<engine::AnimancerState> AimMixer;
    // ---- solvers (each optional) ----
    engine::Ref<engine::IKSolver> SimpleAimingSystem;
    engine::Ref<engine::IKSolver> LimbIk;
    engine::Ref<engine::IKSolver> FullBodyBipedIk;
    engine::Ref<engine::IKSolver> SecondHandOnGun;
    // The fire point, sampled at the end of every frame while the unit lives.
    glm::vec3 FirePointForward{0.0f, 0.0f, 1.0f};
    glm::vec3 FirePointPosition{0.0f};
    float EnabledLayer1Weight = 1;
    float EnabledLayer2Weight = 1;
    // With dual wield: the next shot leaves from the left gun.
    bool AlternateFirePoint = false;
    bool WeaponUnitDidAwake = false;
    bool InitializedAnimations = false;

    // The behaviour when it is a weapon behaviour, else none.
    Valdrenn::WeaponUnitBehavior* WeaponUnitBehavior() const;
    // The body weapon is a dual-wield gun.
    bool DualWield() const;

    std::shared_ptr<engine::AnimancerState> PlayAnimation(engine::AnimationClipPtr clip, bool fromStart, float speed,
                                                          bool loop, int layer, float fadeDuration) override;
    using AnimancerUnit::PlayAnimation;
    void SetAnimationTimeNormalized(float time) override;
    void Init() override;
    void Respawn(const glm::vec3& position, const glm::quat& rotation) override;
    void StartCasting() override;
    void EndCasting() override;
    void StopAbility(bool executeEvent, bool refundCooldown) override;
    // The animated reload (see the .cpp); started on the game manager's
    // object by the weapon attacks and the battle flow.
    engine::Routine Reload() override;
    // With a dual-wield body weapon and the choice true (none: use
    // AlternateFirePoint) the left gun's fire point, else the right one's;
    // the unit's own transform while that gun has none (not built yet).
    engine::Transform* GetFirePointTransform(bool alternateFirePoint) override;
    engine::Transform* GetFirePointTransform(std::optional<bool> alternateFirePoint = std::nullopt);
    engine::Transform* GetEjectPointTransform() override;
    void LookAt(const Unit* unit) override;
    engine::Routine InitializeAnimancerUnit() override;
    void ShowWeapon(bool show);
    // Back from the casting pose to the aiming pose.
    void LerpToDefaultPose();
    // The aim layers and the weight lerps of the aiming pose; nothing while
    // AimMixer does not exist.
    void InitializeAnimations();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    int TakeDamageLayer() const override { return ReloadLayer; }
    // The destroy hook for kinds (the hero) that clean up more.
    virtual void OnWeaponUnitDestroyed();

private:
    engine::Routine FirePointRoutine();
    void CreateAimMixer();
    void ApplySecondHandRule();
    void OnWeaponGenerated(WeaponVisual& visual);

    engine::Coroutine _firePointUpdateCoroutine;
    float _updateNextAimTarget = 0;
    std::vector<engine::EventSubscription> _visualSubscriptions;
};

// A gun-carrying enemy: the weapon unit unchanged, never a zombie.
class EnemyWeaponUnit : public WeaponUnit {
public:
    bool IsZombie() const override { return false; }
};

}  // namespace Valdrenn
