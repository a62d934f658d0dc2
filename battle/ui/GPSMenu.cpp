/*
 * Repeats one stage battle after battle and draws the run's progress. StageStarted opens a run or
 * counts its next battle and hangs a listener on the loaded stage; that listener leads to
 * StageCompleted, which either stops the run or starts StageFinished, and DoLoadStage then settles
 * the entry cost, clears the field and loads the same stage again. StopAutoBattle is the one place
 * where a run ends. The fields stage and AutoBattleActive carry the run between these steps, and
 * the routines hold a Ref to the screen that they test before use, because the screen can go away
 * while they wait.
 */
#include "battle/ui/GPSMenu.h"

#include "app/GameCamera.h"
#include "app/GameManager.h"
#include "battle/GameOverHelper.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/units/Unit.h"
#include "dimensions/ui/DimensionDungeonMenu.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "items/GameHelper.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/quests/StageQuest.h"
#include "progression/stages/Stage.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "progression/ui/stages/WorldMapListMenu.h"
#include "rewards/RewardServices.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/GameNotificationMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <typeinfo>

namespace Valdrenn {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

// Widgets have no active flag of their own here, so the game object that carries them is switched;
// a widget missing from the template is skipped.
template <typename T>
void SetShown(const engine::Ref<T>& widget, bool shown)
{
    if (widget) widget->gameObject()->SetActive(shown);
}

void SetText(const engine::Ref<engine::ui::MeshText>& text, const std::string& value)
{
    if (text) text->SetText(value);
}

// Null until the player data is loaded, so callers must treat a missing inventory as unknown
// rather than as empty or full.
std::shared_ptr<InventorySaveData> Inventory()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) return nullptr;
    const auto table = save.Inventory().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

// "{0} {1}": the stage's objective heading and its level.
std::string StageLabel(Stage& stage)
{
    const std::shared_ptr<StageQuest> objective = stage.GetQuestObject();
    return engine::StringFormat("{0} {1}", objective ? objective->HeadingText : std::string(), stage.Level);
}

// The limit is read again at each use, so a change during a run counts from the next check on.
// Without loaded data it is 0, which lets StageFinished end the run after the battle just won.
std::int32_t RepeatAmount()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    return save.DataLoaded() ? save.GetGPSRepeatAmount(true) : 0;
}

void Toast(const std::string& text) { GameNotificationMenu::ShowNotification(text); }

// The stop-immediately wait is over: the battle has started, or no battle
// is loaded or loading (a run whose map went away stops at once).
bool NoBattleToWaitFor()
{
    const LevelManager* l = LevelManager::Instance();
    return l == nullptr || l->CombatStarted || (!l->IsInGame && !l->CurrentMap && !l->MapLoading());
}

// std::function::target gives a pointer only when the stored callable has exactly this type, which
// is why the listener is a named struct and not a lambda.
bool IsGPSListener(const Stage::GameOverAction& action) { return action.target<GPSStageCompletedListener>() != nullptr; }

}  // namespace

// The listener keeps no pointer to the screen but looks it up when the battle ends, so one left on
// a stage after the screen is gone does nothing.
void GPSStageCompletedListener::operator()(Stage& played, bool victory, GameMode mode, const GameStatistics& stats) const
{
    if (GPSMenu* screen = GPSMenu::Current()) screen->StageCompleted(played, victory, mode, stats);
}

// The menus are asked for only once they are loaded; callers get null before that and have to test
// for it.
GPSMenu* GPSMenu::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        return manager->GetMenu<GPSMenu>();
    }
    return nullptr;
}

bool GPSMenu::RunActive()
{
    const GPSMenu* screen = Current();
    return screen != nullptr && screen->AutoBattleActive;
}

