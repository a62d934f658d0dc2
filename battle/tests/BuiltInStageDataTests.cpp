// The walk over the built-in campaign's design data: every region node
// offers a stage (its chapter's story, its quest type's template or the boss
// stage of its level), node and record ids are unique, and every reference
// resolves: maps, unit kinds with their templates, hordes, collect targets,
// conversations, the airdrop's chest and sparks, and the skills the level
// rewards name. A failure names the record and the member.
#include "abilities/TalentAction.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/BossSpawnInfo.h"
#include "battle/CollectTargetData.h"
#include "battle/GameOverAirdrop.h"
#include "battle/HordeData.h"
#include "battle/Map.h"
#include "battle/MapEventTrigger.h"
#include "battle/StageTemplates.h"
#include "battle/VelkoMapExporter.h"
#include "battle/Wave.h"
#include "battle/records/Dialog.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "items/AbilityDrops.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/WorldMapEvent.h"
#include "screens/shop/summon/ChestVisualData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Loads the built-in records as fixture members and cross-checks them, one test per group of
// references. The small lookups answer whether a template, unit kind or dialog exists, and
// Stages() flattens the three sources of stages into one named list for the stage test. The tests
// share a pattern: ids are gathered into sets, where a failed insert reveals a duplicate, and
// later steps look references up in those sets, so the gathering must come first. ASSERT guards
// pointers and iterators that following lines use, while EXPECT lets the walk go on and report
// further bad records in the same run.
class BuiltInStageData : public ::testing::Test {
protected:
    std::shared_ptr<LevelManagerData> levels = LoadBuiltInGameData<LevelManagerData>();
    std::shared_ptr<GameManagerData> game = LoadBuiltInGameData<GameManagerData>();
    std::shared_ptr<TutorialManagerData> tutorials = LoadBuiltInGameData<TutorialManagerData>();
    std::shared_ptr<TalentTreeData> talents = LoadBuiltInGameData<TalentTreeData>();
    std::shared_ptr<CraftManagerData> craft = LoadBuiltInGameData<CraftManagerData>();
    std::shared_ptr<WorldMapEventManagerData> events = LoadBuiltInGameData<WorldMapEventManagerData>();

    bool Registered(const std::string& guid) const
    {
        const auto& guids = StageTemplateGuids();
        return std::find(guids.begin(), guids.end(), guid) != guids.end();
    }
    bool HasUnitData(const std::string& guid) const
    {
        // UnitDataList is searched as a list of key and value entries, and only the key is
        // compared; the unit data behind it is not looked at.
        const auto& list = game->Unit->UnitDataList;
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.Key == guid; });
    }
    bool HasDialog(const std::string& id) const
    {
        const auto& dialogs = tutorials->Dialogs;
        // Null dialogs are passed over here, so the lookup can run on unverified data; the stage
        // test asserts separately that there are none.
        return std::any_of(dialogs.begin(), dialogs.end(), [&](const auto& d) { return d && d->Id == id; });
    }
    // A unit kind named by a spawn: unit data and a template.
    void ExpectUnitKind(const std::string& guid, const std::string& where) const
    {
        // Two separate expectations, so a kind that lacks both its unit data and its template is
        // reported for both, and the caller's walk continues.
        EXPECT_TRUE(HasUnitData(guid)) << where << ": no unit data for " << guid;
        EXPECT_TRUE(Registered(guid)) << where << ": no template " << guid;
    }
    // Every stage template with its name.
    std::vector<std::pair<std::string, std::shared_ptr<Stage>>> Stages() const
    {
        // Null stages are kept in the list under their name. The caller can then report exactly
        // which entry is empty, where dropping it here would hide the gap.
        std::vector<std::pair<std::string, std::shared_ptr<Stage>>> stages;
        for (std::size_t i = 0; i < levels->Chapters.size(); ++i) {
            stages.emplace_back("Chapters[" + std::to_string(i) + "].Story", levels->Chapters[i].Story);
        }
        for (const auto& entry : levels->QuestTypeStage) {
            stages.emplace_back("QuestTypeStage[" + std::to_string(static_cast<int>(entry.Key)) + "]", entry.Value);
        }
        // The key of a boss entry is its level, so the stage for level 10 is named
        // "BossStages[10]". The stage test recognises boss stages by this prefix, so the two must
        // change together.
        for (const auto& entry : levels->BossStages) {
            stages.emplace_back("BossStages[" + std::to_string(entry.Key) + "]", entry.Value);
        }
        for (const auto& event : events->WorldMapEvents) {
            // The event test in the loop condition makes a null event add nothing, while a null
            // node of a real event still adds an entry with a null stage.
            for (std::size_t i = 0; event && i < event->Nodes.size(); ++i) {
                stages.emplace_back("WorldMapEvents[" + std::to_string(event->EventId) + "].Nodes[" + std::to_string(i) + "]",
                    event->Nodes[i] ? event->Nodes[i]->EventStage : nullptr);
            }
        }
        return stages;
    }
};

