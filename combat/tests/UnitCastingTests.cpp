// Casting on the unit and the ability base: the refusals of CastAbility,
// the cast life cycle and its events, interruption and refund, consumption,
// cooldowns in game time, the first-wave rule and casts paced by clip events.
#include "abilities/UnitAbility.h"
#include "battle/LevelManager.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/effects/StatEffects.h"
#include "combat/testing/UnitFixture.h"
#include "framework/Seam.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn {
namespace {

using testing::FakeBehavior;
using testing::TestUnit;

// Status effects the registry knows by the names casting looks for.
class SilenceMarker : public AbilityEffect {
public:
    // The effect is found by this string and not by the class name, so changing it would leave
    // silenced units able to cast.
    static constexpr const char* TypeName = "SilenceEffect";
    std::string_view EffectTypeName() const override { return TypeName; }

protected:
    // Does nothing, because having the effect on the unit is all that casting looks at.
    void Apply() override {}
};

// Lets an ability with a cost be cast without energy. Such a cast uses the effect up, while a
// cost-free one leaves it on the unit.
class FreeCastMarker : public AbilityEffect {
public:
    static constexpr const char* TypeName = "FreeCastEffect";
    std::string_view EffectTypeName() const override { return TypeName; }

protected:
    void Apply() override {}
};

// A skill that records its steps; its main step fires at the clip's fire
// event when the finish clip carries one, else at once.
class RecordingSkill : public UnitAbility {
public:
    static constexpr const char* TypeName = "RecordingSkill";
    // Points at the fixture's log and is not owned. While it is null, steps go unrecorded.
    std::vector<std::string>* log = nullptr;
    // Counts fire events over the skill's whole life and is not reset between casts. The main step
    // waits on it.
    int fired = 0;
    bool canCast = true;

    // The base Init runs first, so the flag set here is the one that stays. It makes this an
    // ordinary skill, not one paced by the weapon.
    void Init(Unit& unit) override
    {
        UnitAbility::Init(unit);
        WaitForWeaponUseRate = false;
    }
    // The switch is tested first, so the base conditions are not asked when a test has turned the
    // skill off.
    bool CanCast() override { return canCast && UnitAbility::CanCast(); }
    // Reached from the clip: the mixer raises the animation event, the unit forwards it, and the
    // active skill ends up here.
    void EventFireProjectile() override
    {
        ++fired;
        Note("fire");
    }

protected:
    // The co_return makes this a coroutine that ends without waiting, so the step adds no time to
    // the cast.
    engine::Routine StartCastAbility() override
    {
        Note("start step");
        co_return;
    }
    engine::Routine CastAbility() override
    {
        Note("main step");
        // Set by LateInit when the finish clip has a fire event. The step then holds the cast open
        // until the clip reaches that event; without one it ends at once.
        if (FinishRequireFireAnimationEvent) {
            co_yield engine::WaitUntil([this] { return fired > 0; });
        }
        co_return;
    }
    engine::Routine FinishCasting() override
    {
        Note("finish step");
        co_return;
    }

private:
    // Grant sets the log only after the ability has been given, so nothing that happens while
    // granting is recorded.
    void Note(const std::string& what)
    {
        if (log != nullptr) log->push_back(what);
    }
};

// A default weapon attack whose cooldown is its use rate.
class RecordingAttack : public RecordingSkill {
public:
    static constexpr const char* TypeName = "RecordingAttack";
    float DamageModifier = 0;
    // Calls the UnitAbility version directly and skips the RecordingSkill one, which would turn
    // the weapon pacing off.
    void Init(Unit& unit) override
    {
        UnitAbility::Init(unit);
        WaitForWeaponUseRate = true;
    }

protected:
    engine::Routine CastAbility() override
    {
        // The cooldown starts in the main step, when the attack happens, and does not come from
        // the talent, which the tests grant with a cooldown of 0.
        SetCooldown(0.5f);
        co_return;
    }
};

// A unit with an animation mixer: plays cast clips and forwards their
// animation events as the animated units do.
class AnimatedUnit : public TestUnit {
public:
    engine::AnimancerComponent* mixer = nullptr;

