/*
 * Turns one row of a dungeon's design data into a playable battle and keeps the player's progress
 * through its floors. EnabledFloors produces the numbered rows, and UpdateCanEnter checks a row
 * against the clear list in the user record. GetStage clones the design stage, fits it to the
 * floor and attaches two callbacks: one rolls the rewards anew before the battle ends, the other
 * calls RecordClear. LoadStage hands a finished stage to the level manager. FloorLevel ties this
 * together: it is a position among the enabled floors, and the same number is stored as the clear
 * record.
 */
#include "dimensions/DungeonFloor.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/BossSpawnInfo.h"
#include "battle/LevelManager.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "framework/DropTable.h"
#include "framework/Logger.h"
#include "framework/StrongRandom.h"
#include "items/Artifact.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/serializer/Json.h"
#include "playerdata/UserDataSaveData.h"

#include <fmt/format.h>

#include <optional>

namespace Valdrenn {

namespace {

std::shared_ptr<DimensionManagerData> DungeonDesign()
{
    // Null while no game data manager runs; both callers check for that and fall back to no floors
    // or no drop boost.
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->DimensionManager() : nullptr;
}

float DungeonProgressionFactor()
{
    const std::shared_ptr<LevelManagerData> levels = (GameDataManager::RuntimeInstance() ? GameDataManager::RuntimeInstance()->LevelManager() : nullptr);
    return levels ? levels->ItemLevelMinRangeProgressionFactor : 0.0f;
}

// A battle grants a currency as a copy (its amount may be changed later),
// every other reward as itself.
std::shared_ptr<IDropable> DungeonGranted(const std::shared_ptr<IDropable>& reward)
{
    if (const auto currency = std::dynamic_pointer_cast<Currency>(reward)) return currency->Clone();
    return reward;
}

bool DungeonIsArtifactReward(IDropable* reward) { return reward != nullptr && reward->IsArtifactKind(); }

// One stored clear entry read typed; none (logged) for one that is no record.
std::optional<StageClearData> DungeonClearEntry(const UserDataJson& entry, std::size_t index)
{
    // A non-object entry and a conversion that throws both fall through to the warning, so one
    // damaged entry costs only itself and the rest of the list still reads.
    if (entry.is_object()) {
        try {
            StageClearData record = engine::serializer::FromJson<StageClearData>(entry);
            return record;
        } catch (const engine::serializer::SerializerError&) {
        } catch (const nlohmann::ordered_json::exception&) {
        }
    }
    VelkoCore::Logger::Core().LogWarning(
        fmt::format("Clear record {} of the user record does not read ({}); it is skipped.", index, entry.dump()));
    return std::nullopt;
}

// The record of one dungeon stage in the stored clear list (-1: none).
std::int32_t DungeonStoredFloor(const UserDataSaveData* user, const VelkoDimensionStageId& stage)
{
    // The first matching record decides, the same one RecordClear raises; a duplicate further down
    // the list is ignored by both.
    for (const StageClearData& record : DungeonFloor::ClearRecords(user))
        if (record.StageId == stage.DimensionStageId) return record.FloorLevel;
    return -1;
}

}  // namespace

std::vector<StageClearData> DungeonFloor::ClearRecords(const UserDataSaveData* user)
{
    std::vector<StageClearData> records;
    if (user == nullptr || !user->StageCleared || !user->StageCleared->is_array()) return records;
    std::size_t index = 0;
    // The index also counts entries that do not read, so the logged number is the position in the
    // stored list.
    for (const UserDataJson& entry : *user->StageCleared)
        if (std::optional<StageClearData> record = DungeonClearEntry(entry, index++)) records.push_back(*record);
    return records;
}

std::vector<DungeonFloor> DungeonFloor::EnabledFloors(const VelkoDimensionStageId& stage)
{
    std::vector<DungeonFloor> floors;
    const std::shared_ptr<DimensionManagerData> design = DungeonDesign();
    if (!design) return floors;
    const auto found = design->Dungeons.find(stage);
    if (found == design->Dungeons.end()) return floors;
    for (const auto& dungeon : found->second) {
        if (!dungeon || dungeon->Disabled) continue;
        DungeonFloor floor;
        floor.DataStage = stage;
        floor.DataDungeon = dungeon;
        // Numbered from the rows kept so far, so a skipped row leaves no gap: with the second of
        // three disabled, the others become 1 and 2. Toggling Disabled therefore shifts which
        // floors the stored clear levels refer to.
        floor.FloorLevel = static_cast<std::int32_t>(floors.size()) + 1;
        floors.push_back(std::move(floor));
    }
    return floors;
}

bool DungeonFloor::IsCleared() const { return PlayerSaveData::Instance().HasCleared(DataStage, FloorLevel); }

bool DungeonFloor::UpdateCanEnter()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t stored = DungeonStoredFloor(user.get(), DataStage);
    // With a stored level of 3, floor 4 passes (3 + 1 >= 4) and floor 5 does not; without a record
    // this part admits floor 1 alone. The sum is widened to 64 bits so that a stored maximum int
    // cannot overflow.
    CanEnterStage = IsCleared() || (stored >= 0 ? static_cast<std::int64_t>(stored) + 1 >= FloorLevel : FloorLevel == 1);
    return CanEnterStage;
}

