// ItemInfoPanel: the reusable detail view of one item, placed inside other
// screens (inventory, crafting, upgrade, popups). ShowItem redraws it for an
// item with the host's ItemInfoSettings: header (name, rarity, item level
// with its bonus sources, power level), the main-stat row, one row per sub
// stat and per perk, the applied artifact, and the action buttons Equip,
// Store, Withdraw, Power Up, Lock and Close. The actions work on the slot
// the item was opened from (Settings.FromSlot) and change the player's
// records through the player save data; without a slot they do nothing.
//
// An item whose template id is not in the design data shows its fallback
// name, no main stat and no actions; perks with unknown ids are left out.
// The panel finds its widgets under its own object by name (see
// InventoryTemplates.cpp). Main thread only.
#pragma once

#include "items/ItemData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/inventory/ui/ItemInfoSettings.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class Blueprint;
class ItemPerkAction;

// One stat row of the panel: name, value and a roll bar.
class ItemInfoStatRow : public engine::Component {
public:
    engine::Ref<engine::ui::TextLabel> AttributeName;
    engine::Ref<engine::ui::TextLabel> AttributeValueRight;
    engine::Ref<engine::ui::TextLabel> AttributeValueLeft;
    engine::Ref<engine::ui::Image> ProgressBar;

protected:
    ItemInfoStatRow() = default;
    ItemInfoStatRow(const ItemInfoStatRow&) = default;
    void FindParts();
    void SetTexts(std::string name, std::string value, float fill);
};

class ItemInfoMainStatEntry final : public engine::CopyableComponent<ItemInfoMainStatEntry, ItemInfoStatRow> {
public:
    // The main stat, with the difference to `poweredUpMainStat` beside the
    // value when one is given.
    void SetData(const MainStat& stat, const MainStat* poweredUpMainStat);
};

class ItemInfoSubStatEntry final : public engine::CopyableComponent<ItemInfoSubStatEntry, ItemInfoStatRow> {
public:
    void SetData(const SubStat& stat);
    void SetRandomStat();
};

class ItemInfoPerkEntry final : public engine::CopyableComponent<ItemInfoPerkEntry>, public engine::ui::IPointerHandler {
public:
    // The perk shown; none for a placeholder row.
    std::shared_ptr<ItemPerkAction> Perk;
    // The row's frame and its own colour (hosts mark a row by recolouring it).
    engine::Ref<engine::ui::Image> Border;
    engine::ui::Color BorderColor = engine::ui::Color::white();
    // Called with the row when it is pressed (one listener: the host's).
    std::function<void(ItemInfoPerkEntry*)> OnPointerDownAction;

    void SetData(std::shared_ptr<ItemPerkAction> perk) { Perk = std::move(perk); }
    void DrawRandomPerk() { Perk = nullptr; }
    void SetBorderColor(const engine::ui::Color& color);
    void OnPointerDown(const engine::ui::PointerEventData&) override;
};

class ItemInfoPanel;

// The press-and-hold comparison on the panel's compare button: while held,
// the panel shows the worn item of the same type read-only with its actions
// disabled; on release it shows the item and settings it showed before.
class ItemInfoPreviewEquipped final : public engine::CopyableComponent<ItemInfoPreviewEquipped>,
                                      public engine::ui::IPointerHandler {
public:
    engine::Ref<Valdrenn::ItemInfoPanel> ItemInfoPanel;
    std::shared_ptr<ItemData> EquippedItemData, PreviewItemData;

    void Init(Valdrenn::ItemInfoPanel* infoPanel, std::shared_ptr<ItemData> equipped, std::shared_ptr<ItemData> preview);
    void OnPointerDown(const engine::ui::PointerEventData&) override;
    void OnPointerUp(const engine::ui::PointerEventData&) override;

private:
    ItemInfoSettings _settings;
    bool _held = false;
};

