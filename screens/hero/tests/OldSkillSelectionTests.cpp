// The old skill selection (talent names) read as ability ids.
#include "screens/hero/tests/HeroScreenFixture.h"

#include "playerdata/PlayerDataHooks.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using OldSkillSelection = HeroScreenFixture;

// Level 10 reaches abilities 1 and 2 but not the level 50 group. With true, locked skill 3 becomes
// 0; with false its id is kept. Tree order decides the result, not name order, and "Nothing"
// matches no ability and adds no entry.
TEST_F(OldSkillSelection, NamesMapToTheTreesAbilitiesInTreeOrder)
{
    user->Level = 10;
    AddGroup(AtLevel(1), {1, 2});
    AddGroup(AtLevel(50), {3});
    const std::vector<std::string> names = {"Skill 3", "Skill 1", "Nothing"};
    EXPECT_EQ(PlayerDataHooks::Current().OldSkillAbilities(names, *user, true), (std::vector<std::int32_t>{1, 0}))
        << "a locked ability becomes an empty slot";
    EXPECT_EQ(OldSkillAbilityIds(names, *user, false), (std::vector<std::int32_t>{1, 3}));
}

}  // namespace
}  // namespace Valdrenn::testing
