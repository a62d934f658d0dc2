/*
 * Checks the life of a status effect on a unit: set-up from design data, refresh, refusal,
 * countdown, removal and transfer. The fixture swaps test kinds into the shared registry of effect
 * kinds and spawns a target and a caster. Tests then add effects through the unit, step the engine
 * where time matters, and compare the effect's own counters with the added and removed events
 * counted on the target. Because the registry outlives a test, the destructor puts the saved
 * factories back.
 */
#include "app/gamedata/GameManagerData.h"
#include "combat/effects/AbilityEffect.h"

#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/testing/UnitFixture.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Feedback.h"

#include <limits>

namespace Valdrenn::testing {
namespace {

// A harmful kind that counts its hooks and carries one state of its own.
class CountingEffect : public AbilityEffect {
public:
    static constexpr const char* TypeName = "CountingEffect";
    std::string_view EffectTypeName() const override { return TypeName; }
    int applies = 0;
    int lateApplies = 0;
    int undos = 0;
    int charges = 0;

protected:
    void Apply() override { ++applies; }
    void LateApply() override { ++lateApplies; }
    void OnEffectRemoved() override { ++undos; }
    // The cast relies on the copy being of the same kind as its source. The hook counters are left
    // out, so a transferred copy counts its own hooks from zero.
    void CopyKindStateTo(AbilityEffect& copy) const override { static_cast<CountingEffect&>(copy).charges = charges; }
};

// Kinds under names the rules know: a beneficial one, immunity and strip.
template <const char* Name>
class NamedEffect : public AbilityEffect {
public:
    static constexpr const char* TypeName = Name;
    std::string_view EffectTypeName() const override { return TypeName; }

protected:
    void Apply() override {}
};
// Named arrays, because a string literal cannot be a template argument; a pointer argument needs
// an object with static storage such as these.
inline constexpr char kBuff[] = "AttackBuffEffect";
inline constexpr char kImmunity[] = "ImmunityEffect";
inline constexpr char kStrip[] = "StripEffect";
using BuffEffect = NamedEffect<kBuff>;
using ImmunityEffect = NamedEffect<kImmunity>;
using StripEffect = NamedEffect<kStrip>;

class AbilityEffectTest : public UnitTest {
protected:
    AbilityEffectTest()
    {
        // Runs before the registrations below, which overwrite these names; saved any later, the
        // list would hold the test kinds and the destructor would restore nothing.
        for (const char* kind : {kImmunity, kStrip, kBuff}) {
            replaced.emplace_back(kind, AbilityEffectTypes::Find(kind));
        }
        AbilityEffectTypes::Register<CountingEffect>();
        AbilityEffectTypes::Register<BuffEffect>();
        AbilityEffectTypes::Register<ImmunityEffect>();
        AbilityEffectTypes::Register<StripEffect>();
        // The log is static and may hold text from earlier tests, and the resistance test counts
        // its entries.
        engine::FloatingText::ClearLog();
        unit = Spawned();
        caster = Spawned();
        // Both counters listen to the target alone, so events raised on the caster do not reach
        // them.
        subs.push_back(unit->AbilityEffectAddedEvent.Subscribe([this](AbilityEffect*) { ++added; }));
        subs.push_back(unit->AbilityEffectRemovedEvent.Subscribe([this](AbilityEffect*) { ++removed; }));
    }
    // The stand-in kinds give the real ones back for the tests that follow.
    ~AbilityEffectTest() override
    {
        for (const auto& [kind, factory] : replaced) {
            AbilityEffectTypes::Register(kind, factory);
        }
    }
    // Returns the new effect, the one already running when the request meets an effect of this
    // kind, or null when the unit refuses it.
    CountingEffect* Add(float duration) { return unit->AddEffect<CountingEffect>(caster, duration); }

    std::vector<std::pair<std::string, AbilityEffectTypes::Factory>> replaced;

