/*
 * Builds the hero screens as prefabs whose builder functions assemble nodes, controls and the
 * screen component in code. Small helpers supply the repeated pieces: a centred node, a hidden
 * marker, the parts of a slot, the loadout rows and the full-screen canvas. Slots and paragon rows
 * get their widgets wired into fields, while the loadout and picker widgets are identified by node
 * name and path, which makes those names part of the contract. RegisterHeroMenuTemplates ties it
 * together: it puts each screen's template in the asset catalog, tells UIManager the screen type,
 * and returns the references by which the screens can be loaded.
 */
#include "screens/hero/ui/HeroTemplates.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/hero/ui/ParagonMenu.h"
#include "screens/hero/ui/SkillSelectMenu.h"
#include "screens/hero/ui/SkillSelectPopupMenu.h"
#include "screens/hero/ui/PointEntryPopupMenu.h"
#include "screens/hero/ui/UtilityTreeUI.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "screens/hero/ui/LevelUpRewardsMenu.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/StyledTooltip.h"

#include <boost/describe/enum_to_string.hpp>

#include <string>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Puts the child at its parent's origin, so the caller chooses just the name and size. It suits
// nodes that matter for their name and place in the tree more than for their position.
engine::GameObject& Node(engine::GameObject& parent, const char* name, glm::vec2 size = {100, 100})
{
    return TemplateNode(parent, name, {0, 0}, size);
}

// The node starts inactive, so the state it marks is hidden until other code activates it.
// Children can still be added to it meanwhile, as SlotParts does with the unlock text.
engine::GameObject& Marker(engine::GameObject& parent, const char* name)
{
    engine::GameObject& node = Node(parent, name);
    node.SetActive(false);
    return node;
}

// Works for a slot type that has the fields IconGraphic, LockedRoot, UnlockTextRoot, UnlockText
// and SelectedOutline; it is used with VelkoSkillSlot and VelkoRuneSlot. Another type lacking one
// of them fails to compile.
template <class Slot>
void SlotParts(engine::GameObject& root, Slot& slot)
{
    auto* icon = Node(root, "Icon").AddComponent<eui::Image>();
    icon->raycastTarget = false;
    slot.IconGraphic = Ref<eui::Graphic>(icon);
    slot.LockedRoot = Ref<engine::GameObject>(&Marker(root, "Locked"));
    slot.UnlockTextRoot = Ref<engine::GameObject>(&Marker(root, "UnlockTextRoot"));
    // The label is parented through the field set on the line before, so these two lines can't be
    // swapped. Being inside the inactive root, the text stays hidden until UnlockTextRoot is
    // activated.
    slot.UnlockText = Ref<eui::TextLabel>(&TemplateLabel(*slot.UnlockTextRoot, "UnlockText", {0, 0}, {100, 30}));
    slot.SelectedOutline = Ref<engine::GameObject>(&Marker(root, "SelectedOutline"));
}

engine::GameObject& SkillSlotNode(engine::GameObject& parent, const char* name)
{
    engine::GameObject& node = Node(parent, name);
    SlotParts(node, *node.AddComponent<VelkoSkillSlot>());
    return node;
}

// "Loadout/Active": four slots with three switch buttons between them;
// "Loadout/Passive": four slots.
void LoadoutRow(engine::GameObject& root)
{
    engine::GameObject& loadout = Node(root, "Loadout");
    engine::GameObject& active = Node(loadout, "Active");
    for (int i = 0; i < 4; ++i) {
        // The built string is a temporary that dies at the end of the statement, so the name has
        // to be copied by the callee, not kept as a pointer.
        SkillSlotNode(active, ("Slot" + std::to_string(i)).c_str());
        // The test skips the button after the last slot, giving the child order Slot0, Switch0,
        // Slot1, Switch1, Slot2, Switch2, Slot3.
        if (i < 3) TemplateButton(active, ("Switch" + std::to_string(i)).c_str(), {0, 0}, {60, 60});
    }
    engine::GameObject& passive = Node(loadout, "Passive");
    // These names repeat the ones under Active, so a lookup must include the row, as in
    // "Loadout/Passive/Slot0".
    for (int i = 0; i < 4; ++i) SkillSlotNode(passive, ("Slot" + std::to_string(i)).c_str());
}