// Collects the widgets by their path under the screen's root, hides the panels that need a battle
// or rewards, and binds the buttons. The paths must match the child names built in
// GPSMenuTemplate.
void GPSMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    using engine::ui::Button;
    using engine::ui::MeshText;
    const auto button = [this](const char* path) { return engine::Ref<Button>(FindWidget<Button>(path)); };
    const auto text = [this](const char* path) { return engine::Ref<MeshText>(FindWidget<MeshText>(path)); };
    const auto object = [this](const char* path) { return engine::Ref<engine::GameObject>(FindObjectAt(path)); };
    CloseButton = button("CloseButton");
    RepeatCamera = engine::Ref<GameCamera>(FindWidget<GameCamera>("RepeatCamera"));
    GameviewPanelRectTransform = object("GameviewPanel");
    GameviewLoadingPanelRectTransform = object("GameviewLoadingPanel");
    WorldMapButton = button("WorldMapButton");
    BossesButton = button("BossesButton");
    StageSelectButton = button("StageSelectButton");
    StageRestartButton = button("StageRestartButton");
    StageRestartButtonText = text("StageRestartButton/Text");
    StopButton = button("StopButton");
    CancelStopButton = button("CancelStopButton");
    SelectMissionButton = button("SelectMissionButton");
    RewardPanel = object("RewardPanel");
    RewardPanelContentTransform = object("RewardPanel/Content");
    StageSelectPanel = object("StageSelectPanel");
    CurrentStageTitle = text("CurrentStageTitle");
    InventoryButton = button("InventoryButton");
    InventoryText = text("InventoryText");
    RunInfoPanel = object("RunInfoPanel");
    CurrentRepeatCountText = text("RunInfoPanel/CurrentRepeatCount");

    SetShown(RepeatCamera, false);
    SetShown(GameviewPanelRectTransform, false);
    SetShown(GameviewLoadingPanelRectTransform, false);
    SetShown(StageSelectPanel, false);
    SetShown(RewardPanel, false);

    // Dropping the earlier subscriptions first keeps a repeated awake from binding a button twice,
    // which would run its action twice per press.
    _subscriptions.Clear();
    const engine::Ref<GPSMenu> self(this);
    const auto bind = [this](const engine::Ref<Button>& b, std::function<void()> action) {
        if (b) _subscriptions.Add(b->onClick.Subscribe(std::move(action)));
    };
    // Hide comes before the hub is shown. While a run is active, closing only hides the screen:
    // the run's state stays and its routines go on.
    bind(CloseButton, [self] {
        if (self) self->Hide();
        if (UIManager* manager = UIManager::Instance()) {
            if (QuestSelectMenu* hub = manager->GetMenu<QuestSelectMenu>()) hub->Show();
        }
    });
    bind(WorldMapButton, [] { WorldMapListMenu::Open(); });
    bind(BossesButton, [] {
        if (DimensionDungeonMenu* dungeons = DimensionDungeonMenu::Current()) dungeons->Show();
    });
    // The flag is set before the first draw, which leaves out the entries
    // an automatic run cannot repeat.
    bind(StageSelectButton, [self] {
        UIManager* manager = UIManager::Instance();
        if (StageSelectMenu* select = manager != nullptr ? manager->GetMenu<StageSelectMenu>() : nullptr) {
            select->CameFromGPS = true;
        }
        StageSelectMenu::Open();
        if (self) self->Hide();
    });
    bind(StageRestartButton, [self] { if (self) self->RestartStage(); });
    // Presses the hub's own button, so the inventory opens by the same path as from the hub.
    bind(InventoryButton, [self] {
        if (self) self->Hide();
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->InventoryButton) {
            hub->InventoryButton->Press();
        }
    });
    bind(StopButton, [self] { if (self) self->StopButtonClicked(); });
    // Takes back a "Stop after completion" request. This works until StageCompleted reads the flag
    // at the end of the battle.
    bind(CancelStopButton, [self] {
        if (!self) return;
        self->StopAtNextBattle = false;
        self->UpdateStopButtons();
    });
    bind(SelectMissionButton, [self] { if (self) self->SelectMission(); });

    PlayerSaveData& save = PlayerSaveData::Instance();
    // Both events only redraw the text from the current inventory, so their arguments are not
    // needed. A granted reward thus shows up in the count while the screen stays open.
    _subscriptions.Add(save.InventoryItemAddedEvent.Subscribe([self](InventorySaveData&, ItemData&) {
        if (self) self->RefreshInventoryText();
    }));
    _subscriptions.Add(save.InventoryItemRemovedEvent.Subscribe([self](InventorySaveData&, ItemData&) {
        if (self) self->RefreshInventoryText();
    }));
    RefreshInventoryText();
}

