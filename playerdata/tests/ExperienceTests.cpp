// Experience and levels: the rested bonus, level-ups across several levels
// and into paragon levels, the follow-ups of a level-up, boosts and the
// experience of skins and pets.

#include "playerdata/tests/RecordRulesFixture.h"

#include "app/records/AnimationCurve.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "items/records/XPBoostSaveData.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/UserDataDB.h"
#include "rewards/RewardClaimSettings.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

namespace Valdrenn::testing {
namespace {

// Checks how experience turns into levels, and what a grant sets off. The curves built here hold a
// single key, so each level costs the same and the expected results can be worked out by hand. The
// fixture installs hooks and event subscriptions that record into its own lists and counters, and
// the tests compare those with the user record after a grant. Later tests cover boosts, which
// depend on a fixed device clock, and skin and pet experience, which lands either on a record or
// in a general pool.
std::shared_ptr<AnimationCurve> Constant(float value)
{
    auto curve = std::make_shared<AnimationCurve>();
    curve->keys.push_back(Keyframe{0.0f, value, 0.0f, 0.0f});
    return curve;
}

class Experience : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        // Low maxima keep the border between levels and paragon levels within reach of one grant.
        // A level costs 100 and a paragon level 200, so a remainder shows which curve was applied.
        Game().MaxLevel = 10;
        Game().MaxParagonLevel = 3;
        Game().XPCurveLevel = Constant(100.0f);
        Game().XPCurveParagonLevel = Constant(200.0f);
        PlayerRulesHooks hooks;
        hooks.VisualizeReward = [this](std::shared_ptr<IDropable> drop) {
            // The cast is unchecked, so it holds only as long as experience drops are the only
            // rewards these tests cause to be shown.
            shown.push_back(static_cast<XpDrop&>(*drop).Amount);
        };
        hooks.VisualizeLevelUp = [this] { ++levelUps; };
        // Each call appends one entry to both lists, even when the lists passed in are empty, so
        // their size counts the calls and not the levels gained.
        hooks.ShowLevelUpReward = [this](std::vector<std::int32_t> l, std::vector<std::int32_t> p) {
            levelLists.push_back(l);
            paragonLists.push_back(p);
        };
        hooks.RefillUnstableEnergy = [this] { ++refills; };
        hooks.UpdateBoostBonuses = [this] { ++boostRefreshes; };
        installed = std::make_unique<ScopedPlayerRulesHooks>(std::move(hooks));
        // An unstable-energy maximum of 10 at every level.
        auto dimensionDesign = std::make_shared<DimensionManagerData>();
        dimensionDesign->StartingUnstableEnergy = 10;
        // Integer division by 1000 gives 0 for the low levels used here, and upgrades add 0, so
        // the maximum stays at 10 and a level-up cannot move it.
        dimensionDesign->UnstableEnergyPerAccountLevel = 1000;
        dimensionDesign->UnstableEnergyMaxPerUpgrade = 0;
        manager->InternalUpdate(dimensionDesign);
        auto dimensionTable = std::make_shared<UserDimensionDB>();
        dimensionTable->SaveData(std::make_shared<UserDimensionSaveData>());
        Save().Dimension().SetCurrentData(dimensionTable);
        subscriptions.push_back(Save().ExperienceUpdateEvent.Subscribe([this](int gain) { gains.push_back(gain); }));
        subscriptions.push_back(Save().RestedExperienceUpdateEvent.Subscribe([this](int gain) { rested.push_back(gain); }));
    }
    void TearDown() override
    {
        // The subscriptions and hooks capture this fixture, so they are dropped before the base
        // fixture takes its own state down.
        subscriptions.clear();
        installed.reset();
        RecordRulesFixture::TearDown();
    }

    std::int32_t Add(std::int32_t gain, RewardClaimSettings settings = RewardClaimSettings::Global())
    {
        // AddExperience takes the gain by reference and rewrites it, so the returned number
        // includes the rested bonus: 30 goes in with a pool of 100 and 60 comes back.
        Save().AddExperience(gain, settings);
        return gain;
    }

