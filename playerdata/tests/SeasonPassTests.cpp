// Season pass rules: tiers from points (single precision), the unlock test
// across seasons, points and their event, and the season reset with its
// draws of a pet and two skins.

#include "playerdata/tests/PlayerRulesFixture.h"

#include "framework/SeedRandom.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Tests the season pass rules on a hand-built shop and at most one season, with the player's state
// written straight into the user record. The shop and quest data are the manager's own shared
// objects, so what a test puts into them is what the rules under Save() read. SetUp fetches and
// empties them first, then each test adds its pets, skins and season before calling the rule. The
// draws are arranged so that just one outcome is possible, which makes the results independent of
// the random numbers.
class SeasonPass : public PlayerRulesFixture {
protected:
    void SetUp() override
    {
        PlayerRulesFixture::SetUp();
        shop = manager->ShopUI();
        // A failed assertion leaves SetUp at once, so the lines below never use a null shop.
        ASSERT_NE(shop, nullptr);
        // The cases design their own pets and skins.
        shop->PetObjects.clear();
        // A skin left over from the base design could win a draw and change the expected ids.
        shop->SkinObjects.clear();
        quests = manager->QuestManager();
        ASSERT_NE(quests, nullptr);
    }
    // A pulled count above 0 also writes a pet record for the player. With 0 no record is made at
    // all, which is how a pet that was never pulled looks to the draw.
    void AddPet(std::int32_t id, bool eligible, float weight, std::int32_t pulled = 0)
    {
        auto pet = std::make_shared<PetData>();
        pet->PetId = id;
        pet->CanRandomizeForSlayerPass = eligible;
        pet->SlayerPassDropWeight = weight;
        shop->PetObjects.push_back(pet);
        if (pulled > 0) {
            // The player's pet list is optional and may not exist yet. It is created once, and
            // later calls append to it.
            if (!User().UserPetDatas) User().UserPetDatas.emplace();
            UserPetData record;
            record.PetId = id;
            record.PetAmountPulled = pulled;
            User().UserPetDatas->push_back(record);
        }
    }
    // Skins added here are all eligible for the pass, so only rarity and weight decide whether one
    // can be drawn.
    void AddSkin(std::int32_t index, Rarities rarity, float weight)
    {
        auto skin = std::make_shared<SkinData>();
        skin->SkinIndex = index;
        skin->Rarity = rarity;
        skin->CanRandomizeForSlayerPass = true;
        skin->SlayerPassDropWeight = weight;
        shop->SkinObjects.push_back(skin);
    }
    // The list has to exist already: at() throws on a missing name, so a reset that stored nothing
    // fails the test instead of looking like an empty draw.
    std::vector<std::int32_t> Ids(const char* list)
    {
        std::vector<std::int32_t> ids;
        for (const auto& reference : User().SlayerPassRandomData->at(list)) ids.push_back(reference.at("id").get<std::int32_t>());
        return ids;
    }
    // Free and golden reward slots of a season.
    struct Tracks {
        std::size_t free = 1;
        std::size_t golden = 1;
    };
    // Makes `number` the season running now (none: no season runs).
    void SetSeason(std::optional<std::int32_t> number) { SetSeason(number, 1, 1); }
    // Replaces any earlier season, so at most one exists. The range from 2000 to 2100 includes the
    // year, which keeps the season running on whatever day the tests run. The rewards are default
    // entries, as only the length of each track matters here.
    void SetSeason(std::optional<std::int32_t> number, std::size_t free, std::size_t golden)
    {
        quests->PassSeasons.clear();
        if (number) {
            auto season = std::make_shared<PassSeason>();
            season->Season = *number;
            season->TimeRange = std::make_shared<DateTimeRange>();
            season->TimeRange->WithYear = true;
            season->TimeRange->SetTimeStart(engine::DateTime(2000, 1, 1, engine::DateTimeKind::Utc));
            season->TimeRange->SetTimeEnd(engine::DateTime(2100, 1, 1, engine::DateTimeKind::Utc));
            season->FreePassRewards.resize(free);
            season->GoldenPassRewards.resize(golden);
            quests->PassSeasons.push_back(season);
        }
    }
    std::shared_ptr<ShopUIData> shop;
    std::shared_ptr<QuestManagerData> quests;
};

