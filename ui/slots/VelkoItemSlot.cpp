/*
 * Draws an item into the inventory slot and the equipment slot, which share their drawing,
 * selection and pulse code through ItemSlotCommon. Assign stores the item in Data first and then
 * draws it; icon and border sprites come through callbacks that check the slot's state again
 * before touching it. While an item is shown, a subscription to the player's power-up event keeps
 * its bonus and power level current. The border pulses run on the game manager's object, so the
 * slot has to stop them itself when it is destroyed.
 */
#include "ui/slots/VelkoItemSlot.h"

#include "app/gamedata/GameDataAccessors.h"
#include "app/GameManager.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/GameObject.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/SlotShow.h"

namespace Valdrenn {

namespace {

engine::ui::Color ToEngine(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The rarity's frame colour of the design data (white without it).
engine::ui::Color RarityColor(Rarities rarity)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> record = data ? data->GameManager() : nullptr;
    return record ? ToEngine(record->GetColor(rarity)) : engine::ui::Color::white();
}

using slots::Show;

}  // namespace

// ------------------------------------------------------------- shared ---

template <class T>
ItemSlotCommon<T>::ItemSlotCommon(const ItemSlotCommon& other)
    : VelkoSlot<T, ItemData>(other), ItemLevelPowerUpText(other.ItemLevelPowerUpText),
      IsLockedItemRoot(other.IsLockedItemRoot), BorderImage(other.BorderImage), PowerLevelBorder(other.PowerLevelBorder),
      OriginalBorderColor(other.OriginalBorderColor), LockImage(other.LockImage), SlotImage(other.SlotImage),
      SelectedBorder(other.SelectedBorder), SimilarSlotSelectedIcon(other.SimilarSlotSelectedIcon),
      TargetBorderColor(other.TargetBorderColor), PingPongDuration(other.PingPongDuration),
      StartingBorderColor(other.StartingBorderColor), PowerLevelRoot(other.PowerLevelRoot),
      PowerLevelText(other.PowerLevelText), IsSelected(other.IsSelected)
{
}

// Data must already hold the item when this runs: the icon callback remembers Data as the item it
// was requested for and drops the sprite if Data points to another object by then.
template <class T>
void ItemSlotCommon<T>::DrawItem(ItemData& item, bool showLockMarker)
{
    const engine::ui::Color rarity = RarityColor(item.Rarity);
    if (BorderImage) BorderImage->SetColor(rarity);
    if (PowerLevelBorder) PowerLevelBorder->SetColor(rarity);
    Show(PowerLevelRoot, true);
    if (PowerLevelText) PowerLevelText->SetText(engine::StringFormat("{0}", item.GetPowerLevel()));
    // showLockMarker governs only this marker; the lock image below gets its locked or unlocked
    // sprite either way.
    Show(IsLockedItemRoot, showLockMarker && item.IsLocked);
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && LockImage) {
        VelkoCore::AddressablesExtensions::SetSprite(
            item.IsLocked ? manager->LockedSpriteAssetReference : manager->UnlockedSpriteAssetReference, LockImage.get());
    }
    if (UIManager* manager = UIManager::Instance()) {
        const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab();
        const engine::AssetReferenceSpritePtr icon = prefab ? manager->GetItemSprite(prefab->InternalName) : nullptr;
        const engine::ui::Color tint = ToEngine(item.IconColor());
        const engine::Ref<T> self(static_cast<T*>(this));
        const std::shared_ptr<ItemData> shown = this->Data;
        VelkoCore::AddressablesExtensions::SetAction(icon, this, [self, shown, tint](engine::Sprite* sprite) {
            // Only the item still shown gets its icon.
            if (self && sprite != nullptr && self->Data == shown) self->SetSprite(sprite, tint);
        });
    }
    DrawBonus(item);
}

// Without the bonus label nothing is subscribed, so the slot does not follow later power-ups.
template <class T>
void ItemSlotCommon<T>::DrawBonus(ItemData& item)
{
    if (!ItemLevelPowerUpText) return;
    // Subscribed once: the previous subscription goes first.
    _powerUp = {};
    // Assigning over a live subscription would create the new one before the old one is dropped,
    // hence the reset above. The handler captures this, so the subscription must not outlive the
    // slot; OnDestroy drops it.
    _powerUp = PlayerSaveData::Instance().ItemPowerUpEvent.Subscribe([this](ItemData& changed) { UpdatePowerUpText(changed); });
    // The three sources are summed: 2 + 1 + 0 shows "+3", while a sum of zero or less hides the
    // label.
    const std::int32_t bonus = item.PowerUpItemLevel + item.TalentItemLevel() + item.PerkItemLevel();
    if (bonus >= 1) {
        ItemLevelPowerUpText->SetText(engine::StringFormat("+{0}", bonus));
        Show(ItemLevelPowerUpText, true);
    } else {
        Show(ItemLevelPowerUpText, false);
    }
}

