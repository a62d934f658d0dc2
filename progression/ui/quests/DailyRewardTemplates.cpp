// The layout of the daily reward screen and its box, built in code.
#include "progression/ui/quests/DailyRewardUI.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/SmallControls.h"

namespace Valdrenn {

namespace ui = engine::ui;

// Builds one day's box. DailyRewardEntry::Awake finds the parts by these names, so the component
// is added after them.
engine::Prefab DailyRewardEntryTemplate()
{
    return engine::Prefab("DailyRewardEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {220, 280};
        // Takes no raycasts, so this full-size image does not swallow clicks meant for the box or
        // its reward entry.
        TemplateNode(root, "Focus", {0, 0}, {220, 280}).AddComponent<ui::Image>()->raycastTarget = false;
        TemplateLabel(root, "DayText", {0, 120}, {200, 40});
        engine::GameObject* slot = engine::Object::Instantiate(RewardPanelEntryTemplate(), root.transform());
        slot->SetName("RewardPanelEntry");
        // Covers the whole box and comes after the reward slot, so it too must let clicks through.
        TemplateNode(root, "Clear", {0, 0}, {220, 280}).AddComponent<ui::Image>()->raycastTarget = false;
        root.AddComponent<DailyRewardEntry>();
    });
}

engine::Prefab DailyRewardUITemplate()
{
    return engine::Prefab("DailyRewardUI", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        // Higher than the 20 of the daily quests screen, so this canvas is drawn above it when
        // both are open.
        root.AddComponent<ui::Canvas>()->sortingOrder = 30;
        TemplateLabel(root, "Title", {0, 440}, {1200, 80});
        TemplateLabel(root, "ResetTime", {0, 380}, {800, 50});
        // Looked up twice by the screen: as the parent of the boxes and as the scaler whose width
        // it supplies.
        TemplateNode(root, "Grid", {0, 0}, {1600, 700}).AddComponent<GridScaler>();
        TemplateButton(root, "CloseButton", {860, 460}, {100, 100});
        root.AddComponent<DailyRewardUI>()->RewardEntryPrefab = DailyRewardEntryTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterDailyRewardTemplates()
{
    // The catalog key has to stay the same as in the reference returned below.
    engine::AssetCatalog::RegisterTemplate("ui-DailyRewardUI", "UI/DailyRewardUI", DailyRewardUITemplate());
    UIManager::RegisterMenuType(typeid(DailyRewardUI));
    UIManager::RegisterMenuType(typeid(DailyLoginRewardMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-DailyRewardUI")};
}

} // namespace Valdrenn
