// Gold find and magic find from items, skins, pets and dimension boosts; the
// squad bonus; the highest average item level and the gear level.

#include "playerdata/tests/RecordRulesFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "playerdata/UserDataDB.h"
#include "progression/pass/PassSeason.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"
#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "abilities/talents/UtilityTalents.h"
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "items/Blueprint.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "platform/engine/GameObject.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/SubscriptionCardData.h"
#include "platform/system/DeviceClock.h"
#include "framework/VelkoTime.h"
#include "webapi/Dto/Squad.h"

#include <cmath>

namespace Valdrenn::testing {
namespace {

// A pass season running at every test time, with `free` and `golden` reward
// slots on its tracks.
inline std::shared_ptr<PassSeason> RunningSeason(std::int32_t number, std::size_t free = 1, std::size_t golden = 1)
{
    // Builds the season with a range from 2000 to 2100 that includes the year, so it does not
    // recur yearly and a test's clock setting cannot fall outside it. The reward tracks get
    // default-constructed entries, as only their number is set.
    auto season = std::make_shared<PassSeason>();
    season->Season = number;
    season->TimeRange = std::make_shared<DateTimeRange>();
    season->TimeRange->WithYear = true;
    season->TimeRange->SetTimeStart(engine::DateTime(2000, 1, 1, engine::DateTimeKind::Utc));
    season->TimeRange->SetTimeEnd(engine::DateTime(2100, 1, 1, engine::DateTimeKind::Utc));
    season->FreePassRewards.resize(free);
    season->GoldenPassRewards.resize(golden);
    return season;
}

// Wraps one value for one stat into a talent. Only the start value is set; the other members keep
// their defaults.
std::shared_ptr<StatsUnitTalentAction> StatTalent(StatsBoostTypes kind, float value)
{
    auto talent = std::make_shared<StatsUnitTalentAction>();
    TalentValueData data;
    data.StartValue = value;
    talent->StatsBoostDict[kind] = data;
    return talent;
}

// Sets up one source of each kind, with amounts that differ, so a wrong total points to the term
// that is missing or counted twice. The base state gives 1.26 gold find and 0.5 magic find, and
// the tests add to it or replace the item part.
class FindBonuses : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        // Perk 1: +0.1..0.3 gold find by roll; perk 2: +0.2 magic find.
        for (auto [id, kind, min, max] : {std::tuple{1, StatsBoostTypes::GoldFind, 0.1f, 0.3f},
                 std::tuple{2, StatsBoostTypes::MagicFind, 0.2f, 0.2f}}) {
            auto action = std::make_shared<StatsBoostItemPerkAction>();
            ItemPerkValueData value;
            value.MinValue = min;
            value.MaxValue = max;
            // With this value type the slot's roll picks a point between the two limits: a roll of
            // 0.5 on 0.1 to 0.3 gives 0.2. Perk 2 has equal limits, so its roll makes no
            // difference.
            value.ValueType = ValueType::MinMax;
            action->StatsBoostDict[kind] = value;
            Item().AllItemPerks.push_back(std::make_shared<ItemPerk>(id, "perk", action));
        }
        ItemData helmet = MakeItem(1);
        helmet.ItemPerks = {ItemData::PerkSlot(1, 0.5f)};  // 0.2 gold find
        (*inventory->EquippedItems)[ItemTypes::Helmet] = helmet;
        // The selected skin grants 0.05 gold find and, for its attribute,
        // 0.5 magic find; the selected pet 0.01 gold find.
        auto shop = std::make_shared<ShopUIData>();
        auto skin = std::make_shared<SkinData>();
        skin->SkinIndex = 4;
        skin->SkinPassive = StatTalent(StatsBoostTypes::GoldFind, 0.05f);
        skin->ResistanceSkinByAttribute[UnitAttributeType::Neutral] = StatTalent(StatsBoostTypes::MagicFind, 0.5f);
        auto pet = std::make_shared<PetData>();
        pet->PetId = 2;
        pet->Passives = {StatTalent(StatsBoostTypes::GoldFind, 0.01f)};
        shop->SkinObjects = {skin};
        shop->PetObjects = {pet};
        manager->InternalUpdate(shop);
        // The same index 4 appears as the selected skin, in the purchased list and in the skin's
        // record, so selection, ownership and record agree.
        user->SelectedSkin = 4;
        user->PurchasedSkins = std::vector<std::int32_t>{4};
        // The record stores None as the attribute while the talent above is filed under Neutral,
        // and the tests still expect its 0.5 magic find.
        user->UserSkinDatas = std::vector<UserSkinData>{UserSkinData{4, 1, 0, UnitAttributeType::None, 0}};
        user->SelectedPet = 2;
        PlayerRulesHooks hooks;
        hooks.HeroDimensionBoost = [](StatsBoostTypes kind) { return kind == StatsBoostTypes::GoldFind ? 1.0f : 0.0f; };
        // Presence is decided by name: ann and the player are online, so bob, who appears in the
        // squads below, counts as offline.
        hooks.PlayersOnline = [] { return std::vector<std::string>{"ann", "me"}; };
        hooks.PlayerName = [] { return std::string("me"); };
        rules = std::make_unique<ScopedPlayerRulesHooks>(std::move(hooks));
        // The manager is handed the shared quest record before any season is in it;
        // SetActiveSeason then edits that same record in place.
        manager->InternalUpdate(quests);
        SetActiveSeason(3);
        // The four rates all differ, so a sum shows how each member was classed: 1 for free
        // offline, 5 for free online, 7 for golden offline and 10 for golden online.
        Game().OfflineBonusPerFreePass = 1.0f;
        Game().OnlineBonusPerFreePass = 5.0f;
        Game().OfflineBonusPerGoldenPass = 7.0f;
        Game().OnlineBonusPerGoldenPass = 10.0f;
        Game().MaxSquadMembers = 4;
    }
    void TearDown() override
    {
        // The hooks are removed before the base fixture is torn down, in the reverse of the order
        // in which they were set up.
        rules.reset();
        RecordRulesFixture::TearDown();
    }

