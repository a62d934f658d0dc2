#include "client/HubBindings.h"

#include "battle/ui/GameMenuPresenter.h"
#include "framework/Seam.h"
#include "platform/system/NumberFormat.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/quests/DailyRewardUI.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "rewards/RewardMenu.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "social/ui/MailboxUI.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace {

// The battle screens: the battle and game-over screens' answers, and the
// battle flow's way back, where the hub shows itself alone.
class HubBattleReturn final : public GameMenuScreens {
public:
    void ReturnToHub() override
    {
        if (UIManager* manager = UIManager::Instance()) {
            manager->ShowOnly<QuestSelectMenu>();
        }
    }
};

} // namespace

void BindHubScreens()
{
    HubScreenHooks& hooks = HubScreenHooks::Current();
    hooks.ShowCrafting = [] { CraftMenu::Open(); };
    hooks.ShowStageSelect = [] { StageSelectMenu::Open(); };
    hooks.ShowWorldMap = [] { WorldMapMenu::Open(); };
    hooks.ShowInventory = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (InventoryUI* screen = manager->GetMenu<InventoryUI>()) screen->Show();
        }
    };
    hooks.ShowMailbox = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (MailboxUI* screen = manager->GetMenu<MailboxUI>()) screen->Show();
        }
    };
    hooks.ShowDailyRewards = [](std::int32_t count, std::shared_ptr<IDropable> reward) {
        UIManager* manager = UIManager::Instance();
        DailyRewardUI* screen = manager != nullptr ? manager->GetMenu<DailyRewardUI>() : nullptr;
        if (screen == nullptr) {
            // Today's login is registered already: without the screen it is granted at once.
            if (reward) {
                RewardClaimSettings settings;
                settings.Title = engine::StringFormat("Daily {0} Reward", count);
                settings.HideInventoryButton = true;
                RewardMenu::TryClaimReward(settings, {reward});
            }
            return;
        }
        screen->Show();
        screen->ShowDailyRewards(count, std::move(reward));
    };
    hooks.DailyRewardsOpen = [] {
        const DailyRewardUI* screen = DailyRewardUI::Current();
        return screen != nullptr && screen->IsOpen();
    };
    static HubBattleReturn battleReturn;
    VelkoCore::Seam<IBattleScreens>::Install(&battleReturn);
}

} // namespace Valdrenn
