// The kill reward: experience through the kill, penalty and trial factors,
// who gets nothing, and item drops (pickups, the stage's item limit,
// multi-item rolls).
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "progression/stages/Stage.h"
#include "combat/tests/UnitLootFixture.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/DropData.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "items/RandomItemDrop.h"
#include "items/pickup/ItemDropHolder.h"
#include "platform/media/Audio.h"
#include "ui/audio/MusicManager.h"

namespace Valdrenn::testing::unit_loot {
namespace {

// The unit's level sets the base experience, the gap between hero and unit scales it, the trial
// multiplies it, and the fraction is cut off last. Five levels above halves the 100 to 50, five
// below doubles it to 200, and a trial of 0.333 gives 33.3, granted as 33.
TEST_F(UnitLootTest, ExperienceFollowsTheKillCurveThePenaltyAndTheTrial)
{
    // In granted, none means that no experience may reach a hero at all, which is checked in two
    // places below.
    struct Case {
        const char* name;
        std::int32_t level;
        std::optional<std::int32_t> heroGear;  // none: no hero
        bool penaltyCurve;
        std::optional<float> trial;
        bool canDropExp;
        std::optional<std::int32_t> granted;
    };
    // The trial case also fixes the base for level 20: the hero's gear equals the unit's level, so
    // nothing is scaled for the gap, and 300 x 1.5 gives the 450.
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
    // The loop overwrites the curve on each pass, so the fixture's own curve is kept here. Without
    // this copy the case with no curve would take it away from the cases that follow.
    const auto penalty = levels->ExperienceKillPenaltyCurve;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGranted();
        if (c.heroGear) {
            PlayerHeroOfLevel(*c.heroGear, "CaseHero");
        } else {
            driver.SetPlayerHero(nullptr);
        }
        SetTrialExperienceMultiplier(c.trial);
        levels->ExperienceKillPenaltyCurve = c.penaltyCurve ? penalty : std::nullopt;
        LootUnit* unit = Looter();
        // Looter hands out a level 10 unit that may drop experience. Both values are replaced
        // before the drop, since the reward reads them at that moment.
        unit->Level = c.level;
        unit->CanDropExp = c.canDropExp;
        unit->DropRandomItem();
        if (c.granted) {
            EXPECT_EQ(GrantedExperience(), *c.granted);
        } else {
            EXPECT_EQ(GrantedExperience(), 0);
            // GrantedExperience answers 0 whenever there is no player hero, so in the no hero case
            // it proves nothing. The fixture's hero is read directly to catch a grant that went to
            // it.
            EXPECT_EQ(hero->XpToGain, 0) << "no other hero is given it either";
        }
    }
}

// The gold range is a single value, so a wrongly granted drop would show as exactly 5, with no
// luck involved.
TEST_F(UnitLootTest, APlayerControlledUnitGivesNothing)
{
    Drops(GoldTemplate({5, 5}));
    LootUnit* unit = Looter();
    unit->PlayerControlled = true;
    unit->DropRandomItem();
    EXPECT_EQ(GrantedExperience(), 0);
    EXPECT_EQ(GrantedCurrency(), 0);
    EXPECT_TRUE(Collected().empty());
}

// The two refusals are tried one after the other without clearing the counters. Experience
// therefore adds up, 100 and then 200, while the currency and the stage's record must still be
// empty after both.
TEST_F(UnitLootTest, NoLootWithoutPermissionOrOnASimulatedStage)
{
    Drops(GoldTemplate({5, 5}));
    LootUnit* refused = Looter();
    refused->CanDropLoot = false;
    refused->DropRandomItem();
    EXPECT_EQ(GrantedExperience(), 100) << "experience is still given";
    // The next unit keeps its permission to drop, so the simulated stage is the one reason left
    // for the missing gold.
    levelManager->CurrentMap->CurrentStage->Simulation = true;
    Looter()->DropRandomItem();

    EXPECT_EQ(GrantedExperience(), 200) << "experience is still given";
    EXPECT_EQ(GrantedCurrency(), 0);
    EXPECT_TRUE(Collected().empty());
}

// One drop is followed to all its ends: the name shown to the hero, the stage's record, the pickup
// on the ground and the sound. The sound is the only end that differs by rarity: none for common,
// one for mythic.
TEST_F(UnitLootTest, AnItemFallsAsAPickupIsGrantedAndRecorded)
{
    // The template object is inactive, so the activeSelf check further down shows that a placed
    // pickup is switched on and does not just keep the template's state.
    PickupTemplate();

    engine::AudioSource::ClearLog();
    auto* music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    music->OneShotAudioSource =
        engine::Ref<engine::AudioSource>(engine::GameObject::Create("OneShot")->AddComponent<engine::AudioSource>());
    // The music manager is given only a reference made from the raw pointer. This local owns the
    // clip and has to live until the last drop has been made.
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
    // The sound log, the pickups on the ground and the stage's record all outlive a pass, so each
    // is emptied first. Otherwise the mythic pass would find two pickups where it expects one, and
    // the common item would count towards the stage's limit.
    for (const Case c : {Case{Rarities::Common, 0}, Case{Rarities::Mythic, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.rarity));
        engine::AudioSource::ClearLog();
        ItemDropHolder::DropsOnGround().clear();
        Collected().clear();
        ClearGranted();
        Drops(HelmetDrop(c.rarity));
        Looter({3.0f, 0.0f, 4.0f})->DropRandomItem();

        ASSERT_EQ(GrantedItems(), 1u);
        ASSERT_EQ(Collected().size(), 1u);
        const auto item = std::dynamic_pointer_cast<ItemData>(Collected()[0]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Rarity, c.rarity);
        // The expected name is built from the recorded item, which ties what the hero sees to what
        // the stage recorded.
        EXPECT_EQ(hero->ItemsReceived[0], IDropableExtensions::GetColorName(item.get())) << "the hero is shown this item";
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

// The stage starts with two items and one gold on record. The helmet is refused and the record
// stays at 3; the gold is still granted and is written to the same record, which makes 4.
TEST_F(UnitLootTest, TheStageItemLimitStopsItemsButNotCurrencies)
{
    Collected() = {std::make_shared<ItemData>(), GoldTemplate({1, 1}), std::make_shared<ItemData>()};
    Drops(HelmetDrop(Rarities::Common));
    Looter()->DropRandomItem();
    EXPECT_EQ(GrantedItems(), 0u) << "two items recorded, the limit is two";
    EXPECT_EQ(Collected().size(), 3u);

    Drops(GoldTemplate({7, 7}));
    Looter()->DropRandomItem();
    EXPECT_EQ(GrantedCurrency(), 7);
    EXPECT_EQ(Collected().size(), 4u);
}

// The limit is checked for each item of a roll and not once for the whole roll. With a limit of 3
// and one item on record, two of the four helmets are placed and the others are dropped.
TEST_F(UnitLootTest, AMultiItemRollStopsPlacingAtTheLimit)
{
    PickupTemplate();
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

    // The three counts must agree: two names shown, 1 + 2 records, and two pickups.
    EXPECT_EQ(GrantedItems(), 2u) << "four rolled, room for two";
    EXPECT_EQ(Collected().size(), 3u);
    EXPECT_EQ(ItemDropHolder::DropsOnGround().size(), 2u);
}

}  // namespace
}  // namespace Valdrenn::testing::unit_loot