    // Has to be called before the unit plays a clip, since PlayAnimation uses the mixer without
    // checking it.
    void UseMixer(engine::AnimancerComponent* value)
    {
        mixer = value;
        // Keeping the subscription in the unit keeps the forwarding alive. Events with names other
        // than these two are ignored.
        _events = mixer->clipEvent().Subscribe([this](const engine::AnimationEvent& event, engine::AnimancerState&) {
            if (event.functionName == "AnimationFireProjectile") AnimationFireProjectile();
            if (event.functionName == "AnimationEndTime") AnimationEndTime();
        });
    }
    // Turns fromStart into the matching fade mode and sets the speed on the state that Play
    // returns. The loop argument has no effect here.
    std::shared_ptr<engine::AnimancerState> PlayAnimation(engine::AnimationClipPtr clip, bool fromStart, float speed,
                                                          bool loop, int layer, float fadeDuration) override
    {
        (void)loop;
        auto state = mixer->Layers(layer).Play(clip, fadeDuration, fromStart ? engine::FadeMode::FromStart
                                                                            : engine::FadeMode::FixedDuration);
        state->speed = speed;
        return state;
    }

private:
    engine::EventSubscription _events;
};

// Builds casters with a fake behaviour and grants them recording skills. Unit events and skill
// steps go into one log, so a test can compare their order directly.
class UnitCastingTest : public testing::UnitTest {
protected:
    UnitCastingTest()
    {
        // The effect types are registered before a test adds them to a unit or looks them up by
        // name. StunEffect is the real one, behind StunUnit.
        AbilityEffectTypes::Register<StunEffect>();
        AbilityEffectTypes::Register<SilenceMarker>();
        AbilityEffectTypes::Register<FreeCastMarker>();
    }

    template <class U = TestUnit>
    U* Caster()
    {
        auto* object = engine::GameObject::Create("Caster");
        U* unit = object->AddComponent<U>();
        // Replaced with each new caster, so this points to the behaviour of the latest one. A test
        // that needs an earlier one must keep its own pointer.
        behavior = object->AddComponent<FakeBehavior>();
        unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(testing::kZombieGuid));
        // Respawn comes last, when the behaviour and the asset reference are both in place.
        unit->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        return unit;
    }

    // A skill talent granted to the unit: cost 10, cooldown 3, cast time 0.5.
    template <class A = RecordingSkill>
    A* Grant(Unit& unit, float powerCost = 10, float cooldown = 3, float castTime = 0.5f)
    {
        // The values are filled in before GiveAbility, so the ability starts out with them. Tests
        // that need other numbers pass them in or change SpellInfo afterwards.
        auto talent = std::make_shared<AbilityTalentAction<A>>();
        talent->AbilityId = 7;
        talent->AbilityName = "Blast";
        talent->PowerCost.StartValue = powerCost;
        talent->Cooldown.StartValue = cooldown;
        talent->CastTime.StartValue = castTime;
        talent->GiveAbility(unit, 1);
        // The local talent pointer ends with this method. Tests reach the talent later through the
        // ability's TalentAction.
        A* ability = talent->GetAbility(unit);
        ability->log = &log;
        return ability;
    }

    // Call it after the caster is made. The listeners stay in the list until it is cleared or the
    // test ends.
    void Subscribe(Unit& unit)
    {
        subscriptions.push_back(unit.PreCastAbilityEvent.Subscribe([this](UnitAbility*) { log.push_back("pre-cast"); }));
        subscriptions.push_back(unit.PostCastAbilityEvent.Subscribe([this](UnitAbility*) { log.push_back("post-cast"); }));
        subscriptions.push_back(unit.FinishCastAbilityEvent.Subscribe([this](UnitAbility*) { log.push_back("finish"); }));
        subscriptions.push_back(unit.CastAbilityCanceledEvent.Subscribe([this](UnitAbility*) { log.push_back("cancel"); }));
    }

    FakeBehavior* behavior = nullptr;
    std::vector<std::string> log;
    std::vector<engine::EventSubscription> subscriptions;
};

