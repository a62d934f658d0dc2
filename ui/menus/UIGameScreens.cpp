/*
 * Forwards the application core's screen calls to UIManager or to single screens and keeps no
 * state of its own. Where it looks up the manager or a screen and finds none, the call does
 * nothing or answers false or null; Logout alone still has work to do then.
 */
#include "ui/menus/UIGameScreens.h"

#include "battle/ui/GPSMenu.h"
#include "online/ui/MainMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "ui/menus/GameNotificationMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

bool UIGameScreens::InventoryOpen()
{
    const InventoryUI* screen = InventoryUI::Current();
    return screen != nullptr && screen->IsOpen();
}

void UIGameScreens::CloseAll()
{
    if (UIManager* manager = UIManager::Instance()) {
        manager->CloseAll();
    }
}

void UIGameScreens::Logout()
{
    if (UIManager* manager = UIManager::Instance()) {
        manager->Logout();
    } else {
        // Without screens the waiting popups still belong to the account
        // that left.
        ModalPopupMenu::ClearQueue();
    }
}

void UIGameScreens::ShowTitleScreen()
{
    // The manager exists before its templates have arrived, so a call in that time is dropped;
    // UIManager::FinishLoadPass shows the title itself at the end of the load.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        manager->ShowOnly<MainMenu>();
    }
}

void UIGameScreens::ShowNotification(const std::string& text, float seconds)
{
    GameNotificationMenu::ShowNotification(text, seconds);
}

bool UIGameScreens::AutoBattleActive() { return GPSMenu::RunActive(); }

bool UIGameScreens::AutoBattleScreenOpen()
{
    const GPSMenu* screen = GPSMenu::Current();
    return screen != nullptr && screen->IsOpen();
}

GameCamera* UIGameScreens::AutoBattleRepeatCamera()
{
    GPSMenu* screen = GPSMenu::Current();
    return screen != nullptr ? screen->RepeatCamera.get() : nullptr;
}

} // namespace Valdrenn
