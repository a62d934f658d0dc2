// LoadoutsMenu: the preview hero wearing the selected build (its skin and
// colour, its weapon), or the current setup for a locked slot.
#include "screens/inventory/ui/LoadoutsMenu.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponVisual.h"
#include "framework/AddressablesExtensions.h"
#include "items/skins/Skins.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "playerdata/CharacterLoadouts.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/records/UserSkinData.h"
#include "ui/settings/GameLocalSettings.h"

#include <glm/gtc/quaternion.hpp>

namespace Valdrenn {

using engine::Ref;

namespace {

// Goes by the LeftHand flag and not by which member holds the visual: the right member is tried
// first, then the left, and one marked LeftHand is passed over. Null means that neither fits, and
// UpdateSkins then builds no weapon.
WeaponVisual* RightHandVisual(Hero& hero)
{
    for (WeaponVisual* candidate : {hero.WeaponVisualRight.get(), hero.WeaponVisualLeft.get()}) {
        if (candidate != nullptr && !candidate->LeftHand) return candidate;
    }
    return nullptr;
}

}  // namespace

// Takes the menu as a Ref because it can be destroyed while the hero loads. _loadingPreview is
// cleared on the early exit as well as after the spawn, so a failed load does not leave the menu
// marked as loading.
engine::Routine LoadoutsMenu::LoadPreview(Ref<LoadoutsMenu> self)
{
    GameManager* game = GameManager::Instance();
    AddressablesManager* assets = AddressablesManager::Instance();
    engine::AssetReferenceGameObjectPtr reference = game != nullptr ? game->PreviewHeroAssetReference : nullptr;
    if (assets == nullptr || !VelkoCore::AddressablesExtensions::IsValidReference(reference)) {
        engine::Debug::LogError("Spawn PreviewHeroAssetReference is null");
        if (LoadoutsMenu* menu = self.get()) menu->_loadingPreview = false;
        co_return;
    }
    // Without a position transform the hero stands at the origin, unrotated: glm's quaternion
    // constructor takes w first, so (1, 0, 0, 0) is the identity.
    engine::Transform* at = self->HeroPositionTransform.get();
    const glm::vec3 position = at != nullptr ? at->position() : glm::vec3(0.0f);
    const glm::quat rotation = at != nullptr ? at->rotation() : glm::quat(1, 0, 0, 0);
    auto arrived = [self](engine::GameObject* instance) {
        Hero* hero = instance != nullptr ? instance->GetComponent<Hero>() : nullptr;
        if (hero == nullptr) {
            engine::Debug::LogError("Spawn PreviewHeroAssetReference is null");
            return;
        }
        if (AddressablesManager* now = AddressablesManager::Instance()) now->DontDestroyAsset(AddressableGroupType::Lobby, instance);
        LoadoutsMenu* menu = self.get();
        // The menu may have been closed or destroyed during the load. No reference to the hero has
        // been stored yet, so DestroyPreview could not find it and it has to be destroyed here.
        if (menu == nullptr || !menu->IsOpen()) {
            engine::Object::Destroy(instance);
            return;
        }
        // Stored before the call, since UpdateSkins reads _heroGameObject and returns at once
        // while it is null.
        menu->_heroGameObject = Ref<Hero>(hero);
        menu->UpdateSkins();
    };
    engine::Routine spawn = assets->InstantiateAssetCoroutine(
        AddressableGroupType::Lobby, std::move(reference), position, rotation, at, std::move(arrived));
    co_yield std::move(spawn);
    if (LoadoutsMenu* menu = self.get()) menu->_loadingPreview = false;
}

Hero* LoadoutsMenu::PreviewHero() const { return _heroGameObject.get(); }

// Does nothing but reset the reference when no hero is there. The keep-alive entry that
// LoadPreview made is removed first, while the game object can still be named.
void LoadoutsMenu::DestroyPreview()
{
    if (Hero* hero = _heroGameObject.get()) {
        if (AddressablesManager* assets = AddressablesManager::Instance()) {
            assets->RemoveDontDestroyAsset(AddressableGroupType::Lobby, hero->gameObject());
        }
        engine::Object::Destroy(hero->gameObject());
    }
    _heroGameObject = nullptr;
}

// Dresses the hero from one of two sources, then starts the weapon build. Calls made before the
// hero has arrived return without effect; the arrival callback in LoadPreview calls it again.
void LoadoutsMenu::UpdateSkins()
{
    Hero* hero = _heroGameObject.get();
    if (hero == nullptr) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    std::optional<UserSkinData> skin;
    auto items = std::make_shared<WeaponVisual::EquippedItems>();
    if (CurrentActiveLoadout) {
        skin = save.SelectedSkinData(CurrentActiveLoadout->SelectedSkin.value_or(0));
        for (auto& [type, item] : GetEquippedItems(*CurrentActiveLoadout)) {
            // Makes a copy of the item, so the map given to the weapon build does not share its
            // ItemData objects with the loadout.
            if (item) (*items)[type] = std::make_shared<ItemData>(*item);
        }
    } else {
        skin = save.SelectedSkinData();
        const auto table = save.Inventory().CurrentData();
        const std::shared_ptr<InventorySaveData> record = table ? table->GetData(true) : nullptr;
        if (record && record->EquippedItems) {
            for (const auto& [type, item] : *record->EquippedItems) {
                if (item) (*items)[type] = std::make_shared<ItemData>(*item);
            }
        }
    }
    // With no skin data the hero keeps the look it has, and the weapon is still built.
    if (skin) {
        if (auto* skins = hero->GetComponent<Skins>()) skins->SetSkin(skin->SkinId, skin->GetSelectedAttribute());
    }
    WeaponVisual* visual = RightHandVisual(*hero);
    if (visual == nullptr) return;
    // The setting says hide and GenerateWeapon is told show, hence the negation: HideHelmet true
    // gives showHelmet false.
    const bool showHelmet = !GameLocalSettings::Settings().HideHelmet;
    // GameManager hosts the weapon routine when there is one; this menu is the fallback host.
    engine::Component* host = GameManager::Instance();
    engine::Routine weapon = visual->GenerateWeapon(std::const_pointer_cast<const WeaponVisual::EquippedItems>(items), showHelmet);
    engine::Routines::Start(host != nullptr ? host : static_cast<engine::Component*>(this), std::move(weapon));
}

}  // namespace Valdrenn
