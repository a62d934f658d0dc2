/*
 * Runs the end screen of a battle: it binds the widgets, starts the victory or defeat routine and
 * decides which retry buttons may show. Victory and Defeat only switch panels and start a
 * GameOverHelper routine on the game manager; the retry buttons are settled separately by
 * UpdateRetryButton, which also refreshes the entry cost. For event stages that decision waits for
 * an answer from the event manager, and the counter _retryUpdates tells a current answer from an
 * outdated one. Map, reward screen and hub are fetched afresh where they are needed, since each
 * may be absent.
 */
#include "battle/ui/GameOverMenu.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/UserDimensionSaveData.h"

#include "app/GameManager.h"
#include "app/records/AssetReference.h"
#include "battle/BattleScreens.h"
#include "battle/GameOverHelper.h"
#include "battle/ui/GameOverPresenter.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/hero/Hero.h"
#include "framework/AddressablesExtensions.h"
#include "framework/Seam.h"
#include "items/Currency.h"
#include "items/GameHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/stages/Stage.h"
#include "progression/stages/WorldMapEvent.h"
#include "progression/stages/WorldMapEventManager.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "tutorials/TutorialManager.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/CreditInfo.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>

namespace Valdrenn {

namespace {

// An empty reference is skipped, so a template that lacks a widget loses only that widget.
void ShowObject(const engine::Ref<engine::GameObject>& object, bool value)
{
    if (object) object->SetActive(value);
}

void ShowButton(const engine::Ref<engine::ui::Button>& button, bool value)
{
    if (button) button->gameObject()->SetActive(value);
}

// The "Text" label under a button; none without the button or the label.
engine::ui::TextLabel* RetryLabelOf(const engine::Ref<engine::ui::Button>& button)
{
    if (!button) return nullptr;
    engine::Transform* at = button->transform()->Find("Text");
    return at != nullptr ? at->gameObject()->GetComponent<engine::ui::TextLabel>() : nullptr;
}

// Null both without a level manager and without a loaded map. The pointer is borrowed from
// CurrentMap, so callers fetch it again instead of keeping it across a callback.
const Map* GameOverMap()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->CurrentMap ? levels->CurrentMap.get() : nullptr;
}

bool AutoRepeatRunning()
{
    const GameManager* game = GameManager::Instance();
    return game != nullptr && game->AutoBattleActive();
}

// Hands a player table's record back to it, so the next save stores it.
template <typename Helper>
void StoreGameOverTable(Helper& helper)
{
    // Either step can yield nothing, no table or no record, and then there is nothing to store.
    if (auto table = helper.CurrentData()) {
        if (auto record = table->GetData(true)) table->SaveData(record);
    }
}

// Where `node` stands in the event's node list (the list's size when it is
// not in it).
std::size_t EventNodeIndex(const WorldMapEventData& event, const WorldMapEventManager::NodePointer& node)
{
    // In a list of five nodes the third gives 2, and an absent or null node gives 5. Two absent
    // nodes in lists of equal length would thus compare equal, so a caller has to test the
    // pointers as well as the indexes.
    const auto found = std::find(event.Nodes.begin(), event.Nodes.end(), node);
    return static_cast<std::size_t>(found - event.Nodes.begin());
}

}  // namespace

// Null is a normal result while the menus are still loading, and callers are expected to test for
// it.
GameOverMenu* GameOverMenu::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        return manager->GetMenu<GameOverMenu>();
    }
    return nullptr;
}

void GameOverMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    namespace ui = engine::ui;
    // Both helpers wrap the raw result in a Ref, so a path that is not found becomes an empty
    // reference. That is why the uses below test a widget first.
    const auto button = [this](const char* path) { return engine::Ref<ui::Button>(FindWidget<ui::Button>(path)); };
    const auto object = [this](const char* path) { return engine::Ref<engine::GameObject>(FindObjectAt(path)); };
    VictoryPanel = object("VictoryPanel");
    DefeatPanel = object("DefeatPanel");
    BackButton = button("DefeatPanel/BackButton");
    RetryButton = button("DefeatPanel/RetryButton");
    GameStatsButton = button("DefeatPanel/GameStatsButton");
    EntryCostPanel = object("DefeatPanel/EntryCost");
    EntryCostImage = engine::Ref<ui::Image>(FindWidget<ui::Image>("DefeatPanel/EntryCost/Image"));
    EntryCostText = engine::Ref<ui::MeshText>(FindWidget<ui::MeshText>("DefeatPanel/EntryCost/Text"));
    MethodsRectTransform = object("DefeatPanel/Methods");
    TryDifferentStageButton = button("DefeatPanel/Methods/TryDifferentStage");
    EquipAndUpgradeButton = button("DefeatPanel/Methods/EquipAndUpgrade");
    PurchaseItemFromTheShopButton = button("DefeatPanel/Methods/PurchaseItem");
    AdjustYourSkillsButton = button("DefeatPanel/Methods/AdjustSkills");
    CreditInfoBar = engine::Ref<CreditInfo>(FindWidget<CreditInfo>("CreditInfo"));

    // Drops the handlers of an earlier run. Without this a second awake would subscribe again and
    // one press would act twice.
    _subscriptions.Clear();
    // Handlers hold this reference instead of a bare this and test it when pressed, so a press
    // that arrives after the screen is gone does nothing.
    const engine::Ref<GameOverMenu> self(this);
    if (BackButton) _subscriptions.Add(BackButton->onClick.Subscribe([self] { if (self) self->BackToHub(); }));
    if (RetryButton) _subscriptions.Add(RetryButton->onClick.Subscribe([] { RetryLoadedStage(); }));
    if (GameStatsButton) _subscriptions.Add(GameStatsButton->onClick.Subscribe([] { ShowGameStatsScreen(); }));
    // Entries set by the template win; the defaults fill in only when there are none. The test
    // also keeps a second awake from adding the four buttons again.
    if (MethodsButtons.empty()) {
        for (const engine::Ref<ui::Button>& hint :
            {TryDifferentStageButton, EquipAndUpgradeButton, PurchaseItemFromTheShopButton, AdjustYourSkillsButton}) {
            if (hint) MethodsButtons.emplace_back(hint, 1.0f);
        }
    }
    // Subscribes the entries of the list, not the four fields, so a hint button that a template
    // leaves out of its list gets no handler here.
    for (const auto& [hint, weight] : MethodsButtons) {
        (void)weight;
        if (!hint) continue;
        const engine::Ref<ui::Button> pressed = hint;
        _subscriptions.Add(hint->onClick.Subscribe([self, pressed] {
            if (self) self->MethodClickedButton(pressed.get());
        }));
    }
    // The retry stays hidden until the end routines label and show it.
    ShowButton(RetryButton, false);
}

// Both Show and Hide switch the statistics button off, so ShowGameOverStatsButton has to run after
// Show for the button to be seen.
void GameOverMenu::Show()
{
    UIMenu::Show();
    ShowButton(GameStatsButton, false);
}

void GameOverMenu::Hide()
{
    UIMenu::Hide();
    ShowButton(GameStatsButton, false);
}

// The routine does not depend on this screen staying visible: it runs on the game manager, while
// the screen hides before the routine is started.
void GameOverMenu::Victory(const std::shared_ptr<GameStatistics>& gameStats)
{
    ShowObject(VictoryPanel, true);
    ShowObject(DefeatPanel, false);
    Hide();
    // On the game manager's object, so that it survives every screen change.
    if (GameManager* game = GameManager::Instance()) game->StartCoroutine(GameOverHelper::Victory(gameStats));
}

// The panels switch before the checks, so the defeat panel is up even when no routine can start.
// The early return also skips the tutorial.
void GameOverMenu::Defeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered)
{
    ShowObject(DefeatPanel, true);
    ShowObject(VictoryPanel, false);
    // Nothing to end without a battle or before the player's data is there.
    if (GameOverMap() == nullptr || !PlayerSaveData::Instance().DataLoaded()) return;
    if (GameManager* game = GameManager::Instance()) game->StartCoroutine(GameOverHelper::Defeat(gameStats, surrendered));
    // A lost battle (not a surrender) may teach the automatic repeat battle.
    if (TutorialManager* tutorials = TutorialManager::Instance(); tutorials != nullptr && !surrendered) {
        tutorials->StartHubTutorialAfter("GPSTutorial");
    }
}

// Does nothing without a loaded map or stage. Being static, it lets the retry handler work without
// a reference to the screen.
void GameOverMenu::RetryLoadedStage()
{
    const Map* map = GameOverMap();
    if (map == nullptr || !map->CurrentStage) return;
    GameOverHelper::RetryStage(map->CurrentStage, map->GameMode);
}

bool GameOverMenu::InventoryShort(const Stage* stage, GameMode mode)
{
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    // Without inventory data the answer is "not short", so the retry keeps its ordinary label.
    if (!inventory) return false;
    const std::int32_t required = GameHelper::GetRequiredInventorySpaceFromRewards(stage, mode);
    // With 50 slots unlocked and 47 in use, three drops still fit (50 < 50 is false) and four do
    // not (50 < 51 is true).
    return inventory->InventorySlotsUnlocked < inventory->InventorySize + required;
}

