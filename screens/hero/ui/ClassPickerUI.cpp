/*
 * Runs the class pick from opening the screen to applying the choice. Opening selects the pistol
 * class, and that call, like each tap on a cell, goes through ShowClass, which either refreshes
 * the existing model through LoadClassData or starts a load and remembers the class asked for. The
 * load runs as a coroutine on the game manager and can outlive the screen; _loadingModel,
 * _pendingClass and _heroPreview carry the state between them. LoadClassData also keeps the
 * loadout that ConfirmClass later applies. Hide undoes what Show and ShowClass changed: the camera
 * background, the model and the hidden hub hero.
 */
#include "screens/hero/ui/ClassPickerUI.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponVisual.h"
#include "framework/Logger.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "items/skins/Skins.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/physics/Camera.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/hero/ClassPick.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "ui/menus/ModalPopupMenu.h"

namespace Valdrenn {

using engine::Ref;

namespace {

// The classes walked to subscribe and deselect the cells. A class added here also needs a case in
// ButtonOf, or its cell is silently skipped.
constexpr WeaponTypes kClasses[] = {WeaponTypes::Pistol, WeaponTypes::AssaultRifle, WeaponTypes::Sniper, WeaponTypes::Shotgun};

// A missing user record counts as not allowed, so it closes the screen just as a finished pick
// does.
bool PickAllowedNow()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user && ClassPick::PickAllowed(*user);
}

void ShowHubHero(bool show)
{
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->ShowPreviewHero(show);
}

}  // namespace

// Null also for a listed class whose cell was never set, so callers check the result.
BlueprintPanelEntry* ClassPickerUI::ButtonOf(WeaponTypes weaponType) const
{
    switch (weaponType) {
    case WeaponTypes::Pistol: return PistolButton.get();
    case WeaponTypes::AssaultRifle: return UmbButton.get();
    case WeaponTypes::Sniper: return SniperButton.get();
    case WeaponTypes::Shotgun: return ShotgunButton.get();
    default: return nullptr;
    }
}

void ClassPickerUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    // The parts, found by name under this screen.
    for (auto [cell, path] : {std::pair{&PistolButton, "Classes/PistolButton"}, std::pair{&UmbButton, "Classes/UmbButton"},
             std::pair{&SniperButton, "Classes/SniperButton"}, std::pair{&ShotgunButton, "Classes/ShotgunButton"}}) {
        // A widget that is not found leaves its field as it was. The paths must match the node
        // names built by the screen's template.
        if (auto* found = FindWidget<BlueprintPanelEntry>(path)) *cell = Ref<BlueprintPanelEntry>(found);
    }
    if (auto* found = FindWidget<ItemInfoPanel>("ItemInfo")) ItemInfoPanelObject = Ref<ItemInfoPanel>(found);
    if (auto* found = FindWidget<engine::ui::Button>("ConfirmButton")) ConfirmButton = Ref<engine::ui::Button>(found);
    for (auto [label, path] : {std::pair{&SelectYourClassText, "SelectYourClassText"}, std::pair{&ClassNameText, "ClassNameText"},
             std::pair{&ClassDescriptionText, "ClassDescriptionText"}}) {
        if (auto* found = FindWidget<engine::ui::TextLabel>(path)) *label = Ref<engine::ui::TextLabel>(found);
    }
    // Dropping the earlier handlers first keeps a repeated call from answering one tap twice.
    _subscriptions.Clear();
    const Ref<ClassPickerUI> self(this);
    for (WeaponTypes weapon : kClasses) {
        BlueprintPanelEntry* cell = ButtonOf(weapon);
        if (cell == nullptr || !cell->EntryButton) continue;
        // The handler has its own copy of weapon, so each button keeps its class after the loop,
        // and it looks the screen up at the tap, when it may be gone.
        _subscriptions.Add(cell->EntryButton->onClick.Subscribe([self, weapon] {
            if (ClassPickerUI* screen = self.get()) screen->ShowClass(weapon);
        }));
    }
    if (ConfirmButton) {
        _subscriptions.Add(ConfirmButton->onClick.Subscribe([self] {
            if (ClassPickerUI* screen = self.get()) screen->ConfirmClass();
        }));
    }
}

