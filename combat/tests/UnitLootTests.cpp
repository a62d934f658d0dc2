// The kill reward: experience through the kill, penalty and trial factors,
// the enemy drop table's roll and what each kind of drop does (pickups, the
// stage's item limit, currencies fitted to the level with their coin burst,
// blueprints, conditional entries), and the deaths that pay it.
#include "combat/units/UnitLoot.h"

#include "app/GameDataRecords.h"
#include "app/GameManagerData.h"
#include "battle/LevelManager.h"
#include "combat/particles/VelkoParticle.h"
#include "combat/tests/UnitFixture.h"
#include "items/Blueprint.h"
#include "items/ConditionalDropable.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "items/ItemPrefabData.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/pickup/ItemDropHolder.h"
#include "platform/engine/assets/Asset.h"
#include "platform/media/Audio.h"
#include "platform/media/ParticleSystem.h"
#include "ui/MusicManager.h"

#include <limits>

namespace Valdrenn::testing {
namespace {

using DropableTable = VelkoCore::DropTable<std::shared_ptr<IDropable>>;

constexpr const char* kLooterGuid = "guid-looter";
constexpr const char* kCoinsGuid = "guid-coins";

// A unit with the real kill reward, callable directly.
class LootUnit : public Unit {
public:
    using Unit::DropRandomItem;
};

// Records what the hero was given.
class LootBattle : public FakeBattle {
public:
    std::vector<std::int32_t> experience;
    std::vector<std::shared_ptr<ItemData>> items;
    std::vector<std::shared_ptr<Currency>> currencies;
    std::optional<float> trial;
    const ItemDropHolder* pickupTemplate = nullptr;
    void AddHeroExperience(std::int32_t amount) override { experience.push_back(amount); }
    void AddHeroItem(const std::shared_ptr<ItemData>& item) override { items.push_back(item); }
    void AddHeroCurrency(const std::shared_ptr<Currency>& currency) override { currencies.push_back(currency); }
    std::optional<float> TrialExperienceMultiplier() override { return trial; }
    const ItemDropHolder* ItemDropHolderPrefab() override { return pickupTemplate; }
};

AnimationCurve Curve(std::initializer_list<std::pair<float, float>> points)
{
    AnimationCurve curve;
    for (const auto& [time, value] : points) curve.keys.push_back({time, value, 0, 0});
    return curve;
}

std::shared_ptr<Gold> GoldTemplate(glm::ivec2 range)
{
    auto gold = std::make_shared<Gold>();
    gold->Type = Currency::DropType::MinMax;
    gold->MinMaxValue = range;
    return gold;
}

std::shared_ptr<RandomItemDrop> HelmetDrop(Rarities rarity)
{
    auto drop = std::make_shared<RandomItemDrop>();
    drop->ItemId = 1;
    drop->ItemTypes = ItemTypes::Helmet;
    drop->Rarity = rarity;
    drop->ItemLevelRange = glm::ivec2(10, 10);
    return drop;
}

class UnitLootTest : public UnitTest {
protected:
    UnitLootTest()
    {
        UnitData looter;
        looter.FriendlyName = "Looter";
        // Evaluated at its keys only, where a curve gives the key's value exactly.
        looter.ExperiencePerKillCurve = Curve({{10, 100}, {20, 300}});
        configuration->Unit->UnitDataList.emplace_back(kLooterGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(looter));
        configuration->Game->MaxDropsPerStage = 2;
        configuration->Game->MaxItemLevel = 100;
        AddHelmetTemplate();
        levels->ExperienceKillPenaltyCurve = Curve({{-5, 0.5f}, {0, 1}, {5, 2}});
        levels->EnemyDropTableNew = std::make_shared<DropableTable>();
        engine::AssetCatalog::RegisterTemplate(kCoinsGuid, "Fx/Coins", engine::Prefab("Coins", [](engine::GameObject& root) {
            root.AddComponent<DefaultVelkoParticle>();
            engine::GameObject::Create("System", root.transform())->AddComponent<engine::ParticleSystem>();
        }));

        levelManager = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        levelManager->CurrentMap = std::make_shared<Map>();
        levelManager->CurrentMap->CurrentStage = std::make_shared<MapStage>();

        hero = MakeUnit("Hero");
        hero->Level = 10;
        lootBattle.playerHero = hero;
        engine.StepFrames(3);
    }
    ~UnitLootTest() override { ItemDropHolder::DropsOnGround().clear(); }

