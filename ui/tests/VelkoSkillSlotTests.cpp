/*
 * Exercises a skill slot built by hand on plain game objects: its lock rule, cooldown bar,
 * joystick aiming, tooltip text and binding to an ability. NewSlot creates the slot inactive,
 * fills its references and then wakes it, so a test starts from a slot that has already had a
 * frame. The tests drive it through its methods or its stick and advance time with engine.Step or
 * Run, because clicks, destruction and the running cooldown show up on later frames. Some of them
 * write shared state, such as the live game configuration; the static camera hook and the auto-aim
 * setting are reset at the end of the tests that change them.
 */
#include "ui/tests/WidgetFixture.h"

#include "abilities/records/AbilityData.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/UnitAbility.h"
#include "app/gamedata/GameDataAccessors.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/Unit.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/media/Renderers.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/GameLockButton.h"

#include <cmath>

namespace Valdrenn {
namespace {

namespace eui = engine::ui;
using testing::WidgetFixture;
using T = LevelUnlockType;

class VelkoSkillSlotTest : public WidgetFixture {
protected:
    // The joystick and the line renderer stay unset unless asked for, so tests without aiming run
    // the slot with neither. RuneRoot and the border images are left out too; a test that needs
    // them adds them afterwards.
    VelkoSkillSlot* NewSlot(bool withJoystick = false)
    {
        engine::GameObject* object = engine::GameObject::Create("SkillSlot");
        // Waking has to wait until the references below are filled; a component added to an active
        // object would wake at once and find them empty.
        object->SetActive(false);
        auto* slot = object->AddComponent<VelkoSkillSlot>();
        slot->IconGraphic = engine::Ref<eui::Graphic>(engine::GameObject::Create("Icon")->AddComponent<eui::Image>());
        slot->LockedRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Lock"));
        slot->UnlockTextRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Number"));
        slot->UnlockText = engine::Ref<eui::TextLabel>(engine::GameObject::Create("Text")->AddComponent<eui::Text>());
        slot->CooldownProgresBar = engine::Ref<eui::Image>(engine::GameObject::Create("Cooldown")->AddComponent<eui::Image>());
        slot->QueueOverlay = engine::Ref<engine::GameObject>(engine::GameObject::Create("Queue"));
        if (withJoystick) {
            slot->Joystick = engine::Ref<eui::Joystick>(engine::GameObject::Create("Joystick")->AddComponent<eui::Joystick>());
            slot->LineRenderer = engine::Ref<engine::LineRenderer>(engine::GameObject::Create("Line")->AddComponent<engine::LineRenderer>());
        }
        // The slot wakes here with its references in place, and the step gives it a first frame
        // before the test touches it.
        object->SetActive(true);
        engine.Step();
        return slot;
    }
};

TEST_F(VelkoSkillSlotTest, LockFollowsItsRuleOnEveryLoadWhileTheSlotLives)
{
    User().Level = 4;
    LoadData();
    // Taken before the slot exists, so the end of the test can show that the slot and its lock
    // button leave no data-loaded action behind.
    const std::size_t before = DataLoadedActionCount();
    VelkoSkillSlot* slot = NewSlot();
    auto* lock = slot->gameObject()->AddComponent<GameLockButton>();
    engine.Step();
    // Counted again after the lock button has had its frame, so the difference below measures what
    // SetUnlockLevel adds and nothing else.
    const std::size_t actions = DataLoadedActionCount();
    // The rule asks for level 5 and the record holds 4, so the slot locks and shows 5 as its
    // number. No event is raised in between: the call itself evaluates the rule.
    slot->SetUnlockLevel({T::LevelUnlock, 5});
    EXPECT_EQ(DataLoadedActionCount(), actions + 1);
    EXPECT_FALSE(slot->Unlocked) << "re-read at once: the data is loaded";
    EXPECT_FALSE(lock->IsUnlocked()) << "the lock button answers from the slot";
    EXPECT_TRUE(slot->UnlockTextRoot->activeSelf());
    EXPECT_EQ(slot->UnlockText->text(), "5");
    // Level 5 meets a rule of 5, so the limit is inclusive. The load event is raised by hand to
    // make the slot read the changed record.
    User().Level = 5;
    InvokeDataLoaded();
    EXPECT_TRUE(slot->Unlocked);
    EXPECT_FALSE(slot->LockedRoot->activeSelf());

    // A chapter rule has no level to print, so the number from the earlier level rule must
    // disappear while the slot is locked.
    slot->SetLocked(true, {T::ChapterUnlock, 0, 0, 2});
    EXPECT_FALSE(slot->UnlockTextRoot->activeSelf()) << "no number for a chapter rule";

    int changes = 0;
    auto counted = slot->UnlockChangeEvent().Subscribe([&](bool) { ++changes; });
    // The step completes the destruction; only then can the action count be compared with the one
    // taken before the slot was made.
    engine::Object::Destroy(slot->gameObject());
    engine.Step();
    EXPECT_EQ(DataLoadedActionCount(), before) << "withdrawn with the slot (and its lock button)";
    InvokeDataLoaded();
    EXPECT_EQ(changes, 0) << "a destroyed slot is never re-evaluated";
}

// The fill is the remaining time over the ability's full cooldown. Asking for 10 s on a 2 s
// ability gives 2 s and a fill of 1; one second later 1 / 2 leaves about 0.5, and after 2.1 s the
// bar is hidden.
TEST_F(VelkoSkillSlotTest, CooldownBarClampsAndRunsDown)
{
    VelkoSkillSlot* slot = NewSlot();
    auto spell = std::make_shared<UISpellInfo>();
    spell->Cooldown = 2.0f;
    // The last two arguments, unit and ability, are empty, so the running time comes from the
    // calls below and its upper limit from the record's Cooldown.
    slot->Assign(SkillSlotSettings(spell, nullptr, 0, true, LevelUnlock::None(), {}, {}));
    slot->SetCooldown(-1.0f);
    EXPECT_FALSE(slot->CooldownProgresBar->gameObject()->activeSelf());
    slot->SetCooldown(10.0f);
    EXPECT_EQ(slot->CurrentCooldownTime(), 2.0f) << "at most the ability's cooldown";
    engine.Step();
    EXPECT_NEAR(slot->CooldownProgresBar->fillAmount(), 1.0f, 1e-5f) << "a full bar";
    Run(1.0);
    // A tolerance of 0.02 on a 2 s bar is 0.04 s, which leaves room for the steps by which Run
    // advances.
    EXPECT_NEAR(slot->CooldownProgresBar->fillAmount(), 0.5f, 0.02f);
    Run(1.1);
    EXPECT_FALSE(slot->CooldownProgresBar->gameObject()->activeSelf());
    // The cooldown has already run out, so adding to it must start a new one and show the bar at
    // once, without waiting for a frame.
    slot->AddCooldown(0.5f);
    EXPECT_TRUE(slot->CooldownProgresBar->gameObject()->activeSelf());
    slot->ResetCooldown();
    EXPECT_FALSE(slot->CooldownProgresBar->gameObject()->activeSelf());
    slot->SetQueued(true);
    EXPECT_TRUE(slot->IsQueued);
    EXPECT_TRUE(slot->QueueOverlay->activeSelf());
}

// Follows one gesture from press to click. The configuration values are fixed here so that the
// expected offset can be worked out by hand.
TEST_F(VelkoSkillSlotTest, AnAimedDragTurnsTheHeroAndClicksNextFrame)
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // Full deflection of the stick maps to this length, which is why a drag of 100 straight up
    // gives an aim of length 5 below.
    game->JoystickMaxMove = 5.0f;
    game->JoystickSkillsDeadZone = 0.1f;
    game->JoystickMinMove = 0.5f;
    game->JoystickHeroRotationSpeed = 1000.0f;  // turns fully within one frame
    // The hook is static and shared by all slots, so it is cleared again at the end. With the
    // camera on the right, up on the stick means negative x on the ground.
    VelkoSkillSlot::CameraDirection() = [] { return MapCameraDirection::Right; };
    VelkoSkillSlot* slot = NewSlot(true);
    engine::GameObject* heroObject = engine::GameObject::Create("Hero");
    slot->Unit = engine::Ref<Unit>(heroObject->AddComponent<Unit>());
    // The stick steers a unit that does not move by itself; the second half of the test turns auto
    // move on and expects the aim to stay put.
    slot->Unit->SetAutoMove(false);
    int clicks = 0;
    // Starts as true so that the later check for false also proves that the handler ran and read
    // the flag.
    bool cancelled = true;
    auto listen = slot->OnClick().Subscribe([&](VelkoSkillSlot* s) {
        ++clicks;
        cancelled = s->Input.CancelCast;
    });

