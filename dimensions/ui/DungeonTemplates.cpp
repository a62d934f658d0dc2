// The layout of the dungeon screen, its tab and its floor row, built in code.
#include "dimensions/ui/DimensionDungeonMenu.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/inventory/ui/UpgradeTemplates.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"

namespace Valdrenn {

namespace {

// One tab of the dungeon screen. The button has the same size as the root, 300 by 120, so the
// whole tab can be clicked and not just its name or icon.
engine::Prefab DungeonTypeEntryTemplate()
{
    return engine::Prefab("DungeonTypeEntry", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {300, 120};
        TemplateLabel(root, "Name", {0, 0}, {280, 60});
        TemplateNode(root, "Icon", {-100, 0}, {90, 90}).AddComponent<engine::ui::Image>();
        // Starts switched off, so a new tab shows no border until something turns it on.
        TemplateNode(root, "Border", {0, 0}, {300, 120}).SetActive(false);
        TemplateButton(root, "Button", {0, 0}, {300, 120});
        root.AddComponent<DungeonTypeEntry>();
    });
}

// One floor row, 1400 by 160. The parts are placed by hand from the row's centre, so changing the
// width means moving them as well.
engine::Prefab DungeonStageEntryTemplate()
{
    return engine::Prefab("DungeonStageEntry", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1400, 160};
        TemplateLabel(root, "Floor", {-600, 0}, {150, 60});
        TemplateLabel(root, "Level", {-450, 0}, {150, 60});
        TemplateNode(root, "Image", {-660, 0}, {120, 140}).AddComponent<engine::ui::Image>();
        TemplateLabel(root, "Cost", {-300, 0}, {150, 60});
        TemplateNode(root, "CostIcon", {-370, 0}, {50, 50}).AddComponent<engine::ui::Image>();
        engine::GameObject& attributes = TemplateNode(root, "Attributes", {-150, 0}, {100, 100});
        // The four markers share one position inside Attributes and cover each other, so the row
        // reads properly when one of them is visible at a time.
        for (const char* marker : {"Neutral", "Red", "Green", "Blue"}) TemplateButton(attributes, marker, {0, 0}, {80, 80});
        TemplateNode(root, "Items", {100, 0}, {600, 140});
        TemplateLabel(root, "Cleared", {450, 0}, {150, 60});
        TemplateButton(root, "EnterButton", {600, 0}, {200, 100});
        // Lets the row make reward tiles for its Items node, which starts empty.
        root.AddComponent<DungeonStageEntry>()->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

}  // namespace

// Builds the full-screen menu with empty places for tabs and floors. The two entry prefabs set at
// the end supply what goes into them.
engine::Prefab DimensionDungeonMenuTemplate()
{
    return engine::Prefab("DimensionDungeonMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        // Below the 65 and 70 of the dimension popups, so those are drawn over this screen.
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 30;
        TemplateButton(root, "CloseButton", {860, 460}, {100, 100});
        TemplateButton(root, "LoadoutsButton", {-800, -480}, {200, 90});
        engine::GameObject& credits = TemplateNode(root, "CreditInfo", {500, 480}, {500, 60});
        // The layout places the credit entries side by side, which is why none of them gets a
        // position here.
        credits.AddComponent<engine::ui::HorizontalLayoutGroup>();
        credits.AddComponent<CreditInfo>()->EntryPrefab = CreditInfoEntryTemplate();
        TemplateNode(root, "Tabs", {0, 400}, {1600, 140});
        // The floor list ("Floors", rows stacked by a vertical layout) and
        // the view that scrolls it.
        engine::GameObject& view = TemplateNode(root, "ScrollView", {0, -80}, {1600, 800});
        // A sibling of the view and not its child, with the same position and size. Move or resize
        // both together, as the content reference below is their only link.
        engine::GameObject& floors = TemplateNode(root, "Floors", {0, -80}, {1600, 800});
        // With rows 160 high, each starts 170 below the one before. Four rows take 4 x 160 + 3 x
        // 10 = 670 of the view's 800; a fifth needs 840 and has to be scrolled to.
        floors.AddComponent<engine::ui::VerticalLayoutGroup>()->spacing = 10.0f;
        auto* scroll = view.AddComponent<engine::ui::ScrollRect>();
        scroll->content = engine::Ref<engine::ui::RectTransform>(floors.GetComponent<engine::ui::RectTransform>());
        // The rows fit the width of the view, so dragging sideways is switched off.
        scroll->horizontal = false;
        engine::GameObject& gps = TemplateNode(root, "GPS", {700, -480}, {300, 80});
        // Nested under GPS, so from the root its path is "GPS/Toggle".
        TemplateNode(gps, "Toggle", {0, 0}, {80, 80}).AddComponent<engine::ui::Toggle>();
        // Added after the children above, so they are there for the screen's own set-up. The
        // prefabs follow once the component exists.
        auto* screen = root.AddComponent<DimensionDungeonMenu>();
        screen->DungeonTypeEntryPrefab = DungeonTypeEntryTemplate();
        screen->DungeonStageEntryPrefab = DungeonStageEntryTemplate();
    });
}

// The stage is captured by value, so each prefab carries its own copy and the caller's object need
// not outlive the call.
engine::Prefab DungeonNodeTemplate(const VelkoDimensionStageId& stage)
{
    return engine::Prefab("DungeonNode", [stage](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {200, 200};
        root.AddComponent<engine::ui::Image>();
        // Image and button sit on the root, so the node's full 200 by 200 area is the click target
        // and no child has to be found.
        root.AddComponent<engine::ui::Button>();
        root.AddComponent<DungeonNode>()->StageData = stage;
    });
}

// The same GUID string must appear in the registration and in the reference. The tab and row
// templates aren't registered, because the screen holds them directly as prefabs.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterDungeonTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-DimensionDungeonMenu", "UI/DimensionDungeonMenu", DimensionDungeonMenuTemplate());
    UIManager::RegisterMenuType(typeid(DimensionDungeonMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-DimensionDungeonMenu")};
}

}  // namespace Valdrenn
