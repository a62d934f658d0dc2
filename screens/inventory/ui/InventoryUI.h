// InventoryUI: the inventory screen. Six equipment slots, a grid of item
// slots over the inventory or the storage list of the player's inventory
// record (two tabs), the item information panel of the selected slot, the
// skill slots and the fill text. Selecting a grid item shows it in the
// panel, whose actions (equip, store, withdraw, lock) change the record
// through the player save data; the next save of dirty tables sends it.
//
// Grid rebuilds are requested (SortItemSlots) and run at the end of the
// frame on the game manager's object, so a hide in the same frame does not
// stop them; a rebuild that puts another item into the selected slot clears
// the selection, so the panel never offers actions on an item it does not
// show. The screen finds its widgets under its own object by name
// (InventoryTemplates.cpp builds the layout). One instance, reached through
// UIManager::GetMenu or Current(). Main thread only.
#pragma once

#include "combat/records/UnitStatsData.h"
#include "items/ItemData.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Audio.h"
#include "screens/inventory/Fwd.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct InventorySaveData;
class ShopProductData;
class VelkoItemSlot;
class VelkoEquipSlot;
class VelkoSkillSlot;
class VelkoSlotBase;
class CharacterStatEntry;
class CreditInfo;
class Hero;

class InventoryUI final : public engine::CopyableComponent<InventoryUI, UIMenu> {
public:
    std::string StorageSlotGuid = "STORAGE_SLOT";

    // Layout (found at set-up).
    std::vector<engine::Ref<VelkoEquipSlot>> EquipmentSlots;
    engine::Ref<engine::ui::Button> StorageButton, InventoryButton, PowerUpButton, CloseInventoryButton,
        ShowInventoryButton, SkillsButton, CloseStatsInfoButton, OpenStatsInfoButton, SellButton, CancelSellButton, SettingsButton,
        OptimizeGearButton, LoadoutsButton, UtilityButton, ParagonButton;
    // Opens the plain skill loadout screen (slot order, Save and Close).
    engine::Ref<engine::ui::Button> SkillLoadoutButton;
    // Open the pet or the appearance screen in place of this one.
    engine::Ref<engine::ui::Button> PetButton, AppearanceButton;
    // Opens the help screen (ShowHelpWindow).
    engine::Ref<engine::ui::Button> HelpButton;
    // The screen's currency bar: gold, mutated coins, scrap and power cores.
    engine::Ref<Valdrenn::CreditInfo> CreditInfo;
    engine::Ref<engine::ui::Image> StorageButtonImage, InventoryButtonImage;
    engine::Ref<engine::GameObject> SellGroupTransform, PlayerStatsDetailsRectTransform, EquippedItemsRectTransform,
        ItemInfoRectTransform;
    std::vector<engine::Ref<engine::GameObject>> InventoryExpanders;
    engine::Ref<engine::Transform> SlotGrid;
    engine::Prefab ItemSlot;
    engine::Ref<engine::ui::TextLabel> InventoryText, PowerLevelChangeText;
    std::vector<engine::Ref<engine::ui::TextLabel>> CharacterNameTexts, CharacterLevelTexts;
    engine::Ref<Valdrenn::ItemInfoPanel> ItemInfoPanel;
    engine::Ref<engine::ui::CanvasGroup> ItemInfoPanelCanvasGroup;
    engine::ui::Color TabSelectedColor = engine::ui::Color::white();
    engine::ui::Color TabDeselectedColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::shared_ptr<engine::AudioClip> EquipAudio, ItemLockAudio, SellAudio;
    // The rarity switches of sell mode (Common, Rare, Epic, Legendary).
    engine::Ref<engine::ui::Toggle> CommonQualityToggle, RareQualityToggle, EpicQualityToggle, LegendaryQualityToggle;
    std::vector<engine::Ref<VelkoSkillSlot>> ActiveSkillSlots, PassiveSkillSlots;
    // The selected skin's and pet's passives; a press opens their screen.
    engine::Ref<VelkoSkillSlot> SkinPassiveSkillSlot, PetPassiveSkillSlot;

