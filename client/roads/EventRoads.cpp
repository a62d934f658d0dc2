// The game-event road: events. The hub's events button opens the game event
// screen; each of its tabs is tapped and what the selected event shows is
// read (title, total and daily goal lines). The screen is closed, the newest
// open stage is won through the stage road, and the screen is opened again:
// on every tab each goal row whose claim button shows is claimed (the reward
// screen that follows is closed with its back button, and the row must then
// show claimed), and so is a daily-limit reward slot that shows claimable.
// The screen is closed and the saves are waited for.
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "items/IDropable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ui/events/GameEventEntryPanel.h"
#include "progression/ui/events/GameEventUI.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/SmallControls.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

namespace Valdrenn {

namespace {

GameEventUI* EventScreen()
{
    UIManager* screens = UIManager::Instance();
    GameEventUI* screen = screens != nullptr ? screens->FindInstantiatedMenu<GameEventUI>() : nullptr;
    return ScreenOpen(screen) ? screen : nullptr;
}

std::string Text(const engine::Ref<engine::ui::TextLabel>& label)
{
    return label && label->gameObject()->activeInHierarchy() ? label->text() : std::string();
}

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

// The hub's events button, tapped until the game event screen shows.
bool EventsShownFromTheHub()
{
    if (EventScreen() != nullptr) return true;
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->EventsButton.get());
    return false;
}

// The game event screen closed with its close button.
bool EventsClosed()
{
    GameEventUI* screen = EventScreen();
    if (screen == nullptr) return true;
    if (!AnswerPopup(true)) Tap(screen->CloseButton.get());
    return false;
}

// The labels of the tabs the screen shows, in order.
std::vector<std::string> TabLabels(const GameEventUI& screen)
{
    std::vector<std::string> labels;
    for (const engine::Ref<TabButtonEntry>& tab : screen.TabEntries) {
        if (tab && tab->gameObject()->activeInHierarchy()) labels.push_back(Text(tab->ButtonText));
    }
    return labels;
}

// The tab of that label tapped until the screen shows its event; true once
// it does.
bool TabShown(const std::string& label)
{
    GameEventUI* screen = EventScreen();
    if (screen == nullptr) return false;
    if (Text(screen->EventTitleText) == label) return true;
    for (const engine::Ref<TabButtonEntry>& tab : screen->TabEntries) {
        if (tab && Text(tab->ButtonText) == label) {
            Tap(tab->Button.get());
            break;
        }
    }
    return false;
}

// "Hollow Cull (\"...: 6/120\", \"...: 6/40\")": what the selected event shows.
std::string EventShown(const GameEventUI& screen)
{
    return fmt::format("{} (\"{}\", \"{}\")", Text(screen.EventTitleText), Text(screen.EventGoalTotalText),
        Text(screen.EventGoalDailyText));
}

// The first reward a goal row shows ("ReforgeToken x2"), or "no reward".
std::string RowReward(const GameEventEntryPanel& row)
{
    const RewardPanelEntry* slot = row.RewardEntry.get();
    if (slot == nullptr || !slot->gameObject()->activeInHierarchy() || !slot->Data) return "no reward";
    const std::string amount = slot->AmountShown() ? slot->AmountString() : std::string();
    return RewardPanelEntry::KindName(*slot->Data) + (amount.empty() ? "" : " " + amount);
}

GameEventEntryPanel* RowOf(const GameEventUI& screen, std::int32_t goal)
{
    for (const engine::Ref<GameEventEntryPanel>& row : screen.Entries) {
        if (row && row->TargetGoal == goal) return row.get();
    }
    return nullptr;
}

// One tab's claims, step by step: a tapped claim is followed through its
// reward screen until the row shows claimed before the next is tapped.
struct TabClaims {
    std::string label;
    std::vector<std::string> claimed;  // "goal 4: ReforgeToken x2"
    std::int32_t pendingGoal = -1;     // the goal row tapped, not shown claimed yet
    bool dailyTapped = false;
    bool dailyClaimed = false;
    int rewardScreens = 0;
    int rewardScreensAtDaily = 0;
    std::vector<std::string> levelUps;  // what level-up screens showed on the way
    std::string failure;

