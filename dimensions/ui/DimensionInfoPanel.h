// DimensionInfoPanel: the reusable panel that shows one dimension (level and
// map name, rarity, colour attribute, modifier lines, rewards, enemies, the
// shards put into its slot, the tries left) and, when the caller allows it,
// enters it. Used by the compass screen, the dimension popup and the trial
// and squad screens.
//
// Entering runs one flow at a time on the game manager's object: free map,
// inventory room, liveness poll, the slot question (lock and consume the
// shards), one try paid and stored, a wait (at most kSaveTakeUpSeconds)
// until the save has taken the dimension table up, the caller's optional
// check, then the map load. A dimension whose stage does not resolve is
// refused before anything is spent; a save that never takes the table up
// gives the try back.
//
// The modifier lines come from the static operations of
// DimensionParameterLines. Parts are found by child name at set-up.
// Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "dimensions/DimensionDescriptionLists.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class Currency;
class RewardPanelEntry;
struct DimensionData;
struct DimensionStage;

struct DimensionInfoSettings {
    bool ShowCloseButton = false;
    bool CanEnterStage = false;

    static DimensionInfoSettings ReadWrite(bool showCloseButton) { return {showCloseButton, true}; }
    static DimensionInfoSettings ReadOnly(bool showCloseButton) { return {showCloseButton, false}; }
};

class DimensionInfoPanel final : public engine::CopyableComponent<DimensionInfoPanel>, public DimensionParameterLines {
public:
    // Longest wait, in real seconds, for the save to take up the dimension
    // table after a try was paid; then the try is given back.
    static constexpr float kSaveTakeUpSeconds = 30.0f;
    static constexpr const char* kNoRoomText =
        "You don't have enough inventory space to start this mission.\nRequired inventory space: ";

    // ---- parts (found by child name at set-up) ----
    engine::Prefab DimensionParameterTextPrefab;
    engine::Ref<engine::Transform> ScrollViewContentTransform;  // "Parameters"
    engine::Prefab RewardEntryPrefab;
    engine::Ref<engine::Transform> RewardEntryContentTransform;  // "Rewards"
    engine::Ref<engine::ui::TextLabel> DimensionNameText;       // "Name"
    engine::Ref<engine::ui::TextLabel> RarityText;              // "Rarity"
    engine::Ref<RewardPanelEntry> DimensionSlotEntry;           // "Slot"
    engine::Ref<engine::Transform> EnemyInfoEntryRoot;          // "Enemies"
    engine::Prefab EnemyInfoEntryPrefab;                        // none: no enemy list
    engine::Ref<engine::ui::Button> CloseButton;                // "CloseButton"
    engine::Ref<engine::ui::Button> EnterDimensionButton;       // "EnterButton"
    engine::Ref<engine::ui::TextLabel> EnterDimensionButtonText;  // "EnterButton/Text"
    engine::Ref<engine::ui::Button> LoadoutsButton;             // "LoadoutsButton"
    engine::Ref<engine::GameObject> AttributeRed, AttributeGreen, AttributeBlue;  // "Red", "Green", "Blue"
    std::string EnterTextFormat = "Enter";

    // ---- set by the caller ----
    GameMode DefaultGameMode = GameMode::Dimension;
    // An extra check before loading; it sets CustomPollResult (true unless
    // it vetoes).
    std::function<engine::Routine(std::shared_ptr<DimensionData>)> CustomPollEnumerator;
    // Sees the stage about to be loaded (none when it is no dimension stage).
    std::function<void(DimensionStage*)> CustomStageProcessor;
    std::optional<bool> CustomPollResult;
    // Called once when the entry flow stops before the map load (no free
    // map, no room, failed poll, the slot question declined, the save not
    // taken up, the caller's check vetoing); dropped once the load starts.
    std::function<void()> EntryRefused;

    void Awake() override;

    // Shows `dimension` (held, not copied: the flow changes its tries and
    // slot) and redraws everything.
    void ShowDimension(std::shared_ptr<Valdrenn::DimensionData> dimension, DimensionInfoSettings settings,
                       bool hideRewardBoosts, bool visualizeRewards);
    void UpdateVisuals();
    void HookCloseButton(std::function<void()> action) { _closeButtonHook = std::move(action); }
    void HookEnterButton(std::function<void()> action) { _enterButtonHook = std::move(action); }
    void EnterDimensionClickedButton();
    void DimensionSlotClicked(RewardPanelEntry* entry);

    const std::shared_ptr<Valdrenn::DimensionData>& DimensionData() const { return _dimensionData; }
    bool VisualizeRewards() const { return _visualizeRewards; }
    bool HideRewardBoosts() const { return _hideRewardBoosts; }
    // Whether an entry flow runs.
    bool EntryRunning() const { return _activePollAndLoadCoroutine.running(); }
    const std::vector<engine::Ref<engine::GameObject>>& ParameterLines() const { return _parametersTexts; }
    const std::vector<engine::Ref<RewardPanelEntry>>& RewardEntries() const { return _rewardPanelEntries; }

    // The enter button's text for `durability` tries with `format`.
    static std::string EnterText(const std::string& format, std::int32_t durability);

private:
    void ShowSlotCurrency();
    void SetSlotCurrency(const std::shared_ptr<Currency>& currency, std::int32_t amount);
    void Release();
    void DrawEnemies();
    static engine::Routine PollAndLoad(engine::Ref<DimensionInfoPanel> panel);
    static engine::Routine Load(engine::Ref<DimensionInfoPanel> panel, std::shared_ptr<Valdrenn::DimensionData> dimension,
                                std::shared_ptr<bool> released);

    std::shared_ptr<Valdrenn::DimensionData> _dimensionData;
    bool _visualizeRewards = false;
    bool _hideRewardBoosts = false;
    std::function<void()> _closeButtonHook;
    std::function<void()> _enterButtonHook;
    std::vector<engine::Ref<RewardPanelEntry>> _rewardPanelEntries;
    std::vector<engine::Ref<engine::GameObject>> _parametersTexts;
    engine::Coroutine _activePollAndLoadCoroutine;
    // The running flow has started the map load.
    bool _loadStarted = false;
};

// The panel's template and its modifier-line template.
engine::Prefab DimensionInfoPanelTemplate();

}  // namespace Valdrenn
