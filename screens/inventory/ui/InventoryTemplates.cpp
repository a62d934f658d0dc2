/*
 * Builds the inventory screen, its help screen and their repeated rows as prefabs, each made by a
 * lambda that fills a root node. Node names and nesting are the contract:
 * InventoryUI::AddressablesAwake looks its widgets up by path, so renaming or moving a node here
 * leaves the matching reference on the screen empty. The Layout helpers give slots and stat rows a
 * common shape, and the larger templates are put together from them.
 * RegisterInventoryMenuTemplates then places the templates in the asset catalog under string keys
 * and returns references made with the same keys.
 */
#include "screens/inventory/ui/InventoryTemplates.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/inventory/ui/CharacterStatEntry.h"
#include "screens/inventory/ui/InventorySettingsMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "screens/inventory/ui/ShowItemPopupMenu.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "screens/inventory/ui/SellPopupMenu.h"
#include "screens/inventory/ui/UpgradeTemplates.h"
#include "ui/menus/HelpMenu.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/CreditInfo.h"

#include <boost/describe/enum_to_string.hpp>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

engine::GameObject& LayoutNode(engine::GameObject& parent, const char* name) { return TemplateNode(parent, name, {0, 0}, {100, 100}); }

Ref<ui::Graphic> LayoutIcon(engine::GameObject& root)
{
    auto* icon = LayoutNode(root, "Icon").AddComponent<ui::Image>();
    // The icon lies over its slot; as a raycast target it would catch the pointer in place of the
    // slot.
    icon->raycastTarget = false;
    return Ref<ui::Graphic>(icon);
}

// Fits slot types that have these members, which is how equipment slots and grid cells share one
// structure. The slot component must already exist, since the references are written into it.
template <class Slot>
void LayoutSlotParts(engine::GameObject& root, Slot& slot)
{
    slot.IconGraphic = LayoutIcon(root);
    slot.IsLockedItemRoot = Ref<engine::GameObject>(&LayoutNode(root, "Locked"));
    slot.IsLockedItemRoot->SetActive(false);
    slot.BorderImage = Ref<ui::Image>(LayoutNode(root, "Border").AddComponent<ui::Image>());
}

// Main and sub stat rows have the same child names and differ only in the component put on the
// root. `sub` is captured by value because the prefab keeps the builder, which can then run after
// this function has returned.
engine::Prefab LayoutStatRow(const char* name, bool sub)
{
    return engine::Prefab(name, [sub](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {400, 40};
        TemplateLabel(root, "AttributeName", {-100, 0}, {200, 40});
        TemplateLabel(root, "AttributeValueRight", {100, 0}, {200, 40});
        TemplateLabel(root, "AttributeValueLeft", {0, 0}, {200, 40});
        LayoutNode(root, "ProgressBar").AddComponent<ui::Image>()->type = ui::ImageType::Filled;
        if (sub) {
            root.AddComponent<ItemInfoSubStatEntry>();
        } else {
            root.AddComponent<ItemInfoMainStatEntry>();
        }
    });
}

}  // namespace

