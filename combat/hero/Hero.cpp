/*
 * Runs a hero's battle life on top of WeaponUnit. Init loads the kit at each spawn, then the skin,
 * the swirl and the setting listeners, which stay until the object is destroyed. Update moves the
 * third-person field of view towards the goal the casting hooks set, and starts ReceiveUpdater
 * whenever experience, currency or item texts wait in their fields. The text and camera-switch
 * routines run on the combat routine host and can outlive the hero, so they hold a Ref, test it
 * after each wait, and use a handle field to keep a second copy from starting.
 */
#include "combat/hero/Hero.h"

#include "abilities/UnitAbility.h"
#include "app/AddressablesManager.h"
#include "app/GameCamera.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleHud.h"
#include "combat/CombatRoutineHost.h"
#include "battle/BattleQueries.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/units/HitInfo.h"
#include "combat/weapons/WeaponVisual.h"
#include "abilities/SkillPerkValue.h"
#include "framework/Seam.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/Feedback.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "ui/audio/MusicManager.h"
#include "ui/settings/GameLocalSettings.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <utility>

namespace Valdrenn {

namespace {

// Compares addresses, so squad mates and arena opponents, which are Heroes too, give false, and so
// does every hero while no player hero exists.
bool IsPlayerHero(const Hero& hero) { return BattleQueries::PlayerHero() == &hero; }

// White stands in when the live config, its colour table or the attribute's entry is missing, so
// callers get a usable colour in every case.
Color AttributeColor(UnitAttributeType attribute)
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    if (game && game->AttributeColor) {
        if (const auto found = game->AttributeColor->find(attribute); found != game->AttributeColor->end()) {
            return found->second;
        }
    }
    return Color::white();
}

// Null when the game manager, its active camera or the brain component is missing. Callers look
// the brain up again instead of keeping the pointer across frames.
engine::CameraBrain* ActiveBrain()
{
    GameManager* manager = GameManager::Instance();
    GameCamera* camera = manager != nullptr ? manager->GetActiveCameraBrain() : nullptr;
    return camera != nullptr ? camera->GetComponent<engine::CameraBrain>() : nullptr;
}

// Goes depth first and includes the root itself, so a caller that wants an object's own layer left
// alone must pass its children one by one.
void SetLayerRecursively(engine::Transform& root, int layer)
{
    root.gameObject()->SetLayer(layer);
    for (int i = 0; i < root.childCount(); ++i) SetLayerRecursively(*root.GetChild(i), layer);
}

}  // namespace

Hero::Hero() = default;
Hero::~Hero() = default;

// ------------------------------------------------------------ initialisation

void Hero::Init()
{
    WeaponUnit::Init();
    // Comes before the skin and swirl steps, which read the same snapshot. CharacterData must be
    // set before Init runs, because the skin step dereferences it.
    LoadTalentAndUtility(CharacterData);
    if (Skins* skins = GetComponent<Skins>()) {
        const UnitAttributeType attribute = CharacterData->OverrideSelectedSkinData
                                                ? CharacterData->OverrideSelectedSkinData->GetSelectedAttribute()
                                                : UnitAttributeType::Neutral;
        skins->SetSkin(CharacterData->OverrideSelectedSkin.value_or(0), attribute);
    }
    UpdateSwirl();
    LocalSettingsData& settings = GameLocalSettings::Settings();
    if (IsPlayerHero(*this)) {
        BattleHud().SetAbilities(*this);
        // Token 0 means not subscribed. Init runs again at each spawn of a pooled hero, and
        // without this test every respawn would add another listener and rebuild the guns several
        // times per change.
        if (_hideHelmetToken == 0) {
            const engine::Ref<Hero> self(this);
            _hideHelmetToken = settings.HideHelmetSettings.AddListener([self](bool hide) {
                if (Hero* hero = self.get()) hero->OnHideHelmetChanged(hide);
            });
        }
    }
    if (_qualityToken == 0) {
        const engine::Ref<Hero> self(this);
        _qualityToken = settings.QualitySettings.AddListener([self](std::int32_t) {
            if (Hero* hero = self.get()) hero->ChangeQualityLevel();
        });
    }
    // Applies the stored quality at once; the listener above serves the changes that come later.
    ChangeQualityLevel();
    if (engine::GameObject* aim = AimEffectParticle.get()) {
        aim->SetActive(false);
    }
}

