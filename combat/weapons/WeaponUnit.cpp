/*
 * Gives an animated unit its guns: Awake finds the gun models and solvers, Init starts the model
 * builds, and InitializeAnimancerUnit sets up the aiming layers after the base routine and any
 * mixer asset. After a Respawn, FirePointRoutine samples the muzzle at the end of each frame.
 * Reload and the casting methods fade solver weights through the helpers on the
 * WeaponUnitBehavior, and LerpToDefaultPose restores the aiming pose. Gun models, solvers,
 * animator and behaviour can be absent, so they are tested before use. Routines hold a Ref to the
 * unit and test it after a wait, because the unit can be destroyed meanwhile.
 */
#include "combat/weapons/WeaponUnit.h"

#include "abilities/UnitAbility.h"
#include "app/AddressablesManager.h"
#include "combat/CombatRoutineHost.h"
#include "combat/weapons/UnitWeapon.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Feedback.h"
#include "ui/audio/MusicManager.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Valdrenn {

// ------------------------------------------------------------ IK helpers

namespace WeaponIK {

// The first match among the children wins, so a second solver on an object of the same name is
// never reached. A null result is a normal outcome that the functions below accept.
engine::IKSolver* Find(engine::Component& unit, const char* name)
{
    for (engine::IKSolver* solver : unit.gameObject()->GetComponentsInChildren<engine::IKSolver>(true)) {
        if (solver->gameObject()->name() == name) return solver;
    }
    return nullptr;
}

float Weight(const engine::IKSolver* solver) { return solver != nullptr ? solver->GetWeight(Goal) : 0.0f; }

void SetWeight(engine::IKSolver* solver, float weight)
{
    if (solver != nullptr) solver->SetWeight(Goal, weight);
}

void SetTarget(engine::IKSolver* solver, engine::Transform* target)
{
    if (solver != nullptr) solver->SetTarget(Goal, target);
}

// Null has three causes here: no solver, no goal of that name, or a goal whose target is not set.
// The caller cannot tell them apart.
engine::Transform* Target(const engine::IKSolver* solver)
{
    const engine::IKGoal* goal = solver != nullptr ? solver->Goal(Goal) : nullptr;
    return goal != nullptr ? goal->target.get() : nullptr;
}

void SetEnabled(engine::IKSolver* solver, bool enabled)
{
    if (solver != nullptr) solver->SetEnabled(enabled);
}

}  // namespace WeaponIK

// ------------------------------------------------------------ start-up

WeaponUnit::WeaponUnit() = default;
WeaponUnit::~WeaponUnit() = default;

// Casts at each call, so the result follows the current behaviour; a behaviour of another class
// gives null just as a missing one does. The method hides the class of the same name, hence the
// Valdrenn:: in front of the type.
Valdrenn::WeaponUnitBehavior* WeaponUnit::WeaponUnitBehavior() const
{
    return dynamic_cast<Valdrenn::WeaponUnitBehavior*>(Behavior());
}

// A unit without a body item counts as single-handed, so the single-gun clips and the right-hand
// fire point are used for it.
bool WeaponUnit::DualWield() const
{
    const auto body = GetBodyItem(true);
    return body != nullptr && body->DualWield;
}

// Inactive children are searched too, and the first visual found for each hand is kept; further
// ones are ignored. The sides are told apart by the LeftHand flag, not by object names.
void WeaponUnit::Awake()
{
    AnimancerUnit::Awake();
    SimpleAimingSystem = engine::Ref<engine::IKSolver>(WeaponIK::Find(*this, "SimpleAimingSystem"));
    for (WeaponVisual* visual : gameObject()->GetComponentsInChildren<WeaponVisual>(true)) {
        if (!visual->LeftHand && !WeaponVisualRight) WeaponVisualRight = engine::Ref<WeaponVisual>(visual);
        if (visual->LeftHand && !WeaponVisualLeft) WeaponVisualLeft = engine::Ref<WeaponVisual>(visual);
    }
    LimbIk = engine::Ref<engine::IKSolver>(WeaponIK::Find(*this, "LimbIK"));
    FullBodyBipedIk = engine::Ref<engine::IKSolver>(WeaponIK::Find(*this, "FullBodyBipedIK"));
    SecondHandOnGun = engine::Ref<engine::IKSolver>(WeaponIK::Find(*this, "SecondHandOnGun"));
    // These have to be in place before Init starts the builds, or the first OnWeaponGenerated
    // would go unheard. The handler is given the visual that raised the event, since both hands
    // share one LimbIK.
    for (WeaponVisual* visual : {WeaponVisualRight.get(), WeaponVisualLeft.get()}) {
        if (visual == nullptr) continue;
        _visualSubscriptions.push_back(visual->OnWeaponGenerated.Subscribe([this, visual] { OnWeaponGenerated(*visual); }));
    }
    if (!AimTargetTransform) {
        // Templates without their own aim target get one.
        AimTargetTransform = engine::Ref<engine::Transform>(engine::GameObject::Create("AimTarget")->transform());
    }
    WeaponUnitDidAwake = true;
}

