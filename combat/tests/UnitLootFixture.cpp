/*
 * Builds the small world in which a unit's death can pay its reward, and reads back what was paid.
 * The constructor fills the design data and the drop table, sets up a map with a stage, and makes
 * a level 10 player hero. A test then picks the outcome with Drops, makes a unit with Looter and
 * kills it or rolls its drop. Results are read from two places: the hero's counters show what was
 * granted, the level manager's list what was recorded. The two are cleared separately, and a drop
 * may appear in the second without the first.
 */
#include "combat/tests/UnitLootFixture.h"
#include "battle/Wave.h"
#include "dimensions/TrialData.h"

#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "combat/hero/Hero.h"
#include "progression/stages/Stage.h"
#include "combat/particles/VelkoParticle.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/IDropable.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/RandomItemDrop.h"
#include "items/pickup/ItemDropHolder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/ParticleSystem.h"
#include "playerdata/PlayerSaveData.h"

namespace Valdrenn::testing::unit_loot {

namespace {

// Asks the game manager and not the fixture's hero field, so it follows every change of player
// hero. Null without a manager or a hero.
Valdrenn::Hero* ThePlayerHero()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

}  // namespace

AnimationCurve Curve(std::initializer_list<std::pair<float, float>> points)
{
    AnimationCurve curve;
    for (const auto& [time, value] : points) curve.keys.push_back({time, value, 0, 0});
    return curve;
}

// A range with equal ends fixes the amount: {3, 3} always rolls 3.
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
    // Matches the Id of the prefab that AddHelmetTemplate registers, and the item level of 10 lies
    // within that prefab's 1..100.
    drop->ItemId = 1;
    drop->ItemTypes = ItemTypes::Helmet;
    drop->Rarity = rarity;
    drop->ItemLevelRange = glm::ivec2(10, 10);
    return drop;
}

UnitLootTest::UnitLootTest()
{
    UnitData looter;
    looter.FriendlyName = "Looter";
    // Evaluated at its keys only, where a curve gives the key's value exactly.
    looter.ExperiencePerKillCurve = Curve({{10, 100}, {20, 300}});
    configuration->Unit->UnitDataList.emplace_back(kLooterGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(looter));
    configuration->Game->MaxDropsPerStage = 2;
    configuration->Game->MaxItemLevel = 100;
    AddHelmetTemplate();
    // Neutral at 0, where hero and looter have the same level. The outer keys halve or double the
    // experience at five levels apart.
    levels->ExperienceKillPenaltyCurve = Curve({{-5, 0.5f}, {0, 1}, {5, 2}});
    levels->EnemyDropTableNew = std::make_shared<DropableTable>();
    engine::AssetCatalog::RegisterTemplate(kCoinsGuid, "Fx/Coins", engine::Prefab("Coins", [](engine::GameObject& root) {
        root.AddComponent<DefaultVelkoParticle>();
        engine::GameObject::Create("System", root.transform())->AddComponent<engine::ParticleSystem>();
    }));

    // Borrowed from the driver, which keeps ownership. The map has to be assigned first, since the
    // stage is stored through it.
    levelManager = &driver.Levels();
    levelManager->CurrentMap = engine::Ref<Map>(engine::GameObject::Create("Map")->AddComponent<Map>());
    levelManager->CurrentMap->CurrentStage = std::make_shared<Stage>();

    hero = PlayerHeroOfLevel(10);
    // Loaded without a user record: the hero's experience claim goes through
    // and raises only its counter.
    PlayerSaveData::Instance().SetDataLoaded(true);
    engine.StepFrames(3);
}

// Zero also stands for having no player hero, so a test without one must look at the hero object
// itself.
std::int32_t UnitLootTest::GrantedExperience() const
{
    const Valdrenn::Hero* player = ThePlayerHero();
    return player != nullptr ? player->XpToGain : 0;
}

// Adds the amounts of all currency kinds together, in 64 bits. It cannot tell which kind was paid.
std::int64_t UnitLootTest::GrantedCurrency() const
{
    const Valdrenn::Hero* player = ThePlayerHero();
    std::int64_t sum = 0;
    if (player != nullptr) {
        for (const auto& [kind, amount] : player->CurrencyReceived) sum += amount;
    }
    return sum;
}

