// The templates of the dimension panel and popups, as the scene would hold
// them.
#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/DimensionInfoPanel.h"
#include "dimensions/ui/DimensionPopups.h"
#include "dimensions/ui/SquadMissionsMenu.h"
#include "dimensions/ui/HunterScreens.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ui/stages/EnemyInfoWidgets.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Builds one text line, 600 by 40, with the text component on the root itself, so whoever
// instantiates it can take the component straight from the new object.
engine::Prefab DimensionParameterLineTemplate()
{
    return engine::Prefab("DimensionParameterText", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {600, 40};
        root.AddComponent<ui::MeshText>();
    });
}

// Enemy tile for the panel's Enemies row. The labels Level and Amount exist before EnemyInfoEntry
// is attached, so the component starts with its children in place.
engine::Prefab DimensionEnemyRowTemplate()
{
    return engine::Prefab("EnemyInfoEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {120, 140};
        root.AddComponent<ui::Image>();
        TemplateLabel(root, "Level", {0, -50}, {120, 30});
        TemplateLabel(root, "Amount", {0, 50}, {120, 30});
        root.AddComponent<EnemyInfoEntry>();
    });
}

// A reward tile as a child of a template.
void DimensionSlotNode(engine::GameObject& parent, const char* name, glm::vec2 position)
{
    // The copy takes the given name instead of the prefab's own, because the popup finds its tile
    // as "Slot". The position is set afterwards, as Instantiate receives just the parent and the
    // name.
    engine::GameObject* slot = engine::Object::Instantiate(RewardPanelEntryTemplate(), parent.transform(), name);
    slot->transform()->SetLocalPosition({position.x, position.y, 0.0f});
}

}  // namespace

// Lays out the information panel, 800 by 1000, with positions measured from its centre and y
// pointing up. The popup template nests the result, so a change here shows there too.
engine::Prefab DimensionInfoPanelTemplate()
{
    return engine::Prefab("DimensionInfoPanel", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {800, 1000};
        TemplateLabel(root, "Name", {0, 450}, {700, 60});
        TemplateLabel(root, "Rarity", {0, 390}, {400, 50});
        // The three badges land at x = -60, 0 and 60. Each is 40 wide, so a gap of 20 remains
        // between neighbours.
        float x = -60.0f;
        for (const char* badge : {"Red", "Green", "Blue"}) {
            TemplateNode(root, badge, {x, 340}, {40, 40}).AddComponent<ui::Image>();
            x += 60.0f;
        }
        TemplateNode(root, "Parameters", {0, 180}, {700, 260});
        TemplateNode(root, "Rewards", {0, -20}, {700, 140});
        TemplateNode(root, "Enemies", {0, -180}, {700, 160});
        DimensionSlotNode(root, "Slot", {-250, -340});
        TemplateButton(root, "LoadoutsButton", {0, -340}, {200, 80});
        TemplateButton(root, "EnterButton", {200, -440}, {300, 100});
        TemplateButton(root, "CloseButton", {360, 460}, {80, 80});
        // Attached once the children exist. The prefabs and the text format are set after
        // AddComponent returns, so code that runs during the attach can't rely on them yet.
        auto* panel = root.AddComponent<DimensionInfoPanel>();
        panel->DimensionParameterTextPrefab = DimensionParameterLineTemplate();
        panel->RewardEntryPrefab = RewardPanelEntryTemplate();
        panel->EnemyInfoEntryPrefab = DimensionEnemyRowTemplate();
        // Kept as a format with a named field, Durability, and not written to the button's label
        // here.
        panel->EnterTextFormat = "Enter ({Durability})";
    });
}

// The child names below are the ones the popup looks up at set-up. Renaming one here without
// changing the lookup leaves that part of the popup empty.
engine::Prefab SelectDimensionSlotPopupTemplate()
{
    return engine::Prefab("SelectDimensionSlotPopupMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of 1920 by 1080, which puts the root's centre in the middle of the screen.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        // Above the 65 of the dimension popup, so this one is drawn on top when both are open.
        root.AddComponent<ui::Canvas>()->sortingOrder = 70;
        DimensionSlotNode(root, "Slot", {0, 300});
        TemplateNode(root, "SelectionList", {0, 160}, {600, 140});
        // Whole steps only: the slider reports a float, but the chosen amount is handed on as a
        // 32-bit integer.
        TemplateNode(root, "PointSlider", {0, 0}, {600, 60}).AddComponent<ui::Slider>()->wholeNumbers = true;
        TemplateLabel(root, "PointSliderText", {360, 0}, {120, 60});
        TemplateLabel(root, "Description", {0, -180}, {700, 260});
        TemplateButton(root, "ApplyButton", {160, -400}, {240, 90});
        TemplateButton(root, "CancelButton", {-160, -400}, {240, 90});
        TemplateButton(root, "CloseButton", {420, 400}, {80, 80});
        root.AddComponent<SelectDimensionSlotPopupMenu>()->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

engine::Prefab ShowDimensionPopupTemplate()
{
    return engine::Prefab("ShowDimensionPopupMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 65;
        // Fills the whole root and is added before the panel, so it precedes the panel among the
        // siblings.
        TemplateButton(root, "BackgroundButton", {0, 0}, {1920, 1080});
        // Named "Panel" because the popup searches for that name, not for the prefab's name.
        engine::Object::Instantiate(DimensionInfoPanelTemplate(), root.transform(), "Panel");
        root.AddComponent<ShowDimensionPopupMenu>();
    });
}

// Registers the popups and returns five references: two made here and three from the compass,
// hunter and squad mission functions, which register their own templates as the list is built from
// left to right. The GUID strings given to the catalogue must equal those in the references, or
// the references lead nowhere.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterDimensionMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-SelectDimensionSlotPopupMenu", "UI/SelectDimensionSlotPopupMenu",
                                           SelectDimensionSlotPopupTemplate());
    UIManager::RegisterMenuType(typeid(SelectDimensionSlotPopupMenu));
    engine::AssetCatalog::RegisterTemplate("ui-ShowDimensionPopupMenu", "UI/ShowDimensionPopupMenu",
                                           ShowDimensionPopupTemplate());
    UIManager::RegisterMenuType(typeid(ShowDimensionPopupMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-SelectDimensionSlotPopupMenu"),
            std::make_shared<engine::AssetReferenceGameObject>("ui-ShowDimensionPopupMenu"), RegisterCompassMenuTemplate(),
            RegisterHunterMenuTemplate(), RegisterSquadMissionsMenuTemplate()};
}

}  // namespace Valdrenn
