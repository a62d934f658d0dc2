/*
 * Fills a stage with enemies, a boss and an item level range taken from the level design data, and
 * serves its objective, rewards and end-of-battle callbacks. Init drives the setup through
 * GetSpawnInfo and GetBossSpawnInfo, which hand back what the stage already holds and draw from
 * the design tables only when it holds nothing. Both read Level, so it must be set before Init.
 * The draws are seeded, so the same seed and design data give the same battle.
 */
#include "progression/stages/Stage.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/records/UnitData.h"
#include "framework/MersenneTwisterRandom.h"
#include "items/GameHelper.h"
#include "platform/engine/Debug.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/StageQuest.h"

#include <algorithm>
#include <set>
#include <utility>

VALDRENN_RECORD_TABLES(Valdrenn::Stage, Valdrenn::Chapter)

namespace Valdrenn {
namespace {

std::shared_ptr<LevelManagerData> StageDesign()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->LevelManager() : nullptr;
}

// A unit kind the generation cannot use (no unit data, a score of 0 or less,
// a group amount below 1) would make the budget loop draw without end; it is
// skipped, logged once per unit and design record.
void LogSkippedUnit(const std::shared_ptr<LevelManagerData>& levels, const VelkoUnitId& unit, const char* why)
{
    static std::weak_ptr<LevelManagerData> loggedFor;
    static std::set<std::string> logged;
    // An expired weak pointer locks to null and so never matches the new record, even one at the
    // same address. Holding it weakly also keeps this log from prolonging the record's life.
    if (loggedFor.lock() != levels) {
        loggedFor = levels;
        logged.clear();
    }
    if (logged.insert(unit.UnitGuid).second) {
        engine::Debug::LogWarningFormat("Stage enemy generation skips unit '{}': {}.", unit.UnitGuid, why);
    }
}

// The draw loop divides by Score and needs Group to be at least 1 to make progress, so units
// failing either rule must stay out of the candidate list.
struct Candidate {
    VelkoUnitId Unit;
    float Score = 0;
    std::int32_t Group = 1;
    std::int32_t Max = 0;  // 0: no cap
};

std::int32_t MaxAmountAt(const LevelManagerData& levels, const VelkoUnitId& unit, std::int32_t level)
{
    const auto found = levels.UnitMaxAmount.find(unit);
    if (found == levels.UnitMaxAmount.end()) {
        return 0;
    }
    const VelkoCore::VelkoPair<std::int32_t, std::int32_t>* best = nullptr;
    for (const auto& entry : found->second) {
        // Picks the entry with the highest key not above the level, whatever the list order. With
        // entries (1, 2) and (10, 5), level 7 gives 2 and level 10 gives 5.
        if (entry.Key <= level && (best == nullptr || entry.Key > best->Key)) {
            best = &entry;
        }
    }
    return best != nullptr ? best->Value : 0;
}

}  // namespace

// A second call recomputes ItemLevelRange but keeps spawns already stored, so changing Level
// afterwards does not redraw the enemies.
void Stage::Init(bool hasBoss)
{
    ItemLevelRange = GameHelper::GetItemLevelRange(Level, true);
    SpawnInfos = GetSpawnInfo(true);
    BossSpawnInfo = GetBossSpawnInfo(hasBoss);
}

// Builds a plain Stage, so a derived class must override this to keep its own type and fields.
std::shared_ptr<Stage> Stage::Clone() const { return std::make_shared<Stage>(*this); }