void GPSMenu::RefreshInventoryText()
{
    if (const std::shared_ptr<InventorySaveData> inventory = Inventory()) {
        SetText(InventoryText, engine::StringFormat("{0}/{1}", inventory->InventorySize, inventory->InventorySlotsUnlocked));
    }
}

// Fits the camera to the game view panel by turning the panel's rectangle into fractions of the
// screen. On a 1920x1080 screen a panel at (480, 270) sized 960x540 gives {0.25, 0.25, 0.5, 0.5}.
// A screen size of zero leaves the viewport as it was and avoids a division by zero.
void GPSMenu::PlaceCamera()
{
    if (!RepeatCamera || !GameviewPanelRectTransform) return;
    auto* rect = GameviewPanelRectTransform->GetComponent<engine::ui::RectTransform>();
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (rect == nullptr || width <= 0 || height <= 0) return;
    const engine::ui::Rect area = rect->WorldRect();
    RepeatCamera->Viewport = {area.x / width, area.y / height, area.width / width, area.height / height};
}

// Opening the screen counts as having seen the last run: the zeroed LastVisitRepeatCount makes the
// hub's AutoBattleWantsArrival hook answer false.
void GPSMenu::Show()
{
    UIMenu::Show();
    PlaceCamera();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) hub->Hide();
    UpdateVisuals();
    RefreshInventoryText();
    LastVisitRepeatCount = 0;
}

// The hub's button is the way back to a run that goes on in the background, so it is taken away
// only when no run is active.
void GPSMenu::Hide()
{
    UIMenu::Hide();
    LastVisitRepeatCount = 0;
    if (!AutoBattleActive) {
        if (QuestSelectMenu* hub = QuestSelectMenu::Current()) SetShown(hub->GPSButton, false);
    }
}

// StopAutoBattle returns early when no run is active, so the rewards and the stop request are
// cleared here in either case and do not reach the next login.
void GPSMenu::OnLogout()
{
    UIMenu::OnLogout();
    StopAutoBattle(false);
    ClearEntries();
    StopAtNextBattle = false;
    UpdateStopButtons();
}

// Without a game manager the routine is dropped and the error logged; nothing retries it later.
void GPSMenu::StartOnGame(engine::Routine routine)
{
    if (GameManager* game = GameManager::Instance()) {
        game->StartCoroutine(std::move(routine));
    } else {
        engine::Debug::LogError("No game manager: the automatic battle cannot go on.");
    }
}

// Destroys the tiles before the list that refers to them is emptied. An entry can lack a tile, see
// VisualizeReward.
void GPSMenu::ClearEntries()
{
    for (const Entry& entry : _entries) {
        if (entry.tile) engine::Object::Destroy(entry.tile->gameObject());
    }
    _entries.clear();
}

// The view without a battle. Rewards of the last run keep the reward panel up, with
// SelectMissionButton to leave it; with no entries the stage choice is shown at once.
void GPSMenu::ShowIdlePanels()
{
    SetShown(RepeatCamera, false);
    SetShown(GameviewPanelRectTransform, false);
    SetShown(GameviewLoadingPanelRectTransform, false);
    SetShown(StageSelectPanel, _entries.empty());
    SetShown(RewardPanel, !_entries.empty());
    SetShown(SelectMissionButton, !_entries.empty());
    SetShown(StopButton, false);
    SetShown(CancelStopButton, false);
}

// Writes the same text, such as "3/10" for the third of ten battles, here and on the hub, so both
// must be refreshed whenever the count changes.
void GPSMenu::SetCounterTexts()
{
    const std::string text = engine::StringFormat("{0}/{1}", CurrentRepeatCount, RepeatAmount());
    SetText(CurrentRepeatCountText, text);
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) {
        if (hub->CurrentRepeatCountText) hub->CurrentRepeatCountText->SetText(text);
    }
}

