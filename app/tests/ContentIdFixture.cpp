// The fixture's design data, built in a unit of its own: its many records
// are constructed here only, not in each content id test unit.
#include "app/tests/ContentIdFixture.h"

#include "dimensions/DimensionStage.h"
#include "dimensions/parameters/OnlyAutoPlayDimensionParameter.h"

#include <array>
#include <string>

namespace Valdrenn::testing {

// The base SetUp runs first, because manager is inherited from that fixture and is used at the
// end. The records are filled completely and only then handed over; the members keep pointing at
// them, so a test can still edit an entry afterwards.
void ContentIdTest::SetUp() {
    GameDataFixture::SetUp();
    config = std::make_shared<GameManagerData>();
    config->Unit->FactionGroups = std::vector<FactionGroup>{{0, "Zero"}, {5, "Undead"}, {6, "Mutants"}};
    config->Unit->FocusGroups = std::vector<FocusGroup>(3);
    // Position and key differ on purpose: positions 0, 1 and 2 get the ids 0, 5 and 6, so using an
    // id as an index would not find the right group.
    for (int i : {0, 1, 2}) (*config->Unit->FocusGroups)[i].GroupId = std::array{0, 5, 6}[i];
    for (const char* guid : {"g5", "g6"}) {
        UnitData unit;
        unit.FriendlyName = std::string("Unit ") + guid;
        config->Unit->UnitDataList.emplace_back(guid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(unit));
    }
    config->Game->ExperienceBoostDatas = {XPBoostSaveData{0, "Zero", 1, 1}, XPBoostSaveData{5, "Double", 600, 1}};

    talent = std::make_shared<TalentTreeData>();
    // The ids are split over two unlock entries, so finding 6 means searching past the first one.
    // The blueprints and the reward sets below are split in the same way.
    talent->ActiveAbilities.emplace_back(LevelUnlock{}, MakeAll(&BaseAbilityTalentAction::AbilityId, {0, 5}));
    talent->ActiveAbilities.emplace_back(LevelUnlock{}, MakeAll(&BaseAbilityTalentAction::AbilityId, {6}));
    // Id 5 sits at position 1 of this list; the patch round trip test relies on that position.
    talent->PassiveAbilities.emplace_back(
        LevelUnlock{}, std::vector<std::shared_ptr<IPassiveTalentAction>>{Passive(0), Passive(5), Passive(6)});
    talent->ReferenceStatsPassives = {Passive(0), Passive(5), Passive(6)};
    UnlockAbilities runes;
    for (int id : {0, 5, 6}) runes.Abilities.emplace_back(LevelUnlock{}, Rune(id));
    talent->RuneActiveAbilities[VelkoActiveAbilityId(5)] = runes;

    craft = std::make_shared<CraftManagerData>();
    craft->DefaultBlueprints = MakeAll(&Blueprint::InternalBlueprintId, {0});
    craft->HelmetBlueprints = MakeAll(&Blueprint::InternalBlueprintId, {5});
    craft->StockBlueprints = MakeAll(&Blueprint::InternalBlueprintId, {6});

    shop = std::make_shared<ShopUIData>();
    shop->PetObjects = MakeAll(&PetData::PetId, {0, 5, 6});
    shop->SkinObjects = MakeAll(&SkinData::SkinIndex, {0, 5, 6});

    level = std::make_shared<LevelManagerData>();
    level->CollectTargetData = MakeAll(&CollectTargetData::CollectId, {0, 5, 6});
    level->HordeData = MakeAll(&HordeData::HordeId, {0, 5, 6});
    // The same node numbers occur in each of these regions, so a node is identified only by region
    // and number together: "3,7" is node 7 of region 3.
    for (int region : {0, 3, 5, 6}) {
        level->RegionData[region] = std::make_shared<RegionData>();
        level->RegionData[region]->QuestNodeDatas = MakeAll(&QuestNodeData::QuestNodeIdentifier, {0, 7});
    }
    level->RegionData[4] = std::make_shared<RegionData>();  // a region without a node list

    dimensions = std::make_shared<DimensionManagerData>();
    dimensions->DimensionBosses = MakeAll(&DimensionBoss::Id, {0, 5, 6});
    dimensions->DimensionStages = MakeAll(&DimensionStage::Id, {0, 5, 6});
    dimensions->DimensionDifficultyRewardSets[Rarities::Rare] = MakeAll(&DimensionRewardSet::Id, {0, 5});
    dimensions->DimensionDifficultyRewardSets[Rarities::Epic] = MakeAll(&DimensionRewardSet::Id, {6});
    // Placed before the filled group, so a search has to get past a group without parameters to
    // reach the ids.
    dimensions->MapParameterGroups.push_back(std::make_shared<MapParameterGroup>());  // no list
    auto group = std::make_shared<MapParameterGroup>();
    group->MapParameters = MakeAll(&MapParameters::Id, {0, 5, 6});
    // The null second reward is there for the round trip, which must write and read it without
    // dropping the entry.
    for (const auto& set : *group->MapParameters) {
        set->DropWeight = 2.5f;
        set->MainParameter = std::make_shared<OnlyAutoPlayDimensionParameter>();
        set->Rewards = {std::make_shared<OnlyAutoPlayDimensionParameter>(), nullptr};
    }
    dimensions->MapParameterGroups.push_back(group);
    dimensions->StageArtifacts[VelkoDimensionStageId{5}].Artifacts = MakeAll(&Artifact::ArtifactId, {0, 5, 6});
    // Hunters are keyed by name, so an empty string takes the place of key 0. The strings are
    // spelled out because MakeAll deduces Key from the list as well as from the member.
    dimensions->HunterDatas = MakeAll(&HunterData::Name, {std::string(), std::string("Victor")});

    for (const std::shared_ptr<GameData>& record : std::vector<std::shared_ptr<GameData>>{
             config, talent, craft, shop, level, dimensions})
        manager->InternalUpdate(record);
}

}  // namespace Valdrenn::testing