TEST_F(UnitCastingTest, CastRefusalsComeInTheirOrder)
{
    struct Case {
        const char* name;
        // Puts one obstacle on a fresh unit. The two flags after it tell whether the skill and the
        // default attack may still be cast.
        std::function<void(TestUnit&, RecordingSkill&, RecordingAttack&)> prepare;
        bool skillCasts;
        bool attackCasts;
    };
    // Some obstacles stop the whole unit, such as reloading or a stun, and refuse both casts.
    // Others, such as missing energy or silence, stop only the skill, because the attack costs
    // nothing and is the default weapon ability.
    const Case cases[] = {
        {"nothing in the way", [](TestUnit&, RecordingSkill&, RecordingAttack&) {}, true, true},
        {"another cast is active",
         [](TestUnit& u, RecordingSkill&, RecordingAttack& a) { u.CurrentActiveAbility = engine::Ref<UnitAbility>(&a); },
         false, false},
        {"weapon reloading", [](TestUnit& u, RecordingSkill&, RecordingAttack&) { u.UnitWeapon().IsReloading = true; },
         false, false},
        {"global spell cooldown", [](TestUnit& u, RecordingSkill&, RecordingAttack&) { u.CurrentGlobalSpellCooldownTime = 0.1f; },
         false, false},
        {"skill on cooldown", [](TestUnit&, RecordingSkill& s, RecordingAttack&) { s.SetCooldown(1); }, false, true},
        {"no energy", [](TestUnit& u, RecordingSkill&, RecordingAttack&) { u.Energy()->SetValue(5); }, false, true},
        {"free cast above the energy",
         [](TestUnit& u, RecordingSkill&, RecordingAttack&) {
             // An energy of 5 is below the skill's cost of 10, so only the effect can make this
             // cast possible.
             u.Energy()->SetValue(5);
             u.AddEffect<FreeCastMarker>(nullptr, 10);
         },
         true, true},
        {"silenced: the default attack still casts",
         [](TestUnit& u, RecordingSkill&, RecordingAttack&) { u.AddEffect<SilenceMarker>(nullptr, 10); }, false, true},
        {"the ability's own conditions", [](TestUnit&, RecordingSkill& s, RecordingAttack&) { s.canCast = false; }, false,
         true},
        {"stunned", [](TestUnit& u, RecordingSkill&, RecordingAttack&) { u.StunUnit(10); }, false, false},
        {"a first wave blocks every ability",
         [this](TestUnit&, RecordingSkill&, RecordingAttack&) { driver.SetFirstWave(true); }, false, false},
        {"no battle running", [this](TestUnit&, RecordingSkill&, RecordingAttack&) { driver.Levels().CombatStarted = false; },
         false, false},
    };
    for (const Case& c : cases) {
        // These two switches belong to the battle and not to the unit, so they would carry over
        // from one case to the next.
        driver.SetFirstWave(false);
        driver.Levels().CombatStarted = true;
        TestUnit* unit = Caster();
        RecordingSkill* skill = Grant(*unit);
        // With no cost, cooldown or cast time, the attack cannot be refused for reasons that
        // concern only the skill.
        RecordingAttack* attack = Grant<RecordingAttack>(*unit, 0, 0, 0);
        attack->SetIsDefaultWeaponAbility(true);
        c.prepare(*unit, *skill, *attack);
        // Taken after prepare, so a refusal is compared with the prepared state and not with that
        // of a fresh unit.
        const float energy = unit->Energy()->Value();
        const float globalCooldown = unit->CurrentGlobalSpellCooldownTime;
        UnitAbility* before = unit->CurrentActiveAbility.get();

        EXPECT_EQ(unit->CastAbility(skill), c.skillCasts) << c.name;
        if (!c.skillCasts) {
            EXPECT_EQ(unit->CurrentActiveAbility.get(), before) << c.name << ": a refusal changes nothing";
            EXPECT_EQ(unit->Energy()->Value(), energy) << c.name;
        }
        // The skill cast may have left an active ability and a global cooldown behind. The stop
        // clears the cast, and the next two lines restore the prepared values, so the attack meets
        // the same obstacle as the skill did.
        unit->StopAbility(false, false);
        unit->CurrentActiveAbility = engine::Ref<UnitAbility>(before);
        unit->CurrentGlobalSpellCooldownTime = globalCooldown;
        EXPECT_EQ(unit->CastAbility(attack), c.attackCasts) << c.name;
        // Takes this unit out of play before the next case makes its own.
        unit->gameObject()->SetActive(false);
    }
}

TEST_F(UnitCastingTest, AStunnedUnitRunsTheAbilitysConditionsFirst)
{
    struct CountingSkill : RecordingSkill {
        // Counts how often casting asks for the ability's own conditions, before handing on to the
        // normal check.
        int asked = 0;
        bool CanCast() override
        {
            ++asked;
            return RecordingSkill::CanCast();
        }
    };
    TestUnit* unit = Caster();
    auto* skill = Grant<CountingSkill>(*unit);
    unit->StunUnit(5);
    EXPECT_FALSE(unit->CastAbility(skill));
    // Zero would mean that the stun was tested first; the expected 1 puts the ability's conditions
    // ahead of it.
    EXPECT_EQ(skill->asked, 1);
}

