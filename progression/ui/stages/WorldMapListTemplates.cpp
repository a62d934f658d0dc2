// The region list's templates: the screen with its difficulty list, region
// column and stage column; a region row and a stage row.
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ui/stages/WorldMapListMenu.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Used both to register the template and to build the returned reference; the two must be equal
// for the reference to find the screen.
constexpr const char* kListScreenGuid = "ui-WorldMapListMenu";

// Builds one region row. The child name and the button on the root must match what
// RegionSelectEntry::Awake looks for, or the row stays without text or without a click.
engine::Prefab ListRegionRowTemplate()
{
    return engine::Prefab("RegionSelectEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {400, 80};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateLabel(root, "Name", {0, 0}, {380, 60});
        engine::GameObject& border = TemplateNode(root, "SelectedBorder", {0, 0}, {400, 80});
        border.AddComponent<ui::Image>();
        // Starts hidden; UpdateStageList shows the border only on the row whose id is selected.
        border.SetActive(false);
        root.AddComponent<RegionSelectEntry>();
    });
}

// Builds one stage row. Icon and Value are children of EntryCost, because StoryStageEntry::Awake
// searches for them by the paths "EntryCost/Icon" and "EntryCost/Value".
engine::Prefab ListStageRowTemplate()
{
    return engine::Prefab("StoryStageEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {900, 100};
        root.AddComponent<ui::Image>();
        TemplateLabel(root, "Level", {-380, 0}, {100, 60});
        TemplateNode(root, "MissionTypeIcon", {-280, 0}, {60, 60}).AddComponent<ui::Image>();
        TemplateLabel(root, "MissionType", {-40, 0}, {380, 60});
        engine::GameObject& cost = TemplateNode(root, "EntryCost", {220, 0}, {160, 60});
        TemplateNode(cost, "Icon", {-50, 0}, {50, 50}).AddComponent<ui::Image>();
        TemplateLabel(cost, "Value", {30, 0}, {100, 50});
        TemplateNode(root, "Cleared", {330, 30}, {40, 40}).AddComponent<ui::Image>();
        TemplateButton(root, "EnterButton", {380, 0}, {120, 80});
        // Added last, so the named children are in place by the time the component looks them up.
        root.AddComponent<StoryStageEntry>();
    });
}

}  // namespace

engine::Prefab WorldMapListMenuTemplate()
{
    return engine::Prefab("WorldMapListMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of the 1920 by 1080 size set below, which puts the root at the middle of that area.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 25;
        TemplateButton(root, "CloseButton", {880, 460}, {100, 100});
        engine::GameObject& difficulty = TemplateNode(root, "Difficulty", {-700, 460}, {300, 80});
        auto* dropdown = difficulty.AddComponent<ui::Dropdown>();
        // The caption shows the name of the chosen difficulty; Show refreshes it after refilling
        // the options.
        dropdown->captionText = engine::Ref<ui::TextLabel>(&TemplateLabel(difficulty, "Label", {0, 0}, {280, 60}));
        TemplateNode(root, "Regions", {-700, 0}, {400, 800});
        TemplateNode(root, "Stages", {250, 0}, {900, 800});
        auto* screen = root.AddComponent<WorldMapListMenu>();
        // Both row prefabs are required: without the first, Show adds no region rows, and without
        // the second, UpdateStageList stops before adding stages.
        screen->RegionTypeEntryPrefab = ListRegionRowTemplate();
        screen->StoryStageEntryPrefab = ListStageRowTemplate();
    });
}

// Registers the template under its GUID and the menu's type with the menu manager, then returns a
// reference built from the same GUID. Run it before the screen is requested.
engine::AssetReferenceGameObjectPtr RegisterWorldMapListTemplates()
{
    engine::AssetCatalog::RegisterTemplate(kListScreenGuid, "UI/WorldMapListMenu", WorldMapListMenuTemplate());
    UIManager::RegisterMenuType(typeid(WorldMapListMenu));
    return std::make_shared<engine::AssetReferenceGameObject>(kListScreenGuid);
}

}  // namespace Valdrenn