// Exactly one of the two buttons is shown, as they stand for the two states of StopAtNextBattle.
void GPSMenu::UpdateStopButtons()
{
    SetShown(CancelStopButton, StopAtNextBattle);
    SetShown(StopButton, !StopAtNextBattle);
}

// Picks the view from the level manager's state: a started battle shows the camera, a loaded map
// still waiting shows the loading panel through WaitForBattleStart, and no map shows the idle
// panels with the restart button if a run was stopped before.
void GPSMenu::UpdateVisuals()
{
    LevelManager* levels = LevelManager::Instance();
    if (levels != nullptr && levels->CurrentMap) {
        if (levels->CombatStarted) {
            SetShown(RepeatCamera, true);
            SetShown(GameviewPanelRectTransform, true);
            SetShown(GameviewLoadingPanelRectTransform, false);
        } else {
            // The wait calls UpdateVisuals again, but only once CombatStarted is set, so that
            // second call takes the branch above and starts no further wait.
            StartOnGame(WaitForBattleStart(engine::Ref<GPSMenu>(this)));
        }
        UpdateStopButtons();
        SetShown(SelectMissionButton, false);
    } else {
        ShowIdlePanels();
        SetShown(StageRestartButton, static_cast<bool>(lastStoppedStage));
        SetText(StageRestartButtonText, lastStoppedStage ? StageLabel(*lastStoppedStage) : std::string());
    }
    // A stage with heading "Rescue" and level 5 gives "GPS - Rescue 5"; without a run stage the
    // title is just "GPS".
    SetText(CurrentStageTitle, stage ? "GPS" + engine::StringFormat(" - {0}", StageLabel(*stage)) : std::string("GPS"));
}

// Shows the loading panel, then looks once per resume whether the battle has started. More than
// one such wait may be running, from StageFinished, StageStarted or UpdateVisuals; each sets the
// same panels, so the overlap does no harm.
engine::Routine GPSMenu::WaitForBattleStart(engine::Ref<GPSMenu> self)
{
    if (!self) co_return;
    SetShown(self->GameviewLoadingPanelRectTransform, true);
    SetShown(self->RepeatCamera, false);
    SetShown(self->GameviewPanelRectTransform, false);
    SetShown(self->StageSelectPanel, false);
    SetShown(self->RewardPanel, true);
    while (self) {
        const LevelManager* levels = LevelManager::Instance();
        if (levels == nullptr) co_return;
        if (levels->CombatStarted) {
            // Auto-cast is switched on anew at each battle start, so the hero fights alone in
            // every repeat and not just in the first battle.
            if (GameManager* game = GameManager::Instance(); game != nullptr && game->PlayerHero) {
                game->PlayerHero->SetAutoCast(true);
            }
            SetShown(self->GameviewLoadingPanelRectTransform, false);
            SetShown(self->RepeatCamera, true);
            SetShown(self->GameviewPanelRectTransform, true);
            self->UpdateVisuals();
            co_return;
        }
        co_yield nullptr;
    }
}

// Called for each map load, whether or not a run is on. A first load with the screen open runs
// steps 1 and 2 and ends with a count of 1; a repeat finds stage set, skips step 1 and goes from 1
// to 2, even with the screen hidden. With the screen closed and no run, it only hides the hub's
// button.
void GPSMenu::StageStarted(const std::shared_ptr<Stage>& loaded, GameMode mode)
{
    if (!loaded) return;
    // 1. A load while this screen is open and idle starts a run.
    if (IsOpen() && !stage) {
        // Rewards are cleared at the start of a run and not at its end, so the player can look at
        // them until the next one.
        ClearEntries();
        AutoBattleActive = true;
        stage = loaded;
        lastStoppedStage.reset();
        gameMode = mode;
        LastVisitRepeatCount = 0;
        CurrentRepeatCount = 0;
        SetCounterTexts();
        SetShown(RunInfoPanel, true);
        if (QuestSelectMenu* hub = QuestSelectMenu::Current()) SetShown(hub->RunInfoPanel, true);
        if (WorldMapListMenu* list = WorldMapListMenu::Current(); list != nullptr && list->IsOpen()) list->Hide();
    }
    // 2. Each battle of a run.
    if (AutoBattleActive) {
        CurrentRepeatCount += 1;
        LastVisitRepeatCount = CurrentRepeatCount;
        // Old copies of the listener go first: a stage holding two would report one victory twice
        // and start two loads.
        std::erase_if(loaded->GameOverCallbacks, IsGPSListener);
        loaded->GameOverCallbacks.emplace_back(GPSStageCompletedListener{});
        SetCounterTexts();
    }
    // 3.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) SetShown(hub->GPSButton, AutoBattleActive);
    // 4.
    if (IsOpen()) StartOnGame(WaitForBattleStart(engine::Ref<GPSMenu>(this)));
}