void Hero::ChangeQualityLevel()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    if (!game || !game->FarClippingPlanes) {
        return;
    }
    const std::int32_t quality = GameLocalSettings::Settings().Quality;
    const auto& planes = *game->FarClippingPlanes;
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With three planes, quality 2 takes the last and quality 3 changes nothing.
    if (quality < 0 || static_cast<std::size_t>(quality) >= planes.size()) {
        return;
    }
    const auto far = static_cast<float>(planes[static_cast<std::size_t>(quality)]);
    for (engine::VirtualCamera* camera : {UnitCameraFirstPerson.get(), UnitCameraThirdPerson.get()}) {
        if (camera != nullptr) camera->farClipPlane = far;
    }
}

void Hero::OnHideHelmetChanged(bool hide)
{
    // Tested again here because the subscription outlasts a respawn: a hero that was the player's
    // when it subscribed need not be so when the setting changes.
    if (!IsPlayerHero(*this)) {
        return;
    }
    engine::Component* host = CombatRoutineHost(this);
    // One shared, constant copy of the equipped items serves both hands and stays alive as long as
    // either weapon routine holds it, after this method has returned.
    const auto equipped = std::make_shared<const WeaponVisual::EquippedItems>(PlayerEquippedItems());
    if (WeaponVisual* right = WeaponVisualRight.get()) {
        host->StartCoroutine(right->GenerateWeapon(equipped, !hide));
    }
    if (WeaponVisual* left = WeaponVisualLeft.get()) {
        const auto body = equipped->find(ItemTypes::Body);
        const auto* prefab = body != equipped->end() && body->second
                                 ? dynamic_cast<const WeaponBodyItemPrefabData*>(body->second->GetPrefab().get())
                                 : nullptr;
        // The left hand shows a weapon only when the equipped body item's prefab is marked
        // DualWield. With no body item, or a prefab of another type, the left visual is cleared
        // instead of rebuilt.
        if (prefab == nullptr || !prefab->DualWield) {
            left->ClearVisuals(nullptr);
        } else {
            host->StartCoroutine(left->GenerateWeapon(equipped, !hide));
        }
    }
}

void Hero::UpdateSwirl(std::optional<UnitAttributeType> attribute)
{
    engine::ParticleSystem* swirl = Swirl.get();
    if (swirl == nullptr) {
        return;
    }
    // An explicit attribute wins over the snapshot's, even when it is Neutral, so passing Neutral
    // hides the swirl of a hero whose skin has a colour.
    UnitAttributeType chosen = UnitAttributeType::Neutral;
    if (attribute) {
        chosen = *attribute;
    } else if (CharacterData && CharacterData->OverrideSelectedSkinData) {
        chosen = CharacterData->OverrideSelectedSkinData->GetSelectedAttribute();
    }
    if (chosen == UnitAttributeType::Neutral || chosen == UnitAttributeType::None) {
        swirl->gameObject()->SetActive(false);
        return;
    }
    swirl->gameObject()->SetActive(true);
    const Color color = AttributeColor(chosen);
    const glm::vec4 start(color.r, color.g, color.b, color.a);
    for (engine::ParticleSystem* system : swirl->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        system->startColor = start;
    }
    // The root system is coloured on its own, so the result does not depend on whether the child
    // query returns it.
    swirl->startColor = start;
}

// ------------------------------------------------------------ cameras

void Hero::SetTarget(engine::Transform* target)
{
    if (engine::VirtualCamera* camera = UnitCameraThirdPerson.get()) {
        camera->lookAt = engine::Ref<engine::Transform>(target);
    }
}

// Starts from the camera's present angle, not from the previous goal, so a call in the middle of a
// blend bends the movement without a jump. StepFieldOfView does the moving, frame by frame.
void Hero::SetCameraFOV(float target, float duration)
{
    TargetWeightLerpTime = duration;
    TargetWeight = target;
    TargetWeightCurrentLerpTime = 0;
    if (const engine::VirtualCamera* camera = UnitCameraThirdPerson.get()) {
        StartWeight = camera->fieldOfView;
    }
}