    static HalvaneWebAPIShared::Dto::Squad::SquadMember Member(const char* name, bool unlocked, std::int32_t memberSeason)
    {
        HalvaneWebAPIShared::Dto::Squad::SquadMember member;
        member.PlayerName = name;
        member.SlayerPassUnlocked = unlocked;
        member.SlayerPassSeason = memberSeason;
        return member;
    }

    // Replaces the season list rather than adding to it, so at most one season runs; an empty
    // number leaves none.
    void SetActiveSeason(std::optional<std::int32_t> number)
    {
        quests->PassSeasons.clear();
        if (number) {
            quests->PassSeasons.push_back(RunningSeason(*number));
        }
    }
    // Held by the fixture and shared with the manager, which is why later edits take effect
    // without another update.
    std::shared_ptr<QuestManagerData> quests = std::make_shared<QuestManagerData>();
    std::unique_ptr<ScopedPlayerRulesHooks> rules;
};

TEST_F(FindBonuses, FindsSumItemsDimensionBoostsSkinAndPet)
{
    // Perk 0.2 + dimension 1 + skin 0.05 + pet 0.01.
    EXPECT_NEAR(Save().GetGoldFind(), 1.26f, 1e-5f);
    EXPECT_NEAR(Save().GetMagicFind(), 0.5f, 1e-5f) << "skin only; no squad record";
}

TEST_F(FindBonuses, APreviewedSetChangesOnlyTheItemTerms)
{
    ItemData other = MakeItem(7);
    // Perk 1 at full roll gives 0.3 instead of the worn helmet's 0.2, and perk 2 gives its fixed
    // 0.2 even at roll 0.
    other.ItemPerks = {ItemData::PerkSlot(1, 1.0f), ItemData::PerkSlot(2, 0.0f)};
    // The body slot is present but holds no item; such an entry has to be skipped when the perks
    // are summed.
    PlayerSaveData::EquippedMap preview{{ItemTypes::Helmet, other}, {ItemTypes::Body, std::nullopt}};
    EXPECT_NEAR(Save().GetGoldFind(&preview), 0.3f + 1.0f + 0.05f + 0.01f, 1e-5f);
    EXPECT_NEAR(Save().GetMagicFind(&preview), 0.2f + 0.5f, 1e-5f);
    // An empty set is not the same as no set: it means nothing is worn, whereas a call without an
    // argument reads the equipped items.
    PlayerSaveData::EquippedMap empty;
    EXPECT_NEAR(Save().GetGoldFind(&empty), 1.06f, 1e-5f) << "no items: dimension, skin and pet remain";
}