    // Run-time state.
    engine::Ref<VelkoSlotBase> LastSelectedSlot;
    engine::Ref<VelkoEquipSlot> SelectedEquipSlot;
    bool IsLoading = false;
    bool SellMode = false;
    bool InventoryWithStats = false;
    InventoryTab CurrentInventoryTab = InventoryTab::Inventory;

    // Raised when the worn gear changed (menu hero models rebuild their
    // weapon), and after every grid rebuild.
    engine::Event<> UpdateWeaponEvent;
    engine::Event<> OnItemsSorted;

    // The set-up screen instance; null before set-up.
    static InventoryUI* Current();

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    const std::vector<engine::Ref<VelkoItemSlot>>& ItemSlots() const { return _itemSlots; }

    // Entry points of other screens.
    void LoadInventory(InventorySaveData& saveData);
    void RefreshView();
    void UpdateCurrentTab();
    void UpdateVisuals();
    // Closes every other screen and opens this one (the road of screens that
    // find the inventory full).
    static void ShowManageInventory();
    // The list of the current tab.
    std::vector<ItemData> CurrentInventoryItems(InventorySaveData& saveData) const;
    // Recomputes the derived data of every owned item (worn, inventory and
    // storage) with perk regeneration, in the cached inventory record; the
    // table is marked dirty only when a stored member changed (a power-up
    // level clamped to the design maximum, a perk index set).
    void UpdateAllItems();
    // The help screen, and the inventory settings screen.
    void ShowHelpWindow();
    void ShowInventorySettings();

    void ShowInventoryTab();
    void ShowStorageTab();

    // Grid and selection.
    void SortItemSlots(const InventorySaveData& saveData);
    void OpenInventory();
    bool CloseSlotInventory();
    void OnInventoryItemClicked(VelkoItemSlot* slot);
    void OnEquipmentItemClicked(VelkoEquipSlot* slot);
    void ShowSelectedItem(VelkoSlotBase* slot);
    void HideSelectedItem();
    // Rebuilds run so far (end-of-frame runs included).
    int RebuildCount() const { return _rebuilds; }

    // The equipment slot of `type`; null when the layout has none.
    VelkoEquipSlot* EquipmentSlotFor(ItemTypes type) const;

    // Skill slots: each slot's unlock rule from the design data (a slot past
    // the list gets the open None rule), then the stored loadout drawn into
    // them.
    void RedrawSlots();
    // The click of a slot logs it; an open slot opens the skill picker on
    // that slot (the picker's own row then stores the pick).
    void OnClickSkill(VelkoSkillSlot* slot, bool activeSkill);
    void ShowSkills();

    // Stats panel and hero models (InventoryStats.cpp). The hero template
    // (CachedHeroPrefab) serves only for stat computation; the preview
    // hero is the visible model. Both are loaded once, when the screen
    // opens, by TryLoadHero on the screen object.
    engine::Ref<Hero> CachedHeroPrefab;
    engine::Ref<engine::Transform> heroPositionTransform;
    engine::Ref<engine::Transform> CharacterStatContentRectTransform, CharacterMainStatContentRectTransform;
    engine::Prefab CharacterStatPrefab;
    std::vector<engine::Ref<CharacterStatEntry>> statBlocks;
    engine::Ref<engine::ui::TextLabel> PowerLevelText, PowerLevelChangeMainText, PowerLevelPlayerStatsText;
    engine::Ref<engine::GameObject> SimpleStatsRoot, DetailsStatsRoot;
    engine::Ref<engine::ui::Button> SimpleStatsButton, DetailedStatsButton;
    // The hero's stats with the worn gear, from the last UpdateStats.
    std::optional<UnitStatsData> LastUnitStats;