    void AddHelmetTemplate()
    {
        GameHelper::CachedDropTable() = {};
        auto& items = *configuration->Item;
        auto prefab = std::make_shared<ItemPrefabData>();
        prefab->Id = 1;
        prefab->Name = "Cap";
        prefab->ItemType = ItemTypes::Helmet;
        prefab->CanDrop = true;
        prefab->MinMaxItemLevel = {1, 100};
        prefab->MainStat = std::make_shared<MainStat>();
        prefab->MainStat->MainStatType = MainStat::MainStatTypes::Health;
        prefab->MainStat->MinMaxValue = {10, 20};
        items.Items[ItemTypes::Helmet].push_back(prefab);
        items.CachedItemDict.clear();
        items.EnemyUnitItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        items.EnemyUnitItemRarityDropTable->Add(Rarities::Common, 1.0);
        items.EnemyUnitItemRarityDropTable->Add(Rarities::Mythic, 1.0);
    }

    // A living enemy at level 10 that may drop loot and experience.
    LootUnit* Looter(const glm::vec3& at = {3.0f, 0.0f, 4.0f})
    {
        auto* object = engine::GameObject::Create("Looter");
        object->transform()->SetPosition(at);
        auto* unit = object->AddComponent<LootUnit>();
        unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kLooterGuid));
        unit->Level = 10;
        unit->CanDropLoot = true;
        unit->CanDropExp = true;
        unit->LastUpperChestTransformPosition = at + glm::vec3(0.0f, 1.5f, 0.0f);
        unit->UnitStats.MaxHealth = 100;
        unit->Health()->SetValue(100);
        return unit;
    }

    // The enemy drop table holds only `drop`.
    void Drops(std::shared_ptr<IDropable> drop)
    {
        levels->EnemyDropTableNew->Items.clear();
        levels->EnemyDropTableNew->Add(std::move(drop), 1.0);
    }

    std::vector<std::shared_ptr<IDropable>>& Collected() { return levelManager->CollectedItems; }

    LootBattle lootBattle;
    VelkoCore::ScopedSeam<IUnitBattleContext> lootInstalled{lootBattle};
    LevelManager* levelManager = nullptr;
    TestUnit* hero = nullptr;
};

TEST_F(UnitLootTest, ExperienceFollowsTheKillCurveThePenaltyAndTheTrial)
{
    struct Case {
        const char* name;
        std::int32_t level;
        std::optional<std::int32_t> heroGear;  // none: no hero
        bool penaltyCurve;
        std::optional<float> trial;
        bool canDropExp;
        std::optional<std::int32_t> granted;
    };
    const Case cases[] = {
        {"same level", 10, 10, true, std::nullopt, true, 100},
        {"hero five levels above", 10, 15, true, std::nullopt, true, 50},
        {"hero five levels below", 10, 5, true, std::nullopt, true, 200},
        {"no penalty curve", 10, 15, false, std::nullopt, true, 100},
        {"trial multiplier", 20, 20, true, 1.5f, true, 450},
        {"truncated", 10, 10, true, 0.333f, true, 33},
        {"no hero", 10, std::nullopt, true, std::nullopt, true, std::nullopt},
        {"experience not allowed", 10, 10, true, std::nullopt, false, std::nullopt},
    };
    const auto penalty = levels->ExperienceKillPenaltyCurve;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lootBattle.experience.clear();
        TestUnit* caseHero = nullptr;
        if (c.heroGear) {
            caseHero = MakeUnit("CaseHero");
            caseHero->Level = *c.heroGear;  // no items: the gear level is the level
        }
        lootBattle.playerHero = caseHero;
        lootBattle.trial = c.trial;
        levels->ExperienceKillPenaltyCurve = c.penaltyCurve ? penalty : std::nullopt;
        LootUnit* unit = Looter();
        unit->Level = c.level;
        unit->CanDropExp = c.canDropExp;
        unit->DropRandomItem();
        if (c.granted) {
            EXPECT_EQ(lootBattle.experience, std::vector<std::int32_t>{*c.granted});
        } else {
            EXPECT_TRUE(lootBattle.experience.empty());
        }
    }
}

