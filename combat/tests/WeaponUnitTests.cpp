// The weapon unit: clip capacity, the animated reload and its timing, fire
// points with dual wield, the aim-target push and the casting pose.
#include "combat/testing/WeaponFixture.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/animation/Animancer.h"

namespace Valdrenn::testing {
namespace {

// A new limit caps the loaded rounds but never adds any: 8 rounds cut to a clip of 5 become 5,
// while 3 rounds stay 3 when the clip grows from 5 to 10. A limit of 0 empties the weapon.
TEST(UnitWeaponClip, SettingTheCapacityOnlyLowersTheRounds)
{
    struct Case {
        std::int32_t from, ammo, to, expected;
    };
    for (const Case c : {Case{10, 8, 5, 5}, Case{5, 3, 10, 3}, Case{4, 4, 0, 0}}) {
        UnitWeapon weapon;
        weapon.SetMaxClipSize(c.from);
        weapon.Ammo = c.ammo;
        weapon.SetMaxClipSize(c.to);
        EXPECT_EQ(weapon.Ammo, c.expected) << c.from << " -> " << c.to << " with " << c.ammo;
    }
}

// The base fixture builds one right-handed gunner for each test, and completed counts its finished
// reloads. The subscription is declared after the counter, so it is destroyed first and its
// callback cannot outlive what it writes to.
class WeaponUnitTest : public WeaponTest {
protected:
    WeaponUnitTest()
    {
        unit = Gunner(teams->PlayerTeam(), {0, 0, 0});
        Place(unit, {0, 0, 0});
        reloads = unit->UnitWeapon().ReloadCompleteEvent.Subscribe([this] { ++completed; });
    }

    // Starts the reload on the unit and steps until it ends (at most `frames`).
    int ReloadFrames(int frames = 400)
    {
        // StartCoroutine runs the reload up to its first wait at once. A reload that refuses has
        // therefore ended before the loop, and the result is 0 frames.
        const engine::Coroutine routine = unit->StartCoroutine(unit->Reload());
        int stepped = 0;
        // The frame cap keeps a reload that never ends from hanging the test run. Such a reload
        // returns the full frame count, so callers check for a smaller number.
        while (routine.running() && stepped < frames) {
            engine.Step();
            ++stepped;
        }
        return stepped;
    }