    slot->Joystick->Press({0.0f, 0.0f});
    engine.Step();
    slot->Joystick->MoveTo({0.0f, 100.0f});  // straight up on the stick
    engine.Step();
    // An assertion, not an expectation: the lines below dereference the direction and must not run
    // without one.
    ASSERT_TRUE(slot->Input.LastTargetDirection);
    // Right camera: (X, Y) = (0, 5) becomes the ground offset (-5, 0).
    EXPECT_NEAR(slot->Input.LastTargetDirection->x, -5.0f, 1e-3f);
    EXPECT_NEAR(slot->Input.LastTargetDirection->z, 0.0f, 1e-3f);
    // The aim (-5, 0) normalised is (-1, 0). The rotation speed set above is high enough to reach
    // it within the single step.
    const glm::vec3 forward = heroObject->transform()->forward();
    EXPECT_NEAR(forward.x, -1.0f, 1e-3f) << "the hero faces the aim";
    EXPECT_TRUE(slot->LineRenderer->gameObject()->activeSelf());

    // Auto move is switched on in the middle of the drag. A stick pushed to the right would give
    // another offset, so an x that is still -5 shows the aim was not rewritten.
    slot->Unit->SetAutoMove(true);
    slot->Joystick->MoveTo({100.0f, 0.0f});
    engine.Step();
    EXPECT_NEAR(slot->Input.LastTargetDirection->x, -5.0f, 1e-3f) << "a unit that moves by itself is not aimed";
    slot->Joystick->Release();
    EXPECT_EQ(clicks, 0);
    // Two steps instead of one: a count of exactly 1 afterwards also shows that the click is not
    // repeated on the following frame.
    engine.Step();
    engine.Step();
    EXPECT_EQ(clicks, 1) << "the release clicks on the next frame";
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(slot->LineRenderer->gameObject()->activeSelf());
    // Without this the lambda would stay in the static hook and decide the camera side for later
    // tests.
    VelkoSkillSlot::CameraDirection() = nullptr;
}

// The two tooltip columns: lines alternate left and right, the name header
// only for active abilities, numbers white with fixed decimals.
TEST_F(VelkoSkillSlotTest, TooltipColumnsAlternateAndFollowTheAbilitysValues)
{
    // left and right hold only the lines between the header and the description; the loop adds
    // those two parts itself.
    struct Case {
        const char* name;
        float cost, range, cast, cooldown;
        bool passive;
        const char* left;
        const char* right;
    };
    const std::string header = "<color=#fcc80dff><size=32><b>Blast</size></color></b>\n\n";
    const std::string text = "<color=#ffffffff><size=32>Hits hard</size></color>";
    // The present lines go left, right, left, right in the order cost, range, cast, cooldown, so a
    // missing cost moves the range to the left column. The right column of an active ability opens
    // with an empty line, and an odd number of lines leaves one more break there: the melee case
    // has both, the passive only the second. 1.25 prints as 1.2 because an exact half goes to the
    // even digit.
    const Case cases[] = {
        {"every line", 12.5f, 8.0f, 1.25f, 6.0f, false,
         "<color=#ffffffff>12.5</color> Energy\n<color=#ffffffff>1.2</color>s cast\n",
         "\n<color=#ffffffff>8</color>yd range\n<color=#ffffffff>6.0</color>s cooldown\n"},
        {"melee, instant", 0.0f, 1.0f, 0.0f, 0.0f, false, "Melee range\n", "\n\n"},
        {"passive: no header, no cast line", 0.0f, 0.0f, 2.0f, 3.0f, true, "<color=#ffffffff>3.0</color>s cooldown\n", "\n"},
    };
    VelkoSkillSlot* slot = NewSlot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto spell = std::make_shared<UISpellInfo>();
        spell->Name = "Blast";
        spell->Description = "Hits hard";
        spell->PowerCost = c.cost;
        spell->Range = c.range;
        spell->CastTime = c.cast;
        spell->Cooldown = c.cooldown;
        // The linked passive talent is what turns the ability into a passive one. It drops the
        // header and the cast line, although this case has a cast time of 2.
        if (c.passive) spell->LinkedTalent = std::make_shared<PassiveTalentAction>();
        // Assign also fills the slot's hover tooltip, which the last check of the loop compares
        // with the text built by the direct call.
        slot->Assign(SkillSlotSettings(spell, nullptr, 0, true, LevelUnlock::None(), {}, {}));
        const auto [left, right] = slot->GetTooltipInfo(*spell);
        EXPECT_EQ(left, (c.passive ? std::string() : header) + c.left + text);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(slot->GetTooltipInfoShort(*spell).first, c.left + text) << "the short form has no header";
        EXPECT_EQ(slot->GetComponent<eui::HoverTooltip>()->leftText, left) << "the slot's tooltip shows them";
    }
}

