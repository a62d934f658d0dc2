// EventQuestWindowEntryPanel: one reward tier of the event stage window. It
// shows the tier's quest giver, story, task and rewards, the player's and
// the global progress towards the tier's goals, and a collect button. It
// follows the event service's score answers for its event while it exists
// (subscribed in SetEntry, unsubscribed when destroyed).
//
// Goals are (player goal, global goal) pairs; a tier outside the list reads
// (0, 0). A claim marks the tier as claimed at once; the rewards follow only
// the service's answer. Parts are found by child name at set-up. Main
// thread only.
#pragma once

#include "app/records/Color.h"
#include "framework/VelkoPair.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "progression/stages/WorldMapEvent.h"
#include "webapi/Websocket/WSRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FeedbackPlayer;
}
namespace engine::ui {
class Button;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class EventQuestWindow;
class IDropable;
class RewardPanelEntry;

using HalvaneWebAPIShared::Websocket::WSWorldMapEventScoreData;

class EventQuestWindowEntryPanel final : public engine::CopyableComponent<EventQuestWindowEntryPanel> {
public:
    using Goal = VelkoCore::VelkoPair<std::int32_t, std::int32_t>;

    engine::Ref<engine::GameObject> CanCollectNotification;   // "Badge"
    engine::Ref<engine::FeedbackPlayer> AvatarFeedbacks;       // on "Avatar"
    engine::Ref<engine::ui::Image> ProgressBarPlayer;          // "PlayerBar"
    engine::Ref<engine::ui::Image> ProgressBarGlobal;          // "GlobalProgression/Bar"
    engine::Prefab RewardEntryPrefab;
    engine::Ref<engine::ui::Button> CollectButton;             // "CollectButton"
    engine::Ref<engine::ui::TextLabel> CollectButtonText;      // "CollectButton/Text"
    engine::Ref<engine::ui::Image> Avatar;                     // "Avatar"
    engine::Ref<engine::ui::TextLabel> QuestGiverText;         // "QuestGiver"
    engine::Ref<engine::ui::TextLabel> StoryText;              // "Story"
    engine::Ref<engine::ui::TextLabel> TaskText;               // "Task"
    engine::Ref<engine::ui::TextLabel> GlobalProgressionPercentageText;  // "GlobalProgression/Percentage"
    engine::Ref<engine::Transform> RewardPanel;                // "Rewards"
    engine::Ref<engine::GameObject> ClaimedText;               // "Claimed"
    engine::Ref<engine::GameObject> GlobalProgressionPanel;    // "GlobalProgression"
    engine::Ref<engine::GameObject> Status;                    // "Status"
    engine::Ref<engine::ui::Image> BackgroundImage;            // on the root
    Color BackgroundInactiveColor{0.5f, 0.5f, 0.5f, 1.0f};
    Color BackgroundCompletedColor{0.6f, 0.9f, 0.6f, 1.0f};
    Color BackgroundOriginalColor{1.0f, 1.0f, 1.0f, 1.0f};

    EventQuestWindow* Window() const { return _window.get(); }
    WSWorldMapEventScoreData ProgressData;
    std::int32_t Index = 0;
    Goal PreviousGoal;
    Goal TargetGoal;
    Goal NextGoal;
    std::vector<std::shared_ptr<IDropable>> Rewards;

    std::int32_t PrevPlayerGoal() const { return PreviousGoal.Key; }
    std::int32_t PrevEventGoal() const { return PreviousGoal.Value; }
    std::int32_t PlayerGoal() const { return TargetGoal.Key; }
    std::int32_t EventGoal() const { return TargetGoal.Value; }
    bool PlayerGoalAchieved() const { return ProgressData.PlayerProgress >= TargetGoal.Key; }
    bool CurrentEventGoalAchieved() const { return ProgressData.NodeProgress >= TargetGoal.Value; }
    bool TotalEventGoalAchieved() const { return ProgressData.TotalEventProgress >= TargetGoal.Value; }
    bool IsVisible() const { return ProgressData.TotalEventProgress >= PreviousGoal.Value; }

    void Awake() override;
    void OnDestroy() override;

    void SetEntry(EventQuestWindow& window, WSWorldMapEventScoreData progress,
                  const std::vector<WorldMapEventData::TierEntry>& tiers, std::int32_t index,
                  const WorldMapEventData::TierEntry& tier);
    void UpdateReward(bool allowClaimReward);
    void Claim();
    void InstanceOnWorldMapEventScoreUpdateEvent(const WSWorldMapEventScoreData& scoreData);
    void InstanceOnWorldMapEventScoreGetEvent(const WSWorldMapEventScoreData& scoreData);

    // (progress - from) / (to - from) clamped to [0, 1]; 0 below `from`
    // and for an empty span.
    static float Fill(std::int32_t progress, std::int32_t from, std::int32_t to);

private:
    void Unsubscribe();
    void ScoreAnswered(const WSWorldMapEventScoreData& scoreData);

    engine::Ref<EventQuestWindow> _window;
    std::vector<engine::Ref<RewardPanelEntry>> _rewardPanelEntries;
    engine::EventToken _updateToken{};
    engine::EventToken _getToken{};
    bool _subscribed = false;
};

// A tier panel's template (the rows of the event stage window's tier list).
engine::Prefab EventQuestWindowEntryPanelTemplate();

}  // namespace Valdrenn