class ItemInfoPanel final : public engine::CopyableComponent<ItemInfoPanel> {
public:
    // The item of the last ShowItem, and its settings.
    std::shared_ptr<ItemData> Data;
    ItemInfoSettings Settings;
    bool IsPreviewing = false;

    // Widgets, found under the panel's object at creation.
    engine::Ref<engine::ui::TextLabel> ItemNameText, RarityText, UpgradeLevelText, PowerLevelText;
    engine::Ref<engine::ui::Button> CloseButton, LockButton, PreviewEquippedButton, EquipItemButton,
        PowerUpItemButton, StoreItemButton, WithdrawItemButton, DetailsStatsButton, SimpleStatsButton;
    engine::Ref<engine::GameObject> MainStatRoot, SubStatsRoot, PerksRoot, ArtifactPreviewRoot;
    // The stat detail level: the detailed view carries the sub stats.
    engine::Ref<engine::GameObject> DetailedStatsRoot, SimpleStatsRoot;
    // Shown while a host marks the panel as picked.
    engine::Ref<engine::GameObject> SelectionBorder;
    engine::Ref<ItemInfoMainStatEntry> MainStatEntry;
    engine::Ref<engine::ui::TextLabel> ArtifactPreviewItemLevelText;
    // Row templates (set by the screen's layout).
    engine::Prefab ItemInfoSubStatEntryPrefab;
    engine::Prefab ItemInfoPerkEntryPrefab;

    // Finds the widgets and wires the buttons; once (hosts may call it
    // before the panel's object was first active).
    void Awake() override;

    // Redraws the panel for `itemData` (a copy is kept) with `settings`.
    // A PowerUpItemPreviewOffset other than 0 shows the main stat's change
    // and placeholder rows for the perk slots that many more power-up levels
    // unlock.
    void ShowItem(const ItemData& itemData, ItemInfoSettings settings);
    // The item a blueprint makes: its template's name and main stat at the
    // highest level of `itemLevelRange`, the range, and one "Random Stat"
    // row per sub stat of its rarity; no actions.
    void ShowBlueprint(const Blueprint& blueprint, glm::ivec2 itemLevelRange, BlueprintInfoSettings settings);
    void Cleanup();
    void HookCloseButton(std::function<void()> action) { _closeHook = std::move(action); }
    void TryUpdateSelectedSlot();

    void CloseClicked();
    void EquipClicked();
    void StoreItemClicked();
    void WithDrawItemClicked();
    void LockClicked();
    void PowerUpClicked();
    // Switch the stat detail level of every panel (a per-user preference).
    void ShowSimpleStats();
    void ShowDetailedStats();

    // The rows made by the last ShowItem.
    const std::vector<engine::Ref<ItemInfoSubStatEntry>>& SubStatRows() const { return _subStatRows; }
    const std::vector<engine::Ref<ItemInfoPerkEntry>>& PerkRows() const { return _perkRows; }

    // "Item Level {0}" followed by the coloured bonus sources, " (+5/2)".
    static std::string UpgradeLevelLine(std::int32_t itemLevel, std::int32_t powerUp, std::int32_t talent,
        std::int32_t perk, std::int32_t artifact);

private:
    void ApplyStatsView(bool detailed);
    void ApplyStoredStatsView();
    void ToggleLock();
    std::shared_ptr<ItemData> SlotItem() const;

    // Set-up state that a copy of the panel (Instantiate) does not inherit:
    // the copy finds its own widgets.
    struct NotCopied {
        bool value = false;
        NotCopied() = default;
        NotCopied(const NotCopied&) {}
        NotCopied& operator=(const NotCopied&) { return *this; }
    };
    NotCopied _setUp;
    std::function<void()> _closeHook;
    bool _subStatsShown = true;
    std::vector<engine::Ref<ItemInfoSubStatEntry>> _subStatRows;
    std::vector<engine::Ref<ItemInfoPerkEntry>> _perkRows;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