TEST_F(UnitLootTest, APlayerControlledUnitGivesNothing)
{
    Drops(GoldTemplate({5, 5}));
    LootUnit* unit = Looter();
    unit->PlayerControlled = true;
    unit->DropRandomItem();
    EXPECT_TRUE(lootBattle.experience.empty());
    EXPECT_TRUE(lootBattle.currencies.empty());
    EXPECT_TRUE(Collected().empty());
}

TEST_F(UnitLootTest, NoLootWithoutPermissionOrOnASimulatedStage)
{
    Drops(GoldTemplate({5, 5}));
    LootUnit* refused = Looter();
    refused->CanDropLoot = false;
    refused->DropRandomItem();
    levelManager->CurrentMap->CurrentStage->Simulation = true;
    Looter()->DropRandomItem();

    EXPECT_EQ(lootBattle.experience, (std::vector<std::int32_t>{100, 100})) << "experience is still given";
    EXPECT_TRUE(lootBattle.currencies.empty());
    EXPECT_TRUE(Collected().empty());
}

TEST_F(UnitLootTest, AnItemFallsAsAPickupIsGrantedAndRecorded)
{
    auto* templateObject = engine::GameObject::Create("PickupTemplate");
    auto* pickupTemplate = templateObject->AddComponent<ItemDropHolder>();
    templateObject->SetActive(false);
    lootBattle.pickupTemplate = pickupTemplate;

    engine::AudioSource::ClearLog();
    auto* music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    music->OneShotAudioSource =
        engine::Ref<engine::AudioSource>(engine::GameObject::Create("OneShot")->AddComponent<engine::AudioSource>());
    const std::unique_ptr<engine::AudioClip> mythic = engine::AudioClip::Make("mythic", 1.0f);
    music->MythicAudio = engine::Ref<engine::AudioClip>(mythic.get());
    // Mythic items exist only for templates with a mythic blueprint.
    auto craft = std::make_shared<CraftManagerData>();
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->ItemId = 1;
    blueprint->Rarity = Rarities::Mythic;
    craft->HelmetBlueprints.push_back(blueprint);
    dataManager->InternalUpdate(craft);

    struct Case {
        Rarities rarity;
        std::size_t sounds;
    };
    for (const Case c : {Case{Rarities::Common, 0}, Case{Rarities::Mythic, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.rarity));
        engine::AudioSource::ClearLog();
        ItemDropHolder::DropsOnGround().clear();
        Collected().clear();
        lootBattle.items.clear();
        Drops(HelmetDrop(c.rarity));
        Looter({3.0f, 0.0f, 4.0f})->DropRandomItem();

        ASSERT_EQ(lootBattle.items.size(), 1u);
        const std::shared_ptr<ItemData> item = lootBattle.items[0];
        EXPECT_EQ(item->Rarity, c.rarity);
        ASSERT_EQ(Collected().size(), 1u);
        EXPECT_EQ(Collected()[0], item);
        ASSERT_EQ(ItemDropHolder::DropsOnGround().size(), 1u);
        const ItemDropHolder* pickup = ItemDropHolder::DropsOnGround()[0].get();
        ASSERT_NE(pickup, nullptr);
        EXPECT_TRUE(pickup->gameObject()->activeSelf());
        EXPECT_EQ(pickup->transform()->position(), glm::vec3(3.0f, 0.0f, 4.0f));
        ASSERT_TRUE(pickup->Item().has_value());
        EXPECT_EQ(pickup->Item()->ItemId, 1);
        ASSERT_EQ(engine::AudioSource::log().size(), c.sounds);
        if (c.sounds > 0) {
            EXPECT_EQ(engine::AudioSource::log()[0].clipId, "mythic");
            EXPECT_FLOAT_EQ(engine::AudioSource::log()[0].volume, 1.0f);
        }
    }
}