// A critical hit multiplies by the critical damage factor: a hero whose
// factor is below 1 would deal less (nothing at 0) on its critical hits.
TEST_F(BuiltInStageData, TheBattleHerosCriticalHitsDealAtLeastTheirPlainDamage)
{
    const auto& list = game->Unit->UnitDataList;
    const auto hero = std::find_if(list.begin(), list.end(), [](const auto& entry) { return entry.Key == kBattleHeroGuid; });
    // The iterator is dereferenced next, so a missing hero has to end the test here.
    ASSERT_NE(hero, list.end());
    EXPECT_GE(hero->Value.Data.BaseUnitStats.CriticalDamage, 1.0f);
}

// Every skill of the tree that names a cast clip names one the catalog
// holds: an aimed shot fires only at its clip's fire event.
TEST_F(BuiltInStageData, EverySkillsCastClipIsATemplateOfTheCatalog)
{
    // Counts the clips actually checked. Without the count, a tree with no cast clips at all would
    // pass, because the loop would have nothing to test.
    int clips = 0;
    for (const auto& [unlock, skills] : talents->ActiveAbilities) {
        for (const auto& skill : skills) {
            ASSERT_NE(skill, nullptr);
            // A skill can name a clip for the start and another for the finish of its cast; both
            // are checked the same way.
            for (const VelkoCastAssetData* cast : {&skill->StartCastAbility, &skill->FinishCastAbility}) {
                const std::string guid = cast->AbilityAnimation.AssetGUID;
                // An empty guid means this phase has no clip, which is allowed.
                if (guid.empty()) continue;
                ++clips;
                EXPECT_TRUE(Registered(guid)) << skill->AbilityName << ": no clip " << guid;
            }
        }
    }
    EXPECT_GE(clips, 1) << "the power shot's cast clip";
}

