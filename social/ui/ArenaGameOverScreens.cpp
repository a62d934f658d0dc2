/*
 * Sends end-of-battle requests to the social menus and falls back to the base class when a menu
 * cannot be had. Each method looks its menu up anew on every call, so nothing is kept between
 * battles.
 */
#include "social/ui/ArenaGameOverScreens.h"

#include "battle/records/ArenaBattleData.h"
#include "battle/ui/GameOverMenu.h"
#include "social/ArenaFight.h"
#include "social/ui/ArenaRewardMenu.h"
#include "social/ui/ArenaUI.h"
#include "social/ui/SquadMenu.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

void ArenaGameOverScreens::ShowArena(ArenaTab tab)
{
    ArenaUI* screen = ArenaUI::Current();
    if (screen == nullptr) {
        IGameOverScreens::ShowArena(tab);
        return;
    }
    // The hub is shown first and the tab is set before Show, so the arena screen opens last with
    // its tab already in place.
    ShowHub();
    // Both enumerations list the tabs under the same numbers.
    screen->OverrideDefaultTab = static_cast<ArenaUI::TabTypes>(static_cast<std::int32_t>(tab));
    screen->Show();
}

void ArenaGameOverScreens::ShowArenaResult(const ArenaBattleData& result, Action closed)
{
    // The popup is made from its template the first time a result shows.
    ArenaRewardMenu* popup = ArenaRewardMenu::Current();
    if (popup == nullptr) {
        if (UIManager* screens = UIManager::Instance()) popup = screens->GetMenu<ArenaRewardMenu>();
    }
    // `closed` is moved on exactly one path, to the base class here or to the popup below, so the
    // next step has a single owner.
    if (popup == nullptr) {
        IGameOverScreens::ShowArenaResult(result, std::move(closed));
        return;
    }
    if (GameOverMenu* screen = GameOverMenu::Current()) screen->Hide();
    popup->Show();
    // FullData is where ArenaFightPopup::UpdateOpponent put the opponent's build.
    popup->SetData(ArenaFight::FullData(), result, std::move(closed));
}

void ArenaGameOverScreens::ShowSquadMission()
{
    UIManager* manager = UIManager::Instance();
    SquadMenu* screen = manager != nullptr ? manager->GetMenu<SquadMenu>() : nullptr;
    if (screen == nullptr) {
        IGameOverScreens::ShowSquadMission();
        return;
    }
    screen->ActiveTab = SquadMenuTabs::SquadMission;
    screen->Show();
}

}  // namespace Valdrenn
