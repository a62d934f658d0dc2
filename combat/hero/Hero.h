// Hero: the unit of the player's hero and of every hero-shaped fighter
// (squad mates, arena opponents). A weapon unit whose build comes from its
// snapshot (CharacterData, loaded by LoadTalentAndUtility in HeroKit.cpp),
// with a third-person camera whose field of view widens around casts, a
// first-person camera, the camera switch between them, the level-up show,
// floating texts for the experience, currency and items collected in a
// battle, and an attribute-coloured swirl.
//
// Pooled like every unit: Init runs at each spawn and rebuilds the kit from
// scratch. The setting subscriptions exist once per hero and end when its
// object is destroyed. The text and camera-switch routines run on the game
// manager's object, at most one of each per hero. Missing cameras, visuals,
// swirl or assets skip their step. Main thread only.
#pragma once

#include "combat/weapons/WeaponUnit.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "webapi/Dto/Squad.h"
#include "items/Fwd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class ParticleSystem;
class VirtualCamera;
}  // namespace engine

namespace Valdrenn {

class Hero : public WeaponUnit {
public:
    Hero();
    ~Hero() override;

    // ---- template ----
    // Aiming effect; switched off at initialisation.
    engine::Ref<engine::GameObject> AimEffectParticle;
    std::int32_t Id = 0;
    engine::Ref<engine::VirtualCamera> UnitCameraThirdPerson;
    engine::Ref<engine::VirtualCamera> UnitCameraFirstPerson;
    engine::Ref<engine::VirtualCamera> IntroCamera;
    // Set on heroes shown in menus: equipment changes do not rebuild their gun.
    bool IgnoreVisualUpdate = false;
    // The spot next to the hero its pet walks to.
    engine::Ref<engine::Transform> PetPosition;
    // Attribute-coloured swirl around the hero (optional).
    engine::Ref<engine::ParticleSystem> Swirl;

    // ---- field of view of the third-person camera (degrees, seconds) ----
    float TargetWeight = 40;
    float TargetWeightLerpTime = 0;
    float StartWeight = 0;
    float TargetWeightCurrentLerpTime = 0;
    float LevelUpShakeIntensity = 0.5f;
    float LevelUpShakeDuration = 0.4f;

    // ---- texts waiting to be shown ----
    std::int32_t XpToGain = 0;
    // Amounts by currency class; the routine empties it.
    std::map<std::type_index, std::int32_t> CurrencyReceived;
    // Coloured item names.
    std::vector<std::string> ItemsReceived;

    // The squad member this hero stands for, or none.
    std::optional<HalvaneWebAPIShared::Dto::Squad::SquadMember> SquadMemberData;

    bool IsZombie() const override { return false; }
    bool IsHero() const override { return true; }

    // The weapon unit's initialisation, the kit, the skin, the swirl, the
    // battle screen (player's hero only) and the setting subscriptions.
    void Init() override;
    // Turns the snapshot into the unit's rule objects and abilities
    // (HeroKit.cpp). Every list it fills is emptied first, so a pooled hero
    // initialised again carries one copy of its kit.
    void LoadTalentAndUtility(const std::shared_ptr<Valdrenn::CharacterData>& characterData);
    // Colours the swirl with `attribute`, else the snapshot's skin attribute;
    // Neutral (or none) hides it.
    void UpdateSwirl(std::optional<UnitAttributeType> attribute = std::nullopt);
    // The third-person camera looks at `target`.
    void SetTarget(engine::Transform* target);
    // Moves the third-person field of view to `target` over `duration` seconds.
    void SetCameraFOV(float target, float duration);
    // Switches perspective: the camera of the new one is activated at once;
    // the routine that moves the head to its layer and locks the button
    // starts unless one runs already.
    void SwitchCamera(bool thirdPerson);
    // The level-up show: enemies of design type exactly Enemy within the
    // kill range die with loot and experience, the camera shakes, and the
    // stats are refreshed with current values.
    void VisualizeLevelUp();
    // Grants `amount` experience silently to the player (the grant raises
    // XpToGain of the player's hero).
    void AddExperience(std::int32_t amount);
    // Adds the currency's amount to its class's entry.
    void AddCurrency(Currency& currency);
    // Queues the item's coloured name.
    void AddItem(ItemData& item);

    void Update() override;
    void AnimationFireProjectile() override;
    void StartCasting() override;
    void EndCasting() override;

    // Far-plane distances by quality index (Game.FarClippingPlanes): an index
    // within the list sets both unit cameras; others leave them unchanged.
    void ChangeQualityLevel();
    // The hide-helmet setting changed (player's hero only): the guns are
    // rebuilt from the player's equipped items.
    void OnHideHelmetChanged(bool hide);

    // True while a text or a camera-switch routine runs.
    bool TextRoutineRunning() const { return static_cast<bool>(_currentReceiveUpdater); }
    bool SwitchRoutineRunning() const { return static_cast<bool>(_switchCamera); }

protected:
    void OnWeaponUnitDestroyed() override;

private:
    void StepFieldOfView();
    void EndSettingSubscriptions();
    static engine::Routine ReceiveUpdater(engine::Ref<Hero> self);
    static engine::Routine SwitchCameraRoutine(engine::Ref<Hero> self, bool thirdPerson);

    engine::Coroutine _switchCamera;
    engine::Coroutine _currentReceiveUpdater;
    // A sample of every currency class received, for its coloured name.
    std::map<std::type_index, std::shared_ptr<Currency>> _currencySamples;
    int _qualityToken = 0;
    int _hideHelmetToken = 0;
};

}  // namespace Valdrenn
