// The layout of the game event screen and its tab, built in code.
#include "progression/ui/events/GameEventEntryPanel.h"
#include "progression/ui/events/GameEventUI.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/SmallControls.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Builds one tab button. The selection mark and the badge start inactive, so a new tab shows
// neither until other code switches them on.
engine::Prefab GameEventTabTemplate()
{
    return engine::Prefab("GameEventTab", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {300, 80};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateLabel(root, "Text", {0, 0}, {300, 80});
        TemplateNode(root, "Selected", {0, 0}, {300, 80}).SetActive(false);
        TemplateNode(root, "NotificationBadge", {130, 30}, {30, 30}).SetActive(false);
        root.AddComponent<GameLockButton>();
        root.AddComponent<TabButtonEntry>();
    });
}

} // namespace

// Builds the whole screen under one root of 1920 by 1080, placed at half that size (960, 540).
// Children are given as offsets, with negative values to the left and down. The tabs, daily
// rewards and goal rows are not built here: their containers start empty, and the screen component
// receives the prefabs for them.
engine::Prefab GameEventUITemplate()
{
    return engine::Prefab("GameEventUI", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        // At their template width of 300, four tabs take 1200 of the 1400 units before any
        // spacing, while five would need 1500.
        TemplateNode(root, "Tabs", {0, 460}, {1400, 80}).AddComponent<ui::HorizontalLayoutGroup>();
        TemplateLabel(root, "EventTitle", {-500, 360}, {600, 60});
        TemplateLabel(root, "EventInfo", {-500, 280}, {600, 100});
        TemplateLabel(root, "EventGoalDaily", {200, 360}, {500, 60});
        TemplateLabel(root, "EventGoalTotal", {200, 280}, {500, 60});
        TemplateLabel(root, "ResetText", {600, 360}, {400, 60});
        engine::GameObject& daily = TemplateNode(root, "DailyLimit", {700, 0}, {400, 200});
        TemplateNode(daily, "Content", {0, 0}, {400, 200}).AddComponent<ui::HorizontalLayoutGroup>();
        // The width matches the 1400 of a goal row. Three rows of 160 take 480 of the 600 height
        // before spacing; a fourth would need 640.
        TemplateNode(root, "Content", {-200, -150}, {1400, 600}).AddComponent<ui::VerticalLayoutGroup>();
        TemplateButton(root, "CloseButton", {860, 460}, {100, 100});
        auto* screen = root.AddComponent<GameEventUI>();
        // The prefabs are assigned after AddComponent returns, so nothing that runs inside that
        // call can use them yet.
        screen->DailyLimitPrefab = RewardPanelEntryTemplate();
        screen->EntryPrefab = GameEventEntryPanelTemplate();
        screen->GameEventTabButtonPrefab = GameEventTabTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterGameEventMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-GameEventUI", "UI/GameEventUI", GameEventUITemplate());
    UIManager::RegisterMenuType(typeid(GameEventUI));
    // The reference must carry the same key as the template registered above, or it would not name
    // this screen.
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-GameEventUI")};
}

} // namespace Valdrenn