// Runs for either hand once its gun model is built and points the limb solver at that model's
// LeftHandPosition marker. When both guns are built, the one that finishes last decides the
// target.
void WeaponUnit::OnWeaponGenerated(WeaponVisual& visual)
{
    engine::IKSolver* limb = LimbIk.get();
    engine::GameObject* body = visual.Body.get();
    if (body == nullptr || limb == nullptr) {
        return;
    }
    // Only direct children of the body part count.
    engine::Transform* hand = nullptr;
    for (int i = 0; i < body->transform()->childCount(); ++i) {
        engine::Transform* child = body->transform()->GetChild(i);
        if (child->gameObject()->name() == "LeftHandPosition") {
            hand = child;
            break;
        }
    }
    // Without the marker the target becomes null and the weight 0 together, so the hand does not
    // keep reaching for the marker of an earlier gun.
    WeaponIK::SetTarget(limb, hand);
    WeaponIK::SetWeight(limb, hand != nullptr ? 1.0f : 0.0f);
}

void WeaponUnit::Start()
{
    AnimancerUnit::Start();
    // Gives FirePointForward a usable direction until FirePointRoutine has taken its first sample.
    FirePointForward = transform()->forward();
}

// Starts the model builds without waiting for them; GetFirePointTransform bridges the gap by
// falling back to the unit. The helmet setting is applied to player-controlled units only, and
// other units show their helmet.
void WeaponUnit::Init()
{
    AnimancerUnit::Init();
    bool showHelmet = true;
    if (PlayerControlled) {
        showHelmet = !GameLocalSettings::Settings().HideHelmet;
    }
    engine::Component* host = CombatRoutineHost(this);
    // One constant copy of the equipment feeds both builds, so replacing OverrideEquippedItems
    // later does not disturb a build still running. The shared pointer keeps the copy alive for as
    // long as a build holds it.
    const auto equipped = std::make_shared<const WeaponVisual::EquippedItems>(CharacterData->OverrideEquippedItems);
    if (WeaponVisual* right = WeaponVisualRight.get()) {
        host->StartCoroutine(right->GenerateWeapon(equipped, showHelmet));
    }
    // A left-hand model may be present on a unit that does not need it. Without dual wield it is
    // emptied, so no gun from earlier equipment stays in that hand.
    if (WeaponVisual* left = WeaponVisualLeft.get()) {
        if (DualWield()) {
            host->StartCoroutine(left->GenerateWeapon(equipped, showHelmet));
        } else {
            left->ClearVisuals(nullptr);
        }
    }
    ApplySecondHandRule();
}

// The outcome depends on the body weapon at the time of the call: off with two guns, on with one.
// It is therefore applied in Init and again once the animations are being set up.
void WeaponUnit::ApplySecondHandRule()
{
    WeaponIK::SetEnabled(SecondHandOnGun.get(), !DualWield());
}