    std::vector<std::int32_t> shown, gains, rested;
    std::vector<std::vector<std::int32_t>> levelLists, paragonLists;
    int levelUps = 0, refills = 0, boostRefreshes = 0;
    std::vector<engine::EventSubscription> subscriptions;
    std::unique_ptr<ScopedPlayerRulesHooks> installed;
};

TEST_F(Experience, TheRestedPoolDoublesThePartItCovers)
{
    // A requirement this high keeps every case below a level-up, so Xp can be compared directly
    // with the gain.
    Game().XPCurveLevel = Constant(100000.0f);
    struct Case {
        std::int32_t pool, gain, poolAfter, added;
    };
    // The bonus is the smaller of pool and gain, and the pool shrinks by it. For a pool of 100 and
    // a gain of 150 it is 100, giving 250 and an empty pool.
    for (const Case& c : {Case{100, 30, 70, 60}, Case{100, 100, 0, 200}, Case{100, 150, 0, 250}, Case{0, 40, 0, 40}}) {
        user->RestedExperience = c.pool;
        user->Xp = 0;
        gains.clear();
        EXPECT_EQ(Add(c.gain), c.added) << c.pool << "/" << c.gain;
        EXPECT_EQ(user->RestedExperience, c.poolAfter) << c.pool << "/" << c.gain;
        EXPECT_EQ(user->Xp, c.added) << c.pool << "/" << c.gain;
        EXPECT_EQ(gains, std::vector<std::int32_t>{c.added}) << "the event carries the gain after the bonus";
    }
}

