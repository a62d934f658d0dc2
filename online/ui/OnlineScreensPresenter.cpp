/*
 * Forwards the online code's screen calls to the menus the menu manager holds at that moment.
 * Menus are looked up anew on each call instead of being kept, and a missing one turns the call
 * into a no-op or a false answer. For a sign-in, BeginTitleProgress and EndTitleProgress bracket
 * the progress reports, and FadeOutTitle must finish before CloseTitle, or the fade would run on
 * hidden objects.
 */
#include "online/ui/OnlineScreensPresenter.h"

#include "online/ui/LinkAccountPopupMenu.h"
#include "online/ui/MainMenu.h"
#include "framework/CoroutineExtensions.h"
#include "framework/GameObjectLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "online/ui/NewsMenu.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "ui/menus/LoadingMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace {

InAppPurchaseInputBlockMenu* Blocker()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<InAppPurchaseInputBlockMenu>() : nullptr;
}

MainMenu* Title()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<MainMenu>() : nullptr;
}

LoadingMenu* Loading()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<LoadingMenu>() : nullptr;
}

void SetTitleSliderActive(bool active)
{
    MainMenu* title = Title();
    if (title != nullptr && title->LoadingSlider) title->LoadingSlider->gameObject()->SetActive(active);
}

engine::GameObject* BootLoadingCanvas()
{
    VelkoCore::GameObjectLoader* loader = VelkoCore::GameObjectLoader::Instance();
    return loader != nullptr ? loader->LoadingCanvas.get() : nullptr;
}

}  // namespace

void OnlineScreensPresenter::BeginTitleProgress()
{
    if (LoadingMenu* loading = Loading()) {
        // The hook captures nothing and finds the title at each report, so it cannot hold a stale
        // pointer to a title that was destroyed in between.
        loading->LoadingHook = [](float fraction, const std::string& text) {
            if (MainMenu* title = Title()) title->LoadingMenuLoadingHook(fraction, text);
        };
    }
    SetTitleSliderActive(true);
}

// Reports go to the loading menu, not to the title; the hook from BeginTitleProgress is the link
// between the two.
void OnlineScreensPresenter::UpdateLoadingBar(float fraction, const std::string& text)
{
    if (LoadingMenu* loading = Loading()) loading->UpdateLoadingBar(fraction, text);
}

void OnlineScreensPresenter::EndTitleProgress()
{
    // Unhooked before the slider is hidden, so later loading reports do not reach the title.
    if (LoadingMenu* loading = Loading()) loading->LoadingHook = nullptr;
    SetTitleSliderActive(false);
}

engine::Routine OnlineScreensPresenter::FadeOutTitle()
{
    engine::GameObject* canvas = BootLoadingCanvas();
    engine::ui::CanvasGroup* canvasGroup = canvas != nullptr ? canvas->GetComponent<engine::ui::CanvasGroup>() : nullptr;
    MainMenu* title = Title();
    // Without the canvas group or the title the routine ends at once and nothing fades; a caller
    // waiting on it simply goes on.
    if (canvasGroup == nullptr || title == nullptr) co_return;
    std::vector<engine::Routine> fades;
    fades.push_back(VelkoCore::CoroutineExtensions::FadeOut(canvasGroup, title->MainMenuFadeOutTime));
    // The title's own group is optional: without it the boot canvas fades alone.
    if (auto* titleGroup = title->GetComponent<engine::ui::CanvasGroup>()) {
        fades.push_back(VelkoCore::CoroutineExtensions::FadeOut(titleGroup, title->MainMenuFadeOutTime));
    }
    // Both fades run side by side over the same MainMenuFadeOutTime, with the title as their host,
    // so the wait is one fade long and not two.
    engine::Routine both = VelkoCore::CoroutineExtensions::StartCoroutineAll(title, std::move(fades));
    co_yield std::move(both);
}

// The alphas stay where the fade left them; MainMenu::Show sets them back to 1.
void OnlineScreensPresenter::CloseTitle()
{
    if (engine::GameObject* canvas = BootLoadingCanvas()) canvas->SetActive(false);
    if (MainMenu* title = Title()) title->Hide();
}

void OnlineScreensPresenter::ShowPurchaseInputBlocker()
{
    if (InAppPurchaseInputBlockMenu* blocker = Blocker()) blocker->Show();
}

void OnlineScreensPresenter::HidePurchaseInputBlocker()
{
    if (InAppPurchaseInputBlockMenu* blocker = Blocker()) blocker->Hide();
}

bool OnlineScreensPresenter::IsModalOrRewardOpen()
{
    const ModalPopupMenu* popup = ModalPopupMenu::Current();
    return (popup != nullptr && popup->IsOpen()) || RewardMenuScreen::IsScreenOpen();
}

bool OnlineScreensPresenter::MenusLoaded()
{
    const UIManager* manager = UIManager::Instance();
    // Before the manager exists the answer is false, the same as for menus still loading.
    return manager != nullptr && manager->MenuLoaded();
}

void InstallOnlineScreens()
{
    // Static because the seam is given a bare pointer that must outlive this call; a repeated call
    // installs the same object.
    static OnlineScreensPresenter presenter;
    VelkoCore::Seam<IOnlineScreens>::Install(&presenter);
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterOnlineScreenTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-NewsMenu", "UI/NewsMenu", NewsMenuTemplate());
    engine::AssetCatalog::RegisterTemplate("ui-LinkAccountPopupMenu", "UI/LinkAccountPopupMenu",
                                           LinkAccountPopupMenuTemplate());
    UIManager::RegisterMenuType(typeid(NewsMenu));
    UIManager::RegisterMenuType(typeid(LinkAccountPopupMenu));
    // These keys must equal the first arguments of the registrations above, or the references
    // would name no registered template.
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-NewsMenu"),
            std::make_shared<engine::AssetReferenceGameObject>("ui-LinkAccountPopupMenu")};
}

}  // namespace Valdrenn
