/*
 * Connects the dialogue interface to the live DialogMenu and supplies the template that screen is
 * built from. The presenter looks the screen up on each call and falls back to the IDialogScreen
 * base when there is none. The template's child names have to match the paths
 * DialogMenu::AddressablesAwake searches for.
 */
#include "battle/ui/DialogMenuPresenter.h"

#include "battle/ui/DialogMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

engine::Routine DialogScreenPresenter::StartDialog(std::string conversation)
{
    if (DialogMenu* screen = DialogMenu::Current()) return screen->StartDialog(std::move(conversation));
    return IDialogScreen::StartDialog(std::move(conversation));
}

engine::EventSubscription DialogScreenPresenter::OnDialogStop(std::function<void(bool)> listener)
{
    // The listener is bound to the screen current at this moment, not to one loaded later.
    if (DialogMenu* screen = DialogMenu::Current()) return screen->DialogStopEvent->Subscribe(std::move(listener));
    return IDialogScreen::OnDialogStop(std::move(listener));
}

engine::Prefab DialogMenuTemplate()
{
    return engine::Prefab("DialogMenu", [](engine::GameObject& root) {
        namespace ui = engine::ui;
        root.SetLayer(ui::kUILayer);
        // Half of 1920 by 1080, which puts the root at the middle of that area.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 30;
        root.AddComponent<ui::CanvasGroup>();
        engine::GameObject& timer = TemplateNode(root, "AutoSkip", {800, 420}, {120, 120});
        // Created under the timer node because it is looked up as "AutoSkip/Fill". The Filled type
        // lets the timer's fill amount show.
        auto* fill = TemplateNode(timer, "Fill", {0, 0}, {120, 120}).AddComponent<ui::Image>();
        fill->type = ui::ImageType::Filled;
        fill->raycastTarget = false;
        TemplateButton(root, "SkipButton", {800, 300}, {200, 80});
        TemplateLabel(root, "ConversationText", {0, -300}, {1400, 200});
        // Buttons are placed 450 apart from this node's origin, so starting at -450 puts three of
        // them at -450, 0 and 450, centred on the screen.
        TemplateNode(root, "Options", {-450, -450}, {1400, 100});
        auto* screen = root.AddComponent<DialogMenu>();
        // Set here because AddressablesAwake does not look the prefab up; without it no option
        // buttons are made.
        screen->DialogOptionEntryPrefab = engine::Prefab("DialogOptionEntry", [](engine::GameObject& entry) {
            entry.SetLayer(ui::kUILayer);
            entry.AddComponent<ui::RectTransform>()->sizeDelta = {400, 80};
            entry.AddComponent<ui::Image>();
            auto* button = entry.AddComponent<ui::Button>();
            auto* option = entry.AddComponent<DialogOptionEntry>();
            // Both references are filled in before Init runs, which skips the label or the click
            // binding when one is empty.
            option->ClickButton = engine::Ref<ui::Button>(button);
            option->EntryText = engine::Ref<ui::MeshText>(&TemplateLabel(entry, "Text", {0, 0}, {400, 80}));
        });
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterDialogMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-DialogMenu", "UI/DialogMenu", DialogMenuTemplate());
    UIManager::RegisterMenuType(typeid(DialogMenu));
    // Uses the same key as the registration above, and the two must stay equal for the reference
    // to name this template.
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-DialogMenu")};
}

}  // namespace Valdrenn