void ClassPickerUI::OnDestroy()
{
    _subscriptions = WidgetSubscriptions{};
    UIMenu::OnDestroy();
}

void ClassPickerUI::Show()
{
    UIMenu::Show();
    // Saved before the pick check below, because the Hide on the refused path restores it.
    if (engine::Camera* camera = engine::Camera::main()) {
        _originalBackgroundColor = camera->backgroundColor;
        _backgroundSaved = true;
        camera->backgroundColor = BackgroundColor;
    }
    if (!PickAllowedNow()) {
        Hide();
        return;
    }
    ShowClass(WeaponTypes::Pistol);
    const auto* loadouts = ClassPick::DefaultSkillLoadouts();
    if (loadouts == nullptr) return;
    // A loadout of a weapon type without a class button is logged and
    // skipped by ClassButtons; the other classes still show.
    for (const ClassPick::ClassButtonEntry& entry : ClassPick::ClassButtons(*loadouts)) {
        BlueprintPanelEntry* cell = ButtonOf(entry.Weapon);
        if (cell == nullptr) continue;
        auto blueprint = std::make_shared<Blueprint>();
        blueprint->ItemId = entry.BodyItemId;
        blueprint->Rarity = Rarities::Common;
        cell->SetBlueprint(std::move(blueprint), 1, true);
    }
}

void ClassPickerUI::ShowClass(WeaponTypes weaponType)
{
    // Clearing every cell first leaves at most one selected; None selects no cell at all.
    for (WeaponTypes weapon : kClasses) {
        if (BlueprintPanelEntry* cell = ButtonOf(weapon)) cell->Deselect();
    }
    if (weaponType != WeaponTypes::None) {
        BlueprintPanelEntry* cell = ButtonOf(weaponType);
        if (cell == nullptr) {
            VelkoCore::Logger::Game().LogError("The class picker has no class of weapon type "
                + std::to_string(static_cast<std::int32_t>(weaponType)) + "; nothing is shown.");
            return;
        }
        cell->Select();
    }
    ShowHubHero(false);
    if (_heroPreview) {
        LoadClassData(weaponType);
        return;
    }
    // A request made during a load only overwrites the pending class. If Sniper is tapped while
    // the model for the opening Pistol is still loading, the second call stores Sniper and returns
    // at the flag; the arriving model is then set up once, as Sniper.
    _pendingClass = weaponType;
    if (_loadingModel) return;
    _loadingModel = true;
    StartOnGameManager(LoadModel(Ref<ClassPickerUI>(this), weaponType), this);
}

// Static and given a Ref, since the routine must not rely on the screen still existing. The class
// parameter is unnamed because the arrival handler reads _pendingClass, which may have changed
// since the start.
engine::Routine ClassPickerUI::LoadModel(Ref<ClassPickerUI> self, WeaponTypes)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    GameManager* game = GameManager::Instance();
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    engine::Transform* at = hub != nullptr && !hub->PlayerSpawnPointTransforms.empty() ? hub->PlayerSpawnPointTransforms.front().get()
                                                                                         : nullptr;
    if (assets == nullptr || game == nullptr || !game->PreviewHeroAssetReference) {
        VelkoCore::Logger::Game().LogError("The class picker cannot load its hero model: no preview hero template.");
        // The flag has to be cleared on each way out of the load; left set, it would make
        // ShowClass wait for a model that never comes.
        if (ClassPickerUI* screen = self.get()) screen->_loadingModel = false;
        co_return;
    }
    // Without a hub or spawn point the model stands at the origin with no parent. glm's quat takes
    // w first, so (1, 0, 0, 0) is no rotation.
    const glm::vec3 position = at != nullptr ? at->position() : glm::vec3(0.0f);
    const glm::quat rotation = at != nullptr ? at->rotation() : glm::quat(1, 0, 0, 0);
    auto arrived = [self](engine::GameObject* model) {
        ClassPickerUI* screen = self.get();
        if (model == nullptr) {
            if (screen != nullptr) screen->_loadingModel = false;
            return;
        }
        // A model that arrives after the screen closed or went away is
        // released: a later ShowClass loads a new one.
        if (screen == nullptr || !screen->IsOpen()) {
            AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, model);
            if (screen != nullptr) screen->_loadingModel = false;
            return;
        }
        screen->_loadingModel = false;
        Hero* hero = model->GetComponent<Hero>();
        if (hero == nullptr) {
            VelkoCore::Logger::Game().LogError("The class picker's hero model has no Hero; it is released.");
            AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, model);
            return;
        }
        // The model shows the class's items, not the player's own gear.
        hero->IgnoreVisualUpdate = true;
        // Set before LoadClassData, which reads _heroPreview and without it stops after the texts
        // and the item panel.
        screen->_heroPreview = Ref<Hero>(hero);
        screen->LoadClassData(screen->_pendingClass);
    };
    engine::Routine load = assets->InstantiateAssetCoroutine(
        AddressableGroupType::ReleaseOnDestroy, game->PreviewHeroAssetReference, position, rotation, at, std::move(arrived));
    co_yield std::move(load);
}