TEST_F(UnitCastingTest, TheCastRaisesItsEventsInOrderAndPaysOnce)
{
    TestUnit* unit = Caster();
    RecordingSkill* skill = Grant(*unit);
    Subscribe(*unit);
    // The ability has a pre-cast event of its own, which has to come after the unit's.
    auto own = skill->PreCastAbilityEvent.Subscribe([this] { log.push_back("ability pre-cast"); });

    ASSERT_TRUE(unit->CastAbility(skill));
    EXPECT_EQ(unit->CurrentActiveAbility.get(), skill);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Casting) << "the cast's first step runs at once";
    // A fresh caster has 50 energy and the skill costs 10.
    EXPECT_FLOAT_EQ(unit->Energy()->Value(), 40);
    EXPECT_TRUE(skill->IsOnCooldown());
    // CanCastTime is a point in game time and not a remaining duration, so it is compared with the
    // current time plus 3.
    EXPECT_FLOAT_EQ(skill->CanCastTime, engine::Time::time() + 3) << "cooldown from the cast start";
    EXPECT_FLOAT_EQ(unit->CurrentGlobalSpellCooldownTime, 0.33f);
    EXPECT_EQ(unit->AbilitiesOnCooldown.size(), 1u);
    // The cast has already paid at its start, so this call reports false and leaves the energy at
    // 40.
    EXPECT_FALSE(skill->Consume()) << "a second payment takes nothing";
    EXPECT_FLOAT_EQ(unit->Energy()->Value(), 40);

    // At most 40 steps of 0.05 s, or 2 s, well beyond the cast time of 0.5. The limit lets a cast
    // that never ends fail the test instead of hanging it.
    for (int i = 0; i < 40 && unit->CurrentActiveAbility; ++i) engine.Step(0.05);
    // The skill's steps and the unit's events share this list: post-cast follows the main step and
    // comes before the finishing step.
    EXPECT_EQ(log, (std::vector<std::string>{"pre-cast", "ability pre-cast", "start step", "main step", "post-cast",
                                             "finish step", "finish"}));
    EXPECT_FALSE(unit->CurrentActiveAbility);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::None);
}

// What the behaviours ask of a granted skill before and after its cast.
TEST_F(UnitCastingTest, AGrantedSkillIsAvailableCastsThroughTheUnitAndIsRefusedWhileCasting)
{
    TestUnit* unit = Caster();
    // Built here without Grant, so the test keeps the talent pointer and can check that the
    // ability is bound to this very object.
    auto talent = std::make_shared<AbilityTalentAction<RecordingSkill>>();
    talent->AbilityId = 7;
    talent->PowerCost.StartValue = 10;
    talent->Cooldown.StartValue = 3;
    talent->CastTime.StartValue = 0.5f;
    talent->GiveAbility(*unit, 1);
    RecordingSkill* skill = talent->GetAbility(*unit);
    ASSERT_NE(skill, nullptr) << "the talent's ability is on the unit";
    EXPECT_EQ(skill->TalentAction(), talent);
    skill->log = &log;
    EXPECT_TRUE(skill->IsAvailable());
    EXPECT_TRUE(skill->HasEnoughEnergy());
    // Turned off by the skill's own Init, so the weapon's use rate does not hold it back.
    EXPECT_FALSE(skill->WaitForWeaponUseRate);

    ASSERT_TRUE(unit->CastAbility(skill));
    EXPECT_EQ(unit->CurrentActiveAbility.get(), skill);
    EXPECT_FLOAT_EQ(skill->CanCastTime, engine::Time::time() + 3);
    EXPECT_FALSE(skill->IsAvailable()) << "on cooldown";
    EXPECT_FALSE(unit->CastAbility(skill)) << "refused while casting";
}

TEST_F(UnitCastingTest, TheMainStepWaitsForTheCastTime)
{
    TestUnit* unit = Caster();
    RecordingSkill* skill = Grant(*unit, 0, 0, 1.0f);
    ASSERT_TRUE(unit->CastAbility(skill));
    // The steps add up to 0.6 s, short of the cast time of 1 s; the 0.45 s below brings them to
    // 1.05 s.
    engine.Step(0.1);
    engine.Step(0.5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "main step"), 0);
    engine.Step(0.45);
    EXPECT_EQ(std::count(log.begin(), log.end(), "main step"), 1);
}

