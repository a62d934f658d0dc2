// The brute boss's skills: the shield's build, hold and decay over time,
// and the enrage's growth, heal, levels, limit, damage rules and reset.
#include "abilities/skills/BruteSkills.h"
#include "abilities/tests/SkillUnitsFixture.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Valdrenn::testing {
namespace {

// Runs the brute's shield and enrage on simulated units and samples health, shield, scale and
// talent levels as time advances. The two subclasses make StartCastAbility public, so a test can
// run a cast directly as a coroutine. Talent values are set before the ability is given to the
// brute, after which time is advanced to let the steps happen. Respawn or death then has to clear
// what the skill added.
class TestBruteShield : public BruteShieldAbility {
public:
    using BruteShieldAbility::StartCastAbility;
};
class TestBruteEnrage : public BruteEnrageAbility {
public:
    using BruteEnrageAbility::StartCastAbility;
};

using BruteSkillTest = SkillUnitsTest;

// The full shield is half of the current health, 0.5 × 600 = 300, built in 5 ticks of 60. The
// maximum is raised to the health maximum of 1000, so it does not limit the build.
TEST_F(BruteSkillTest, ShieldBuildsOverTheTicksHoldsThenDecays)
{
    TestUnit* brute = At(glm::vec3(0.0f), teams->EnemyTeam(), 1000);
    // With no shield of its own, whatever shield or maximum the brute shows comes from the skill.
    brute->statsToInstall.MaxShield = 0;
    brute->UpdateUnitStats(true);
    brute->Health()->SetValue(600);
    auto talent = std::make_shared<BruteShieldTalentAction>();
    talent->SpellValue.StartValue = 0.5f;
    talent->Tick.StartValue = 5;
    auto* shield = Give<TestBruteShield>(*brute, talent);
    const float start = engine::Time::time();
    Run(shield->StartCastAbility(), 0);
    // Sampled half way between the steps: 60 every 0.5 s after the first
    // second, held 1 s, then 60 less every second.
    struct Sample {
        float at, value;
    };
    for (const Sample s : {Sample{0.5f, 0}, Sample{1.25f, 60}, Sample{1.75f, 120}, Sample{2.25f, 180}, Sample{2.75f, 240},
                           Sample{3.25f, 300}, Sample{4.0f, 300}, Sample{4.75f, 240}, Sample{5.75f, 180},
                           Sample{6.75f, 120}, Sample{7.75f, 60}, Sample{8.75f, 0}}) {
        // Advances by what is left to the sample's time since the start, so the rounding of
        // earlier advances to whole frames does not add up.
        Advance(s.at - (engine::Time::time() - start));
        EXPECT_NEAR(brute->Shield()->Value(), s.value, 1e-3f) << "at " << s.at << " s";
        // The first and last samples are left out, because the raised maximum is checked just
        // while the shield is standing.
        if (s.at > 1.0f && s.at < 8.0f) {
            EXPECT_FLOAT_EQ(brute->Shield()->MaxValue(), 1000.0f) << "the health maximum, at " << s.at << " s";
        }
    }
    Advance(1.0f);
    EXPECT_FLOAT_EQ(brute->BonusUnitStats.MaxShield, 0.0f) << "reset after the decay";
    EXPECT_FALSE(shield->IsDecaying());
}

TEST_F(BruteSkillTest, ShieldResetsWhenTheBruteDiesWhileBuilding)
{
    TestUnit* brute = At(glm::vec3(0.0f), teams->EnemyTeam(), 1000);
    brute->statsToInstall.MaxShield = 0;
    brute->UpdateUnitStats(true);
    auto talent = std::make_shared<BruteShieldTalentAction>();
    talent->SpellValue.StartValue = 0.5f;
    talent->Tick.StartValue = 5;
    auto* shield = Give<TestBruteShield>(*brute, talent);
    Run(shield->StartCastAbility(), 0);
    Advance(1.6f);
    EXPECT_FLOAT_EQ(brute->BonusUnitStats.MaxShield, 1000.0f);
    brute->Health()->SetValue(0);
    Advance(0.6f);
    EXPECT_FLOAT_EQ(brute->BonusUnitStats.MaxShield, 0.0f);
    EXPECT_FALSE(shield->IsDecaying());
}

// Uses halves and tenths of a brute with 1000 health, so each enrage adds 0.5 to the scale and
// heals 100, with a limit of two.
class BruteEnrageTest : public BruteSkillTest {
protected:
    BruteEnrageTest()
    {
        brute = At(glm::vec3(0.0f), teams->EnemyTeam(), 1000);
        talent = std::make_shared<BruteEnrageTalentAction>();
        talent->MaxEnrage.StartValue = 2;
        talent->ScalePerEnrage.StartValue = 0.5f;
        talent->EnrageScaleDuration.StartValue = 0.5f;
        talent->HealAmount.StartValue = 0.1f;
        talent->ExtraDamageTaken.StartValue = 1.5f;
        talent->ArmorPenetration.StartValue = 0.25f;
        talent->MeditationDuration.StartValue = 0.5f;
        enrage = Give<TestBruteEnrage>(*brute, talent);
        other = std::make_shared<BaseAbilityTalentActionStub>();
        // A second ability with its own talent shows that an enrage raises other abilities'
        // levels, not just its own.
        slam = Give<UnitAbility>(*brute, other);
    }
    // Its GiveAbility does nothing, because the fixture attaches the ability itself through Give.
    class BaseAbilityTalentActionStub : public BaseAbilityTalentAction {
    public:
        void GiveAbility(Unit&, std::int32_t) override {}
    };