TEST_F(UnitLootTest, TheStageItemLimitStopsItemsButNotCurrencies)
{
    Collected() = {std::make_shared<ItemData>(), GoldTemplate({1, 1}), std::make_shared<ItemData>()};
    Drops(HelmetDrop(Rarities::Common));
    Looter()->DropRandomItem();
    EXPECT_TRUE(lootBattle.items.empty()) << "two items recorded, the limit is two";
    EXPECT_EQ(Collected().size(), 3u);

    Drops(GoldTemplate({7, 7}));
    Looter()->DropRandomItem();
    ASSERT_EQ(lootBattle.currencies.size(), 1u);
    EXPECT_EQ(lootBattle.currencies[0]->GetValue(), 7);
    EXPECT_EQ(Collected().size(), 4u);
}

TEST_F(UnitLootTest, AMultiItemRollStopsPlacingAtTheLimit)
{
    auto* templateObject = engine::GameObject::Create("PickupTemplate");
    lootBattle.pickupTemplate = templateObject->AddComponent<ItemDropHolder>();
    templateObject->SetActive(false);
    configuration->Game->MaxDropsPerStage = 3;
    Collected() = {std::make_shared<ItemData>()};

    auto multi = std::make_shared<MultiRandomItemDrop>();
    auto entry = std::make_shared<DropDataInt>();
    entry->Value = 4;
    entry->ItemId = 1;
    entry->ItemTypes = ItemTypes::Helmet;
    entry->Rarity = Rarities::Common;
    entry->ItemLevelRange = glm::ivec2(10, 10);
    multi->GuaranteedDrops->push_back(entry);
    Drops(multi);
    Looter()->DropRandomItem();

    EXPECT_EQ(lootBattle.items.size(), 2u) << "four rolled, room for two";
    EXPECT_EQ(Collected().size(), 3u);
    EXPECT_EQ(ItemDropHolder::DropsOnGround().size(), 2u);
}

TEST_F(UnitLootTest, ACurrencyIsFittedToTheLevelByTheCurvesOfItsExactKind)
{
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
    table->CurrencyDropRate->Add(std::shared_ptr<Currency>(GoldTemplate({1, 2})), 1.0);
    const Case cases[] = {
        {"gold, both curves (truncated)", GoldTemplate({1, 2}), {100, 200}},
        {"gold from a currency table", table, {100, 200}},
        {"only a minimum curve", scrap, {1, 2}},
        {"only a maximum curve", coin, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lootBattle.currencies.clear();
        Collected().clear();
        Drops(c.rolled);
        Looter()->DropRandomItem();
        ASSERT_EQ(lootBattle.currencies.size(), 1u);
        const std::shared_ptr<Currency> granted = lootBattle.currencies[0];
        EXPECT_NE(granted, c.rolled) << "a copy, never the design-data template";
        EXPECT_EQ(granted->MinMaxValue, c.range);
        ASSERT_EQ(Collected().size(), 1u);
        EXPECT_EQ(Collected()[0], granted);
    }
    EXPECT_EQ(table->CurrencyDropRate->Items[0]->Object->MinMaxValue, glm::ivec2(1, 2));
}

TEST_F(UnitLootTest, TheCoinBurstFollowsTheRolledAmountAndStaysAtMostEight)
{
    struct Case {
        std::int32_t amount;
        glm::ivec2 range;
        glm::ivec2 emission;
        std::int32_t burst;
    };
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
    EXPECT_EQ(UnitLoot::Truncate(3.9f), 3);
    EXPECT_EQ(UnitLoot::Truncate(-3.9f), -3);
    EXPECT_EQ(UnitLoot::Truncate(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(UnitLoot::Truncate(std::numeric_limits<float>::infinity()), std::nullopt);
    EXPECT_EQ(UnitLoot::Truncate(3e9f), std::nullopt);
}

TEST_F(UnitLootTest, ACoinBurstRollsTheAmountAndRisesAtTheUpperChest)
{
    levels->EnemyCurrencyCurveMin = {{"Gold", Curve({{10, 100}})}};
    levels->EnemyCurrencyCurveMax = {{"Gold", Curve({{10, 200}})}};
    levels->CurrencyDropParticle = {{"Gold", AssetReference{kCoinsGuid}}};
    levels->CurrencyDropEmissionMinMaxRange = {{"Gold", {2, 30}}};
    Drops(GoldTemplate({1, 2}));
    LootUnit* unit = Looter({3.0f, 0.0f, 4.0f});
    unit->DropRandomItem();

    ASSERT_EQ(lootBattle.currencies.size(), 1u);
    const std::shared_ptr<Currency> granted = lootBattle.currencies[0];
    EXPECT_TRUE(granted->Rolled()) << "the burst rolls the amount, the grant keeps it";
    EXPECT_GE(granted->Value, 100);
    EXPECT_LE(granted->Value, 200);

    engine.StepFrames(3);  // the pool delivers on a later frame
    const auto* coins = engine::Object::FindObjectOfType<DefaultVelkoParticle>();
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->transform()->position(), glm::vec3(3.0f, 1.5f, 4.0f));
    EXPECT_EQ(coins->transform()->rotation(), glm::quat(1, 0, 0, 0));
    const auto* system = coins->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->burstCount, UnitLoot::CoinBurstCount(granted->Value, {100, 200}, {2, 30}));
    EXPECT_EQ(granted->GetValue(), granted->Value) << "no second roll";
}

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
    levels->EnemyDropTableNew->Add(std::shared_ptr<IDropable>(failing), 1000.0);
    levels->EnemyDropTableNew->Add(std::shared_ptr<IDropable>(GoldTemplate({3, 3})), 1.0);
    const double designWeight = levels->EnemyDropTableNew->Items[0]->NormalizedWeight;
    for (int i = 0; i < 5; ++i) Looter()->DropRandomItem();
    ASSERT_EQ(lootBattle.currencies.size(), 5u);
    for (const auto& currency : lootBattle.currencies) EXPECT_EQ(currency->GetValue(), 3);
    EXPECT_DOUBLE_EQ(levels->EnemyDropTableNew->Items[0]->NormalizedWeight, designWeight)
        << "the design table is not rewritten";

    // A holding one is recorded as rolled; the claim resolves it.
    Collected().clear();
    auto holding = conditional(ConditionalDropable::ConditionalOperatorType::LessThan);
    Drops(holding);
    Looter()->DropRandomItem();
    ASSERT_EQ(Collected().size(), 1u);
    EXPECT_EQ(Collected()[0], holding);
}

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

    levels->EnemyDropTableNew = std::make_shared<DropableTable>();
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 5;
    Drops(xp);
    Looter()->DropRandomItem();
    ASSERT_EQ(Collected().size(), 1u);
    EXPECT_EQ(Collected()[0], xp);
    EXPECT_TRUE(lootBattle.items.empty());
    EXPECT_TRUE(lootBattle.currencies.empty());
}