TEST_F(UnitCastingTest, AnInterruptedCastNeverFinishes)
{
    struct Case {
        const char* name;
        int framesBeforeStop;  // steps of 0.1 s
        bool refund;
        bool postCast;
        bool queued;
    };
    // Cast time 0.5: the cast phase ends after ~5 steps; the finish phase
    // is held open below by a skill whose finishing step waits.
    const Case cases[] = {
        {"during the cast phase, refund asked, nothing consumed", 2, true, false, true},
        {"during the cast phase, no refund", 2, false, false, false},
    };
    for (const Case& c : cases) {
        // The log and the listeners are shared by the cases, so both are emptied for the counts to
        // belong to one cast.
        log.clear();
        subscriptions.clear();
        TestUnit* unit = Caster();
        auto* talentless = Grant(*unit, 10, 3, 0.5f);
        // Deferred payment keeps the refund window open.
        talentless->TalentAction()->NotConsumedOnStart = true;
        Subscribe(*unit);
        ASSERT_TRUE(unit->CastAbility(talentless)) << c.name;
        // Two steps of 0.1 s stop the cast at 0.2 s, well inside its cast time of 0.5 s.
        for (int i = 0; i < c.framesBeforeStop; ++i) engine.Step(0.1);
        // The first argument asks for the cancel event, the second for a refund.
        unit->StopAbility(true, c.refund);
        // A further second, long past the end of the cast time. A cast that was still running
        // would log its post-cast and finish events here.
        for (int i = 0; i < 10; ++i) engine.Step(0.1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "pre-cast"), 1) << c.name;
        EXPECT_EQ(std::count(log.begin(), log.end(), "post-cast"), c.postCast ? 1 : 0) << c.name;
        EXPECT_EQ(std::count(log.begin(), log.end(), "finish"), 0) << c.name;
        EXPECT_EQ(std::count(log.begin(), log.end(), "cancel"), 1) << c.name;
        // The refund puts the ability back into the queue, which is possible here because nothing
        // has been paid yet.
        EXPECT_EQ(unit->QueuedAbility.get() == talentless, c.queued) << c.name;
        EXPECT_FLOAT_EQ(unit->Energy()->Value(), 50) << c.name << ": nothing was paid";
        if (c.queued) {
            EXPECT_FALSE(talentless->IsOnCooldown()) << c.name << ": castable at once";
        }
        EXPECT_EQ(behavior->CurrentUnitState(), UnitState::None);
        unit->gameObject()->SetActive(false);
    }
}

TEST_F(UnitCastingTest, InterruptedInTheFinishPhaseTheCooldownStands)
{
    struct SlowFinish : RecordingSkill {
    protected:
        // Holds the finish phase open for 5 s, so the stop can fall between the post-cast and
        // finish events.
        engine::Routine FinishCasting() override { co_yield engine::WaitForSeconds(5); }
    };
    TestUnit* unit = Caster();
    auto* skill = Grant<SlowFinish>(*unit, 10, 3, 0.2f);
    Subscribe(*unit);
    ASSERT_TRUE(unit->CastAbility(skill));
    // 0.6 s is past the cast time of 0.2 s and well inside the 5 s wait.
    for (int i = 0; i < 6; ++i) engine.Step(0.1);
    ASSERT_EQ(std::count(log.begin(), log.end(), "post-cast"), 1);
    // Asks for a refund without the cancel event. The cost was paid at the start, so the refund
    // has nothing to give back.
    unit->StopAbility(false, true);
    // Ten steps of 1 s go beyond the 5 s wait, so a finishing step that was still alive would have
    // ended by now.
    engine.StepFrames(10, 1.0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "finish"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "cancel"), 0) << "no cancel event without executeEvent";
    EXPECT_FALSE(unit->QueuedAbility) << "paid at the cast start: nothing to refund";
    EXPECT_FLOAT_EQ(unit->Energy()->Value(), 40);
}

TEST_F(UnitCastingTest, StoppingAnIdleUnitOnlyResetsItsState)
{
    TestUnit* unit = Caster();
    Subscribe(*unit);
    // A state other than None, so that the reset can be seen.
    behavior->SetUnitState(UnitState::Moving);
    unit->StopAbility(false, false);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::None);
    EXPECT_TRUE(log.empty());
}

