// QuestNodeData::GetStage: the stage a world-map node offers at a region
// difficulty, through one of four handlers (default, story, boss, event).
// Every stage returned is a fresh Clone of its template; templates are
// never changed.
#include "progression/RegionData.h"

#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/Debug.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/WorldMapEventManager.h"

#include <boost/describe/enum_to_string.hpp>

#include <string>

namespace Valdrenn {
namespace {

// Null while there is no game data manager, so callers must check the result before using it.
std::shared_ptr<LevelManagerData> NodeDesign()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->LevelManager() : nullptr;
}

// A value outside the described enumerators has no name, so its number is returned and the error
// log stays useful.
std::string QuestTypeName(QuestTypes type)
{
    const char* name = boost::describe::enum_to_string(type, nullptr);
    return name != nullptr ? name : std::to_string(static_cast<std::int32_t>(type));
}

// Appends the keys of the template's reward table to the copy's list.
void AppendTableRewards(const Stage& source, Stage& copy)
{
    // The weights are dropped: every key of the table goes on the list, whatever its chance.
    for (const auto& [drop, weight] : source.CompleteReward) {
        (void)weight;
        copy.CompleteRewardList.push_back(drop);
    }
}

// Serves ordinary nodes and also story nodes that have no story to offer. `available` stays false
// when the design has no stage for the quest type.
std::shared_ptr<Stage> DefaultStage(const QuestNodeData& node, const LevelManagerData& levels, std::int32_t level,
                                    bool& available)
{
    const std::shared_ptr<Stage>* found = nullptr;
    // The first entry with the key wins. `found` points into the design record, which the caller
    // keeps alive during the call.
    for (const auto& entry : levels.QuestTypeStage) {
        if (entry.Key == node.QuestType) {
            found = &entry.Value;
            break;
        }
    }
    if (found == nullptr || !*found) {
        engine::Debug::LogErrorFormat("Stage not found for quest type: {0}:", QuestTypeName(node.QuestType));
        return nullptr;
    }
    available = true;
    std::shared_ptr<Stage> stage = (*found)->Clone();
    stage->Level = level;
    stage->ChapterIndex = node.Chapter;
    auto gold = std::make_shared<Gold>();
    gold->Type = Currency::DropType::MinMax;
    // A level 10 node pays 70 to 95 gold, the same range an event stage of that level gets with a
    // gold multiplier of 1.
    gold->MinMaxValue = {5 * level + 20, 5 * level + 45};
    stage->CompleteRewardList.insert(stage->CompleteRewardList.begin(), gold);
    for (const std::shared_ptr<IDropable>& drop : levels.QuestNodeCompleteRewards) {
        // Random item drops are cloned because their level range is set for this node. Writing it
        // to the shared design record would change the drop for other nodes too. Other drops are
        // shared unchanged.
        if (auto item = std::dynamic_pointer_cast<RandomItemDrop>(drop)) {
            std::shared_ptr<RandomItemDrop> copy = item->Clone();
            copy->ItemLevelRange = GameHelper::GetItemLevelRange(level, true);
            stage->CompleteRewardList.push_back(copy);
        } else {
            stage->CompleteRewardList.push_back(drop);
        }
    }
    return stage;
}

// Raises `isStory` as well, the only handler that does, so the caller can tell a story stage from
// the default stage of the same node.
std::shared_ptr<Stage> StoryStage(const QuestNodeData& node, const Stage& story, std::int32_t level, bool& available,
                                  bool& isStory)
{
    available = true;
    isStory = true;
    std::shared_ptr<Stage> stage = story.Clone();
    stage->Level = level;
    stage->ChapterIndex = node.Chapter;
    AppendTableRewards(story, *stage);
    return stage;
}

std::shared_ptr<Stage> BossStage(const QuestNodeData& node, const LevelManagerData& levels, std::int32_t level,
                                 bool& available)
{
    const std::shared_ptr<Stage>* found = nullptr;
    for (const auto& entry : levels.BossStages) {
        // Boss stages are keyed by exact level. A boss node whose computed level has no entry
        // offers nothing and does not fall back to the default stage.
        if (entry.Key == level) {
            found = &entry.Value;
            break;
        }
    }
    if (found == nullptr || !*found) {
        engine::Debug::LogErrorFormat("Boss stage not found for level {0}", level);
        return nullptr;
    }
    std::shared_ptr<Stage> stage = (*found)->Clone();
    stage->Level = level;
    stage->ChapterIndex = node.Chapter;
    AppendTableRewards(**found, *stage);
    available = true;
    return stage;
}

// Event nodes offer the stage of the world-map event running on them, from
// the chapter the event asks for. Victory or defeat is reported to the event
// service while the node is still the event's and in progress.
std::shared_ptr<Stage> EventStage(const QuestNodeData& node, const RegionData& region, std::int32_t currentChapter,
                                  bool& available)
{
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    if (events == nullptr) {
        return nullptr;
    }
    WorldMapEventManager::NodePointer eventNode;
    const WorldMapEventManager::EventPointer event = events->GetEventOnNode(node, region, eventNode);
    // The chapter is tested only once an event is known to exist. The node must also match this
    // identifier and carry a stage template.
    if (!event || currentChapter < event->MinimumRequiredChapterIndex || !eventNode
        || !eventNode->Matches(node.QuestNodeIdentifier) || !eventNode->EventStage) {
        return nullptr;
    }
    std::shared_ptr<Stage> stage = eventNode->EventStage->Clone();
    // The template's own rewards are dropped from the copy, so the list starts empty until a
    // difficulty is applied.
    stage->CompleteReward.clear();
    stage->CompleteRewardList.clear();
    stage->ChapterIndex = node.Chapter;
    const std::int32_t nodeId = node.QuestNodeIdentifier;
    // The callback is stored inside the stage itself. A shared pointer here would make the stage
    // own itself and never be freed.
    std::weak_ptr<Stage> offered = stage;
    Stage::GameOverAction report = [event, eventNode, nodeId, offered](Stage& ended, bool victory, GameMode mode,
                                                                      const GameStatistics& stats) {
        (void)mode, (void)stats;
        engine::Debug::LogFormat("Game Over Callback: {0} (eventId: {1}, nodeId: {2})", victory ? "True" : "False",
                                 event->EventId, nodeId);
        // Checked again when the battle ends, because the event may have finished or moved on
        // while it was being played. The score is then not submitted and the player is told.
        if (!eventNode->Matches(nodeId) || !eventNode->IsInProgress(*event)) {
            PopupNotices().ShowOk("Error", "Event node is invalid. Please try again later.", "Ok");
            return;
        }
        // Level and difficulty are read now, not when the node was opened, so a difficulty applied
        // to the offered copy in between is the one reported. If that copy is gone, the stage that
        // ended is used.
        const std::shared_ptr<Stage> copy = offered.lock();
        const Stage& source = copy ? *copy : ended;
        if (WorldMapEventManager* service = WorldMapEventManager::Instance()) {
            service->SubmitScoreUpdate(event, eventNode, victory, source.Level, source.Difficulty);
        }
    };
    stage->GameOverCallbacks.push_back(std::move(report));
    // A stage can be returned with `available` false: the event's node exists but is not in
    // progress. Callers must check the flag and not just the pointer.
    available = eventNode->IsInProgress(*event);
    return stage;
}

}  // namespace

