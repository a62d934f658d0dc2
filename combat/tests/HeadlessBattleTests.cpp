// A whole battle in automatic combat: zombies walk up and die, the hero is
// hurt and regenerates, and a seeded run replays hit for hit. The same
// fight through the real stage driver: its waves spawn and place the
// zombies, and it ends the battle in victory or defeat.
#include "abilities/UnitAbility.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "playerdata/PlayerSaveData.h"
#include "combat/hero/Hero.h"
#include "combat/testing/DriverBattle.h"
#include "combat/testing/HeadlessBattle.h"
#include "battle/GameStatistics.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/effects/StatEffects.h"
#include "items/CurrencyKinds.h"
#include "items/IDropable.h"
#include "battle/LevelManager.h"
#include "platform/services/AnalyticsEvents.h"
#include "playerdata/UserDataSaveData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Frame count, hit count and digest of the benchmarked battle. They belong together: a change that
// alters play on purpose has to record all three again.
constexpr int kRecordedFrames = 1397;
constexpr std::size_t kRecordedHits = 465;
constexpr std::uint64_t kRecordedDigest = 0xabe8de6892f9f392ull;

// A battle of 2 waves of 12, which is where the 24 zombies in the checks below come from. It may
// take 5400 frames, three minutes at 30 frames a second.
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
    // Sides are told apart by unit name: a hit counts as on the hero or by the hero only when that
    // name is exactly Hero.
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
    // Each kill gives 12 experience and 3 gold, so 24 kills make 288 and 72, with one collected
    // drop for each kill.
    EXPECT_EQ(battle.ExperienceGiven(), 24 * 12) << "every kill gives its experience";
    EXPECT_EQ(battle.CurrencyGiven(), 24 * 3) << "and its gold";
    const auto& drops = battle.CollectedDrops();
    EXPECT_EQ(drops.size(), 24u) << "every drop is recorded for the reward claim";
    EXPECT_TRUE(std::all_of(drops.begin(), drops.end(), [](const auto& d) { return dynamic_cast<const Gold*>(d.get()); }));

    const GameStatistics* stats = battle.Hero().GameStatistics.get();
    ASSERT_NE(stats, nullptr);
    // The hits are summed in double and compared with a tolerance of one part in a thousand, since
    // the running totals may round differently.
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
    // With 30 zombies a wave instead of 12, enough of them are left to be shot at after the slow
    // ends.
    options.zombiesPerWave = 30;
    HeadlessBattle battle(options);
    Hero& hero = battle.Hero();
    const GameStatistics* stats = hero.GameStatistics.get();
    ASSERT_NE(stats, nullptr);
    // Step does the work and returns false once the battle is over, so the loop can also end
    // without three shots; the next check tells the two cases apart.
    while (stats->ShotsFired < 3 && battle.Step()) {
    }
    ASSERT_GE(stats->ShotsFired, 3) << "the hero opened fire";
    const float rate = hero.UnitStats.FireRate;
    ASSERT_GT(rate, 0.0f);

    // The slow lasts 3 seconds, 90 frames at 30 a second. The two frames stepped below and the 60
    // watched ones end at frame 62, while it still holds.
    auto* slow = hero.AddEffect<AttackSlowEffect>(nullptr, 3.0f);
    ASSERT_NE(slow, nullptr);
    slow->EffectFactor = 1.5f;  // more than the whole rate
    // The factor was set after the effect was added, so the stats are refreshed by hand to bring
    // it in. Taking 1.5 times the rate would leave it negative, and the check expects 0.
    hero.UpdateUnitStats(false);
    EXPECT_FLOAT_EQ(hero.UnitStats.FireRate, 0.0f) << "the slow takes the rate to 0, never below";
    battle.Step();
    battle.Step();  // a shot already under way lands
    const auto held = stats->ShotsFired;
    for (int frame = 0; frame < 60 && battle.Step(); ++frame) {
    }
    EXPECT_EQ(stats->ShotsFired, held) << "no shot while fully slowed (two seconds)";

    // These 90 frames reach frame 152, about 62 past the end of the slow, which gives the hero two
    // seconds to fire again.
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
        // The scope ends the first battle before the second starts, so the two never run side by
        // side; the hits are copied out because the battle goes away.
        HeadlessBattle battle(Small(11));
        battle.Run();
        first = battle.Hits();
    }
    HeadlessBattle again(Small(11));
    again.Run();
    // Two empty lists would compare equal and prove nothing. The sizes are compared next, so every
    // index in the loop is valid for both lists.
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
            // The exclusive or comes before the multiplication, which makes this the 1a variant;
            // swapping the two would no longer match the recorded digests.
            hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
        }
    };
    for (const BattleHit& hit : hits) {
        // Fields are mixed one by one, not as a whole struct, so padding bytes cannot enter the
        // hash.
        mix(&hit.frame, sizeof hit.frame);
        // The extra byte is the terminating zero. Without it the names ab and c would hash like a
        // and bc.
        mix(hit.attacker.data(), hit.attacker.size() + 1);
        mix(hit.target.data(), hit.target.size() + 1);
        std::uint32_t bits = 0;
        // The bits are copied as they are, so amounts that differ only in the last place, or 0 and
        // -0, feed different bytes to the hash.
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
    // An expectation, not an assertion, so that a failed run still reports its frame and hit
    // counts and its digest.
    EXPECT_TRUE(battle.Run());
    EXPECT_EQ(battle.Frame(), kRecordedFrames);
    EXPECT_EQ(battle.ZombiesKilled(), 90);
    EXPECT_EQ(battle.Hits().size(), kRecordedHits);
    // Printed in hexadecimal, the form of the recorded constant. The counts can agree while one
    // amount or the order of hits differs; the digest is there to catch that.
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
    // A mark in the owner's record: it must still be 77 after the battle has filled in its own
    // data.
    configuration->Game->MaxInventorySlots = 77;
    manager->InternalUpdate(configuration);
    {
        HeadlessBattle battle(host, Small(11));
        EXPECT_EQ(&battle.Engine(), &host);
        ASSERT_TRUE(battle.Run());
        ASSERT_EQ(battle.Hits().size(), alone.size());
        EXPECT_TRUE(battle.Hits() == alone) << "the hosted battle plays differently";
        // The same shared object, not an equal copy, must still be installed; the two unit kinds
        // found in it show that the battle wrote into it.
        EXPECT_EQ(manager->GameManager(), configuration);
        EXPECT_EQ(configuration->Unit->UnitDataList.size(), 2u) << "the hero's and the zombies' kinds";
        EXPECT_EQ(battle.LoggedErrors(), std::vector<std::string>{});
    }
    EXPECT_EQ(configuration->Game->MaxInventorySlots, 77);
    EXPECT_TRUE(PlayerSaveData::Instance().DataLoaded()) << "the player's data is the owner's";
    host.StepFrames(3);
    EXPECT_EQ(GameDataManager::RuntimeInstance(), manager);
    // The player's data is a shared instance that outlives the battle, so the test removes it
    // itself before the next one runs.
    PlayerSaveData::DestroyInstance();
}