// Fills a node the caller supplies instead of returning a prefab; InventoryUITemplate passes its
// ItemInfo node. The main stat row is instantiated here once, while sub stat and perk rows stay on
// the panel as prefabs and their containers start empty.
void BuildItemInfoPanel(engine::GameObject& info)
{
    // InventoryUI shows and hides the panel through this group's alpha and interactable flag, so
    // the node itself can stay active.
    info.AddComponent<ui::CanvasGroup>();
    engine::GameObject& header = LayoutNode(info, "Header");
    for (const char* label : {"ItemName", "Rarity", "UpgradeLevel", "PowerLevel"}) TemplateLabel(header, label, {0, 0}, {300, 40});
    for (const char* image : {"ItemImage", "ItemImageBorder"}) LayoutNode(header, image).AddComponent<ui::Image>()->raycastTarget = false;
    engine::GameObject& buttons = LayoutNode(info, "Buttons");
    for (const char* button : {"CloseButton", "LockButton", "PreviewEquippedButton", "EquipItemButton",
             "PowerUpItemButton", "StoreItemButton", "WithdrawItemButton", "DetailsStatsButton", "SimpleStatsButton"}) {
        TemplateButton(buttons, button, {0, 0}, {160, 60});
    }
    // The lock icon becomes a child of the button made in the loop above. With raycasts off it
    // lets presses through to that button.
    if (engine::Transform* lock = buttons.transform()->Find("LockButton")) {
        LayoutNode(*lock->gameObject(), "Image").AddComponent<ui::Image>()->raycastTarget = false;
    }
    engine::GameObject& main = LayoutNode(info, "MainStat");
    engine::GameObject* entry = engine::Object::Instantiate(LayoutStatRow("Entry", false), main.transform());
    // Named explicitly, so that a lookup by name does not depend on the name Instantiate gives the
    // copy.
    entry->SetName("Entry");
    engine::GameObject& weapon = LayoutNode(main, "Weapon");
    for (const char* label : {"Range", "ClipSize", "Speed", "DPS"}) TemplateLabel(weapon, label, {0, 0}, {120, 40});
    weapon.SetActive(false);
    LayoutNode(info, "SubStats");
    LayoutNode(info, "DetailedStats");
    LayoutNode(info, "SimpleStats");
    LayoutNode(info, "Perks");
    engine::GameObject& artifact = LayoutNode(info, "Artifact");
    TemplateLabel(artifact, "Text", {0, 0}, {300, 40});
    engine::GameObject& effect = LayoutNode(info, "ItemEffect");
    TemplateLabel(effect, "Text", {0, 0}, {300, 80});
    effect.SetActive(false);
    LayoutNode(info, "SelectionBorder").SetActive(false);
    auto* panel = info.AddComponent<ItemInfoPanel>();
    panel->ItemInfoSubStatEntryPrefab = LayoutStatRow("SubStatEntry", true);
    panel->ItemInfoPerkEntryPrefab = engine::Prefab("PerkEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {60, 60};
        LayoutNode(root, "Icon").AddComponent<ui::Image>();
        root.AddComponent<ItemPerkTooltip>();
        auto* entry = root.AddComponent<ItemInfoPerkEntry>();
        entry->Border = Ref<ui::Image>(LayoutNode(root, "Border").AddComponent<ui::Image>());
    });
}


// One cell of the item grid. InventoryUI::RebuildGrid makes as many copies as the grid needs,
// fills them and toggles the Unavailable and Equipped markers.
engine::Prefab InventoryItemSlotTemplate()
{
    return engine::Prefab("ItemSlot", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {100, 100};
        auto* slot = root.AddComponent<VelkoItemSlot>();
        LayoutSlotParts(root, *slot);
        // Pairs a child name with the address of the slot field that is to hold it, so one loop
        // creates the node, stores the reference through the pointer and hides it. For "Equipped",
        // `marker` points at EquippedSlotRoot.
        for (auto [name, marker] : {std::pair{"Unavailable", &slot->IsUnavailableItemRoot},
                 std::pair{"Equipped", &slot->EquippedSlotRoot}, std::pair{"New", &slot->IsNewItemRoot},
                 std::pair{"CheckMark", &slot->SelectedCheckMark}}) {
            *marker = Ref<engine::GameObject>(&LayoutNode(root, name));
            (*marker)->SetActive(false);
        }
    });
}

// This row writes references to its widgets straight into the component, so these fields do not
// depend on the child names.
engine::Prefab CharacterStatRowTemplate()
{
    return engine::Prefab("CharacterStatEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {400, 40};
        auto* row = root.AddComponent<CharacterStatEntry>();
        row->LabelText = Ref<ui::TextLabel>(&TemplateLabel(root, "Label", {-100, 0}, {200, 40}));
        row->ValueText = Ref<ui::TextLabel>(&TemplateLabel(root, "Value", {100, 0}, {200, 40}));
        auto* bar = LayoutNode(root, "ProgressBar").AddComponent<ui::Image>();
        bar->type = ui::ImageType::Filled;
        row->ProgressBar = Ref<ui::Image>(bar);
        row->ProgressBarColorImage = Ref<ui::Image>(LayoutNode(root, "ProgressBarColor").AddComponent<ui::Image>());
    });
}

