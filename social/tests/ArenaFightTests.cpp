// The fight's pieces between popup and battle: the opponent's items with
// the default pistol fill, a hero dressed in a build, the rating-change
// texts, and the arena's calls against the dev server.

#include "social/ArenaFight.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/units/Unit.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "framework/JsonExtensions.h"
#include "platform/engine/GameObject.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "screens/hero/SkillLoadoutData.h"

#include <gtest/gtest.h>

#include <string>

namespace Valdrenn {
namespace {

using VelkoCore::JsonExtensions;

TEST(ArenaFightTest, RatingChangeTexts)
{
    // Zero counts as a gain, with a plus sign and the gain colour. The last case is the smallest
    // int, written as a subtraction because 2147483648 does not fit an int; negating it to print
    // the digits would overflow.
    const struct {
        int change;
        const char* text;
    } cases[] = {{15, "(<color=#1bb544ff>+15</color>)"}, {-15, "(<color=#ed1515ff>-15</color>)"},
        {0, "(<color=#1bb544ff>+0</color>)"}, {-2147483647 - 1, "(<color=#ed1515ff>-2147483648</color>)"}};
    for (const auto& c : cases) EXPECT_EQ(ArenaFight::RatingChangeText(c.change), c.text) << c.change;
}

using testing::kUserId;
using testing::PlayerDataFixture;

// Runs the fight's pieces against the dev server with built-in design data but without a stage
// world. `data` is the design record that tests adjust, and Run drives a routine to its end.
class ArenaFightServerTest : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        data = std::make_shared<GameManagerData>();
        // The record stays shared with the manager, so later edits through `data`, such as
        // DefaultPistol's, reach the code under test.
        manager->InternalUpdate(data);
        // DefaultPistol and the tests dereference Game without a check, so it has to exist from
        // here on.
        if (!data->Game) data->Game = std::make_shared<GameManagerData::GameGroup>();
    }
    void TearDown() override
    {
        // Both are static and would otherwise carry one test's opponent into the next.
        ArenaFight::FullData().reset();
        ArenaFight::Data().reset();
        PlayerDataFixture::TearDown();
    }
    // Wraps the routine in a second one that raises a flag once the inner one has finished, then
    // steps frames until the flag is up. A failed assertion ends only this helper, so callers
    // still check what their callback received.
    void Run(engine::Routine routine)
    {
        bool ended = false;
        // The coroutine reaches `ended` through the closure, so the closure is a named local that
        // stays alive during the stepping; a temporary would be gone after the first suspension.
        auto host = [&ended](engine::Routine inner) -> engine::Routine {
            co_yield std::move(inner);
            ended = true;
        };
        engine::Routines::StartFree(host(std::move(routine)));
        ASSERT_TRUE(StepUntil([&] { return ended; })) << "the routine never ended";
    }
    // Registers a default loadout of two items with the recognisable instance ids 500 and 501, so
    // tests can tell a copy from the design original.
    void DefaultPistol()
    {
        SkillLoadoutData pistol;
        ItemData body;
        body.UniqueInstanceId = 500;
        ItemData helmet;
        helmet.UniqueInstanceId = 501;
        pistol.StartingItemLoadout = {{ItemTypes::Body, body}, {ItemTypes::Helmet, helmet}};
        data->Game->DefaultSkillLoadouts[WeaponTypes::Pistol] = pistol;
    }

    GameDataManager* manager = nullptr;
    std::shared_ptr<GameManagerData> data;
};

