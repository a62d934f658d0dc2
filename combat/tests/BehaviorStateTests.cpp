// Behaviour states: the retry, break and cooldown rules of a state's run,
// the copies units get of their design data's script, and the cast, move
// and flee conditions.
#include "combat/behaviour/BehaviorState.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/testing/BehaviourFixture.h"
#include "framework/VelkoReflectionExtensions.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"

namespace Valdrenn::testing {

// A condition whose runs last a given number of frames.
class ScriptedCondition : public BehaviorCompletionCondition {
public:
    bool canRun = true;
    int runFrames = 0;
    int runs = 0;
    // One entry for each run, in order; an entry is empty when the run was given no deadline.
    std::vector<std::optional<float>> deadlines;

    // The base class's cooldown check stays in, so canRun can block a run but cannot override a
    // cooldown.
    bool CanExecute() override { return CooldownPassed() && canRun; }
    engine::Routine Execute(BehaviorStateResultPtr result) override
    {
        ++runs;
        // Recorded before the first yield, so it is the deadline as it stood when the run began.
        deadlines.push_back(result->EndRemainingTime);
        // With runFrames at 0 the loop yields nothing and the run ends in the frame it began,
        // which is the case where a retrying state must insert a frame of its own.
        for (int i = 0; i < runFrames; ++i) co_yield engine::WaitForNextFrame{};
    }
};
// The member list is empty, so reflection sees the base class's fields and none of the test's own
// counters.
BOOST_DESCRIBE_STRUCT(ScriptedCondition, (BehaviorCompletionCondition), ())
VALDRENN_REGISTER_TYPE(ScriptedCondition, BehaviorCompletionCondition);

namespace {

// Each test gets one melee unit of a plain kind, standing at the origin with an attack distance of
// 2. The unit also hosts the coroutines that run the states.
class BehaviorStateTest : public BehaviourTest {
protected:
    BehaviorStateTest()
    {
        UnitData plain;
        plain.AttackDistance = 2;
        AddKind("guid-plain", plain);
        unit = Make<MeleeEnemyBehavior>("guid-plain", teams->EnemyTeam(), {});
        Place(unit, {0, 0, 0});
    }

    // Runs the state to its end; returns the game seconds it took.
    float RunToEnd(BehaviorState& state, int maxFrames = 60 * 20)
    {
        auto result = std::make_shared<BehaviorStateResult>();
        bool done = false;
        const float start = engine::Time::time();
        // The lambda captures nothing and takes what it needs as parameters: a coroutine copies
        // its parameters into its own frame, but captures stay in the lambda object.
        auto routine = [](BehaviorState& s, BehaviorStateResultPtr r, bool& flag) -> engine::Routine {
            engine::Routine nested1 = s.Execute(r);
            // Yielding the nested routine makes the wrapper wait for all of it, so the flag is set
            // after the state's last step.
            co_yield std::move(nested1);
            flag = true;
        };
        unit->StartCoroutine(routine(state, result, done));
        // A state that ends without waiting has set the flag inside StartCoroutine, so no frame is
        // stepped and the time returned is 0. The default cap is 1200 frames, or 20 s.
        for (int i = 0; i < maxFrames && !done; ++i) engine.Step();
        EXPECT_TRUE(done) << "the state did not end";
        return engine::Time::time() - start;
    }

