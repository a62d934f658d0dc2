/*
 * Carries out the screen side of ending a battle, turning the end routines' requests into calls on
 * the battle, game-over, reward, statistics and hub screens. Every method looks its screen up when
 * called; if it is absent, some fall back to the IGameOverScreens default and others do nothing or
 * return false. Freezing and restoring the battle input form a pair, with the caller holding the
 * old flag in between. The template of the statistics screen and the mapping from a stage to its
 * event node are here too.
 */
#include "battle/ui/GameOverPresenter.h"

#include "app/GameManager.h"
#include "battle/GameStatistics.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/GameOverMenu.h"
#include "battle/ui/GameStatsMenu.h"
#include "dimensions/ui/DimensionDungeonMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "progression/stages/Stage.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "social/ui/ChatMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <algorithm>

namespace Valdrenn {

namespace {

void ShowStatsOrHint(const engine::Ref<engine::ui::Button>& button, bool value)
{
    if (button) button->gameObject()->SetActive(value);
}

}  // namespace

void ShowGameStatsScreen()
{
    // The screen is opened first and filled second. Without the menu the request is dropped.
    if (GameStatsMenu* stats = GameStatsMenu::Current()) {
        stats->Show();
        stats->ShowGameStats();
    }
}

void GameOverScreensPresenter::SetGameStats(const std::shared_ptr<GameStatistics>& gameStats)
{
    if (GameStatsMenu* stats = GameStatsMenu::Current()) {
        // A null argument becomes an empty statistics object, so this path never leaves the screen
        // with a null GameStats.
        stats->GameStats = gameStats ? gameStats : std::make_shared<GameStatistics>();
    } else {
        IGameOverScreens::SetGameStats(gameStats);
    }
}

// Has to come after GameOverMenu::Show, which switches this button off.
void GameOverScreensPresenter::ShowGameOverStatsButton()
{
    if (GameOverMenu* screen = GameOverMenu::Current()) {
        ShowStatsOrHint(screen->GameStatsButton, true);
    } else {
        IGameOverScreens::ShowGameOverStatsButton();
    }
}

void GameOverScreensPresenter::ShowRewardStatsButton()
{
    if (RewardMenuScreen* rewards = RewardMenuScreen::Current()) {
        rewards->ShowGameStatsButton();
    } else {
        IGameOverScreens::ShowRewardStatsButton();
    }
}

void GameOverScreensPresenter::UpdateRetryButton(bool show, bool victory)
{
    if (GameOverMenu* screen = GameOverMenu::Current()) {
        screen->UpdateRetryButton(show, victory);
    } else {
        IGameOverScreens::UpdateRetryButton(show, victory);
    }
}

// Translates the screen's weighted buttons into hints, in the order of MethodsButtons. With the
// default list that is four hints of weight 1; a button that is none of the four known ones is
// left out.
std::vector<IGameOverScreens::HintButton> GameOverScreensPresenter::HintButtons()
{
    GameOverMenu* screen = GameOverMenu::Current();
    if (screen == nullptr) return IGameOverScreens::HintButtons();
    std::vector<HintButton> buttons;
    for (const auto& [button, weight] : screen->MethodsButtons) {
        // Skipping empty entries also keeps them from matching a widget field that is itself
        // empty.
        if (!button) continue;
        if (button == screen->TryDifferentStageButton) buttons.push_back({Hint::TryDifferentStage, weight});
        else if (button == screen->EquipAndUpgradeButton) buttons.push_back({Hint::EquipAndUpgrade, weight});
        else if (button == screen->PurchaseItemFromTheShopButton) buttons.push_back({Hint::PurchaseItem, weight});
        else if (button == screen->AdjustYourSkillsButton) buttons.push_back({Hint::AdjustSkills, weight});
    }
    return buttons;
}

void GameOverScreensPresenter::ShowHints(const std::vector<Hint>& shown)
{
    GameOverMenu* screen = GameOverMenu::Current();
    if (screen == nullptr) {
        IGameOverScreens::ShowHints(shown);
        return;
    }
    // Every hint button is set on each call, not only the drawn ones, so hints from an earlier
    // draw disappear and an empty list hides all four.
    const auto drawn = [&shown](Hint hint) { return std::find(shown.begin(), shown.end(), hint) != shown.end(); };
    ShowStatsOrHint(screen->TryDifferentStageButton, drawn(Hint::TryDifferentStage));
    ShowStatsOrHint(screen->EquipAndUpgradeButton, drawn(Hint::EquipAndUpgrade));
    ShowStatsOrHint(screen->PurchaseItemFromTheShopButton, drawn(Hint::PurchaseItem));
    ShowStatsOrHint(screen->AdjustYourSkillsButton, drawn(Hint::AdjustSkills));
}

void GameOverScreensPresenter::FadeOutBattleScreen()
{
    // Fades the battle controls out; the screen stays open under the
    // game-over and reward screens.
    if (GameMenu* battle = GameMenu::Current()) battle->FadeOut();
}

// Returns the input flag as it was before the freeze. The caller keeps it and hands it to
// RestoreBattleInput, so input that was already disabled stays disabled afterwards. Without a
// battle screen the result is false.
bool GameOverScreensPresenter::FreezeBattleScreen()
{
    GameMenu* battle = GameMenu::Current();
    if (battle == nullptr) return false;
    // Movement and fade concern an open screen only, but the input flag below is set even when the
    // screen is closed.
    if (battle->IsOpen()) {
        battle->StopMoveInputUpdater(true);
        battle->FadeOut();
    }
    // Must be read before the next line overwrites it. A second freeze without a restore in
    // between would return true, so the first result is the one to keep.
    const bool before = battle->InputDisabled;
    battle->InputDisabled = true;
    const GameManager* game = GameManager::Instance();
    // An open chat is closed only when the player is fighting by hand; during automatic battle it
    // stays open.
    if (game == nullptr || !game->AutoBattleActive()) {
        UIManager* manager = UIManager::Instance();
        if (ChatMenu* chat = manager != nullptr ? manager->FindInstantiatedMenu<ChatMenu>() : nullptr;
            chat != nullptr && chat->IsOpen()) {
            chat->Hide();
        }
    }
    return before;
}

void GameOverScreensPresenter::RestoreBattleInput(bool inputDisabled)
{
    if (GameMenu* battle = GameMenu::Current()) battle->InputDisabled = inputDisabled;
}

// Each screen is handled on its own, so one that is missing does not keep the others from hiding.
// The reward screen is hidden only if it is open.
void GameOverScreensPresenter::HideBattleEndScreens()
{
    if (GameOverMenu* screen = GameOverMenu::Current()) screen->Hide();
    if (RewardMenuScreen* rewards = RewardMenuScreen::Current(); rewards != nullptr && rewards->IsOpen()) {
        rewards->Hide();
    }
    if (GameMenu* battle = GameMenu::Current()) battle->Hide();
}

void GameOverScreensPresenter::ShowHub()
{
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr || !manager->MenuLoaded()) {
        IGameOverScreens::ShowHub();
        return;
    }
    // Has to come before the hub is shown, or the hub would be closed along with the rest.
    manager->CloseAll();
    if (QuestSelectMenu* hub = manager->GetMenu<QuestSelectMenu>()) hub->Show();
    // The chat hook is optional: an empty function is skipped, as calling it would throw.
    if (const auto& chat = HubScreenHooks::Current().ShowChat) chat();
}