TEST_F(BuiltInStageData, EveryNodeOffersAStageOfItsKind)
{
    ASSERT_TRUE(levels && game && tutorials && talents && craft);
    // Gathers the quest types that have a stage, for the node check further down. The insert
    // reports false when the type is already in the set, which is how a duplicate entry shows.
    std::set<std::int32_t> questTypes;
    for (const auto& entry : levels->QuestTypeStage) {
        EXPECT_TRUE(questTypes.insert(static_cast<std::int32_t>(entry.Key)).second) << "QuestTypeStage: a kind twice";
    }
    // Same gathering for boss stages, keyed by level.
    std::set<std::int32_t> bossLevels;
    for (const auto& entry : levels->BossStages) {
        EXPECT_TRUE(bossLevels.insert(entry.Key).second) << "BossStages: level " << entry.Key << " twice";
    }
    // Signed, because a node's Chapter is compared with it and may be negative in bad data;
    // against an unsigned size, -1 would turn into a huge number.
    const auto chapters = static_cast<std::int32_t>(levels->Chapters.size());
    ASSERT_FALSE(levels->RegionData.empty());
    for (const auto& [regionId, region] : levels->RegionData) {
        ASSERT_NE(region, nullptr) << "RegionData[" << regionId << "]";
        // The node list is optional and is dereferenced by the loop below, so its absence must
        // stop the test.
        ASSERT_TRUE(region->QuestNodeDatas.has_value()) << "RegionData[" << regionId << "]";
        EXPECT_FALSE(region->FriendlyName.empty()) << "RegionData[" << regionId << "].FriendlyName";
        // Starts empty for each region: node identifiers need to be unique only within their
        // region, and two regions may both have a node 1.
        std::set<std::int32_t> ids;
        for (const std::shared_ptr<QuestNodeData>& node : *region->QuestNodeDatas) {
            ASSERT_NE(node, nullptr);
            const std::string where =
                "RegionData[" + std::to_string(regionId) + "] node " + std::to_string(node->QuestNodeIdentifier);
            EXPECT_TRUE(ids.insert(node->QuestNodeIdentifier).second) << where << ": identifier twice";
            EXPECT_GE(node->QuestNodeIdentifier, 1) << where;
            // Chapter is a zero-based index into Chapters: with 3 chapters, 0 to 2 pass and 3
            // fails.
            EXPECT_TRUE(node->Chapter >= 0 && node->Chapter < chapters) << where << ".Chapter";
            EXPECT_GE(node->Level, 1) << where << ".Level";
            // The node type decides where its stage comes from, and so which of the sets gathered
            // above must contain it.
            switch (node->NodeType) {
            case NodeTypes::Story:
                // The range is tested again because the expectation above does not stop the test.
                // The short circuit keeps a bad chapter from indexing past the end of Chapters.
                EXPECT_TRUE(node->Chapter >= 0 && node->Chapter < chapters
                            && levels->Chapters[static_cast<std::size_t>(node->Chapter)].Story)
                    << where << ": its chapter has no story stage";
                // Once the chapter is past, the node offers its quest type's stage.
                [[fallthrough]];
            case NodeTypes::Normal:
                EXPECT_TRUE(questTypes.count(static_cast<std::int32_t>(node->QuestType)))
                    << where << ": no QuestTypeStage for quest type " << static_cast<int>(node->QuestType);
                break;
            case NodeTypes::Boss:
                // The level must match exactly: a boss node at level 12 needs an entry with key
                // 12, and one for level 10 does not serve it.
                EXPECT_TRUE(bossLevels.count(node->Level)) << where << ": no BossStages entry at level " << node->Level;
                break;
            case NodeTypes::Event: break;  // the running world-map event brings the stage
            }
        }
    }
    // The stage-select tree lists every region.
    ASSERT_TRUE(levels->StageSelectDatas && !levels->StageSelectDatas->empty());
    // Gathers the region ids named anywhere in the tree. Entries without sub data or region ids
    // contribute none, and a region may be listed more than once.
    std::set<std::int32_t> listed;
    for (const auto& entry : *levels->StageSelectDatas) {
        if (entry && entry->SubData && entry->SubData->RegionIds) {
            for (const auto& id : *entry->SubData->RegionIds) listed.insert(id.RegionId);
        }
    }
    for (const auto& [regionId, region] : levels->RegionData) {
        EXPECT_TRUE(listed.count(regionId)) << "RegionData[" << regionId << "] is in no stage-select entry";
    }
}

