// The chat screen's layout, as the scene would hold it.
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "social/ChatChannels.h"
#include "social/ui/ChatMenu.h"
#include "social/ui/OpenHyperlinks.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <string>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Builds one chat row. The row component goes on after the label and button, so the children it
// may look up by name exist by then.
engine::Prefab ChatEntryTemplate()
{
    return engine::Prefab("ChatEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {700, 60};
        // The text takes taps (its links open) and highlights the link under the pointer.
        ui::MeshText& text = TemplateLabel(root, "Text", {-40, 0}, {620, 60});
        text.raycastTarget = true;
        text.gameObject()->AddComponent<OpenHyperlinks>();
        TemplateButton(root, "TranslateButton", {320, 0}, {60, 60});
        root.AddComponent<ChatEntry>();
    });
}

}  // namespace

engine::Prefab ChatMenuTemplate()
{
    return engine::Prefab("ChatMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of 1920 by 1080, so the root sits at the middle of the screen and the child offsets
        // below count from there.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 15;
        // Both headers share one place and size, so they would cover each other if shown together.
        TemplateNode(root, "HomeHeader", {-560, 480}, {760, 100});
        TemplateNode(root, "GameHeader", {-560, 480}, {760, 100});
        TemplateButton(root, "OpenButton", {-860, -300}, {120, 120});
        // The badge hangs on the root and not on the button, so switching the button off does not
        // take the badge with it.
        engine::GameObject& badge = TemplateNode(root, "NotificationIcon", {-810, -250}, {50, 50});
        TemplateLabel(badge, "Count", {0, 0}, {50, 50});
        engine::GameObject& box = TemplateNode(root, "InnerBox", {-560, 0}, {760, 900});
        TemplateLabel(box, "TitleText", {0, 410}, {500, 60});
        TemplateButton(box, "CloseButton", {330, 410}, {80, 80});
        engine::GameObject& tabs = TemplateNode(box, "Tabs", {0, 340}, {720, 80});
        // Read when the prefab is built, so the channel list must be filled by then. Tabs sit 240
        // apart starting at -240: three land on -240, 0 and 240 and fill the 720-wide strip, while
        // a fourth would land on 480, outside it.
        const std::size_t count = ChatChannels::Instance().Tabs.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = "Tab" + std::to_string(i);
            TemplateButton(tabs, name.c_str(), {-240.0f + 240.0f * static_cast<float>(i), 0}, {220, 80});
        }
        TemplateNode(box, "Lines", {0, 0}, {720, 600});
        engine::GameObject& input = TemplateNode(box, "ChatInput", {0, -400}, {720, 80});
        input.AddComponent<ui::InputField>();
        TemplateLabel(input, "Placeholder", {0, 0}, {700, 80}).SetText("Enter Message...");
        root.AddComponent<ChatMenu>()->EntryPrefab = ChatEntryTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterChatMenuTemplates()
{
    // The key given here must equal the one in the returned reference, which is how the menu's
    // asset is named to the caller.
    engine::AssetCatalog::RegisterTemplate("ui-ChatMenu", "UI/ChatMenu", ChatMenuTemplate());
    UIManager::RegisterMenuType(typeid(ChatMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-ChatMenu")};
}

}  // namespace Valdrenn