void ClassPickerUI::LoadClassData(WeaponTypes weaponType)
{
    const SkillLoadoutData* loadout = ClassPick::LoadoutOf(weaponType);
    // Leaving before _loadoutData changes keeps the texts and the loadout to be confirmed in step.
    if (loadout == nullptr) return;
    _loadoutData = *loadout;
    if (ClassNameText) ClassNameText->SetText(loadout->Name);
    if (ClassDescriptionText) ClassDescriptionText->SetText(loadout->Description);
    Hero* hero = _heroPreview.get();
    if (hero != nullptr) {
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        if (Skins* skins = hero->GetComponent<Skins>(); skins != nullptr && user) {
            skins->SetSkin(user->SelectedSkin, UnitAttributeType::Neutral);
        }
    }
    const auto body = loadout->StartingItemLoadout.find(ItemTypes::Body);
    if (body != loadout->StartingItemLoadout.end()) {
        if (ItemInfoPanel* panel = ItemInfoPanelObject.get()) panel->ShowItem(body->second, ItemInfoSettings::ReadOnly(false, 0, false));
    }
    if (hero == nullptr) return;
    WeaponVisual* rightHand = nullptr;
    for (WeaponVisual* visual : hero->gameObject()->GetComponentsInChildren<WeaponVisual>(true)) {
        if (!visual->LeftHand) {
            rightHand = visual;
            break;
        }
    }
    if (rightHand == nullptr) return;
    auto items = std::make_shared<WeaponVisual::EquippedItems>();
    // The weapon visual gets clones, so it does not share item objects with the loadout data.
    for (const auto& [type, item] : loadout->StartingItemLoadout) (*items)[type] = item.Clone();
    StartOnGameManager(rightHand->GenerateWeapon(std::move(items), true), this);
}

Hero* ClassPickerUI::HeroPreview() const { return _heroPreview.get(); }

void ClassPickerUI::ConfirmClass()
{
    if (!_loadoutData) return;
    const Ref<ClassPickerUI> self(this);
    // The answer comes later, so the handler checks the screen again and applies the loadout held
    // at that moment. Yes closes the screen even when PickClass changed nothing.
    ModalPopupMenu::ShowYesNoModal("Confirm Loadout",
        "Are you sure you want to select the starting loadout '" + _loadoutData->Name + "'", "Yes", "No",
        [self] {
            ClassPickerUI* screen = self.get();
            if (screen == nullptr) return;
            if (screen->_loadoutData) screen->PickClass(*screen->_loadoutData);
            screen->Hide();
        },
        [] {});
}

void ClassPickerUI::PickClass(const SkillLoadoutData& loadoutData)
{
    if (!ClassPick::PickClass(loadoutData)) {
        VelkoCore::Logger::Game().LogWarning("The class pick is no longer open; nothing was changed.");
    }
}

void ClassPickerUI::Hide()
{
    UIMenu::Hide();
    // Without the flag, a Hide with no saved colour would write the zero default or a stale colour
    // to the camera.
    if (engine::Camera* camera = engine::Camera::main(); camera != nullptr && _backgroundSaved) {
        camera->backgroundColor = _originalBackgroundColor;
    }
    _backgroundSaved = false;
    if (Hero* hero = _heroPreview.get()) engine::Object::Destroy(hero->gameObject());
    // Emptied so that the next ShowClass loads a new model instead of using the destroyed one.
    _heroPreview = {};
    ShowHubHero(true);
}

}  // namespace Valdrenn