TEST_F(ArenaFightServerTest, OpponentWithoutItemsWearsTheDefaultPistolLoadout)
{
    DefaultPistol();
    // The item map exists but is empty, so the whole default loadout is worn: Body and Helmet, two
    // slots.
    auto bare = JsonExtensions::DeserializeJson<UserArenaDB>(R"({"defender_loadout":{"ei":{}}})");
    const auto shown = ArenaFight::PrepareOpponentItems(bare);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown.at(ItemTypes::Body).UniqueInstanceId, 500) << "a copy with a fresh instance id";
    // The loadout's items set nothing but an instance id, so the slot they are listed under has to
    // supply their type.
    EXPECT_EQ(shown.at(ItemTypes::Helmet).FallbackItemType(), std::optional<ItemTypes>(ItemTypes::Helmet));
    // The fill is also written into the build itself, not just into the returned slots.
    EXPECT_EQ(bare.GetEquippedItems()->size(), 2u) << "the battle fights with what is shown";
    EXPECT_EQ(data->Game->DefaultSkillLoadouts[WeaponTypes::Pistol].StartingItemLoadout.at(ItemTypes::Body).UniqueInstanceId,
        500) << "the design loadout is untouched";

    // A build with some items but no Body gets the default Body alone; the default Helmet is not
    // added, giving Stock plus Body.
    auto noBody = JsonExtensions::DeserializeJson<UserArenaDB>(R"({"items":{"Stock":{"uid":9}}})");
    const auto withBody = ArenaFight::PrepareOpponentItems(noBody);
    ASSERT_EQ(withBody.size(), 2u) << "only the Body is added";
    EXPECT_EQ(withBody.at(ItemTypes::Stock).UniqueInstanceId, 9);
    EXPECT_TRUE(withBody.count(ItemTypes::Body));

    auto none = JsonExtensions::DeserializeJson<UserArenaDB>(R"({"items":null})");
    EXPECT_TRUE(ArenaFight::PrepareOpponentItems(none).empty()) << "no item map: nothing shown";
    // Without a default loadout there is nothing to fill from, and the result is empty rather than
    // an error.
    data->Game->DefaultSkillLoadouts.clear();
    auto bareWithoutDefault = JsonExtensions::DeserializeJson<UserArenaDB>("{}");
    EXPECT_TRUE(ArenaFight::PrepareOpponentItems(bareWithoutDefault).empty());
}