TEST_F(UnitCastingTest, AFreeCastIsUsedUpOnlyByACostlyAbility)
{
    TestUnit* unit = Caster();
    unit->AddEffect<FreeCastMarker>(nullptr, 10);
    RecordingSkill* skill = Grant(*unit, 0, 0, 0);
    ASSERT_TRUE(unit->CastAbility(skill));
    engine.StepFrames(3);
    EXPECT_NE(unit->GetEffectByType("FreeCastEffect"), nullptr) << "a cost-free cast leaves it";

    // Changes the cost on the ability itself, and the next cast already uses it.
    skill->SpellInfo.PowerCost = 30;
    engine.Step(1);  // past the global cooldown
    ASSERT_TRUE(unit->CastAbility(skill));
    engine.StepFrames(3);
    // Paying 30 from the energy would have left 20.
    EXPECT_FLOAT_EQ(unit->Energy()->Value(), 50) << "the effect pays instead of the energy";
    EXPECT_EQ(unit->GetEffectByType("FreeCastEffect"), nullptr);
}

TEST_F(UnitCastingTest, CooldownsRunOnGameTimeAcrossTimeScaleChanges)
{
    TestUnit* unit = Caster();
    // Cooldown of 2 s. The steps add 0.1 s, then 10 x 0.2 x 0.5 = 1 s, then 3 x 0.2 x 2 = 1.2 s:
    // 1.1 s is too short and 2.3 s is enough. Counted in real time, it would already be over at
    // the first check.
    RecordingSkill* skill = Grant(*unit, 0, 2, 0);
    ASSERT_TRUE(unit->CastAbility(skill));
    engine.Step(0.1);
    ASSERT_TRUE(skill->IsOnCooldown());
    engine::Time::SetTimeScale(0.5f);
    engine.StepFrames(10, 0.2);  // 2 s of real time, 1 s of game time
    EXPECT_TRUE(skill->IsOnCooldown());
    EXPECT_LE(unit->CurrentGlobalSpellCooldownTime, 0) << "the global cooldown counts scaled time too";
    engine::Time::SetTimeScale(2.0f);
    engine.StepFrames(3, 0.2);  // 1.2 s of game time
    EXPECT_FALSE(skill->IsOnCooldown());
    // The time scale is global, so it is put back for the steps and tests that follow.
    engine::Time::SetTimeScale(1.0f);

    skill->SetCooldown(1);
    // One second ahead minus 2 puts the ready time one second before now.
    skill->AddCooldown(BoostType::Flat, -2);
    EXPECT_FALSE(skill->IsOnCooldown()) << "a negative flat change moves the time into the past";
    skill->SpellInfo.Cooldown = 4;
    // Moves the ready time to now, so the difference below is only what AddCooldown adds.
    skill->SetCooldown(0);
    // The percentage applies to the base cooldown of 4 and not to the remaining time: 0.5 x 4 = 2.
    skill->AddCooldown(BoostType::PercentageBase, 0.5f);
    EXPECT_FLOAT_EQ(skill->CanCastTime - engine::Time::time(), 2);
}

TEST_F(UnitCastingTest, NoCooldownListsNothing)
{
    TestUnit* unit = Caster();
    RecordingSkill* skill = Grant(*unit, 0, 0, 0);
    ASSERT_TRUE(unit->CastAbility(skill));
    engine.StepFrames(3);
    // An ability with no cooldown must not be put on the list at all, not even for the frame in
    // which it is cast.
    EXPECT_TRUE(unit->AbilitiesOnCooldown.empty());
}

TEST_F(UnitCastingTest, TheWeaponPacedAttackLeavesNoGlobalCooldown)
{
    TestUnit* unit = Caster();
    RecordingAttack* attack = Grant<RecordingAttack>(*unit, 0, 0, 0);
    attack->SetIsDefaultWeaponAbility(true);
    ASSERT_TRUE(unit->CastAbility(attack));
    engine.Step();
    // An ordinary skill would leave about 0.33 s here.
    EXPECT_EQ(unit->CurrentGlobalSpellCooldownTime, 0);
    // Comes from the 0.5 s that the attack sets in its main step, as the talent gives it no
    // cooldown.
    EXPECT_TRUE(attack->IsOnCooldown()) << "its own use-rate cooldown";
}