// Takes one slot through an active ability, a passive, the player's own passive and no ability.
// Each step starts from what the one before left, so the previous data and the borders are checked
// as changes.
TEST_F(VelkoSkillSlotTest, AssignDrawsTheAbilityAndUnassignClearsIt)
{
    VelkoSkillSlot* slot = NewSlot();
    slot->RuneRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Rune"));
    auto* border = engine::GameObject::Create("Border")->AddComponent<eui::Image>();
    slot->HideBorderImages.push_back(engine::Ref<eui::Image>(border));
    // Starts as a real object so that finding null after the first Assign proves the event was
    // raised and had no earlier data to hand out.
    std::shared_ptr<UISpellInfo> seen = std::make_shared<UISpellInfo>();
    auto assigned = slot->OnAssign().Subscribe([&](VelkoSkillSlot*, std::shared_ptr<UISpellInfo> previous) { seen = previous; });

    auto first = std::make_shared<UISpellInfo>();
    first->Name = "Blast";
    // SetUnlockLevel was never called on this slot, so the false flag and the level 7 of the
    // settings lock it and supply its number.
    slot->Assign(SkillSlotSettings(first, nullptr, 0, false, {T::LevelUnlock, 7}, {}, {}));
    EXPECT_EQ(slot->Data, first);
    EXPECT_EQ(seen, nullptr) << "OnAssign hands out the data shown before";
    EXPECT_FALSE(slot->Unlocked) << "no rule of its own: the settings decide";
    EXPECT_EQ(slot->UnlockText->text(), "7");
    EXPECT_FALSE(slot->RuneRoot->activeSelf()) << "no rune";
    auto* tooltip = slot->GetComponent<eui::HoverTooltip>();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_NE(tooltip->leftText.find("Blast"), std::string::npos);
    EXPECT_TRUE(border->enabled());

    auto passive = std::make_shared<UISpellInfo>();
    passive->LinkedTalent = std::make_shared<PassiveTalentAction>();
    slot->Assign(SkillSlotSettings(passive, nullptr, 0, true, LevelUnlock::None(), {}, {}));
    EXPECT_EQ(seen, first);
    EXPECT_TRUE(slot->Unlocked);
    EXPECT_FALSE(border->enabled()) << "a passive talent shows without borders";
    // The borders are decided during Assign, so the same ability is assigned again for the flag to
    // show.
    slot->IsPlayerPassiveTalent = true;
    slot->Assign(SkillSlotSettings(passive, nullptr, 0, true, LevelUnlock::None(), {}, {}));
    EXPECT_TRUE(border->enabled()) << "the player's own passive keeps them";

    // No frame passes before the checks: data, tooltip and selected rune must be gone as soon as
    // the call returns.
    slot->Unassign();
    EXPECT_EQ(slot->Data, nullptr);
    EXPECT_EQ(slot->GetComponent<eui::HoverTooltip>(), nullptr) << "no data, no tooltip";
    EXPECT_EQ(slot->SelectedRune.RuneId, 0);
}