engine::Prefab HelpMenuTemplate()
{
    return engine::Prefab("HelpMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        // Half of 1920 by 1080, which puts the root in the middle of an area of that size.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        // Above the inventory, whose canvas has order 20: ShowHelpWindow opens this screen without
        // hiding the inventory behind it.
        root.AddComponent<ui::Canvas>()->sortingOrder = 40;
        for (const char* button : {"CloseButton", "EquipButton", "UpgradeButton", "SellButton", "AdjustSkillsButton"}) {
            TemplateButton(root, button, {0, 0}, {300, 80});
        }
        root.AddComponent<HelpMenu>();
    });
}

// Builds the whole screen under one root. Paths such as "SellGroup/SellButton" have to match those
// in InventoryUI::AddressablesAwake; a button that is not found there stays unwired without an
// error.
engine::Prefab InventoryUITemplate()
{
    return engine::Prefab("InventoryUI", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        engine::GameObject& equipment = LayoutNode(root, "Equipment");
        for (ItemTypes type : {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock, ItemTypes::Loader,
                 ItemTypes::Barrel, ItemTypes::Handle}) {
            // The node is named after the enumerator, and the screen builds its path from the same
            // enum_to_string call, so Helmet is "Equipment/Helmet" on both sides. A type added
            // here also has to be added to the list in AddressablesAwake, or its slot is never
            // wired.
            engine::GameObject& node = LayoutNode(equipment, boost::describe::enum_to_string(type, ""));
            auto* slot = node.AddComponent<VelkoEquipSlot>();
            slot->equipType = type;
            LayoutSlotParts(node, *slot);
        }
        engine::GameObject& tabs = LayoutNode(root, "Tabs");
        TemplateButton(tabs, "StorageButton", {0, 0}, {200, 60});
        TemplateButton(tabs, "InventoryButton", {0, 0}, {200, 60});
        for (const char* button : {"PowerUpButton", "CloseInventoryButton", "ShowInventoryButton", "SkillsButton",
                 "OpenStatsInfoButton", "SettingsButton", "OptimizeGearButton",
                 "LoadoutsButton", "UtilityButton", "ParagonButton", "SkillLoadoutButton", "HelpButton"}) {
            TemplateButton(root, button, {0, 0}, {160, 60});
        }
        // No ContentTransform is set here; on waking, the screen uses the bar's own transform if
        // the field is still empty.
        LayoutNode(root, "CreditInfo").AddComponent<CreditInfo>()->EntryPrefab = CreditInfoEntryTemplate();
        TemplateButton(root, "PetButton", {0, 0}, {160, 60});
        TemplateButton(root, "AppearanceButton", {0, 0}, {160, 60});
        engine::GameObject& sell = LayoutNode(root, "SellGroup");
        TemplateButton(sell, "SellButton", {0, 0}, {160, 60});
        TemplateButton(sell, "CancelSellButton", {0, 0}, {160, 60});
        for (const char* name : {"CommonQualityToggle", "RareQualityToggle", "EpicQualityToggle", "LegendaryQualityToggle"}) {
            engine::GameObject& node = TemplateNode(sell, name, {0, 0}, {60, 60});
            node.AddComponent<ui::Image>();
            node.AddComponent<ui::Toggle>();
            node.SetActive(false);
        }
        engine::GameObject& stats = LayoutNode(root, "StatsDetails");
        TemplateButton(stats, "CloseStatsInfoButton", {0, 0}, {160, 60});
        TemplateLabel(stats, "PowerLevelChange", {0, 0}, {160, 40});
        for (const char* label : {"PowerLevel", "PowerLevelChangeMain", "PowerLevelPlayerStats"}) {
            TemplateLabel(stats, label, {0, 0}, {160, 40});
        }
        TemplateButton(stats, "SimpleStatsButton", {0, 0}, {160, 60});
        TemplateButton(stats, "DetailedStatsButton", {0, 0}, {160, 60});
        LayoutNode(stats, "MainStats");
        LayoutNode(stats, "Simple");
        engine::GameObject& detailed = LayoutNode(stats, "Detailed");
        LayoutNode(detailed, "Stats");
        // Simple stays active and Detailed does not, so the stats panel starts on the simple list.
        detailed.SetActive(false);
        LayoutNode(root, "HeroPosition");
        LayoutNode(root, "Expander").SetActive(false);
        LayoutNode(root, "Grid");
        TemplateLabel(root, "InventoryText", {0, 0}, {160, 40});
        TemplateLabel(root, "CharacterName", {0, 0}, {300, 40});
        TemplateLabel(root, "CharacterLevel", {0, 0}, {300, 40});
        BuildItemInfoPanel(LayoutNode(root, "ItemInfo"));
        engine::GameObject& skills = LayoutNode(root, "Skills");
        for (const char* row : {"Active", "Passive"}) {
            engine::GameObject& parent = LayoutNode(skills, row);
            for (int i = 0; i < 3; ++i) {
                // Creates Slot0, Slot1 and Slot2 in this order. The screen collects them in
                // hierarchy order, and the position there is the index for the slot's unlock rule
                // and for focusing the skill picker.
                engine::GameObject& node = LayoutNode(parent, ("Slot" + std::to_string(i)).c_str());
                node.AddComponent<VelkoSkillSlot>()->IconGraphic = LayoutIcon(node);
            }
        }
        for (const char* name : {"SkinPassive", "PetPassive"}) {
            // These two sit directly under Skills, so the screen does not pick them up when it
            // collects the slots below Active and Passive.
            engine::GameObject& node = LayoutNode(skills, name);
            node.AddComponent<VelkoSkillSlot>()->IconGraphic = LayoutIcon(node);
        }
        auto* screen = root.AddComponent<InventoryUI>();
        // Prefabs and sounds are not nodes in the tree, so a path lookup cannot supply them.
        // Without ItemSlot, RebuildGrid adds no cells.
        screen->ItemSlot = InventoryItemSlotTemplate();
        screen->CharacterStatPrefab = CharacterStatRowTemplate();
        screen->EquipAudio = std::shared_ptr<engine::AudioClip>(engine::AudioClip::Make("inventory-equip", 0.3f));
        screen->ItemLockAudio = std::shared_ptr<engine::AudioClip>(engine::AudioClip::Make("inventory-lock", 0.3f));
        screen->SellAudio = std::shared_ptr<engine::AudioClip>(engine::AudioClip::Make("inventory-sell", 0.5f));
    });
}