// The order matters: base set-up, asset, mixer, and only then InitializeAnimations, which returns
// at once while AimMixer is missing. InitializedAnimations marks the end of this sequence, not the
// presence of a mixer: without an animator it is set as well.
engine::Routine WeaponUnit::InitializeAnimancerUnit()
{
    const engine::Ref<WeaponUnit> self(this);
    engine::Routine base = AnimancerUnit::InitializeAnimancerUnit();
    co_yield std::move(base);
    if (!self) {
        co_return;
    }
    // The transition's content is not used: its arrival only gates the
    // mixer. A template without one builds the mixer at once.
    AddressablesManager* assets = AddressablesManager::Instance();
    // Reference and group are copied to locals because the code after the load may run when the
    // unit is gone and its members can no longer be read.
    const engine::AssetReferencePtr reference = LinearMovementMixerAssetReference;
    if (assets != nullptr && reference != nullptr && !reference->AssetGUID().empty()) {
        const AddressableGroupType group = AssetGroupType();
        engine::Object* loaded = nullptr;
        bool arrived = false;
        // The captured locals live in this routine's frame, which stays in place while it waits
        // for the load. A separate `arrived` tells a callback that delivered null from one that
        // never came.
        engine::Routine load = assets->LoadAssetCoroutine<engine::Object>(group, reference, [&](engine::Object* asset) {
            loaded = asset;
            arrived = true;
        });
        co_yield std::move(load);
        if (!self) {
            // No unit is left that could use the asset, so it is given back here, under the group
            // it was loaded with.
            if (arrived && loaded != nullptr) AddressablesManager::RuntimeReleaseAsset(group, loaded);
            co_return;
        }
    }
    self->CreateAimMixer();
    self->ApplySecondHandRule();
    self->InitializeAnimations();
    self->InitializedAnimations = true;
}

void WeaponUnit::CreateAimMixer()
{
    engine::AnimancerComponent* mixer = Animancer.get();
    if (mixer == nullptr) {
        return;
    }
    const std::vector<engine::AnimationClipPtr>& clips = DualWield() ? AimClipsDualWield : AimClips;
    std::vector<std::pair<engine::AnimationClipPtr, float>> children;
    // Five clips get the thresholds 0, 0.25, 0.5, 0.75 and 1 (i / 4). A single clip gets 0, which
    // also avoids the division by count - 1 = 0.
    const std::size_t count = clips.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Thresholds spread over 0..1.
        children.emplace_back(clips[i], count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f);
    }
    AimMixer = mixer->Layers(AimMixerLayer).CreateLinearMixer(std::move(children));
    // 1 is the top of the threshold range, so the blend starts on the last clip of the list.
    if (AimMixer) AimMixer->SetParameter(1.0f);
}

// Runs after the mixer is built and again at each Respawn. A respawn that comes before the mixer
// exists does nothing here; InitializeAnimancerUnit makes the call later.
void WeaponUnit::InitializeAnimations()
{
    engine::AnimancerComponent* mixer = Animancer.get();
    if (!AimMixer || mixer == nullptr) {
        return;
    }
    PlayAnimation(DualWield() ? AimIdleDualWield : AimIdle, false, 1.0f, true, UpperBodyMask, AimIdleLayer, 0.0f);
    mixer->Layers(AimIdleLayer).SetWeight(EnabledLayer1Weight);
    engine::AnimancerLayer& aimLayer = mixer->Layers(AimMixerLayer);
    const auto& current = aimLayer.CurrentState();
    // The mask is written only while the layer plays nothing or something that is not a mixer. A
    // respawn with the aim mixer still current leaves the mask as it is.
    if (!(current && current->isMixer())) aimLayer.mask = UpperBodyMask;
    aimLayer.Play(AimMixer, 0.0f);
    aimLayer.SetWeight(EnabledLayer2Weight);
    mixer->Layers(ReloadLayer);
    if (Valdrenn::WeaponUnitBehavior* behavior = WeaponUnitBehavior()) {
        // Helpers that exist are kept, so a respawn does not replace them. The limb weight is then
        // sent to 1 with a duration of 0, which puts the left hand back on the gun without a fade.
        behavior->CreateIKHelpers();
        behavior->SetUnitState(UnitState::Idle);
        if (behavior->LimbIkLerp) behavior->LimbIkLerp->SetTargetWeight(1.0f, 0.0f);
    }
}

// ------------------------------------------------------------ life cycle

void WeaponUnit::Respawn(const glm::vec3& position, const glm::quat& rotation)
{
    AnimancerUnit::Respawn(position, rotation);
    InitializeAnimations();
    // The routine clears this handle when it ends on its own, so a handle still set can belong to
    // a running loop. Stopping it first keeps two loops from sampling the same unit.
    if (_firePointUpdateCoroutine) {
        engine::Routines::Stop(_firePointUpdateCoroutine);
    }
    _firePointUpdateCoroutine = StartCoroutine(FirePointRoutine());
}