TEST_F(VelkoSkillSlotTest, ABattleAbilityStartsItsStartCooldownAndBlocksTheJoystickWhileCooling)
{
    VelkoSkillSlot* slot = NewSlot(true);
    engine::GameObject* heroObject = engine::GameObject::Create("Hero");
    auto* hero = heroObject->AddComponent<Unit>();
    // The other ability stands first in the list, so a slot that simply took the first entry would
    // start the wrong cooldown.
    auto* other = heroObject->AddComponent<UnitAbility>();
    auto* skill = heroObject->AddComponent<UnitAbility>();
    hero->Abilities = {engine::Ref<UnitAbility>(other), engine::Ref<UnitAbility>(skill)};
    // The two times differ so the test can tell them apart: after the run of 3.1 s below, a 3 s
    // start cooldown is over while the regular 5 s one would still be running.
    skill->SpellInfo.StartCooldown = 3.0f;
    skill->SpellInfo.Cooldown = 5.0f;
    // The ability's own display record, shared with the slot.
    const std::shared_ptr<UISpellInfo> source(std::shared_ptr<UnitAbility>(), &skill->SpellInfo);
    // source shares no ownership: it is built from an empty pointer and merely points at the
    // ability's own SpellInfo, so it must not be used after skill is gone.
    SkillSlotSettings settings(source, nullptr, 0, true, LevelUnlock::None(), engine::Ref<Unit>(hero),
                               engine::Ref<UnitAbility>(skill));
    settings.WithJoystick = true;
    slot->Assign(settings);
    EXPECT_TRUE(slot->Joystick->gameObject()->activeSelf());
    EXPECT_TRUE(skill->IsOnCooldown()) << "bound into a battle slot: the start cooldown runs";
    EXPECT_FALSE(other->IsOnCooldown()) << "only the ability that shows this record";
    EXPECT_TRUE(slot->IsOnCooldown());

    int presses = 0;
    int clicks = 0;
    auto pressed = slot->PointerDownEvent().Subscribe([&](const eui::PointerEventData&) { ++presses; });
    auto clicked = slot->OnClick().Subscribe([&](VelkoSkillSlot*) { ++clicks; });
    // A blocked press raises no pointer event, and the release leaves no click waiting. The two
    // steps give a deferred click time to arrive before the count is read.
    slot->JoystickDown();
    slot->JoystickUp();
    engine.Step();
    engine.Step();
    EXPECT_EQ(presses, 0) << "a cooling ability ignores the joystick";
    EXPECT_EQ(clicks, 0);

    // The cooldown is still running here, so this press gets through on the flag alone. The flag
    // is taken back below so that the last press depends on the expired cooldown.
    skill->SetIsDefaultWeaponAbility(true);
    slot->JoystickDown();
    EXPECT_EQ(presses, 1) << "the weapon's default attack is never blocked";
    skill->SetIsDefaultWeaponAbility(false);
    Run(3.1);
    EXPECT_FALSE(slot->IsOnCooldown());
    slot->JoystickDown();
    EXPECT_EQ(presses, 2);
}