    TestUnit* brute = nullptr;
    std::shared_ptr<BruteEnrageTalentAction> talent;
    std::shared_ptr<BaseAbilityTalentActionStub> other;
    TestBruteEnrage* enrage = nullptr;
    UnitAbility* slam = nullptr;
};

// Health goes 500, 600, 700 and then stays, as do scale and level, since the third cast is past
// the limit of 2. Levels start at 1, so two enrages lead to 3.
TEST_F(BruteEnrageTest, EachEnrageGrowsHealsAndRaisesEveryAbilityUpToTheMaximum)
{
    brute->Health()->SetValue(500);
    struct Step {
        float scale, health;
        std::int32_t level;
    };
    for (const Step s : {Step{1.5f, 600, 2}, Step{2.0f, 700, 3}, Step{2.0f, 700, 3}}) {
        Run(enrage->StartCastAbility(), 0);
        // Long enough for the meditation and the growth, which are set to 0.5 each, to finish
        // before the values are read.
        Advance(1.0f);
        EXPECT_NEAR(brute->transform()->localScale().x, s.scale, 1e-4f) << "cast " << enrage->EnrageCounter();
        EXPECT_NEAR(brute->Health()->Value(), s.health, 1e-3f);
        EXPECT_EQ(other->TalentSpent(), s.level) << "every ability one level up";
        // The enrage's own values grow too: a zero per point keeps them.
        EXPECT_EQ(talent->TalentSpent(), s.level);
    }
    EXPECT_EQ(enrage->EnrageCounter(), 3) << "the casts after the maximum only count";

    // A respawn has to undo the counter, the scale and the raised levels together; otherwise the
    // next life would start partly enraged.
    brute->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(enrage->EnrageCounter(), 0);
    EXPECT_NEAR(brute->transform()->localScale().x, 1.0f, 1e-6f);
    EXPECT_EQ(other->TalentSpent(), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Reset Brute (localscale=(1.00, 1.00, 1.00))"));
}

// Enrage is called directly, without the cast. The second call finishes the first growth at once,
// so the next one starts at 1.5 and ends at 2.0; starting from the half-grown scale would end
// short of it.
TEST_F(BruteEnrageTest, ASecondEnrageDuringTheGrowthJumpsToTheFirstStepsEnd)
{
    enrage->Enrage();
    engine.StepFrames(5);
    EXPECT_LT(brute->transform()->localScale().x, 1.5f);
    enrage->Enrage();
    EXPECT_FLOAT_EQ(brute->transform()->localScale().x, 1.5f);
    Advance(1.0f);
    EXPECT_FLOAT_EQ(brute->transform()->localScale().x, 2.0f);
}

// No enrage is cast here, so both damage rules hold from the moment the brute has the ability.
TEST_F(BruteEnrageTest, TheBruteTakesClampedExtraDamageAndItsHitsIgnoreArmour)
{
    TestUnit* plain = At(glm::vec3(3, 0, 0), teams->EnemyTeam());
    TestUnit* hero = At(glm::vec3(0, 0, 3), teams->PlayerTeam());
    // The same hit lands on an ordinary unit of the same team first, which gives the amount to
    // compare with. An extra share of 1 then means 1 + 1 = 2 times as much.
    for (TestUnit* target : {plain, static_cast<TestUnit*>(brute)}) {
        HitInfo hit;
        hit.AmountDamage = 10;
        hit.Attacker = engine::Ref<Unit>(hero);
        hit.Target = engine::Ref<Unit>(target);
        target->Damage(hit);
    }
    ASSERT_FALSE(HitsOn(plain).empty());
    ASSERT_FALSE(HitsOn(brute).empty());
    EXPECT_FLOAT_EQ(HitsOn(brute).back().amount, 2 * HitsOn(plain).back().amount) << "1.5 is clamped to 1";

    HitInfo own;
    own.AmountDamage = 10;
    own.Attacker = engine::Ref<Unit>(brute);
    own.Target = engine::Ref<Unit>(hero);
    // The 3 set beforehand is replaced, not added to: the result is 0.25 × 100 = 25, not 28.
    own.ArmorPenetrationPercentage = 3;
    hero->Damage(own);
    EXPECT_FLOAT_EQ(HitsOn(hero).back().hit.ArmorPenetrationPercentage, 25.0f);
}

}  // namespace
}  // namespace Valdrenn::testing