    FixedWeaponUnit* unit = nullptr;
    int completed = 0;
    engine::EventSubscription reloads;
};

TEST_F(WeaponUnitTest, ReloadWithAFullClipOrWhileReloadingDoesNothing)
{
    UnitWeapon& weapon = unit->UnitWeapon();
    weapon.SetMaxClipSize(6);
    weapon.Ammo = 6;
    EXPECT_EQ(ReloadFrames(), 0);
    EXPECT_EQ(completed, 0);

    // Two of six rounds would normally allow a reload, so only the flag set next can be what stops
    // it.
    weapon.Ammo = 2;
    weapon.IsReloading = true;  // a reload runs
    EXPECT_EQ(ReloadFrames(), 0);
    EXPECT_EQ(weapon.Ammo, 2);
    EXPECT_EQ(completed, 0);
}

TEST_F(WeaponUnitTest, ReloadPlaysTheWeaponClipThenWaitsTheDelayAndFillsTheClip)
{
    auto body = EquipBody(*unit, WeaponTypes::Pistol);
    // EquipBody returns the same template object that sits in the Item group, so values changed
    // here still reach the unit when the reload reads them.
    body->ReloadSpeed = 2;
    body->ReloadDelay = 0.5f;
    unit->PistolReloadClip = MadeClip("reload-pistol", 1.0f, false);
    UnitWeapon& weapon = unit->UnitWeapon();
    weapon.SetMaxClipSize(12);
    weapon.Ammo = 0;

    const float started = engine::Time::time();
    const engine::Coroutine routine = unit->StartCoroutine(unit->Reload());
    // These checks run before any engine step: the flag, the unit state and the clip must all be
    // set in the first, synchronous part of the reload.
    EXPECT_TRUE(weapon.IsReloading);
    EXPECT_EQ(unit->Behavior()->CurrentUnitState(), UnitState::Reload);
    EXPECT_TRUE(unit->Animancer->IsPlaying(unit->PistolReloadClip));
    while (routine.running()) engine.Step();
    // 1 s of clip at speed 2, then the 0.5 s delay.
    EXPECT_NEAR(engine::Time::time() - started, 1.0f, 0.1f);
    EXPECT_EQ(weapon.Ammo, 12);
    EXPECT_FALSE(weapon.IsReloading);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(unit->Behavior()->CurrentUnitState(), UnitState::None);
}

// With weapon type None no reload clip is chosen, so the 0.3 s delay is the whole duration. The
// clip still goes from 1 round to 5.
TEST_F(WeaponUnitTest, ReloadOfABodyWithoutAClipKindWaitsOnlyTheDelay)
{
    auto body = EquipBody(*unit, WeaponTypes::None);
    body->ReloadDelay = 0.3f;
    unit->UnitWeapon().SetMaxClipSize(5);
    unit->UnitWeapon().Ammo = 1;
    const float started = engine::Time::time();
    ReloadFrames();
    EXPECT_NEAR(engine::Time::time() - started, 0.3f, 0.05f);
    EXPECT_EQ(unit->UnitWeapon().Ammo, 5);
}

TEST_F(WeaponUnitTest, ReloadSpeedZeroFromDataStillEnds)
{
    auto body = EquipBody(*unit, WeaponTypes::Shotgun);
    body->ReloadSpeed = 0;  // would freeze the clip
    unit->ShotgunReloadClip = MadeClip("reload-shotgun", 0.5f, false);
    unit->UnitWeapon().SetMaxClipSize(4);
    unit->UnitWeapon().Ammo = 0;
    // At speed 0 the 0.5 s clip would never advance. Staying below the 400-frame cap proves that
    // the routine ended by itself.
    EXPECT_LT(ReloadFrames(), 400);
    EXPECT_EQ(unit->UnitWeapon().Ammo, 4);
}

// Zero rounds in a clip of zero leave nothing to fill: the routine ends without a frame, leaves
// the flag down and does not raise the completion event.
TEST_F(WeaponUnitTest, ReloadWithAClipSizeOfZeroReturnsAtOnce)
{
    UnitWeapon& weapon = unit->UnitWeapon();
    weapon.SetMaxClipSize(0);
    weapon.Ammo = 0;
    EXPECT_EQ(ReloadFrames(), 0);
    EXPECT_FALSE(weapon.IsReloading);
    EXPECT_EQ(completed, 0);
}

TEST_F(WeaponUnitTest, FirePointFollowsDualWieldAndTheExplicitChoice)
{
    // The fixture's own unit has only a right gun, so a second one with both is built three units
    // to the side.
    FixedWeaponUnit* dual = Gunner(teams->PlayerTeam(), {3, 0, 0}, true, "Dual");
    engine::Transform* right = dual->WeaponVisualRight->FirePointTransform.get();
    engine::Transform* left = dual->WeaponVisualLeft->FirePointTransform.get();
    ASSERT_NE(right, left);
    EXPECT_EQ(dual->GetFirePointTransform(std::nullopt), right) << "no dual wield: always the right gun";
    // The alternate flag alone changes nothing; it counts only once the equipped body is a
    // dual-wield one.
    dual->AlternateFirePoint = true;
    EXPECT_EQ(dual->GetFirePointTransform(std::nullopt), right);

    EquipBody(*dual, WeaponTypes::Pistol, true);
    // Passing nullopt lets the alternate flag decide, and it is still true here, so the left gun
    // answers. A given value overrides the flag in both directions: false means right, true means
    // left.
    EXPECT_EQ(dual->GetFirePointTransform(std::nullopt), left);
    EXPECT_EQ(dual->GetFirePointTransform(std::optional<bool>(false)), right) << "an explicit choice wins";
    dual->AlternateFirePoint = false;
    EXPECT_EQ(dual->GetFirePointTransform(std::nullopt), right);
    EXPECT_EQ(dual->GetFirePointTransform(std::optional<bool>(true)), left);
}

TEST_F(WeaponUnitTest, AimTargetIsPushedOncePerSecondWithoutATarget)
{
    UnitBehavior* behavior = unit->Behavior();
    behavior->EnableAutoFire = false;
    auto* chest = engine::GameObject::Create("Chest", unit->transform());
    chest->transform()->SetLocalPosition(glm::vec3(0, 1.5f, 0));
    unit->UpperChestTransform = engine::Ref<engine::Transform>(chest->transform());
    engine::Transform* aim = unit->AimTargetTransform.get();
    // Without a parent the aim target no longer follows the unit, so a change of its position can
    // only come from a push.
    aim->SetParent(nullptr);
    // The chest is at z = 0 and the target 2 ahead of it, inside the limit of 5. One push of 6
    // brings it to z = 8, which is beyond the limit, so the remaining steps must not move it
    // again.
    aim->SetPosition(glm::vec3(0, 1.5f, 2));
    aim->SetRotation(glm::quat(1, 0, 0, 0));
    int pushes = 0;
    glm::vec3 last = aim->position();
    for (int i = 0; i < 130; ++i) {
        engine.Step();
        if (aim->position() != last) {
            ++pushes;
            last = aim->position();
        }
    }
    EXPECT_EQ(pushes, 1) << "at most once per second, and only while closer than 5";
    EXPECT_NEAR(last.z, 8.0f, 1e-3f) << "2 units from the chest moves 6 along its forward";

    behavior->EnableAutoFire = true;  // both automatic: no push
    aim->SetPosition(glm::vec3(0, 1.5f, 2));
    engine.StepFrames(130);
    EXPECT_NEAR(aim->position().z, 2.0f, 1e-3f);
}

TEST_F(WeaponUnitTest, EndingASkillRestoresTheAimingPoseButTheWeaponAttackDoesNot)
{
    auto* behavior = unit->WeaponUnitBehavior();
    ASSERT_NE(behavior, nullptr);
    engine::AnimancerComponent* mixer = unit->Animancer.get();
    auto* skill = unit->gameObject()->AddComponent<SpitSkill>();
    // The ability has to be in place before the casting calls, because EndCasting treats a skill
    // and the weapon attack differently.
    unit->CurrentActiveAbility = engine::Ref<UnitAbility>(skill);
    unit->StartCasting();
    // The layer weight blends over several frames, so the steps let it settle before it is read.
    engine.StepFrames(40);
    EXPECT_NEAR(mixer->Layers(WeaponUnit::AimIdleLayer).weight(), 0.01f, 1e-3f) << "the skill pose";
    unit->EndCasting();
    engine.StepFrames(40);
    EXPECT_NEAR(mixer->Layers(WeaponUnit::AimIdleLayer).weight(), unit->EnabledLayer1Weight, 1e-3f);

    auto* attack = GiveAttack(unit);
    unit->CurrentActiveAbility = engine::Ref<UnitAbility>(attack);
    // The 0.5 is a marker unlike the skill pose's 0.01. If EndCasting restored the pose for the
    // weapon attack too, the weight would move away from it.
    mixer->Layers(WeaponUnit::AimIdleLayer).SetWeight(0.5f);
    unit->EndCasting();
    engine.StepFrames(40);
    EXPECT_NEAR(mixer->Layers(WeaponUnit::AimIdleLayer).weight(), 0.5f, 1e-3f) << "the weapon attack leaves the pose";
    unit->CurrentActiveAbility = nullptr;
}

}  // namespace
}  // namespace Valdrenn::testing