TEST_F(ArenaFightServerTest, SetHeroDataDressesTheSpawnedHero)
{
    // The loadout selects skin 6 while the skin record carries id 4, so the checks below can tell
    // the selected id from the record. Body 7 is looked up among all_items by uid.
    auto build = std::make_shared<UserArenaDB>(JsonExtensions::DeserializeJson<UserArenaDB>(R"({
        "name":"Mira","lvl":40,"plvl":3,"skindata":{"s_id":4,"s_attr":3},"petdata":{"p_id":2},
        "all_items":[{"uid":7}],"utils":[{"Key":"a","Value":2},{"Key":"b","Value":0}],
        "defender_loadout":{"ei":{"Body":7},"ac":[1,2],"pa":[3],"aru":[4],"pru":[5],"skin":6,"pet":2,
        "par_att":{"1":5}}})"));
    engine::GameObject* object = engine::GameObject::Create("Opponent");
    Unit* hero = object->AddComponent<Unit>();
    ArenaFight::SetHeroData(*hero, build);
    const CharacterData& dressed = *hero->CharacterData;
    ASSERT_EQ(dressed.OverrideEquippedItems.size(), 1u);
    EXPECT_EQ(dressed.OverrideEquippedItems.at(ItemTypes::Body)->UniqueInstanceId, 7);
    EXPECT_EQ(dressed.OverrideSelectedActiveSkills, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(dressed.OverrideSelectedPassiveSkills, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(dressed.OverrideSelectedActiveRunes, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(dressed.OverrideSelectedPassiveRunes, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(dressed.OverrideSelectedSkin, std::optional<std::int32_t>(6));
    EXPECT_EQ(dressed.OverrideSelectedPet, std::optional<std::int32_t>(2));
    ASSERT_TRUE(dressed.OverrideSelectedSkinData);
    EXPECT_EQ(dressed.OverrideSelectedSkinData->SkinId, 4);
    ASSERT_EQ(dressed.OverrideSpentUtilities.size(), 1u) << "only points above 0";
    EXPECT_EQ(dressed.OverrideSpentUtilities[0].Key, "a");
    EXPECT_EQ(dressed.CharacterName.value_or(""), "Mira");
    EXPECT_EQ(hero->Level, 40);
    EXPECT_EQ(hero->ParagonLevel, 3);
    EXPECT_EQ(hero->ParagonAttributes.at(static_cast<ParagonStatsTypes>(1)), 5);
    // The attribute comes from the skin record, not from the selected skin id.
    EXPECT_EQ(hero->AttributeType, build->SelectedSkinData->GetSelectedAttribute());

    engine::GameObject* plainObject = engine::GameObject::Create("Plain");
    Unit* plain = plainObject->AddComponent<Unit>();
    // An empty build is still applied, unlike a null one, and sets the attribute to Neutral.
    ArenaFight::SetHeroData(*plain, std::make_shared<UserArenaDB>());
    EXPECT_EQ(plain->AttributeType, UnitAttributeType::Neutral) << "no skin record";
    // Level 9 is set after the empty build was applied, so a null build that wrote anything to the
    // level would be noticed.
    plain->Level = 9;
    ArenaFight::SetHeroData(*plain, nullptr);
    EXPECT_EQ(plain->Level, 9) << "no build: nothing changes";
}

TEST_F(ArenaFightServerTest, CallsReachTheArenaPaths)
{
    // Both players need a rating: the opponent list and the ranking below are built from these
    // two, 1200 for the caller and 1100 for player 12.
    devserver::routes::SetArenaRating(Server(), kUserId, 1200);
    devserver::routes::SetArenaRating(Server(), 12, 1100);
    devserver::routes::SetPlayerTable(Server(), 12, "user_inventory",
        std::string(R"({"inv0":[{"uid":7}],"cl":[{"ln":"d","ei":{"Body":7}}],"defal":0})"), 1);

    std::shared_ptr<UserArenaDB> build;
    Run(ArenaCalls::GetOpponentBuild(12, [&](std::shared_ptr<UserArenaDB> b) { build = std::move(b); }));
    ASSERT_TRUE(build);
    ASSERT_TRUE(build->GetEquippedItems());
    EXPECT_EQ(build->GetEquippedItems()->at(ItemTypes::Body)->UniqueInstanceId, 7) << "rebuilt from the loadout";

    std::optional<UserArenaOpponentsDB> list;
    Run(ArenaCalls::GetOpponents(false, [&](std::optional<UserArenaOpponentsDB> l) { list = std::move(l); }));
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->Opponents);
    // Two players are rated, but the caller is left out of their own list, which leaves player 12.
    ASSERT_EQ(list->Opponents->size(), 1u);
    EXPECT_EQ(list->Opponents->at(0).UserId, 12);
    EXPECT_EQ(list->AttackList, (std::vector<std::int32_t>{0}));
    // The last request is inspected, so this check has to come before the next call.
    EXPECT_FALSE(Server().Requests().back().Param("refresh")) << "nothing sent without a refresh";
    // An empty callback is allowed; only the request matters here.
    Run(ArenaCalls::GetOpponents(true, {}));
    EXPECT_EQ(Server().Requests().back().Param("refresh"), std::optional<std::string>("1"));

    std::optional<std::vector<UserArenaDB>> ranking;
    Run(ArenaCalls::GetLeaderboards([&](std::optional<std::vector<UserArenaDB>> r) { ranking = std::move(r); }));
    ASSERT_TRUE(ranking);
    // Unlike the opponent list, the ranking includes the caller. It runs from the highest rating
    // down, with ranks counted from 1.
    ASSERT_EQ(ranking->size(), 2u);
    EXPECT_EQ(ranking->at(0).Rating, 1200);
    EXPECT_EQ(ranking->at(0).Rank, 1);

    std::optional<std::vector<ArenaBattleResultDB>> own;
    Run(ArenaCalls::GetHistory(true, static_cast<std::int32_t>(kUserId),
        [&](std::optional<std::vector<ArenaBattleResultDB>> rows) { own = std::move(rows); }));
    ASSERT_TRUE(own);
    // A player without fights gets an empty list, which is distinct from the missing list of a
    // failed call.
    EXPECT_TRUE(own->empty());
    // Starting with a list present means the refused call has to run the callback with none; a
    // callback that was not run would leave the list and fail the check.
    std::optional<std::vector<ArenaBattleResultDB>> foreign = std::vector<ArenaBattleResultDB>{};
    // The counter is compared with its earlier value, so popups from previous calls do not matter.
    const int before = popups;
    Run(ArenaCalls::GetHistory(false, 12, [&](std::optional<std::vector<ArenaBattleResultDB>> rows) { foreign = rows; }));
    EXPECT_FALSE(foreign) << "another player's history is refused";
    EXPECT_EQ(popups, before + 1) << "the framework's error popup";
}

}  // namespace
}  // namespace Valdrenn