TEST_F(UnitCastingTest, TheFireEventOfTheClipDrivesTheShot)
{
    AnimatedUnit* unit = Caster<AnimatedUnit>();
    // The mixer has to be connected before the cast, which plays the clip through it.
    unit->UseMixer(unit->gameObject()->AddComponent<engine::AnimancerComponent>());
    // A clip of 0.5 s with its fire event at 0.3 s; the steps below are chosen around that time.
    engine::AssetCatalog::RegisterAsset("guid-shoot", "Clips/Shoot", [] {
        return engine::Asset::Create<engine::AnimationClip>(
            "Shoot", "Shoot", 0.5f, true, std::vector<engine::AnimationEvent>{{0.3f, "AnimationFireProjectile", "", 0, 0}});
    });
    engine.StepFrames(3);
    RecordingSkill* skill = Grant(*unit, 0, 0, 0);
    skill->TalentAction()->FinishCastAbility.AbilityAnimation.AssetGUID = "guid-shoot";
    // The animation was named only after the grant, so LateInit is called here to load it and read
    // its events.
    skill->LateInit(*unit);
    // The clip may take a few frames to arrive, so the loop waits for up to five; the assertion
    // below catches a failed load.
    for (int i = 0; i < 5 && !skill->FinishCastAbilityAnimation; ++i) engine.Step();
    ASSERT_TRUE(skill->FinishCastAbilityAnimation);
    EXPECT_TRUE(skill->FinishRequireFireAnimationEvent);
    // No start clip was given, so the start step has no event to wait for.
    EXPECT_FALSE(skill->StartRequireFireAnimationEvent);

    ASSERT_TRUE(unit->CastAbility(skill));
    // Two steps reach 0.2 s, before the event at 0.3 s; the later 0.15 s carries the clip past it
    // to 0.35 s.
    engine.Step(0.1);
    engine.Step(0.1);
    EXPECT_EQ(skill->fired, 0) << "not before the clip reaches its event";
    EXPECT_TRUE(unit->CurrentActiveAbility);
    engine.Step(0.15);
    EXPECT_EQ(skill->fired, 1);
    // The shot alone does not end the cast; it stays active until the clip has played out. The
    // limit keeps the loop from running forever.
    for (int i = 0; i < 10 && unit->CurrentActiveAbility; ++i) engine.Step(0.1);
    EXPECT_FALSE(unit->CurrentActiveAbility) << "the clip's end ends the cast";
    EXPECT_EQ(std::count(log.begin(), log.end(), "finish step"), 1);
}

TEST_F(UnitCastingTest, TheActualTargetFallsBackOnlyWhenTheCastTargetDied)
{
    TestUnit* unit = Caster();
    FakeBehavior* targeting = behavior;
    TestUnit* first = Spawned();
    TestUnit* second = Spawned();
    RecordingSkill* skill = Grant(*unit, 0, 0, 0);

    targeting->SetTarget(first);
    ASSERT_TRUE(unit->CastAbility(skill));
    engine.Step();
    // The cast takes over the behaviour's target and keeps it, even when the behaviour later turns
    // to another unit.
    EXPECT_EQ(skill->SkillTarget.get(), first);
    // The cast target has to be dead for the behaviour's new target to be used instead.
    first->Health()->SetValue(0);
    targeting->SetTarget(second);
    EXPECT_EQ(skill->GetActualTarget(), second);
    targeting->SetTarget(nullptr);
    EXPECT_EQ(skill->GetActualTarget(), first) << "a dead cast target stays without a behaviour target";
}

TEST_F(UnitCastingTest, TheCooldownShowsOnThePlayersSlot)
{
    TestUnit* unit = Caster();
    // Marks the caster as the player's own unit, the one whose cooldowns the battle shows.
    unit->PlayerControlled = true;
    RecordingSkill* skill = Grant(*unit, 0, 3, 0);
    // Drops anything that was reported while granting, so the entry checked below comes from
    // SetCooldown.
    battle.slotCooldowns.clear();
    skill->SetCooldown(2);
    ASSERT_FALSE(battle.slotCooldowns.empty());
    // The slot is found by the ability's name, set in Grant, and shows the 2 s just given and not
    // the talent's 3.
    EXPECT_EQ(battle.slotCooldowns.back(), (std::pair<std::string, float>{"Blast", 2.0f}));
}

}  // namespace
}  // namespace Valdrenn