// Each pass tests the unit, waits for the end of the frame and then samples, so the stored point
// reflects the finished pose of that frame. Death or deactivation ends the loop, and only Respawn
// starts a new one; until then the last sample stays.
engine::Routine WeaponUnit::FirePointRoutine()
{
    const engine::Ref<WeaponUnit> self(this);
    const engine::Ref<engine::GameObject> object(gameObject());
    for (;;) {
        WeaponUnit* unit = self.get();
        engine::GameObject* go = object.get();
        if (unit == nullptr || go == nullptr || !go->activeInHierarchy() || !unit->IsAlive()) {
            if (unit != nullptr) unit->_firePointUpdateCoroutine = {};
            co_return;
        }
        co_yield engine::WaitForEndOfFrame{};
        // Fetched again because the unit may have been destroyed during the wait. Passing nullopt
        // selects the overload that follows AlternateFirePoint, so with two guns the sample
        // changes hands along with the shots.
        unit = self.get();
        if (unit == nullptr) co_return;
        if (engine::Transform* point = unit->GetFirePointTransform(std::nullopt)) {
            unit->FirePointForward = point->forward();
            unit->FirePointPosition = point->position();
        }
    }
}

void WeaponUnit::Update()
{
    AnimancerUnit::Update();
    if (!IsAlive()) {
        return;
    }
    // Frame times add up here until they reach 1 second; the check below runs on the next update
    // after that, and the sum starts again from 0.
    if (_updateNextAimTarget < 1.0f) {
        _updateNextAimTarget += engine::Time::deltaTime();
        return;
    }
    _updateNextAimTarget = 0;
    const UnitBehavior* behavior = Behavior();
    engine::Transform* aim = AimTargetTransform.get();
    // With a target the behaviour places the aim point itself, so it is left alone here, as it is
    // while auto aim and auto fire are both on.
    if (behavior == nullptr || aim == nullptr || behavior->Target() != nullptr ||
        (behavior->EnableAutoAim && behavior->EnableAutoFire)) {
        return;
    }
    // Keeps an aim point without a target from sitting too close to the chest. At distance 3 it
    // moves 4 units along its own forward axis, (5 - 3) * 2; at 5 or more it stays.
    const float distance = glm::distance(LastUpperChestTransformPosition, aim->position());
    if (distance < 5.0f) {
        aim->SetPosition(aim->position() + aim->forward() * ((5.0f - distance) * 2.0f));
    }
}

void WeaponUnit::OnDestroy()
{
    // PlaceAimTargetAt detaches the aim target from the unit, so it would outlive the unit if it
    // were not destroyed explicitly. The subclass hook below runs before the base class cleans up.
    if (engine::Transform* aim = AimTargetTransform.get()) {
        engine::Object::Destroy(aim->gameObject());
    }
    OnWeaponUnitDestroyed();
    AnimancerUnit::OnDestroy();
}

void WeaponUnit::OnWeaponUnitDestroyed() {}

// ------------------------------------------------------------ animation

std::shared_ptr<engine::AnimancerState> WeaponUnit::PlayAnimation(engine::AnimationClipPtr clip, bool fromStart,
                                                                  float speed, bool loop, int layer,
                                                                  float fadeDuration)
{
    return AnimancerUnit::PlayAnimation(std::move(clip), fromStart, speed, loop, layer, fadeDuration);
}

void WeaponUnit::SetAnimationTimeNormalized(float time) { AnimancerUnit::SetAnimationTimeNormalized(time); }

// ------------------------------------------------------------ the gun

engine::Transform* WeaponUnit::GetFirePointTransform(bool alternateFirePoint)
{
    // The explicit optional is needed: a plain bool would select this same overload again and
    // recurse without end.
    return GetFirePointTransform(std::optional<bool>(alternateFirePoint));
}

engine::Transform* WeaponUnit::GetFirePointTransform(std::optional<bool> alternateFirePoint)
{
    // An explicit choice wins over AlternateFirePoint, but without dual wield neither counts:
    // asking for the alternate point of a single gun still gives the right muzzle.
    const bool left = DualWield() && alternateFirePoint.value_or(AlternateFirePoint);
    const WeaponVisual* visual = left ? WeaponVisualLeft.get() : WeaponVisualRight.get();
    // Before the first build has placed the muzzle, shots leave from the unit.
    if (visual != nullptr && visual->FirePointTransform) {
        return visual->FirePointTransform.get();
    }
    return transform();
}