    // Recomputes the rows: the worn gear against the gear with the selected
    // grid item in its slot. Nothing before the player data and the hero
    // template are loaded.
    void UpdateStats();
    void ShowSimpleStats();
    void ShowDetailedStats();
    void DetailStatsChanged(int value);
    // The preview hero; null until it was spawned.
    Hero* PreviewHero() const;

    // The hero's looks (InventoryAppearance.cpp). UpdateSkins binds the
    // preview hero to the skin screens; the appearance button opens the
    // appearance screen on the hub's hero in place of this one.
    void UpdateSkins();
    void OpenAppearance();
    static engine::Routine TryLoadHero(engine::Ref<InventoryUI> self);

    // Sell mode (InventorySell.cpp). The sell button enters it, and a second
    // press confirms the marked items through the sell popup; the cancel
    // button, the storage tab, closing the expanded view, an equipment-slot
    // press and the screen's closing leave it. Items a saved build holds
    // are protected unless the inventory record's switch is off.
    void StartSellClicked();
    void CancelSellClicked();
    void OnToggleValueChanged(bool value, Rarities rarity);
    // Shows the popup of the sale of the slots' items and sells on "YES";
    // onCallback (optional) gets true after a sale and false after "NO".
    void ShowSellItemPopup(const std::vector<VelkoItemSlot*>& slotsToSell, const std::vector<ItemData>& sellItems,
        std::function<void(bool)> onCallback);
    // Gear optimizer and slot purchase (InventoryOptimizer.cpp). The
    // optimizer offers to wear the strongest owned item of every slot, then
    // offers to highlight items that would beat the worn ones once
    // upgraded. A press on a locked grid slot offers one more slot of the
    // current tab for the premium currency.
    void OptimizeGearClicked();
    void CheckForUpgradableItems(const std::vector<ItemData>& items);
    void OnRequestPurchaseSlotClicked(VelkoItemSlot* slot);
    // The product a slot purchase of `tab` shows and pays.
    std::shared_ptr<ShopProductData> SlotProduct(InventoryTab tab) const;
    // The switch of a rarity; null for Mythic and None.
    engine::ui::Toggle* QualityToggle(Rarities rarity) const;

private:
    // From the request's own copy of the record (joining its lists sets
    // the copy's sizes).
    void RebuildGrid(InventorySaveData& record);
    void AssignUpdateWeapon();
    void WriteInventoryFill(const InventorySaveData& record);
    void SetUpStats();
    void SetUpLooks();
    // The skin's first passive (kept when it has none) and the pet's (the
    // slot hidden without one).
    void DrawSkinAndPetSlots();
    CharacterStatEntry* Stats(const std::string& label, engine::Transform* parent);
    void WireSellMode();
    void OnSellSlotClicked(VelkoItemSlot* slot);
    void ContinueSell(VelkoItemSlot* slot);
    void Sell(const std::vector<VelkoItemSlot*>& slotsToSell, const std::vector<ItemData>& sellItems,
        const std::function<void(bool)>& onCallback);
    static engine::Routine ShowDelayedModal();
    static engine::Routine SortNextFrame(engine::Ref<InventoryUI> self);
    static engine::Routine StartShowPopup(engine::Ref<InventoryUI> self, std::vector<ItemData> candidates);
    void HighlightItems(const std::vector<ItemData>& candidates);
    static engine::Routine RebuildAtEndOfFrame(engine::Ref<InventoryUI> self, std::shared_ptr<InventorySaveData> record);

    std::vector<engine::Ref<VelkoItemSlot>> _itemSlots;
    // The one click handler of each grid slot.
    std::vector<WidgetSubscriptions> _slotClicks;
    WidgetSubscriptions _subscriptions;
    int _rebuilds = 0;
    engine::Ref<Hero> _heroGameObject;
    bool _loadingHero = false;
};

}  // namespace Valdrenn
