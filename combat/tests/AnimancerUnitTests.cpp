// The animated unit: clips loaded at creation, played on the mixer's
// layers, the flinch on hits, and the weight helper.
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/testing/BehaviourFixture.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/assets/AssetCatalog.h"

namespace Valdrenn::testing {
namespace {

// It has no behaviour of its own. Set as a hit's InfoObject, its interface alone marks the hit as
// damage over time.
class TickEffect : public engine::Component, public IDamageOverTimeEffect {};

engine::AssetReferencePtr Clip(const std::string& guid, float length, bool loop)
{
    // The loader runs after this function has returned, so it captures guid, length and loop by
    // value. The guid also serves as the clip's id and name.
    engine::AssetCatalog::RegisterAsset(guid, "Clips/" + guid, [guid, length, loop] {
        return engine::Asset::Create<engine::AnimationClip>(guid, guid, length, loop);
    });
    return std::make_shared<engine::AssetReference>(guid);
}

// Counts the fire events its clips reach.
class FiringUnit : public AnimatedUnit {
public:
    int fired = 0;
    // The clip's event finds this method by the name written in the clip, so the name here and the
    // string in the event must stay the same.
    void AnimationFireProjectile() override { ++fired; }
};

class AnimancerUnitTest : public BehaviourTest {
protected:
    AnimancerUnitTest()
    {
        UnitData kind;
        AddKind("guid-animated", kind);
    }

    // This only fills in references. Nothing is loaded until the test calls OnInstantiated, so a
    // test can set the unit's state first.
    AnimatedUnit* Animated(bool flinches)
    {
        auto* unit = Make<MeleeEnemyBehavior>("guid-animated", teams->EnemyTeam(), {});
        unit->IdleClipAssetReference = Clip("idle", 2, true);
        unit->MoveClipAssetReference = Clip("move", 1, true);
        unit->DeathClipAssetReferences = {Clip("die", 1, false)};
        unit->AimMoveClipAssetReference = std::make_shared<engine::AssetReference>("");  // invalid: no clip
        if (flinches) unit->ReceiveDamageClipsAssetReferences = {Clip("flinch", 0.5f, false)};
        return unit;
    }