// The unit's transform stands in only when the gun model itself is absent. A model whose eject
// point is not set yields null, so the result has to be tested.
engine::Transform* WeaponUnit::GetEjectPointTransform()
{
    const bool left = DualWield() && AlternateFirePoint;
    const WeaponVisual* visual = left ? WeaponVisualLeft.get() : WeaponVisualRight.get();
    if (visual == nullptr) {
        return transform();
    }
    return visual->EjectPointTransform.get();
}

void WeaponUnit::LookAt(const Unit* unit)
{
    AnimancerUnit::LookAt(unit);
    if (Valdrenn::WeaponUnitBehavior* behavior = WeaponUnitBehavior()) {
        behavior->LookAt(unit);
    }
}

void WeaponUnit::ShowWeapon(bool show)
{
    for (WeaponVisual* visual : {WeaponVisualRight.get(), WeaponVisualLeft.get()}) {
        if (visual != nullptr) visual->gameObject()->SetActive(show);
    }
}

// ------------------------------------------------------------ reload

engine::Routine WeaponUnit::Reload()
{
    // Goes through guard, clip, delay and refill; Ammo keeps its old count until the last step.
    // After a wait the unit is reached through `self`, while `weapon` is used before the first
    // wait only.
    const engine::Ref<WeaponUnit> self(this);
    Valdrenn::UnitWeapon& weapon = UnitWeapon();
    // A full clip, a missing weapon behaviour or a reload already under way ends the routine
    // without an event. A capacity of 0 with 0 rounds counts as full.
    if (weapon.Ammo == weapon.MaxClipSize() || WeaponUnitBehavior() == nullptr || weapon.IsReloading) {
        co_return;
    }
    // Set before the first wait, so a second Reload started in the meantime stops at the guard
    // above.
    weapon.IsReloading = true;
    const auto body = GetBodyItem(true);
    if (MusicManager* music = MusicManager::Instance(); music != nullptr && body && body->ReloadAudio.IsValid(false)) {
        music->PlayAudio(body->ReloadAudio);
    }
    WeaponUnitBehavior()->SetUnitState(UnitState::Reload);
    // The limb solver lets go of the left hand over half a second so that the reload clip can move
    // it; the same helper takes the hand back after the clip.
    if (auto& lerp = WeaponUnitBehavior()->LimbIkLerp) lerp->SetTargetWeight(0.0f, 0.5f);

    engine::AnimationClipPtr clip;
    // Without a body item, or with a type not listed, `clip` stays empty. There is then no
    // animation to wait for, and the reload lasts only as long as ReloadDelay.
    switch (body ? body->WeaponType : WeaponTypes::None) {
    case WeaponTypes::Pistol: clip = DualWield() ? DualBarettasReloadClip : PistolReloadClip; break;
    case WeaponTypes::AssaultRifle: clip = AssaultRifleReloadClip; break;
    case WeaponTypes::Sniper: clip = SniperReloadClip; break;
    case WeaponTypes::Shotgun: clip = ShotgunReloadClip; break;
    default: break;
    }
    if (clip) {
        // A speed of 0 (or not a number) from data would freeze the clip and
        // the reload with it: it plays at normal speed instead.
        const float asked = body ? body->ReloadSpeed : 1.0f;
        // Negative and infinite speeds fall back as well: 1.5 stays 1.5, while -2 becomes 1.
        const float speed = std::isfinite(asked) && asked > 0 ? asked : 1.0f;
        std::shared_ptr<engine::AnimancerState> state =
            AnimancerUnit::PlayAnimation(clip, true, speed, false, ReloadMask, ReloadLayer, 0.25f);
        if (state) {
            engine::Routine wait = AnimancerWaitUntilAnimationComplete(state, false);
            co_yield std::move(wait);
        }
    }
    // Unit and behaviour are both looked up again after the clip, and once more after the delay,
    // since either can disappear during a wait.
    if (!self || self->WeaponUnitBehavior() == nullptr) {
        co_return;
    }
    if (auto& lerp = self->WeaponUnitBehavior()->LimbIkLerp) lerp->SetTargetWeight(1.0f, 0.5f);
    const float delay = body ? body->ReloadDelay : 0.0f;
    if (std::isfinite(delay) && delay > 0) {
        co_yield engine::WaitForSeconds{delay};
    }
    if (!self || self->WeaponUnitBehavior() == nullptr) {
        co_return;
    }
    // The state leaves Reload before the event is raised, so a handler of ReloadCompleteEvent
    // already finds the unit out of the reload and the clip full.
    self->WeaponUnitBehavior()->SetUnitState(UnitState::None);
    // Refills the clip, clears the flag and raises ReloadCompleteEvent; a
    // clip of 0 stays empty (nothing divides by it or loops on it).
    self->UnitWeapon().Reload(true);
}

