// Table generators: currencies, lists, artifacts and blueprints within the
// copy limits of one batch, and chest pulls with their kind sets and their
// bound on failing pulls.

#include "items/RandomDrops.h"
#include "items/tests/GenerationFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "screens/shop/SkinData.h"
#include "framework/MersenneTwisterRandom.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "items/RandomItemDrop.h"
#include "rewards/RewardClaimSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace Valdrenn::testing {
namespace {

// Puts small hand-made tables into the live crafting, dimension and shop records and draws from
// them through the drop generators. The single generators come first, each drawing with a batch of
// drops already pulled, which counts against the copy limits. The chest tests then combine them: a
// chest picks a kind, asks the generator registered for that kind, and falls back to items when
// the kinds in its set cannot be pulled. Draws made directly and draws made through the claim
// settings share one seeded random source, so the order of calls within a test affects what later
// calls return.
class TableGenerators : public GenerationFixture {
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        craft = manager->CraftManager();
        dimensions = manager->DimensionManager();
        ASSERT_NE(craft, nullptr);
        ASSERT_NE(dimensions, nullptr);
        // The cases pull only the blueprints they add.
        for (auto* list : {&craft->DefaultBlueprints, &craft->HelmetBlueprints, &craft->BodyBlueprints, &craft->HandleBlueprints,
                 &craft->BarrelBlueprints, &craft->LoaderBlueprints, &craft->StockBlueprints}) {
            list->clear();
        }
        // The same generator object is shared, not copied, so pulls through the settings continue
        // the sequence that direct draws have begun.
        settings.Randomizer = random;
    }

    // Files each blueprint in the helmet list, whatever its item is; the slot a pull filters on
    // comes from the item's template. The returned pointer is the stored record itself, so a test
    // can change it after adding it.
    std::shared_ptr<Blueprint> AddBlueprint(std::int32_t id, std::int32_t itemId, Rarities rarity)
    {
        auto blueprint = std::make_shared<Blueprint>();
        blueprint->InternalBlueprintId = id;
        blueprint->ItemId = itemId;
        blueprint->Rarity = rarity;
        craft->HelmetBlueprints.push_back(blueprint);
        return blueprint;
    }

    // Creates the stage's entry on first use and appends to it on later calls. The record's load
    // step runs again after each append, so that it takes in the new artifact.
    std::shared_ptr<Artifact> AddArtifact(std::int32_t id, std::int32_t stage)
    {
        auto artifact = std::make_shared<Artifact>();
        artifact->ArtifactId = id;
        VelkoDimensionStageId stageId;
        stageId.DimensionStageId = stage;
        dimensions->StageArtifacts[stageId].Artifacts.push_back(artifact);
        dimensions->OnAllDataLoaded();
        return artifact;
    }

    // Makes a batch entry that shares nothing with the stored artifact but its id, so a match with
    // the batch has to go by id.
    static std::shared_ptr<ArtifactDrop> DropOf(std::int32_t id)
    {
        auto drop = std::make_shared<ArtifactDrop>();
        drop->ArtifactId = VelkoArtifactId(id);
        return drop;
    }

    std::shared_ptr<CraftManagerData> craft;
    std::shared_ptr<DimensionManagerData> dimensions;
    // The fixed seed gives each test the same sequence on every run, so the sets of seen ids below
    // do not vary by chance.
    std::shared_ptr<VelkoCore::MersenneTwisterRandom> random = std::make_shared<VelkoCore::MersenneTwisterRandom>(5);
    // This is a copy, so setting the randomizer in SetUp leaves the global settings as they were.
    RewardClaimSettings settings = RewardClaimSettings::Global();
};