    TestUnit* unit = nullptr;
    TestUnit* caster = nullptr;
    int added = 0;
    int removed = 0;
    // Declared last and so destroyed first, before the counters that the subscribed callbacks
    // write to.
    std::vector<engine::EventSubscription> subs;
};

TEST_F(AbilityEffectTest, NewEffectIsSetUpFromDesignDataAndApplied)
{
    // Written before the effect is added, since factor and colour are taken from the design data
    // during the add.
    configuration->Game->AbilityEffectFactors["CountingEffect"] = 0.4f;
    configuration->Game->AbilityEffectColors["CountingEffect"] = Color{1, 0, 0, 1};
    CountingEffect* effect = Add(3);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->gameObject(), unit->gameObject());
    EXPECT_EQ(effect->Target.get(), unit);
    EXPECT_EQ(effect->Caster.get(), caster);
    EXPECT_EQ(effect->UniqueObject, "CountingEffect");
    EXPECT_FLOAT_EQ(effect->EffectFactor, 0.4f);
    // Green tells the two colours apart: the configured red has 0 there, while the white of an
    // unconfigured kind has 1.
    EXPECT_FLOAT_EQ(effect->SpriteColor.g, 0.0f);
    EXPECT_FLOAT_EQ(effect->MaxDuration, 3.0f);
    EXPECT_TRUE(effect->IsActive());
    EXPECT_EQ(effect->applies, 1);
    EXPECT_EQ(added, 1);
    // No icon configured: no icon on the bar and no late step.
    EXPECT_TRUE(effect->IgnoreVisualizeIcon);
    EXPECT_EQ(effect->lateApplies, 0);
    EXPECT_EQ(battle.iconsShown, 0);
    EXPECT_TRUE(unit->HasEffect<CountingEffect>());

    BuffEffect* buff = unit->AddEffect<BuffEffect>(unit, 1);
    ASSERT_NE(buff, nullptr);
    EXPECT_FLOAT_EQ(buff->EffectFactor, 0.0f);  // no factor configured
    EXPECT_FLOAT_EQ(buff->SpriteColor.r, 1.0f);  // white
    EXPECT_FLOAT_EQ(buff->SpriteColor.a, 1.0f);
}

TEST_F(AbilityEffectTest, IconArrivesLaterAndShowsOnTheBar)
{
    engine::AssetCatalog::RegisterAsset("guid-icon", "Icons/Counting",
        [] { return engine::Asset::Create<engine::Sprite>("CountingIcon"); });
    configuration->Game->AbilityEffectIcons["CountingEffect"] = AssetReference{"guid-icon"};
    CountingEffect* effect = Add(5);
    ASSERT_NE(effect, nullptr);
    int loaded = 0;
    // Subscribing after the add is early enough, because the sprite arrives in a later frame. A
    // null sprite would not raise the count.
    subs.push_back(effect->SpriteLoadedEvent.Subscribe([&](engine::Sprite* sprite, Color) { loaded += sprite != nullptr; }));
    // No frame has passed yet: having an icon configured is enough for the late step and the bar
    // entry, and the sprite follows on its own.
    EXPECT_FALSE(effect->IgnoreVisualizeIcon);
    EXPECT_EQ(effect->lateApplies, 1);
    EXPECT_EQ(battle.iconsShown, 1);
    engine.StepFrames(3);
    EXPECT_EQ(loaded, 1);
    ASSERT_NE(effect->Sprite.get(), nullptr);
    EXPECT_EQ(effect->Sprite->name(), "CountingIcon");
}

// One pair of requests for the same kind. The last field is the expected number of applies and
// also of added events: 1 if the second request is turned away, 2 if it refreshes.
struct RefreshCase {
    const char* name;
    float first;
    float second;
    float expectedDuration;
    int expectedAdded;
};

TEST_F(AbilityEffectTest, RefreshKeepsTheLongerAndPermanentStaysPermanent)
{
    const float kMax = std::numeric_limits<float>::max();
    // Both 0 and the float maximum mean permanent, so durations cannot be compared as plain
    // numbers: 5 then 0 ends at 0 as an upgrade, while 0 then 5 stays at 0.
    const RefreshCase cases[] = {
        {"shorter request is refused", 5, 2, 5, 1},
        {"longer request refreshes", 5, 8, 8, 2},
        {"equal request refreshes", 5, 5, 5, 2},
        {"timed request keeps a permanent effect", 0, 5, 0, 1},
        {"timed request keeps a float-maximum effect", kMax, 5, kMax, 1},
        {"permanent request refreshes a permanent one", 0, 0, 0, 2},
        {"permanent request makes a timed one permanent", 5, 0, 0, 2},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        unit->RemoveEffect("CountingEffect");
        // Reset for the new case, since the counter belongs to the fixture and would carry over
        // from the row before.
        added = 0;
        CountingEffect* first = Add(c.first);
        ASSERT_NE(first, nullptr);
        CountingEffect* second = Add(c.second);
        // A refused refresh still answers with the running effect, not null, so callers cannot
        // tell refusal from the pointer.
        EXPECT_EQ(second, first);  // never a second component of the kind
        EXPECT_FLOAT_EQ(first->Duration, c.expectedDuration);
        EXPECT_FLOAT_EQ(first->MaxDuration, c.expectedDuration);
        EXPECT_EQ(first->applies, c.expectedAdded);
        EXPECT_EQ(added, c.expectedAdded);
        EXPECT_EQ(unit->GetEffects<CountingEffect>().size(), 1u);
        // Destroyed at once because the loop steps no frames; the next case must begin with a new
        // component whose apply count is zero.
        engine::Object::DestroyImmediate(first);
    }
}

TEST_F(AbilityEffectTest, FullResistanceRefusesHarmfulNewEffectsOnly)
{
    // Added while resistance is still unset, so there is a running effect for the refresh below.
    CountingEffect* running = Add(2);
    unit->UnitStats.SkillResistance = 1;
    // A refresh is not rolled.
    EXPECT_EQ(Add(4), running);
    engine::Object::DestroyImmediate(running);
    engine::FloatingText::ClearLog();
    // Twenty tries in a row show that full resistance leaves nothing to chance, and the log must
    // then hold one text per refusal.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Add(4), nullptr);
    }
    const auto& texts = engine::FloatingText::log();
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts.front().text, "Resisted");
    EXPECT_EQ(texts.front().styleKey, "StatusEffect");
    EXPECT_NE(unit->AddEffect<BuffEffect>(unit, 3), nullptr);
}

