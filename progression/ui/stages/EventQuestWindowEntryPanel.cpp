/*
 * Draws one tier of an event's reward ladder and lets the player collect its rewards once the
 * tier's goal is met. SetEntry fills the panel, subscribes it to the event manager's score events
 * and draws it with claiming locked; a score answer for the same event then refreshes ProgressData
 * and redraws with claiming open. UpdateReward derives the visible state from ProgressData and
 * three neighbouring goals, where Key is measured against the player's own progress and Value
 * against the whole event's. Claim marks the tier locally, submits it, and hands out the rewards
 * only when the answer confirms it.
 */
#include "progression/ui/stages/EventQuestWindowEntryPanel.h"

#include "framework/AddressablesExtensions.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Feedback.h"
#include "platform/system/NumberFormat.h"
#include "progression/stages/WorldMapEventManager.h"
#include "progression/ui/stages/EventQuestWindow.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "ui/menus/MenuTemplates.h"

#include <algorithm>

namespace Valdrenn {

namespace ui = engine::ui;

// Parts that are already assigned are kept; only empty ones are looked up by child path, so the
// paths here must match the names in EventQuestWindowEntryPanelTemplate.
void EventQuestWindowEntryPanel::Awake()
{
    engine::Transform* root = transform();
    if (!CanCollectNotification) CanCollectNotification = screenparts::ObjectAt(root, "Badge");
    if (!Avatar) Avatar = screenparts::Part<ui::Image>(root, "Avatar");
    if (!AvatarFeedbacks) AvatarFeedbacks = screenparts::Part<engine::FeedbackPlayer>(root, "Avatar");
    if (!ProgressBarPlayer) ProgressBarPlayer = screenparts::Part<ui::Image>(root, "PlayerBar");
    if (!ProgressBarGlobal) ProgressBarGlobal = screenparts::Part<ui::Image>(root, "GlobalProgression/Bar");
    if (!CollectButton) CollectButton = screenparts::Part<ui::Button>(root, "CollectButton");
    if (!CollectButtonText) CollectButtonText = screenparts::Part<ui::TextLabel>(root, "CollectButton/Text");
    if (!QuestGiverText) QuestGiverText = screenparts::Part<ui::TextLabel>(root, "QuestGiver");
    if (!StoryText) StoryText = screenparts::Part<ui::TextLabel>(root, "Story");
    if (!TaskText) TaskText = screenparts::Part<ui::TextLabel>(root, "Task");
    if (!GlobalProgressionPercentageText) {
        GlobalProgressionPercentageText = screenparts::Part<ui::TextLabel>(root, "GlobalProgression/Percentage");
    }
    if (!RewardPanel) {
        if (engine::Transform* at = root->Find("Rewards")) RewardPanel = engine::Ref<engine::Transform>(at);
    }
    if (!ClaimedText) ClaimedText = screenparts::ObjectAt(root, "Claimed");
    if (!GlobalProgressionPanel) GlobalProgressionPanel = screenparts::ObjectAt(root, "GlobalProgression");
    if (!Status) Status = screenparts::ObjectAt(root, "Status");
    if (!BackgroundImage) BackgroundImage = engine::Ref<ui::Image>(gameObject()->GetComponent<ui::Image>());
    if (!RewardEntryPrefab) RewardEntryPrefab = RewardPanelEntryTemplate();
    // The listener holds a Ref and tests it, so a click that arrives after the panel is destroyed
    // does nothing.
    const engine::Ref<EventQuestWindowEntryPanel> self(this);
    if (CollectButton) CollectButton->onClick.AddListener([self] { if (self) self->Claim(); });
}

void EventQuestWindowEntryPanel::OnDestroy() { Unsubscribe(); }

// Can be called repeatedly: the flag makes a second call return at once, and without a manager
// there is nothing to remove the tokens from.
void EventQuestWindowEntryPanel::Unsubscribe()
{
    if (!_subscribed) return;
    _subscribed = false;
    if (WorldMapEventManager* events = WorldMapEventManager::Instance()) {
        events->WorldMapEventScoreUpdateEvent.RemoveListener(_updateToken);
        events->WorldMapEventScoreGetEvent.RemoveListener(_getToken);
    }
}

// Can be called again on a panel already in use: old reward entries, avatar and subscriptions are
// replaced. Goals and progress must be stored before the closing UpdateReward, which reads them.
void EventQuestWindowEntryPanel::SetEntry(EventQuestWindow& window, WSWorldMapEventScoreData progress,
                                          const std::vector<WorldMapEventData::TierEntry>& tiers, std::int32_t index,
                                          const WorldMapEventData::TierEntry& tier)
{
    _window = engine::Ref<EventQuestWindow>(&window);
    ProgressData = std::move(progress);
    Index = index;
    // An index outside the ladder yields Goal(0, 0). With three tiers, index 0 therefore starts
    // from a previous goal of zero, and index 2 gets a next goal whose Key is 0, which
    // UpdateReward takes to mean that no tier follows.
    const auto goalAt = [&tiers](std::int32_t at) {
        return at >= 0 && static_cast<std::size_t>(at) < tiers.size() ? tiers[static_cast<std::size_t>(at)].Key : Goal(0, 0);
    };
    PreviousGoal = goalAt(index - 1);
    TargetGoal = goalAt(index);
    NextGoal = goalAt(index + 1);

    Rewards = tier.Value.Rewards;
    for (const auto& entry : _rewardPanelEntries) {
        if (entry) engine::Object::Destroy(entry->gameObject());
    }
    _rewardPanelEntries.clear();
    if (RewardEntryPrefab && RewardPanel) {
        for (RewardPanelEntry* entry : RewardPanelEntry::VisualizeRewards(Rewards, RewardEntryPrefab, RewardPanel.get())) {
            if (entry != nullptr) _rewardPanelEntries.emplace_back(entry);
        }
    }
    screenparts::Text(StoryText, tier.Value.Story);
    screenparts::Text(TaskText, tier.Value.Task);
    screenparts::Text(QuestGiverText, tier.Value.QuestGiver);
    if (Avatar) {
        const AssetReference& picture = tier.Value.Avatar;
        if (picture.RuntimeKeyIsValid()) {
            VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(picture.AssetGUID),
                                                         Avatar.get());
        } else {
            // Without a valid picture the sprite is cleared, otherwise a reused panel would keep
            // the previous tier's face.
            Avatar->SetSprite(nullptr);
        }
    }