TEST_F(TableGenerators, CurrencyAndListRolls)
{
    RandomCurrencyDrop currencies;
    EXPECT_EQ(currencies.RandomCurrency(*random), nullptr) << "an empty table gives none";
    auto gold = std::make_shared<Gold>(50);
    gold->CustomTag = "event";
    // The table has a single entry, so each roll must land on it and the checks below do not
    // depend on the seed.
    currencies.CurrencyDropRate->Add(std::shared_ptr<Currency>(gold), 1.0);
    const auto first = currencies.RandomCurrency(*random);
    const auto second = currencies.RandomCurrency(*random);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, gold) << "the table's own currency is never handed out";
    // Both results are still held, so different addresses prove that each roll makes its own copy.
    // Changing a pulled currency therefore cannot alter the table or an earlier pull.
    EXPECT_NE(first, second);
    EXPECT_NE(dynamic_cast<Gold*>(first.get()), nullptr);
    EXPECT_TRUE(first->Equals(*gold));
    EXPECT_EQ(first->Value, 50);

    RandomListDrop list;
    EXPECT_EQ(list.Random(*random), nullptr);
    auto slot = std::make_shared<InventorySlotDrop>();
    list.Drops->Add(std::shared_ptr<IDropable>(slot), 1.0);
    // Unlike the currency roll, this one hands out the table's own object, so a change to the
    // result also changes the table's entry.
    EXPECT_EQ(list.Random(*random), slot) << "the rolled dropable itself";
}

TEST_F(TableGenerators, ArtifactsSkipThoseOfTheBatchAndOtherStages)
{
    AddArtifact(1, 10);
    AddArtifact(2, 10);
    AddArtifact(3, 20);
    VelkoDimensionStageId stage;
    stage.DimensionStageId = 10;
    RandomArtifactDrop drop;
    std::set<std::int32_t> seen;
    // No batch is passed, so the draws are independent and an id may repeat; the set keeps which
    // ids occurred, not how often.
    for (int i = 0; i < 40; ++i) seen.insert(drop.RandomArtifact(*random, stage, nullptr)->ArtifactId);
    EXPECT_EQ(seen, (std::set<std::int32_t>{1, 2}));

    const DropableList batch = {DropOf(1)};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(drop.RandomArtifact(*random, stage, &batch)->ArtifactId, 2);
    const DropableList both = {DropOf(1), DropOf(2)};
    EXPECT_EQ(drop.RandomArtifact(*random, stage, &both), nullptr);
    EXPECT_FALSE(RandomArtifactDrop::CanPullArtifact(stage, &both));
    // Without a stage the search covers all stages. Artifacts 1 and 2 are in the batch, but
    // artifact 3 of stage 20 is not, so a pull remains possible.
    EXPECT_TRUE(RandomArtifactDrop::CanPullArtifact(std::nullopt, &both)) << "another stage still has one";
}

TEST_F(TableGenerators, BlueprintsRespectStackLimitsSlotsAndTheSummonKind)
{
    AddBlueprint(100, 1, Rarities::Rare);
    const auto epic = AddBlueprint(101, 1, Rarities::Epic);
    AddBlueprint(102, 2, Rarities::Legendary);
    AddBlueprint(103, 3, Rarities::Legendary);  // a Barrel template
    AddBlueprint(104, 0, Rarities::Legendary);  // no item: never available
    // Rare has no entry here, and blueprint 100 is still pulled at the end of this test, so a
    // missing limit does not block a first copy.
    craft->MaxBlueprintStackByRarity = {{Rarities::Epic, 3}, {Rarities::Legendary, 1}};

    const DropableList twice = {epic, epic};
    const DropableList thrice = {epic, epic, epic};
    // Two copies in the batch are below the Epic limit of 3, so one more fits; with three the
    // limit is reached and the answer turns to no.
    EXPECT_TRUE(RandomBlueprintDrop::CanPullBlueprint(std::nullopt, Rarities::Epic, &twice));
    EXPECT_FALSE(RandomBlueprintDrop::CanPullBlueprint(std::nullopt, Rarities::Epic, &thrice))
        << "three copies with the batch reach the Epic limit";
    EXPECT_FALSE(RandomBlueprintDrop::CanPullBlueprint(std::nullopt, Rarities::Mythic, nullptr));

    RandomBlueprintDrop ancient;
    ancient.SummonType = SummonTypes::Ancient;
    // Rare and Epic hold 80 of the 100 weight, yet neither may appear. Of the three Legendary
    // blueprints, 104 has no item, which leaves 102 and 103.
    ancient.BlueprintDropRate = RarityTable({{Rarities::Rare, 50}, {Rarities::Epic, 30}, {Rarities::Legendary, 20}});
    std::set<std::int32_t> seen;
    for (int i = 0; i < 60; ++i) {
        const auto blueprint = ancient.RandomBlueprint(*random, nullptr);
        ASSERT_NE(blueprint, nullptr);
        seen.insert(blueprint->InternalBlueprintId);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{102, 103})) << "Ancient clears Common, Rare and Epic";

    ancient.ItemType = ItemTypes::Helmet;
    // Blueprint 103 sits in the helmet list as well, but its item is a Barrel, so only 102 passes
    // the slot filter.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ancient.RandomBlueprint(*random, nullptr)->InternalBlueprintId, 102);
    // Index 2 is the third blueprint added, number 102. One copy in the batch already meets the
    // Legendary limit of 1.
    const DropableList legendaryHeld = {craft->HelmetBlueprints[2]};
    EXPECT_EQ(ancient.RandomBlueprint(*random, &legendaryHeld), nullptr)
        << "no Legendary left and the table has no Mythic entry";

    RandomBlueprintDrop unstable;
    unstable.SummonType = SummonTypes::Unstable;
    // The value 6 is not a single rarity and outweighs Rare by 100 to 1. If it could pass, 20
    // pulls would hardly all return the Rare blueprint.
    unstable.BlueprintDropRate = RarityTable({{Rarities::Rare, 1}, {static_cast<Rarities>(6), 100}});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(unstable.RandomBlueprint(*random, nullptr)->InternalBlueprintId, 100)
        << "a rarity combination never passes";
}