// Wraps a screen's own content in the shared frame. fill is a plain function pointer, so a lambda
// passed here can't capture anything; values it needs have to come from constants or other
// functions.
engine::Prefab Screen(const char* name, int order, void (*fill)(engine::GameObject&))
{
    // order and fill are captured by value because the builder outlives this call.
    return engine::Prefab(name, [order, fill](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        // Half of 1920 by 1080, which places the root at the middle of the reference area.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<eui::Canvas>()->sortingOrder = order;
        // Runs last, so the content is added to a root that already has its rect and canvas.
        fill(root);
    });
}

// Derives both the icon key and the boost type from the enumerator's own name. DamagePercentage
// gives "paragon-DamagePercentage" and PercentageBase, while Health gives "paragon-Health" and
// Flat. Renaming an enumerator therefore changes the asset key, and adding or dropping
// "Percentage" in it changes how the boost is typed.
ParagonVisualStat ParagonRow(ParagonStatsTypes type, const char* name, const char* description)
{
    // An enumerator unknown to Boost.Describe yields the empty default, which would leave the key
    // as just "paragon-" and the type as Flat.
    const std::string text = boost::describe::enum_to_string(type, "");
    // MagicFind is a percentage although its name doesn't say so, hence the explicit case. Another
    // such stat would need the same treatment.
    const bool percentage = text.find("Percentage") != std::string::npos || type == ParagonStatsTypes::MagicFind;
    return {type, name, description, AssetReference{"paragon-" + text}, percentage ? BoostType::PercentageBase : BoostType::Flat};
}

// The percent sign after {Value} is typed by hand, separately from the boost type that ParagonRow
// works out, so the two must be kept in step: MagicFind has the sign and is PercentageBase, Armor
// has neither.
std::vector<ParagonVisualCategory> DefaultParagonCategories()
{
    using T = ParagonStatsTypes;
    return {
        {"Offense", {ParagonRow(T::DamagePercentage, "Damage", "Increases damage by {Value}% per point."),
                        ParagonRow(T::FireRatePercentage, "Fire Rate", "Increases fire rate by {Value}% per point."),
                        ParagonRow(T::CriticalChancePercentage, "Critical Chance", "Increases critical chance by {Value}% per point."),
                        ParagonRow(T::CriticalDamagePercentage, "Critical Damage", "Increases critical damage by {Value}% per point.")}},
        {"Defense", {ParagonRow(T::Health, "Health", "Increases health by {Value} per point."),
                        ParagonRow(T::HealthPercentage, "Health %", "Increases health by {Value}% per point."),
                        ParagonRow(T::HealthRegen, "Health Regen", "Increases health regeneration by {Value} per point."),
                        ParagonRow(T::Armor, "Armor", "Increases armor by {Value} per point."),
                        ParagonRow(T::ArmorPercentage, "Armor %", "Increases armor by {Value}% per point."),
                        ParagonRow(T::Shield, "Shield", "Increases shield by {Value} per point."),
                        ParagonRow(T::ShieldPercentage, "Shield %", "Increases shield by {Value}% per point.")}},
        {"Utility", {ParagonRow(T::MaxEnergy, "Energy", "Increases maximum energy by {Value} per point."),
                        ParagonRow(T::EnergyRegen, "Energy Regen", "Increases energy regeneration by {Value} per point."),
                        ParagonRow(T::MovementSpeedPercentage, "Movement Speed", "Increases movement speed by {Value}% per point."),
                        ParagonRow(T::MagicFind, "Magic Find", "Increases magic find by {Value}% per point.")}},
    };
}

}  // namespace

engine::Prefab SkillSelectMenuTemplate()
{
    return Screen("SkillSelectMenu", 30, [](engine::GameObject& root) {
        LoadoutRow(root);
        TemplateButton(root, "SaveButton", {0, 0}, {160, 60});
        TemplateButton(root, "CloseButton", {0, 0}, {160, 60});
        // The screen component goes on after its widgets, so they exist by the time it is added.
        root.AddComponent<SkillSelectMenu>();
    });
}