// Decides what follows a finished battle. The order matters: a defeat ends the run whatever else
// holds, then the player's stop request, then the space check, and only then the next battle is
// prepared.
void GPSMenu::StageCompleted(Stage& played, bool victory, GameMode mode, const GameStatistics& stats)
{
    (void)played, (void)mode, (void)stats;
    // A battle ended by StopAutoBattle comes here without a run stage.
    if (!stage) return;
    if (!victory) {
        Toast(kDefeatText);
        StopAutoBattle(false);
        return;
    }
    if (StopAtNextBattle) {
        StopAutoBattle(true);
        return;
    }
    // Stops ahead of a battle whose rewards might not fit: with 50 slots, 48 items and 3 more
    // needed, 50 < 51 ends the run, while exactly 50 needed goes on. The sum is made in 64 bits so
    // it cannot overflow. Without a loaded inventory the check is skipped.
    if (const std::shared_ptr<InventorySaveData> inventory = Inventory();
        inventory && std::int64_t{inventory->InventorySlotsUnlocked}
                < std::int64_t{inventory->InventorySize} + GameHelper::GetRequiredInventorySpaceFromRewards(stage.get(), gameMode)) {
        StopAutoBattle(false);
        Toast(kInventoryFullText);
        return;
    }
    if (AutoBattleActive) StartOnGame(StageFinished(engine::Ref<GPSMenu>(this)));
}

// CurrentRepeatCount already includes the battle just won. With an amount of 3, the counts 1 and 2
// load again and 3 completes the run.
engine::Routine GPSMenu::StageFinished(engine::Ref<GPSMenu> self)
{
    if (!self) co_return;
    // Started before the load, so the loading panel covers the time spent on paying and clearing
    // the field too.
    self->StartOnGame(WaitForBattleStart(self));
    if (self->CurrentRepeatCount < RepeatAmount()) {
        co_yield DoLoadStage(self, self->stage);
    } else {
        Toast(kCompletedText);
        self->StopAutoBattle(false);
    }
}