TEST_F(TableGenerators, ChestPullsFollowTheirKindSets)
{
    auto currency = std::make_shared<RandomCurrencyDrop>();
    currency->CurrencyDropRate->Add(std::shared_ptr<Currency>(std::make_shared<Scrap>(5)), 1.0);
    auto item = std::make_shared<RandomItemDrop>();
    // Equal bounds pin the item level to 10, so the level roll cannot make an item pull fail.
    item->ItemLevelRange = glm::ivec2(10, 10);
    auto blueprints = std::make_shared<RandomBlueprintDrop>();
    blueprints->SummonType = SummonTypes::Unstable;
    craft->ChestDropRandomDrop[SummonChestType::Ancient] = {{SummonChestDropType::Currency, currency},
                                                            {SummonChestDropType::Item, item},
                                                            {SummonChestDropType::Blueprint, blueprints}};
    auto sets = std::make_shared<VelkoCore::DropTable<SummonChestDropType>>();
    // Kinds are bit flags, so one table entry can offer several at once: 4 | 8 is 12. Item is not
    // among them, which is why items in the result show the fallback at work.
    sets->Add(static_cast<SummonChestDropType>(4 | 8), 1.0);  // Blueprint | Skin
    craft->ChestDropTypes[SummonChestType::Ancient] = sets;

    // Known from the start (the crafting record keeps its first blueprint
    // list); without an item it cannot be pulled yet.
    const auto later = AddBlueprint(200, 0, Rarities::Epic);

    RandomChestItemDrop chest;
    chest.ChestType = SummonChestType::Ancient;
    EXPECT_TRUE(chest.RandomChestDrops(settings, 0).empty());
    EXPECT_TRUE(chest.RandomChestDrops(settings, -3).empty());

    // Neither a blueprint nor a skin can be pulled: every pull is an item.
    DropableList drops = chest.RandomChestDrops(settings, 10);
    ASSERT_EQ(drops.size(), 10u);
    for (const auto& drop : drops) EXPECT_NE(dynamic_cast<ItemData*>(drop.get()), nullptr);

    // A blueprint can be pulled now, and only once (stack limit 1).
    later->ItemId = 1;
    // The limit of 1 is what ends the blueprint pulls: the first pull puts a copy into the batch,
    // and the second counts it and falls back to an item.
    craft->MaxBlueprintStackByRarity = {{Rarities::Epic, 1}};
    // Epic is the only entry, so the rarity roll always fits blueprint 200 and the first drop is
    // certain to be a blueprint.
    craft->BlueprintDropTable = RarityTable({{Rarities::Epic, 1}});
    drops = chest.RandomChestDrops(settings, 3);
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_NE(dynamic_cast<Blueprint*>(drops[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<ItemData*>(drops[1].get()), nullptr) << "the batch holds the only allowed copy";

    // A picked kind overrides the chest's sets. Those still offer only Blueprint and Skin, yet
    // each of the four pulls now gives currency.
    chest.SelectedPickerType = SummonChestDropType::Currency;
    drops = chest.RandomChestDrops(settings, 4);
    ASSERT_EQ(drops.size(), 4u);
    for (const auto& drop : drops) EXPECT_NE(dynamic_cast<Scrap*>(drop.get()), nullptr);
    EXPECT_NE(dynamic_cast<Scrap*>(chest.RandomChestDrop(settings).get()), nullptr);
    EXPECT_EQ(chest.GetRuntimeTooltipLeft(), "RandomChestItemDrop");
}

TEST_F(TableGenerators, ChestPullsThatKeepFailingStopAtTheirBound)
{
    auto failing = std::make_shared<RandomItemDrop>();
    failing->ItemLevelRange = glm::ivec2(90, 90);
    // Level and slot together leave no template to choose from, so this generator gives nothing
    // however often it is asked. Only the bound on pulls ends the loop.
    failing->ItemTypes = ItemTypes::Helmet;  // no Helmet template drops at 90
    craft->ChestDropRandomDrop[SummonChestType::Common] = {{SummonChestDropType::Item, failing}};
    RandomChestItemDrop chest;
    chest.ChestType = SummonChestType::Common;

    struct Case {
        const char* what;
        std::optional<SummonChestDropType> picked;
    } const cases[] = {
        {"a picked kind whose generator gives none", SummonChestDropType::Item},
        {"no kind set left while the item generator fails", std::nullopt},
    };
    for (const Case& c : cases) {
        // The capture is renewed for each case, so the error has to be logged by both ways of
        // failing and not just by the first.
        engine::LogCapture log;
        chest.SelectedPickerType = c.picked;
        EXPECT_TRUE(chest.RandomChestDrops(settings, 2).empty()) << c.what;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "[RandomChestItemDrop] 16 pulls gave nothing")) << c.what;
    }
}

