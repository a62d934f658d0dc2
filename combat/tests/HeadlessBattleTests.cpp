// A whole battle in automatic combat: zombies walk up and die, the hero is
// hurt and regenerates, and a seeded run replays hit for hit.
#include "abilities/UnitAbility.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "playerdata/PlayerSaveData.h"
#include "combat/hero/Hero.h"
#include "combat/testing/HeadlessBattle.h"
#include "battle/GameStatistics.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/effects/StatEffects.h"
#include "items/CurrencyKinds.h"
#include "items/IDropable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

constexpr int kRecordedFrames = 1397;
constexpr std::size_t kRecordedHits = 465;
constexpr std::uint64_t kRecordedDigest = 0xabe8de6892f9f392ull;

HeadlessBattle::Options Small(int seed)
{
    HeadlessBattle::Options options;
    options.waves = 2;
    options.zombiesPerWave = 12;
    options.seed = seed;
    options.maxFrames = 30 * 60 * 3;
    return options;
}

TEST(HeadlessBattle, ZombiesApproachAndDieWhileTheHeroIsHurtAndRegenerates)
{
    HeadlessBattle battle(Small(3));
    const Hero& hero = battle.Hero();
    EXPECT_EQ(hero.TalentActions.size(), 2u) << "the build's two talents";
    EXPECT_EQ(hero.ItemPerks.size(), 1u) << "the pistol's perk";
    EXPECT_EQ(hero.ItemEffects.size(), 1u) << "the pistol's blueprint effect";
    ASSERT_NE(hero.DefaultAbility.get(), nullptr) << "the pistol's attack";
    ASSERT_TRUE(battle.Run()) << "not cleared after " << battle.Frame() << " frames, " << battle.ZombiesKilled()
                              << " zombies down, hero at " << battle.Hero().Health()->Value();
    EXPECT_EQ(battle.WavesSpawned(), 2);
    EXPECT_EQ(battle.ZombiesKilled(), 24);
    EXPECT_LT(battle.ClosestApproach(), 3.0f) << "the zombies walked up to the hero";
    const auto& hits = battle.Hits();
    const auto onHero = std::count_if(hits.begin(), hits.end(), [](const BattleHit& h) { return h.target == "Hero"; });
    const auto byHero = std::count_if(hits.begin(), hits.end(), [](const BattleHit& h) { return h.attacker == "Hero"; });
    EXPECT_GT(onHero, 0) << "the zombies hit back";
    EXPECT_GE(byHero, 24) << "every zombie took the hero's bullets";
    EXPECT_LT(battle.HeroLowestHealth(), battle.Hero().Health()->MaxValue());
    EXPECT_GT(battle.HeroHealthRegained(), 0.0f) << "health comes back (regeneration, the on-kill effect)";
    EXPECT_TRUE(battle.Hero().IsAlive());
    EXPECT_EQ(battle.LoggedErrors(), std::vector<std::string>{}) << "a clean battle logs no error";
}

TEST(HeadlessBattle, LootAndExperienceAreRecordedAndTheStatisticsAddUp)
{
    HeadlessBattle battle(Small(5));
    ASSERT_TRUE(battle.Run());
    EXPECT_EQ(battle.ExperienceGiven(), 24 * 12) << "every kill gives its experience";
    EXPECT_EQ(battle.CurrencyGiven(), 24 * 3) << "and its gold";
    const auto& drops = battle.CollectedDrops();
    EXPECT_EQ(drops.size(), 24u) << "every drop is recorded for the reward claim";
    EXPECT_TRUE(std::all_of(drops.begin(), drops.end(), [](const auto& d) { return dynamic_cast<const Gold*>(d.get()); }));

    const GameStatistics* stats = battle.Hero().GameStatistics.get();
    ASSERT_NE(stats, nullptr);
    double dealt = 0;
    double taken = 0;
    for (const BattleHit& hit : battle.Hits()) {
        if (hit.attacker == "Hero") dealt += hit.amount;
        if (hit.target == "Hero") taken += hit.amount;
    }
    EXPECT_GT(dealt, 0);
    EXPECT_NEAR(stats->DamageDealt, dealt, 1e-3 * dealt) << "damage dealt is the sum of the hero's hits";
    EXPECT_NEAR(stats->DamageTaken, taken, 1e-3 * std::max(taken, 1.0)) << "damage taken is the sum of the hits on the hero";
    EXPECT_GE(stats->ShotsFired, 24);
}