TEST_F(AbilityEffectTest, ImmunitiesAndRefusals)
{
    // Duration 0 keeps the immunity up for the requests that follow.
    unit->AddEffect<ImmunityEffect>(unit, 0);
    EXPECT_EQ(Add(3), nullptr);                                   // harmful
    EXPECT_NE(unit->AddEffect<BuffEffect>(unit, 3), nullptr);     // beneficial passes
    EXPECT_NE(unit->AddEffect<StripEffect>(caster, 3), nullptr);  // strip passes

    // Design-data immunities block beneficial kinds too.
    UnitData immune;
    // The list holds kind names and is matched by name: the listed buff is blocked although it is
    // beneficial, and the unlisted harmful kind gets through.
    immune.ImmunityTypes = {"AttackBuffEffect"};
    configuration->Unit->UnitDataList.emplace_back("guid-immune", VelkoCore::VelkoMTVariableWrapperT<UnitData>(immune));
    TestUnit* other = MakeUnit();
    // The GUID links the unit to the data entry added above, so the entry and the reference are
    // both in place before the respawn.
    other->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>("guid-immune"));
    other->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(other->AddEffect<BuffEffect>(other, 3), nullptr);
    EXPECT_NE(other->AddEffect<CountingEffect>(caster, 3), nullptr);

    // Not a status-effect kind.
    EXPECT_EQ(other->AddEffectByType("Unit", caster, 3), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "The type Unit is not assignable an AbilityEffect!"));
    log.Clear();

    // The same request was accepted above while the unit was alive.
    other->Health()->SetValue(0);
    EXPECT_EQ(other->AddEffect<CountingEffect>(caster, 3), nullptr);  // dead
}