// Each world-map event runs on event nodes of the regions it may pick, and
// each of its nodes has enemies for every difficulty the event window
// offers; every difficulty names the chapter it asks for.
TEST_F(BuiltInStageData, EveryWorldMapEventRunsOnEventNodesOfItsRegions)
{
    ASSERT_TRUE(levels && events);
    ASSERT_FALSE(events->WorldMapEvents.empty());
    // One list drives both the chapter requirements and the spawn tables, so the two are held to
    // the same difficulties.
    const Difficulties all[] = {Difficulties::Easy, Difficulties::Normal, Difficulties::Hard};
    for (const Difficulties difficulty : all) {
        EXPECT_TRUE(events->DifficultyMinimumRequiredChapter.count(difficulty))
            << "DifficultyMinimumRequiredChapter[" << static_cast<int>(difficulty) << "]";
    }
    std::set<std::int32_t> eventIds;
    for (const auto& event : events->WorldMapEvents) {
        ASSERT_NE(event, nullptr);
        const std::string where = "WorldMapEvents[" + std::to_string(event->EventId) + "]";
        EXPECT_TRUE(eventIds.insert(event->EventId).second) << where << ": id twice";
        EXPECT_GE(event->EventId, 1) << where;
        EXPECT_FALSE(event->EventName.empty()) << where << ".EventName";
        // 3600 seconds, so an event lasts at least one hour.
        EXPECT_GE(event->EventDurationInSeconds, 3600.0f) << where << ".EventDurationInSeconds";
        EXPECT_FALSE(event->PickRegionIds.empty()) << where << ".PickRegionIds";
        EXPECT_FALSE(event->Nodes.empty()) << where << ".Nodes";
        for (std::size_t i = 0; i < event->Nodes.size(); ++i) {
            const auto& node = event->Nodes[i];
            ASSERT_NE(node, nullptr) << where;
            const std::string at = where + ".Nodes[" + std::to_string(i) + "]";
            EXPECT_GE(node->TargetCompletionCount, 1) << at << ".TargetCompletionCount";
            for (const Difficulties difficulty : all) {
                // The ordinary spawns are required of boss nodes too; the boss table comes on top
                // of them, not in their place.
                EXPECT_TRUE(node->DifficultySpawnInfos.count(difficulty)) << at << ".DifficultySpawnInfos";
                if (node->IsBoss) {
                    EXPECT_TRUE(node->DifficultyBossSpawnInfos.count(difficulty)) << at << ".DifficultyBossSpawnInfos";
                }
            }
            // In each region it may run on, the node names an event node.
            for (const std::int32_t regionId : event->PickRegionIds) {
                // Uses find, since indexing the map with an unknown id would insert an empty
                // region. The assertion must come before the iterator is followed.
                const auto region = levels->RegionData.find(regionId);
                ASSERT_NE(region, levels->RegionData.end()) << where << ".PickRegionIds " << regionId;
                // A node's id list can cover several regions, so ids of other regions are skipped
                // and at least one must remain for this one. If an event may pick regions 1 and 3
                // but a node names ids only in 1 and 2, the pass for region 3 leaves this false
                // and fails.
                bool named = false;
                for (const VelkoQuestNodeId& id : node->QuestNodeIds) {
                    if (id.RegionId() != regionId) continue;
                    std::shared_ptr<QuestNodeData> quest;
                    // A region without a node list is walked as an empty one, so the id stays
                    // unresolved and fails below instead of throwing. value_or returns a vector by
                    // value, which the loop keeps alive, and quest holds its own share of the node
                    // after the loop.
                    for (const auto& each : region->second->QuestNodeDatas.value_or(std::vector<std::shared_ptr<QuestNodeData>>{})) {
                        if (each && each->QuestNodeIdentifier == id.NodeId()) quest = each;
                    }
                    // Fails both when the id matches no node and when it matches a node of another
                    // type.
                    EXPECT_TRUE(quest && quest->NodeType == NodeTypes::Event) << at << " names " << id.RegionNodeId;
                    named = true;
                }
                EXPECT_TRUE(named) << at << " names no node of region " << regionId;
            }
        }
    }
}

