// The rarity roll: magic find on the better rarities in battle, the table
// cache per source table, the fallback of an empty table; reward sizing.

#include "items/tests/GenerationFixture.h"

#include "abilities/itemeffects/ItemEffectKinds.h"
#include "battle/LevelManager.h"
#include "items/Blueprint.h"
#include "items/CraftManager.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/stages/Stage.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/GameObject.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/TimeSpan.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Cached rarity tables age by the device clock and live in a static of GameHelper, beyond a single
// test. Replacing the clock lets tests move time themselves; tests that reuse a source have to
// reset the cache.
class RarityRoll : public GenerationFixture {
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        clock = std::make_shared<engine::ManualDeviceClock>();
        scope = std::make_unique<engine::DeviceClock::Scope>(clock);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the manual clock is gone before the base
        // fixture cleans up.
        scope.reset();
        GenerationFixture::TearDown();
    }

    // The weight the cached table gives `rarity` (-1 when absent).
    static double CachedWeight(Rarities rarity)
    {
        // Reads what the last roll left behind, so a RandomRarity call has to come first to fill
        // the cache.
        for (const auto& entry : GameHelper::CachedDropTable().Table->Items)
            if (entry->Object == rarity) return entry->Weight;
        return -1;
    }

    void Advance(double seconds) { clock->SetUtcNow(clock->UtcNow() + engine::TimeSpan::FromSeconds(seconds)); }

    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> scope;
};

TEST_F(RarityRoll, MagicFindRaisesTheBetterRaritiesInBattleOnly)
{
    const auto source = RarityTable({{Rarities::Common, 10}, {Rarities::Rare, 10}, {Rarities::Epic, 10},
                                     {Rarities::Legendary, 10}, {Rarities::Mythic, 10}});
    // Magic find scales the weight by 1 + its value: 10 becomes 15 at 0.5 and 5 at -0.5. Rare
    // stays at 10 in each case, and outside battle the other weights do too. The legendary column
    // also serves Mythic.
    struct Case {
        bool battle;
        float mf;
        double rare, epic, legendary;
    } const cases[] = {
        {true, 0.5f, 10, 15, 15}, {false, 0.5f, 10, 10, 10}, {true, 0.0f, 10, 10, 10}, {true, -0.5f, 10, 5, 5},
    };
    for (const Case& c : cases) {
        // The cases share one source and the clock stands still, so without the reset the second
        // case would read the weights of the first.
        GameHelper::CachedDropTable() = {};
        ScriptedRandom rnd;
        rnd.doubles = {0.0};
        EXPECT_EQ(GameHelper::RandomRarity(source, rnd, [&] { return c.mf; }, c.battle), Rarities::Common);
        EXPECT_DOUBLE_EQ(CachedWeight(Rarities::Rare), c.rare);
        EXPECT_DOUBLE_EQ(CachedWeight(Rarities::Epic), c.epic);
        EXPECT_DOUBLE_EQ(CachedWeight(Rarities::Legendary), c.legendary);
        EXPECT_DOUBLE_EQ(CachedWeight(Rarities::Mythic), c.legendary);
    }
}

TEST_F(RarityRoll, ATableServesItsSourceFor600Seconds)
{
    const auto source = RarityTable({{Rarities::Common, 10}, {Rarities::Epic, 10}});
    const auto other = RarityTable({{Rarities::Rare, 1}});
    float mf = 0.5f;
    int reads = 0;
    // Passed as a function so the roll decides when to read magic find. Counting the calls shows
    // when a table is built.
    const auto magicFind = [&] { ++reads; return mf; };
    ScriptedRandom rnd;
    rnd.doubles = {0.0, 0.0, 0.0, 0.0, 0.0};

    GameHelper::RandomRarity(source, rnd, magicFind, true);
    EXPECT_EQ(reads, 1);
    mf = 3.0f;
    Advance(599.0);
    GameHelper::RandomRarity(source, rnd, magicFind, true);
    EXPECT_EQ(reads, 1) << "the cached table keeps the magic find of the moment it was built";
    // The first roll gave 10 * 1.5 = 15. The new value 3.0 would have given 40.
    EXPECT_DOUBLE_EQ(CachedWeight(Rarities::Epic), 15);

    EXPECT_EQ(GameHelper::RandomRarity(other, rnd, magicFind, true), Rarities::Rare);
    EXPECT_EQ(reads, 2) << "another source builds its own table";
    GameHelper::RandomRarity(source, rnd, magicFind, true);
    EXPECT_EQ(reads, 3) << "the cache holds one source only";
    // Coming back to the source builds it anew with the current magic find: 10 * (1 + 3) = 40.
    EXPECT_DOUBLE_EQ(CachedWeight(Rarities::Epic), 40);

    Advance(600.0);
    // Exactly 600 seconds after the last build the table has expired. Magic find is still read
    // once outside battle but no longer applied, so Epic returns to 10.
    GameHelper::RandomRarity(source, rnd, magicFind, false);
    EXPECT_EQ(reads, 4) << "after 600 s the table is built again";
    EXPECT_DOUBLE_EQ(CachedWeight(Rarities::Epic), 10);
}