// The event reports whichever item changed, so items other than the shown one are filtered out
// here. The match uses ItemData's own equality, not the pointer, and the numbers are read from the
// item passed in.
template <class T>
void ItemSlotCommon<T>::UpdatePowerUpText(ItemData& item)
{
    if (!this->Data || !(*this->Data == item) || !ItemLevelPowerUpText) return;
    const std::int32_t bonus = item.PowerUpItemLevel + item.TalentItemLevel() + item.PerkItemLevel();
    if (bonus >= 1) {
        ItemLevelPowerUpText->SetText(engine::StringFormat("+{0}", bonus));
        Show(ItemLevelPowerUpText, true);
    } else {
        Show(ItemLevelPowerUpText, false);
    }
    if (PowerLevelText) PowerLevelText->SetText(engine::StringFormat("{0}", item.GetPowerLevel()));
}

template <class T>
void ItemSlotCommon<T>::StopPowerUp()
{
    _powerUp = {};
}

// whenAssigned is the state the slot must still be in when the sprite arrives: true for an item's
// border, false for the empty one. With no manager, image or sprite for the rarity, the current
// sprite stays. whiteOnLoad reveals an image that the caller made clear while waiting.
template <class T>
void ItemSlotCommon<T>::LoadBorderSprite(Rarities rarity, bool whenAssigned, bool whiteOnLoad)
{
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr || !SlotImage) return;
    const auto found = manager->RarityBorderAssetReference.find(rarity);
    if (found == manager->RarityBorderAssetReference.end() || !found->second) return;
    const engine::Ref<T> self(static_cast<T*>(this));
    VelkoCore::AddressablesExtensions::SetAction(found->second, this, [self, whenAssigned, whiteOnLoad](engine::Sprite* sprite) {
        // A late sprite never overwrites a newer state of the other kind.
        if (!self || !self->SlotImage || sprite == nullptr || self->IsAssigned() != whenAssigned) return;
        self->SlotImage->SetSprite(sprite);
        if (whiteOnLoad) self->SlotImage->SetColor(engine::ui::Color::white());
    });
}

template <class T>
void ItemSlotCommon<T>::StartPulse(engine::Coroutine& handle, engine::ui::Image* graphic)
{
    // Stops a pulse already on this handle, so repeated calls never stack two on one image. The
    // null graphic leaves the colour alone, and the new pulse starts from whatever colour is
    // showing.
    StopPulse(handle, nullptr);
    GameManager* game = GameManager::Instance();
    if (game == nullptr || graphic == nullptr) return;
    // A ping-pong that starts itself again until stopped; run on the game
    // manager's object so it does not depend on the slot's activity.
    struct Pulse {
        // A static function with by-value parameters: the coroutine keeps its own copies and never
        // reads the slot. The loop ends once the image is gone, and changes to the slot's duration
        // or target colour count only from the next start.
        static engine::Routine Run(engine::Ref<engine::ui::Image> image, float duration, engine::ui::Color target)
        {
            while (image) {
                co_yield VelkoCore::CoroutineExtensions::LerpColor(image.get(), duration, image->color(), target, true);
            }
        }
    };
    handle = game->StartCoroutine(Pulse::Run(engine::Ref<engine::ui::Image>(graphic), PingPongDuration, TargetBorderColor));
}

template <class T>
void ItemSlotCommon<T>::StopPulse(engine::Coroutine& handle, engine::ui::Image* graphic)
{
    if (handle.running()) {
        if (GameManager* game = GameManager::Instance()) game->StopCoroutine(handle);
    }
    handle = {};
    // A pulse can be stopped halfway through a fade, so the resting colour is put back here.
    // Callers pass null to leave the image untouched.
    if (graphic != nullptr) graphic->SetColor(StartingBorderColor);
}

template <class T>
void ItemSlotCommon<T>::SetSelection(bool selected, bool showBorder)
{
    // Recorded even when showBorder is false, so a slot can be selected without a visible border.
    IsSelected = selected;
    Show(SelectedBorder, showBorder && selected);
    if (selected && showBorder) {
        StartPulse(_animationCoroutine, SelectedBorder.get());
    } else {
        StopPulse(_animationCoroutine, SelectedBorder.get());
    }
}

// Highlights the slot when its item is of the given type. No type, an empty slot or an item
// without a prefab turns the highlight off and stops its pulse.
template <class T>
void ItemSlotCommon<T>::UpdateSelectedItemType(std::optional<ItemTypes> type)
{
    bool highlighted = false;
    if (this->Data && type) {
        const std::shared_ptr<ItemPrefabData> prefab = this->Data->GetPrefab();
        highlighted = prefab && prefab->ItemType == *type;
    }
    Show(SimilarSlotSelectedIcon, highlighted);
    if (highlighted) {
        StartPulse(_similarAnimationCoroutine, SimilarSlotSelectedIcon.get());
    } else {
        StopPulse(_similarAnimationCoroutine, SimilarSlotSelectedIcon.get());
    }
}