TEST_F(FindBonuses, SquadBonusCountsMembersByPassAndPresence)
{
    using HalvaneWebAPIShared::Dto::Squad;
    struct Case {
        const char* name;
        bool record;
        bool inSquad;
        std::vector<Squad::SquadMember> members;
        std::optional<std::int32_t> season;
        std::int32_t maxMembers;
        float total;
    };
    const std::vector<Case> cases = {
        {"no squad record", false, false, {}, 3, 4, 0.0f},
        {"two members: golden online, an old season's pass offline", true, true,
            {Member("ann", true, 3), Member("bob", true, 2)}, 3, 4, 10.0f + 1.0f},
        {"no active season: every member is free", true, true, {Member("ann", true, 3), Member("bob", true, 2)},
            std::nullopt, 4, 5.0f + 1.0f},
        {"alone: the player is the only member", true, false, {}, 3, 4, 10.0f},
        {"alone with no member slots", true, false, {}, 3, 0, 0.0f},
    };
    // These fields matter when the player is in no squad, since the player's own pass then decides
    // the rate. The pass season matches the active season 3, so the lone player counts as golden
    // and online, which gives 10.
    user->SlayerPassUnlocked = true;
    user->SlayerPassSeason = 3;
    for (const Case& c : cases) {
        // Dropped at the start of each round so that a squad from the case before cannot remain,
        // which the case without a record depends on.
        Save().UserSquadData.reset();
        if (c.record) {
            Save().UserSquadData = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
            if (c.inSquad) {
                Save().UserSquadData->squad_info.emplace();
                Save().UserSquadData->squad_info->squad_member = c.members;
            }
        }
        // A pass is golden only for the running season. In season 3 ann's pass gives 10 and bob's
        // pass from season 2 counts as free and offline, 1 in all; without a season ann falls to
        // the free online rate of 5.
        SetActiveSeason(c.season);
        // The maximum also limits how many members are counted, so with 0 slots even the lone
        // player adds nothing.
        Game().MaxSquadMembers = c.maxMembers;
        EXPECT_FLOAT_EQ(Save().GetTotalSquadBonus(), c.total) << c.name;
        // The total is in percent while the finds are fractions: a total of 11 adds 0.11 and makes
        // 0.61.
        EXPECT_NEAR(Save().GetMagicFind(), 0.5f + c.total / 100.0f, 1e-5f) << c.name << ": magic find adds a hundredth";
        EXPECT_NEAR(Save().GetGoldFind(), 1.26f, 1e-5f) << c.name << ": gold find does not";
    }
}

TEST_F(FindBonuses, BlueprintEffectsOfTheEquippedItemsAddTheirFindAtTheItemsRoll)
{
    // Blueprint 31: 0.1..0.5 gold find by roll; blueprint 32: 0.4 magic find.
    auto craft = std::make_shared<CraftManagerData>();
    auto gold = std::make_shared<GoldFindBattleItemEffect>();
    gold->GoldFind = ItemEffectValueData{0.1f, 0.5f, ValueType::MinMax};
    auto magic = std::make_shared<MagicFindBattleItemEffect>();
    magic->MagicFind = ItemEffectValueData{0.4f, 0.4f, ValueType::Fixed};
    // The first pair spells out its type, so both effects are converted to the common base pointer
    // that the blueprint stores.
    for (auto [id, effect] : {std::pair<int, std::shared_ptr<ItemEffectAction>>{31, gold}, {32, magic}}) {
        auto blueprint = std::make_shared<Blueprint>();
        blueprint->InternalBlueprintId = id;
        blueprint->ItemEffectAction = effect;
        // Both blueprints go into the helmet list although the second is linked from a body item
        // below, so the link has to be resolved by id and not by slot.
        craft->HelmetBlueprints.push_back(blueprint);
    }
    manager->InternalUpdate(craft);
    // Taken by reference to edit the worn helmet in place; its perk stays, so the effect comes on
    // top of the 1.26. The slot must hold an item, as the optional is dereferenced unchecked.
    ItemData& helmet = *(*inventory->EquippedItems)[ItemTypes::Helmet];
    helmet.BlueprintLinkId = 31;
    helmet.ItemEffectRollFactor = 0.5f;  // 0.3 gold find
    ItemData body = MakeItem(2, 2);
    body.BlueprintLinkId = 32;
    (*inventory->EquippedItems)[ItemTypes::Body] = body;

    const auto golds = Save().GetItemEffects<GoldFindBattleItemEffect>();
    ASSERT_EQ(golds.size(), 1u);
    // Compares the pointers, so the result must hand out the effect object of the blueprint itself
    // along with the item that carries it.
    EXPECT_EQ(golds[0].second, gold);
    EXPECT_EQ(golds[0].first.UniqueInstanceId, 1);
    EXPECT_NEAR(Save().GetGoldFind(), 1.26f + 0.3f, 1e-5f);
    EXPECT_NEAR(Save().GetMagicFind(), 0.5f + 0.4f, 1e-5f);

    // A previewed set reads its own items' effects.
    ItemData preview = MakeItem(9);
    preview.BlueprintLinkId = 31;
    preview.ItemEffectRollFactor = 1.0f;
    PlayerSaveData::EquippedMap set{{ItemTypes::Helmet, preview}};
    // The previewed helmet has no perks, so 1.06 remains from dimension, skin and pet, and a full
    // roll adds the upper limit of 0.5.
    EXPECT_NEAR(Save().GetGoldFind(&set), 1.06f + 0.5f, 1e-5f);
    // The worn body item with its 0.4 is not part of the previewed set and must not leak into it.
    EXPECT_NEAR(Save().GetMagicFind(&set), 0.5f, 1e-5f);

    Save().SetDataLoaded(false);
    EXPECT_TRUE(Save().GetItemEffects<GoldFindBattleItemEffect>(&set).empty()) << "nothing before the data loaded";
    Save().SetDataLoaded(true);
}