std::vector<SpawnInfo> Stage::GetSpawnInfo(bool loadDefaultIfEmpty) const
{
    if (!SpawnInfos.empty() || !loadDefaultIfEmpty) {
        return SpawnInfos;
    }
    const std::shared_ptr<LevelManagerData> levels = StageDesign();
    if (!levels) {
        return {};
    }

    std::vector<Candidate> candidates;
    for (const auto& [unit, availableAbove] : levels->UnitLevelAvailability) {
        // The bound is exclusive: a unit listed with 5 first appears at level 6.
        if (availableAbove >= Level) {
            continue;
        }
        const std::shared_ptr<UnitData> data = unit.GetData();
        Candidate c{unit};
        if (!data) {
            LogSkippedUnit(levels, unit, "it has no unit data");
            continue;
        }
        c.Score = data->UnitScore;
        const auto group = levels->UnitGroupAmount.find(unit);
        c.Group = group != levels->UnitGroupAmount.end() ? group->second : 1;
        if (!(c.Score > 0.0f)) {
            LogSkippedUnit(levels, unit, "its unit score is not above 0");
            continue;
        }
        if (c.Group < 1) {
            LogSkippedUnit(levels, unit, "its group amount is below 1");
            continue;
        }
        c.Max = MaxAmountAt(*levels, unit, Level);
        candidates.push_back(std::move(c));
    }

    float budget = 0.0f;
    const auto above = levels->SpawnInfoLevelRangeUnitScore.upper_bound(Level);
    // Steps back from the first key above Level to the last one at or below it. With keys 1, 5 and
    // 10, level 7 uses the budget of key 5; below the first key the budget stays 0 and nothing is
    // drawn.
    if (above != levels->SpawnInfoLevelRangeUnitScore.begin()) {
        budget = std::prev(above)->second;
    }

    // The result depends on the order of candidates and the number of draws as well as the seed,
    // so reordering either changes the enemies of existing stages.
    VelkoCore::MersenneTwisterRandom random(RandomSeed());
    // Unit -> count, in the order each unit was first drawn.
    std::vector<std::pair<VelkoUnitId, std::int32_t>> counts;
    const auto countOf = [&counts](const VelkoUnitId& unit) {
        for (const auto& entry : counts) {
            if (entry.first == unit) return entry.second;
        }
        return 0;
    };
    // Each purchase lowers the budget by at least one score, and the loop stops once no unit is
    // both affordable and below its cap. Eligibility is rebuilt on each pass because both limits
    // move.
    while (budget > 0.0f) {
        std::vector<const Candidate*> eligible;
        for (const Candidate& c : candidates) {
            if (c.Score <= budget && (c.Max <= 0 || countOf(c.Unit) < c.Max)) {
                eligible.push_back(&c);
            }
        }
        if (eligible.empty()) {
            break;
        }
        const int index = random.Next(0, static_cast<int>(eligible.size()));
        // The generator's upper end is inclusive: an index past the list ends it.
        if (index < 0 || index >= static_cast<int>(eligible.size())) {
            break;
        }
        const Candidate& drawn = *eligible[static_cast<std::size_t>(index)];
        if (drawn.Unit.UnitGuid.empty()) {
            break;
        }
        const std::int32_t count = countOf(drawn.Unit);
        std::int32_t group = drawn.Group;
        // Eligibility guarantees room for at least one more. With budget 10, score 3, group 5, cap
        // 4 and 2 already drawn, the group shrinks to 2; the budget would pay for 3, so 2 are
        // bought and 4 remains.
        if (drawn.Max > 0) {
            group = std::min(drawn.Max - count, group);
        }
        // Truncation toward zero; Score <= budget, so at least 1 here.
        const std::int32_t k = std::min(static_cast<std::int32_t>(budget / drawn.Score), group);
        if (k <= 0) {
            continue;
        }
        budget -= drawn.Score * static_cast<float>(k);
        auto existing = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == drawn.Unit; });
        if (existing == counts.end()) {
            counts.emplace_back(drawn.Unit, k);
        } else {
            existing->second += k;
        }
    }

    std::vector<SpawnInfo> result;
    result.reserve(counts.size());
    for (const auto& [unit, count] : counts) {
        SpawnInfo spawn;
        spawn.UnitId = unit;
        // A unit without an asset reference still gets its entry, with a default reference.
        spawn.UnitAssetReference = unit.GetAssetReference().value_or(AssetReference{});
        spawn.Amount = {count, count};
        result.push_back(std::move(spawn));
    }
    return result;
}