TEST_F(SeasonPass, TiersFromPoints)
{
    struct Case {
        const char* what;
        std::int32_t perTier;
        std::int32_t points;
        std::optional<Tracks> season;
        std::int32_t tier;
    };
    // Points are divided by points per tier, rounded down, then held between 0 and the last index
    // of the longer track. So 250 / 100 gives 2, two rewards a track allow only index 1, and 550 /
    // 100 gives 5, which a track of six just allows.
    const Case cases[] = {
        {"250 points at 100 a tier", 100, 250, Tracks{10, 10}, 2},
        {"limited by two rewards a track", 100, 250, Tracks{2, 2}, 1},
        {"the longer track sets the limit", 100, 550, Tracks{2, 6}, 5},
        {"0 points a tier counts every point", 0, 7, Tracks{20, 20}, 7},
        {"no active season", 100, 900, std::nullopt, 0},
        {"negative points", 100, -250, Tracks{10, 10}, 0},
        // 16777217 is not a single-precision number: it reads as 16777216,
        // so 16777216 points make a whole tier of it.
        {"single precision", 16777217, 16777216, Tracks{20, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quests->RequiredPassPointsPerReward = c.perTier;
        // Without a season the default of one reward a track only fills the arguments. SetSeason
        // ignores them when no number is given.
        const Tracks tracks = c.season.value_or(Tracks{});
        SetSeason(c.season ? std::optional<std::int32_t>(3) : std::nullopt, tracks.free, tracks.golden);
        // Written directly to the record, so the tier follows from the stored points when it is
        // asked for, without any call that adds points.
        User().SlayerPassProgression = c.points;
        EXPECT_EQ(Save().GetCurrentPassLevel(), c.tier);
    }
}

TEST_F(SeasonPass, UnlockedOnlyForTheSeasonItWasBoughtIn)
{
    // The argument of HasPassUnlocked decides which flag counts. With true the any-time purchase
    // is enough, even with no season running. With false the season stored here, 4, must also be
    // the running one.
    User().SlayerPassUnlockedAnyTime = true;
    User().SlayerPassUnlocked = true;
    User().SlayerPassSeason = 4;
    SetSeason(std::nullopt);
    EXPECT_FALSE(Save().HasPassUnlocked(false));
    EXPECT_TRUE(Save().HasPassUnlocked(true));
    SetSeason(4);
    EXPECT_TRUE(Save().HasPassUnlocked(false));
    SetSeason(5);
    EXPECT_FALSE(Save().HasPassUnlocked(false)) << "bought last season";
}

TEST_F(SeasonPass, PointsRaiseTheirEventWithTheTotal)
{
    std::vector<int> totals;
    Save().PassExperienceUpdateEvent.AddListener([&totals](int total) { totals.push_back(total); });
    Save().AddPassExperience(30);
    Save().AddPassExperience(12);
    // The event carries the new total and not the amount added: 30 first, then 30 + 12 = 42.
    EXPECT_EQ(totals, (std::vector<int>{30, 42}));
    // Adding points has to mark the user table dirty, or the new total would not be posted with
    // the next save.
    EXPECT_TRUE(Save().UserData_()->GetDirty());
}

TEST_F(SeasonPass, AResetClearsThePassAndDrawsThePetAndSkinsOfTheSeason)
{
    // Pet 1 is eligible but already pulled, and pet 3 has the highest weight but is not eligible.
    // Pet 2 is then the only one left, whatever the roll.
    AddPet(1, true, 1.0f, 2);   // pulled
    AddPet(2, true, 1.0f);      // never pulled: the only candidate
    AddPet(3, false, 5.0f);     // not for the pass
    AddSkin(0, Rarities::Legendary, 1.0f);
    AddSkin(1, Rarities::Mythic, 1.0f);
    // The epic skin has by far the highest weight, yet it must not appear: one skin is drawn among
    // the legendary ones and one among the mythic ones.
    AddSkin(2, Rarities::Epic, 9.0f);
    User().SlayerPassProgression = 500;
    User().SlayerPassUnlockedAnyTime = true;
    User().SlayerPassCollectedFreeRewards = std::vector<std::int32_t>{0, 1};
    // Both counters may already be above 0 at this point, so the checks below compare against
    // these starting values.
    const int saves = Save().SaveRequestCount();
    const int draws = VelkoCore::SeedRandom::Default().RandomizeAmount();

    // The second argument becomes the unlocked state of the new season. Progress and collected
    // rewards are cleared, while the any-time flag stays.
    Save().ResetSlayerPass(6, false);
    EXPECT_EQ(User().SlayerPassSeason, 6);
    EXPECT_FALSE(User().SlayerPassUnlocked);
    EXPECT_TRUE(User().SlayerPassUnlockedAnyTime);
    EXPECT_EQ(User().SlayerPassProgression, 0);
    // The collected list must be present and empty, which is not the same as an absent list.
    EXPECT_EQ(User().SlayerPassCollectedFreeRewards, std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{}));
    EXPECT_EQ(User().SlayerPassRandomData->at("SlayerPassSeasonTarget"), 6);
    EXPECT_EQ(Ids("RandomPets"), std::vector<std::int32_t>{2});
    EXPECT_EQ(Ids("RandomSkins"), (std::vector<std::int32_t>{0, 1})) << "the legendary, then the mythic";
    EXPECT_EQ(Save().SaveRequestCount(), saves + 1);
    EXPECT_EQ(VelkoCore::SeedRandom::Default().RandomizeAmount(), draws + 3) << "one roll each, in order";

    // Every eligible pet pulled: drawn among the pulled ones.
    shop->PetObjects.erase(shop->PetObjects.begin() + 1);
    // With pet 2 erased, pet 1 is the only eligible pet. It was pulled twice, so the draw has to
    // fall back to pulled pets. Passing true leaves the new season unlocked.
    Save().ResetSlayerPass(7, true);
    EXPECT_EQ(Ids("RandomPets"), std::vector<std::int32_t>{1});
    EXPECT_TRUE(User().SlayerPassUnlocked);
}

TEST_F(SeasonPass, NothingToDrawAddsNothingButKeepsTheRollOrder)
{
    // The only pet is not eligible and there is no legendary skin at all, so those two draws have
    // no candidates.
    AddPet(0, false, 1.0f);
    AddSkin(0, Rarities::Mythic, 0.0f);  // eligible but never wins
    const int draws = VelkoCore::SeedRandom::Default().RandomizeAmount();
    Save().ResetSlayerPass(2, false);
    EXPECT_TRUE(Ids("RandomPets").empty()) << "no default pet 0 as a reward";
    EXPECT_TRUE(Ids("RandomSkins").empty()) << "no default skin 0 as a reward";
    // Still three rolls, although nothing could be won. A reset uses the same number of random
    // values whatever the design holds, so later draws from the shared generator do not shift.
    EXPECT_EQ(VelkoCore::SeedRandom::Default().RandomizeAmount(), draws + 3);
}

}  // namespace
}  // namespace Valdrenn::testing