    // The old listeners must go before new tokens overwrite theirs; otherwise they could no longer
    // be removed and each score would be handled twice.
    Unsubscribe();
    if (WorldMapEventManager* events = WorldMapEventManager::Instance()) {
        const engine::Ref<EventQuestWindowEntryPanel> self(this);
        _updateToken = events->WorldMapEventScoreUpdateEvent.AddListener([self](const WSWorldMapEventScoreData& score) {
            if (self) self->InstanceOnWorldMapEventScoreUpdateEvent(score);
        });
        _getToken = events->WorldMapEventScoreGetEvent.AddListener([self](const WSWorldMapEventScoreData& score) {
            if (self) self->InstanceOnWorldMapEventScoreGetEvent(score);
        });
        _subscribed = true;
    }
    // Claiming stays locked here even if the progress passed in already meets the goal; a matching
    // score answer unlocks it.
    UpdateReward(false);
}

// Shared by both score events. An answer for another event leaves the stored progress alone and
// redraws with claiming locked.
void EventQuestWindowEntryPanel::ScoreAnswered(const WSWorldMapEventScoreData& scoreData)
{
    if (scoreData.Id != ProgressData.Id) {
        UpdateReward(false);
        return;
    }
    ProgressData.TotalEventProgress = scoreData.TotalEventProgress;
    ProgressData.PlayerProgress = scoreData.PlayerProgress;
    ProgressData.NodeProgress = scoreData.NodeProgress;
    // The answered list replaces the local one entirely, including any index that Claim added.
    ProgressData.RewardClaimed = scoreData.RewardClaimed;
    UpdateReward(true);
}

void EventQuestWindowEntryPanel::InstanceOnWorldMapEventScoreUpdateEvent(const WSWorldMapEventScoreData& scoreData)
{
    ScoreAnswered(scoreData);
}

