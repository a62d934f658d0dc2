/*
 * Keeps a menu hero's weapon model in step with the player's equipped items. Awake picks the model
 * builder and sets up three triggers: the inventory event, the hide-helmet setting and player-data
 * loads. They all end in BuildWeapon, which copies the equipped items and starts the builder's
 * work on the game manager. Unsubscribe undoes the event and setting hooks and may run more than
 * once.
 */
#include "ui/widgets/UIHero.h"

#include "app/GameManager.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/ItemData.h"
#include "platform/engine/GameObject.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"
#include "ui/widgets/WidgetSeams.h"

namespace Valdrenn {

// A copy starts without subscriptions: it makes its own at creation.
UIHero::UIHero(const UIHero& other)
    : engine::CopyableComponent<UIHero>(other), HeroId(other.HeroId), VirtualCamera(other.VirtualCamera),
      PreviewCamera(other.PreviewCamera), PreviewRenderTextureSize(other.PreviewRenderTextureSize),
      _renderTexture(other._renderTexture), ShopHero(other.ShopHero)
{
}

UIHero::~UIHero() { Unsubscribe(); }

void UIHero::Awake()
{
    for (Valdrenn::WeaponVisual* visual : gameObject()->GetComponentsInChildren<Valdrenn::WeaponVisual>(true)) {
        if (!visual->LeftHand) {
            WeaponVisual = engine::Ref<Valdrenn::WeaponVisual>(visual);
            break;
        }
    }
    // Callbacks capture this reference instead of the raw pointer and do nothing when get() gives
    // null.
    const engine::Ref<UIHero> self(this);
    _subscriptions.Add(VelkoCore::Seam<IWidgetServices>::Get().InventoryUpdateWeaponEvent().Subscribe([self] {
        if (UIHero* hero = self.get()) {
            hero->TryUpdateWeapon();
        }
    }));
    _helmetListener = GameLocalSettings::Settings().HideHelmetSettings.AddListener([self](bool hide) {
        if (UIHero* hero = self.get()) {
            hero->OnHideHelmetChanged(hide);
        }
    });
    PlayerSaveData::Instance().InvokeOnDataLoaded(engine::Ref<engine::Object>(this), [self] {
        if (UIHero* hero = self.get()) {
            hero->BuildWeapon(!hero->ShopHero && !GameLocalSettings::Settings().HideHelmet);
        }
    });
    TryUpdateWeapon();
}

void UIHero::OnDestroy() { Unsubscribe(); }

void UIHero::Unsubscribe()
{
    _subscriptions.Clear();
    // Zero means no listener is registered. Resetting the id lets OnDestroy and the destructor
    // both call this.
    if (_helmetListener != 0) {
        GameLocalSettings::Settings().HideHelmetSettings.RemoveListener(_helmetListener);
        _helmetListener = 0;
    }
}

void UIHero::TryUpdateWeapon()
{
    if (!WeaponVisual) {
        return;
    }
    const engine::Ref<UIHero> self(this);
    PlayerSaveData::Instance().InvokeOnDataLoadedOnce([self] {
        if (UIHero* hero = self.get()) {
            // The helmet setting is read when the data arrives, not when the rebuild was
            // requested, so a change in between counts.
            hero->BuildWeapon(!hero->ShopHero && !GameLocalSettings::Settings().HideHelmet);
        }
    });
}

void UIHero::OnHideHelmetChanged(bool hide)
{
    if (!WeaponVisual) {
        return;
    }
    // Uses the value passed to the listener. For a normal hero, hide = true gives showHelmet =
    // false.
    BuildWeapon(!ShopHero && !hide);
}

// Returns without counting a build when the builder or the inventory record is missing. A record
// without equipped items still starts a build, with an empty map.
void UIHero::BuildWeapon(bool showHelmet)
{
    Valdrenn::WeaponVisual* visual = WeaponVisual.get();
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    if (visual == nullptr || !inventory) {
        return;
    }
    auto equipped = std::make_shared<Valdrenn::WeaponVisual::EquippedItems>();
    if (inventory->EquippedItems) {
        // The builder gets new ItemData objects, not the inventory's own; an empty slot stays in
        // the map as null.
        for (const auto& [slot, item] : *inventory->EquippedItems) {
            (*equipped)[slot] = item ? std::make_shared<ItemData>(*item) : nullptr;
        }
    }
    ++_buildsStarted;
    _lastShowHelmet = showHelmet;
    StartOnGameManager(visual->GenerateWeapon(std::move(equipped), showHelmet));
}

}  // namespace Valdrenn