TEST_F(TableGenerators, ChestSkinAndPetPullsUseTheirGenerators)
{
    auto shop = manager->ShopUI();
    ASSERT_NE(shop, nullptr);
    auto skin = std::make_shared<SkinData>();
    skin->SkinIndex = 3;
    skin->Rarity = Rarities::Epic;
    skin->CanPullNewFromAirDrop = true;
    shop->SkinObjects = {skin};
    // Two copies are allowed, and the batch counts towards them: the first pull finds none, the
    // second finds one, and the third finds two and is refused.
    shop->SkinCanPullMaxDupeCount = 2;
    auto item = std::make_shared<RandomItemDrop>();
    item->ItemLevelRange = glm::ivec2(10, 10);
    craft->ChestDropRandomDrop[SummonChestType::Ancient] = {{SummonChestDropType::Item, item},
                                                            {SummonChestDropType::Blueprint, std::make_shared<RandomBlueprintDrop>()},
                                                            {SummonChestDropType::Skin, std::make_shared<RandomSkinDrop>()},
                                                            {SummonChestDropType::Pet, std::make_shared<RandomPetDrop>()}};
    auto sets = std::make_shared<VelkoCore::DropTable<SummonChestDropType>>();
    // The three flags add up to 28. The blueprint lists were emptied in SetUp, so that kind drops
    // out of the choice.
    sets->Add(static_cast<SummonChestDropType>(4 | 8 | 16), 1.0);  // Blueprint | Skin | Pet
    craft->ChestDropTypes[SummonChestType::Ancient] = sets;

    RandomChestItemDrop chest;
    chest.ChestType = SummonChestType::Ancient;
    // No blueprint and no pet can be pulled; the skin can, twice (a new
    // copy, then one more within the limit counting the batch).
    const DropableList drops = chest.RandomChestDrops(settings, 4);
    ASSERT_EQ(drops.size(), 4u);
    for (std::size_t i = 0; i < drops.size(); ++i) {
        SCOPED_TRACE(i);
        // The order is certain and not a matter of luck: while the skin is available it is the
        // only kind in the set that can be pulled, so it fills places 0 and 1, and items fill 2
        // and 3.
        if (i < 2) {
            const auto* pulled = dynamic_cast<SkinDrop*>(drops[i].get());
            ASSERT_NE(pulled, nullptr);
            EXPECT_EQ(pulled->GetSkinId().SkinId, 3);
        } else {
            EXPECT_NE(dynamic_cast<ItemData*>(drops[i].get()), nullptr) << "the skin is at its limit in the batch";
        }
    }
}

}  // namespace
}  // namespace Valdrenn::testing