void EventQuestWindowEntryPanel::InstanceOnWorldMapEventScoreGetEvent(const WSWorldMapEventScoreData& scoreData)
{
    ScoreAnswered(scoreData);
}

// Share of the span from one goal to the next, between 0 and 1. Progress 150 on a span of 100 to
// 300 gives 50 / 200 = 0.25; 80 gives 0 and 400 gives 1. The check for an empty span also keeps
// the division from having a zero divisor.
float EventQuestWindowEntryPanel::Fill(std::int32_t progress, std::int32_t from, std::int32_t to)
{
    if (progress < from) return 0.0f;
    if (to <= from) return 1.0f;  // an empty span is reached once its start is
    const float share = static_cast<float>(progress - from) / static_cast<float>(to - from);
    return std::clamp(share, 0.0f, 1.0f);
}

// With allowClaimReward false the button is locked whatever the progress is. A panel for which
// IsVisible fails keeps its widgets as they are and requests no new layout.
void EventQuestWindowEntryPanel::UpdateReward(bool allowClaimReward)
{
    if (!IsVisible()) return;
    const WSWorldMapEventScoreData& p = ProgressData;
    const bool canClaim = allowClaimReward && p.PlayerProgress >= TargetGoal.Key;
    const bool claimed = std::find(p.RewardClaimed.begin(), p.RewardClaimed.end(), Index) != p.RewardClaimed.end();
    // The current tier is the one whose span holds the event's total: with Values 100 and 250, a
    // total of 120 makes the second tier current, and a total of exactly 100 does too. The last
    // tier counts as current at any total, because its NextGoal.Key is 0.
    const bool current =
        (PreviousGoal.Value <= p.TotalEventProgress && p.TotalEventProgress < TargetGoal.Value) || NextGoal.Key == 0;

    screenparts::SetShown(CanCollectNotification, canClaim && !claimed);
    screenparts::Interactable(CollectButton, canClaim && !claimed);
    // Progress is capped at the goal, so 60 of 50 reads "50/50" while claiming is locked and
    // "Claim" once it is open. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp does not allow.
    screenparts::Text(CollectButtonText,
                      canClaim ? std::string("Claim")
                               : engine::StringFormat("{0}/{1}", std::clamp(p.PlayerProgress, 0, std::max(0, TargetGoal.Key)),
                                                      TargetGoal.Key));
    // Runs after the text above so that "Claimed" overrides it; the player's bar takes on the
    // button's own colour.
    if (claimed) {
        if (ProgressBarPlayer && CollectButton) {
            if (const auto* face = CollectButton->gameObject()->GetComponent<ui::Image>()) ProgressBarPlayer->SetColor(face->color());
        }
        screenparts::Text(CollectButtonText, "Claimed");
    }

    screenparts::SetShown(Status, current);
    if (current) {
        // The feedback plays only if the avatar is enabled and active in the hierarchy, and it
        // starts afresh with each redraw of the current tier.
        if (AvatarFeedbacks && Avatar && Avatar->gameObject()->activeInHierarchy() && Avatar->enabled()) {
            AvatarFeedbacks->Initialization();
            AvatarFeedbacks->PlayFeedbacks();
        }
        if (BackgroundImage) BackgroundImage->SetColor(BackgroundOriginalColor);
    } else if (BackgroundImage) {
        BackgroundImage->SetColor(claimed ? BackgroundInactiveColor : BackgroundCompletedColor);
    }
    screenparts::SetShown(ClaimedText, claimed);
    // The last tier shows no global progress, although it is always current.
    screenparts::SetShown(GlobalProgressionPanel, current && NextGoal.Key != 0);

    if (ProgressBarPlayer) ProgressBarPlayer->SetFillAmount(Fill(p.PlayerProgress, PreviousGoal.Key, TargetGoal.Key));
    if (ProgressBarGlobal) ProgressBarGlobal->SetFillAmount(Fill(p.TotalEventProgress, PreviousGoal.Value, TargetGoal.Value));
    const float global = Fill(p.TotalEventProgress, PreviousGoal.Value, TargetGoal.Value);
    screenparts::Text(GlobalProgressionPercentageText, engine::StringFormat("{0}%", 100.0f * global));
    // The redraw may follow a change in progress, so the window is asked to decide again which
    // tiers to show.
    if (_window) _window->UpdateEntryLayout();
}

