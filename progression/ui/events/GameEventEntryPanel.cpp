/*
 * Fills and runs one goal row, whose parts are found by name under its root. Awake looks the parts
 * up and hooks the claim button, then SetEntry stores the quest entry and its goals and sets each
 * part from them. A press on the button runs Claim, which hands the stored quest index and goal to
 * GameEventClaims together with a callback to the row's Redraw. The template at the end builds the
 * child names that Awake searches for, so the two must change together.
 */
#include "progression/ui/events/GameEventEntryPanel.h"

#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/quests/GameEventClaims.h"
#include "progression/quests/QuestManager.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"

#include <string>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

template <class T>
Ref<T> Part(engine::Transform* root, const char* name)
{
    engine::Transform* at = root->Find(name);
    // A path that isn't found yields an empty Ref, which is why the methods below test each part
    // before using it.
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

// An arena ticket is shown as its replacement once the arena is unlocked.
std::shared_ptr<IDropable> Shown(const std::shared_ptr<IDropable>& reward)
{
    if (dynamic_cast<const ArenaTicket*>(reward.get()) != nullptr && PlayerSaveData::Instance().IsArenaUnlocked()) {
        // Without a quest manager or a configured replacement the ticket itself is shown. Only the
        // display is swapped, since Claim passes no reward on.
        if (QuestManager* quests = QuestManager::Instance(); quests != nullptr && quests->ArenaTicketReplacementReward) {
            return quests->ArenaTicketReplacementReward;
        }
    }
    return reward;
}

} // namespace

void GameEventEntryPanel::Awake()
{
    engine::Transform* root = transform();
    ProgressBarFront = Part<ui::Image>(root, "ProgressBar/Front");
    TargetGoalText = Part<ui::TextLabel>(root, "TargetGoal");
    RewardEntry = Part<Valdrenn::RewardPanelEntry>(root, "RewardPanelEntry");
    ClaimButton = Part<ui::Button>(root, "ClaimButton");
    if (engine::Transform* badge = root->Find("ClaimButton/Badge")) ClaimNotification = Ref<engine::GameObject>(badge->gameObject());
    if (engine::Transform* claimed = root->Find("Claimed")) ClaimedText = Ref<engine::GameObject>(claimed->gameObject());
    const Ref<GameEventEntryPanel> self(this);
    // The handler holds a Ref and tests it on each click instead of relying on a raw pointer to
    // the row.
    if (ClaimButton) _subscriptions.Add(ClaimButton->onClick.Subscribe([self] { if (self) self->Claim(); }));
}

void GameEventEntryPanel::SetEntry(const QuestEntry& entry, std::int32_t prevGoal, std::int32_t targetGoal,
    const std::vector<std::shared_ptr<IDropable>>& rewards)
{
    Data = entry;
    PreviousGoal = prevGoal;
    TargetGoal = targetGoal;
    if (TargetGoalText) TargetGoalText->SetText(std::to_string(targetGoal));
    if (RewardEntry) {
        // Only the first reward gets a slot; an empty list hides it.
        RewardEntry->gameObject()->SetActive(!rewards.empty());
        if (!rewards.empty() && rewards.front()) RewardEntry->SetData(Shown(rewards.front()), true);
    }
    const bool claimed = GameEventClaims::IsGoalClaimed(entry.QuestIndex, targetGoal);
    // Reaching the goal exactly is enough: with a goal of 50, progress 50 is claimable and 49 is
    // not. A claimed goal is never claimable, so the button and the claimed text exclude each
    // other.
    const bool claimable = !claimed && entry.Progress >= targetGoal;
    if (ClaimButton) ClaimButton->gameObject()->SetActive(claimable);
    if (ClaimNotification) ClaimNotification->SetActive(claimable);
    if (ClaimedText) ClaimedText->SetActive(claimed);
    if (ProgressBarFront) ProgressBarFront->SetFillAmount(GameEventClaims::GoalFill(entry.Progress, prevGoal, targetGoal));
}

void GameEventEntryPanel::Claim()
{
    const Ref<GameEventEntryPanel> self(this);
    // Redraw is read when the callback runs, not when the claim starts, so a row that is gone or
    // has no Redraw set is skipped.
    const std::function<void()> redraw = [self] {
        if (self && self->Redraw) self->Redraw();
    };
    GameEventClaims::ClaimGoal(Data.QuestIndex, TargetGoal, redraw);
}

engine::Prefab GameEventEntryPanelTemplate()
{
    return engine::Prefab("GameEventEntryPanel", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1400, 160};
        engine::GameObject& bar = TemplateNode(root, "ProgressBar", {-200, 0}, {600, 40});
        TemplateNode(bar, "Front", {0, 0}, {600, 40}).AddComponent<ui::Image>();
        TemplateLabel(root, "TargetGoal", {-600, 0}, {160, 100});
        engine::GameObject* slot = engine::Object::Instantiate(RewardPanelEntryTemplate(), root.transform());
        // Awake finds the slot by this exact name, so the instance is renamed explicitly.
        slot->SetName("RewardPanelEntry");
        engine::GameObject& claim = TemplateButton(root, "ClaimButton", {500, 0}, {200, 100});
        TemplateNode(claim, "Badge", {90, 40}, {30, 30});
        TemplateLabel(root, "Claimed", {500, 0}, {200, 100});
        // Added after the children, because Awake looks them up.
        root.AddComponent<GameEventEntryPanel>();
    });
}

} // namespace Valdrenn