TEST_F(BuiltInStageData, EveryStageNamesMapsUnitsAndConversationsThatExist)
{
    ASSERT_TRUE(levels && game && tutorials);
    for (const auto& [mapId, map] : levels->MapAssetReferences) {
        EXPECT_TRUE(Registered(map.AssetGUID)) << "MapAssetReferences[" << mapId << "]: no template " << map.AssetGUID;
    }
    // Shared by the whole walk, so a QuestId must be unique across chapter stories, quest type
    // stages, boss stages and event stages together.
    std::set<std::string> quests;
    for (const auto& [where, stage] : Stages()) {
        ASSERT_NE(stage, nullptr) << where;
        EXPECT_FALSE(stage->QuestId.empty()) << where << ".QuestId";
        EXPECT_TRUE(quests.insert(stage->QuestId).second) << where << ".QuestId " << stage->QuestId << " twice";
        EXPECT_TRUE(levels->MapAssetReferences.count(stage->MapId)) << where << ".MapId " << stage->MapId;
        EXPECT_FALSE(stage->SpawnInfos.empty()) << where << ".SpawnInfos";
        for (const SpawnInfo& spawn : stage->SpawnInfos) {
            ExpectUnitKind(spawn.UnitAssetReference.AssetGUID, where + ".SpawnInfos");
            // Amount is a range with x as its lower and y as its upper end. (2, 5) passes, (3, 3)
            // is a fixed count, and (3, 2) fails the second expectation.
            EXPECT_GE(spawn.Amount.x, 1) << where << ".SpawnInfos " << spawn.UnitAssetReference.AssetGUID;
            EXPECT_GE(spawn.Amount.y, spawn.Amount.x) << where << ".SpawnInfos " << spawn.UnitAssetReference.AssetGUID;
        }
        // Each unit kind once over the spawns and the boss spawns: the stage
        // detail panel's enemy rows load one template per kind.
        std::set<std::string> kinds;
        // The set drops repeats, so its size equals the list's size only when no kind repeats:
        // kinds A, B, A give a set of 2 against a list of 3.
        for (const SpawnInfo& spawn : stage->SpawnInfos) kinds.insert(spawn.UnitAssetReference.AssetGUID);
        EXPECT_EQ(kinds.size(), stage->SpawnInfos.size()) << where << ".SpawnInfos names a unit kind twice";
        if (stage->BossSpawnInfo && stage->BossSpawnInfo->Spawns) {
            for (const SpawnInfo& spawn : *stage->BossSpawnInfo->Spawns) {
                ExpectUnitKind(spawn.UnitAssetReference.AssetGUID, where + ".BossSpawnInfo");
                // Inserts into the set that already holds the ordinary spawns, so a boss kind
                // fails if it is also an ordinary enemy of the stage or appears twice among the
                // boss spawns.
                EXPECT_TRUE(kinds.insert(spawn.UnitAssetReference.AssetGUID).second)
                    << where << ".BossSpawnInfo repeats " << spawn.UnitAssetReference.AssetGUID;
            }
        }
        // An empty id means the stage has no such conversation.
        if (!stage->EventNPCConversation.empty()) {
            EXPECT_TRUE(HasDialog(stage->EventNPCConversation)) << where << ".EventNPCConversation";
        }
    }
    // A second pass that looks only at boss stages, picked out by the name Stages() gave them.
    for (const auto& [where, stage] : Stages()) {
        (void)where;
        if (!stage) continue;
        // A boss stage has its boss; its map has the boss wave.
        if (where.rfind("BossStages", 0) == 0) {
            // The order of the operands matters: each one makes sure the next can be followed. It
            // covers the boss entries the first pass skips when they are absent.
            ASSERT_TRUE(stage->BossSpawnInfo && stage->BossSpawnInfo->Spawns && !stage->BossSpawnInfo->Spawns->empty())
                << where << ".BossSpawnInfo";
        }
    }
    // HasDialog is satisfied by any record with the id, so a repeated id would still resolve while
    // leaving open which conversation is meant. Uniqueness is therefore checked separately.
    std::set<std::string> dialogs;
    for (const auto& dialog : tutorials->Dialogs) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialogs.insert(dialog->Id).second) << "Dialogs: " << dialog->Id << " twice";
        EXPECT_FALSE(dialog->Entries.empty()) << "Dialogs " << dialog->Id;
    }
}