// A node of level 3 at region difficulty 2 with 50 levels per difficulty is level 103. Without
// design data the plain node level is returned.
std::int32_t QuestNodeData::GetNodeLevel(std::int32_t regionDifficulty) const
{
    const std::shared_ptr<LevelManagerData> levels = NodeDesign();
    return Level + regionDifficulty * (levels ? levels->LevelsPerDifficulty : 0);
}

std::shared_ptr<Stage> QuestNodeData::GetStage(const RegionData& region, std::int32_t regionDifficulty,
                                               bool& available, bool& isStory) const
{
    // Both outputs are cleared first, so every early return below leaves them false.
    available = false;
    isStory = false;
    const std::shared_ptr<LevelManagerData> levels = NodeDesign();
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;
    if (!levels || !user) {
        return nullptr;
    }
    const std::int32_t current = user->CurrentChapter;
    const std::int32_t highest = user->CurrentStageLevel;
    const std::int32_t level = GetNodeLevel(regionDifficulty);
    const auto chapters = static_cast<std::int32_t>(levels->Chapters.size());
    // The range check also protects the index into Chapters further down. A chapter the player has
    // not reached offers nothing, whatever the node type.
    if (Chapter < 0 || Chapter >= chapters || current < Chapter) {
        return nullptr;
    }
    // Event nodes branch off before the level limit, so a node far above the player's highest
    // level can still offer its event stage.
    if (NodeType == NodeTypes::Event) {
        return EventStage(*this, region, current, available);
    }
    // A node is offered up to two levels above the highest level reached.
    if (level > highest + 2) {
        return nullptr;
    }
    // With a highest level of 10, levels up to 12 get this far and 13 does not. Only the current
    // chapter's story node plays the story; one from an earlier chapter, or one without a story
    // stage, falls through to the default stage.
    if (NodeType == NodeTypes::Story && Chapter == current) {
        const std::shared_ptr<Stage>& story = levels->Chapters[static_cast<std::size_t>(Chapter)].Story;
        if (story) {
            return StoryStage(*this, *story, level, available, isStory);
        }
    } else if (NodeType == NodeTypes::Boss) {
        return BossStage(*this, *levels, level, available);
    }
    return DefaultStage(*this, *levels, level, available);
}

}  // namespace Valdrenn
