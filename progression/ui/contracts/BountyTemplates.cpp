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
        // Offsets count from the row's centre: these two buttons span -190 to -10 and 10 to 190,
        // leaving a gap of 20. The contract button at the same height spans -150 to 150 and covers
        // part of both, so the layout only reads well when it is not shown together with them.
        TemplateButton(root, "ResignButton", {-100, -250}, {180, 100});
        TemplateButton(root, "ClaimButton", {100, -250}, {180, 100});
        TemplateNode(root, "Particles", {0, 0}, {420, 700});
        TemplateNode(root, "PassLock", {0, 0}, {420, 700});
        // Added after the child nodes, so they are all there whenever the component first looks
        // for them.
        root.AddComponent<BountyEntry>()->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

} // namespace Valdrenn

// ---- the contract board ----

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/contracts/ContractShopEntry.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/SmallControls.h"

namespace Valdrenn {

namespace {

// The text and the plus node are handed to the component directly instead of being found by name,
// so renaming either node here does not break the entry.
engine::Prefab BoardCreditTemplate()
{
    return engine::Prefab("CreditInfoEntry", [](engine::GameObject& entry) {
        entry.SetLayer(ui::kUILayer);
        entry.AddComponent<ui::RectTransform>()->sizeDelta = {200, 60};
        auto* self = entry.AddComponent<CreditInfoEntry>();
        self->Text = engine::Ref<ui::TextLabel>(&TemplateLabel(entry, "Text", {0, 0}, {200, 60}));
        self->AddButtonRoot = engine::Ref<engine::GameObject>(&TemplateNode(entry, "Plus", {90, 0}, {40, 40}));
    });
}

engine::Prefab BoardTabTemplate()
{
    return engine::Prefab("BountyMenuTab", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {300, 80};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateLabel(root, "Text", {0, 0}, {300, 80});
        // The selection mark and the badge below start hidden, so a new tab shows neither until
        // code turns them on.
        TemplateNode(root, "Selected", {0, 0}, {300, 80}).SetActive(false);
        TemplateNode(root, "NotificationBadge", {130, 30}, {30, 30}).SetActive(false);
        root.AddComponent<GameLockButton>();
        root.AddComponent<TabButtonEntry>();
    });
}

} // namespace

// The node names here must match the paths noted beside the fields in BountyMenu.h, nesting
// included: "PassButton/Alarm/Text" needs Text under Alarm under PassButton. Rename or move a node
// in both places together.
engine::Prefab BountyMenuTemplate()
{
    return engine::Prefab("BountyMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of the 1920 by 1080 size, which makes the screen's centre the origin for the nodes
        // below. The close button at (860, 460) therefore lands at (1820, 1000) before any
        // scaling.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        root.AddComponent<ui::CanvasGroup>();
        TemplateButton(root, "CloseButton", {860, 460}, {100, 100});
        engine::GameObject& credits = TemplateNode(root, "CreditInfo", {500, 460}, {500, 60});
        credits.AddComponent<ui::HorizontalLayoutGroup>();
        auto* bar = credits.AddComponent<CreditInfo>();
        bar->EntryPrefab = BoardCreditTemplate();
        TemplateNode(root, "HunterPosition", {-700, 0}, {400, 600});
        TemplateNode(root, "Tabs", {0, 460}, {1400, 80}).AddComponent<ui::HorizontalLayoutGroup>();
        // This panel and "Products" fill the same rectangle, so only one of them should show
        // content at a time. At 1300 wide it holds three contract rows of 420 (1260) at their own
        // width, or three shop tiles of 360 (1080).
        engine::GameObject& panel = TemplateNode(root, "BountyPanel", {200, -50}, {1300, 750});
        TemplateNode(panel, "Content", {0, 0}, {1300, 750}).AddComponent<ui::HorizontalLayoutGroup>();
        TemplateNode(root, "Products", {200, -50}, {1300, 750}).AddComponent<ui::HorizontalLayoutGroup>();
        TemplateLabel(root, "NoOffers", {200, 0}, {900, 80});
        engine::GameObject& bubble = TemplateNode(root, "TextBubble", {-700, 300}, {400, 160});
        TemplateLabel(bubble, "Text", {0, 0}, {400, 160});
        engine::GameObject& pass = TemplateButton(root, "PassButton", {-700, -400}, {400, 160});
        TemplateLabel(pass, "Level", {0, 40}, {400, 60});
        TemplateLabel(pass, "Reward", {150, -40}, {100, 60});
        TemplateNode(pass, "Fill", {0, -60}, {400, 30}).AddComponent<ui::Image>();
        engine::GameObject& alarm = TemplateNode(pass, "Alarm", {180, 60}, {50, 50});
        TemplateLabel(alarm, "Text", {0, 0}, {50, 50});
        // The board joins the root once every node above exists. Its prefabs are set only after
        // that, so code that runs while the component is being added must not rely on them.
        auto* board = root.AddComponent<BountyMenu>();
        board->HunterId = VelkoHunterId::Victor;
        board->BountyEntryPrefab = BountyEntryTemplate();
        board->ContractShopTabButtonPrefab = BoardTabTemplate();
        board->ContractShopEntryPrefab = ContractShopEntryTemplate();
    });
}

// The key "ui-BountyMenu" ties the registered template to the returned reference. Both strings
// must stay the same, or the reference no longer names this template.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterBountyMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-BountyMenu", "UI/BountyMenu", BountyMenuTemplate());
    UIManager::RegisterMenuType(typeid(BountyMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-BountyMenu")};
}

} // namespace Valdrenn
