// A whole battle in automatic combat: zombies walk up and die, the hero is
// hurt and regenerates, and a seeded run replays hit for hit.
#include "abilities/UnitAbility.h"
#include "combat/hero/Hero.h"
#include "combat/tests/HeadlessBattle.h"
#include "combat/units/AttributeValueFloat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

HeadlessBattle::Options Small(int seed)
{
    HeadlessBattle::Options options;
    options.waves = 2;
    options.zombiesPerWave = 8;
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
    EXPECT_EQ(battle.ZombiesKilled(), 16);
    EXPECT_LT(battle.ClosestApproach(), 3.0f) << "the zombies walked up to the hero";
    const auto& hits = battle.Hits();
    const auto onHero = std::count_if(hits.begin(), hits.end(), [](const BattleHit& h) { return h.target == "Hero"; });
    const auto byHero = std::count_if(hits.begin(), hits.end(), [](const BattleHit& h) { return h.attacker == "Hero"; });
    EXPECT_GT(onHero, 0) << "the zombies hit back";
    EXPECT_GE(byHero, 16) << "every zombie took the hero's bullets";
    EXPECT_LT(battle.HeroLowestHealth(), battle.Hero().Health()->MaxValue());
    EXPECT_GT(battle.HeroHealthRegained(), 0.0f) << "health comes back (regeneration, the on-kill effect)";
    EXPECT_TRUE(battle.Hero().IsAlive());
    EXPECT_EQ(battle.LoggedErrors(), std::vector<std::string>{}) << "a clean battle logs no error";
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

}  // namespace
}  // namespace Valdrenn::testing