// ---- through the stage driver ----

using engine::services::RecordingAnalyticsEvents;

constexpr int kDriverRecordedFrames = 560;
constexpr std::size_t kDriverRecordedHits = 156;
constexpr std::uint64_t kDriverRecordedDigest = 0x9d8c834ed911964eull;

// What the driver sent for the battle's end, or none.
const RecordingAnalyticsEvents::Sent* SentEvent(const std::string& name)
{
    // Returns the first match as a pointer into the recorder's own list, so it must not be used
    // after a Reset.
    for (const auto& sent : RecordingAnalyticsEvents::Default().events) {
        if (sent.name == name) return &sent;
    }
    return nullptr;
}

// Every hit on the hero came from a zombie standing within its claw's reach
// (its attack distance of 2, plus the two bodies' radii).
constexpr float kClawReach = 2.0f + 0.4f + 0.4f;

// The tests share one default recorder. Resetting it before and after each test keeps the events
// of one battle from being found by the next.
class DriverBattleTest : public ::testing::Test {
protected:
    DriverBattleTest() { RecordingAnalyticsEvents::Default().Reset(); }
    ~DriverBattleTest() override { RecordingAnalyticsEvents::Default().Reset(); }
    static DriverBattle::Options Road()
    {
        DriverBattle::Options options;
        options.enemyWaves = 2;
        options.zombiesPerWave = 20;
        options.seed = 5;
        options.maxFrames = 30 * 60 * 3;
        return options;
    }
    static UserDataSaveData& User() { return *PlayerSaveData::Instance().UserRecord(); }
    static std::string Describe(const DriverBattle& battle)
    {
        // There is no hero until the driver has spawned one, so a failure message has to cope with
        // null.
        const Hero* hero = battle.Hero();
        return "after " + std::to_string(battle.Frame()) + " frames: " + std::to_string(battle.EnemiesSpawned()) +
               " zombies placed, " + std::to_string(battle.ZombiesKilled()) + " down, closest " +
               std::to_string(battle.ClosestApproach()) + " m, hero at " +
               (hero != nullptr ? std::to_string(hero->Health()->Value()) : std::string("none"));
    }
};