std::string GameOverMenu::RetryLabel(const std::string& retryText, const std::string& inventoryFullText,
    bool inventoryShort, GameMode mode, std::optional<std::int32_t> durability)
{
    // Tested first, so a short inventory replaces the label in every mode, dimensions included.
    if (inventoryShort) return inventoryFullText;
    if (mode != GameMode::Dimension) return retryText;
    const std::int32_t left = durability.value_or(0);
    // The limit itself still counts as limited: 100000 names its tries, 100001 does not.
    if (left > kUnlimitedDurability) return retryText;
    // With "Play Again", a durability of 3 gives a second line "3 tries left" and a durability of
    // 1 gives "1 try left".
    return engine::StringFormat("{0}\n{1} {2} left", retryText, left, left > 1 ? "tries" : "try");
}

void GameOverMenu::UpdateRetryButton(bool show, bool victory)
{
    // Returns before the count goes up, so a call made during automatic battle leaves buttons,
    // labels and any awaited event answer as they were.
    if (AutoRepeatRunning()) return;
    ++_retryUpdates;
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    const engine::Ref<engine::ui::Button> rewardRetry =
        rewards != nullptr ? rewards->RetryButton : engine::Ref<engine::ui::Button>();
    // Both retries start hidden, and the switch below only adds to that. A mode whose branch shows
    // nothing, or an event whose answer never comes, therefore ends with no retry.
    ShowButton(RetryButton, false);
    ShowButton(rewardRetry, false);

    const Map* map = GameOverMap();
    // Without a map the mode falls back to Story, which takes the default branch of the switch.
    const GameMode mode = map != nullptr ? map->GameMode : GameMode::Story;
    const Stage* stage = map != nullptr ? map->CurrentStage.get() : nullptr;
    // The active dimension's tries left (none without one: counts as empty).
    std::optional<std::int32_t> durability;
    // Stays true without an active dimension, which keeps this screen's own retry hidden in
    // dimension mode.
    bool activeEmpty = true;
    if (const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave(); record && record->ActiveDimension) {
        durability = record->ActiveDimension->Durability;
        activeEmpty = record->ActiveDimension->IsEmpty(true);
    }
    if (show) {
        if (engine::ui::TextLabel* rewardLabel = RetryLabelOf(rewardRetry)) {
            const std::string text = RetryLabel(RetryButtonText, RetryButtonInventoryFullText,
                InventoryShort(stage, mode), mode, durability);
            rewardLabel->SetText(text);
            if (engine::ui::TextLabel* label = RetryLabelOf(RetryButton)) label->SetText(text);
        }
    }
    // Runs whatever `show` says, so the price follows the stage and not the visibility of the
    // retry.
    UpdateEntryCost();
    PlayerSaveData& save = PlayerSaveData::Instance();
    StoreGameOverTable(save.DailyQuest());
    StoreGameOverTable(save.GameEvent());

    // While the reward screen is open its retry is the one to press, so the branches below hold
    // back this screen's own.
    const bool rewardOpen = RewardMenuScreen::IsScreenOpen();
    switch (mode) {
    case GameMode::Event:
        // Hidden until the event's fresh state says the node goes on.
        if (stage != nullptr) RequestEventRetry(*stage, show);
        break;
    case GameMode::Dimension: {
        // A won dimension offers no retry on either screen, as both lines require that the battle
        // was not a victory.
        const bool dimensionEmpty = activeEmpty;
        ShowButton(RetryButton, !victory && show && !rewardOpen && !dimensionEmpty);
        ShowButton(rewardRetry, !victory && show);
        break;
    }
    // Nothing to do: both retries were hidden above and stay so.
    case GameMode::SquadDimension:
        break;
    default:
        ShowButton(RetryButton, show && !rewardOpen);
        ShowButton(rewardRetry, show);
        break;
    }
}