// ------------------------------------------------------------ casting pose

void WeaponUnit::StartCasting()
{
    AnimancerUnit::StartCasting();
    const UnitAbility* ability = CurrentActiveAbility.get();
    if (ability == nullptr) {
        return;
    }
    Valdrenn::WeaponUnitBehavior* behavior = WeaponUnitBehavior();
    engine::AnimancerComponent* mixer = Animancer.get();
    // The default weapon ability is cast from the aiming pose, so the aim weights are raised here
    // instead of lowered, and the layers and the full-body solver stay as they are.
    if (ability->IsDefaultWeaponAbility()) {
        if (behavior != nullptr && behavior->AimIkLerp) behavior->AimIkLerp->SetTargetWeight(1.0f, behavior->AimLerpTimeToCast);
        if (AimMixer) AimMixer->StartFade(1.0f, 0.25f);
        return;
    }
    // Other abilities leave the aiming pose: the full-body solver goes off at once, the rest fades
    // within a quarter second. LerpToDefaultPose reverses these steps, so a step added here needs
    // its counterpart there.
    WeaponIK::SetEnabled(FullBodyBipedIk.get(), false);
    if (mixer != nullptr) {
        mixer->Layers(AimIdleLayer).StartFade(0.01f, 0.25f);
        mixer->Layers(AimMixerLayer).StartFade(0.01f, 0.25f);
    }
    if (behavior != nullptr) {
        if (behavior->LimbIkLerp) behavior->LimbIkLerp->SetTargetWeight(0.0f, 0.25f);
        if (behavior->AimIkLerp) behavior->AimIkLerp->SetTargetWeight(0.0f, 0.25f);
    }
}

void WeaponUnit::EndCasting()
{
    AnimancerUnit::EndCasting();
    // Read after the base call, so this relies on the base leaving the ability set. The default
    // weapon ability kept the aiming pose and needs no way back.
    const UnitAbility* ability = CurrentActiveAbility.get();
    if (ability != nullptr && !ability->IsDefaultWeaponAbility()) {
        LerpToDefaultPose();
    }
}

void WeaponUnit::StopAbility(bool executeEvent, bool refundCooldown)
{
    // The ability is remembered first: the unit's stop clears it.
    const engine::Ref<UnitAbility> active = CurrentActiveAbility;
    AnimancerUnit::StopAbility(executeEvent, refundCooldown);
    // An ability that is current after the stop takes precedence over the remembered one.
    const UnitAbility* ability = CurrentActiveAbility ? CurrentActiveAbility.get() : active.get();
    if (ability != nullptr && !ability->IsDefaultWeaponAbility()) {
        LerpToDefaultPose();
    }
}

// Fades the aim layers back to the unit's configured weights, not to a fixed 1, so a unit with a
// lower EnabledLayer1Weight returns to its own pose.
void WeaponUnit::LerpToDefaultPose()
{
    if (engine::AnimancerComponent* mixer = Animancer.get()) {
        mixer->Layers(AimIdleLayer).StartFade(EnabledLayer1Weight, 0.25f);
        mixer->Layers(AimMixerLayer).StartFade(EnabledLayer2Weight, 0.25f);
    }
    Valdrenn::WeaponUnitBehavior* behavior = WeaponUnitBehavior();
    if (behavior == nullptr) {
        return;
    }
    if (behavior->LimbIkLerp) behavior->LimbIkLerp->SetTargetWeight(1.0f, 0.25f);
    if (behavior->AimIkLerp) {
        behavior->AimIkLerp->SetTargetWeight(1.0f, 0.25f);
        const engine::Ref<engine::IKSolver> fullBody = FullBodyBipedIk;
        // The full-body solver returns only when the aim weight has reached 1, not during the
        // fade. The weight test keeps it off if the callback runs for a lower target, such as the
        // 0 set by StartCasting. The captured Ref tolerates a solver destroyed in the meantime.
        behavior->AimIkLerp->TargetReached = [fullBody](float weight) {
            if (weight >= 1.0f) WeaponIK::SetEnabled(fullBody.get(), true);
        };
    }
}

}  // namespace Valdrenn