void Hero::StepFieldOfView()
{
    engine::VirtualCamera* camera = UnitCameraThirdPerson.get();
    if (camera == nullptr) {
        return;
    }
    // A blend from 40 to 45 over 0.5 s stands at 42.5 after 0.25 s. The strict comparison sends a
    // duration of 0 to the other branch, which also keeps the division away from zero.
    if (TargetWeightCurrentLerpTime < TargetWeightLerpTime) {
        const float share = std::clamp(TargetWeightCurrentLerpTime / TargetWeightLerpTime, 0.0f, 1.0f);
        camera->fieldOfView = StartWeight + share * (TargetWeight - StartWeight);
        TargetWeightCurrentLerpTime += engine::Time::deltaTime();
    } else {
        // Written every frame once the blend is over, so a field of view set directly on the
        // camera lasts only until the next Update. Use SetCameraFOV to change it.
        camera->fieldOfView = TargetWeight;
    }
}

void Hero::SwitchCamera(bool thirdPerson)
{
    // One unit camera is live at a time: the other one's object goes off.
    if (engine::VirtualCamera* first = UnitCameraFirstPerson.get()) first->gameObject()->SetActive(!thirdPerson);
    if (engine::VirtualCamera* third = UnitCameraThirdPerson.get()) third->gameObject()->SetActive(thirdPerson);
    if (!_switchCamera) {
        _switchCamera = CombatRoutineHost(this)->StartCoroutine(SwitchCameraRoutine(engine::Ref<Hero>(this), thirdPerson));
    }
}

engine::Routine Hero::SwitchCameraRoutine(engine::Ref<Hero> self, bool thirdPerson)
{
    IBattleHud& screen = BattleHud();
    // Leaves before the button is locked, so this exit has nothing to unlock. Every exit after the
    // lock must make the button clickable again.
    if (!self || ActiveBrain() == nullptr) {
        if (Hero* hero = self.get()) hero->_switchCamera = {};
        co_return;
    }
    screen.SetPerspectiveButtonClickable(false);
    // Going to third person, the head gets its layer back almost as soon as the blend starts;
    // going to first person, it is hidden only near the end. A weight of 0.3 therefore ends the
    // first wait but not the second.
    const float needed = thirdPerson ? 0.05f : 0.95f;
    for (;;) {
        engine::CameraBrain* brain = ActiveBrain();
        if (!self || brain == nullptr) {
            // The hero or the brain went away: the button is given back.
            if (Hero* hero = self.get()) hero->_switchCamera = {};
            screen.SetPerspectiveButtonClickable(true);
            co_return;
        }
        const std::optional<float> weight = brain->ActiveBlendWeight();
        // A missing weight counts as not there yet, and the routine looks again next frame.
        if (weight && *weight >= needed) break;
        co_yield engine::WaitForNextFrame{};
    }
    // No wait lies between the loop's test of self and this line, so the pointer cannot be null
    // here.
    Hero* hero = self.get();
    if (engine::Transform* head = hero->HeadTransform.get()) {
        const int layer = thirdPerson ? engine::LayerMask::Unit : engine::LayerMask::CameraHidden;
        // Changes the objects below the head, while the head transform's own object keeps its
        // layer.
        for (int i = 0; i < head->childCount(); ++i) SetLayerRecursively(*head->GetChild(i), layer);
    }
    // An empty handle is what lets the next SwitchCamera start a routine.
    hero->_switchCamera = {};
    screen.SetPerspectiveButtonClickable(true);
}

// ------------------------------------------------------------ casting

void Hero::StartCasting()
{
    WeaponUnit::StartCasting();
    // Read after the base call, so it is the ability that is current once the weapon unit has
    // begun the cast. Only one with a valid finish-cast animation widens the view.
    const UnitAbility* ability = CurrentActiveAbility.get();
    if (ability != nullptr && ability->FinishCastAbilityData().AbilityAnimation.RuntimeKeyIsValid()) {
        SetCameraFOV(45, 0.5f);
    }
}

