// ItemInfoPanel: the reusable detail view of one item, placed inside other
// screens (inventory, crafting, upgrade, popups). ShowItem redraws it for an
// item with the host's ItemInfoSettings: header (name, rarity with its
// colour and frame, icon, item level with its bonus sources, power level),
// the main-stat row with the weapon numbers of a weapon body, one row per
// sub stat and per perk (each perk row with its tooltip), the applied
// artifact, the item effect of the item's blueprint, and the action buttons
// Equip, Store, Withdraw, Power Up, Lock and Close. ShowBlueprint shows what
// a blueprint makes over a level range: sampled main-stat range, the ranges
// of its guaranteed sub stats and "Random Stat" rows for the rest. The actions work on the slot
// the item was opened from (Settings.FromSlot) and change the player's
// records through the player save data; without a slot they do nothing.
//
// An item whose template id is not in the design data shows its fallback
// name, no main stat and no actions; perks with unknown ids are left out.
// The panel finds its widgets under its own object by name (see
// InventoryTemplates.cpp). Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "items/ItemData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/inventory/ui/ItemInfoSettings.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <glm/vec2.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class Blueprint;
class ItemEffectAction;
class ItemPerkAction;
class ItemPrefabData;

// One stat row of the panel: name, one value (or a range as two values), a
// roll bar that fills over half a second, and a hover tooltip made on first
// use (disabled; only a range row enables it).
class ItemInfoStatRow : public engine::Component {
public:
    engine::Ref<engine::ui::TextLabel> AttributeName;
    engine::Ref<engine::ui::TextLabel> AttributeValueRight;
    engine::Ref<engine::ui::TextLabel> AttributeValueLeft;
    engine::Ref<engine::ui::Image> ProgressBar;

    // The row's own hover tooltip (made disabled when missing).
    engine::ui::HoverTooltip* Tooltip();
    // "<b>" + name + "</b> can range between <color=#00ff00ff>" + left +
    // "</color> and <color=#00ff00ff>" + right + "</color>".
    static std::string RangeTooltipText(const std::string& name, const std::string& left, const std::string& right);

protected:
    ItemInfoStatRow() = default;
    ItemInfoStatRow(const ItemInfoStatRow& other);
    void FindParts();
    // The name bound to `id` (none: plain text), one value shown, the bar
    // to `fill`, the tooltip off.
    void ShowName(std::string name, const VelkoLocalizationId& id);
    void ShowOneValue(float fill);
    // Both values, the bar full, the tooltip naming the range.
    void ShowRange(const std::string& left, const std::string& right);

private:
    engine::Ref<engine::ui::HoverTooltip> _tooltip;
};

class ItemInfoMainStatEntry final : public engine::CopyableComponent<ItemInfoMainStatEntry, ItemInfoStatRow> {
public:
    // The main stat counting up to its value, with the difference to
    // `poweredUpMainStat` beside it when one is given.
    void SetData(const MainStat& stat, const MainStat* poweredUpMainStat);
    // The range from the lowest to the highest sample. A Damage stat (a
    // range already) shows the highest sample alone.
    void SetDataMinMax(const MainStat& minStat, const MainStat& maxStat);
};

class ItemInfoSubStatEntry final : public engine::CopyableComponent<ItemInfoSubStatEntry, ItemInfoStatRow> {
public:
    void SetData(const SubStat& stat, const SubStat* poweredUp = nullptr);
    // The stat's MinMaxValue as a range.
    void SetDataMinMax(const SubStat& subStat);
    void SetRandomStat();
};

// The press-and-hold tooltip of a perk row: on pointer down it shows the
// perk's title and description ("~" title, line break, "`" body: the style
// sheet's title and body marks; the item group's default texts for a
// placeholder row), on pointer up it hides. Each pointer event is raised
// again after that handling, for the host.
class ItemPerkTooltip final : public engine::CopyableComponent<ItemPerkTooltip>, public engine::ui::IPointerHandler {
public:
    // The perk shown; none for a placeholder row.
    std::shared_ptr<ItemPerkAction> Perk;
    engine::Event<engine::ui::PointerEventData> OnPointerDownEvent, OnPointerUpEvent, OnPointerClickEvent;

    // The hover tooltip, made on the first press and kept; null before.
    engine::ui::HoverTooltip* Tooltip() const;
    // The tooltip's left text for `perk` (none: the default texts).
    static std::string TooltipText(ItemPerkAction* perk);

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    void OnPointerClick(const engine::ui::PointerEventData& data) override;
    void OnDestroy() override;

private:
    engine::Ref<engine::ui::HoverTooltip> _tooltip;
};