// An attack slow of factor 1 or more takes the whole fire rate: the hero
// holds its fire for as long as the slow lasts (no cooldown of 0 that would
// fire every frame) and shoots again once it ends.
TEST(HeadlessBattle, AFullySlowedHeroHoldsItsFireUntilTheSlowEnds)
{
    HeadlessBattle::Options options = Small(7);
    options.zombiesPerWave = 30;
    HeadlessBattle battle(options);
    Hero& hero = battle.Hero();
    const GameStatistics* stats = hero.GameStatistics.get();
    ASSERT_NE(stats, nullptr);
    while (stats->ShotsFired < 3 && battle.Step()) {
    }
    ASSERT_GE(stats->ShotsFired, 3) << "the hero opened fire";
    const float rate = hero.UnitStats.FireRate;
    ASSERT_GT(rate, 0.0f);

    auto* slow = hero.AddEffect<AttackSlowEffect>(nullptr, 3.0f);
    ASSERT_NE(slow, nullptr);
    slow->EffectFactor = 1.5f;  // more than the whole rate
    hero.UpdateUnitStats(false);
    EXPECT_FLOAT_EQ(hero.UnitStats.FireRate, 0.0f) << "the slow takes the rate to 0, never below";
    battle.Step();
    battle.Step();  // a shot already under way lands
    const auto held = stats->ShotsFired;
    for (int frame = 0; frame < 60 && battle.Step(); ++frame) {
    }
    EXPECT_EQ(stats->ShotsFired, held) << "no shot while fully slowed (two seconds)";

    for (int frame = 0; frame < 90 && battle.Step(); ++frame) {
    }
    ASSERT_FALSE(battle.Over()) << "zombies are left to shoot at";
    EXPECT_FLOAT_EQ(hero.UnitStats.FireRate, rate) << "the slow has ended";
    EXPECT_GT(stats->ShotsFired, held) << "the hero fires again";
}

TEST(HeadlessBattle, ASeededRunReplaysTheSameHitsInTheSameFrames)
{
    std::vector<BattleHit> first;
    {
        HeadlessBattle battle(Small(11));
        battle.Run();
        first = battle.Hits();
    }
    HeadlessBattle again(Small(11));
    again.Run();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(again.Hits().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(again.Hits()[i], first[i]) << "hit " << i << " of " << first[i].attacker << " on " << first[i].target
                                            << " in frame " << first[i].frame;
    }
}

// FNV-1a over every hit: its frame, who struck whom, the exact bits of the
// amount and whether it was critical.
std::uint64_t HitDigest(const std::vector<BattleHit>& hits)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
        }
    };
    for (const BattleHit& hit : hits) {
        mix(&hit.frame, sizeof hit.frame);
        mix(hit.attacker.data(), hit.attacker.size() + 1);
        mix(hit.target.data(), hit.target.size() + 1);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &hit.amount, sizeof bits);
        mix(&bits, sizeof bits);
        const unsigned char critical = hit.critical ? 1 : 0;
        mix(&critical, 1);
    }
    return hash;
}

// The benchmarked battle (3 waves of 30, seed 5) recorded once: a change
// meant only to make the frame cheaper must play exactly this battle.
TEST(HeadlessBattle, TheBenchmarkedBattlePlaysTheRecordedHits)
{
    HeadlessBattle::Options options;
    options.waves = 3;
    options.zombiesPerWave = 30;
    options.seed = 5;
    HeadlessBattle battle(options);
    EXPECT_TRUE(battle.Run());
    EXPECT_EQ(battle.Frame(), kRecordedFrames);
    EXPECT_EQ(battle.ZombiesKilled(), 90);
    EXPECT_EQ(battle.Hits().size(), kRecordedHits);
    EXPECT_EQ(HitDigest(battle.Hits()), kRecordedDigest) << std::hex << HitDigest(battle.Hits());
}

// On an engine and design data its caller owns, the same seed plays the
// same battle; the owner's configuration record is filled in, not replaced,
// and its engine goes on after the battle.
TEST(HeadlessBattle, OnTheCallersEngineTheSameSeedReplaysAndTheCallersDataStays)
{
    std::vector<BattleHit> alone;
    {
        HeadlessBattle battle(Small(11));
        battle.Run();
        alone = battle.Hits();
    }
    engine::ScopedEngine host;
    GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
    auto configuration = std::make_shared<GameManagerData>();
    configuration->Game->MaxInventorySlots = 77;
    manager->InternalUpdate(configuration);
    {
        HeadlessBattle battle(host, Small(11));
        EXPECT_EQ(&battle.Engine(), &host);
        ASSERT_TRUE(battle.Run());
        ASSERT_EQ(battle.Hits().size(), alone.size());
        EXPECT_TRUE(battle.Hits() == alone) << "the hosted battle plays differently";
        EXPECT_EQ(manager->GameManager(), configuration);
        EXPECT_EQ(configuration->Unit->UnitDataList.size(), 2u) << "the hero's and the zombies' kinds";
        EXPECT_EQ(battle.LoggedErrors(), std::vector<std::string>{});
    }
    EXPECT_EQ(configuration->Game->MaxInventorySlots, 77);
    EXPECT_TRUE(PlayerSaveData::Instance().DataLoaded()) << "the player's data is the owner's";
    host.StepFrames(3);
    EXPECT_EQ(GameDataManager::RuntimeInstance(), manager);
    PlayerSaveData::DestroyInstance();
}

}  // namespace
}  // namespace Valdrenn::testing