void Hero::AnimationFireProjectile()
{
    WeaponUnit::AnimationFireProjectile();
    const UnitAbility* ability = CurrentActiveAbility.get();
    // Default weapon shots play no cast feedback, but the return to 40 degrees below happens for
    // every shot.
    if (ability != nullptr && !ability->IsDefaultWeaponAbility() && OnCastFeedback && gameObject()->activeInHierarchy()) {
        OnCastFeedback->PlayFeedbacks();
    }
    SetCameraFOV(40, 0.1f);
}

void Hero::EndCasting()
{
    WeaponUnit::EndCasting();
    // Repeats the return made at the shot, so a cast that ends without firing does not leave the
    // view widened.
    SetCameraFOV(40, 0.1f);
}

// ------------------------------------------------------------ frame and texts

void Hero::Update()
{
    WeaponUnit::Update();
    StepFieldOfView();
    // While a routine runs, new gains just pile up in the fields; the first Update after it ends
    // starts another for whatever is left.
    if ((XpToGain > 0 || !CurrencyReceived.empty() || !ItemsReceived.empty()) && !_currentReceiveUpdater) {
        _currentReceiveUpdater = CombatRoutineHost(this)->StartCoroutine(ReceiveUpdater(engine::Ref<Hero>(this)));
    }
}

engine::Routine Hero::ReceiveUpdater(engine::Ref<Hero> self)
{
    // The delay lets gains that arrive close together merge: 10 and then 15 experience within it
    // show as one "+25 EXP".
    co_yield engine::WaitForSeconds{0.5f};
    if (!self) co_return;
    if (self->XpToGain >= 1) {
        HitInfoExtensions::VisualizeCustomText(fmt::format("+{0} EXP", self->XpToGain), self.get(), HitInfoType::Experience);
        self->XpToGain = 0;
        co_yield engine::WaitForSeconds{0.2f};
        if (!self) co_return;
    }
    if (!self->CurrencyReceived.empty()) {
        // The loop waits between texts, and AddCurrency may change the map meanwhile. Copying and
        // emptying it first keeps the iteration valid and leaves later amounts for the next run
        // instead of losing them.
        const std::vector<std::pair<std::type_index, std::int32_t>> currencies(self->CurrencyReceived.begin(),
                                                                              self->CurrencyReceived.end());
        self->CurrencyReceived.clear();
        for (const auto& [kind, amount] : currencies) {
            const auto sample = self->_currencySamples.find(kind);
            const std::string name =
                sample != self->_currencySamples.end() ? IDropableExtensions::GetColorName(sample->second.get()) : "";
            HitInfoExtensions::VisualizeCustomText(fmt::format("+{0} {1}", amount, name), self.get(), HitInfoType::Currency);
            co_yield engine::WaitForSeconds{0.2f};
            if (!self) co_return;
        }
    }
    if (!self->ItemsReceived.empty()) {
        // Taken out in one step for the same reason: names queued during the waits land in the
        // emptied list and are shown by the next run.
        const std::vector<std::string> items = std::exchange(self->ItemsReceived, {});
        for (const std::string& item : items) {
            HitInfoExtensions::VisualizeCustomText("+" + item, self.get(), HitInfoType::Item);
            co_yield engine::WaitForSeconds{0.2f};
            if (!self) co_return;
        }
    }
    // The early returns skip this because the hero is gone by then. On the normal path it must be
    // the last step, or Update would start a second routine beside this one.
    self->_currentReceiveUpdater = {};
}

void Hero::AddExperience(std::int32_t amount)
{
    auto drop = std::make_shared<XpDrop>();
    drop->Amount = amount;
    RewardMenu::TryClaimReward(RewardClaimSettings::SilentGame(), RewardMenu::DropList{std::move(drop)});
}

void Hero::AddCurrency(Currency& currency)
{
    const std::type_index kind(typeid(currency));
    // A class without an entry starts at zero, so pickups of 5 and 7 of one class become a single
    // text of 12.
    CurrencyReceived[kind] += currency.GetValue();
    // Cloned once per class and kept between runs, so the name can still be looked up when the
    // text is shown, without relying on the caller's object.
    if (!_currencySamples.contains(kind)) _currencySamples.emplace(kind, currency.Clone());
}

