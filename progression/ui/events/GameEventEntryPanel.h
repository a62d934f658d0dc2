// GameEventEntryPanel: one goal row of the game event screen: the goal's
// threshold, its first reward, a bar over the step from the previous
// threshold, and a claim button once reached and not yet claimed. The claim
// goes through the event claim rules (recorded and stored before granting).
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "progression/quests/QuestRecords.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class RewardPanelEntry;

class GameEventEntryPanel final : public engine::CopyableComponent<GameEventEntryPanel> {
public:
    QuestEntry Data;
    engine::Ref<engine::ui::Image> ProgressBarFront;       // "ProgressBar/Front"
    engine::Ref<engine::ui::TextLabel> TargetGoalText;     // "TargetGoal"
    engine::Ref<Valdrenn::RewardPanelEntry> RewardEntry;   // "RewardPanelEntry"
    engine::Ref<engine::ui::Button> ClaimButton;           // "ClaimButton"
    engine::Ref<engine::GameObject> ClaimNotification;     // "ClaimButton/Badge"
    engine::Ref<engine::GameObject> ClaimedText;           // "Claimed"
    std::int32_t PreviousGoal = 0;
    std::int32_t TargetGoal = 0;
    // The screen's redraw after a claim reported back.
    std::function<void()> Redraw;

    void Awake() override;
    void SetEntry(const QuestEntry& entry, std::int32_t prevGoal, std::int32_t targetGoal,
        const std::vector<std::shared_ptr<IDropable>>& rewards);
    void Claim();

private:
    WidgetSubscriptions _subscriptions;
};

engine::Prefab GameEventEntryPanelTemplate();

} // namespace Valdrenn
