// The layout of the trial choice popup and of the HUD's trial panel, built in code.
#include "dimensions/ui/TrialPopupMenu.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <string>

namespace Valdrenn {



engine::Prefab TrialPopupMenuTemplate(int choiceButtons)
{
    return engine::Prefab("TrialPopupMenu", [choiceButtons](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 40;
        TemplateLabel(root, "Entry", {0, 0}, {700, 50});
        engine::GameObject& left = TemplateNode(root, "Left", {-480, 0}, {900, 1000});
        TemplateLabel(left, "TrialText", {0, 440}, {800, 70});
        TemplateNode(left, "Parameters", {0, 150}, {800, 450});
        TemplateNode(left, "Rewards", {0, -250}, {800, 250});
        TemplateButton(left, "StopButton", {0, -440});
        engine::GameObject& right = TemplateNode(root, "Right", {480, 0}, {900, 1000});
        TemplateLabel(right, "TrialText", {0, 440}, {800, 70});
        TemplateLabel(right, "ObjectText", {0, 340}, {800, 120});
        engine::GameObject& choices = TemplateNode(right, "Choices", {0, 220}, {800, 120});
        for (int i = 0; i < choiceButtons; ++i) {
            const std::string name = "Choice" + std::to_string(i);
            engine::GameObject& button = TemplateButton(choices, name.c_str(), {-260.0f + 260.0f * i, 0}, {220, 100});
            TemplateNode(button, "Outline", {0, 0}, {230, 110}).SetActive(false);
        }
        TemplateNode(right, "Parameters", {0, 0}, {800, 300});
        TemplateNode(right, "Rewards", {0, -250}, {800, 200});
        TemplateButton(right, "ContinueButton", {0, -440});
        root.AddComponent<TrialPopupMenu>()->RewardEntryPrefab = RewardPanelEntryTemplate();
    });
}

void BuildTrialPanel(engine::GameObject& panel)
{
    TemplateNode(panel, "Fill", {0, 0}, {600, 20}).AddComponent<engine::ui::Image>()->raycastTarget = false;
    TemplateLabel(panel, "Text", {0, 40}, {600, 40});
    TemplateLabel(panel, "Timer", {0, -30}, {300, 40});
    TemplateButton(panel, "NextButton", {220, 0}, {150, 80});
    panel.AddComponent<TrialPanel>();
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterTrialTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-TrialPopupMenu", "UI/TrialPopupMenu", TrialPopupMenuTemplate());
    UIManager::RegisterMenuType(typeid(TrialPopupMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-TrialPopupMenu")};
}

}  // namespace Valdrenn
