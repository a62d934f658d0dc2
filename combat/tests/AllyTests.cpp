// Interactable allies: targeting, the conversation and its freeze of the
// player side's regeneration, the story ally's horde event, and the escort
// that follows the hero, draws the enemies, blocks when hit and loses the
// battle when it dies.
#include "battle/Wave.h"
#include "combat/behaviour/AllyBehaviors.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/testing/BehaviourFixture.h"
#include "combat/units/InteractableAlly.h"

namespace Valdrenn::testing {
namespace {

using Escort = Fixed<EscortAlly>;
using Story = Fixed<StoryAlly>;

// The hero stands at the origin with its own behaviour, and every ally and enemy is made from one
// kind. The recorders for dialog, battle screen and driver are shared within a test, so a test
// that loops has to reset them itself.
class AllyTest : public BehaviourTest {
protected:
    AllyTest()
    {
        UnitData ally;
        ally.AttackDistance = 2;
        AddKind("guid-ally", ally);
        hero = Hero({0, 0, 0});
        // The conversation changes the hero's unit state as well as the ally's, and this behaviour
        // is where the tests read it.
        heroBehavior = hero->gameObject()->AddComponent<MeleeEnemyBehavior>();
    }

    Escort* MakeEscort(glm::vec3 position)
    {
        auto* escort = Make<EscortAllyBehavior, Escort>("guid-ally", teams->PlayerTeam(), position, "Escort");
        // Placing a unit also respawns it. Tests count on that: it takes the health bar away and
        // lets a story ally talk again.
        Place(escort, position);
        return escort;
    }

