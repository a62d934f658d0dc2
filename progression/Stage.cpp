/*
 * Prepares the drop level range of a stage, copies stages and hands out their objective and sorted
 * completion rewards. Level has to be set before Init runs, because the range is worked out from
 * it there and not updated afterwards. The objective is looked up by QuestId on first demand and
 * then kept, so changing QuestId has no effect while a cached objective is held.
 */
#include "progression/Stage.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/GameHelper.h"
#include "progression/quests/StageQuest.h"

#include <algorithm>

VALDRENN_RECORD_TABLES(Valdrenn::Stage)

namespace Valdrenn {

void Stage::Init(bool hasBoss)
{
    (void)hasBoss;  // the boss draw joins with the enemy generation
    ItemLevelRange = GameHelper::GetItemLevelRange(Level, true);
}

std::shared_ptr<Stage> Stage::Clone() const { return std::make_shared<Stage>(*this); }

std::shared_ptr<StageQuest> Stage::GetQuestObject()
{
    if (_questObject) {
        return _questObject;
    }
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<QuestManagerData> quests = data != nullptr ? data->QuestManager() : nullptr;
    if (!quests) {
        return nullptr;
    }
    const auto found = quests->StageQuests.find(QuestId);
    if (found == quests->StageQuests.end() || !found->second) {
        return nullptr;
    }
    _questObject = found->second->Clone(QuestId);
    return _questObject;
}

std::vector<std::shared_ptr<IDropable>> Stage::GetRewards() const
{
    std::vector<std::shared_ptr<IDropable>> rewards = CompleteRewardList;
    // A null reward counts as sort order 0: orders 5, null, -1 come out as -1, null, 5.
    std::stable_sort(rewards.begin(), rewards.end(), [](const auto& a, const auto& b) {
        return (a ? a->SortOrder() : 0) < (b ? b->SortOrder() : 0);
    });
    return rewards;
}

}  // namespace Valdrenn