class ItemInfoPerkEntry final : public engine::CopyableComponent<ItemInfoPerkEntry> {
public:
    // The perk shown; none for a placeholder row.
    std::shared_ptr<ItemPerkAction> Perk;
    engine::Ref<engine::ui::Image> IconImage;
    engine::Ref<ItemPerkTooltip> PerkTooltip;
    // The row's frame and its colour when the row was made (hosts mark a row
    // by recolouring it).
    engine::Ref<engine::ui::Image> Border;
    engine::ui::Color BorderColor = engine::ui::Color::white();
    // Called with the row when it is pressed (one listener: the host's),
    // after the tooltip's own handling.
    std::function<void(ItemInfoPerkEntry*)> OnPointerDownAction;

    void Awake() override { SetUp(); }
    void SetData(std::shared_ptr<ItemPerkAction> perk);
    // A placeholder row: no perk, the menu manager's default perk icon.
    void DrawRandomPerk();
    void SetBorderColor(const engine::ui::Color& color);
    void ResetBorderColor() { SetBorderColor(BorderColor); }
    // A press on the row, as the pointer gives it to the tooltip.
    void OnPointerDown(const engine::ui::PointerEventData& data);

private:
    // Finds the icon and the tooltip (adding one when missing) and
    // remembers the frame colour; once per object.
    void SetUp();
    engine::Ref<engine::GameObject> _setUpOn;
    WidgetSubscriptions _subscriptions;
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
    // The icon and its rarity frame; the padlock image of the lock button.
    engine::Ref<engine::ui::Image> ItemImage, ItemImageBorder, LockButtonImage;
    engine::Ref<engine::ui::Button> CloseButton, LockButton, PreviewEquippedButton, EquipItemButton,
        PowerUpItemButton, StoreItemButton, WithdrawItemButton, DetailsStatsButton, SimpleStatsButton;
    engine::Ref<engine::GameObject> MainStatRoot, SubStatsRoot, PerksRoot, ArtifactPreviewRoot;
    // The stat detail level: the detailed view carries the sub stats.
    engine::Ref<engine::GameObject> DetailedStatsRoot, SimpleStatsRoot;
    // Shown while a host marks the panel as picked.
    engine::Ref<engine::GameObject> SelectionBorder;
    engine::Ref<ItemInfoMainStatEntry> MainStatEntry;
    engine::Ref<engine::ui::TextLabel> ArtifactPreviewItemLevelText;
    // A weapon body's numbers, shown with the main stat.
    engine::Ref<engine::GameObject> MainWeaponStatsPanel;
    engine::Ref<engine::ui::TextLabel> RangeValue, ClipSizeValue, SpeedValue, DPSValue;
    // The item effect of the item's (or the shown) blueprint.
    engine::Ref<engine::GameObject> ItemEffectRoot;
    engine::Ref<engine::ui::TextLabel> ItemEffectText;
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
    // The item a blueprint makes over `itemLevelRange` (lowest, highest
    // item level): two items sampled at the ends from the shared seeded
    // random source give the main-stat range and the weapon numbers, each
    // guaranteed sub stat shows its range, and "Random Stat" rows stand for
    // the rest of the rarity's sub stats; no actions. Data and Settings keep
    // the last ShowItem's.
    void ShowBlueprint(const Blueprint& blueprint, glm::ivec2 itemLevelRange, BlueprintInfoSettings settings);
    // The shown range of guaranteed sub stat `type` with item-level bands
    // `bands` (empty: the item group's first band-0 sub stat of the type)
    // for items of `rarity` at levels `levelRange`; none without a band 0.
    static std::optional<SubStat> BlueprintSubStatRange(SubStat::SubStatTypes type,
        const std::map<std::int32_t, Statistic>& bands, Rarities rarity, glm::ivec2 levelRange);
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
    void ShowRarity(Rarities rarity);
    void ShowIcon(const ItemPrefabData* prefab);
    void ShowWeaponStats(const ItemPrefabData* prefab, float damagePerSecond);
    void ShowItemEffect(const std::shared_ptr<ItemEffectAction>& effect, const std::shared_ptr<ItemData>& item);
    ItemInfoSubStatEntry* AddSubStatRow();
    ItemInfoPerkEntry* AddPerkRow();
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