std::shared_ptr<DimensionStage> DungeonFloor::GetStage(VelkoCore::IRandomizer* random) const
{
    const std::shared_ptr<DimensionStage> source = DataStage.GetData();
    if (!source || !DataDungeon) {
        VelkoCore::Logger::Core().LogError(
            fmt::format("Dungeon floor {} of stage {} cannot be played: the stage or floor is missing.", FloorLevel,
                        DataStage.DimensionStageId));
        return nullptr;
    }
    // Clone returns the base type, so the cast recovers the dimension stage. The settings below go
    // to this copy and leave the design stage as it is.
    auto stage = std::dynamic_pointer_cast<DimensionStage>(source->Clone());
    if (!stage) return nullptr;
    stage->Level = DataDungeon->Level;
    stage->EntryCost = DataDungeon->EntryCost;
    // 1 × 2^31 is one past the int range, so RandomSeed saturates at 2147483647 and dungeon
    // battles share one spawn seed.
    stage->RollValue = 1;
    const std::shared_ptr<StageQuest> quest = stage->GetQuestObject();
    stage->Init(quest && quest->HasBoss());
    stage->CompleteRewardList = GenerateRewards(false, random);
    // The callbacks may run after this row object is gone, so they hold a copy of it, which also
    // keeps DataDungeon alive. The random source is captured as a bare pointer, so one passed in
    // by the caller has to live until the battle is over.
    const DungeonFloor floor = *this;
    stage->PreGameOverCallback = [floor, random](Stage& played, bool, GameMode) {
        played.CompleteRewardList = floor.GenerateRewards(false, random);
    };
    stage->GameOverCallbacks.push_back(
        [floor](Stage&, bool victory, GameMode, const GameStatistics&) { floor.RecordClear(victory); });
    // The clone keeps the stage's own boss spawns unless the floor names a boss that resolves and
    // has spawn info.
    if (const std::shared_ptr<DimensionBoss> boss = DataDungeon->BossId.GetData())
        if (boss->SpawnInfo) stage->BossSpawnInfo = boss->SpawnInfo;
    stage->AttributeType = DataDungeon->Attribute;
    if (!DataDungeon->DimensionParameters.empty()) {
        // The clone shares its modifier sets with the design stage, so the floor's modifiers go
        // into a new set; adding them to an existing one would alter the design.
        auto set = std::make_shared<MapParameters>();
        set->Rewards = DataDungeon->DimensionParameters;
        set->DropWeight = 1;
        set->Id = 0;
        set->Rarities = Rarities::Rare;
        stage->MapParameters.push_back(std::move(set));
    }
    return stage;
}