void GameOverMenu::RequestEventRetry(const Stage& stage, bool show)
{
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    const std::optional<std::pair<std::int32_t, std::int32_t>> key = GameOverScreens().EventQuestNode(stage);
    WorldMapEventManager::EventPointer event;
    WorldMapEventManager::NodePointer node;
    // The lookup also fills `event`, its last argument. As this is the only place that sets it, a
    // set `event` proves that `events` and `key` are valid, and the code after the return relies
    // on that.
    if (events != nullptr && key) node = events->GetWorldMapEventNodeFromQuestNode(key->first, key->second, event);
    // Without a running event neither retry shows.
    if (!event) return;
    const std::size_t index = EventNodeIndex(*event, node);
    const engine::Ref<GameOverMenu> self(this);
    // Remembers which update asked. If update 4 sends the request and update 5 runs before the
    // answer, the callback finds 4 against 5 and leaves the buttons alone.
    const std::uint64_t request = _retryUpdates;
    const std::pair<std::int32_t, std::int32_t> at = *key;
    // Captures copies only, since it may run after this method has returned. `node` is kept so
    // that the node from before the request can be checked against the fresh event.
    WorldMapEventManager::EventListCallback answered = [self, request, show, at, index, node](
                                                           const std::vector<WSWorldMapEvent>* data) {
        // No data, a newer call, or a battle that was left: both stay hidden.
        if (data == nullptr || !self || self->_retryUpdates != request || GameOverMap() == nullptr) return;
        // Manager and event are looked up again, because the answer may have replaced the event
        // that was read before the request.
        WorldMapEventManager* again = WorldMapEventManager::Instance();
        WorldMapEventManager::EventPointer freshEvent;
        const WorldMapEventManager::NodePointer fresh =
            again != nullptr ? again->GetWorldMapEventNodeFromQuestNode(at.first, at.second, freshEvent) : nullptr;
        // The pointer tests come first, as the rest dereferences them. The node must stand at the
        // same index as before, and both the old and the fresh node must be in progress in the
        // fresh event; otherwise no retry shows.
        const bool allowed = fresh && freshEvent && node && EventNodeIndex(*freshEvent, fresh) == index
            && node->IsInProgress(*freshEvent) && fresh->IsInProgress(*freshEvent);
        RewardMenuScreen* rewards = RewardMenuScreen::Current();
        ShowButton(self->RetryButton, show && allowed && !RewardMenuScreen::IsScreenOpen());
        if (rewards != nullptr) ShowButton(rewards->RetryButton, show && allowed);
    };
    events->SendWebSocketWorldMapEventGet(0, std::move(answered));
}

void GameOverMenu::UpdateEntryCost()
{
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    const engine::Ref<engine::GameObject> rewardPanel =
        rewards != nullptr ? rewards->EntryCostPanel : engine::Ref<engine::GameObject>();
    const Map* map = GameOverMap();
    const std::shared_ptr<Currency> cost =
        map != nullptr && map->CurrentStage ? map->CurrentStage->EntryCost : nullptr;
    const bool shown = cost != nullptr;
    // Visibility is set before the early return, so a stage without a cost also hides a price left
    // over from an earlier one.
    ShowObject(EntryCostPanel, shown);
    ShowObject(rewardPanel, shown);
    if (CreditInfoBar) CreditInfoBar->gameObject()->SetActive(shown);
    if (!shown) return;
    // typeid looks through the reference, so for a polymorphic Currency the bar is given the
    // concrete kind and not the base class.
    const Currency& kind = *cost;
    if (CreditInfoBar) CreditInfoBar->SetTypes({std::type_index(typeid(kind))});
    if (EntryCostText) EntryCostText->SetText(engine::StringFormat("{0}", cost->GetValue()));
    if (EntryCostImage) {
        if (const AssetReference icon = cost->IconAssetReference(); icon.RuntimeKeyIsValid()) {
            // The sprite comes through a callback, which holds its own reference to the image and
            // tests both. If the image is gone or the load gave nothing, the picture stays as it
            // was.
            VelkoCore::AddressablesExtensions::SetAction(std::make_shared<engine::AssetReferenceSprite>(icon.AssetGUID),
                this, [image = EntryCostImage](engine::Sprite* sprite) {
                    if (image && sprite != nullptr) image->SetSprite(sprite);
                });
        }
    }
}

void GameOverMenu::BackToHub() { GameOverHelper::CleanGame(true); }

void GameOverMenu::MethodClickedButton(const engine::ui::Button* button)
{
    // Read before the way back: it hides this screen.
    const bool toQuests = button != nullptr && button == TryDifferentStageButton.get();
    // The null test matters: an empty widget reference also yields null from get() and would
    // otherwise match a null button. Equipment and skills share one destination, the inventory.
    const bool toInventory =
        button != nullptr && (button == EquipAndUpgradeButton.get() || button == AdjustYourSkillsButton.get());
    const bool toShop = button != nullptr && button == PurchaseItemFromTheShopButton.get();
    // Passes false where BackToHub passes true, because the destination is chosen here by pressing
    // a hub button.
    GameOverHelper::CleanGame(false);
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    if (hub == nullptr) return;
    engine::Ref<engine::ui::Button> target;
    if (toQuests) target = hub->QuestButton;
    if (toInventory) target = hub->InventoryButton;
    if (toShop) target = hub->ShopButton;
    // Pressing the hub's own button runs whatever that button is wired to, so the way into each
    // screen stays defined in the hub. A button that is none of the four leaves the battle and
    // presses nothing.
    if (target) target->Press();
}

}  // namespace Valdrenn
