// The grenade on a weapon unit: the gun is put away for the throw and comes
// back when the cast finishes or is interrupted.
#include "abilities/skills/ThrowSkills.h"
#include "combat/testing/WeaponFixture.h"
#include "combat/weapons/WeaponVisual.h"

namespace Valdrenn::testing {
namespace {

class TestGrenade : public ThrowGrenateAbility {
public:
    using ThrowGrenateAbility::CastAbility;
    using ThrowGrenateAbility::FinishCasting;
};

class ThrowSkillWeaponTest : public WeaponTest {};

TEST_F(ThrowSkillWeaponTest, GrenadeHidesTheGunForTheThrowAndShowsItAgain)
{
    FixedWeaponUnit* gunner = Gunner(teams->PlayerTeam(), glm::vec3(0.0f));
    WeaponVisual* gun = gunner->WeaponVisualRight.get();
    ASSERT_NE(gun, nullptr);
    auto* grenade = gunner->gameObject()->AddComponent<TestGrenade>();
    grenade->LoadAbilityData(std::make_shared<ThrowGrenateTalentAction>(), 1);
    grenade->Init(*gunner);
    grenade->LateInit(*gunner);
    EXPECT_TRUE(grenade->RequireTarget);

    (void)grenade->CastAbility();
    EXPECT_FALSE(gun->gameObject()->activeSelf()) << "no gun in the throwing hand";
    grenade->Interrupt(false);
    EXPECT_TRUE(gun->gameObject()->activeSelf()) << "an interrupted throw shows the gun again";

    (void)grenade->CastAbility();
    engine::Routines::StartFree(grenade->FinishCasting());
    engine.Step();
    EXPECT_TRUE(gun->gameObject()->activeSelf()) << "back after the throw";
}

}  // namespace
}  // namespace Valdrenn::testing