// The preview lists what could drop and leaves out the two hidden tables. A battle draws in a
// fixed order: the multi and hidden tables, the single hidden pick, then the one draw from
// DropTable. A seeded source repeats its rewards only while that order and the number of draws
// stay the same.
std::vector<std::shared_ptr<IDropable>> DungeonFloor::GenerateRewards(bool forVisualization,
                                                                      VelkoCore::IRandomizer* randomizer) const
{
    std::vector<std::shared_ptr<IDropable>> list;
    if (!DataDungeon) return list;
    const DimensionDungeon& floor = *DataDungeon;
    const glm::ivec2 floorRange(floor.Level, floor.Level);
    const glm::vec2 defaultModifier(DungeonProgressionFactor(), 0.0f);

    const auto add = [&](const std::shared_ptr<IDropable>& reward) {
        if (!reward) return;
        if (!forVisualization) {
            list.push_back(reward);
            return;
        }
        // An item generator shows the levels this floor rolls.
        if (std::shared_ptr<IDropable> shown = reward->ShownAtFloor(floorRange, defaultModifier)) {
            list.push_back(std::move(shown));
            return;
        }
        list.push_back(reward);
    };

    for (const auto& reward : floor.FixedRewards) add(reward);
    if (forVisualization) {
        for (const auto& entry : floor.DropTableMulti)
            if (entry.Value > 0) add(entry.Key);
        for (const auto& entry : floor.DropTable)
            if (entry.Value > 0) add(entry.Key);
        return list;
    }

    VelkoCore::IRandomizer& random = randomizer != nullptr ? *randomizer : VelkoCore::StrongRandom::Default();
    for (const auto* table : {&floor.DropTableMulti, &floor.DropTableHidden})
        for (const auto& entry : *table) {
            if (!entry.Key) continue;
            // Each entry rolls on its own, so a battle may get none, one or several: a chance of
            // 0.25 passes on a draw of 0.2 and fails on 0.3.
            if (random.NextDouble() <= entry.Value) add(DungeonGranted(entry.Key));
        }

    if (!floor.DropTableHiddenSingle.empty()) {
        std::int32_t owned = 0;
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        if (user && user->Artifacts)
            for (const VelkoArtifactId& id : *user->Artifacts)
                if (const std::shared_ptr<Artifact> artifact = id.GetData())
                    if (artifact->ArtifactDropLocation == DataStage) ++owned;
        float boost = 1.0f;
        if (const std::shared_ptr<DimensionManagerData> design = DungeonDesign()) {
            // Looked up by the exact number of owned artifacts that drop at this stage; a count
            // without an entry leaves the boost at 1.
            const auto found = design->ArtifactRecipeDropBoost.find(owned);
            if (found != design->ArtifactRecipeDropBoost.end()) boost = found->second;
        }
        std::vector<std::shared_ptr<IDropable>> candidates;
        for (const auto& entry : floor.DropTableHiddenSingle) {
            if (!entry.Key) continue;
            // Only artifact rewards are scaled: with a boost of 1.5 an artifact chance of 0.1
            // becomes 0.15, while another entry keeps its 0.1.
            const float factor = DungeonIsArtifactReward(entry.Key.get()) ? boost : 1.0f;
            // Single precision, as the chance is stored.
            const float chance = factor * entry.Value;
            if (random.NextDouble() <= static_cast<double>(chance)) candidates.push_back(DungeonGranted(entry.Key));
        }
        // One of the entries that passed is granted, picked by position and not by its chance.
        // Next has to exclude its upper bound, as the size itself is no valid index.
        if (!candidates.empty())
            add(candidates[static_cast<std::size_t>(random.Next(0, static_cast<int>(candidates.size())))]);
    }

    if (!floor.DropTable.empty()) {
        VelkoCore::DropTable<std::shared_ptr<IDropable>> table;
        for (const auto& entry : floor.DropTable) table.Add(entry.Key, static_cast<double>(entry.Value));
        if (std::shared_ptr<IDropable> drawn = VelkoCore::RandomizerExtensions::RandomItem(random, &table)) add(drawn);
    }
    return list;
}

void DungeonFloor::LoadStage(const std::shared_ptr<DimensionStage>& stage)
{
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr || !stage) return;
    // The load runs as a coroutine, so it may still be going on when this returns.
    levels->StartCoroutine(levels->LoadMap(stage, GameMode::Dungeon, false));
}

void DungeonFloor::RecordClear(bool victory) const
{
    if (!victory) return;
    PlayerSaveData& player = PlayerSaveData::Instance();
    // A floor that is already covered ends here, so replaying it writes nothing.
    if (player.HasCleared(DataStage, FloorLevel)) return;
    const std::shared_ptr<UserDataSaveData> user = player.UserRecord();
    if (!user) return;
    // A missing list, or a stored value of another type, is replaced by an empty array so that the
    // loop and push_back below can work on it.
    if (!user->StageCleared || !user->StageCleared->is_array()) user->StageCleared = UserDataJson::array();
    bool found = false;
    std::size_t index = 0;
    for (UserDataJson& entry : *user->StageCleared) {
        const std::optional<StageClearData> record = DungeonClearEntry(entry, index++);
        if (!record || record->StageId != DataStage.DimensionStageId) continue;
        // Only this key is written, so the entry's other content stays as stored. A record at a
        // higher level is left alone but still counts as found, so no second one is added.
        if (record->FloorLevel < FloorLevel) entry["f"] = FloorLevel;
        found = true;
        break;
    }
    if (!found) {
        user->StageCleared->push_back(engine::serializer::ToJson(StageClearData(DataStage.DimensionStageId, FloorLevel)));
    }
    player.StoreUserRecord();
    player.SaveDirtyData();
}

}  // namespace Valdrenn
