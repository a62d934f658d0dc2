#include "online/ui/OnlineScreensPresenter.h"

#include "online/ui/LinkAccountPopupMenu.h"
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

}  // namespace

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
    return manager != nullptr && manager->MenuLoaded();
}

void InstallOnlineScreens()
{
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
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-NewsMenu"),
            std::make_shared<engine::AssetReferenceGameObject>("ui-LinkAccountPopupMenu")};
}

}  // namespace Valdrenn