// A menu appears in three places here: its template under a catalog key, its type with the
// manager, and a reference in the returned list. The key must be the same text in the first and
// the last, such as "ui-HelpMenu"; the compiler does not check it.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterInventoryMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-InventoryUI", "UI/InventoryUI", InventoryUITemplate());
    engine::AssetCatalog::RegisterTemplate("ui-PowerUpUI", "UI/PowerUpUI", PowerUpUITemplate());
    engine::AssetCatalog::RegisterTemplate("ui-CraftMenu", "UI/CraftMenu", CraftMenuTemplate());
    engine::AssetCatalog::RegisterTemplate("ui-SellPopupMenu", "UI/SellPopupMenu", SellPopupMenuTemplate());
    engine::AssetCatalog::RegisterTemplate(
        "ui-InventorySettingsMenu", "UI/InventorySettingsMenu", InventorySettingsMenuTemplate());
    UIManager::RegisterMenuType(typeid(InventoryUI));
    UIManager::RegisterMenuType(typeid(PowerUpUI));
    UIManager::RegisterMenuType(typeid(CraftMenu));
    UIManager::RegisterMenuType(typeid(SellPopupMenu));
    UIManager::RegisterMenuType(typeid(InventorySettingsMenu));
    engine::AssetCatalog::RegisterTemplate("ui-LoadoutsMenu", "UI/LoadoutsMenu", LoadoutsMenuTemplate());
    UIManager::RegisterMenuType(typeid(LoadoutsMenu));
    engine::AssetCatalog::RegisterTemplate("ui-ShowItemPopupMenu", "UI/ShowItemPopupMenu", ShowItemPopupMenuTemplate());
    UIManager::RegisterMenuType(typeid(ShowItemPopupMenu));
    engine::AssetCatalog::RegisterTemplate("ui-HelpMenu", "UI/HelpMenu", HelpMenuTemplate());
    UIManager::RegisterMenuType(typeid(HelpMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-InventoryUI"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-PowerUpUI"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-CraftMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-SellPopupMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-InventorySettingsMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-LoadoutsMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-ShowItemPopupMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-HelpMenu")};
}

}  // namespace Valdrenn
