// The mailbox screen's layout, as the scene would hold it.
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "social/ui/MailboxEntryPanel.h"
#include "social/ui/MailboxUI.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace ui = engine::ui;

// Builds one row. The child names and nesting have to match the paths MailboxEntryPanel::Awake
// searches; a renamed child leaves that part empty and undrawn.
engine::Prefab MailboxEntryPanelTemplate()
{
    return engine::Prefab("MailboxEntryPanel", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {900, 200};
        TemplateLabel(root, "EntryText", {0, 40}, {500, 60});
        TemplateLabel(root, "EntrySubText", {0, -40}, {500, 40});
        TemplateButton(root, "CollectButton", {330, 0}, {200, 100});
        engine::GameObject& icon = TemplateNode(root, "Icon", {-350, 0}, {200, 200});
        // Sits on "Icon", above both the icon image and the reward slot, so one alpha value hides
        // or shows the two together.
        icon.AddComponent<ui::CanvasGroup>();
        engine::GameObject& iconRoot = TemplateNode(icon, "IconRoot", {0, 0}, {200, 200});
        // The image is no raycast target, so it does not catch pointer input.
        TemplateNode(iconRoot, "IconImage", {0, 0}, {160, 160}).AddComponent<ui::Image>()->raycastTarget = false;
        engine::Object::Instantiate(RewardPanelEntryTemplate(), icon.transform(), "RewardPanelEntry");
        // Added last, when the children its Awake looks for already exist.
        root.AddComponent<MailboxEntryPanel>();
    });
}

// The names here are the ones MailboxUI::AddressablesAwake looks up, including the path
// "AcceptAllRoot/AcceptAllButton". The position 960, 540 is half of the 1920 by 1080 size.
engine::Prefab MailboxUITemplate()
{
    return engine::Prefab("MailboxUI", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        TemplateNode(root, "Entries", {0, 0}, {1000, 800});
        TemplateButton(root, "CloseButton", {800, 450}, {120, 120});
        engine::GameObject& acceptAll = TemplateNode(root, "AcceptAllRoot", {0, -450}, {400, 120});
        TemplateButton(acceptAll, "AcceptAllButton", {0, 0}, {300, 100});
        // The row prefab is a template value, not a child found by name; without it the refresh
        // creates no rows.
        root.AddComponent<MailboxUI>()->MailBoxEntryPanelPrefab = MailboxEntryPanelTemplate();
    });
}

// The key given to the catalog and the one in the returned reference have to be the same string,
// since the reference finds the template through it.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterMailboxMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-MailboxUI", "UI/MailboxUI", MailboxUITemplate());
    UIManager::RegisterMenuType(typeid(MailboxUI));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-MailboxUI")};
}

}  // namespace Valdrenn