TEST_F(BuiltInStageData, EveryMapsWavesFindTheirHordesObjectivesAndConversations)
{
    ASSERT_TRUE(levels && game && tutorials);
    // Filled before the maps are walked, because the horde waves below are checked against it.
    std::set<std::int32_t> hordes;
    for (const auto& horde : levels->HordeData) {
        ASSERT_NE(horde, nullptr);
        const std::string where = "HordeData " + std::to_string(horde->HordeId);
        EXPECT_TRUE(hordes.insert(horde->HordeId).second) << where << " twice";
        EXPECT_FALSE(horde->SpawnDatas.empty()) << where << ".SpawnDatas";
        // Spawns lie several levels deep: a range holds times, a time holds groups, and a group
        // holds spawns whose key is the unit's asset reference.
        for (const auto& range : horde->SpawnDatas) {
            ASSERT_NE(range.Value, nullptr) << where;
            EXPECT_NE(range.Value->MaxEnemiesByTime, nullptr) << where << ".MaxEnemiesByTime";
            for (const auto& time : range.Value->SpawnInfoByTime) {
                for (const auto& group : time.Value) {
                    for (const auto& spawn : group) ExpectUnitKind(spawn.Key.AssetGUID, where + ".SpawnInfoByTime");
                }
            }
        }
    }
    // Collect ids for the waves' objective check, gathered the same way as the horde ids.
    std::set<std::int32_t> objectives;
    for (const auto& collect : levels->CollectTargetData) {
        ASSERT_NE(collect, nullptr);
        const std::string where = "CollectTargetData " + std::to_string(collect->CollectId);
        EXPECT_TRUE(objectives.insert(collect->CollectId).second) << where << " twice";
        EXPECT_TRUE(Registered(collect->Prefab.AssetGUID)) << where << ".Prefab";
        EXPECT_GE(collect->Amount, 1) << where << ".Amount";
        EXPECT_GT(collect->InteractionTimeTarget, 0.0f) << where << ".InteractionTimeTarget";
        // A mask of 0 has no layer bit set.
        EXPECT_NE(collect->CollisionLayerMask, 0) << where << ".CollisionLayerMask";
    }

    // Opened before the first map object is created and kept until the test ends, so it outlasts
    // every root built in the loop.
    engine::ScopedEngine engine;
    // This set and the next collect over all maps. One map need not contain every wave kind or
    // action; the checks after the loop ask only that some map does.
    std::set<WaveTypes> waveKinds;
    std::set<MapEventTrigger::MapAction> raised;
    for (const auto& [mapId, reference] : levels->MapAssetReferences) {
        const std::string where = "map " + reference.AssetGUID;
        engine::GameObject* root = engine::GameObject::Create(reference.AssetGUID);
        // Fills the empty root created above with the map's components, so everything read below
        // comes from the built object and not from the design data record.
        ASSERT_TRUE(BuildMapTemplate(reference.AssetGUID, *root)) << where;
        const Map* map = root->GetComponent<Map>();
        ASSERT_NE(map, nullptr) << where;
        ASSERT_FALSE(map->Waves.empty()) << where;
        bool talks = false;
        for (const engine::Ref<Wave>& wave : map->Waves) {
            ASSERT_TRUE(wave) << where;
            waveKinds.insert(wave->WaveType);
            // Id 0 stands for a wave without an objective, so only other ids must resolve.
            if (wave->CollectId.Id != 0) {
                EXPECT_TRUE(objectives.count(wave->CollectId.Id)) << where << ": collect id " << wave->CollectId.Id;
            }
            // The horde id is looked up only for horde waves; on other kinds its value is not
            // checked.
            if (wave->WaveType == WaveTypes::Horde) {
                EXPECT_TRUE(hordes.count(wave->HordeId.Id)) << where << ": horde id " << wave->HordeId.Id;
            }
            // Any kind of wave may carry a conversation, and one such wave is enough to make the
            // map need an ally to talk to.
            if (!wave->Conversation.empty()) {
                EXPECT_TRUE(HasDialog(wave->Conversation)) << where << ": conversation " << wave->Conversation;
                talks = true;
            }
            // The reverse rule: a wave of the conversation kind must have a dialogue, since the
            // check above lets an empty one pass.
            if (wave->WaveType == WaveTypes::Conversation) {
                EXPECT_FALSE(wave->Conversation.empty()) << where << ": a conversation wave without its dialogue";
            }
        }
        if (talks) {
            ASSERT_TRUE(map->InteractableAllyAssetReference) << where << ": talks without an ally";
            ExpectUnitKind(map->InteractableAllyAssetReference->AssetGUID(), where + ".InteractableAllyAssetReference");
        }
        // Placement ids of this map only, so different maps may use the same numbers. It has to be
        // complete before the triggers are read, because their steps name placements by id.
        std::set<std::int32_t> placed;
        // A map may lack the exporter. The set then stays empty, and any trigger step that names a
        // placement fails.
        if (const VelkoMapExporter* exporter = root->GetComponent<VelkoMapExporter>()) {
            for (const auto& entry : exporter->MapDataList) {
                const engine::AssetReferenceGameObjectPtr& scenery = entry.Key;
                const std::vector<SerializedMapData>& placements = entry.Value;
                ASSERT_TRUE(scenery) << where;
                EXPECT_TRUE(Registered(scenery->AssetGUID())) << where << ": scenery " << scenery->AssetGUID();
                for (const SerializedMapData& placement : placements) {
                    // Id 0 marks a placement without an id of its own, so it may repeat and is not
                    // added; a step that names 0 would not resolve.
                    if (placement.InstanceId != 0) {
                        EXPECT_TRUE(placed.insert(placement.InstanceId).second)
                            << where << ": placement id " << placement.InstanceId << " twice";
                    }
                }
            }
        }
        for (const MapEventTrigger* trigger : root->GetComponentsInChildren<MapEventTrigger>(true)) {
            EXPECT_TRUE(trigger->AtWave) << where << ": " << trigger->gameObject()->name() << " has no wave";
            for (const MapEventTrigger::Step& step : trigger->Steps) {
                // Recorded for every step, including actions whose arguments are not examined
                // here.
                raised.insert(step.Action);
                if (step.Action == MapEventTrigger::MapAction::PlayParticle) {
                    // The argument must be a number. std::stoi throws on an empty or non-numeric
                    // text, which ends the test as a failure without the message given here.
                    EXPECT_TRUE(placed.count(std::stoi(step.Argument))) << where << ": PlayParticle " << step.Argument;
                }
                if (step.Action == MapEventTrigger::MapAction::DisableObject) {
                    // Splits a comma-separated list of ids. For "12,7" (size 4) the first comma is
                    // at 2, giving "12" and start 3; no further comma is found, so min turns npos
                    // into 4, giving "7" and start 5, which ends the loop. The <= also visits an
                    // empty last piece, so "12," or an empty argument reaches std::stoi with no
                    // digits and fails.
                    std::size_t start = 0;
                    while (start <= step.Argument.size()) {
                        const std::size_t comma = std::min(step.Argument.find(',', start), step.Argument.size());
                        const std::string id = step.Argument.substr(start, comma - start);
                        EXPECT_TRUE(placed.count(std::stoi(id))) << where << ": DisableObject " << id;
                        start = comma + 1;
                    }
                }
            }
        }
        // Removes this map before the next one is built, so only one map's objects exist at a time
        // when the walk runs through.
        engine::GameObject::DestroyImmediate(root);
    }
    // The maps play every wave kind of a story battle and the trial's, and
    // raise every scripted map event.
    for (const WaveTypes kind : {WaveTypes::Enemies, WaveTypes::Boss, WaveTypes::Horde, WaveTypes::Conversation,
                                    WaveTypes::Finish, WaveTypes::Trial}) {
        EXPECT_TRUE(waveKinds.count(kind)) << "no map has a wave of kind " << static_cast<std::int32_t>(kind);
    }
    // Without this, a set of maps with no triggers would pass, as the argument checks above run
    // only for steps that exist.
    for (const auto action : {MapEventTrigger::MapAction::StartFinalWave, MapEventTrigger::MapAction::SpawnWave,
                              MapEventTrigger::MapAction::DisableObject, MapEventTrigger::MapAction::PlayParticle}) {
        EXPECT_TRUE(raised.count(action)) << "no map raises map action " << static_cast<int>(action);
    }
}