TEST_F(FindBonuses, TheSquadsProgressionTalentsAddTheirBonusToTheSquadTotal)
{
    auto talent = std::make_shared<SquadBonusTalentAction>();
    talent->SquadBonus.StartValue = 0.05f;
    // Each entry pairs the progress it needs with a talent. The last is reached early but holds
    // gold find, so its 9.0 must not enter the squad total.
    Game().StageSquadPerkBonuses = {{5, talent}, {50, talent}, {1, StatTalent(StatsBoostTypes::GoldFind, 9.0f)}};
    Save().UserSquadData = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
    Save().UserSquadData->squad_info.emplace();
    // The player is not in this list, so bob's rate of 1 is the whole member part.
    Save().UserSquadData->squad_info->squad_member = std::vector{Member("bob", false, 0)};  // offline, free: 1
    Save().UserSquadData->squad_info->squad_data.emplace();
    Save().UserSquadData->squad_info->squad_data->Progression = 10;
    // At progress 10 only the entry at 5 applies: 0.05 times 100 is 5 points, plus 1 for bob.
    // Magic find then takes a hundredth of that 6.
    EXPECT_NEAR(Save().GetTotalSquadBonus(), 100.0f * 0.05f + 1.0f, 1e-4f) << "one bonus talent reached, one member";
    EXPECT_NEAR(Save().GetMagicFind(), 0.5f + 0.06f, 1e-5f);
    // Progress equal to the threshold counts as reached, so the talent is applied twice: 10 points
    // plus 1 make 11.
    Save().UserSquadData->squad_info->squad_data->Progression = 50;
    EXPECT_NEAR(Save().GetTotalSquadBonus(), 100.0f * 0.1f + 1.0f, 1e-4f);
    Save().UserSquadData->squad_info->squad_data.reset();
    EXPECT_FLOAT_EQ(Save().GetTotalSquadBonus(), 1.0f) << "no squad data: no progression talents";
}

TEST_F(FindBonuses, SquadProgressionTalentsFollowTheSquadsProgress)
{
    auto early = StatTalent(StatsBoostTypes::GoldFind, 1.0f);
    auto late = StatTalent(StatsBoostTypes::GoldFind, 2.0f);
    // The entry at 1 has no talent. It is reached at progress 10 but must be left out, so the
    // result holds one entry and no null pointer.
    Game().StageSquadPerkBonuses = {{5, early}, {20, late}, {1, nullptr}};
    EXPECT_TRUE(Save().GetSquadProgressionBonus().empty()) << "no squad record";
    // The record is filled in one level at a time, because each optional part may be absent and
    // has to give an empty list instead of being dereferenced.
    Save().UserSquadData = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
    EXPECT_TRUE(Save().GetSquadProgressionBonus().empty()) << "not in a squad";
    Save().UserSquadData->squad_info.emplace();
    EXPECT_TRUE(Save().GetSquadProgressionBonus().empty()) << "no squad data";
    Save().UserSquadData->squad_info->squad_data.emplace();
    Save().UserSquadData->squad_info->squad_data->Progression = 10;
    const auto reached = Save().GetSquadProgressionBonus();
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0], early);
}