TEST_F(AbilityEffectTest, CountdownEndsTimedEffectsOnly)
{
    CountingEffect* timed = Add(1);
    BuffEffect* zero = unit->AddEffect<BuffEffect>(unit, 0);
    ImmunityEffect* maximum = unit->AddEffect<ImmunityEffect>(unit, std::numeric_limits<float>::max());
    // The reference reads as null once the component is gone, where the raw pointer would dangle.
    engine::Ref<CountingEffect> timedRef(timed);
    // Quarters are exact in binary, so 1 minus four times 0.25 lands on 0 without a rounding rest.
    engine.StepFrames(4, 0.25);  // 1 s: still running before the last subtraction lands at 0
    EXPECT_EQ(timedRef.get(), nullptr);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(unit->HasEffect<CountingEffect>());
    EXPECT_EQ(battle.iconsHidden, 0);  // it showed no icon

    // A hundred seconds on, the permanent effects still run, and the zero duration has not been
    // counted below 0.
    engine.StepFrames(100, 1.0);
    EXPECT_TRUE(unit->HasEffect<BuffEffect>());
    EXPECT_TRUE(unit->HasEffect<ImmunityEffect>());
    EXPECT_FLOAT_EQ(zero->Duration, 0.0f);
    EXPECT_EQ(maximum->Duration, std::numeric_limits<float>::max());
}

TEST_F(AbilityEffectTest, RemovalDisablesUnlistsAndRunsTheUndoOnce)
{
    CountingEffect* effect = Add(5);
    // Asking for the base type's name also finds derived kinds. The optional second argument
    // filters by tag, which starts out as the kind's own name.
    const auto all = unit->GetEffectsByType("AbilityEffect");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(unit->GetEffectsByType("CountingEffect", std::string_view("CountingEffect")).size(), 1u);
    EXPECT_TRUE(unit->GetEffectsByType("CountingEffect", std::string_view("other tag")).empty());

    engine::Ref<CountingEffect> first(effect);
    // The undo and the removed event run inside this call, while the component itself lives until
    // the frame ends, so its fields can still be read below.
    effect->SetEnabled(false);  // disabling removes it as destroying does
    EXPECT_TRUE(effect->EffectDisabled);
    EXPECT_EQ(effect->undos, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(unit->HasEffect<CountingEffect>());
    EXPECT_TRUE(unit->AbilityEffects().empty());
    // This frame destroys the component; the count staying at 1 shows that destruction does not
    // announce the removal again.
    engine.Step();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(first.get(), nullptr);

    // The caster's registry and events are untouched by its target's removal.
    int casterRemoved = 0;
    subs.push_back(caster->AbilityEffectRemovedEvent.Subscribe([&](AbilityEffect*) { ++casterRemoved; }));
    CountingEffect* again = Add(1);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->EffectDisabled);
    // 1.5 s in all, enough to run out the 1 s effect.
    engine.StepFrames(3, 0.5);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(casterRemoved, 0);
}

TEST_F(AbilityEffectTest, ExpiringEffectIsReplacedWithinTheSameFrame)
{
    CountingEffect* effect = Add(0.5f);
    const engine::Ref<CountingEffect> old(effect);
    engine.Step(0.6);  // countdown removes it; the component goes at the frame's end
    EXPECT_FALSE(old);
    // With the old effect already unlisted, this request starts a new effect with its full 2 s
    // instead of refreshing one.
    CountingEffect* next = Add(2);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(unit->HasEffect<CountingEffect>());
    EXPECT_FLOAT_EQ(next->Duration, 2.0f);
}

TEST_F(AbilityEffectTest, TransferPutsACopyOnTheOtherUnit)
{
    CountingEffect* effect = Add(4);
    // Both values are changed after the add, so the copy can have them only from the running
    // effect and not from the design data.
    effect->charges = 3;
    effect->EffectFactor = 0.7f;
    TestUnit* other = Spawned();
    auto* copy = dynamic_cast<CountingEffect*>(effect->Transfer(*other));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->gameObject(), other->gameObject());
    EXPECT_EQ(copy->charges, 3);
    EXPECT_EQ(copy->Target.get(), other);
    // The original caster stays credited; the unit that passed the effect on does not become its
    // caster.
    EXPECT_EQ(copy->Caster.get(), caster);
    EXPECT_FLOAT_EQ(copy->EffectFactor, 0.7f);
    // The copy goes through its own apply on the new unit.
    EXPECT_EQ(copy->applies, 1);
    EXPECT_EQ(other->GetEffect<CountingEffect>(), copy);
}

}  // namespace
}  // namespace Valdrenn::testing