std::shared_ptr<BossSpawnInfo> Stage::GetBossSpawnInfo(bool loadDefaultIfEmpty, std::int32_t level) const
{
    (void)level;  // callers of some battles pass their level; the stage's own decides
    // A missing record, a missing spawn list and an empty list all count as having no boss.
    const bool empty = !BossSpawnInfo || !BossSpawnInfo->Spawns || BossSpawnInfo->Spawns->empty();
    if (!empty || !loadDefaultIfEmpty) {
        return BossSpawnInfo;
    }
    const std::shared_ptr<LevelManagerData> levels = StageDesign();
    if (!levels) {
        return BossSpawnInfo;
    }
    std::vector<const SpawnInfoSet*> sets;
    for (const SpawnInfoSet& set : levels->BossSpawnInfoSets) {
        // Both ends are inclusive, so at level 10 the ranges 1 to 10 and 10 to 20 both take part
        // in the draw.
        if (set.LevelRange.x <= Level && Level <= set.LevelRange.y) {
            sets.push_back(&set);
        }
    }
    if (sets.empty()) {
        return BossSpawnInfo;
    }
    // Seeded with the level itself, not the virtual RandomSeed.
    VelkoCore::MersenneTwisterRandom random(Level);
    const int index = random.Next(0, static_cast<int>(sets.size()));
    if (index < 0 || index >= static_cast<int>(sets.size())) {
        return BossSpawnInfo;
    }
    // Clones share the current record through its pointer, so filling that one in place would also
    // change the stage they were copied from.
    auto drawn = std::make_shared<Valdrenn::BossSpawnInfo>();
    drawn->Spawns = sets[static_cast<std::size_t>(index)]->SpawnInfos;
    return drawn;
}

std::shared_ptr<StageQuest> Stage::GetQuestObject()
{
    // The cached objective wins over QuestId, so a change of QuestId after the first successful
    // call has no effect here.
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

bool Stage::IsNotCompletedYet() const
{
    // False is also the answer for a repeatable stage, so it does not by itself mean the stage was
    // completed.
    if (!IsCompletableOnce) {
        return false;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;
    if (!user || !user->CompletedQuests) {
        return true;
    }
    const auto& done = *user->CompletedQuests;
    return std::find(done.begin(), done.end(), QuestId) == done.end();
}

void Stage::InvokePreGameOverCallback(bool victory, GameMode mode)
{
    if (PreGameOverCallback) {
        PreGameOverCallback(*this, victory, mode);
    }
}

void Stage::InvokeGameOverCallback(bool victory, GameMode mode, const GameStatistics& stats)
{
    // A copy: a callback may add to the list while it runs.
    const std::vector<GameOverAction> callbacks = GameOverCallbacks;
    // Callbacks added during this loop wait for the next call, and ones removed meanwhile still
    // run.
    for (const GameOverAction& callback : callbacks) {
        if (callback) {
            callback(*this, victory, mode, stats);
        }
    }
}

std::vector<std::shared_ptr<IDropable>> Stage::GetRewards() const
{
    std::vector<std::shared_ptr<IDropable>> rewards = CompleteRewardList;
    for (const auto& [drop, weight] : CompleteReward) {
        (void)weight;
        rewards.push_back(drop);
    }
    // Stability keeps CompleteRewardList entries ahead of CompleteReward keys on equal order: list
    // orders 5 and 1 with key orders 1 and 0 give 0, 1 from the list, 1 from the keys, then 5.
    std::stable_sort(rewards.begin(), rewards.end(), [](const auto& a, const auto& b) {
        return (a ? a->SortOrder() : 0) < (b ? b->SortOrder() : 0);
    });
    return rewards;
}

}  // namespace Valdrenn