TEST_F(FindBonuses, AverageItemLevelOfTheSixHighestOnlyRises)
{
    // A game manager without modules: the default ones change process-wide
    // settings other tests rely on.
    GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    // Cleared again right after the creation, so the empty module list does not stay behind for
    // managers created later.
    GameManager::CustomModuleList = nullptr;
    ASSERT_NE(GameManager::Instance(), nullptr);
    auto items = [](std::vector<std::int32_t> levels) {
        std::vector<ItemData> list;
        // The level serves both as the item's id and as its item level, which keeps the items of a
        // list distinct.
        for (std::int32_t level : levels) list.push_back(MakeItem(level, 1, level));
        return list;
    };
    struct Case {
        std::vector<std::int32_t> levels;
        std::int32_t stored, expected;
    };
    // Only the six highest count: without the 10, the first list sums to 110, and 110 / 6 = 18.3
    // gives 18. The two short lists show that halves go to the even neighbour: 12.5 becomes 12 and
    // 13.5 becomes 14. In the last case 14 lies below the stored 20 and is ignored.
    for (const Case& c : {Case{{10, 12, 14, 16, 18, 20, 30}, 0, 18}, Case{{12, 13}, 0, 12}, Case{{13, 14}, 0, 14},
             Case{{13, 14}, 20, 20}}) {
        user->HighestItemLevel = c.stored;
        // Clears the dirty flags after the stored value is set, so the check below sees only what
        // the calculation did.
        CleanTables();
        const std::vector<ItemData> list = items(c.levels);
        Save().CalculateAverageItemLevel(nullptr, &list);
        EXPECT_EQ(user->HighestItemLevel, c.expected) << c.levels.size() << " items";
        // A value that does not change must leave the table unmarked, or every recalculation would
        // cause a needless store.
        EXPECT_EQ(userTable->GetDirty(), c.expected != c.stored);
    }
    // Without items the inventory's are used; none at all gives 1.
    user->HighestItemLevel = 0;
    Save().CalculateAverageItemLevel();
    EXPECT_EQ(user->HighestItemLevel, 10) << "the worn helmet";
    Save().SetDataLoaded(false);
    user->HighestItemLevel = 0;
    Save().CalculateAverageItemLevel();
    EXPECT_EQ(user->HighestItemLevel, 0) << "nothing before loading";
}

TEST_F(FindBonuses, GearLevelIsTheTruncatedMeanWithPowerUps)
{
    ItemData a = MakeItem(1, 1, 10), b = MakeItem(2, 2, 11);
    PlayerSaveData::EquippedMap set{{ItemTypes::Helmet, a}, {ItemTypes::Body, b}};
    // The levels 10 and 11 average 10.5, which is cut to 10; the item level average above rounds
    // instead.
    EXPECT_EQ(PlayerSaveData::GetGearLevel(&set), 10);
    // The power-up counts as a full item level: 11 and 11 give 11.
    set[ItemTypes::Helmet]->PowerUpItemLevel = 1;
    EXPECT_EQ(PlayerSaveData::GetGearLevel(&set), 11);
    PlayerSaveData::EquippedMap empty;
    // An empty or missing set has no mean to divide for, so the result falls back to 1.
    EXPECT_EQ(PlayerSaveData::GetGearLevel(&empty), 1);
    EXPECT_EQ(PlayerSaveData::GetGearLevel(nullptr), 1);
}


