// The purchase popup's template, built in code: the names the popup finds
// its widgets by.
#include "screens/shop/ui/PurchasePopupMenu.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/CreditInfo.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Builds one price block. The popup finds its parts by path, such as Price1/Cost, so the name
// passed in and the child names Icon, Cost and Buy must stay in step with the paths listed in
// PurchasePopupMenu. The icon is no raycast target, so it takes no presses itself.
void PriceRow(engine::GameObject& root, const char* name, glm::vec2 position)
{
    engine::GameObject& row = TemplateNode(root, name, position, {300, 60});
    TemplateNode(row, "Icon", {-110, 0}, {50, 50}).AddComponent<ui::Image>()->raycastTarget = false;
    TemplateLabel(row, "Cost", {0, 0}, {150, 50});
    TemplateLabel(row, "Buy", {110, 0}, {80, 50}).SetText("Buy");
}

}  // namespace

// Wires the entry's three references directly instead of leaving them to a search by name, so a
// node that is replaced here must also be assigned to its field again.
engine::Prefab CreditEntryTemplate()
{
    return engine::Prefab("CreditInfoEntry", [](engine::GameObject& entry) {
        entry.SetLayer(ui::kUILayer);
        entry.AddComponent<ui::RectTransform>()->sizeDelta = {200, 60};
        auto* self = entry.AddComponent<CreditInfoEntry>();
        self->IconImage = engine::Ref<ui::Image>(TemplateNode(entry, "Icon", {-70, 0}, {50, 50}).AddComponent<ui::Image>());
        self->Text = engine::Ref<ui::TextLabel>(&TemplateLabel(entry, "Text", {20, 0}, {140, 50}));
        self->AddButtonRoot = engine::Ref<engine::GameObject>(&TemplateNode(entry, "Plus", {90, 0}, {40, 40}));
    });
}

engine::Prefab PurchasePopupTemplate()
{
    return engine::Prefab("PurchasePopupMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // (960, 540) is half of the 1920 by 1080 size set on the next line, so the root sits in
        // the middle of that area.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 45;
        TemplateNode(root, "Background", {0, 0}, {1000, 800}).AddComponent<ui::Image>();
        TemplateLabel(root, "Title", {0, 340}, {900, 80});
        TemplateLabel(root, "Body", {0, 180}, {900, 160});
        engine::GameObject& content = TemplateNode(root, "Content", {0, 40}, {900, 200});
        engine::GameObject& frame = TemplateNode(content, "IconFrame", {0, 0}, {200, 200});
        frame.AddComponent<ui::Image>();
        TemplateNode(frame, "Icon", {0, 0}, {180, 180}).AddComponent<ui::Image>()->raycastTarget = false;
        engine::GameObject& rewards = TemplateNode(root, "Rewards", {0, -100}, {600, 180});
        engine::GameObject& viewport = TemplateNode(rewards, "Viewport", {0, 0}, {600, 180});
        // This is the second node named Content: the earlier one hangs directly under the root.
        // Only the full path Rewards/Viewport/Content tells them apart, so neither may move to
        // another parent.
        engine::GameObject& row = TemplateNode(viewport, "Content", {0, 0}, {600, 180});
        auto* scroll = rewards.AddComponent<ui::ScrollRect>();
        // The rewards form a single row, so the list scrolls sideways only.
        scroll->horizontal = true;
        scroll->vertical = false;
        scroll->viewport = engine::Ref<ui::RectTransform>(viewport.GetComponent<ui::RectTransform>());
        scroll->content = engine::Ref<ui::RectTransform>(row.GetComponent<ui::RectTransform>());
        BuildItemInfoPanel(TemplateNode(root, "ItemInfoPanel", {0, 0}, {600, 500}));
        engine::GameObject& slider = TemplateNode(root, "AmountSlider", {0, -230}, {600, 50});
        slider.AddComponent<ui::Slider>();
        TemplateLabel(slider, "Text", {0, 40}, {200, 40});
        // The slider starts hidden, so an offer without an amount to choose shows none.
        slider.SetActive(false);
        PriceRow(root, "Price1", {-200, -300});
        PriceRow(root, "Price2", {200, -300});
        // Each confirm button shares the x of its price row and sits 70 lower: Price1 is at (-200,
        // -300) and ConfirmButton at (-200, -370). Move the two together.
        TemplateButton(root, "ConfirmButton", {-200, -370});
        TemplateButton(root, "Confirm2Button", {200, -370});
        TemplateButton(root, "CancelButton", {0, -450});
        engine::GameObject& credits = TemplateNode(root, "CreditInfo", {0, 480}, {800, 60});
        auto* bar = credits.AddComponent<CreditInfo>();
        bar->ContentTransform = engine::Ref<engine::Transform>(credits.transform());
        bar->EntryPrefab = CreditEntryTemplate();
        // The popup component is added once every child it looks up by name has been built.
        auto* popup = root.AddComponent<PurchasePopupMenu>();
        popup->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterPurchasePopupTemplates()
{
    // The GUID registered here must equal the one in the returned reference, or the reference
    // would point at no template.
    engine::AssetCatalog::RegisterTemplate("ui-PurchasePopupMenu", "UI/PurchasePopupMenu", PurchasePopupTemplate());
    UIManager::RegisterMenuType(typeid(PurchasePopupMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-PurchasePopupMenu")};
}

}  // namespace Valdrenn