std::size_t UnitLootTest::GrantedItems() const
{
    const Valdrenn::Hero* player = ThePlayerHero();
    return player != nullptr ? player->ItemsReceived.size() : 0;
}

// Resets only the hero's side. The recorded drops stay until a test clears Collected.
void UnitLootTest::ClearGranted()
{
    if (Valdrenn::Hero* player = ThePlayerHero()) {
        player->XpToGain = 0;
        player->CurrencyReceived.clear();
        player->ItemsReceived.clear();
    }
}

// The list of drops on the ground is reached through the class and outlives the fixture, so
// pickups left by one test would otherwise show up in the next.
UnitLootTest::~UnitLootTest() { ItemDropHolder::DropsOnGround().clear(); }

// An empty multiplier removes the trial from the wave; a value installs a new trial carrying it.
// The wave is made on the first call and reused afterwards.
void UnitLootTest::SetTrialExperienceMultiplier(std::optional<float> multiplier)
{
    if (!levelManager->CurrentWave) {
        auto* object = engine::GameObject::Create("Wave");
        object->SetActive(false);
        levelManager->CurrentWave = engine::Ref<Wave>(object->AddComponent<Wave>());
    }
    std::shared_ptr<UserTrialData> trial;
    if (multiplier) {
        auto data = std::make_shared<TrialData>();
        data->TrialExperienceMultiplier = *multiplier;
        // Not the drawing constructor: the test's seeded rolls stay as they are.
        trial = std::make_shared<UserTrialData>();
        trial->TrialData = std::move(data);
    }
    levelManager->CurrentWave->CurrentTrialData = std::move(trial);
}

// The level is set before the hero is handed to the driver. The fixture's hero field is not
// updated, so a test that makes another hero must keep the returned pointer.
Valdrenn::Hero* UnitLootTest::PlayerHeroOfLevel(std::int32_t level, const char* name)
{
    auto* made = engine::GameObject::Create(name)->AddComponent<Valdrenn::Hero>();
    made->Level = level;
    driver.SetPlayerHero(made);
    return made;
}

// Needs a game manager, which is used without a null check. The template is switched off once its
// component is attached, and is returned so that a test can adjust or compare it.
ItemDropHolder* UnitLootTest::PickupTemplate()
{
    // The player's hero brought the game manager.
    GameManager* game = GameManager::Instance();
    auto* templateObject = engine::GameObject::Create("PickupTemplate");
    auto* pickupTemplate = templateObject->AddComponent<ItemDropHolder>();
    templateObject->SetActive(false);
    game->ItemDropHolderPrefab = engine::Ref<ItemDropHolder>(pickupTemplate);
    return pickupTemplate;
}

void UnitLootTest::AddHelmetTemplate()
{
    // This cache is static, so a table built by an earlier test would hide the items set up here.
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
    // Emptied after the cap is added, so that no lookup is answered from entries cached before it.
    items.CachedItemDict.clear();
    items.EnemyUnitItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
    // Equal weights: Common and Mythic each come up half of the time.
    items.EnemyUnitItemRarityDropTable->Add(Rarities::Common, 1.0);
    items.EnemyUnitItemRarityDropTable->Add(Rarities::Mythic, 1.0);
}

// Each call makes a new living unit without going through Respawn, so level, health and chest
// position are set by hand. Level 10 is a key of the experience curve and gives 100.
LootUnit* UnitLootTest::Looter(const glm::vec3& at)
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

// Leaves the given drop as the only entry, so the roll must select it. A null drop is accepted and
// stands for an empty outcome. The table itself must exist.
void UnitLootTest::Drops(std::shared_ptr<IDropable> drop)
{
    levels->EnemyDropTableNew->Items.clear();
    levels->EnemyDropTableNew->Add(std::move(drop), 1.0);
}

// The level manager's own list and not a copy, so clearing it here clears the record.
std::vector<std::shared_ptr<IDropable>>& UnitLootTest::Collected() { return levelManager->CollectedItems; }

}  // namespace Valdrenn::testing::unit_loot
