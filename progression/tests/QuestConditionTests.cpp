// Quest conditions: which messages each kind of target accepts and what they
// are worth, target values (rolled, scaled, a range given upside down),
// stage objective clones, and kind names resolved only under QuestObject.
#include "progression/quests/QuestKinds.h"
#include "progression/quests/StageQuest.h"

#include "framework/SeedRandom.h"
#include "items/CurrencyKinds.h"
#include "framework/tests/LoggerTestSupport.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace Valdrenn {
namespace {

// Tests how quest targets and quest messages are compared and scored. The same quest classes serve
// as both: a target decides through Matches whether a message counts, and the message then works
// out its worth through IncreasePoints with the target as argument. Small builder functions make
// either side, and one table runs pairs of them through both calls. The remaining tests cover a
// target value that stays fixed once rolled, stage objectives cloned through their base type, and
// quest kinds found by name or read back from JSON.
std::shared_ptr<KillQuest> Kill(std::vector<std::string> units, std::int32_t weapons = 15)
{
    auto quest = std::make_shared<KillQuest>();
    // Makes the list present before it is filled. A KillQuest whose list was never set matches no
    // kill, which the case with noUnits relies on.
    quest->TargetUnits.emplace();
    for (auto& unit : units) {
        quest->TargetUnits->push_back(VelkoUnitId(unit));
    }
    quest->WeaponFlags = static_cast<WeaponTypes>(weapons);
    return quest;
}

// Builds either side of a currency case. A message carries the amount moved in TargetValue, while
// a target leaves it at 0 because matching and points do not use it: a message of 120 gold is
// worth 120 against a target of 0. The decltype cast lets one body serve quest kinds whose
// Locations may differ in type.
template <class Kind>
std::shared_ptr<Kind> CurrencyDeed(std::shared_ptr<Currency> currency, std::int32_t locations, std::int32_t amount = 0)
{
    auto quest = std::make_shared<Kind>();
    quest->Target = std::move(currency);
    quest->Locations = static_cast<decltype(quest->Locations)>(locations);
    quest->TargetValue = amount;
    return quest;
}

// An absent rarity leaves the field as constructed, and such a target accepts a craft of rarity 2.
// A given number is a bit mask, so 4 | 8 = 12 accepts 4 and refuses 2.
std::shared_ptr<CraftItemQuest> Craft(std::optional<std::int32_t> rarity)
{
    auto quest = std::make_shared<CraftItemQuest>();
    if (rarity) {
        quest->Rarity = static_cast<Rarities>(*rarity);
    }
    return quest;
}

TEST(QuestObject, TargetsMatchMessagesAndCountTheirPoints)
{
    using Q = std::shared_ptr<QuestObject>;
    const std::int32_t epic = 4, legendary = 8, rare = 2;
    // On the target side the second number is what a drop of that rarity is worth. The message
    // passes 0 because its worth comes from the target: legendary against {epic 3, legendary 5}
    // gives 5.
    auto dimension = [](std::vector<std::pair<std::int32_t, std::int32_t>> pairs) {
        auto quest = std::make_shared<OpenDimensionRarityDropQuest>();
        for (auto [rarity, value] : pairs) {
            quest->Targets.emplace_back(static_cast<Rarities>(rarity), value);
        }
        return quest;
    };
    auto purchase = [](bool vendor, bool shop) {
        auto quest = std::make_shared<PurchaseShopItemQuest>();
        quest->VendorPurchase = vendor;
        quest->ShopPurchase = shop;
        return quest;
    };
    auto stageDrop = [](std::vector<Rarities> rarities, std::optional<bool> fromMission) {
        auto quest = std::make_shared<StageObtainItemRarityDropQuest>();
        quest->Targets = std::move(rarities);
        quest->FromMission = fromMission;
        return quest;
    };
    auto daily = [](std::string id) {
        auto quest = std::make_shared<DailyCompleteQuest>();
        quest->QuestObjectId = std::move(id);
        return quest;
    };
    // Worth 3 points for an epic drop from a mission. A message of two epics and one rare gives 3
    // + 3 = 6, as the rare is not among the targets and adds nothing.
    auto goal = stageDrop({Rarities::Epic}, true);
    goal->RarityPoints = std::map<Rarities, std::int32_t>{{Rarities::Epic, 3}};
    auto noUnits = std::make_shared<KillQuest>();

    struct Case {
        const char* name;
        Q target;
        Q message;
        bool matches;
        std::int32_t points;  // checked when it matches
    };
    // The weapon flags change the worth of a kill but not whether it matches. A pistol kill (1) is
    // worth 2 against the default mask 15, yet still matches a sniper target (4) for 1 point. The
    // two stage objective rows show that those kinds refuse even a message of their own kind.
    const Case cases[] = {
        {"kill, every weapon", Kill({"zombie"}), Kill({"zombie"}, 1), true, 2},
        {"kill, sniper target, sniper kill", Kill({"zombie"}, 4), Kill({"zombie"}, 4), true, 2},
        {"kill, sniper target, pistol kill", Kill({"zombie"}, 4), Kill({"zombie"}, 1), true, 1},
        {"kill, other unit", Kill({"zombie"}), Kill({"brute"}), false, 0},
        {"kill, target without list", noUnits, Kill({"zombie"}), false, 0},
        {"craft epic|legendary, epic", Craft(epic | legendary), Craft(epic), true, 1},
        {"craft epic|legendary, rare", Craft(epic | legendary), Craft(rare), false, 0},
        {"craft any, rare", Craft(std::nullopt), Craft(rare), true, 1},
        {"craft, message of another kind", Craft(std::nullopt), Kill({"zombie"}), false, 0},
        {"gold from a stage", CurrencyDeed<ObtainCurrencyQuest>(std::make_shared<Gold>(), 2 | 4),
            CurrencyDeed<ObtainCurrencyQuest>(std::make_shared<Gold>(), 2, 120), true, 120},
        {"gold from a sale", CurrencyDeed<ObtainCurrencyQuest>(std::make_shared<Gold>(), 2 | 4),
            CurrencyDeed<ObtainCurrencyQuest>(std::make_shared<Gold>(), 4, 30), true, 30},
        {"scrap never counts for gold", CurrencyDeed<ObtainCurrencyQuest>(std::make_shared<Gold>(), 2 | 4),
            CurrencyDeed<ObtainCurrencyQuest>(std::make_shared<Scrap>(), 2, 30), false, 0},
        {"gold from the shop", CurrencyDeed<ObtainCurrencyQuest>(std::make_shared<Gold>(), 2 | 4),
            CurrencyDeed<ObtainCurrencyQuest>(std::make_shared<Gold>(), 1, 30), false, 0},
        {"spend in game", CurrencyDeed<SpendCurrencyQuest>(std::make_shared<Gold>(), 8),
            CurrencyDeed<SpendCurrencyQuest>(std::make_shared<Gold>(), 8, 25), true, 25},
        {"shop purchase whatever ShopPurchase says", purchase(false, false), purchase(false, true), true, 1},
        {"vendor purchase against shop target", purchase(false, false), purchase(true, false), false, 0},
        {"arena stage", daily("Arena"), daily("Arena"), true, 1},
        {"another stage", daily("Arena"), daily("arena"), false, 0},
        {"legendary dimension", dimension({{epic, 3}, {legendary, 5}}), dimension({{legendary, 0}}), true, 5},
        {"rare dimension", dimension({{epic, 3}, {legendary, 5}}), dimension({{rare, 0}}), false, 0},
        {"item drops from a mission", goal, stageDrop({Rarities::Epic, Rarities::Epic, Rarities::Rare}, true), true, 6},
        {"item drops outside a mission", goal, stageDrop({Rarities::Epic}, false), false, 0},
        {"item drops without the flag", goal, stageDrop({Rarities::Epic}, std::nullopt), false, 0},
        {"power-up", std::make_shared<PowerUpItemQuest>(), std::make_shared<PowerUpItemQuest>(), true, 1},
        {"power-up against reforge", std::make_shared<PowerUpItemQuest>(), std::make_shared<ReforgeItemQuest>(), false, 0},
        {"stage objective", std::make_shared<StageQuest>(), std::make_shared<StageQuest>(), false, 0},
        {"escort objective", std::make_shared<EscortStageQuest>(), std::make_shared<EscortStageQuest>(), false, 0},
    };
    // The receiver changes between the two calls: the target judges the message, then the message
    // scores itself against the target. Points are left unchecked for a refused message, so the 0
    // in those rows is a filler and not an expected result.
    for (const Case& c : cases) {
        EXPECT_EQ(c.target->Matches(*c.message), c.matches) << c.name;
        if (c.matches) {
            EXPECT_EQ(c.message->IncreasePoints(*c.target), c.points) << c.name;
        }
    }
}

// Passing true as the second argument of GetTargetValue forces a new roll; without it the first
// roll is kept, so a player's goal does not move between reads.
TEST(QuestObject, RolledTargetsKeepTheirValueAndUpsideDownRangesAreOrdered)
{
    VelkoCore::SeedRandom random;
    // The fixed seed makes the draws repeat from run to run, so expecting each value of the range
    // within 200 rolls cannot fail by chance.
    random.SetSeed(7);
    KillQuest target;
    target.Type = QuestObject::ValueType::MinMax;
    target.MinMaxTargetValue = {3, 5};
    std::set<std::int32_t> seen;
    const std::int32_t first = target.GetTargetValue(&random);
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 5);
    EXPECT_EQ(target.GetTargetValue(&random), first);
    for (int i = 0; i < 200; ++i) {
        seen.insert(target.GetTargetValue(&random, true));
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{3, 4, 5}));

    // Recording begins after the well-formed range has been rolled, so the count below belongs to
    // the reversed one alone.
    VelkoCore::testing::ScopedRecording log;
    KillQuest reversed;
    reversed.Type = QuestObject::ValueType::MinMax;
    // The bounds are swapped before drawing and both ends stay included, which gives 6, 7, 8 and
    // 9. The error is logged once for the quest and not once for each of the 200 rolls.
    reversed.MinMaxTargetValue = {9, 6};
    std::set<std::int32_t> drawn;
    for (int i = 0; i < 200; ++i) {
        drawn.insert(reversed.GetTargetValue(&random, true));
    }
    EXPECT_EQ(drawn, (std::set<std::int32_t>{6, 7, 8, 9}));
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Error, "minimum above maximum"), 1);
}

