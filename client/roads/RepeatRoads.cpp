// The automatic-repeat road: repeat. The newest open stages are played
// until a node that is not a story stage is open; then the hub's
// automatic-battle button opens the automatic-repeat screen, its stage
// selection leads to that node, whose fight button starts the run. The run
// is watched through the screen's counter; once the third battle runs, the
// screen's stop button asks to stop after completion, and the road waits
// for the run to end, reads the merged reward panel and closes the screen.
// Without the hub's button (a player who has not opened it yet), the stage
// selection's repeat toggle starts the run, as the player can.
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/ui/GPSMenu.h"
#include "items/IDropable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/ModalPopupMenu.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

namespace Valdrenn {

namespace {

// Battles the road lets the run fight before it stops it.
constexpr int kBattles = 3;
// Stages the road plays at most to open a node the run can repeat.
constexpr int kMaxStages = 4;

struct RepeatFigures {
    std::int32_t gold = 0;
    std::int32_t level = 0;
    std::int32_t stageLevel = 0;
};

RepeatFigures ReadRepeatFigures()
{
    RepeatFigures figures;
    if (const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord()) {
        figures.gold = user->Gold;
        figures.level = user->Level;
        figures.stageLevel = user->CurrentStageLevel;
    }
    return figures;
}

// The first node of the design data, in order, that the run can repeat (not
// a story or event stage), open to the player in the chapter they are in.
std::optional<std::pair<std::int32_t, std::int32_t>> RepeatableNode()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!levels || !user) return std::nullopt;
    for (const auto& [regionId, nodeId] : DesignStageNodes()) {
        const auto region = levels->RegionData.find(regionId);
        if (region == levels->RegionData.end() || !region->second || !region->second->QuestNodeDatas) continue;
        for (const std::shared_ptr<QuestNodeData>& node : *region->second->QuestNodeDatas) {
            if (!node || node->QuestNodeIdentifier != nodeId) continue;
            if (node->NodeType == NodeTypes::Story || node->NodeType == NodeTypes::Event) continue;
            if (node->Chapter > user->CurrentChapter || !StageOpenToThePlayer(regionId, nodeId)) continue;
            return std::pair{regionId, nodeId};
        }
    }
    return std::nullopt;
}

std::string Label(const engine::Ref<engine::ui::MeshText>& text) { return text ? text->text() : std::string(); }

// "2/10" as 2; 0 for any other text.
int Battles(const std::string& counter)
{
    const auto slash = counter.find('/');
    if (slash == std::string::npos || slash == 0) return 0;
    try {
        return std::stoi(counter.substr(0, slash));
    } catch (const std::exception&) {
        return 0;
    }
}

