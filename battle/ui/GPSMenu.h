// GPSMenu: the automatic-repeat screen ("GPS"). Opened before a stage
// loads, it turns every map load into a run: the same stage again and
// again with the hero casting on its own, up to the player's repeat
// amount, each granted reward merged into one reward panel. A run stops
// after a defeat, a full inventory, an unpayable entry cost, the player's
// request or the last battle. The run's steps are routines on the game
// manager's object so they outlive the screen being hidden. The stage
// driver reaches it through GPSMenuScreens (IBattleScreens); the rest of
// the game through GameManager::AutoBattleActive. Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "items/IDropable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class MeshText;
}  // namespace engine::ui

namespace Valdrenn {

class Currency;
class GameCamera;
class RewardPanelEntry;
class Stage;
struct GameStatistics;

class GPSMenu final : public engine::CopyableComponent<GPSMenu, UIMenu> {
public:
    // Toasts of the stop reasons.
    static constexpr const char* kDefeatText = "Auto Battle stopped due to a <color=yellow>defeat</color>!";
    static constexpr const char* kInventoryFullText =
        "Auto Battle stopped because your <color=yellow>inventory is full</color>!";
    static constexpr const char* kCompletedText = "Auto battle completed";
    static constexpr const char* kStopTitle = "Stop Auto Battle?";
    static constexpr const char* kStopText = "Do you want to Stop Auto Battle?";

    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::Button> CloseButton;                  // "CloseButton"
    engine::Ref<GameCamera> RepeatCamera;                         // "RepeatCamera"
    engine::Ref<engine::GameObject> GameviewPanelRectTransform;   // "GameviewPanel"
    engine::Ref<engine::GameObject> GameviewLoadingPanelRectTransform;  // "GameviewLoadingPanel"
    engine::Ref<engine::ui::Button> WorldMapButton;               // "WorldMapButton"
    engine::Ref<engine::ui::Button> BossesButton;                 // "BossesButton"
    engine::Ref<engine::ui::Button> StageSelectButton;            // "StageSelectButton"
    engine::Ref<engine::ui::Button> StageRestartButton;           // "StageRestartButton"
    engine::Ref<engine::ui::MeshText> StageRestartButtonText;     // "StageRestartButton/Text"
    engine::Ref<engine::ui::Button> StopButton;                   // "StopButton"
    engine::Ref<engine::ui::Button> CancelStopButton;             // "CancelStopButton"
    engine::Ref<engine::ui::Button> SelectMissionButton;          // "SelectMissionButton"
    engine::Prefab RewardPanelEntryPrefab;
    engine::Ref<engine::GameObject> RewardPanelContentTransform;  // "RewardPanel/Content"
    engine::Ref<engine::GameObject> RewardPanel;                  // "RewardPanel"
    engine::Ref<engine::GameObject> StageSelectPanel;             // "StageSelectPanel"
    engine::Ref<engine::ui::MeshText> CurrentStageTitle;          // "CurrentStageTitle"
    engine::Ref<engine::ui::Button> InventoryButton;              // "InventoryButton"
    engine::Ref<engine::ui::MeshText> InventoryText;              // "InventoryText"
    engine::Ref<engine::GameObject> RunInfoPanel;                 // "RunInfoPanel"
    engine::Ref<engine::ui::MeshText> CurrentRepeatCountText;     // "RunInfoPanel/CurrentRepeatCount"

    // ---- run state ----
    bool AutoBattleAbortedByUser = false;
    bool LastStopAtNextBattle = false;
    bool StopAtNextBattle = false;
    bool AutoBattleActive = false;
    std::int32_t LastVisitRepeatCount = 0;
    std::int32_t CurrentRepeatCount = 0;
    // The run's stage (none when idle) and the last stopped run's stage.
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Stage> lastStoppedStage;
    GameMode gameMode = GameMode::Story;

    // One shown reward: its tile and the drop it shows (merged in place).
    struct Entry {
        engine::Ref<RewardPanelEntry> tile;
        std::shared_ptr<IDropable> drop;
    };
    const std::vector<Entry>& entries() const { return _entries; }

    void AddressablesAwake() override;
    void Show() override;
    void OnLogout() override;
    void Hide() override;

    // A map load of `stage` (the load's copy) in `mode` starts.
    void StageStarted(const std::shared_ptr<Stage>& loaded, GameMode mode);
    // Ends the run (only while one is active).
    void StopAutoBattle(bool userInput);
    // Stops the run because `cost` could not be paid, with the toast
    // "Insufficient <name> for Auto Battle!" (none without a cost).
    void StopAutoBattleUnpaid(const std::shared_ptr<Currency>& cost);
    // One granted drop into the reward panel; nothing while idle.
    void VisualizeReward(std::shared_ptr<IDropable> dropable);
    // The game-over listener added to each stage of a run.
    void StageCompleted(Stage& played, bool victory, GameMode mode, const GameStatistics& stats);

    void UpdateVisuals();
    void UpdateStopButtons();
    void StopButtonClicked();
    void StopImmediately();
    void SelectMission();
    void RestartStage();
    void RefreshInventoryText();

    // The screen of the loaded screens, or null.
    static GPSMenu* Current();
    // A run is active (false without the screen).
    static bool RunActive();

    // The run's routines, on the game manager's object.
    static engine::Routine WaitForBattleStart(engine::Ref<GPSMenu> self);
    static engine::Routine StageFinished(engine::Ref<GPSMenu> self);
    static engine::Routine DoLoadStage(engine::Ref<GPSMenu> self, std::shared_ptr<Stage> next);

private:
    void StartOnGame(engine::Routine routine);
    void ClearEntries();
    void ShowIdlePanels();
    void SetCounterTexts();
    void PlaceCamera();

    std::vector<Entry> _entries;
    WidgetSubscriptions _subscriptions;
};

// The marker the run's game-over listener carries, so that a stage never
// holds it twice.
struct GPSStageCompletedListener {
    void operator()(Stage& played, bool victory, GameMode mode, const GameStatistics& stats) const;
};

}  // namespace Valdrenn