// One stat row. The component is added first and its fields are filled as the children are made,
// so a finished row is fully wired.
engine::Prefab ParagonStatEntryTemplate()
{
    return engine::Prefab("StatEntry", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {800, 80};
        auto* row = root.AddComponent<ParagonStatEntry>();
        row->AttributeNameText = Ref<eui::TextLabel>(&TemplateLabel(root, "AttributeName", {0, 0}, {300, 40}));
        row->AttributeValueText = Ref<eui::TextLabel>(&TemplateLabel(root, "AttributeValue", {0, 0}, {150, 40}));
        row->MinusButton = Ref<eui::Button>(TemplateButton(root, "MinusButton", {0, 0}, {60, 60}).GetComponent<eui::Button>());
        row->PlusButton = Ref<eui::Button>(TemplateButton(root, "PlusButton", {0, 0}, {60, 60}).GetComponent<eui::Button>());
        engine::GameObject& slider = Node(root, "Slider", {300, 30});
        row->Slider = Ref<eui::Slider>(slider.AddComponent<eui::Slider>());
        row->SliderText = Ref<eui::TextLabel>(&TemplateLabel(root, "SliderText", {0, 0}, {100, 40}));
        row->IconImage = Ref<eui::Image>(Node(root, "Icon", {60, 60}).AddComponent<eui::Image>());
    });
}

engine::Prefab ParagonCategoryEntryTemplate()
{
    return engine::Prefab("CategoryEntry", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {800, 60};
        root.AddComponent<ParagonCategoryEntry>()->CategoryText =
            Ref<eui::TextLabel>(&TemplateLabel(root, "CategoryText", {0, 0}, {400, 50}));
    });
}

// The menu comes with the default categories (15 stats under three headings) and with both row
// prefabs. Assigning Categories on an instance replaces that default set.
engine::Prefab ParagonMenuTemplate()
{
    return Screen("ParagonMenu", 30, [](engine::GameObject& root) {
        Node(root, "Content", {800, 900});
        TemplateLabel(root, "PointsLeft", {0, 0}, {200, 60});
        TemplateButton(root, "CloseButton", {0, 0}, {160, 60});
        auto* menu = root.AddComponent<ParagonMenu>();
        menu->Categories = DefaultParagonCategories();
        menu->StatEntryPrefab = ParagonStatEntryTemplate();
        menu->CategoryEntryPrefab = ParagonCategoryEntryTemplate();
    });
}

// Here the root itself is the slot. The icon keeps Node's default 100 by 100, which leaves a
// margin of 10 on each side of the 120-wide root.
engine::Prefab SkillPickerEntryTemplate()
{
    return engine::Prefab("SkillEntry", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {120, 120};
        SlotParts(root, *root.AddComponent<VelkoSkillSlot>());
        Marker(root, "IsNew");
        root.AddComponent<GameLockButton>();
    });
}

// Same build as the skill entry, but with a rune slot and a 100-wide root that the icon fills
// exactly.
engine::Prefab RunePickerEntryTemplate()
{
    return engine::Prefab("RuneEntry", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {100, 100};
        SlotParts(root, *root.AddComponent<VelkoRuneSlot>());
        Marker(root, "IsNew");
        root.AddComponent<GameLockButton>();
    });
}