    FixedHero* hero = nullptr;
    MeleeEnemyBehavior* heroBehavior = nullptr;
};

TEST_F(AllyTest, OnlyTheEscortIsTargetableAndItIsLowPriority)
{
    auto* story = Make<StoryAllyBehavior, Story>("guid-ally", teams->PlayerTeam(), {2, 0, 0});
    Place(story, {2, 0, 0});
    Escort* escort = MakeEscort({4, 0, 0});
    // The hero's own list of allies is what targeting works from, so a story ally must be absent
    // from it while an escort appears exactly once.
    const auto allies = teams->GetAllies(hero, false);
    EXPECT_EQ(std::count(allies.begin(), allies.end(), story), 0);
    EXPECT_EQ(std::count(allies.begin(), allies.end(), escort), 1);
    EXPECT_TRUE(escort->LowPriorityTarget());
    EXPECT_FALSE(story->LowPriorityTarget());
    EXPECT_FALSE(escort->Behavior()->CanAggro());
    EXPECT_FALSE(story->Behavior()->CanAggro());
}

TEST_F(AllyTest, ConversationFreezesRegenerationAndHandsTheHeroBack)
{
    // Both passes run on one fixture, so the recorders are emptied first; otherwise the second
    // pass would still see the screen changes of the first.
    for (const bool autoBattle : {false, true}) {
        driver.AutoBattle() = autoBattle;
        dialog.dialogDone = false;
        battle.screenVisible.clear();
        battle.animations = 0;
        auto* story = Make<StoryAllyBehavior, Story>("guid-ally", teams->PlayerTeam(), {2, 0, 0});
        story->Conversation = "rescue_01";
        story->OriginalConversation = "rescue_01";
        Place(story, {2, 0, 0});
        // The freeze has to be in place when this call returns. The checks below run before any
        // frame is stepped, so no regeneration can slip in between.
        story->StartInteraction(hero);
        EXPECT_TRUE(story->IsInteracting);
        EXPECT_FALSE(hero->Health()->CanUpdate());
        EXPECT_FALSE(hero->Energy()->CanUpdate());
        EXPECT_FALSE(story->Health()->CanUpdate());
        EXPECT_EQ(heroBehavior->CurrentUnitState(), UnitState::Interacting);
        EXPECT_EQ(dialog.dialogs.back(), "rescue_01");
        // dialogDone is still false, which is what keeps the conversation open during these
        // frames.
        engine.StepFrames(10);
        EXPECT_TRUE(story->IsInteracting) << "the dialogue still runs";

        // The stop event is raised first and the dialogue then reports that it is done; the ally
        // closes the conversation in the frames after that.
        dialog.dialogStop.Invoke(false);
        dialog.dialogDone = true;
        engine.StepFrames(2);
        EXPECT_FALSE(story->IsInteracting);
        EXPECT_TRUE(story->HasInteractedWith);
        EXPECT_TRUE(hero->Health()->CanUpdate());
        EXPECT_TRUE(hero->Energy()->CanUpdate());
        if (autoBattle) {
            EXPECT_TRUE(battle.screenVisible.empty()) << "automatic battle keeps the screen";
            EXPECT_EQ(battle.animations, 0);
        } else {
            // The order matters: the screen is hidden once for the talk and shown once after it. A
            // missing second entry would leave the player without a battle screen.
            EXPECT_EQ(battle.screenVisible, (std::vector<bool>{false, true}));
            EXPECT_EQ(battle.animations, 1);
        }
        // The hero goes to None and not to Idle, so no state from the talk is left to hold back
        // its next action.
        EXPECT_EQ(heroBehavior->CurrentUnitState(), UnitState::None) << "the hero is released";
        Place(story, {2, 0, 0});
        EXPECT_FALSE(story->HasInteractedWith) << "a respawn allows another talk";
    }
}

TEST_F(AllyTest, ConversationThatEndsWithoutTheStopEventStillEnds)
{
    auto* story = Make<StoryAllyBehavior, Story>("guid-ally", teams->PlayerTeam(), {2, 0, 0});
    story->Conversation = "silent";
    Place(story, {2, 0, 0});
    // The dialogue is done before the talk starts and dialogStop is never raised, so the ally must
    // notice the end by asking. If it waited for the event alone, the hero's regeneration would
    // stay frozen.
    dialog.dialogDone = true;
    story->StartInteraction(hero);
    engine.StepFrames(2);
    EXPECT_FALSE(story->IsInteracting);
    EXPECT_TRUE(hero->Health()->CanUpdate());
}

TEST_F(AllyTest, StoryAllyStartsTheHordeEventOnlyInAnEventWave)
{
    // The driver's wave: its horde waits for an enemy that no spawn entry
    // gives, until its goal is met.
    Wave& current = driver.CurrentWave(WaveTypes::Enemies);
    current.MaxEnemies = 1;
    // The ordinary wave comes first on purpose. Run the other way round, the event wave's
    // coroutine would still be set when the ordinary wave is checked.
    for (const WaveTypes wave : {WaveTypes::Enemies, WaveTypes::Event}) {
        current.WaveType = wave;
        auto* story = Make<StoryAllyBehavior, Story>("guid-ally", teams->PlayerTeam(), {2, 0, 0});
        Place(story, {2, 0, 0});
        story->StartInteraction(hero);  // no conversation: ends at once
        EXPECT_TRUE(story->HasInteractedWith);
        EXPECT_EQ(static_cast<bool>(current.EventCoroutine), wave == WaveTypes::Event)
            << "wave type " << static_cast<std::int32_t>(wave);
    }
    EXPECT_EQ(driver.Victories(), 0);
    // A maximum of 0 meets the goal at once, and 90 frames give the waiting coroutine time to see
    // it and report its success.
    current.MaxEnemies = 0;
    engine.StepFrames(90);
    EXPECT_FALSE(current.EventCoroutine) << "the horde event ended";
    EXPECT_EQ(driver.Victories(), 1) << "the horde event's success wins the battle";
}

TEST_F(AllyTest, EscortFollowsTwoUnitsBehindTheHero)
{
    Escort* escort = MakeEscort({6, 0, 0});
    EXPECT_EQ(battle.barsRemoved, 1) << "the respawn removes the health bar";
    // The count is taken after the respawn, so the check below measures only the bar that joining
    // adds.
    const int bars = battle.barSetUps;
    escort->StartInteraction(hero);
    EXPECT_EQ(battle.barSetUps, bars + 1) << "the escort gets a health bar when it joins";
    engine.Step();
    EXPECT_EQ(escort->Behavior()->CurrentUnitState(), UnitState::Moving);
    // The hero faces along +x towards the escort, so the follow point is near (-2, 0, 0). From (6,
    // 0, 0) that is a walk of about 8 units, past the hero, and four seconds are enough for it.
    engine.StepFrames(60 * 4);
    // The hero turned to the escort to talk: two units behind it.
    const glm::vec3 followPoint = hero->LastTransformPosition - 2.0f * hero->transform()->forward();
    EXPECT_LT(Flat(escort->transform()->position(), followPoint), 0.5f);
    EXPECT_EQ(escort->Behavior()->CurrentUnitState(), UnitState::Idle);

    // The hero jumps 8 units away and takes the follow point with it. Two thirds of a second is
    // too short to catch up, so the escort must still be walking.
    hero->transform()->SetPosition({-8, 0, 0});
    engine.StepFrames(40);
    EXPECT_EQ(escort->Behavior()->CurrentUnitState(), UnitState::Moving) << "farther than 0.5: it walks";
}

TEST_F(AllyTest, EscortDrawsEnemiesThatHaveATarget)
{
    Escort* escort = MakeEscort({3, 0, 0});
    auto* busy = Make<MeleeEnemyBehavior>("guid-ally", teams->EnemyTeam(), {9, 0, 0});
    auto* calm = Make<MeleeEnemyBehavior>("guid-ally", teams->EnemyTeam(), {9, 0, 3});
    Place(busy, {9, 0, 0});
    Place(calm, {9, 0, 3});
    // Only one of the two enemies gets a target. The pair shows that joining redirects a fight
    // already under way and does not start a new one.
    busy->Behavior()->SetTarget(hero);
    escort->StartInteraction(hero);
    EXPECT_EQ(busy->Behavior()->Target(), escort);
    EXPECT_EQ(calm->Behavior()->Target(), nullptr) << "an enemy without a target is left alone";
    // The hero is put back as the target by hand, so the next check can only pass if the escort
    // pulls again by itself. The two extra frames allow for rounding in the timer.
    busy->Behavior()->SetTarget(hero);
    engine.StepFrames(60 * 2 + 2);
    EXPECT_EQ(busy->Behavior()->Target(), escort) << "pulled back every ReAggroTime seconds";
}

TEST_F(AllyTest, HitsKeepTheEscortBlockingUntilTwoSecondsAfterTheLast)
{
    Escort* escort = MakeEscort({0, 0, -2});
    escort->StartInteraction(hero);
    auto* behavior = escort->GetComponent<EscortAllyBehavior>();
    // Hits come one second apart, which is shorter than the two-second block. Each hit has to
    // restart the timer; if only the first one counted, the block would end before the last check
    // of the loop.
    for (int second = 0; second < 3; ++second) {
        escort->TakeDamage();
        EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Blocking);
        engine.StepFrames(60);
        EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Blocking) << "second " << second;
    }
    // The loop already stepped 60 frames after the last hit, so this makes 119, just short of two
    // seconds. The three frames that follow bring it to 122.
    engine.StepFrames(59);
    EXPECT_TRUE(behavior->Blocking());
    engine.StepFrames(3);  // the frame count of two seconds, give or take the last frame
    EXPECT_FALSE(behavior->Blocking()) << "the block ends two seconds after the last hit";
    EXPECT_NE(behavior->CurrentUnitState(), UnitState::Blocking);
}

