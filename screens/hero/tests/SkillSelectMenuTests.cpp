// The plain loadout screen: redraw, swaps, Save and Close.
#include "screens/hero/tests/HeroScreenFixture.h"

#include "abilities/records/AbilityData.h"
#include "screens/hero/ui/SkillSelectMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Shows a stored loadout on the skill selection screen, presses its buttons by path and compares
// the slots drawn with the user record behind them. SetUp stores the loadout before it builds and
// shows the screen, so the first draw already has it. Row reads what the slots display, while user
// holds what would be saved. A swap has to reach both, and Save or Close then has to send it.
class SkillSelectMenuScreen : public HeroScreenFixture {
protected:
    void SetUp() override
    {
        HeroScreenFixture::SetUp();
        user->Level = 5;
        AddGroup(AtLevel(1), {1, 2, 3, 4});
        tree->PassiveAbilities.emplace_back(AtLevel(1), Passives{Passive(31)});
        Stored({1, 2, 3, 4}, {10, 20, 30, 40}, {31, 0, 0, 0}, {0, 0, 0, 0});
        object = engine::Object::Instantiate(SkillSelectMenuTemplate());
        object->SetActive(false);
        menu = object->GetComponent<SkillSelectMenu>();
        menu->InternalInit();
        menu->Show();
        engine.Step();
    }
    std::vector<std::int32_t> Row() const
    {
        std::vector<std::int32_t> ids;
        // An empty slot counts as 0 and is not skipped, so an id's index in the result is its
        // slot's index.
        for (const auto& slot : menu->ActiveSkillSlots) ids.push_back(slot->Data ? slot->Data->Id : 0);
        return ids;
    }
    bool Press(const char* path)
    {
        engine::Transform* at = object->transform()->Find(path);
        return at != nullptr && at->gameObject()->GetComponent<engine::ui::Button>()->Press();
    }

    engine::GameObject* object = nullptr;
    SkillSelectMenu* menu = nullptr;
};

TEST_F(SkillSelectMenuScreen, ShowsTheStoredLoadoutAndSlotPressesChangeNothing)
{
    EXPECT_EQ(Row(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(menu->PassiveSkillSlots.front()->Data->Id, 31);
    VelkoSkillSlot* slot = menu->ActiveSkillSlots[2].get();
    // Raises the slot's own click event; the table staying clean shows that the press edited
    // nothing.
    slot->OnClick().Invoke(slot);
    EXPECT_FALSE(userTable->IsDirty);
    user->SelectedActiveSkills = std::vector<std::int32_t>{4, 3, 2, 1};
    menu->Show();
    EXPECT_EQ(Row(), (std::vector<std::int32_t>{4, 3, 2, 1})) << "showing an open screen redraws";
}

TEST_F(SkillSelectMenuScreen, CloseSavesTheSwapsAlreadyMade)
{
    // Counted before the press, so save requests made earlier cannot disturb the check for exactly
    // one more.
    const auto saves = Save().SaveRequestCount();
    ASSERT_TRUE(Press("Loadout/Active/Switch0"));
    // Switch0 exchanges slots 0 and 1, and their runes 10 and 20 move along with the skills.
    EXPECT_EQ(Row(), (std::vector<std::int32_t>{2, 1, 3, 4}));
    EXPECT_EQ(*user->SelectedActiveRunes, (std::vector<std::int32_t>{20, 10, 30, 40}));
    EXPECT_TRUE(userTable->IsDirty);
    ASSERT_TRUE(Press("CloseButton"));
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(Save().SaveRequestCount(), saves + 1);
    EXPECT_EQ(*user->SelectedActiveSkills, (std::vector<std::int32_t>{2, 1, 3, 4})) << "close has no discard";
}

TEST_F(SkillSelectMenuScreen, SaveSendsAndHides)
{
    const auto saves = Save().SaveRequestCount();
    ASSERT_TRUE(Press("Loadout/Active/Switch2"));
    ASSERT_TRUE(Press("SaveButton"));
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(Save().SaveRequestCount(), saves + 1);
    // Switch2 exchanges the last two slots, so 3, 4 becomes 4, 3.
    EXPECT_EQ(*user->SelectedActiveSkills, (std::vector<std::int32_t>{1, 2, 4, 3}));
}

}  // namespace
}  // namespace Valdrenn::testing
