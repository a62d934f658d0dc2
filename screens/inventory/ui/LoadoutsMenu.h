// LoadoutsMenu: the player's saved hero builds as slot tabs (unlocked slots
// by name, the rest "Locked", up to the design's maximum) and one
// LoadoutsPanel that draws the selected slot: a saved build with its items,
// gear power and spent utilities, or a locked slot with its price. The
// panel's buttons load the build into the current setup (or offer its
// repair when an item is gone), save the current setup into the slot,
// rename it and buy one more slot. Builds are kept in the inventory record's
// list; loads and saves send the dirty tables at once. One instance,
// reached through UIManager::GetMenu or Current(). Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/records/CharacterLoadoutData.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <optional>
#include <utility>
#include <vector>

namespace Valdrenn {

struct InventorySaveData;
class TabButtonEntry;
class VelkoEquipSlot;
class VelkoSkillSlot;
class VelkoActiveAbilityId;
class VelkoPassiveAbilityId;
struct UserSkinData;
class UserProfileInfoDB;
class Hero;

class LoadoutsPanel final : public engine::CopyableComponent<LoadoutsPanel> {
public:
    engine::Ref<engine::ui::Button> LoadLoadoutButton, SaveLoadoutButton, RenameButton, PurchaseButton;
    engine::Ref<engine::ui::TextLabel> NameText, CurrencyText, utilitySpendText, GearPowerText;
    engine::Ref<engine::GameObject> UnlockRoot, ButtonsRoot, OuterBorder;
    engine::Ref<engine::ui::Image> CurrencyIcon;
    std::vector<std::pair<ItemTypes, engine::Ref<VelkoEquipSlot>>> EquipmentSlotList;
    // The build's skills with their runes, and its skin and pet passives.
    std::vector<engine::Ref<VelkoSkillSlot>> ActiveSkillSlots, PassiveSkillSlots;
    engine::Ref<VelkoSkillSlot> SkinPassiveSlot, PetPassiveSlot;
    engine::Ref<engine::ui::TextLabel> SkinPassiveText, PetPassiveText;
    // Skin colour markers: shown for the build's skin record's colour.
    engine::Ref<engine::GameObject> AttributeRed, AttributeGreen, AttributeBlue;

    int LoadoutIndex = 0;
    bool LoadoutSaved = false;

    // Finds the widgets under the panel and wires its buttons (once).
    void Wire();
    void SetLockedLoadout(int index);
    void SetLoadout(int index, InventorySaveData& inventorySaveData, const CharacterLoadoutData& characterLoadout);
    // Another player's current build from a profile snapshot, read-only:
    // no name, no load, save or rename, no price.
    void SetLoadout(UserProfileInfoDB& userProfileInfoDB);
    // A slot with an item shows it read-only in the item popup.
    void ItemSlotClicked(VelkoEquipSlot* slot);
    // Redraws the slot drawn now from the current records.
    void Redraw();
    // One reference per id, in order; a missing list gives none.
    static std::vector<VelkoActiveAbilityId> GetActiveSkillSlots(const std::optional<std::vector<std::int32_t>>& ids);
    static std::vector<VelkoPassiveAbilityId> GetPassiveSkillSlots(const std::optional<std::vector<std::int32_t>>& ids);

    void LoadLoadoutClicked();
    void SaveLoadoutClicked();
    void RenameLoadoutClicked();
    void PurchaseLoadoutClicked();

private:
    void DrawPrice();
    void ClearSlots();
    // LoadoutPanelSkills.cpp.
    void WireSkillParts();
    void DrawSkills(const std::optional<std::vector<std::int32_t>>& active, const std::optional<std::vector<std::int32_t>>& passive,
        const std::optional<std::vector<std::int32_t>>& activeRunes, const std::optional<std::vector<std::int32_t>>& passiveRunes);
    // The skin's and the pet's passive slots; with `texts` their descriptions.
    void DrawPassives(std::optional<std::int32_t> skin, const UserSkinData* skinData, std::optional<std::int32_t> pet, bool texts);
    void DrawAttributeMarkers(const UserSkinData* skinData);
    static engine::Routine RenameLoadoutCoroutine(engine::Ref<LoadoutsPanel> self);

    WidgetSubscriptions _subscriptions;
};

class LoadoutsMenu final : public engine::CopyableComponent<LoadoutsMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton;
    engine::Prefab TabButtonEntryPrefab;
    engine::Ref<engine::Transform> TabButtonContentRoot;
    engine::Ref<LoadoutsPanel> Panel;
    // The selected slot's build; none for a locked slot.
    std::optional<CharacterLoadoutData> CurrentActiveLoadout;

    static LoadoutsMenu* Current();

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void CloseClicked() { Hide(); }

    void RefreshView();
    // The preview hero (LoadoutsPreview.cpp): spawned at HeroPositionTransform
    // on the first show, dressed in the selected build's skin and weapon,
    // destroyed when the screen hides.
    engine::Ref<engine::Transform> HeroPositionTransform;
    Hero* PreviewHero() const;
    void UpdateSkins();
    void SetActiveLoadoutPanel(TabButtonEntry* tab, int index);
    void UpdateActiveTabName(const std::string& name);
    const std::vector<engine::Ref<TabButtonEntry>>& Tabs() const { return _tabButtons; }
    int SelectedTab() const { return _selected; }

private:
    static engine::Routine LoadPreview(engine::Ref<LoadoutsMenu> self);
    void DestroyPreview();

    std::vector<engine::Ref<TabButtonEntry>> _tabButtons;
    int _selected = -1;
    engine::Ref<Hero> _heroGameObject;
    bool _loadingPreview = false;
    WidgetSubscriptions _subscriptions;
};

engine::Prefab LoadoutsMenuTemplate();
// The loadout panel's layout under `panel` (its name, gear power, spent
// points, buttons, equipment, skill and passive slots, colour markers) with
// the LoadoutsPanel on it; screens that show a build embed it.
void BuildLoadoutsPanel(engine::GameObject& panel);

}  // namespace Valdrenn
