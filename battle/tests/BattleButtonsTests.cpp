// The battle screen's ability buttons pressed by touches: binding by name,
// the queue toggle, a tap switching automatic mode off, the default-attack
// hold re-queueing every frame, more abilities than buttons, and the cast
// handlers that block movement while a tapped skill is cast.
#include "battle/tests/BattleHudFixture.h"

#include "abilities/UnitAbility.h"
#include "battle/ui/GameMenu.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Joystick.h"
#include "ui/slots/VelkoSkillSlot.h"

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// Binds named abilities to the screen's skill buttons and taps them by object name. The raw
// pointers stay null until Bind() has run; after that they point at components on the hero's
// object, so they hold only as long as the hero does.
class BattleButtons : public BattleHudTest {
protected:
    // Has to come first in a test, since it also loads the stage. A failed ASSERT in here leaves
    // just this function, not the test that called it, so the later lines would then run on with
    // null abilities.
    void Bind()
    {
        Start();
        // The hero bound the default-attack button as it loaded.
        ASSERT_TRUE(Screen().DefaultAttackSpellSlot->IsAssigned());
        ASSERT_EQ(Screen().DefaultAttackSpellSlot->Unit.get(), static_cast<Unit*>(&TheHero()));
        fire = &AddSkill("Fireball");
        frost = &AddSkill("Frost");
        extra = &AddSkill("Spare");
        late = &AddSkill("Late");
        // The place in the list decides the button: the null at index 2 keeps its place, so
        // "Spare" stays on button 3 and "Late", at index 4, finds no button left.
        Screen().SetAbilities(TheHero().DefaultAbility.get(), {fire, frost, nullptr, extra, late});
    }
    // Takes 0 to 3; the index isn't checked, and Bind() must have loaded the screen.
    VelkoSkillSlot& Slot(int i) { return *Screen().SpellSlots[static_cast<std::size_t>(i)]; }
    // A skill button tap: its click comes on the frame after the release.
    void PressSlot(const char* name)
    {
        ASSERT_TRUE(eui::UITest::Press(name)) << name;
        world.Step(2);
    }
    UnitAbility* fire = nullptr;
    UnitAbility* frost = nullptr;
    UnitAbility* extra = nullptr;
    UnitAbility* late = nullptr;
};

TEST_F(BattleButtons, ButtonsAreBoundByNameAndExtraAbilitiesGetNone)
{
    Bind();
    ASSERT_EQ(Screen().SpellSlots.size(), 4u);
    EXPECT_EQ(Slot(0).Data->Name, "Fireball");
    EXPECT_EQ(Slot(1).Data->Name, "Frost");
    EXPECT_FALSE(Slot(2).IsAssigned()) << "a missing ability leaves its button empty";
    EXPECT_EQ(Slot(3).Data->Name, "Spare");
    EXPECT_EQ(Slot(0).LinkedAbility.get(), fire);
    ASSERT_TRUE(Screen().DefaultAttackSpellSlot->IsAssigned());
    EXPECT_EQ(Screen().DefaultAttackSpellSlot->LinkedAbility.get(), TheHero().DefaultAbility.get());
    EXPECT_EQ(Screen().FindAbilityByName(&Slot(3)), extra);
}

TEST_F(BattleButtons, TapsQueueReplaceAndToggleAndSwitchAutomaticModeOff)
{
    Bind();
    // Automatic mode has to be on before the tap, or the check that the tap turns it off would
    // pass without the tap doing anything.
    Screen().SetAutoMode(true, false);
    ASSERT_TRUE(TheHero().AutoCast());
    PressSlot("SpellSlot0");
    EXPECT_FALSE(TheHero().AutoCast()) << "a tap switches automatic mode off first";
    // The fallback of -1 differs from the stored 0, so a key that was not written fails here.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Auto", -1), 0);
    EXPECT_EQ(TheHero().QueuedAbility.get(), fire);
    EXPECT_TRUE(Slot(0).IsQueued);
    EXPECT_EQ(Screen().LastQueuedAbilitySkillSlot.get(), &Slot(0));

    PressSlot("SpellSlot1");
    EXPECT_EQ(TheHero().QueuedAbility.get(), frost) << "a second skill replaces the first";
    EXPECT_FALSE(Slot(0).IsQueued);
    EXPECT_TRUE(Slot(1).IsQueued);

    PressSlot("SpellSlot1");
    EXPECT_EQ(TheHero().QueuedAbility.get(), nullptr) << "tapping the queued skill again takes it back";
    EXPECT_FALSE(Slot(1).IsQueued);

    PressSlot("SpellSlot2");
    EXPECT_EQ(TheHero().QueuedAbility.get(), nullptr) << "an empty button does nothing";
}