TEST_F(VelkoSkillSlotTest, AimingDropsTargetsByTheAutoAimSetting)
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    game->JoystickMaxMove = 5.0f;
    game->JoystickSkillsDeadZone = 0.1f;
    game->JoystickMinMove = 0.5f;
    VelkoSkillSlot* slot = NewSlot(true);
    engine::GameObject* heroObject = engine::GameObject::Create("Hero");
    slot->Unit = engine::Ref<Unit>(heroObject->AddComponent<Unit>());
    auto* behaviour = heroObject->AddComponent<UnitBehavior>();
    slot->Unit->SetAutoMove(false);
    // A fresh unit is not alive, as the second one asserts, so this one is given a maximum and a
    // current health first.
    auto* living = engine::GameObject::Create("Living")->AddComponent<Unit>();
    living->UnitStats.MaxHealth = 100;
    living->Health()->SetValue(100);
    ASSERT_TRUE(living->IsAlive());
    auto* dead = engine::GameObject::Create("Dead")->AddComponent<Unit>();
    ASSERT_FALSE(dead->IsAlive());
    LocalSettingsData& settings = GameLocalSettings::Settings();
    // Settings returns a reference to shared settings; the old value is written back at the end so
    // later tests see it unchanged.
    const bool saved = settings.AutoAim;
    // One gesture without the stick widget: press, rest at the centre, then fully up. A length of
    // 1 lies above both the dead zone of 0.1 and the minimum move of 0.5.
    const auto aim = [&] {
        slot->JoystickDown();
        slot->JoystickSet({0.0f, 0.0f});
        slot->JoystickSet({0.0f, 1.0f});
    };

    // The living target comes first, while the slot still has no aim direction, so an empty
    // direction afterwards shows that the drag did not aim.
    settings.AutoAim = true;
    behaviour->SetTarget(living);
    aim();
    EXPECT_EQ(behaviour->Target(), living) << "automatic aim keeps a living target";
    EXPECT_FALSE(slot->Input.LastTargetDirection) << "and the drag does not aim";
    behaviour->SetTarget(dead);
    aim();
    EXPECT_EQ(behaviour->Target(), nullptr) << "a dead target is dropped";
    EXPECT_TRUE(slot->Input.LastTargetDirection);
    EXPECT_FALSE(behaviour->AgentEnabled()) << "aiming stops the path agent";

    // With the setting off a living target no longer suppresses aiming: the target stays and a
    // direction is present as well. A dead one is dropped under both settings.
    settings.AutoAim = false;
    behaviour->SetTarget(living);
    aim();
    EXPECT_EQ(behaviour->Target(), living) << "manual aim keeps a living target in the attack angle";
    EXPECT_TRUE(slot->Input.LastTargetDirection);
    behaviour->SetTarget(dead);
    aim();
    EXPECT_EQ(behaviour->Target(), nullptr);
    settings.AutoAim = saved;
}

}  // namespace
}  // namespace Valdrenn