TEST_F(BuiltInStageData, TheAirdropAndTheLevelRewardsNameWhatExists)
{
    ASSERT_TRUE(levels && game && talents && craft);
    const std::shared_ptr<GameOverAirdrop> airdrop = levels->WaveRewardAirdropVisualData;
    ASSERT_NE(airdrop, nullptr) << "WaveRewardAirdropVisualData";
    EXPECT_TRUE(Registered(airdrop->ChestData.AssetReferenceGameObject.AssetGUID)) << "the airdrop's chest";
    // Each of these types must occur at least once, matched by exact text; further elements are
    // allowed.
    for (const char* kind : {"Chest Fall", "Chest FallShake", "Chest Open", "Chest Spark"}) {
        EXPECT_TRUE(std::any_of(airdrop->VisualDatas.begin(), airdrop->VisualDatas.end(),
                                [&](const auto& visual) { return visual && visual->Type == kind; }))
            << "the airdrop has no \"" << kind << "\" element";
    }
    for (const auto& [rarity, spark] : craft->RaritySpark) {
        EXPECT_TRUE(Registered(spark.AssetGUID)) << "RaritySpark " << static_cast<int>(rarity);
    }
    // A won default node pays these besides its own gold.
    ASSERT_FALSE(levels->QuestNodeCompleteRewards.empty()) << "QuestNodeCompleteRewards";
    // The cast yields null for any other kind of drop, so this list may hold gold alone, each with
    // a positive amount.
    for (const auto& drop : levels->QuestNodeCompleteRewards) {
        const auto gold = std::dynamic_pointer_cast<Gold>(drop);
        ASSERT_NE(gold, nullptr) << "QuestNodeCompleteRewards: gold";
        EXPECT_GT(gold->Value, 0) << "QuestNodeCompleteRewards";
    }
    // One set for all unlock keys of the tree, so an ability id may not appear under two of them.
    // It must be filled before the level rewards are checked.
    std::set<std::int32_t> skills;
    for (const auto& entry : talents->ActiveAbilities) {
        for (const auto& ability : entry.Value) {
            ASSERT_NE(ability, nullptr);
            EXPECT_TRUE(skills.insert(ability->AbilityId).second) << "ActiveAbilities: id " << ability->AbilityId << " twice";
            EXPECT_FALSE(ability->AbilityName.empty()) << "ActiveAbilities " << ability->AbilityId;
        }
    }
    for (const auto& [level, drops] : game->Game->LevelUpRewards) {
        for (const auto& drop : drops) {
            // Level rewards mix kinds of drops. Those that are not ability drops give a null cast
            // and are passed over; only the ability ids are looked up in the tree.
            if (const auto skill = std::dynamic_pointer_cast<ActiveAbilityDrop>(drop)) {
                EXPECT_TRUE(skills.count(skill->AbilityId.AbilityId)) << "LevelUpRewards[" << level << "]: skill "
                                                                      << skill->AbilityId.AbilityId;
            }
        }
    }
}

}  // namespace
}  // namespace Valdrenn::testing
