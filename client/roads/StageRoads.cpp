// The stage roads: stage:REGION-NODE (the stage road of StageRun.cpp),
// story (the newest open stage) and retry (a stage lost by surrender,
// retried from the game-over screen and won).
#include "client/StageRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "progression/RegionData.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/stages/StageSelectData.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/GameObject.h"
#include "progression/stages/Stage.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

#include <fmt/format.h>

namespace Valdrenn {

namespace {

// The retry road: the newest open node, surrendered, retried from the
// game-over screen and fought to victory.
engine::Routine PlayRetryRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const std::optional<std::pair<std::int32_t, std::int32_t>> newest = NewestOpenStage();
    if (!newest) {
        outcome->failure = "no stage of the design data is open to this player";
        co_return;
    }
    StageRunOptions stage = StageOptions(newest->first, newest->second, options);
    stage.defeat = true;
    stage.retryAfterDefeat = true;
    const auto report = std::make_shared<StageRunReport>();
    engine::Routine road = PlayStage(stage, report);
    co_yield std::move(road);
    if (!report->failure.empty()) {
        outcome->failure = report->Summary(stage);
    } else if (!report->retried) {
        outcome->failure = "the game-over screen offered no retry";
    } else if (report->result != "victory") {
        outcome->failure = "the retried battle was not won: " + report->Summary(stage);
    } else {
        outcome->clause = report->Summary(stage);
    }
}

// The story road: the newest open stage played to its end (a new
// player's first story stage, which the start of play loads).
engine::Routine PlayStoryRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const std::optional<std::pair<std::int32_t, std::int32_t>> newest = NewestOpenStage();
    if (!newest) {
        outcome->failure = "no stage of the design data is open to this player";
        co_return;
    }
    engine::Routine road = PlayStageRoad(newest->first, newest->second, options, outcome);
    co_yield std::move(road);
}

std::int32_t PlayerStageLevel()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;
    return user ? user->CurrentStageLevel : 0;
}

std::int32_t NodeLevel(std::int32_t regionId, std::int32_t nodeId)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    if (!levels) return 0;
    const auto region = levels->RegionData.find(regionId);
    if (region == levels->RegionData.end() || !region->second || !region->second->QuestNodeDatas) return 0;
    for (const std::shared_ptr<QuestNodeData>& node : *region->second->QuestNodeDatas) {
        if (node && node->QuestNodeIdentifier == nodeId) return node->GetNodeLevel(0);
    }
    return 0;
}

}  // namespace

StageRunOptions StageOptions(std::int32_t region, std::int32_t node, const RoadOptions& options)
{
    StageRunOptions stage;
    stage.play = true;
    stage.region = region;
    stage.node = node;
    stage.defeat = options.defeat;
    stage.frameBudget = static_cast<int>(options.frameBudget);
    stage.saveWaitSeconds = options.saveWaitSeconds;
    return stage;
}

StageRunOptions StageToWin(std::int32_t region, std::int32_t node, const RoadOptions& options)
{
    StageRunOptions stage = StageOptions(region, node, options);
    stage.defeat = false;
    return stage;
}

std::string NotWon(const StageRunReport& report)
{
    if (!report.failure.empty()) return report.failure;
    return report.result == "victory" ? std::string() : report.result;
}

std::optional<std::pair<std::int32_t, std::int32_t>> NewestOpenStage()
{
    std::optional<std::pair<std::int32_t, std::int32_t>> newest;
    for (const auto& [region, node] : DesignStageNodes()) {
        if (!StageOpenToThePlayer(region, node)) continue;
        // The first open node above the player's stage level is the one the
        // stage-select screen leads to next; a later one may be open by its
        // level before the player has reached it.
        if (NodeLevel(region, node) > PlayerStageLevel()) return std::pair{region, node};
        newest = std::pair{region, node};
    }
    return newest;
}

engine::Routine PlayStageRoad(std::int32_t region, std::int32_t node, RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const StageRunOptions stage = StageOptions(region, node, options);
    const auto report = std::make_shared<StageRunReport>();
    engine::Routine road = PlayStage(stage, report);
    co_yield std::move(road);
    if (report->failure.empty()) {
        outcome->clause = report->Summary(stage);
    } else {
        outcome->failure = report->Summary(stage);
    }
}

std::vector<RoadEntry> StageRoadFamily()
{
    return {{"story", "the newest open stage, played to its end (a new player's first story stage)", PlayStoryRoad, false, false},
        {"retry", "the newest open stage lost by surrender, retried from the game-over screen and won",
        PlayRetryRoad, false}};
}

void StepTowardsStageSelectTile(StageSelectType type)
{
    if (AnswerPopup(true)) return;
    StageSelectMenu* select = StageSelectMenu::Current();
    if (!ScreenOpen(select)) {
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->QuestButton.get());
        return;
    }
    for (const engine::Ref<StageGroupEntry>& tile : select->StageGroupEntries) {
        if (tile && tile->gameObject()->activeInHierarchy() && tile->Data.Entry && tile->Data.Entry->StageType == type) {
            Tap(tile->Button.get());
            return;
        }
    }
    // A region's stage map or an entry's tiles show: their close buttons
    // lead back to the root tiles.
    const auto shown = [](const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); };
    if (shown(select->StageDetailPopupRoot)) Tap(select->StageListDetailCloseButton.get());
    else if (shown(select->StageDetailRoot)) Tap(select->StageListCloseButton.get());
    else if (!select->CurrentSelectedData.Empty()) Tap(select->StageGroupCloseButton.get());
}

}  // namespace Valdrenn
