// The reward claim reaches the screens that show what a grant changed: the
// level-up screen, the inventory tab, the stage-select screen's selection,
// the battle screen around the reward screen, retry and the statistics of
// the battle. The slots whose screens do not exist yet keep their defaults.
#include "client/RewardServicesBinding.h"

#include "app/SubsystemSeams.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/GameOverMenu.h"
#include "battle/ui/GameStatsMenu.h"
#include "dimensions/ui/HunterScreens.h"
#include "framework/Seam.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/RewardServices.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace {

template <class Menu>
Menu* Screen()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->GetMenu<Menu>() : nullptr;
}

class ClientRewardServices final : public IRewardServices {
public:
    void RedrawInventoryTab(std::int32_t tab) override
    {
        InventoryUI* screen = Screen<InventoryUI>();
        if (screen != nullptr && screen->IsOpen() && static_cast<std::int32_t>(screen->CurrentInventoryTab) == tab) {
            screen->UpdateCurrentTab();
        }
    }
    void RefreshHunterShop() override
    {
        if (HunterInteractionMenu* screen = Screen<HunterInteractionMenu>()) screen->RefreshShop();
    }
    void ForgetStageSelection() override
    {
        if (StageSelectMenu* screen = Screen<StageSelectMenu>()) screen->ChapterAdvanced();
    }
    void AdvanceRegion() override
    {
        if (StageSelectMenu* screen = Screen<StageSelectMenu>()) screen->RegionAdvanced();
    }
    bool BattleHudOpen() override
    {
        GameMenu* screen = GameMenu::Current();
        return screen != nullptr && screen->IsOpen();
    }
    void FadeBattleHud(bool fadeIn) override
    {
        GameMenu* screen = GameMenu::Current();
        if (screen == nullptr) return;
        if (fadeIn) screen->FadeIn();
        else screen->FadeOut();
    }
    void RetryStage() override { GameOverMenu::RetryLoadedStage(); }
    void ShowGameStats() override
    {
        if (GameStatsMenu* screen = GameStatsMenu::Current()) screen->ShowGameStats();
    }
    void ShowLevelUpMenu(bool isParagon, std::int32_t fromLevel, std::int32_t toLevel,
        const std::vector<std::shared_ptr<IDropable>>& rewards) override
    {
        if (LevelUpMenu* screen = Screen<LevelUpMenu>()) screen->ShowLevelUpMenu(isParagon, fromLevel, toLevel, rewards);
    }
};

} // namespace

void BindRewardServices()
{
    static ClientRewardServices services;
    VelkoCore::Seam<IRewardServices>::Install(&services);
}

} // namespace Valdrenn