TEST(QuestObject, StageObjectivesCloneTheirTextsAndBoss)
{
    DangerousTargetStageQuest boss;
    boss.HeadingText = "Hunt";
    boss.BodyText = "Kill the brute";
    boss.SpawnAtWave = 7;
    // Clone hands back the base type, so the cast below is what proves that the derived kind
    // survived. It is an ASSERT because the later static_cast to the boss kind would be undefined
    // on any other object. The id comes from the argument, the texts and the wave from the source.
    const std::shared_ptr<StageQuest> copy = boss.Clone("S1");
    ASSERT_NE(dynamic_cast<DangerousTargetStageQuest*>(copy.get()), nullptr);
    EXPECT_EQ(copy->QuestId(), "S1");
    EXPECT_EQ(copy->HeadingText, "Hunt");
    EXPECT_EQ(copy->BodyText, "Kill the brute");
    EXPECT_EQ(static_cast<DangerousTargetStageQuest&>(*copy).SpawnAtWave, 7);
    EXPECT_TRUE(copy->HasBoss());
    EscortStageQuest escort;
    escort.HeadingText = "Escort";
    const std::shared_ptr<StageQuest> escortCopy = escort.Clone("S2");
    EXPECT_NE(dynamic_cast<EscortStageQuest*>(escortCopy.get()), nullptr);
    EXPECT_FALSE(escortCopy->HasBoss());
    EXPECT_EQ(escortCopy->HeadingText, "Escort");
}