bool GameOverScreensPresenter::GoToManageInventory()
{
    const RewardMenuScreen* rewards = RewardMenuScreen::Current();
    // Without a reward screen nobody can have asked for the inventory, so the answer is false.
    return rewards != nullptr && rewards->GoToManageInventory;
}

void GameOverScreensPresenter::PressQuestButton()
{
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    if (hub != nullptr && hub->QuestButton) {
        hub->QuestButton->Press();
    } else {
        IGameOverScreens::PressQuestButton();
    }
}

void GameOverScreensPresenter::ShowManageInventory() { InventoryUI::ShowManageInventory(); }

void GameOverScreensPresenter::ShowGameStats() { ShowGameStatsScreen(); }

void GameOverScreensPresenter::ShowDungeonScreen()
{
    if (DimensionDungeonMenu* dungeons = DimensionDungeonMenu::Current()) dungeons->Show();
}

// Builds the statistics screen with the highest canvas order of the three, 30, so it covers the
// game-over screen it can be opened from.
engine::Prefab GameStatsMenuTemplate()
{
    return engine::Prefab("GameStatsMenu", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<engine::ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<engine::ui::Canvas>()->sortingOrder = 30;
        engine::GameObject& panel = TemplateNode(root, "Panel", {0, 0}, {900, 900});
        TemplateLabel(panel, "Entry", {0, 0}, {800, 60});
        TemplateNode(panel, "Content", {0, 0}, {800, 700});
        // The panel reaches 450 from its middle and the button covers 350 to 450 on both axes, so
        // it sits flush in the top right corner.
        TemplateButton(panel, "CloseButton", {400, 400}, {100, 100});
        root.AddComponent<GameStatsMenu>();
    });
}

std::optional<std::pair<std::int32_t, std::int32_t>> GameOverScreensPresenter::EventQuestNode(const Stage& stage)
{
    // The cast gives null both for a stage without a node and for a node of another type; either
    // way there is no key, and GameOverMenu then shows no event retry.
    const auto* node = dynamic_cast<const QuestNode*>(stage.QuestNode.get());
    if (node == nullptr) return std::nullopt;
    // The pair is region id, then node id: node 12 in region 3 gives (3, 12), and without a region
    // it gives (0, 12). RequestEventRetry passes the two on in this order.
    return std::make_pair(node->Region ? node->Region->RegionId : 0, node->QuestNodeId.NodeId());
}

}  // namespace Valdrenn