template <class T>
void ItemSlotCommon<T>::OnDestroy()
{
    _powerUp = {};
    // These run on the game manager's object and would go on after the slot is gone. Null is
    // passed because the images need no colour reset at this point.
    StopPulse(_animationCoroutine, nullptr);
    StopPulse(_similarAnimationCoroutine, nullptr);
}

// ----------------------------------------------------------- item slot ---

void VelkoItemSlot::Start()
{
    VelkoSlot<VelkoItemSlot, ItemData>::Start();
    Show(SimilarSlotSelectedIcon, false);
}

// Returns true only when a new item was drawn. Passing none clears a filled slot but still returns
// false and does not raise OnAssign.
bool VelkoItemSlot::Assign(std::shared_ptr<ItemData> item)
{
    if (!item) {
        if (!Data) return false;
        Data = nullptr;
        if (ItemLevelPowerUpText) {
            StopPowerUp();
            Show(ItemLevelPowerUpText, false);
        }
        LoadBorderSprite(Rarities::None, false, false);
        if (SlotImage) SlotImage->SetColor(RarityBorderColorOf(Rarities::None));
        return false;
    }
    // An equal item is not drawn again, so calling Assign with it does not refresh values that
    // changed in the meantime.
    if (Data && *Data == *item) return false;
    std::shared_ptr<ItemData> previous = std::move(Data);
    Data = item;
    DrawItem(*item, true);
    LoadBorderSprite(item->Rarity, true, false);
    if (SlotImage) SlotImage->SetColor(RarityBorderColorOf(item->Rarity));
    Show(IsNewItemRoot, item->IsNew);
    // Raised last, so listeners find the slot fully drawn. previous is null if the slot was empty.
    OnAssign().Invoke(this, previous);
    return true;
}

void VelkoItemSlot::Unassign()
{
    VelkoSlot<VelkoItemSlot, ItemData>::Unassign();
    Show(ItemLevelPowerUpText, false);
    Show(IsNewItemRoot, false);
    Show(IsLockedItemRoot, false);
    Show(LockImage, false);
    if (BorderImage) BorderImage->SetColor(OriginalBorderColor);
    Show(PowerLevelRoot, false);
    LoadBorderSprite(Rarities::None, false, false);
    if (SlotImage) SlotImage->SetColor(RarityBorderColorOf(Rarities::None));
    StopPowerUp();
}

void VelkoItemSlot::SetSelected(bool selected, bool showCheckMark, bool showBorder)
{
    Show(SelectedCheckMark, showCheckMark && selected);
    SetSelection(selected, showBorder);
}

// ------------------------------------------------------ equipment slot ---

void VelkoEquipSlot::Start()
{
    VelkoSlot<VelkoEquipSlot, ItemData>::Start();
    Show(SimilarSlotSelectedIcon, false);
    Show(ItemLevelPowerUpText, false);
}

// Unlike the item slot, this has no equality check: assigning the same item again redraws it and
// raises OnAssign again. Only none returns false.
bool VelkoEquipSlot::Assign(std::shared_ptr<ItemData> item)
{
    if (!item) {
        Data = nullptr;
        if (ItemLevelPowerUpText) {
            StopPowerUp();
            Show(ItemLevelPowerUpText, false);
        }
        if (SlotImage) SlotImage->SetColor(engine::ui::Color::white());
        LoadBorderSprite(Rarities::None, false, false);
        return false;
    }
    std::shared_ptr<ItemData> previous = std::move(Data);
    Data = item;
    // Hides the image until the new border sprite arrives and turns it white. This has to come
    // before the load, or it could hide a sprite that was already delivered.
    if (SlotImage) SlotImage->SetColor(engine::ui::Color::clear());
    LoadBorderSprite(item->Rarity, true, true);
    DrawItem(*item, !IgnoreLockState);
    OnAssign().Invoke(this, previous);
    return true;
}

void VelkoEquipSlot::Unassign()
{
    VelkoSlot<VelkoEquipSlot, ItemData>::Unassign();
    Show(LockImage, false);
    Show(PowerLevelRoot, false);
    Show(ItemLevelPowerUpText, false);
    if (BorderImage) BorderImage->SetColor(OriginalBorderColor);
    // Cleared before the load for the same reason as in Assign; the empty border's sprite turns it
    // white again.
    if (SlotImage) SlotImage->SetColor(engine::ui::Color::clear());
    LoadBorderSprite(Rarities::None, false, true);
    StopPowerUp();
}

// The check mark argument is ignored; only the border shows the selection here.
void VelkoEquipSlot::SetSelected(bool selected, bool, bool showBorder)
{
    SetSelection(selected, showBorder);
}

// The member templates are defined in this source file, so other sources can link to them only
// through these instantiations. A further slot type built on ItemSlotCommon needs its own line.
template class ItemSlotCommon<VelkoItemSlot>;
template class ItemSlotCommon<VelkoEquipSlot>;

}  // namespace Valdrenn