TEST_F(BattleButtons, CastHandlersBlockMovementWhileTheTappedSkillIsCast)
{
    Bind();
    PressSlot("SpellSlot0");
    // The events are raised by hand, so no real cast runs and the test sets their order. Fireball
    // is the tapped skill, so its pre-cast sets the block and its post-cast clears it along with
    // the queued mark.
    TheHero().PreCastAbilityEvent.Invoke(fire);
    EXPECT_TRUE(Screen().PlayerCastBlockMovement);
    TheHero().PreCastAbilityEvent.Invoke(frost);
    EXPECT_TRUE(Screen().PlayerCastBlockMovement) << "another ability's cast leaves the block";
    TheHero().PostCastAbilityEvent.Invoke(fire);
    EXPECT_FALSE(Screen().PlayerCastBlockMovement);
    EXPECT_EQ(Screen().LastQueuedAbilitySkillSlot.get(), nullptr);
    EXPECT_FALSE(Slot(0).IsQueued);

    PressSlot("SpellSlot1");
    TheHero().PreCastAbilityEvent.Invoke(frost);
    ASSERT_TRUE(Screen().PlayerCastBlockMovement);
    TheHero().PreCastAbilityEvent.Invoke(TheHero().DefaultAbility.get());
    EXPECT_FALSE(Screen().PlayerCastBlockMovement) << "a default-weapon cast clears the block";
    // Casting is set by hand so that the None below has to come from the handlers of the post-cast
    // event.
    TheHero().Behavior()->SetUnitState(UnitState::Casting);
    TheHero().PostCastAbilityEvent.Invoke(TheHero().DefaultAbility.get());
    EXPECT_EQ(TheHero().Behavior()->CurrentUnitState(), UnitState::None) << "the cancel handler runs after the post-cast one";
}

TEST_F(BattleButtons, DefaultAttackTapAllowsOneShotAndAHoldRequeuesEachFrame)
{
    Bind();
    UnitAbility* weapon = TheHero().DefaultAbility.get();
    ASSERT_NE(weapon, nullptr);
    ASSERT_TRUE(weapon->IsDefaultWeaponAbility());
    UnitBehavior* behavior = TheHero().Behavior();
    auto* weaponBehavior = dynamic_cast<WeaponUnitBehavior*>(behavior);
    ASSERT_NE(weaponBehavior, nullptr);
    EXPECT_EQ(weaponBehavior->DefaultAttackSkillSlot.get(), static_cast<engine::Component*>(Screen().DefaultAttackSpellSlot.get()))
        << "the hero behaviour knows its default-attack button";

    // The default-attack button acts within the press and release themselves: the checks follow
    // with no frame in between, while the skill buttons are given two.
    ASSERT_TRUE(eui::UITest::Press("DefaultAttackSlot"));
    EXPECT_TRUE(behavior->DefaultAttackAllowSingleFire) << "a plain tap allows one shot";
    EXPECT_EQ(TheHero().QueuedAbility.get(), weapon);
    EXPECT_FALSE(Screen().IsHoldingDefaultAttack);
    world.Step(2);

    // Hold and drag the aim stick past its dead zone.
    VelkoSkillSlot& button = *Screen().DefaultAttackSpellSlot;
    const glm::vec2 at = eui::UITest::CenterOf(*button.gameObject());
    eui::EventSystem::PointerDown(at);
    world.Step();
    EXPECT_TRUE(Screen().IsHoldingDefaultAttack);
    EXPECT_TRUE(dynamic_cast<HeroBehavior*>(behavior)->IsHoldingDefaultAttack());
    eui::EventSystem::PointerMove(at + glm::vec2(0, 60));
    eui::EventSystem::PointerMove(at + glm::vec2(0, 160));
    world.Step(2);
    ASSERT_TRUE(button.Input.JoystickOverDeadZone);
    for (int frame = 0; frame < 3; ++frame) {
        // Emptied before each frame, so the weapon found afterwards was queued in that very frame
        // and isn't left over from an earlier one.
        TheHero().QueuedAbility = nullptr;
        world.Step();
        EXPECT_EQ(TheHero().QueuedAbility.get(), weapon) << "re-queued on frame " << frame;
    }
    // A finished default-weapon cast is queued again while held.
    TheHero().QueuedAbility = nullptr;
    // No frame is stepped between clearing the queue and the check, so the re-queue comes from the
    // finish handler and not from the per-frame routine.
    TheHero().FinishCastAbilityEvent.Invoke(weapon);
    EXPECT_EQ(TheHero().QueuedAbility.get(), weapon);

    // After a drag the release leaves neither the queued weapon nor the single shot, both of which
    // a plain tap leaves standing. Both are gone before the next frame.
    eui::EventSystem::PointerUp(at + glm::vec2(0, 160));
    EXPECT_FALSE(Screen().IsHoldingDefaultAttack);
    EXPECT_EQ(TheHero().QueuedAbility.get(), nullptr) << "a release after a drag drops the queued default attack";
    EXPECT_FALSE(behavior->DefaultAttackAllowSingleFire);
    world.Step(3);
    // Cleared once more after the extra frames: a routine still running would fill it again in the
    // next step.
    TheHero().QueuedAbility = nullptr;
    world.Step();
    EXPECT_EQ(TheHero().QueuedAbility.get(), nullptr) << "the re-queue routine stopped with the release";
}

}  // namespace
}  // namespace Valdrenn::testing
