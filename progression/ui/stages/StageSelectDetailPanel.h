// StageSelectDetailPanel: the stage-select screen's popup for one node at
// the chosen difficulty: title and level, element badges, enemy portraits,
// rewards, the entry cost, gear power against the recommended power and the
// automatic repeat toggle (remembered per user under "SSDP_GPS_{userId}").
// Its fight button enters the stage: battle allowed, inventory room, the
// once-only chapter checks, then the cost is paid, reported to the quest
// service, and the stage driver loads the map.
//
// The automatic-repeat screen is not part of this client yet: a stage
// entered with the toggle on is played once, and that is logged once.
// Parts are found by child name at set-up. Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class TextLabel;
class Toggle;
}  // namespace engine::ui

namespace Valdrenn {

class EnemyInfoEntryPortrait;
class RewardPanelEntry;
class Stage;
class StageSelectMenu;
struct QuestNodeData;
struct RegionData;

class StageSelectDetailPanel final : public engine::CopyableComponent<StageSelectDetailPanel> {
public:
    static constexpr const char* kNoRoomText = "You don't have enough inventory space to start this mission.\nRequired inventory space: ";

    engine::Ref<engine::ui::TextLabel> TitleText;                     // "Title"
    engine::Prefab StageSelectDetailEnemyPanelPrefab;
    engine::Ref<engine::Transform> StageSelectDetailEnemyPanelContent;   // "Enemies"
    engine::Prefab RewardPanelEntryPrefab;
    engine::Ref<engine::Transform> RewardPanelEntryContent;              // "Rewards"
    engine::Ref<engine::ui::TextLabel> CombatPowerText;               // "CombatPower"
    engine::Ref<engine::GameObject> FightCurrencyRoot;                // "FightCurrency"
    engine::Ref<engine::ui::Image> FightCurrencyImage;                // "FightCurrency/Image"
    engine::Ref<engine::ui::TextLabel> FightCurrencyValueText;        // "FightCurrency/Value"
    engine::Ref<engine::ui::Button> FightButton;                      // "FightButton"
    engine::Ref<engine::ui::Button> LoadoutsButton;                   // "LoadoutsButton"
    engine::Ref<engine::ui::TextLabel> FightButtonText;               // "FightButton/Text"
    std::vector<engine::Ref<RewardPanelEntry>> _rewardEntries;
    std::vector<engine::Ref<EnemyInfoEntryPortrait>> _enemyEntries;
    std::shared_ptr<Stage> _stage;
    engine::Ref<engine::GameObject> GPSToggleRoot;                    // "GPS"
    engine::Ref<engine::ui::Toggle> GPSToggle;                        // "GPS/Toggle"
    std::string FightText = "Fight";
    bool _isStory = false;
    std::int32_t _difficulty = 0;
    engine::Ref<engine::GameObject> AttributeRed, AttributeGreen, AttributeBlue;  // "Red", "Green", "Blue"

    std::shared_ptr<Valdrenn::QuestNodeData> QuestNodeData() const { return _node; }
    std::shared_ptr<RegionData> Region() const { return _region; }

    void Awake() override;
    void SetData(std::shared_ptr<RegionData> region, std::int32_t difficulty,
                 std::shared_ptr<Valdrenn::QuestNodeData> node, std::shared_ptr<Stage> stage, bool isStory);
    void UpdateCurrency();
    void UpdateCombatPower();
    void GPSToggleValueChanged(bool on);
    void EnterStage();

    // Whether a stage of `level` earns the advance-region reward (given the
    // count of stage difficulties), before the player's progress is asked.
    static bool IsRegionAdvanceLevel(std::int32_t level, std::size_t difficulties);
    // "SSDP_GPS_{userId}" (empty id without a user record).
    static std::string GPSKey();

private:
    void SetEntryCost();
    // The stage-select screen the panel sits in (or the loaded one).
    StageSelectMenu* Screen() const;
    static engine::Routine LoadRoutine(std::shared_ptr<Stage> stage, GameMode mode, engine::Ref<StageSelectMenu> screen);
    void ClearEntries();

    std::shared_ptr<Valdrenn::QuestNodeData> _node;
    std::shared_ptr<RegionData> _region;
};

// The panel's template (child of the stage-select popup).
engine::Prefab StageSelectDetailPanelTemplate();

}  // namespace Valdrenn
