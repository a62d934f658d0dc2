// The war cry, the whirlwind and the zombie feast on units.
#include "abilities/runes/RuneKinds.h"
#include "abilities/skills/MeleeSkills.h"
#include "abilities/tests/ShotSkillFixture.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"

namespace Valdrenn::testing {
namespace {

// The using declaration makes CastAbility public, so the test can call the cast directly.
class TestWarCry : public WarCryUnitAbility {
public:
    using WarCryUnitAbility::CastAbility;
};
// Opens up StartCastAbility, whose routine the test starts itself and then advances in small time
// spans between the strikes.
class TestWhirlWind : public WhirlWindAbility {
public:
    using WhirlWindAbility::StartCastAbility;
};

TEST_F(SkillTest, WarCryBleedsTheEnemiesInTheRunesRangeAndBuffsOnlyTheCaster)
{
    auto talent = std::make_shared<WarCryTalentAction>();
    // The talent's 4 s and the rune's 3 s differ on purpose: the buff must take its duration from
    // the talent and the bleed from the rune.
    talent->SpellDuration.StartValue = 4;
    auto rune = std::make_shared<WarCryBleedRune>();
    rune->Duration.StartValue = 3;
    rune->Range.StartValue = 5;
    // The range check includes its limit: 5 m away with a range of 5 still bleeds, 5.5 m does not.
    TestUnit* atEdge = Enemy(glm::vec3(5, 0, 0));
    TestUnit* beyond = Enemy(glm::vec3(0, 0, 5.5f));
    TestUnit* ally = Body(glm::vec3(1, 0, 0), teams->PlayerTeam());
    auto* cry = Give<TestWarCry>(*shooter, talent, rune);
    EXPECT_FALSE(cry->WaitForWeaponUseRate);
    (void)cry->CastAbility();  // the shout happens at once

    const auto* bleed = atEdge->GetEffect<BleedEffect>();
    ASSERT_NE(bleed, nullptr) << "an enemy exactly at the range bleeds";
    EXPECT_EQ(bleed->Caster.get(), shooter);
    EXPECT_FLOAT_EQ(bleed->Duration, 3);
    EXPECT_EQ(beyond->GetEffect<BleedEffect>(), nullptr);
    const auto* buff = shooter->GetEffect<AttackBuffEffect>();
    ASSERT_NE(buff, nullptr);
    EXPECT_FLOAT_EQ(buff->Duration, 4) << "the talent's own duration";
    // Without an increased-damage rune the buff's pointer stays null, so code reading it has to
    // allow for that.
    EXPECT_EQ(buff->WarCryIncreasedDamageRune, nullptr);
    EXPECT_EQ(ally->GetEffect<AttackBuffEffect>(), nullptr) << "allies get no buff";
    EXPECT_EQ(atEdge->GetEffect<AttackBuffEffect>(), nullptr);

    // The increased-damage rune rides on the caster's buff.
    TestUnit* other = Body(glm::vec3(-3, 0, 0), teams->PlayerTeam());
    auto damageRune = std::make_shared<WarCryIncreasedDamageRune>();
    damageRune->IncreasedDamage.StartValue = 0.25f;
    (void)Give<TestWarCry>(*other, std::make_shared<WarCryTalentAction>(), damageRune)->CastAbility();
    ASSERT_NE(other->GetEffect<AttackBuffEffect>(), nullptr);
    // The buff points at the very rune the caster was given, not at a copy.
    EXPECT_EQ(other->GetEffect<AttackBuffEffect>()->WarCryIncreasedDamageRune, damageRune);
}

TEST_F(SkillTest, WhirlWindStrikesAtItsTimingsWhoeverIsInRangeAtEachStrike)
{
    // Equal ends take the randomness out of the damage, so the strike can be computed exactly
    // below.
    shooter->statsToInstall.MinMaxDamage = glm::vec2(10, 10);
    shooter->statsToInstall.SkillDamageFactor = 1;
    shooter->UpdateUnitStats(false);
    auto talent = std::make_shared<WhirlWindTalentAction>();
    talent->AmountOfHits.StartValue = 3;
    talent->DamageRange.StartValue = 3;
    // Each timing is a delay after the previous strike, so the first two fall at 0.2 s and 0.5 s.
    // The third of the three hits has no timing left and lands together with the second.
    talent->DamageTimings = {0.2f, 0.3f};
    talent->SpellValue.StartValue = 2;
    TestUnit* near = Enemy(glm::vec3(2, 0, 0));
    TestUnit* late = Enemy(glm::vec3(0, 0, 6));
    auto* spin = Give<TestWhirlWind>(*shooter, talent);
    const float strike = 10 * shooter->GetSkillEfficiency(false, false) * 2;
    // With an efficiency of zero the amount comparison below would prove nothing.
    ASSERT_GT(strike, 0.0f);
    const float start = engine::Time::time();
    engine::Routines::StartFree(spin->StartCastAbility());
    RunFor(0.18);
    EXPECT_TRUE(HitsOn(near).empty()) << "the first strike waits its timing";
    RunFor(0.05);
    ASSERT_EQ(HitsOn(near).size(), 1u);
    EXPECT_NEAR(HitsOn(near)[0].time - start, 0.2f, 0.04f);  // within the frame step
    EXPECT_FLOAT_EQ(HitsOn(near)[0].amount, strike);
    EXPECT_EQ(HitsOn(near)[0].hit.InfoObject.As<UnitAbility>(), spin);
    EXPECT_TRUE(HitsOn(late).empty());
    late->transform()->SetPosition(glm::vec3(0, 0, 2.5f));  // walks into range
    // Both positions are set together, so the unit counts as standing in its new place whichever
    // of them the range check reads.
    late->LastTransformPosition = glm::vec3(0, 0, 2.5f);
    // Brings the spin to about 0.58 s, past the second and third strikes at 0.5 s.
    RunFor(0.35);
    ASSERT_EQ(HitsOn(near).size(), 3u) << "the strike past the timings follows at once";
    EXPECT_NEAR(HitsOn(near)[1].time - start, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(HitsOn(near)[2].time, HitsOn(near)[1].time);
    EXPECT_EQ(HitsOn(late).size(), 2u) << "struck from the next strike on";

    // A caster that dies between strikes strikes no more.
    engine::Routines::StartFree(spin->StartCastAbility());
    // Long enough for the first strike of the new spin, the fourth in all, but not for its second.
    // The caster's death therefore falls between two strikes.
    RunFor(0.23);
    ASSERT_EQ(HitsOn(near).size(), 4u);
    shooter->Health()->SetValue(0);
    RunFor(0.5);
    EXPECT_EQ(HitsOn(near).size(), 4u);
}

TEST_F(SkillTest, ZombieFeastGrowsUpToItsCapRaisesEveryAbilityAndResetsOnRespawn)
{
    auto talent = std::make_shared<ZombieFeastTalentAction>();
    talent->MaxEnrage.StartValue = 3;
    talent->ScalePerEnrage.StartValue = 0.5f;
    TestUnit* blobber = Enemy(glm::vec3(4, 0, 0));
    auto attackTalent = std::make_shared<ZombieFeastTalentAction>();
    // Both talents start at one point, so the expected points are 1 plus the number of feasts.
    attackTalent->SetTalentSpent(1);
    auto* attack = blobber->gameObject()->AddComponent<FakeAbility>();
    attack->LoadAbilityData(attackTalent, 1);
    // The feast reaches the default attack through this reference and raises its talent along with
    // its own.
    blobber->DefaultAbility = engine::Ref<UnitAbility>(attack);
    talent->SetTalentSpent(1);
    auto* feast = Give<ZombieFeastAbility>(*blobber, talent);
    EXPECT_TRUE(feast->CanCastAuto());
    struct Step {
        float scale;
        std::int32_t points;
    };
    // The scale grows by 0.5 per feast, from 1 to 1.5 and then 2.0, where it stops with MaxEnrage
    // at 3. The third feast adds no size but still adds a talent point, so the cap limits growth
    // and not levels.
    for (const Step expected : {Step{1.5f, 2}, Step{2.0f, 3}, Step{2.0f, 4}}) {
        feast->EventFireProjectile();
        engine.Step();
        EXPECT_FLOAT_EQ(blobber->transform()->localScale().x, expected.scale) << "feast " << feast->EnrageCounter();
        // The points are read from the talent object handed to the ability, which shows that the
        // ability works on that object and not on a copy.
        EXPECT_EQ(talent->TalentSpent(), expected.points);
        EXPECT_EQ(attackTalent->TalentSpent(), expected.points) << "the default attack levels up too";
    }
    // A respawn undoes everything the feasts built up: the scale, the points of both talents and
    // the counter.
    blobber->Respawn(glm::vec3(4, 0, 0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(blobber->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(talent->TalentSpent(), 1);
    EXPECT_EQ(attackTalent->TalentSpent(), 1);
    EXPECT_EQ(feast->EnrageCounter(), 0);

    // With a growth time the unit grows over it.
    talent->EnrageScaleDuration.StartValue = 1;
    feast->EventFireProjectile();
    RunFor(0.5);
    // Half of the 1 s growth time gives half of the 0.5 step, 1.25. The tolerance covers the frame
    // in which the check happens to fall.
    EXPECT_NEAR(blobber->transform()->localScale().x, 1.25f, 0.03f);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(blobber->transform()->localScale().x, 1.5f);
}

}  // namespace
}  // namespace Valdrenn::testing