TEST_F(RarityRoll, AnEmptyOrAbsentSourceYieldsCommon)
{
    ScriptedRandom rnd;
    // The 0.99 would reach the last entry of a filled table; with nothing to choose from, the roll
    // still ends at Common.
    rnd.doubles = {0.99, 0.5};
    EXPECT_EQ(GameHelper::RandomRarity(RarityTable({}), rnd, [] { return 1.0f; }, true), Rarities::Common);
    GameHelper::CachedDropTable() = {};
    EXPECT_EQ(GameHelper::RandomRarity(nullptr, rnd), Rarities::Common);
}

TEST_F(RarityRoll, MagicFindAppliesInBattlesOutsideTheArena)
{
    EXPECT_FALSE(GameHelper::MagicFindApplies()) << "no battle driver";
    // Three things must hold, and the steps add them one by one: a level manager, a battle in
    // progress, and a map whose mode is not Arena.
    auto* level = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    ASSERT_NE(LevelManager::Instance(), nullptr);
    level->CurrentMap = engine::Ref<Map>(engine::GameObject::Create("Map")->AddComponent<Map>());
    EXPECT_FALSE(GameHelper::MagicFindApplies()) << "a map without a running battle";
    level->IsInGame = true;
    for (const GameMode mode : {GameMode::Story, GameMode::Event, GameMode::Dimension, GameMode::SquadDimension,
                                GameMode::Dungeon}) {
        level->CurrentMap->GameMode = mode;
        EXPECT_TRUE(GameHelper::MagicFindApplies()) << static_cast<int>(mode);
    }
    level->CurrentMap->GameMode = GameMode::Arena;
    EXPECT_FALSE(GameHelper::MagicFindApplies());
}

TEST_F(RarityRoll, InventorySpaceOfRewards)
{
    Game().MaxDropsPerStage = 5;
    auto multi = std::make_shared<MultiRandomItemDrop>();
    multi->MinMaxDropAmount = {2, 4};
    const std::vector<std::shared_ptr<IDropable>> drops = {std::make_shared<ItemData>(),
                                                           std::make_shared<RandomItemDrop>(), multi,
                                                           std::make_shared<DropData>()};
    // The item and the single generator take 1 each and the multiple one its upper end of 4, which
    // makes 6; the plain drop data adds none. The flag in the next check adds MaxDropsPerStage, 6
    // + 5 = 11.
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(&drops, GameMode::Arena, false), 6);
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(&drops, std::nullopt, true), 11);
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(nullptr, std::nullopt, false), 0);
}

TEST_F(RarityRoll, EquippedAdditionalStageItemEffectsNeedSpaceOutsideTheExcludedModes)
{
    auto craft = manager->CraftManager();
    ASSERT_NE(craft, nullptr);
    auto extra = std::make_shared<Blueprint>();
    extra->InternalBlueprintId = 61;
    extra->ItemEffectAction = std::make_shared<AdditionalItemFromStageItemEffect>();
    auto plain = std::make_shared<Blueprint>();
    plain->InternalBlueprintId = 62;
    craft->DefaultBlueprints = {extra, plain};
    auto record = std::make_shared<InventorySaveData>();
    // Helmet and body link to blueprint 61, whose effect needs a slot for each equipped piece, so
    // the same blueprint counts twice. The barrel's blueprint has no effect, and an empty
    // equipment slot must not stop the count.
    ItemData helmet;
    helmet.BlueprintLinkId = 61;
    ItemData body;
    body.BlueprintLinkId = 61;
    ItemData barrel;
    barrel.BlueprintLinkId = 62;
    record->EquippedItems = std::map<ItemTypes, std::optional<ItemData>>{
        {ItemTypes::Helmet, helmet}, {ItemTypes::Body, body}, {ItemTypes::Barrel, barrel}, {ItemTypes::Stock, std::nullopt}};
    auto table = std::make_shared<InventoryDB>();
    table->SaveData(record);
    PlayerSaveData::Instance().Inventory().SetCurrentData(table);

    const std::vector<std::shared_ptr<IDropable>> drops = {std::make_shared<RandomItemDrop>()};
    Stage stage;
    stage.CompleteRewardList = drops;
    struct Case {
        std::optional<GameMode> mode;
        std::int32_t slots;  // one reward slot plus the two effects where they count
    };
    for (const Case& c : {Case{GameMode::Story, 3}, Case{GameMode::Event, 3}, Case{GameMode::Dimension, 3},
                          Case{GameMode::Arena, 1}, Case{GameMode::SquadDimension, 1}, Case{GameMode::Dungeon, 1},
                          Case{std::nullopt, 1}}) {
        const int mode = c.mode ? static_cast<int>(*c.mode) : -1;
        EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(&drops, c.mode, false), c.slots) << "drops, mode " << mode;
        // The overload for a stage takes a plain mode, so the case without one is skipped.
        if (c.mode) {
            EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(&stage, *c.mode), c.slots) << "stage, mode " << mode;
        }
    }
    EXPECT_EQ(GameHelper::GetRequiredInventorySpaceFromRewards(nullptr, GameMode::Story), 2) << "no stage: the effects";
    // The player data is a singleton that would carry the equipped items into later tests.
    PlayerSaveData::DestroyInstance();
}

TEST_F(RarityRoll, NoExperienceRequirementBeforeThePlayerDataLoads)
{
    // The curve holds a key of 1201, so the 0 shows that the missing player data decides and not
    // an empty curve.
    Game().XPCurveLevel = std::make_shared<AnimationCurve>(AnimationCurve{{{0, 1201, 0, 0}}});
    EXPECT_EQ(GameHelper::GetXpRequirement(10), 0);
}

}  // namespace
}  // namespace Valdrenn::testing