// Loads a stage in four steps, each waiting for the one before: settle the entry cost, reset the
// map, wait until the wave routine and the units are done, then load. It serves both the repeats
// of a run and RestartStage.
engine::Routine GPSMenu::DoLoadStage(engine::Ref<GPSMenu> self, std::shared_ptr<Stage> next)
{
    if (!self || !next) co_return;
    // Empty means not answered yet. It is shared with the callbacks because they may answer after
    // this routine has moved on or ended.
    auto canLoad = std::make_shared<std::optional<bool>>();
    const std::shared_ptr<Currency> cost = next->EntryCost;
    if (!cost) {
        *canLoad = true;
    } else if (next->ConsumeType == EntryConsumeType::ConsumeOnVictory) {
        // The victory routine takes the cost; one unit is enough to start.
        const ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(*cost);
        *canLoad = helper != nullptr && helper->Has(1);
    } else {
        PlayerSaveData::Action consumed = [canLoad, cost] {
            SpendCurrencyQuest message;
            message.Locations = SpendCurrencyQuest::SpendLocations::Game;
            message.Target = cost;
            message.TargetValue = cost->GetValue();
            QuestManager::SendQuestMessage(message, true);
            *canLoad = true;
        };
        PlayerSaveData::Action refused = [canLoad] { *canLoad = false; };
        // A failed advert or liveness poll answers too, so the run never
        // waits for an answer that cannot come.
        PlayerSaveData::Action failed = [canLoad] { *canLoad = false; };
        PlayerSaveData::Instance().TryConsume(cost, std::move(consumed), std::move(refused), std::move(failed));
    }
    {
        engine::WaitUntil answered([canLoad] { return canLoad->has_value(); });
        co_yield answered;
    }
    if (!self) co_return;
    // The first star reaches the shared optional, the second its value, which the wait above has
    // made sure is set.
    if (!**canLoad) {
        // After a failed restart no run is active, so this only shows the toast; during a run it
        // also ends the run.
        self->StopAutoBattleUnpaid(cost);
        co_return;
    }
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) co_return;
    levels->ResetMapForRetry();
    {
        // The old wave routine must have ended before the new map is loaded, or it could go on
        // working in the next battle.
        engine::WaitUntil noWave([] {
            const LevelManager* l = LevelManager::Instance();
            return l == nullptr || !l->ActiveWaveCoroutine.running();
        });
        co_yield noWave;
    }
    {
        // Units still claimed belong to the old battle, so loading waits until none is left. A
        // missing team manager counts as done, so the wait cannot hang on it.
        engine::WaitUntil released([] {
            const TeamManager* teams = TeamManager::Instance();
            if (teams == nullptr) return true;
            for (Unit* unit : teams->GetAllUnits()) {
                if (unit != nullptr && unit->IsClaimed()) return false;
            }
            return true;
        });
        co_yield released;
    }
    // Fetched again because the level manager may have changed or gone during the waits.
    levels = LevelManager::Instance();
    if (levels == nullptr || !self) co_return;
    co_yield levels->LoadMap(next, self->gameMode, true);
}

// Works only when idle. The stopped run's gameMode is still set and is used for the load; if the
// screen is open when the load starts, StageStarted makes it a new run counting from 1.
void GPSMenu::RestartStage()
{
    if (stage || !lastStoppedStage) return;
    StartOnGame(DoLoadStage(engine::Ref<GPSMenu>(this), lastStoppedStage));
}

void GPSMenu::StopButtonClicked()
{
    const engine::Ref<GPSMenu> self(this);
    // The choice takes effect in StageCompleted, so the current battle is still played to its end
    // and its rewards count.
    ModalPopupMenu::ModalPopupData afterCompletion{"Stop after completion", [self] {
        if (!self) return;
        self->StopAtNextBattle = true;
        self->UpdateStopButtons();
    }};
    ModalPopupMenu::ModalPopupData immediately{"Stop Immediately", [self] { if (self) self->StopImmediately(); }};
    ModalPopupMenu::ModalPopupData keepOn{"Continue", [] {}};
    ModalPopupMenu::ShowButtonsModal(std::string(kStopTitle), std::string(kStopText), std::move(keepOn),
        std::move(afterCompletion), std::move(immediately));
}

// Surrenders at once if the battle is running or none is coming, otherwise as soon as the loading
// is over. The button stays disabled meanwhile, so a second press cannot start a second wait.
void GPSMenu::StopImmediately()
{
    if (StopButton) StopButton->SetInteractable(false);
    if (NoBattleToWaitFor()) {
        StopAutoBattle(true);
        if (StopButton) StopButton->SetInteractable(true);
        return;
    }
    // During loading the battle is surrendered once it has started.
    auto later = [](engine::Ref<GPSMenu> self) -> engine::Routine {
        while (self && !NoBattleToWaitFor()) {
            co_yield nullptr;
        }
        if (!self) co_return;
        self->StopAutoBattle(true);
        if (self->StopButton) self->StopButton->SetInteractable(true);
    };
    StartOnGame(later(engine::Ref<GPSMenu>(this)));
}