    // True once nothing is left to claim on the tab.
    bool Step()
    {
        if (CloseLevelUpScreen(levelUps)) return false;
        if (RewardMenuScreen* rewards = RewardMenuScreen::Current(); rewards != nullptr && RewardMenuScreen::IsScreenOpen()) {
            if (Tap(rewards->BackButton.get())) ++rewardScreens;
            return false;
        }
        if (AnswerPopup(true)) return false;
        GameEventUI* screen = EventScreen();
        if (screen == nullptr) {
            failure = "the game event screen closed during the claims";
            return true;
        }
        if (!TabShown(label)) return false;
        if (pendingGoal >= 0) {
            const GameEventEntryPanel* row = RowOf(*screen, pendingGoal);
            if (row == nullptr || !Shown(row->ClaimedText)) return false;
            pendingGoal = -1;
        }
        // The daily-limit claim is done once its reward screen was closed
        // and the redrawn slots show claimed.
        if (dailyTapped && !dailyClaimed) {
            for (const engine::Ref<RewardPanelEntry>& slot : screen->DailyLimitEntries) {
                if (slot && Shown(slot->RewardClaimedRectTransform) && rewardScreens > rewardScreensAtDaily) dailyClaimed = true;
            }
            return false;
        }
        for (const engine::Ref<GameEventEntryPanel>& row : screen->Entries) {
            if (!row || !Pressable(row->ClaimButton.get())) continue;
            const std::string reward = RowReward(*row);
            if (Tap(row->ClaimButton.get())) {
                pendingGoal = row->TargetGoal;
                claimed.push_back(fmt::format("goal {}: {}", row->TargetGoal, reward));
                return false;
            }
        }
        if (!dailyTapped) {
            for (const engine::Ref<RewardPanelEntry>& slot : screen->DailyLimitEntries) {
                if (!slot || !slot->gameObject()->activeInHierarchy() || !Shown(slot->RewardClaimableRectTransform)) continue;
                slot->OnPointerClick(engine::ui::PointerEventData{});
                dailyTapped = true;
                rewardScreensAtDaily = rewardScreens;
                return false;
            }
        }
        return true;
    }
};

engine::Routine PlayEventsRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor(EventsShownFromTheHub, budget, met);
    co_yield std::move(open);
    if (!*met) {
        const QuestSelectMenu* hub = QuestSelectMenu::Current();
        const engine::ui::Button* button = hub != nullptr ? hub->EventsButton.get() : nullptr;
        outcome->failure = fmt::format("the hub's events button did not open the game event screen (events button {})",
            button == nullptr ? "missing" : Pressable(button) ? "pressable" : "not pressable");
        co_return;
    }
    const std::vector<std::string> labels = TabLabels(*EventScreen());
    if (labels.empty()) {
        outcome->failure = fmt::format("the game event screen shows no event tab (title \"{}\")",
            Text(EventScreen()->EventTitleText));
        co_return;
    }
    // Every tab tapped in turn, the first last, so the screen is left on it.
    std::vector<std::string> before(labels.size());
    for (std::size_t i = 1; i <= labels.size(); ++i) {
        const std::string label = labels[i % labels.size()];
        engine::Routine tab = WaitFor([label] { return TabShown(label); }, budget, met);
        co_yield std::move(tab);
        if (!*met) {
            outcome->failure = fmt::format("the tab \"{}\" did not show its event (title \"{}\")", label,
                EventScreen() != nullptr ? Text(EventScreen()->EventTitleText) : std::string("screen closed"));
            co_return;
        }
        before[i % labels.size()] = EventShown(*EventScreen());
    }
    engine::Routine close = WaitFor(EventsClosed, budget, met);
    co_yield std::move(close);
    if (!*met) {
        outcome->failure = "the game event screen did not close";
        co_return;
    }