    AnimatedUnit* unit = nullptr;
};

TEST_F(BehaviorStateTest, RetryBreakAndCooldownRulesAsATable)
{
    // One row sets up the retry and break rules and gives the range of runs and game seconds
    // expected. Ranges are used because a run may start right at the edge of the duration.
    struct Case {
        const char* name;
        float retryDuration;
        float retryDelay;
        BehaviorConditionContinueType onExecute;
        bool canRun;
        int runFrames;
        int minRuns;
        int maxRuns;
        float minSeconds;
        float maxSeconds;
    };
    const float frame = 1.0f / 60.0f;
    // Runs of 30 frames take 0.5 s, so 5 s hold ten of them and an eleventh may start at the edge
    // and finish late, hence the 31 extra frames. The blocked retry may overrun its 2 s by one
    // retry delay of 0.5 s. Runs that end at once get a frame each, so 1 s allows about 60.
    const Case cases[] = {
        {"single run that cannot run ends at once", 0, 0, BehaviorConditionContinueType::Continue, false, 3, 0, 0, 0, 0},
        {"single run", 0, 0, BehaviorConditionContinueType::Continue, true, 3, 1, 1, 3 * frame, 3 * frame + 1e-4f},
        {"retry keeps running quick runs for 5 s", 5, 0, BehaviorConditionContinueType::Continue, true, 30, 10, 11,
         5 - frame, 5 + 31 * frame},
        {"break ends after the first run", 5, 0, BehaviorConditionContinueType::Break, true, 30, 1, 1, 30 * frame - 1e-4f,
         30 * frame + 1e-4f},
        {"retry that cannot run waits out the duration", 2, 0.5f, BehaviorConditionContinueType::Continue, false, 0, 0, 0,
         2 - frame, 2 + 2 * frame + 0.5f},
        {"runs that end at once wait a frame each", 1, 0, BehaviorConditionContinueType::Continue, true, 0, 50, 61,
         1 - frame, 1 + 2 * frame},
    };
    for (const Case& c : cases) {
        auto condition = std::make_shared<ScriptedCondition>();
        condition->RetryDuration = c.retryDuration;
        condition->RetryDelay = c.retryDelay;
        condition->BehaviorOnExecute = c.onExecute;
        condition->canRun = c.canRun;
        condition->runFrames = c.runFrames;
        BehaviorState state;
        state.Condition = condition;
        // Setup comes after the condition is assigned, so that the condition is bound to the unit
        // together with the state.
        state.Setup(*unit);
        // Taken before the run because the deadlines are points in game time, not lengths: a 5 s
        // retry begun at time 2 has its deadline at 7.
        const float start = engine::Time::time();
        const float took = RunToEnd(state);
        EXPECT_GE(condition->runs, c.minRuns) << c.name;
        EXPECT_LE(condition->runs, c.maxRuns) << c.name;
        EXPECT_GE(took, c.minSeconds - 1e-4f) << c.name;
        EXPECT_LE(took, c.maxSeconds + 1e-4f) << c.name;
        if (c.retryDuration > 0 && !condition->deadlines.empty()) {
            ASSERT_TRUE(condition->deadlines.front().has_value()) << c.name;
            EXPECT_NEAR(*condition->deadlines.front(), start + c.retryDuration, 1e-3f) << "the first deadline is the whole duration";
            if (condition->deadlines.size() > 1) {
                // Only the upper side is checked: a later run must not be given a later end than
                // the first.
                EXPECT_LT(*condition->deadlines.back() - *condition->deadlines.front(), 1e-3f)
                    << "each run's deadline is the time left, which stays the same end";
            }
        } else if (!condition->deadlines.empty()) {
            EXPECT_FALSE(condition->deadlines.front().has_value()) << "a single run has no deadline";
        }
        // Whatever way the state ended, the unit must not be left pointing at a condition that no
        // longer runs.
        EXPECT_EQ(unit->Behavior()->CurrentActiveBehaviorCondition, nullptr) << c.name;
    }
}

TEST_F(BehaviorStateTest, CooldownAfterAFinishedRun)
{
    for (const float cooldown : {2.0f, 0.0f}) {
        auto condition = std::make_shared<ScriptedCondition>();
        condition->ExecuteCooldownTime = cooldown;
        condition->runFrames = 1;
        BehaviorState state;
        state.Condition = condition;
        state.Setup(*unit);
        RunToEnd(state);
        // Asked right after the run: a cooldown of 2 s still blocks, and one of 0 must not block
        // even within the same frame.
        EXPECT_EQ(condition->CanExecute(), cooldown == 0) << "cooldown " << cooldown;
        // Advances the game by the whole cooldown in a single step; for the second round that is a
        // step of no length.
        engine.Step(cooldown);
        EXPECT_TRUE(condition->CanExecute()) << "cooldown " << cooldown << " has passed";
    }
}

TEST_F(BehaviorStateTest, StateWithoutAUnitNeverRunsASingleRun)
{
    auto condition = std::make_shared<ScriptedCondition>();
    BehaviorState state;
    state.Condition = condition;
    // Setup is left out on purpose of the check: the condition itself could run, since canRun
    // defaults to true, so the missing unit is what holds it back. The fixture's unit merely hosts
    // the coroutine.
    RunToEnd(state);
    EXPECT_EQ(condition->runs, 0);
}

TEST_F(BehaviorStateTest, CopiesTakeTheDesignFieldsAndReadBackByTypeName)
{
    auto prototype = std::make_shared<FleeFromTargetBehaviorCondition>();
    prototype->Distance = 6;
    prototype->RepathCooldown = 0.75f;
    prototype->FleeFromEnemy = true;
    prototype->RetryDuration = 3;
    // A working field set to a value other than its default, so that a copy which took it along
    // would show.
    prototype->NextGameExecuteCooldownTime = 99;
    BehaviorState state;
    state.Condition = prototype;
    state.Setup(*unit);
    // Cloned after Setup, when the original is bound, so the empty units checked below show that
    // the binding is dropped.
    const auto copy = state.Clone();
    auto* flee = dynamic_cast<FleeFromTargetBehaviorCondition*>(copy->Condition.get());
    ASSERT_NE(flee, nullptr);
    EXPECT_NE(copy->Condition, state.Condition);
    EXPECT_FLOAT_EQ(flee->Distance, 6);
    EXPECT_FLOAT_EQ(flee->RepathCooldown, 0.75f);
    EXPECT_TRUE(flee->FleeFromEnemy);
    EXPECT_FLOAT_EQ(flee->RetryDuration, 3);
    EXPECT_FLOAT_EQ(flee->NextGameExecuteCooldownTime, 0) << "working fields start empty";
    EXPECT_FALSE(flee->Unit) << "the unit is not copied";
    EXPECT_FALSE(copy->Unit);

    UnitData data;
    data.BehaviorStates = std::vector<std::shared_ptr<BehaviorState>>{std::make_shared<BehaviorState>(state)};
    const auto json = engine::serializer::ToJson(data);
    const auto read = engine::serializer::FromJson<UnitData>(json);
    ASSERT_TRUE(read.BehaviorStates && read.BehaviorStates->size() == 1);
    // The field is declared with the base type, so this cast succeeds only if the type name
    // written to the JSON was used to build the right class again.
    auto* back = dynamic_cast<FleeFromTargetBehaviorCondition*>(read.BehaviorStates->front()->Condition.get());
    ASSERT_NE(back, nullptr) << json.dump();
    EXPECT_FLOAT_EQ(back->Distance, 6);
}

TEST_F(BehaviorStateTest, LateInitGivesEachUnitItsOwnBoundCopies)
{
    UnitData scripted;
    auto cast = std::make_shared<CastBehaviorCondition>();
    cast->DefaultAbility = true;
    BehaviorState prototype;
    prototype.Condition = cast;
    scripted.BehaviorStates = std::vector<std::shared_ptr<BehaviorState>>{std::make_shared<BehaviorState>(prototype)};
    AddKind("guid-scripted", scripted);
    auto* a = Make<MeleeEnemyBehavior>("guid-scripted", teams->EnemyTeam(), {});
    auto* b = Make<MeleeEnemyBehavior>("guid-scripted", teams->EnemyTeam(), {});
    // Both units are of the same kind and so start from the same design data; LateInit is what
    // gives each its own states.
    a->LateInit();
    b->LateInit();
    const auto& statesA = *a->Behavior()->BehaviorStates;
    const auto& statesB = *b->Behavior()->BehaviorStates;
    ASSERT_EQ(statesA.size(), 1u);
    EXPECT_NE(statesA.front()->Condition, statesB.front()->Condition);
    EXPECT_EQ(statesA.front()->Condition->Unit.get(), a);
    EXPECT_EQ(statesB.front()->Condition->Unit.get(), b);
    EXPECT_FALSE(cast->Unit) << "the prototype stays unbound";
}

TEST_F(BehaviorStateTest, CastConditionFindsItsAbilityAndEndsOnCastOrCancel)
{
    FixedHero* hero = Hero({1, 0, 0});
    GiveAttack(unit);
    auto* spit = unit->gameObject()->AddComponent<SpitSkill>();
    // The condition looks its ability up on the unit by class name, so the skill has to be in the
    // unit's list before the condition's Setup.
    unit->Abilities.emplace_back(spit);
    spit->SpellInfo.Range = 7;
    // Available without the behaviour's target: the skill picks the hero in
    // its range. The unit casts nothing itself; the test raises the end.
    spit->RequireTarget = false;
    unit->CanCastSkills = false;
    // Both ways a cast can end are tried with a fresh condition, since either event has to release
    // the waiting run.
    for (const bool cancel : {false, true}) {
        auto condition = std::make_shared<CastBehaviorCondition>();
        condition->AbilityType = "SpitSkill";
        condition->Setup(*unit);
        EXPECT_EQ(condition->FoundAbility(), spit);
        EXPECT_FLOAT_EQ(condition->MoveCondition()->Distance, 7) << "the move-in-range distance is the cast range";
        ASSERT_TRUE(condition->CanExecute());
        EXPECT_EQ(condition->CurrentTarget(), hero);
        bool done = false;
        auto result = std::make_shared<BehaviorStateResult>();
        auto run = [](std::shared_ptr<CastBehaviorCondition> c, BehaviorStateResultPtr r, bool& flag) -> engine::Routine {
            engine::Routine nested2 = c->Execute(r);
            co_yield std::move(nested2);
            flag = true;
        };
        unit->StartCoroutine(run(condition, result, done));
        // No frame has been stepped yet: the routine runs up to its first wait inside
        // StartCoroutine, so the allowed type and the preferred target are already set here.
        EXPECT_EQ(unit->Behavior()->AllowedAbilityType, std::optional<std::string>("SpitSkill"));
        EXPECT_EQ(spit->PreferredTarget.get(), hero);
        // Without an event from the unit the run keeps waiting; time alone does not end it.
        engine.StepFrames(3);
        EXPECT_FALSE(done);
        if (cancel) {
            unit->CastAbilityCanceledEvent.Invoke(spit);
        } else {
            unit->FinishCastAbilityEvent.Invoke(spit);
        }
        engine.StepFrames(2);
        EXPECT_TRUE(done) << (cancel ? "a cancelled cast ends the run" : "a finished cast ends the run");
    }
    auto missing = std::make_shared<CastBehaviorCondition>();
    missing->AbilityType = "NoSuchSkill";
    missing->Setup(*unit);
    EXPECT_FALSE(missing->CanExecute()) << "a kind the unit lacks never runs";
    // With no ability to take a range from, the move distance falls back to the unit's attack
    // range.
    EXPECT_FLOAT_EQ(missing->MoveCondition()->Distance, unit->AttackRange());
}

TEST_F(BehaviorStateTest, AllowedAbilityTypeKeepsTheDefaultAttackOut)
{
    FixedHero* hero = Hero({1, 0, 0});
    GiveAttack(unit);
    unit->Behavior()->SetTarget(hero);
    // The hero stands 1 away, within the attack distance of 2, so the type filter is the one thing
    // that keeps the attack from being cast.
    unit->Behavior()->AllowedAbilityType = "SpitSkill";
    unit->Behavior()->SetUnitState(UnitState::Casting);
    engine.StepFrames(3);
    EXPECT_TRUE(casting.casts.empty());
    unit->Behavior()->AllowedAbilityType = "MeleeAttack";
    // One frame is enough once the type matches, and the fake's cooldown of 1 s would hold back a
    // second cast.
    engine.StepFrames(1);
    EXPECT_EQ(casting.casts.size(), 1u);
}

TEST_F(BehaviorStateTest, StandAloneMoveConditionHasNothingToWalkTo)
{
    auto move = std::make_shared<MoveToTargetBehaviorCondition>();
    move->DistanceType = MoveDistanceType::AttackRange;
    move->Setup(*unit);
    EXPECT_FLOAT_EQ(move->Distance, unit->AttackRange());
    // Without a cast condition to supply a target, the unit is its own target, and so there is no
    // way to go.
    EXPECT_EQ(move->CurrentTarget.get(), unit);
    EXPECT_FALSE(move->CanExecute());
}

TEST_F(BehaviorStateTest, FleeRunsAwayWhileTheThreatIsNear)
{
    FixedHero* hero = Hero({2, 0, 0});
    auto flee = std::make_shared<FleeFromTargetBehaviorCondition>();
    flee->Distance = 6;
    flee->FleeFromEnemy = true;
    flee->Setup(*unit);
    EXPECT_EQ(flee->Threat(), hero);
    ASSERT_TRUE(flee->CanExecute());
    // The length is the distance still missing, times 1000: (6 - 2) * 1000 = 4000. The next two
    // give 62.5 and 187.5, which go to 62 and 188. Their inputs are exact in binary, so these are
    // true halves.
    EXPECT_EQ(FleeFromTargetBehaviorCondition::SearchLength(6, 2), 4000);
    EXPECT_EQ(FleeFromTargetBehaviorCondition::SearchLength(6, 5.9375f), 62) << "halves go to the even number";
    EXPECT_EQ(FleeFromTargetBehaviorCondition::SearchLength(6, 5.8125f), 188) << "halves go to the even number";
    EXPECT_GT(FleeFromTargetBehaviorCondition::SearchLength(6, 1), FleeFromTargetBehaviorCondition::SearchLength(6, 3));

    auto result = std::make_shared<BehaviorStateResult>();
    // The deadline lies 10 s ahead, but the loop below stops after 8 s, so a flee that ends in
    // time has ended by distance and not by deadline.
    result->EndRemainingTime = engine::Time::time() + 10;
    bool done = false;
    auto run = [](std::shared_ptr<FleeFromTargetBehaviorCondition> c, BehaviorStateResultPtr r, bool& flag) -> engine::Routine {
        engine::Routine nested3 = c->Execute(r);
        co_yield std::move(nested3);
        flag = true;
    };
    unit->StartCoroutine(run(flee, result, done));
    EXPECT_EQ(unit->Behavior()->CurrentUnitState(), UnitState::Moving);
    EXPECT_FALSE(unit->Behavior()->AgentCanSearch()) << "the agent follows the flee path, not its own searches";
    for (int i = 0; i < 60 * 8 && !done; ++i) engine.Step();
    EXPECT_TRUE(done) << "the flee ends once out of range";
    EXPECT_GT(glm::distance(unit->LastTransformPosition, hero->LastTransformPosition), 6.0f);
    // The agent's own searches were off during the flee and must be back on after it, or the unit
    // would stop finding paths.
    EXPECT_TRUE(unit->Behavior()->AgentCanSearch());

    // Relies on the flee above, which left the hero more than 6 away and so well beyond this
    // distance of 3.
    auto far = std::make_shared<FleeFromTargetBehaviorCondition>();
    far->Distance = 3;
    far->FleeFromEnemy = true;
    far->Setup(*unit);
    EXPECT_FALSE(far->CanExecute()) << "a threat beyond the distance is out of range";
}

}  // namespace
}  // namespace Valdrenn::testing
