/*
 * Connects the automatic-repeat screen to the rest of the game. The two screen classes pass a
 * stage start or a stop on to the current GPSMenu and fall back to their base class when there is
 * none, while BindGPSMenuHooks sets the callbacks for rewards and the hub. GPSMenuTemplate builds
 * the widget tree whose child names GPSMenu looks up when it wakes, so a name must be changed in
 * both places. The screen is looked up anew on each call and no pointer to it is kept.
 */
#include "battle/ui/GPSMenuPresenter.h"

#include "app/GameCamera.h"
#include "battle/ui/GPSMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerRulesHooks.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

void GPSMenuScreens::StageStarted(const std::shared_ptr<Stage>& stage, GameMode mode)
{
    if (GPSMenu* screen = GPSMenu::Current()) {
        screen->StageStarted(stage, mode);
    } else {
        IBattleScreens::StageStarted(stage, mode);
    }
}


void GPSGameOverScreens::StopAutoBattle(bool userInput)
{
    if (GPSMenu* screen = GPSMenu::Current()) {
        screen->StopAutoBattle(userInput);
    } else {
        GameOverScreensPresenter::StopAutoBattle(userInput);
    }
}

void GPSGameOverScreens::StopAutoBattleUnpaid(const std::shared_ptr<Currency>& cost)
{
    if (GPSMenu* screen = GPSMenu::Current()) {
        screen->StopAutoBattleUnpaid(cost);
    } else {
        GameOverScreensPresenter::StopAutoBattleUnpaid(cost);
    }
}

void ShowGPSMenu()
{
    if (GPSMenu* screen = GPSMenu::Current()) screen->Show();
}

void BindGPSMenuHooks()
{
    // Drops granted while the screen is not loaded are left out of the panel.
    PlayerRulesHooks::Current().VisualizeReward = [](std::shared_ptr<IDropable> drop) {
        if (GPSMenu* screen = GPSMenu::Current()) screen->VisualizeReward(std::move(drop));
    };
    HubScreenHooks& hub = HubScreenHooks::Current();
    hub.ShowAutoBattle = [] { ShowGPSMenu(); };
    // The hub shows the rewards of a run that ended by itself once.
    hub.AutoBattleWantsArrival = [] {
        // A run of 5 battles that completes leaves LastVisitRepeatCount at 5 and
        // AutoBattleAbortedByUser false, so the answer is true until GPSMenu::Show or Hide zeroes
        // the count. A stop by the player always answers false.
        const GPSMenu* screen = GPSMenu::Current();
        return screen != nullptr && !screen->AutoBattleActive && !screen->AutoBattleAbortedByUser
            && screen->LastVisitRepeatCount > 0;
    };
}

engine::Prefab GPSMenuTemplate()
{
    return engine::Prefab("GPSMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        // Half of the 1920x1080 size below, so child positions are offsets from the middle:
        // CloseButton at (860, 480) ends up at (1820, 1020).
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 15;
        TemplateButton(root, "CloseButton", {860, 480}, {100, 100});
        TemplateNode(root, "RepeatCamera", {0, 0}, {10, 10}).AddComponent<GameCamera>();
        TemplateNode(root, "GameviewPanel", {-240, 60}, {1200, 675});
        // Same place and size as GameviewPanel, because the two take turns: loading first, then
        // the battle.
        TemplateNode(root, "GameviewLoadingPanel", {-240, 60}, {1200, 675});
        TemplateButton(root, "WorldMapButton", {-700, -420});
        TemplateButton(root, "BossesButton", {-380, -420});
        TemplateButton(root, "StageSelectButton", {-60, -420});
        TemplateButton(root, "StageRestartButton", {260, -420});
        TemplateButton(root, "StopButton", {580, -420});
        // Shares its place with StopButton; UpdateStopButtons shows one of them at a time.
        TemplateButton(root, "CancelStopButton", {580, -420});
        TemplateButton(root, "SelectMissionButton", {700, -300});
        engine::GameObject& rewards = TemplateNode(root, "RewardPanel", {700, 60}, {420, 675});
        TemplateNode(rewards, "Content", {0, 0}, {400, 640});
        TemplateNode(root, "StageSelectPanel", {700, 60}, {420, 675});
        TemplateLabel(root, "CurrentStageTitle", {0, 480}, {900, 80});
        TemplateButton(root, "InventoryButton", {-700, 480}, {200, 80});
        TemplateLabel(root, "InventoryText", {-500, 480}, {200, 80});
        engine::GameObject& run = TemplateNode(root, "RunInfoPanel", {0, 400}, {300, 60});
        TemplateLabel(run, "CurrentRepeatCount", {0, 0}, {300, 60});
        // Hidden here because AddressablesAwake does not hide this panel; StageStarted shows it
        // when a run begins.
        run.SetActive(false);
        root.AddComponent<GPSMenu>()->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterGPSMenuTemplates()
{
    // The id here and the one in the returned reference must be the same, as the reference finds
    // the template by it.
    engine::AssetCatalog::RegisterTemplate("ui-GPSMenu", "UI/GPSMenu", GPSMenuTemplate());
    UIManager::RegisterMenuType(typeid(GPSMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-GPSMenu")};
}

}  // namespace Valdrenn