// Stores the finished text, not the item, so the item need not exist any more when the text
// appears.
void Hero::AddItem(ItemData& item) { ItemsReceived.push_back(IDropableExtensions::GetColorName(&item)); }

// ------------------------------------------------------------ level-up

void Hero::VisualizeLevelUp()
{
    // The whole show centres on the player's hero, whichever hero it was called on; without one
    // nothing happens.
    Unit* player = BattleQueries::PlayerHero();
    if (player == nullptr) {
        return;
    }
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = manager != nullptr ? manager->LevelManager() : nullptr;
    if (levels && levels->LevelUpAssetData) {
        const VelkoStandardAssetData& visual = *levels->LevelUpAssetData;
        AddressablesManager* assets = AddressablesManager::Instance();
        if (assets != nullptr && visual.Asset.RuntimeKeyIsValid()) {
            // Copied to locals because the callback may run after this method has returned, when a
            // reference into the level data could dangle.
            const std::optional<glm::vec3> euler = visual.OverrideObjectEuler;
            const std::optional<glm::vec3> scale = visual.OverrideObjectScale;
            assets->InstantiateAssetAsync(AddressableGroupType::ReleaseOnDestroy,
                                          std::make_shared<engine::AssetReferenceGameObject>(visual.Asset.AssetGUID),
                                          player->transform(), [euler, scale](engine::GameObject* instance) {
                                              if (instance == nullptr) return;
                                              engine::Transform* placed = instance->transform();
                                              placed->SetLocalPosition(glm::vec3(0.0f));
                                              if (euler) placed->SetLocalEulerAngles(*euler);
                                              if (scale) placed->SetLocalScale(*scale);
                                          });
        }
        // Sounds depend only on the level-up visual data being there; they play even if its asset
        // key is invalid.
        if (MusicManager* music = MusicManager::Instance()) {
            music->PlayRandomAudio(&visual.SpawnAudios);
        }
    }
    const float range = levels ? levels->LevelUpKillRange : 0.0f;
    if (TeamManager* teams = TeamManager::Instance()) {
        for (Unit* enemy : teams->GetEnemiesWithinRange(player, player->LastTransformPosition, range)) {
            const auto& data = enemy->UnitData();
            // An exact match on the type, so opponents of any other design type in range survive.
            // Units without design data are skipped.
            if (data && data->UnitType == UnitType::Enemy) enemy->Kill(true, true, false);
        }
    }
    if (engine::CameraBrain* brain = ActiveBrain()) {
        if (engine::VirtualCamera* live = brain->ActiveVirtualCamera()) {
            engine::ImpulseSource* impulse = live->GetComponent<engine::ImpulseSource>();
            // Added the first time a given camera is live at a level-up and found again by the
            // lookup above afterwards, so components do not pile up.
            if (impulse == nullptr) impulse = live->gameObject()->AddComponent<engine::ImpulseSource>();
            impulse->duration = LevelUpShakeDuration;
            impulse->GenerateImpulse(LevelUpShakeIntensity);
        }
    }
    player->UpdateUnitStats(true);
}

// ------------------------------------------------------------ destruction

void Hero::EndSettingSubscriptions()
{
    LocalSettingsData& settings = GameLocalSettings::Settings();
    // The exchange sets the token back to 0 while removing the listener, so a second call does
    // nothing and Init could subscribe afresh.
    if (_qualityToken != 0) settings.QualitySettings.RemoveListener(std::exchange(_qualityToken, 0));
    if (_hideHelmetToken != 0) settings.HideHelmetSettings.RemoveListener(std::exchange(_hideHelmetToken, 0));
}

void Hero::OnWeaponUnitDestroyed()
{
    // The listeners go before the base class tears the unit down, so no setting change can reach a
    // half-dismantled hero.
    EndSettingSubscriptions();
    WeaponUnit::OnWeaponUnitDestroyed();
}

}  // namespace Valdrenn