    // A stage won counts for the events.
    const std::optional<std::pair<std::int32_t, std::int32_t>> newest = NewestOpenStage();
    if (!newest) {
        outcome->failure = "no stage of the design data is open to this player";
        co_return;
    }
    StageRunOptions stage = StageToWin(newest->first, newest->second, options);
    const auto report = std::make_shared<StageRunReport>();
    engine::Routine battle = PlayStage(stage, report);
    co_yield std::move(battle);
    if (!report->failure.empty() || report->result != "victory") {
        outcome->failure = "the stage for the events was not won: " + report->Summary(stage);
        co_return;
    }

    // Back at the hub as after any battle (a battle its arrival led into is
    // played out first); a level-up screen that shows is closed.
    for (int battles = 0; battles < 3; ++battles) {
        engine::Routine hub = WaitForTheHub(options.seconds);
        co_yield std::move(hub);
        if (!StageBattleRunning()) break;
        const auto running = std::make_shared<StageRunReport>();
        engine::Routine next = FinishRunningBattle(stage, running);
        co_yield std::move(next);
    }
    const auto again = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    // Screens the battle's end left over the hub (the automatic-repeat
    // screen, a notice) are closed as the player closes them.
    engine::Routine back = ReturnToHub(again, met);
    co_yield std::move(back);
    std::vector<std::string> levelUps;
    engine::Routine reopen = WaitFor([&levelUps] {
        if (EventScreen() != nullptr) return true;
        if (CloseLevelUpScreen(levelUps) || AnswerPopup(true)) return false;
        return EventsShownFromTheHub();
    }, again, met);
    co_yield std::move(reopen);
    if (!*met) {
        outcome->failure = fmt::format("after the stage, the hub's events button did not open the game event screen "
                                       "(hub {}; open: {})", HubShown() ? "shown" : "not shown", OpenScreens());
        co_return;
    }
    std::vector<std::string> after;
    std::vector<std::string> claims;
    int claimCount = 0;
    for (const std::string& label : labels) {
        auto tab = std::make_shared<TabClaims>();
        tab->label = label;
        engine::Routine claim = WaitFor([tab] { return tab->Step(); }, again, met);
        co_yield std::move(claim);
        if (!tab->failure.empty() || !*met) {
            outcome->failure = fmt::format("on the tab \"{}\": {}", label,
                !tab->failure.empty() ? tab->failure
                : tab->pendingGoal >= 0 ? fmt::format("the claimed goal {} did not show claimed", tab->pendingGoal)
                : tab->dailyTapped && !tab->dailyClaimed ? std::string("the daily-limit reward did not show claimed")
                                                          : std::string("the claims did not end"));
            co_return;
        }
        after.push_back(EventShown(*EventScreen()));
        if (tab->dailyClaimed) tab->claimed.emplace_back("the daily-limit reward");
        claimCount += static_cast<int>(tab->claimed.size());
        claims.push_back(fmt::format("{}: {} ({} reward screen{})", label,
            tab->claimed.empty() ? std::string("nothing to claim") : fmt::format("{}", fmt::join(tab->claimed, ", ")),
            tab->rewardScreens, tab->rewardScreens == 1 ? "" : "s"));
    }
    engine::Routine closeAgain = WaitFor(EventsClosed, again, met);
    co_yield std::move(closeAgain);
    const bool closed = *met;
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (claimCount == 0) {
        outcome->failure = fmt::format("after stage {}-{} was won no event reward could be claimed: {}", stage.region,
            stage.node, fmt::join(after, "; "));
        co_return;
    }
    if (!saved->settled) {
        outcome->failure = "the save after the claims did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format("the hub's events button showed {} tab{}: {}; stage {}-{} {} ({:+} gold); then {}; "
                                  "claimed: {}{}",
        labels.size(), labels.size() == 1 ? "" : "s", fmt::join(before, ", "), stage.region, stage.node, report->result,
        report->goldGained, fmt::join(after, ", "), fmt::join(claims, "; "), closed ? "" : "; the screen did not close");
}

}  // namespace

std::vector<RoadEntry> EventRoadFamily()
{
    return {{"events", "the game event screen from the hub's events button: its tabs, then a stage won and the "
                       "reached event rewards claimed",
        PlayEventsRoad, true, false}};
}

}  // namespace Valdrenn
