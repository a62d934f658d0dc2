#include "client/HubBindings.h"

#include "battle/ui/GameMenuPresenter.h"
#include "battle/ui/GameOverPresenter.h"
#include "framework/Seam.h"
#include "platform/system/NumberFormat.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/quests/DailyRewardUI.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "screens/hero/ui/CharacterPickerUI.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "screens/hero/ui/PetPickerUI.h"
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

// The reward claim's level-up routine opens the level-up screen; the
// other reward services keep their defaults until their screens exist.
class LevelUpRewardServices final : public IRewardServices {
public:
    void ShowLevelUpMenu(bool isParagon, std::int32_t fromLevel, std::int32_t toLevel,
        const std::vector<std::shared_ptr<IDropable>>& rewards) override
    {
        UIManager* manager = UIManager::Instance();
        LevelUpMenu* screen = manager != nullptr ? manager->GetMenu<LevelUpMenu>() : nullptr;
        if (screen != nullptr) screen->ShowLevelUpMenu(isParagon, fromLevel, toLevel, rewards);
    }
};

template <class Menu>
void ShowMenu()
{
    if (UIManager* manager = UIManager::Instance()) {
        if (Menu* screen = manager->GetMenu<Menu>()) screen->Show();
    }
}

template <class Menu>
bool MenuOpen()
{
    UIManager* manager = UIManager::Instance();
    const Menu* screen = manager != nullptr ? manager->FindInstantiatedMenu<Menu>() : nullptr;
    return screen != nullptr && screen->IsOpen();
}

} // namespace

void BindHubScreens()
{
    HubScreenHooks& hooks = HubScreenHooks::Current();
    hooks.ShowCrafting = [] { CraftMenu::Open(); };
    hooks.ShowStageSelect = [] { StageSelectMenu::Open(); };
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
    hooks.ShowPetPicker = [] { ShowMenu<PetPickerUI>(); };
    hooks.PetPickerOpen = [] { return MenuOpen<PetPickerUI>(); };
    hooks.ShowCharacterPicker = [] { ShowMenu<CharacterPickerUI>(); };
    hooks.CharacterPickerOpen = [] { return MenuOpen<CharacterPickerUI>(); };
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
    static LevelUpRewardServices rewardServices;
    VelkoCore::Seam<IRewardServices>::Install(&rewardServices);
    static HubBattleReturn battleReturn;
    VelkoCore::Seam<IBattleScreens>::Install(&battleReturn);
    static GameOverScreensPresenter gameOverScreens;
    VelkoCore::Seam<IGameOverScreens>::Install(&gameOverScreens);
}

} // namespace Valdrenn