engine::Routine PlayRepeatRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    // A node the run can repeat: the newest open stages played until one is open.
    std::vector<std::string> played;
    while (!RepeatableNode() && static_cast<int>(played.size()) < kMaxStages) {
        const auto newest = NewestOpenStage();
        if (!newest) break;
        StageRunOptions stage = StageToWin(newest->first, newest->second, options);
        const auto report = std::make_shared<StageRunReport>();
        engine::Routine road = PlayStage(stage, report);
        co_yield std::move(road);
        if (!report->failure.empty()) {
            outcome->failure = "on the way to a node the run can repeat: " + report->Summary(stage);
            co_return;
        }
        played.push_back(fmt::format("{}-{} {}", newest->first, newest->second, report->result));
    }
    const auto node = RepeatableNode();
    if (!node) {
        outcome->failure = fmt::format("no node but story stages is open to this player (after {} stage{} played)",
            played.size(), played.size() == 1 ? "" : "s");
        co_return;
    }
    const RepeatFigures before = ReadRepeatFigures();
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);

    // The hub's automatic-battle button opens the screen; its stage
    // selection button opens the stage selection for the run.
    const QuestSelectMenu* hub = QuestSelectMenu::Current();
    const bool hubButton = hub != nullptr && hub->IsOpen() && Pressable(hub->GPSButton.get());
    if (hubButton) {
        engine::Routine open = WaitFor([] {
            if (const StageSelectMenu* select = StageSelectMenu::Current(); ScreenOpen(select) && select->CameFromGPS) return true;
            GPSMenu* screen = GPSMenu::Current();
            if (ScreenOpen(screen)) {
                Tap(screen->StageSelectButton.get());
            } else if (QuestSelectMenu* shown = QuestSelectMenu::Current(); shown != nullptr && shown->IsOpen()) {
                Tap(shown->GPSButton.get());
            }
            return false;
        }, budget, met);
        co_yield std::move(open);
        if (!*met) {
            outcome->failure = ScreenOpen(GPSMenu::Current())
                ? "the automatic-repeat screen's stage selection button did not open the stage selection"
                : "the hub's automatic-battle button did not open the automatic-repeat screen";
            co_return;
        }
    }
    StageRunOptions entry;
    entry.play = true;
    entry.region = node->first;
    entry.node = node->second;
    entry.autoRepeat = true;
    entry.frameBudget = static_cast<int>(options.frameBudget);
    const auto entered = std::make_shared<StageRunReport>();
    engine::Routine enter = EnterStage(entry, entered);
    co_yield std::move(enter);
    if (!entered->failure.empty()) {
        outcome->failure = entered->failure;
        co_return;
    }
    engine::Routine started = WaitFor([] { return GPSMenu::RunActive(); }, budget, met);
    co_yield std::move(started);
    if (!*met) {
        outcome->failure = fmt::format("the fight button of stage {}-{} started no automatic-repeat run (open: {})",
            node->first, node->second, OpenScreens());
        co_return;
    }

    // Started from the stage selection: the player leaves the screen for the
    // hub, whose automatic-battle button shows while a run is active, and
    // comes back through it.
    bool reopened = false;
    if (!hubButton) {
        engine::Routine back = WaitFor([&reopened] {
            GPSMenu* screen = GPSMenu::Current();
            if (screen == nullptr || !screen->AutoBattleActive) return true;
            if (ScreenOpen(screen)) {
                if (reopened) return true;
                Tap(screen->CloseButton.get());
            } else if (QuestSelectMenu* shown = QuestSelectMenu::Current(); shown != nullptr && shown->IsOpen()) {
                reopened = Tap(shown->GPSButton.get()) || reopened;
            }
            return false;
        }, budget, met);
        co_yield std::move(back);
        if (!reopened) {
            outcome->failure = "during the run, the hub's automatic-battle button did not bring the automatic-repeat screen back";
            co_return;
        }
    }

    // The run: the counter of the screen, the stop asked for in the third
    // battle (unless the repeat amount ends the run there).
    std::vector<std::string> counters;
    bool stopAsked = false;
    std::vector<std::string> levelUps;
    engine::Routine run = WaitFor([&counters, &stopAsked, &levelUps] {
        GPSMenu* screen = GPSMenu::Current();
        if (screen == nullptr) return true;
        const std::string counter = Label(screen->CurrentRepeatCountText);
        if (screen->AutoBattleActive && Battles(counter) > 0 && (counters.empty() || counters.back() != counter)) {
            counters.push_back(counter);
        }
        if (!screen->AutoBattleActive) return true;
        CloseLevelUpScreen(levelUps);
        if (ModalPopupMenu* popup = ModalPopupMenu::Current(); popup != nullptr && popup->gameObject()->activeInHierarchy()) {
            if (popup->Title() == GPSMenu::kStopTitle && popup->ConfirmButtonText() == "Stop after completion") {
                stopAsked = popup->PressConfirm() || stopAsked;
            } else {
                popup->PressConfirm();
            }
            return false;
        }
        const std::string& total = counter.substr(counter.find('/') + 1);
        if (!stopAsked && Battles(counter) >= kBattles && total != std::to_string(kBattles)) Tap(screen->StopButton.get());
        return false;
    }, budget, met);
    co_yield std::move(run);
    GPSMenu* screen = GPSMenu::Current();
    if (!*met || screen == nullptr) {
        outcome->failure = fmt::format("the automatic-repeat run did not end (counter {})",
            counters.empty() ? std::string("never shown") : counters.back());
        co_return;
    }
    const int battles = counters.empty() ? 0 : Battles(counters.back());
    std::vector<std::string> rewards;
    for (const GPSMenu::Entry& shown : screen->entries()) {
        if (shown.tile && shown.drop) rewards.push_back(RewardPanelEntry::KindName(*shown.drop));
    }
    const bool panelShown = screen->RewardPanel && screen->RewardPanel->activeInHierarchy();
    const std::string restart = Label(screen->StageRestartButtonText);
    // Back to the hub: the screen's close button, then the saves.
    engine::Routine close = WaitFor([] {
        GPSMenu* shown = GPSMenu::Current();
        if (!ScreenOpen(shown)) return true;
        if (!AnswerPopup(true)) Tap(shown->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(close);
    const bool closed = *met;
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (battles != kBattles) {
        outcome->failure = fmt::format("the run of stage {}-{} ended after {} battle{} (counter {}){}", node->first,
            node->second, battles, battles == 1 ? "" : "s", fmt::join(counters, ", "),
            screen->AutoBattleAbortedByUser ? "" : ": it stopped by itself");
        co_return;
    }
    if (!saved->settled) {
        outcome->failure = "the save after the run did not end: " + saved->left.Describe();
        co_return;
    }
    const RepeatFigures after = ReadRepeatFigures();
    outcome->clause = fmt::format("{}stage {}-{} repeated from the automatic-repeat screen ({}): {} battles (counter {}), "
                                  "{}; reward panel {} {} entr{} ({}); gold {} -> {}, hero level {} -> {}, stage level {} -> {}"
                                  "; restart button \"{}\"{}",
        played.empty() ? std::string() : fmt::format("{} played first; ", fmt::join(played, ", ")), node->first,
        node->second,
        hubButton ? "reached through the hub's automatic-battle button"
                  : "started with the stage selection's repeat toggle, then left for the hub and reached again "
                    "through its automatic-battle button",
        battles,
        fmt::join(counters, ", "), stopAsked ? "stopped after completion" : "the repeat amount reached",
        panelShown ? "shown with" : "hidden,", rewards.size(), rewards.size() == 1 ? "y" : "ies", fmt::join(rewards, ", "),
        before.gold, after.gold, before.level, after.level, before.stageLevel, after.stageLevel, restart,
        closed ? "" : "; the screen did not close");
}

}  // namespace

std::vector<RoadEntry> RepeatRoadFamily()
{
    return {{"repeat", "the automatic-repeat screen, reached through the hub's button, runs three battles of a node "
                       "and stops",
        PlayRepeatRoad}};
}

}  // namespace Valdrenn
