// The layout of the trial choice popup and of the HUD's trial panel, built in code.
#include "dimensions/ui/TrialPopupMenu.h"

#include "dimensions/ui/DimensionInfoPanel.h"
#include "dimensions/ui/TrialMenu.h"
#include "platform/engine/Object.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <string>

namespace Valdrenn {



// The count is captured by value because the builder lambda is stored in the prefab and runs after
// this function has returned.
engine::Prefab TrialPopupMenuTemplate(int choiceButtons)
{
    return engine::Prefab("TrialPopupMenu", [choiceButtons](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        // Half of the 1920 x 1080 root size, which puts the root's centre at (960, 540); child
        // positions below are offsets from that centre.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        // Higher than the 20 used by TrialMenuTemplate, so the popup sorts above the trial menu.
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 40;
        TemplateLabel(root, "Entry", {0, 0}, {700, 50});
        // Left and Right are 900 wide at -480 and +480, so they cover -930 to -30 and 30 to 930
        // and leave a gap of 60 between them.
        engine::GameObject& left = TemplateNode(root, "Left", {-480, 0}, {900, 1000});
        TemplateLabel(left, "TrialText", {0, 440}, {800, 70});
        TemplateNode(left, "Parameters", {0, 150}, {800, 450});
        TemplateNode(left, "Rewards", {0, -250}, {800, 250});
        TemplateButton(left, "StopButton", {0, -440});
        engine::GameObject& right = TemplateNode(root, "Right", {480, 0}, {900, 1000});
        TemplateLabel(right, "TrialText", {0, 440}, {800, 70});
        TemplateLabel(right, "ObjectText", {0, 340}, {800, 120});
        engine::GameObject& choices = TemplateNode(right, "Choices", {0, 220}, {800, 120});
        // Buttons sit 260 apart starting at -260: indices 0, 1 and 2 land at -260, 0 and 260, with
        // 40 between buttons 220 wide. The row is centred for exactly three; a fourth would be
        // centred at 520, beyond the 400 half-width of Choices, so another count needs a new start
        // offset or spacing.
        for (int i = 0; i < choiceButtons; ++i) {
            const std::string name = "Choice" + std::to_string(i);
            engine::GameObject& button = TemplateButton(choices, name.c_str(), {-260.0f + 260.0f * i, 0}, {220, 100});
            // Five units larger than the button on each side, so it shows as a rim; it starts
            // hidden.
            TemplateNode(button, "Outline", {0, 0}, {230, 110}).SetActive(false);
        }
        TemplateNode(right, "Parameters", {0, 0}, {800, 300});
        TemplateNode(right, "Rewards", {0, -250}, {800, 200});
        TemplateButton(right, "ContinueButton", {0, -440});
        // Added last, when all the named nodes above already exist under the root.
        root.AddComponent<TrialPopupMenu>()->RewardEntryPrefab = RewardPanelEntryTemplate();
    });
}

// Fills an object the caller already has instead of returning a prefab. The TrialPanel component
// added at the end is what TrialScreensPresenter fetches from the battle screen's panel object.
void BuildTrialPanel(engine::GameObject& panel)
{
    // The bar spans -300 to 300 and NextButton spans 145 to 295, so the two overlap; with
    // raycastTarget off the bar does not take pointer hits there.
    TemplateNode(panel, "Fill", {0, 0}, {600, 20}).AddComponent<engine::ui::Image>()->raycastTarget = false;
    TemplateLabel(panel, "Text", {0, 40}, {600, 40});
    TemplateLabel(panel, "Timer", {0, -30}, {300, 40});
    TemplateButton(panel, "NextButton", {220, 0}, {150, 80});
    panel.AddComponent<TrialPanel>();
}

engine::Prefab TrialMenuTemplate()
{
    return engine::Prefab("TrialMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 20;
        TemplateButton(root, "CloseButton", {880, 480}, {100, 80});
        TemplateLabel(root, "Description", {0, 440}, {1200, 60});
        TemplateNode(root, "Effects", {-480, 100}, {800, 500});
        TemplateNode(root, "RewardTabs", {480, 350}, {800, 80});
        TemplateNode(root, "Rewards", {480, 50}, {800, 400});
        engine::GameObject& attributes = TemplateNode(root, "Attributes", {-480, -300}, {400, 100});
        const char* names[] = {"Red", "Green", "Blue"};
        // The three images are centred at -120, 0 and 120; at 100 wide they fill -170 to 170 of
        // the 400 wide parent.
        for (int i = 0; i < 3; ++i) {
            TemplateNode(attributes, names[i], {-120.0f + 120.0f * i, 0}, {100, 100}).AddComponent<engine::ui::Image>();
        }
        TemplateButton(root, "LoadoutsButton", {200, -440}, {300, 100});
        TemplateButton(root, "EnterButton", {600, -440}, {300, 100});
        // The info panel is built once as a child of the menu and starts hidden. Instantiate may
        // give null, in which case the menu is built without it.
        engine::GameObject* panel = engine::Object::Instantiate(DimensionInfoPanelTemplate(), root.transform(), "InfoPanel");
        if (panel != nullptr) panel->SetActive(false);
        auto* menu = root.AddComponent<TrialMenu>();
        // One line of the effects list; its width of 800 matches the Effects node, so change both
        // together.
        menu->DimensionParameterEntryPrefab = engine::Prefab("TrialEffectLine", [](engine::GameObject& line) {
            line.SetLayer(engine::ui::kUILayer);
            line.AddComponent<engine::ui::RectTransform>()->sizeDelta = {800, 40};
            line.AddComponent<engine::ui::MeshText>();
        });
        menu->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
        // One tab for the RewardTabs strip; at 120 x 70 it fits the strip's height of 80, and six
        // tabs side by side take 720 of its 800 width.
        menu->ShowAllRewardInfoButton = engine::Prefab("TrialRewardTab", [](engine::GameObject& tab) {
            tab.SetLayer(engine::ui::kUILayer);
            tab.AddComponent<engine::ui::RectTransform>()->sizeDelta = {120, 70};
            tab.AddComponent<engine::ui::Image>();
            tab.AddComponent<engine::ui::Button>();
            TemplateLabel(tab, "Text", {0, 0}, {110, 60});
        });
    });
}

// Each menu needs three matching steps: its template under a catalog key, its type with UIManager,
// and a reference in the returned list. The key in the reference must equal the registered one,
// since it is the only link between the two.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterTrialTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-TrialPopupMenu", "UI/TrialPopupMenu", TrialPopupMenuTemplate());
    UIManager::RegisterMenuType(typeid(TrialPopupMenu));
    engine::AssetCatalog::RegisterTemplate("ui-TrialMenu", "UI/TrialMenu", TrialMenuTemplate());
    UIManager::RegisterMenuType(typeid(TrialMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-TrialPopupMenu"),
            std::make_shared<engine::AssetReferenceGameObject>("ui-TrialMenu")};
}

}  // namespace Valdrenn