TEST_F(Experience, AGainCoveringSeveralRequirementsRaisesSeveralLevels)
{
    // 3 lies below the maximum of 10, which is the condition for the refill hook to run on the
    // level-up.
    user->UnstableEnergy = 3;
    // From level 1 the 350 pays for three levels at 100 each, which leads to level 4 with 50 left
    // over.
    EXPECT_EQ(Add(350), 350);
    EXPECT_EQ(user->Level, 4);
    EXPECT_EQ(user->Xp, 50) << "the remainder is carried over";
    ASSERT_EQ(levelLists.size(), 1u);
    EXPECT_EQ(levelLists[0], (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_TRUE(paragonLists[0].empty());
    // The level-up display runs once for the whole grant, not once for each of the three levels.
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(refills, 1) << "energy below its maximum is refilled";
    EXPECT_TRUE(userTable->GetDirty());
    EXPECT_TRUE(shown.empty()) << "a plain grant is not shown on the repeat screen";

    // No level: the level-up routine still runs with empty lists.
    user->UnstableEnergy = 10;
    Add(10);
    ASSERT_EQ(levelLists.size(), 2u);
    EXPECT_TRUE(levelLists[1].empty());
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(refills, 1);
}

TEST_F(Experience, TheLevelMaximumLeadsIntoParagonLevels)
{
    struct Case {
        const char* name;
        std::int32_t level, paragon, xp, gain;
        std::int32_t levelAfter, paragonAfter, xpAfter;
        std::vector<std::int32_t> levels, paragons;
    };
    const std::vector<Case> cases = {
        {"the remainder goes toward the first paragon level", 9, 0, 0, 300, 10, 1, 0, {10}, {1}},
        {"the paragon curve sets the next requirement", 9, 0, 0, 150, 10, 0, 50, {10}, {}},
        {"paragon levels rise to their maximum", 10, 1, 0, 1000, 10, 3, 0, {}, {2, 3}},
        {"reaching the level maximum with paragons maxed drops the rest", 9, 3, 0, 180, 10, 3, 0, {10}, {}},
        {"both maxima keep the experience at 0", 10, 3, 0, 500, 10, 3, 0, {}, {}},
    };
    // A remainder is priced by the track it falls in. In the first case 300 pays 100 for level 10
    // and 200 for paragon level 1; in the second only 50 is left, short of 200. With 1000 at
    // paragon level 1, two steps cost 400 and the remaining 600 is dropped at the maximum.
    for (const Case& c : cases) {
        user->Level = c.level;
        user->ParagonLevel = c.paragon;
        user->Xp = c.xp;
        levelLists.clear();
        paragonLists.clear();
        Add(c.gain);
        EXPECT_EQ(user->Level, c.levelAfter) << c.name;
        EXPECT_EQ(user->ParagonLevel, c.paragonAfter) << c.name;
        EXPECT_EQ(user->Xp, c.xpAfter) << c.name;
        // One call for each grant is expected, including the last case, where neither kind of
        // level rises.
        ASSERT_EQ(levelLists.size(), 1u) << c.name;
        EXPECT_EQ(levelLists[0], c.levels) << c.name;
        EXPECT_EQ(paragonLists[0], c.paragons) << c.name;
    }
}

TEST_F(Experience, ARequirementOfZeroRaisesNoLevelAndEnds)
{
    // Before the design data loads the curves give 0: every gain would
    // cover the requirement forever.
    Game().XPCurveLevel.reset();
    // With so high a maximum, a loop that relied on the cap alone to stop would keep climbing; the
    // zero requirement itself has to end it.
    Game().MaxParagonLevel = 1000000;
    EXPECT_EQ(Add(500), 500);
    EXPECT_EQ(user->Level, 1);
    EXPECT_EQ(user->Xp, 500) << "the experience is kept for later";
    Save().SetDataLoaded(false);
    Add(5);
    EXPECT_EQ(user->Level, 1);
}

TEST_F(Experience, BattleAndBonusRewardsAreShownOnTheRepeatScreen)
{
    // The pool covers just the first grant: 10 becomes 20 and empties it, so the second is shown
    // as a plain 5. What is shown is therefore the amount after the bonus.
    user->RestedExperience = 10;
    RewardClaimSettings battle = RewardClaimSettings::Game();
    Add(10, battle);
    RewardClaimSettings bonus;
    bonus.BonusReward = true;
    Add(5, bonus);
    EXPECT_EQ(shown, (std::vector<std::int32_t>{20, 5}));
}

TEST_F(Experience, RestedExperienceAddsToThePool)
{
    Save().AddRestedExperience(40);
    Save().AddRestedExperience(2);
    EXPECT_EQ(user->RestedExperience, 42);
    // The event carries each single addition, not the new total of the pool.
    EXPECT_EQ(rested, (std::vector<std::int32_t>{40, 2}));
    EXPECT_TRUE(userTable->GetDirty());
}

TEST_F(Experience, BoostsMatchByValueExtendOrRestart)
{
    const engine::DateTime now(2026, 3, 1, engine::DateTimeKind::Utc);
    // The manual clock stands still, so the end ticks can be compared exactly. It has to be in
    // place before the server time is read on the next line.
    engine::DeviceClock::Scope clock(std::make_shared<engine::ManualDeviceClock>(now));
    const engine::DateTime server = ::VelkoTime::CurrentServerTime().ToUniversalTime();
    const std::int64_t hour = engine::TimeSpan::TicksPerSecond * 3600;
    // The first three definitions share the value 0.5 and differ in id or extend type; only the
    // last has another value and so needs an entry of its own.
    XPBoostSaveData small{1, "Small", 3600.0f, 0.5f, XpBoostExtendType::ExtendDuration};
    XPBoostSaveData sameValue{2, "Same", 3600.0f, 0.5f, XpBoostExtendType::ExtendDuration};
    XPBoostSaveData reset{3, "Reset", 3600.0f, 0.5f, XpBoostExtendType::ResetMaxDuration};
    XPBoostSaveData other{4, "Other", 7200.0f, 1.0f, XpBoostExtendType::ExtendDuration};
    Game().ExperienceBoostDatas = {small, sameValue, reset, other};

    Save().AddExperienceBoost(small);
    ASSERT_EQ(user->PlayerExperienceBoosts->size(), 1u);
    EXPECT_EQ((*user->PlayerExperienceBoosts)[0].XpBoostEndTicks, server.Ticks() + hour);

    Save().AddExperienceBoost(sameValue);
    ASSERT_EQ(user->PlayerExperienceBoosts->size(), 1u) << "same value: the running boost is extended";
    EXPECT_EQ((*user->PlayerExperienceBoosts)[0].XpBoostId, 1) << "and keeps its id";
    EXPECT_EQ((*user->PlayerExperienceBoosts)[0].XpBoostEndTicks, server.Ticks() + 2 * hour);

    // The grant's own extend type decides, not that of the running boost: the end falls back from
    // two hours to one hour from now.
    Save().AddExperienceBoost(reset);
    EXPECT_EQ((*user->PlayerExperienceBoosts)[0].XpBoostEndTicks, server.Ticks() + hour);

    Save().AddExperienceBoost(other);
    ASSERT_EQ(user->PlayerExperienceBoosts->size(), 2u);
    EXPECT_EQ((*user->PlayerExperienceBoosts)[1].XpBoostId, 4);

    // An expired entry restarts from now.
    (*user->PlayerExperienceBoosts)[0].XpBoostEndTicks = server.Ticks() - hour;
    Save().AddExperienceBoost(sameValue);
    EXPECT_EQ((*user->PlayerExperienceBoosts)[0].XpBoostEndTicks, server.Ticks() + hour);

    // An entry whose id has no definition never matches.
    (*user->PlayerExperienceBoosts)[1].XpBoostId = 99;
    Save().AddExperienceBoost(other);
    EXPECT_EQ(user->PlayerExperienceBoosts->size(), 3u);
    // Six grants were made above, and each one asks for a refresh, whether it added, extended or
    // restarted an entry.
    EXPECT_EQ(boostRefreshes, 6);
    EXPECT_TRUE(userTable->GetDirty());
}

TEST_F(Experience, HeroTokensAndPetExperienceGoToTheTargetOrThePool)
{
    auto shop = std::make_shared<ShopUIData>();
    auto skin = std::make_shared<SkinData>();
    skin->SkinIndex = 3;
    shop->SkinObjects = {skin};
    auto pet = std::make_shared<PetData>();
    pet->PetId = 0;
    shop->PetObjects = {pet};
    manager->InternalUpdate(shop);
    // The last member is the skin's experience, so the 20 granted below makes 25.
    user->UserSkinDatas = std::vector<UserSkinData>{UserSkinData{3, 1, 0, UnitAttributeType::Neutral, 5}};

    HeroXpDrop owned;
    owned.TargetSkin = VelkoSkinId(3);
    owned.Amount = 20;
    Save().AddHeroXp(owned);
    EXPECT_EQ((*user->UserSkinDatas)[0].SkinExperience, 25);
    HeroXpDrop unowned;
    unowned.TargetSkin = VelkoSkinId(8);
    unowned.Amount = 7;
    Save().AddHeroXp(unowned);
    EXPECT_EQ(user->HeroXp, 7) << "a skin without a record gives to the general pool";

    PetXpDrop petXp;
    // 0 is a valid pet id here and must not be taken for a missing target.
    petXp.TargetPet = VelkoPetId(0);
    petXp.Amount = 4;
    Save().AddPetXp(petXp);
    EXPECT_EQ(user->PetXp, 4) << "no record of the pet yet";
    // Once the record exists, the same drop goes to the pet and no longer to the pool.
    user->UserPetDatas = std::vector<UserPetData>{UserPetData{0, 1, 0, UnitAttributeType::None, 0}};
    Save().AddPetXp(petXp);
    EXPECT_EQ((*user->UserPetDatas)[0].PetExperience, 4);
    EXPECT_TRUE(userTable->GetDirty());
}

}  // namespace
}  // namespace Valdrenn::testing
