// The talents of the throw, shot and close-range skills as design data
// names them: each is read by its type name and grants its skill.
#include "abilities/skills/DoubleTap.h"
#include "abilities/skills/MeleeSkills.h"
#include "abilities/skills/ShotSkills.h"
#include "abilities/skills/ThrowSkills.h"
#include "abilities/tests/ShotSkillFixture.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"

#include <functional>

namespace Valdrenn::testing {
namespace {

// Searches the unit's own ability list by dynamic type, so a class derived from A counts too and
// an empty reference is passed over. Each instantiation has the same signature, which lets the
// case table store it as a plain function.
template <class A>
bool Has(Unit& unit)
{
    for (const auto& ref : unit.Abilities) {
        if (dynamic_cast<A*>(ref.get()) != nullptr) return true;
    }
    return false;
}

// Follows a talent from design data to a working skill: the $type name selects the class, the
// prototype is cloned for a unit, and the clone grants the ability.
TEST_F(SkillTest, EachSkillTalentIsReadByItsNameAndGrantsItsSkill)
{
    struct Case {
        // A key that has to match the registered type name letter for letter, unusual spellings
        // included; renaming one side alone would break the lookup.
        const char* type;
        std::function<bool(Unit&)> granted;
    };
    const Case cases[] = {
        {"ThrowGrenateTalentAction", Has<ThrowGrenateAbility>},
        {"ThrowZombieTalentAction", Has<ThrowZombieAbility>},
        {"WarCryTalentAction", Has<WarCryUnitAbility>},
        {"WhirlWindTalentAction", Has<WhirlWindAbility>},
        {"ZombieFeastTalentAction", Has<ZombieFeastAbility>},
        {"BounceShotTalentAction", Has<BounceShotAbility>},
        {"PowerShotTalentAction", Has<PowerShotAbility>},
        {"ParalyzingShotTalentAction", Has<ParalyzingShotAbility>},
        {"EnergyAttackTalentAction", Has<EnergyAttackUnitAbility>},
        {"RapidFireTalentAction", Has<RapidFireUnitAbility>},
        {"DoubleTapTalentAction", Has<DoubleTapUnitAbility>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto json = engine::serializer::Json::parse(std::string(R"({"$type":")") + c.type + R"(","AbilityId":7})");
        const auto prototype = engine::serializer::FromJson<std::shared_ptr<TalentAction>>(json);
        ASSERT_NE(prototype, nullptr);
        // A new unit for each row, since the check for exactly one ability would fail if skills
        // piled up on a shared one.
        TestUnit* unit = Body(glm::vec3(0, 0, 0), teams->PlayerTeam());
        // The prototype itself is not handed to the unit. The clone is made for this unit, and the
        // cast confirms that it is a talent able to grant an ability.
        auto copy = std::dynamic_pointer_cast<BaseAbilityTalentAction>(prototype->Clone(engine::Ref<Unit>(unit), unit->CharacterData, std::nullopt));
        ASSERT_NE(copy, nullptr);
        copy->GiveAbility(*unit, 1);
        EXPECT_TRUE(c.granted(*unit));
        EXPECT_EQ(unit->Abilities.size(), 1u);
        // The AbilityId of 7 in the record has to survive reading, cloning and granting to show up
        // here.
        EXPECT_EQ(unit->Abilities.front()->SpellInfo.Id, 7);
    }
}

TEST(DoubleTapTalent, DesignDataDefersTheCostUnlessARecordSaysOtherwise)
{
    using engine::serializer::FromJson;
    using engine::serializer::Json;
    // The record leaves the field out, so the talent's own default of true stands; in the second
    // record the explicit false wins over that default.
    const auto plain = FromJson<std::shared_ptr<TalentAction>>(Json::parse(R"({"$type":"DoubleTapTalentAction"})"));
    const auto told = FromJson<std::shared_ptr<TalentAction>>(
        Json::parse(R"({"$type":"DoubleTapTalentAction","NotConsumedOnStart":false})"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(std::static_pointer_cast<BaseAbilityTalentAction>(plain)->NotConsumedOnStart);
    EXPECT_FALSE(std::static_pointer_cast<BaseAbilityTalentAction>(told)->NotConsumedOnStart);
}

}  // namespace
}  // namespace Valdrenn::testing
