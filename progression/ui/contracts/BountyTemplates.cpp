// The layout of a contract slot row, built in code.
#include "progression/ui/contracts/BountyEntry.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"

namespace Valdrenn {

namespace ui = engine::ui;

engine::Prefab BountyEntryTemplate()
{
    return engine::Prefab("BountyEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {420, 700};
        TemplateNode(root, "Background", {0, 0}, {420, 700}).AddComponent<ui::Image>();
        TemplateNode(root, "Border", {0, 0}, {420, 700}).AddComponent<ui::Image>();
        engine::GameObject& description = TemplateNode(root, "DescriptionPanel", {0, 200}, {380, 200});
        TemplateLabel(description, "Text", {0, 0}, {380, 200});
        TemplateNode(root, "Rewards", {0, -20}, {380, 200}).AddComponent<ui::GridLayoutGroup>();
        TemplateLabel(root, "TimeText", {0, 100}, {380, 120});
        engine::GameObject& contract = TemplateButton(root, "ContractButton", {0, -250}, {300, 100});
        TemplateNode(contract, "Forward", {0, 0}, {80, 80});
        TemplateButton(root, "ResignButton", {-100, -250}, {180, 100});
        TemplateButton(root, "ClaimButton", {100, -250}, {180, 100});
        TemplateNode(root, "Particles", {0, 0}, {420, 700});
        TemplateNode(root, "PassLock", {0, 0}, {420, 700});
        root.AddComponent<BountyEntry>()->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

} // namespace Valdrenn
