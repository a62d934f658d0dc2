// The layout of the daily quests screen and its row, built in code.
#include "progression/ui/quests/ChallengesMenu.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace ui = engine::ui;

// Builds the row that RefreshView instantiates once per decoded entry. The child names are a
// contract with ChallengesEntryPanel::Awake.
engine::Prefab ChallengesEntryPanelTemplate()
{
    return engine::Prefab("ChallengesEntryPanel", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1400, 160};
        TemplateLabel(root, "Description", {-300, 0}, {700, 120});
        engine::GameObject* slot = engine::Object::Instantiate(RewardPanelEntryTemplate(), root.transform());
        // Renamed because Awake looks for the reward slot under exactly this name.
        slot->SetName("RewardPanelEntry");
        TemplateButton(root, "ClaimButton", {500, 0}, {200, 100});
        // Shares its position with the claim button and the claimed label; SetEntry shows at most
        // one of them.
        TemplateButton(root, "RefreshButton", {500, 0}, {200, 100});
        TemplateLabel(root, "Claimed", {500, 0}, {200, 100});
        // Added after the children, which its Awake looks up.
        root.AddComponent<ChallengesEntryPanel>();
    });
}

engine::Prefab ChallengesMenuTemplate()
{
    return engine::Prefab("ChallengesMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of the 1920 by 1080 size set below, which puts the root at the centre.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        TemplateNode(root, "Content", {0, 0}, {1400, 800});
        TemplateLabel(root, "ResetText", {0, 460}, {600, 60});
        TemplateButton(root, "CloseButton", {860, 460}, {100, 100});
        root.AddComponent<ChallengesMenu>()->EntryPrefab = ChallengesEntryPanelTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterChallengesMenuTemplates()
{
    // The key must equal the one in the returned asset reference, or that reference would not lead
    // to this template.
    engine::AssetCatalog::RegisterTemplate("ui-ChallengesMenu", "UI/ChallengesMenu", ChallengesMenuTemplate());
    UIManager::RegisterMenuType(typeid(ChallengesMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-ChallengesMenu")};
}

} // namespace Valdrenn