TEST_F(DriverBattleTest, TheDriversWavesAreSpawnedAndClearedToItsVictory)
{
    DriverBattle battle(Road());
    // Loading apart from Run lets the hero be looked at before the fight; the defeat test calls
    // Run alone.
    ASSERT_TRUE(battle.Load()) << "the map load did not end";
    const Hero* hero = battle.Hero();
    ASSERT_NE(hero, nullptr) << "the driver spawned no player hero";
    EXPECT_TRUE(hero->AutoCast()) << "the hero fights in automatic mode";
    EXPECT_EQ(hero->TalentActions.size(), 2u) << "the player's two talents";
    EXPECT_EQ(hero->ItemPerks.size(), 1u) << "the equipped pistol's perk";
    ASSERT_TRUE(battle.Run()) << Describe(battle);

    EXPECT_EQ(battle.Victories(), 1);
    EXPECT_TRUE(battle.Defeats().empty());
    // The Empty wave counts as started but adds no objective and no zombies: 3 waves, 2
    // objectives, 2 times 20 zombies.
    EXPECT_EQ(battle.Levels().WavesStarted(), 3) << "the Empty wave and the two Enemies waves";
    EXPECT_EQ(battle.Objectives(), (std::vector<std::string>{"Defeat enemies", "Defeat enemies"}));
    EXPECT_EQ(battle.EnemiesSpawned(), 40) << "each Enemies wave placed its spawn entry";
    EXPECT_EQ(battle.ZombiesKilled(), 40);
    EXPECT_LT(battle.ClosestApproach(), kClawReach) << "the zombies walked up to the hero";
    const auto& hits = battle.Hits();
    EXPECT_GT(std::count_if(hits.begin(), hits.end(), [](const BattleHit& h) { return h.target == "Hero"; }), 0)
        << "the zombies hit back";
    EXPECT_LE(battle.FarthestHitOnHero(), kClawReach);

    // The figures the driver handed the game-over screen went into the
    // user record, and the victory was counted and sent.
    ASSERT_TRUE(battle.EndStatistics());
    const GameStatistics& stats = *battle.EndStatistics();
    EXPECT_EQ(stats.EnemyKilled, 40);
    EXPECT_GT(stats.CombatTime, 0.0f);
    EXPECT_GT(stats.DamageTaken, 0.0f);
    // The user's totals start at zero, so after one battle they equal that battle's figures.
    EXPECT_EQ(User().StatsTotalZombieKilled, 40);
    EXPECT_FLOAT_EQ(User().StatsTotalCombatTime, stats.CombatTime);
    EXPECT_EQ(VelkoAnalyticsSession::GetVictoryCount(12, &User()), 1);
    const auto* sent = SentEvent("game_stage_victory");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->parameters["stage_level"], 12);
    EXPECT_EQ(sent->parameters["stage_wins"], 1);
    EXPECT_EQ(sent->parameters["stage_loses"], 0);
    EXPECT_FLOAT_EQ(sent->parameters["stage_complete_time"].get<float>(), stats.CombatTime);
    EXPECT_EQ(SentEvent("game_stage_defeat"), nullptr);
    EXPECT_EQ(battle.LoggedErrors(), std::vector<std::string>{}) << "a clean battle logs no error";

    // Seeded: the driver's battle replays exactly.
    EXPECT_EQ(battle.Frame(), kDriverRecordedFrames);
    EXPECT_EQ(hits.size(), kDriverRecordedHits);
    EXPECT_EQ(HitDigest(hits), kDriverRecordedDigest) << std::hex << HitDigest(hits);
}

TEST_F(DriverBattleTest, AWeakHeroFallsAndTheDriverEndsInDefeat)
{
    DriverBattle::Options options = Road();
    options.heroMaxHealth = 60;
    options.heroHealthRegen = 0;
    DriverBattle battle(options);
    EXPECT_FALSE(battle.Run()) << Describe(battle);
    // A false Run says only that the battle was not won, so Lost tells a defeat from a battle that
    // ran out of frames.
    ASSERT_TRUE(battle.Lost()) << Describe(battle);
    // One entry per defeat; its value says whether the hero surrendered.
    EXPECT_EQ(battle.Defeats(), std::vector<bool>{false}) << "lost, not surrendered";
    EXPECT_EQ(battle.Victories(), 0);
    ASSERT_NE(battle.Hero(), nullptr);
    EXPECT_FALSE(battle.Hero()->IsAlive());
    EXPECT_LT(battle.ZombiesKilled(), 40);
    EXPECT_LE(battle.FarthestHitOnHero(), kClawReach) << "a zombie hit the hero from out of its reach";

    ASSERT_TRUE(battle.EndStatistics());
    // The end screen's figures, the user record and the battle's own count must agree on the
    // kills.
    EXPECT_EQ(battle.EndStatistics()->EnemyKilled, battle.ZombiesKilled());
    EXPECT_EQ(User().StatsTotalZombieKilled, battle.ZombiesKilled());
    EXPECT_EQ(VelkoAnalyticsSession::GetDefeatCount(12, &User()), 1);
    EXPECT_EQ(VelkoAnalyticsSession::GetVictoryCount(12, &User()), 0);
    const auto* sent = SentEvent("game_stage_defeat");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->parameters["stage_surrender_quit"], "false_false");
    EXPECT_EQ(sent->parameters["stage_loses"], 1);
    EXPECT_EQ(SentEvent("game_stage_victory"), nullptr);
    // The defeat comes with zombies left, so the wave in progress must have been stopped and not
    // left waiting for them.
    EXPECT_FALSE(battle.Levels().ActiveWaveCoroutine.running());
    EXPECT_EQ(battle.LoggedErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Valdrenn::testing