// Sets up its frame itself instead of going through Screen, with the same layer, position, size
// and a sorting order of 30. A change to the frame in Screen must be repeated here to keep the
// screens alike.
engine::Prefab SkillSelectPopupMenuTemplate()
{
    return engine::Prefab("SkillSelectPopupMenu", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<eui::Canvas>()->sortingOrder = 30;
        LoadoutRow(root);

        engine::GameObject& picker = Node(root, "Picker");
        Node(picker, "Skills");
        engine::GameObject& runes = Node(picker, "Runes");
        // The group sits on Runes and not on its Content child, so it covers the whole rune part
        // of the picker.
        runes.AddComponent<eui::CanvasGroup>();
        Node(runes, "Content");
        TemplateLabel(picker, "SkillName", {0, 0}, {400, 60});
        TemplateLabel(picker, "SkillDescription", {0, 0}, {400, 200});
        TemplateButton(picker, "SelectButton", {0, 0}, {200, 60});
        // Built like a loadout slot but placed under Picker, so its path keeps it apart from the
        // eight slots in the rows.
        SkillSlotNode(picker, "DisplaySlot");
        engine::GameObject& info = Node(picker, "AbilityInfo", {300, 10});
        info.AddComponent<eui::Image>();
        info.AddComponent<eui::LayoutElement>();
        // The labels, image and layout element come before the two tooltip components, the same
        // order as in the skin screen's tooltip.
        for (const char* name : {"_left", "_right"}) TemplateLabel(info, name, {0, 0}, {150, 40});
        info.AddComponent<VelkoSTController>();
        info.AddComponent<VelkoSimpleTooltip>();
        TemplateButton(root, "CloseButton", {0, 0}, {160, 60});

        auto* screen = root.AddComponent<SkillSelectPopupMenu>();
        // Both entry prefabs are only stored here; no picker entry is created under the content
        // nodes by this template.
        screen->SkillSlotsPrefab = SkillPickerEntryTemplate();
        screen->SkillRuneSlotsPrefab = RunePickerEntryTemplate();
    });
}

// Each screen takes three matching steps: a catalog entry, a type registration with UIManager, and
// a reference in the returned list. A new screen needs all three.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterHeroMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-SkillSelectPopupMenu", "UI/SkillSelectPopupMenu", SkillSelectPopupMenuTemplate());
    UIManager::RegisterMenuType(typeid(SkillSelectPopupMenu));
    engine::AssetCatalog::RegisterTemplate("ui-SkillSelectMenu", "UI/SkillSelectMenu", SkillSelectMenuTemplate());
    UIManager::RegisterMenuType(typeid(SkillSelectMenu));
    engine::AssetCatalog::RegisterTemplate("ui-ParagonMenu", "UI/ParagonMenu", ParagonMenuTemplate());
    UIManager::RegisterMenuType(typeid(ParagonMenu));
    engine::AssetCatalog::RegisterTemplate("ui-UtilityTreeUI", "UI/UtilityTreeUI", UtilityTreeUITemplate());
    UIManager::RegisterMenuType(typeid(UtilityTreeUI));
    engine::AssetCatalog::RegisterTemplate("ui-UtilityEntryPopupMenu", "UI/UtilityEntryPopupMenu", UtilityEntryPopupMenuTemplate());
    UIManager::RegisterMenuType(typeid(UtilityEntryPopupMenu));
    engine::AssetCatalog::RegisterTemplate("ui-LevelUpMenu", "UI/LevelUpMenu", LevelUpMenuTemplate());
    UIManager::RegisterMenuType(typeid(LevelUpMenu));
    engine::AssetCatalog::RegisterTemplate("ui-LevelUpRewardsMenu", "UI/LevelUpRewardsMenu", LevelUpRewardsMenuTemplate());
    UIManager::RegisterMenuType(typeid(LevelUpRewardsMenu));
    // These keys repeat the first arguments of the registrations above. A misspelt one still
    // compiles but names no registered template, so change both together. The order of the list
    // differs from the order of registration.
    std::vector<engine::AssetReferenceGameObjectPtr> references{
        std::make_shared<engine::AssetReferenceGameObject>("ui-SkillSelectPopupMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-LevelUpMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-LevelUpRewardsMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-UtilityTreeUI"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-UtilityEntryPopupMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-SkillSelectMenu"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-ParagonMenu")};
    // The temporary vector lives until the loop ends and nobody else holds it, so its elements can
    // be moved out instead of copied.
    for (auto& reference : RegisterFirstRunPickerTemplates()) references.push_back(std::move(reference));
    return references;
}

}  // namespace Valdrenn