TEST_F(FindBonuses, SubscriptionCardsStartRestartOrStayAsTheyRun)
{
    const engine::DateTime day(2026, 5, 10, engine::DateTimeKind::Utc);
    auto clock = std::make_shared<engine::ManualDeviceClock>(day);
    engine::DeviceClock::Scope scoped(clock);
    // Ticks are whole numbers, so advancing by this unit allows the exact comparison with the
    // start time further down.
    const std::int64_t dayTicks = engine::TimeSpan::TicksPerSecond * 86400;
    SubscriptionCardDrop weekly;
    weekly.SubscriptionId = 3;
    weekly.SubscriptionCardType = SubscriptionCardDrop::CardType::Deluxe;
    weekly.ProductResetTime = ProductResetTimeType::Weekly;

    Save().ActivateSubscriptionCard(weekly);
    ASSERT_TRUE(user->SubscriptionCards.has_value());
    ASSERT_EQ(user->SubscriptionCards->size(), 1u);
    // Reads the start time back from the stored card instead of computing it, so the later check
    // is relative to what was really written.
    const std::int64_t started = (*user->SubscriptionCards)[0]["ct"].get<std::int64_t>();
    EXPECT_TRUE(userTable->GetDirty());
    (*user->SubscriptionCards)[0]["crd"] = {1, 2};
    (*user->SubscriptionCards)[0]["future"] = "kept";

    // Still running: a new grant leaves the card untouched.
    Save().ActivateSubscriptionCard(weekly);
    EXPECT_EQ((*user->SubscriptionCards)[0]["crd"].size(), 2u);
    ASSERT_EQ(Save().GetActiveSubscriptionCards().size(), 1u);

    // Expired with a day's grace: restarted from now with no claimed days.
    clock->Advance(engine::TimeSpan(8 * dayTicks));
    EXPECT_EQ(Save().GetActiveSubscriptionCards().size(), 1u) << "rewards left to claim keep it listed";
    Save().ActivateSubscriptionCard(weekly);
    ASSERT_EQ(user->SubscriptionCards->size(), 1u);
    // The restart reuses the entry: the list keeps its size, the start time moves by exactly eight
    // days and the claimed days are emptied.
    EXPECT_EQ((*user->SubscriptionCards)[0]["ct"].get<std::int64_t>(), started + 8 * dayTicks);
    EXPECT_TRUE((*user->SubscriptionCards)[0]["crd"].empty());
    EXPECT_EQ((*user->SubscriptionCards)[0]["future"], "kept") << "members this client does not know survive";

    // Another period is another card; an expired card with every reward
    // claimed is no longer active.
    SubscriptionCardDrop daily = weekly;
    // Id and card type are the same as before, so the reset period alone makes this a second card.
    daily.ProductResetTime = ProductResetTimeType::Daily;
    Save().ActivateSubscriptionCard(daily);
    EXPECT_EQ(user->SubscriptionCards->size(), 2u);
    (*user->SubscriptionCards)[1]["crd"] = {1};
    // Three days end the daily card, whose one reward has been claimed, but not the weekly one
    // restarted above, so only the latter is listed.
    clock->Advance(engine::TimeSpan(3 * dayTicks));
    const std::vector<SubscriptionCardData> active = Save().GetActiveSubscriptionCards();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].ProductResetTime, ProductResetTimeType::Weekly);
}

TEST_F(FindBonuses, CardExpiryFollowsTheServerDate)
{
    const engine::DateTime day(2026, 5, 10, engine::DateTimeKind::Utc);
    auto clock = std::make_shared<engine::ManualDeviceClock>(day);
    engine::DeviceClock::Scope scoped(clock);
    // Cut to the date after conversion to UTC, so the cases below count from the start of the
    // server's day.
    const engine::DateTime today = ::VelkoTime::CurrentServerTime().ToUniversalTime().Date();
    SubscriptionCardData card;
    card.ProductResetTime = ProductResetTimeType::Weekly;
    struct Case {
        int activatedDaysAgo, offset;
        bool expired;
    };
    // A weekly card is expired once the days since activation reach 7 plus the offset: day 7 with
    // offset 0, and day 8 with offset 1.
    for (const Case& c : {Case{6, 0, false}, Case{7, 0, true}, Case{7, 1, false}, Case{8, 1, true}}) {
        // The activation at 13:00 shows that calendar days are counted. At the start of today a
        // card from seven days ago is only six days and eleven hours old, yet it is expired.
        card.ClaimTime = today.AddDays(-c.activatedDaysAgo).AddHours(13).Ticks();
        EXPECT_EQ(card.IsExpired(c.offset), c.expired) << c.activatedDaysAgo << " days ago, offset " << c.offset;
    }
    // A card without a period lasts 0 days and is therefore over at once.
    card.ProductResetTime = ProductResetTimeType::None;
    EXPECT_TRUE(card.IsExpired(0));
    EXPECT_EQ(card.GetDays(), 0);
    // A period outside the ones used above is treated differently from None: the card is not
    // reported as expired.
    card.ProductResetTime = static_cast<ProductResetTimeType>(42);
    EXPECT_FALSE(card.IsExpired(0));
}

}  // namespace
}  // namespace Valdrenn::testing