// Does nothing when the event is no longer among the active ones or this tier is already marked as
// claimed.
void EventQuestWindowEntryPanel::Claim()
{
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    if (events == nullptr) return;
    WorldMapEventManager::EventPointer event;
    for (const WorldMapEventManager::EventPointer& active : events->GetActiveEvents(false)) {
        if (active && active->Id == ProgressData.Id) {
            event = active;
            break;
        }
    }
    auto& claimed = ProgressData.RewardClaimed;
    if (!event || std::find(claimed.begin(), claimed.end(), Index) != claimed.end()) return;
    // Marked before submitting, so a second press while the answer is pending stops at the check
    // above.
    claimed.push_back(Index);
    const engine::Ref<EventQuestWindowEntryPanel> self(this);
    // Index, rewards and name are copied because SetEntry may reassign the panel, or the panel may
    // be destroyed, before the answer comes. The rewards are still handed out then; only the
    // redraw needs the panel.
    const std::int32_t index = Index;
    const std::vector<std::shared_ptr<IDropable>> rewards = Rewards;
    const std::string name = event->EventName;
    events->SubmitClaimReward(event, index, [self, index, rewards, name](const WSWorldMapEventScoreData* answer) {
        // No answer, or one that does not list this tier as claimed, gives out no rewards and
        // sends no analytics.
        if (answer == nullptr
            || std::find(answer->RewardClaimed.begin(), answer->RewardClaimed.end(), index) == answer->RewardClaimed.end()) {
            return;
        }
        RewardClaimSettings settings = RewardClaimSettings::Global();
        settings.Title = name;
        settings.BroadcastToChat = true;
        // Claiming is locked in this redraw, but the tier still shows as claimed because that is
        // read from the stored list.
        const auto refresh = [self] { if (self) self->UpdateReward(false); };
        RewardMenu::TryClaimReward(settings, rewards, refresh, refresh);
        AnalyticsManager::SubmitEvent("claim_reward_world_map_event",
                                      AnalyticsManager::Parameters{{"event_index", std::to_string(index)}, {"event_name", name}});
    });
}

// Child names and nesting are a contract with Awake: "Bar" and "Percentage" must sit under
// "GlobalProgression", and the avatar node carries both the image and the feedback player. The
// image on the root becomes the background that UpdateReward tints.
engine::Prefab EventQuestWindowEntryPanelTemplate()
{
    return engine::Prefab("EventQuestWindowEntryPanel", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {650, 220};
        root.AddComponent<ui::Image>();
        engine::GameObject& avatar = TemplateNode(root, "Avatar", {-260, 40}, {120, 120});
        avatar.AddComponent<ui::Image>();
        avatar.AddComponent<engine::FeedbackPlayer>();
        TemplateLabel(root, "QuestGiver", {-260, -60}, {120, 40});
        TemplateLabel(root, "Story", {20, 70}, {420, 60});
        TemplateLabel(root, "Task", {20, 20}, {420, 40});
        TemplateNode(root, "Rewards", {20, -40}, {420, 80});
        TemplateNode(root, "PlayerBar", {20, -90}, {420, 20}).AddComponent<ui::Image>();
        engine::GameObject& global = TemplateNode(root, "GlobalProgression", {20, -110}, {420, 20});
        TemplateNode(global, "Bar", {0, 0}, {420, 20}).AddComponent<ui::Image>();
        TemplateLabel(global, "Percentage", {180, 0}, {80, 20});
        TemplateButton(root, "CollectButton", {270, -40}, {140, 70});
        TemplateNode(root, "Badge", {330, 0}, {30, 30}).AddComponent<ui::Image>();
        TemplateLabel(root, "Claimed", {270, 40}, {140, 40});
        TemplateNode(root, "Status", {-320, 100}, {30, 30}).AddComponent<ui::Image>();
        // Added last, after the children that Awake looks up.
        root.AddComponent<EventQuestWindowEntryPanel>();
    });
}

}  // namespace Valdrenn
