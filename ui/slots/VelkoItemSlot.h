// VelkoItemSlot and VelkoEquipSlot: the slots that show an owned item. The
// item slot is a cell of the inventory and storage grids and of item
// pickers; the equipment slot stands for one equipment position of the
// hero. Both draw the item's icon on a rarity-coloured frame with its power
// level, the lock marker and padlock, and a "+{0}" bonus for item levels
// gained from power-ups, talents and perks, kept current while the shown
// item is powered up. They pulse a selection border and a same-type marker;
// the item slot also shows a check mark and a new-item marker. Screens
// decide what is selected; the slots only draw it.
//
// Sprite loads finish later; each completion checks that the slot still
// holds an item (or is still empty) before it touches the background. The
// power-up subscription ends with Assign(none), Unassign and the slot.
// Main thread only.
#pragma once

#include "items/ItemData.h"
#include "platform/engine/Coroutine.h"
#include "ui/slots/VelkoSlot.h"

#include <optional>

namespace Valdrenn {

// What both item slots share; T is the concrete slot.
template <class T>
class ItemSlotCommon : public VelkoSlot<T, ItemData> {
public:
    engine::Ref<engine::ui::TextLabel> ItemLevelPowerUpText;
    engine::Ref<engine::GameObject> IsLockedItemRoot;
    engine::Ref<engine::ui::Image> BorderImage;
    engine::Ref<engine::ui::Image> PowerLevelBorder;
    engine::ui::Color OriginalBorderColor = engine::ui::Color::white();
    engine::Ref<engine::ui::Image> LockImage;
    engine::Ref<engine::ui::Image> SlotImage;
    engine::Ref<engine::ui::Image> SelectedBorder;
    engine::Ref<engine::ui::Image> SimilarSlotSelectedIcon;
    engine::ui::Color TargetBorderColor = engine::ui::Color::white();
    float PingPongDuration = 1.0f;
    engine::ui::Color StartingBorderColor = engine::ui::Color::white();
    engine::Ref<engine::GameObject> PowerLevelRoot;
    engine::Ref<engine::ui::TextLabel> PowerLevelText;
    bool IsSelected = false;

    // Highlights the slot when it holds an item whose template has `type`.
    void UpdateSelectedItemType(std::optional<ItemTypes> type);
    // The power-up handler: redraws the bonus and power level when `item`
    // equals the shown item.
    void UpdatePowerUpText(ItemData& item);
    bool PowerUpSubscribed() const { return _powerUp.token().id != 0; }
    bool SelectionPulsing() const { return _animationCoroutine.running(); }
    bool SimilarPulsing() const { return _similarAnimationCoroutine.running(); }

    void OnDestroy() override;

protected:
    ItemSlotCommon() = default;
    ItemSlotCommon(const ItemSlotCommon& other);

    void OnTooltip(bool) override {}
    // Steps 1, 2, 4, 5 and 6 of drawing an item (frames, power level, lock,
    // icon, bonus).
    void DrawItem(ItemData& item, bool showLockMarker);
    void DrawBonus(ItemData& item);
    void StopPowerUp();
    void SetSelection(bool selected, bool showBorder);
    void LoadBorderSprite(Rarities rarity, bool whenAssigned, bool whiteOnLoad);
    void StartPulse(engine::Coroutine& handle, engine::ui::Image* graphic);
    void StopPulse(engine::Coroutine& handle, engine::ui::Image* graphic);

    engine::Coroutine _animationCoroutine;
    engine::Coroutine _similarAnimationCoroutine;
    engine::EventSubscription _powerUp;
};

class VelkoItemSlot final : public engine::CopyableComponent<VelkoItemSlot, ItemSlotCommon<VelkoItemSlot>> {
public:
    engine::Ref<engine::GameObject> IsNewItemRoot;
    engine::Ref<engine::GameObject> IsUnavailableItemRoot;
    engine::Ref<engine::GameObject> EquippedSlotRoot;
    engine::Ref<engine::GameObject> SelectedCheckMark;

    // Draws the item; false (nothing changed, no event) for an item equal to
    // the shown one and for none.
    bool Assign(std::shared_ptr<ItemData> item);
    void Unassign() override;
    void SetSelected(bool selected, bool showCheckMark, bool showBorder);
    void ShowCurrentEquippedToolTip() {}

    bool LockIgnoresArguments() const override { return true; }
    void Start() override;
};

class VelkoEquipSlot final : public engine::CopyableComponent<VelkoEquipSlot, ItemSlotCommon<VelkoEquipSlot>> {
public:
    ItemTypes equipType = ItemTypes::Helmet;
    bool IgnoreLockState = false;

    // Draws the item and raises OnAssign (also for an equal item); false
    // for none.
    bool Assign(std::shared_ptr<ItemData> item);
    void Unassign() override;
    void SetSelected(bool selected, bool showCheckMark, bool showBorder);
    void ShowSelectedItemTooltip() {}

    void Start() override;
};

}  // namespace Valdrenn