TEST(QuestObject, KindNamesResolveOnlyUnderQuestObject)
{
    // A message can be made from the bare name of its kind, and KindName gives the same name back.
    const std::shared_ptr<QuestObject> message = MakeQuestMessage("ReperkItemQuest");
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->KindName(), "ReperkItemQuest");
    VelkoCore::testing::ScopedRecording log;
    EXPECT_EQ(MakeQuestMessage("Gold"), nullptr);  // a currency kind, not a quest kind
    EXPECT_EQ(MakeQuestMessage("NoSuchQuest"), nullptr);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Error, "unknown quest kind"), 2);

    // Design data names the kind; it reads back as that kind.
    std::shared_ptr<QuestObject> read;
    // The pointer is cast to the base type first, so that writing and reading both go through
    // QuestObject and the kind has to be recovered from the JSON. The flags value 4 differs from
    // the builder's default of 15, so it shows that the fields were read as well as the kind.
    engine::serializer::FromJson(engine::serializer::ToJson(std::shared_ptr<QuestObject>(Kill({"zombie"}, 4))), read);
    ASSERT_NE(dynamic_cast<KillQuest*>(read.get()), nullptr);
    EXPECT_EQ(static_cast<KillQuest&>(*read).WeaponFlags, static_cast<WeaponTypes>(4));
}

}  // namespace
}  // namespace Valdrenn
