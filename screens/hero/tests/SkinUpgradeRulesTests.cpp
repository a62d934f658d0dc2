// The star attempt and awakening rules of the hero upgrade screen: the
// attribute an assigned skin shows, the attempt's price and description,
// its outcome against the chance with the strong source seeded, no free
// attempt on a changed curve, and awakening at and below the kill count.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/DropTable.h"
#include "app/records/AnimationCurve.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/records/UserSkinData.h"
#include "screens/hero/SkinUpgradeRules.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using namespace SkinUpgradeRules;
using A = UnitAttributeType;

// Checks the star attempt rules against a small curve and chance table whose results can be worked
// out by hand. SetUp swaps the global experience curve hook for the fixture's curve and fills a
// local shop record; TearDown puts the old hook back. Each test makes a skin record from an
// experience total, plans an attempt from it, and checks the plan or what applying it does to the
// record. Awakening uses only the kill counts in the shop record.
class SkinUpgradeRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = PlayerDataHooks::Current().SkinExperienceCurve;
        // 100 experience per star, three stars.
        curve = std::make_shared<AnimationCurve>();
        // Both keys have the value 100 and flat tangents, so each star needs 100: a total of 130
        // is star 1 with 30 towards star 2.
        curve->keys = {Keyframe{1, 100, 0, 0}, Keyframe{3, 100, 0, 0}};
        // The hook captures this fixture, so it must not outlive the test; TearDown restores the
        // saved one for that reason.
        PlayerDataHooks::Current().SkinExperienceCurve = [this] { return std::shared_ptr<const AnimationCurve>(curve); };
        shop.SkinTryUpgradeDropTable = std::make_shared<VelkoCore::DropTable<std::int32_t>>();
        // Chances are keyed by the star aimed at, not the star held. Star 4 lies beyond the
        // three-star curve but still has an entry, so the refusal at 450 experience cannot come
        // from an absent chance.
        for (auto [star, chance] : {std::pair{1, 1.0}, std::pair{2, 0.35}, std::pair{3, 0.1}, std::pair{4, 0.5}}) {
            shop.SkinTryUpgradeDropTable->Items.push_back(
                std::make_shared<VelkoCore::DropTable<std::int32_t>::Item>(star, chance));
        }
        shop.SkinAwakenAttributeKillCount = {{Rarities::Rare, 50}};
    }
    void TearDown() override { PlayerDataHooks::Current().SkinExperienceCurve = saved; }
    static UserSkinData Record(std::int32_t experience, A attribute = A::Red)
    {
        UserSkinData record;
        record.SkinId = 4;
        record.SelectedAttribute = attribute;
        record.SkinExperience = experience;
        return record;
    }

    std::function<std::shared_ptr<const AnimationCurve>()> saved;
    std::shared_ptr<AnimationCurve> curve;
    ShopUIData shop;
};

TEST_F(SkinUpgradeRulesTest, AnAssignedSkinShowsRedUnlessGivenAHigherColour)
{
    const std::pair<A, A> cases[] = {
        {A::None, A::Red}, {A::Neutral, A::Red}, {A::Red, A::Red}, {A::Green, A::Green}, {A::Blue, A::Blue}};
    for (auto [given, shown] : cases) EXPECT_EQ(AssignedAttribute(given), shown);
}

TEST_F(SkinUpgradeRulesTest, TheAttemptCostsWhatIsMissingAndItsDescriptionNamesTheStars)
{
    struct Case {
        std::int32_t experience;
        std::int32_t level, price;
        const char* description;
    } cases[] = {
        {0, 0, 100, "100% 0<color=yellow>\u2606</color> -> 1<color=yellow>\u2605</color>"},
        {130, 1, 70, "35% 1<color=yellow>\u2605</color> -> 2<color=yellow>\u2605</color>"},
        {240, 2, 60, "10% 2<color=yellow>\u2605</color> -> 3<color=yellow>\u2605</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.experience);
        // With 130 experience the level is 1 and 30 are left over, so the price is 100 - 30 = 70
        // and the chance is star 2's 0.35, shown as 35%. With 240 the level is 2, the price 100 -
        // 40 = 60 and the chance star 3's 10%.
        const auto attempt = PlanStarAttempt(Record(c.experience), shop);
        ASSERT_TRUE(attempt);
        EXPECT_EQ(attempt->Level, c.level);
        EXPECT_EQ(attempt->Price(), c.price);
        EXPECT_EQ(StarDescription("{Chance}% {CURRENT_STAR} -> {TARGET_STAR}", *attempt), c.description);
    }
}

TEST_F(SkinUpgradeRulesTest, NoAttemptWithoutAnEntryOrWhenNothingIsMissing)
{
    // Index 1 holds the entry for star 2. A record with 100 experience is on star 1 and aims at
    // it, so no attempt can be planned; one with 200 aims at star 3 and is unaffected.
    shop.SkinTryUpgradeDropTable->Items.erase(shop.SkinTryUpgradeDropTable->Items.begin() + 1);
    EXPECT_FALSE(PlanStarAttempt(Record(100), shop)) << "no entry for star 2";
    EXPECT_TRUE(PlanStarAttempt(Record(200), shop)) << "star 3 has one";
    // At the curve's last star the next need reads as 100 again; with 150
    // left over the attempt would be free and repeatable.
    EXPECT_FALSE(PlanStarAttempt(Record(450), shop));
}

TEST_F(SkinUpgradeRulesTest, TheOutcomeFollowsTheChanceAndASuccessLandsOnTheNextStar)
{
    auto record = Record(100);
    const auto attempt = PlanStarAttempt(record, shop);
    ASSERT_TRUE(attempt);
    struct Case {
        double draw;
        bool success;
    } cases[] = {{0.0, true}, {0.35, true}, {0.3500001, false}, {0.99, false}};
    // The chance is 0.35 here, and the bound is inclusive: a draw equal to it succeeds, one just
    // above it fails.
    for (const Case& c : cases) EXPECT_EQ(AttemptSucceeds(c.draw, *attempt), c.success) << c.draw;

    // The record starts with one full star of 100. Success supplies the 100 still needed, which
    // gives two full stars and a remainder of 0.
    ApplySuccess(record, *attempt);
    std::int32_t level = 0;
    EXPECT_EQ(record.GetCurrentExperience(A::Red, level), 0);
    EXPECT_EQ(level, 2) << "exactly the next star, nothing inside it";
}

TEST_F(SkinUpgradeRulesTest, AwakeningNeedsTheKillCountOfTheRarity)
{
    struct Case {
        Rarities rarity;
        std::int32_t kills;
        // Empty means the rarity has no kill count configured, which is different from false,
        // where the count exists but is not reached. SetUp lists only Rare, so Epic stays empty
        // even at 1000 kills.
        std::optional<bool> awakens;
    } cases[] = {
        {Rarities::Rare, 50, true},
        {Rarities::Rare, 49, false},
        {Rarities::Rare, -5, false},
        {Rarities::Epic, 1000, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CanAwaken(shop, c.rarity, c.kills), c.awakens) << c.kills;
}

}  // namespace
}  // namespace Valdrenn::testing