    static HitInfo Hit(float amount)
    {
        HitInfo hit;
        hit.AmountDamage = amount;
        return hit;
    }
};

TEST_F(AnimancerUnitTest, IdleClipPlaysAsSoonAsItArrivesWhileIdle)
{
    AnimatedUnit* unit = Animated(false);
    Place(unit, {0, 0, 0});
    // The unit is idle before its clips are asked for. No later state change will start the idle
    // clip, so its arrival has to do it.
    ASSERT_EQ(unit->Behavior()->CurrentUnitState(), UnitState::Idle);
    unit->OnInstantiated();
    EXPECT_FALSE(unit->IdleClip) << "clips arrive on a later frame";
    // A few frames let the loads finish.
    engine.StepFrames(5);
    ASSERT_TRUE(unit->IdleClip);
    EXPECT_TRUE(unit->Animancer->IsPlaying(unit->IdleClip));
    EXPECT_FALSE(unit->Animancer->IsPlaying(unit->MoveClip)) << "not moving: the move clip waits";
    EXPECT_FALSE(unit->AimMoveClip) << "an invalid reference loads nothing";
    EXPECT_EQ(unit->DeathClips.size(), 1u);

    // By now the move clip is loaded, so the state change itself starts it and no frame needs to
    // pass.
    unit->Behavior()->SetUnitState(UnitState::Moving);
    EXPECT_TRUE(unit->Animancer->IsPlaying(unit->MoveClip));
    EXPECT_FLOAT_EQ(unit->ActiveAnimationState()->speed, 4 * unit->MoveClipSpeedFactor);
}

TEST_F(AnimancerUnitTest, AClipsFireEventReachesTheUnitOncePerPlay)
{
    auto* unit = Make<MeleeEnemyBehavior, FiringUnit>("guid-animated", teams->EnemyTeam(), {});
    Place(unit, {0, 0, 0});
    unit->OnInstantiated();
    unit->OnInstantiated();  // a pooled object made again listens once
    engine.StepFrames(5);
    ASSERT_NE(unit->Animancer.get(), nullptr);
    // The clip lasts 0.5 s and its event sits at 0.25 s, or 15 frames in. Six frames (0.1 s) stop
    // short of it; 66 frames (1.1 s) run past the clip's end. As it does not loop, a count of 2
    // would mean the unit was listening twice.
    const auto shot = std::make_shared<const engine::AnimationClip>("shot", 0.5f, false,
        std::vector<engine::AnimationEvent>{{0.25f, "AnimationFireProjectile", "", 0, 0}, {0.3f, "Unknown", "", 0, 0}});
    ASSERT_TRUE(unit->PlayAnimation(shot, true, 1.0f, false, 2, 0.0f));
    engine.StepFrames(6);
    EXPECT_EQ(unit->fired, 0) << "not before the clip reaches its event";
    engine.StepFrames(60);
    EXPECT_EQ(unit->fired, 1) << "one event, one shot; an unknown name calls nothing";
}

TEST_F(AnimancerUnitTest, FlinchOnHitsButNotOnTicksNorOverARunningFlinch)
{
    AnimatedUnit* plain = Animated(false);
    AnimatedUnit* unit = Animated(true);
    // Both units are set up alike and differ only in having flinch clips, so the plain one is the
    // control.
    for (AnimatedUnit* u : {plain, unit}) {
        Place(u, {0, 0, 0});
        u->OnInstantiated();
    }
    engine.StepFrames(5);

    HitInfo first = Hit(1);
    plain->Damage(first);
    EXPECT_EQ(plain->TakeDamageState(), nullptr) << "no flinch clips: no reaction";

    // The tick is sent before any ordinary hit, while no flinch state exists yet. It is as strong
    // as the hit that follows, so only its InfoObject can explain the different outcome.
    auto* tick = unit->gameObject()->AddComponent<TickEffect>();
    HitInfo dot = Hit(1);
    dot.InfoObject = HitInfoObject(tick);
    unit->Damage(dot);
    EXPECT_EQ(unit->TakeDamageState(), nullptr) << "damage over time never flinches";

    HitInfo hit = Hit(1);
    unit->Damage(hit);
    const auto flinch = unit->TakeDamageState();
    ASSERT_NE(flinch, nullptr);
    EXPECT_TRUE(flinch->isPlaying());
    // The flinch has a layer above the base one, so it does not replace the idle or move clip
    // there.
    EXPECT_EQ(flinch->layer()->index(), 1);
    // 0.1 s into a flinch of 0.5 s it is still running when the second hit lands. No frame passes
    // between the two time readings, so a restart would show as a time of 0.
    engine.StepFrames(6);
    const float time = flinch->time();
    HitInfo again = Hit(1);
    unit->Damage(again);
    EXPECT_EQ(unit->TakeDamageState(), flinch);
    EXPECT_FLOAT_EQ(flinch->time(), time) << "a second hit does not restart the flinch";
    // 46 frames in all are about 0.77 s, past the flinch's end. The layer may then have no current
    // state or one that has stopped, and either is accepted.
    engine.StepFrames(40);
    EXPECT_FALSE(unit->Animancer->Layers(1).CurrentState() && unit->Animancer->Layers(1).CurrentState()->isPlaying())
        << "a clip played once stops its layer at its end";
}

TEST_F(AnimancerUnitTest, WeightHelperMovesOnceToANewTarget)
{
    float weight = 0;
    int reached = 0;
    // The helper owns no weight; it reads and writes through these two functions. It is not a
    // component either, so the test has to call UpdateWeights after each step.
    AnimancerWeightLerpHelper helper([&] { return weight; }, [&](float w) { weight = w; });
    helper.TargetReached = [&](float) { ++reached; };
    helper.SetTargetWeight(1.0f, 0.5f);
    // 15 frames are 0.25 s, half of the 0.5 s move from 0 to 1, so the weight should be near 0.5.
    for (int i = 0; i < 15; ++i) {
        engine.Step();
        helper.UpdateWeights();
    }
    EXPECT_GT(weight, 0.4f);
    EXPECT_LT(weight, 0.6f);
    helper.SetTargetWeight(1.0f);
    EXPECT_GT(helper.TargetWeightCurrentLerpTime, 0) << "the same target does not restart the move";
    // 15 more frames would finish the move. The five to spare check that the weight stays on its
    // target and that TargetReached is not raised again.
    for (int i = 0; i < 20; ++i) {
        engine.Step();
        helper.UpdateWeights();
    }
    EXPECT_FLOAT_EQ(weight, 1.0f);
    EXPECT_EQ(reached, 1);
    // The new weight is checked without another UpdateWeights call, so a duration of 0 must write
    // it inside this call.
    helper.SetTargetWeight(0.25f, 0);
    EXPECT_FLOAT_EQ(weight, 0.25f) << "duration 0 applies at once";
}

}  // namespace
}  // namespace Valdrenn::testing
