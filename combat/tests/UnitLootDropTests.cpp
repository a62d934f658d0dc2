// The kill reward, continued: currencies fitted to the level with their coin
// burst, conditional and empty entries, blueprints, and the deaths that pay it.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/particles/VelkoParticle.h"
#include "combat/tests/UnitLootFixture.h"
#include "items/Blueprint.h"
#include "items/ConditionalDropable.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/RandomDrops.h"
#include "platform/media/ParticleSystem.h"

namespace Valdrenn::testing::unit_loot {
namespace {

// Both curves must name the kind before the range is replaced. Gold has both and becomes 100..200,
// since 100.9 and 200.5 lose their fractions. Scrap and MutatedCoin have one each and keep the
// range they were made with.
TEST_F(UnitLootTest, ACurrencyIsFittedToTheLevelByTheCurvesOfItsExactKind)
{
    // The keys sit at 10 because Looter makes units of level 10, so each curve is read exactly at
    // a key.
    levels->EnemyCurrencyCurveMin = {{"Gold", Curve({{10, 100.9f}})}, {"Scrap", Curve({{10, 1}})}};
    levels->EnemyCurrencyCurveMax = {{"Gold", Curve({{10, 200.5f}})}, {"MutatedCoin", Curve({{10, 9}})}};
    struct Case {
        const char* name;
        std::shared_ptr<IDropable> rolled;
        glm::ivec2 range;
    };
    auto scrap = std::make_shared<Scrap>();
    scrap->MinMaxValue = {1, 2};
    auto coin = std::make_shared<MutatedCoin>();
    coin->MinMaxValue = {3, 4};
    auto table = std::make_shared<RandomCurrencyDrop>();
    // A currency nested in a table has to be fitted too. The single entry makes the inner roll
    // certain.
    table->CurrencyDropRate->Add(std::shared_ptr<Currency>(GoldTemplate({1, 2})), 1.0);
    const Case cases[] = {
        {"gold, both curves (truncated)", GoldTemplate({1, 2}), {100, 200}},
        {"gold from a currency table", table, {100, 200}},
        {"only a minimum curve", scrap, {1, 2}},
        {"only a maximum curve", coin, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GrantedCurrency is a sum over everything the hero received, so without this the amounts
        // of earlier cases would be added in.
        ClearGranted();
        Collected().clear();
        Drops(c.rolled);
        Looter()->DropRandomItem();
        ASSERT_EQ(Collected().size(), 1u);
        const auto granted = std::dynamic_pointer_cast<Currency>(Collected()[0]);
        ASSERT_NE(granted, nullptr);
        EXPECT_NE(granted, c.rolled) << "a copy, never the design-data template";
        EXPECT_EQ(granted->MinMaxValue, c.range);
        EXPECT_EQ(GrantedCurrency(), granted->GetValue()) << "the recorded currency is the one granted";
    }
    // In the table case c.rolled is the table and not the gold, so the pointer check above says
    // nothing about the inner template. Its untouched range shows that the fitting was done on a
    // copy.
    EXPECT_EQ(table->CurrencyDropRate->Items[0]->Object->MinMaxValue, glm::ivec2(1, 2));
}

// The amount's place in its range, α from 0 to 1, picks a point in the emission range, and the
// result is held within 0..8. For 150 in 100..200, α is 0.5, and halfway through 2..6 is 4.
TEST_F(UnitLootTest, TheCoinBurstFollowsTheRolledAmountAndStaysAtMostEight)
{
    struct Case {
        std::int32_t amount;
        glm::ivec2 range;
        glm::ivec2 emission;
        std::int32_t burst;
    };
    // The width of the full 32-bit range is 4294967295, which does not fit in an int32, so the
    // last case fails if the subtraction is done in that type.
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {150, {100, 200}, {2, 6}, 4},
        {100, {100, 200}, {3, 5}, 3},
        {200, {100, 200}, {0, 20}, 8},   // a maximal roll on a range above 8
        {250, {100, 200}, {0, 4}, 4},    // above the range: α clamped to 1
        {50, {100, 200}, {1, 4}, 1},     // below it: α clamped to 0
        {7, {7, 7}, {3, 9}, 3},          // equal ends: α = 0
        {150, {100, 200}, {-9, -2}, 0},  // never negative
        {hi, {lo, hi}, {0, 100}, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnitLoot::CoinBurstCount(c.amount, c.range, c.emission), c.burst)
            << c.amount << " in " << c.range.x << ".." << c.range.y;
    }
    // Truncation goes toward zero, so -3.9 gives -3 where rounding down would give -4.
    EXPECT_EQ(UnitLoot::Truncate(3.9f), 3);
    EXPECT_EQ(UnitLoot::Truncate(-3.9f), -3);
    // NaN, infinity and 3e9, which is above 2147483647, have no int32 value. Converting them
    // directly is undefined behaviour in C++, hence the empty result.
    EXPECT_EQ(UnitLoot::Truncate(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(UnitLoot::Truncate(std::numeric_limits<float>::infinity()), std::nullopt);
    EXPECT_EQ(UnitLoot::Truncate(3e9f), std::nullopt);
}

// Follows one gold drop from the fitted range to the particles: the amount rolled for the burst
// must be the amount granted, and the burst count must be computed from it.
TEST_F(UnitLootTest, ACoinBurstRollsTheAmountAndRisesAtTheUpperChest)
{
    levels->EnemyCurrencyCurveMin = {{"Gold", Curve({{10, 100}})}};
    levels->EnemyCurrencyCurveMax = {{"Gold", Curve({{10, 200}})}};
    levels->CurrencyDropParticle = {{"Gold", AssetReference{kCoinsGuid}}};
    // The range is wide enough to reach the cap: a roll of 150 gives 2 + 0.5 * 28 = 16, which is
    // held at 8, while a roll of 100 gives 2.
    levels->CurrencyDropEmissionMinMaxRange = {{"Gold", {2, 30}}};
    Drops(GoldTemplate({1, 2}));
    LootUnit* unit = Looter({3.0f, 0.0f, 4.0f});
    unit->DropRandomItem();

    ASSERT_EQ(Collected().size(), 1u);
    const auto granted = std::dynamic_pointer_cast<Currency>(Collected()[0]);
    ASSERT_NE(granted, nullptr);
    // Value is read directly here, and GetValue is left to the end, where it has to return the
    // same amount.
    EXPECT_EQ(GrantedCurrency(), granted->Value) << "the hero is given the rolled amount";
    EXPECT_TRUE(granted->Rolled()) << "the burst rolls the amount, the grant keeps it";
    EXPECT_GE(granted->Value, 100);
    EXPECT_LE(granted->Value, 200);

    engine.StepFrames(3);  // the pool delivers on a later frame
    const auto* coins = engine::Object::FindObjectOfType<DefaultVelkoParticle>();
    ASSERT_NE(coins, nullptr);
    // Looter puts the upper chest 1.5 above the unit's position, so a unit at (3, 0, 4) has its
    // burst at (3, 1.5, 4).
    EXPECT_EQ(coins->transform()->position(), glm::vec3(3.0f, 1.5f, 4.0f));
    EXPECT_EQ(coins->transform()->rotation(), glm::quat(1, 0, 0, 0));
    // The coin prefab keeps its particle system on a child object, not on the root that carries
    // the DefaultVelkoParticle.
    const auto* system = coins->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    // The expected count uses the fitted range 100..200. Against the template's 1..2, any granted
    // amount would clamp α to 1.
    EXPECT_EQ(system->burstCount, UnitLoot::CoinBurstCount(granted->Value, {100, 200}, {2, 30}));
    EXPECT_EQ(granted->GetValue(), granted->Value) << "no second roll";
}

// With a player level of 0 and a condition value of 1, GreaterThanOrEqual fails and LessThan
// holds, so the operator alone decides each half of the test.
TEST_F(UnitLootTest, TheRollSkipsConditionalEntriesThatDoNotHold)
{
    // Without player data the player level reads 0.
    const auto conditional = [](ConditionalDropable::ConditionalOperatorType op) {
        auto entry = std::make_shared<ConditionalDropable>();
        entry->ConditionType = ConditionalDropable::ConditionalCheckType::PlayerLevel;
        entry->OperatorType = op;
        entry->ConditionValue = 1;
        entry->DropObjectReference = GoldTemplate({9, 9});
        return entry;
    };
    auto failing = conditional(ConditionalDropable::ConditionalOperatorType::GreaterThanOrEqual);
    // At 1000 to 1, a roll that did not skip the failing entry would almost surely pick it at
    // least once in five kills.
    levels->EnemyDropTableNew->Add(std::shared_ptr<IDropable>(failing), 1000.0);
    levels->EnemyDropTableNew->Add(std::shared_ptr<IDropable>(GoldTemplate({3, 3})), 1.0);
    const double designWeight = levels->EnemyDropTableNew->Items[0]->NormalizedWeight;
    // Five drops are expected although the fixture sets MaxDropsPerStage to 2, so that limit must
    // not hold back currency.
    for (int i = 0; i < 5; ++i) Looter()->DropRandomItem();
    ASSERT_EQ(Collected().size(), 5u);
    for (const auto& drop : Collected()) {
        auto* currency = dynamic_cast<Currency*>(drop.get());
        ASSERT_NE(currency, nullptr);
        EXPECT_EQ(currency->GetValue(), 3);
    }
    EXPECT_EQ(GrantedCurrency(), 5 * 3);
    EXPECT_DOUBLE_EQ(levels->EnemyDropTableNew->Items[0]->NormalizedWeight, designWeight)
        << "the design table is not rewritten";

    // A holding one is recorded as rolled; the claim resolves it.
    Collected().clear();
    auto holding = conditional(ConditionalDropable::ConditionalOperatorType::LessThan);
    Drops(holding);
    Looter()->DropRandomItem();
    ASSERT_EQ(Collected().size(), 1u);
    // Compares pointers: the conditional entry itself is recorded, not the gold it refers to.
    EXPECT_EQ(Collected()[0], holding);
}

// Three ways to get nothing are tried: a null entry, a NullDrop and no table at all. An XpDrop
// then shows that a kind which is neither item nor currency is still recorded.
TEST_F(UnitLootTest, EmptyOutcomesDropNothingAndOtherKindsAreRecordedAsRolled)
{
    for (const std::shared_ptr<IDropable>& nothing :
         {std::shared_ptr<IDropable>(), std::shared_ptr<IDropable>(std::make_shared<NullDrop>())}) {
        Drops(nothing);
        Looter()->DropRandomItem();
    }
    levels->EnemyDropTableNew.reset();
    Looter()->DropRandomItem();
    EXPECT_TRUE(Collected().empty());

    // Drops writes into the existing table, so a new one has to be in place before the next call.
    levels->EnemyDropTableNew = std::make_shared<DropableTable>();
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 5;
    Drops(xp);
    Looter()->DropRandomItem();
    ASSERT_EQ(Collected().size(), 1u);
    EXPECT_EQ(Collected()[0], xp);
    EXPECT_EQ(GrantedItems(), 0u);
    EXPECT_EQ(GrantedCurrency(), 0);
}

// The drop names only a summon type and a rarity, and the blueprint itself is looked up in the
// crafting data. The same drop is rolled twice, before and after a match exists, so the data makes
// the difference.
TEST_F(UnitLootTest, ABlueprintIsRecordedForTheClaimButNotGranted)
{
    auto drop = std::make_shared<RandomBlueprintDrop>();
    drop->SummonType = SummonTypes::Unstable;
    drop->BlueprintDropRate = std::make_shared<VelkoCore::DropTable<Rarities>>();
    // The only rarity in the table, so the roll must come out Mythic and match the blueprint added
    // below.
    drop->BlueprintDropRate->Add(Rarities::Mythic, 1.0);
    Drops(drop);
    Looter()->DropRandomItem();  // the crafting record holds no blueprint yet
    EXPECT_TRUE(Collected().empty()) << "a roll that finds none records nothing";

    auto craft = std::make_shared<CraftManagerData>();
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = 7;
    blueprint->ItemId = 1;
    blueprint->Rarity = Rarities::Mythic;
    craft->HelmetBlueprints.push_back(blueprint);
    dataManager->InternalUpdate(craft);
    Looter()->DropRandomItem();
    ASSERT_EQ(Collected().size(), 1u);
    const auto* recorded = dynamic_cast<const Blueprint*>(Collected()[0].get());
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->InternalBlueprintId, 7);
    EXPECT_EQ(GrantedItems(), 0u);
    EXPECT_EQ(GrantedCurrency(), 0);
}

TEST_F(UnitLootTest, WithoutAHeroDropsAreRecordedButNotGranted)
{
    // The fixture's hero object still exists; it is just no longer the player's hero.
    driver.SetPlayerHero(nullptr);
    Drops(GoldTemplate({4, 4}));
    Looter()->DropRandomItem();
    // Reads the hero directly because the Granted helpers return 0 when there is no player hero,
    // which would prove nothing here.
    EXPECT_TRUE(hero->CurrencyReceived.empty()) << "the hero outside the battle is given nothing";
    EXPECT_EQ(hero->XpToGain, 0);
    ASSERT_EQ(Collected().size(), 1u);
}

// Three kills share one set of totals: a fatal hit, a Kill that asks for the rewards and a Kill
// that declines them. The first two pay, so each total is twice that of a single kill.
TEST_F(UnitLootTest, KillsByAHitAndByKillPayTheSame)
{
    Drops(GoldTemplate({6, 6}));
    LootUnit* hit = Looter();
    HitInfo blow;
    // Ten times the looter's health of 100, so one blow is enough.
    blow.AmountDamage = 1000;
    blow.Attacker = engine::Ref<Unit>(hero);
    hit->Damage(blow);
    ASSERT_FALSE(hit->IsAlive());

    LootUnit* killed = Looter();
    // With both flags off, only the arguments of Kill can make this unit pay.
    killed->CanDropLoot = false;
    killed->CanDropExp = false;
    killed->Kill(true, true, false);

    LootUnit* spared = Looter();
    // The reverse case: Looter turned both flags on, yet the false arguments hold the rewards
    // back.
    spared->Kill(false, false, false);

    // Hero and looter are both level 10, so the penalty curve is read at 0 and gives 1, leaving
    // the full 100 for each kill.
    EXPECT_EQ(GrantedExperience(), 2 * 100);
    EXPECT_EQ(GrantedCurrency(), 2 * 6);
    EXPECT_EQ(Collected().size(), 2u);
    EXPECT_FALSE(killed->CanDropLoot) << "Kill puts the flags back";
}

}  // namespace
}  // namespace Valdrenn::testing::unit_loot