TEST_F(AllyTest, EscortHitWithoutAnAttackerTakesTheMissingAttackerRule)
{
    Escort* escort = MakeEscort({0, 0, -2});
    // A plain unit of the same kind and side takes a hit of 1 without an attacker. Its loss is the
    // yardstick, so the test holds whatever number the rule for missing attackers gives.
    auto* reference = Make<MeleeEnemyBehavior, PlainUnit>("guid-ally", teams->PlayerTeam(), {5, 0, 5});
    Place(reference, {5, 0, 5});
    HitInfo hazard;
    hazard.AmountDamage = 1;
    reference->Damage(hazard);
    const float expected = 100 - reference->Health()->Value();
    // Without this check a rule that does no damage would make the comparison below 0 against 0
    // and pass without testing anything.
    ASSERT_GT(expected, 0);
    escort->TakeDamage();
    EXPECT_FLOAT_EQ(100 - escort->Health()->Value(), expected);
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(AllyTest, EscortDeathLosesTheBattleAndStunIsReported)
{
    Escort* escort = MakeEscort({0, 0, -2});
    // The stun is still applied, and the error in the log is the only sign that it was not
    // expected for an escort.
    escort->Behavior()->SetUnitState(UnitState::Stunned);
    EXPECT_EQ(escort->Behavior()->CurrentUnitState(), UnitState::Stunned);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "EscortAllyBehavior.SetUnitState"));
    // Victory is followed at once by Idle to show that the escort can leave it again.
    escort->Behavior()->SetUnitState(UnitState::Victory);
    escort->Behavior()->SetUnitState(UnitState::Idle);
    EXPECT_EQ(escort->Behavior()->CurrentUnitState(), UnitState::Idle) << "the escort has no final states";

    // The hero must be alive before the kill, or the defeat could be put down to the hero's death.
    ASSERT_TRUE(hero->IsAlive());
    HitInfo kill;
    kill.AmountDamage = 1000;
    escort->Damage(kill);
    EXPECT_EQ(escort->Behavior()->CurrentUnitState(), UnitState::Death);
    // Comparing the whole list also proves that the battle was given up exactly once.
    ASSERT_EQ(driver.Surrenders(), std::vector<bool>{false})
        << "the escort's death loses the battle though the hero lives";
    EXPECT_FALSE(hero->IsAlive()) << "the driver's defeat takes the player team down";
}

}  // namespace
}  // namespace Valdrenn::testing