// Ends the run in a fixed order: remember what the hub and the restart button need, end the
// battle, clear the state, redraw. userInput tells a stop by the player from one by defeat, full
// inventory, unpaid cost or completion.
void GPSMenu::StopAutoBattle(bool userInput)
{
    if (!AutoBattleActive) return;
    // Has to be kept before stage is reset below, since the restart button is built from it.
    lastStoppedStage = stage;
    AutoBattleAbortedByUser = userInput;
    LastStopAtNextBattle = StopAtNextBattle;
    if (LevelManager* levels = LevelManager::Instance(); levels != nullptr && levels->IsInGame) {
        // The coming game-over listener call of a surrender is ignored.
        stage.reset();
        // Only a battle still in progress is surrendered: a won or lost one
        // was counted already (even while its victory routine still waits
        // for the server) and must not be counted again as a defeat.
        if (!levels->BattleEnded) levels->Defeat(true, false);
        // AutoBattleActive stays set: the map is unloaded and the battle's
        // screens hidden without the hub being shown.
        GameOverHelper::CleanGame(false);
    }
    StopAtNextBattle = false;
    stage.reset();
    AutoBattleActive = false;
    // Copied before the count is zeroed; the hub reads it to tell whether a finished run still has
    // something to show.
    LastVisitRepeatCount = CurrentRepeatCount;
    SetShown(RunInfoPanel, false);
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) SetShown(hub->RunInfoPanel, false);
    CurrentRepeatCount = 0;
    ShowIdlePanels();
    // Only an immediate stop by the player removes the hub's button. After "Stop after completion"
    // it stays, so the collected rewards can still be reached.
    if (userInput && !LastStopAtNextBattle) {
        if (QuestSelectMenu* hub = QuestSelectMenu::Current()) SetShown(hub->GPSButton, false);
    }
    UpdateVisuals();
}

void GPSMenu::StopAutoBattleUnpaid(const std::shared_ptr<Currency>& cost)
{
    if (cost) Toast("Insufficient <color=yellow>" + cost->Name() + "</color> for Auto Battle!");
    StopAutoBattle(false);
}

// Merges a granted drop into the panel or adds an entry for it. A null drop skips the merging and
// gets an entry whose tile is left without data.
void GPSMenu::VisualizeReward(std::shared_ptr<IDropable> dropable)
{
    if (!AutoBattleActive) return;
    // A drop that stacks onto a shown entry updates it; an auto-sold one is
    // left out (the claim sells it); any other drop gets its own entry.
    if (dropable) {
        for (Entry& entry : _entries) {
            // Three answers are possible: no value means the drop does not stack here and the
            // search goes on, a null pointer ends the search with the panel unchanged, and a drop
            // replaces the one shown.
            const std::optional<std::shared_ptr<IDropable>> stacked = dropable->StackedOnto(entry.drop, dropable);
            if (!stacked) continue;
            if (!*stacked) return;
            entry.drop = *stacked;
            if (entry.tile) entry.tile->SetData(entry.drop, true);
            return;
        }
        // Tested only after the search, so a drop that stacks onto a shown entry is merged before
        // auto-selling is considered.
        if (dropable->AutoSoldBy(Subsystem<IRewardServices>())) return;
    }
    Entry entry;
    entry.drop = dropable;
    // Without a panel or prefab the entry is kept with no tile, so later drops still merge into it
    // and ShowIdlePanels still counts it.
    if (RewardPanelContentTransform && RewardPanelEntryPrefab) {
        engine::GameObject* object = engine::Object::Instantiate(RewardPanelEntryPrefab, RewardPanelContentTransform->transform());
        if (auto* tile = object != nullptr ? object->GetComponent<RewardPanelEntry>() : nullptr) {
            entry.tile = engine::Ref<RewardPanelEntry>(tile);
            if (dropable) tile->SetData(dropable, true);
        }
    }
    _entries.push_back(std::move(entry));
}

// Leaves the rewards of the last run for the stage choice. The entries are destroyed, so they
// cannot be brought back, and ShowIdlePanels will then choose the stage panel as well.
void GPSMenu::SelectMission()
{
    ClearEntries();
    SetShown(StageSelectPanel, true);
    SetShown(RewardPanel, false);
    SetShown(SelectMissionButton, false);
    SetShown(StopButton, false);
}

}  // namespace Valdrenn