TEST_F(UnitLootTest, ABlueprintIsRecordedForTheClaimButNotGranted)
{
    auto drop = std::make_shared<RandomBlueprintDrop>();
    drop->SummonType = SummonTypes::Unstable;
    drop->BlueprintDropRate = std::make_shared<VelkoCore::DropTable<Rarities>>();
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
    EXPECT_TRUE(lootBattle.items.empty());
    EXPECT_TRUE(lootBattle.currencies.empty());
}

TEST_F(UnitLootTest, WithoutAHeroDropsAreRecordedButNotGranted)
{
    lootBattle.playerHero = nullptr;
    Drops(GoldTemplate({4, 4}));
    Looter()->DropRandomItem();
    EXPECT_TRUE(lootBattle.currencies.empty());
    ASSERT_EQ(Collected().size(), 1u);
}

TEST_F(UnitLootTest, KillsByAHitAndByKillPayTheSame)
{
    Drops(GoldTemplate({6, 6}));
    LootUnit* hit = Looter();
    HitInfo blow;
    blow.AmountDamage = 1000;
    blow.Attacker = engine::Ref<Unit>(hero);
    hit->Damage(blow);
    ASSERT_FALSE(hit->IsAlive());

    LootUnit* killed = Looter();
    killed->CanDropLoot = false;
    killed->CanDropExp = false;
    killed->Kill(true, true, false);

    LootUnit* spared = Looter();
    spared->Kill(false, false, false);

    EXPECT_EQ(lootBattle.experience, (std::vector<std::int32_t>{100, 100}));
    ASSERT_EQ(lootBattle.currencies.size(), 2u);
    EXPECT_EQ(Collected().size(), 2u);
    EXPECT_FALSE(killed->CanDropLoot) << "Kill puts the flags back";
}

}  // namespace
}  // namespace Valdrenn::testing
