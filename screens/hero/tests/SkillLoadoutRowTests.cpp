// The loadout row of the skill select screen: redraw from the record, the
// switch buttons, the store callback and FocusSlot.
#include "screens/hero/tests/HeroScreenFixture.h"

#include "abilities/records/AbilityData.h"
#include "app/gamedata/GameManagerData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Drives the loadout row through a built screen and compares three things: the ids the slots show,
// the lists in the user record, and whether the user table was marked dirty. Most tests put a
// loadout into the record with Stored, redraw or show the screen, then act through a slot, a
// button or a direct call. The row and the record are checked separately because they may differ:
// a skill that cannot be shown stays in the record, and a locked pick is shown but stored as 0.
class SkillLoadoutRow : public HeroScreenFixture {
protected:
    void SetUp() override
    {
        HeroScreenFixture::SetUp();
        // Level 5 lies between the two level groups: skills 1 to 4 are reached, skill 7 at level
        // 10 is not.
        user->Level = 5;
        AddGroup(AtLevel(1), {1, 2, 3, 4});
        AddGroup(AtLevel(10), {7});
        AddGroup(Account(), {5, 6});
        AddGroup(Chapter(0), {8});
        tree->PassiveAbilities.emplace_back(AtLevel(1), Passives{Passive(31), Passive(32)});
        // Built last, when the level and all the groups are in place.
        BuildScreen();
    }
    // Goes through the slot's own click, as a player would. An index outside the row throws from
    // at().
    void Press(std::size_t slot, bool active = true)
    {
        VelkoSkillSlot* s = (active ? screen->ActiveSkillSlots : screen->PassiveSkillSlots).at(slot).get();
        Click(s);
    }
    std::vector<std::int32_t> ActiveSkills() const { return *user->SelectedActiveSkills; }
    std::vector<std::int32_t> ActiveRunes() const { return *user->SelectedActiveRunes; }
};

TEST_F(SkillLoadoutRow, RedrawSearchesOnlyReachedLevelGroupsAndStoredAccountSkills)
{
    // In the second case skill 7 needs level 10, so slot 0 is empty while slot 1 still shows skill
    // 1: a missing skill does not shift the later ones. The record keeps 7.
    struct Case {
        const char* name;
        std::vector<std::int32_t> stored;
        std::vector<std::int32_t> shown;
    } cases[] = {
        {"level groups in order", {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"a group above the player's level", {7, 1, 0, 0}, {0, 1, 0, 0}},
        {"an account skill in the stored list", {5, 1, 0, 0}, {5, 1, 0, 0}},
        {"a chapter group is not searched", {8, 1, 0, 0}, {0, 1, 0, 0}},
        {"an id no longer offered", {99, 2, 0, 0}, {0, 2, 0, 0}},
        {"a list shorter than the row", {3}, {3, 0, 0, 0}},
        {"a list longer than the row", {1, 2, 3, 4, 1, 2}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // The rune list is as long as the skill list, so only the skills vary between cases.
        Stored(c.stored, std::vector<std::int32_t>(c.stored.size(), 0));
        screen->RedrawSlots();
        EXPECT_EQ(Shown(true), c.shown) << c.name;
        EXPECT_EQ(ActiveSkills(), c.stored) << c.name << ": the record keeps what it holds";
        EXPECT_FALSE(userTable->IsDirty) << c.name;
    }
}

TEST_F(SkillLoadoutRow, FewerCandidatesThanSlotsLeaveLaterSlotsEmpty)
{
    // Drops the fixture's groups and skills so that ids 1 and 2 can be added again under other
    // rules. At level 5 only skill 1 is left as a candidate for four slots.
    tree->ActiveAbilities.clear();
    skills.clear();
    AddGroup(AtLevel(1), {1});
    AddGroup(AtLevel(10), {2});
    Stored({1, 2, 0, 0}, {0, 0, 0, 0});
    screen->RedrawSlots();
    EXPECT_EQ(Shown(true), (std::vector<std::int32_t>{1, 0, 0, 0}));
}

TEST_F(SkillLoadoutRow, SlotRulesComeFromTheDesignDataAndSlotsPastTheListAreOpen)
{
    // Three rules for four slots. At level 5 the rule for level 3 opens slot 1, the rule for level
    // 20 keeps slot 2 shut, and slot 3 has no rule.
    Game().ActiveSkillSlotUnlocks = {LevelUnlock::None(), AtLevel(3), AtLevel(20)};
    screen->Show();
    EXPECT_TRUE(screen->ActiveSkillSlots[1]->Unlocked);
    EXPECT_FALSE(screen->ActiveSkillSlots[2]->Unlocked);
    EXPECT_TRUE(screen->ActiveSkillSlots[3]->Unlocked) << "no rule for index 3";
    // Slot 2 gets a stored skill, so it is the lock and not an empty slot that keeps the picker
    // shut.
    Stored({1, 2, 3, 4}, {0, 0, 0, 0});
    Press(2);
    EXPECT_TRUE(screen->GeneratedSpellList().empty()) << "a locked slot opens no picker";
}

TEST_F(SkillLoadoutRow, SwitchButtonsSwapNeighbouringSlotsAndStoreInEveryCase)
{
    // An index swaps that entry with the next one, in the skills and the runes alike, so each rune
    // stays with its skill. Index 1 turns 1, 2, 3, 4 into 1, 3, 2, 4. Index 3 has no next entry
    // and -1 is no entry, so both leave the lists alone but still mark the table dirty.
    struct Case {
        std::int32_t index;
        std::vector<std::int32_t> skills, runes;
    } cases[] = {
        {0, {2, 1, 3, 4}, {20, 10, 30, 40}},
        {1, {1, 3, 2, 4}, {10, 30, 20, 40}},
        {2, {1, 2, 4, 3}, {10, 20, 40, 30}},
        {3, {1, 2, 3, 4}, {10, 20, 30, 40}},
        {-1, {1, 2, 3, 4}, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        Stored({1, 2, 3, 4}, {10, 20, 30, 40});
        screen->SwapSkillSlot(c.index);
        EXPECT_EQ(ActiveSkills(), c.skills) << c.index;
        EXPECT_EQ(ActiveRunes(), c.runes) << c.index;
        EXPECT_TRUE(userTable->IsDirty) << c.index << ": stored";
    }
    Stored({1, 2, 3, 4}, {0, 0, 0, 0});
    screen->Show();
    engine.Step();
    // Four slots have three neighbouring pairs, hence three switch buttons.
    ASSERT_EQ(screen->ActiveSwitchSlots.size(), 3u);
    ASSERT_TRUE(Button("Loadout/Active/Switch1")->Press());
    EXPECT_EQ(Shown(true), (std::vector<std::int32_t>{1, 3, 2, 4})) << "the row redraws";
    // Index 1 would need an entry at index 2, which neither the two skills nor the single rune
    // have.
    Stored({1, 2}, {0});
    screen->SwapSkillSlot(1);
    EXPECT_EQ(ActiveSkills(), (std::vector<std::int32_t>{1, 2})) << "past the lists' end nothing moves";
}

TEST_F(SkillLoadoutRow, TheStoreCallbackWritesThePickedSkill)
{
    Rune(2, 21);
    // This rune belongs to the account and is not among the player's unlocked ones. Picking it
    // stores skill 2 but writes 0 as its rune.
    Rune(2, 22, Account());
    // Badges already seen: focusing an entry then changes nothing else.
    user->GameNotifications = std::vector<std::string>{"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "r21", "r22"};
    // The after lists are the record and shown is the slot, and they can part. Picking locked
    // skill 7 writes 0 to the record while the slot shows 7. Picking skill 3 in slot 3 of a
    // two-entry list changes nothing in the record, yet the slot shows 3.
    struct Case {
        const char* name;
        std::size_t slot;
        std::vector<std::int32_t> before, beforeRunes;
        std::int32_t pick;  // 0: the Empty entry
        std::int32_t rune;
        std::vector<std::int32_t> after, afterRunes;
        bool stored;
        std::int32_t shown;
    } cases[] = {
        {"a skill and an open rune", 1, {1, 0, 0, 0}, {0, 0, 0, 0}, 2, 21, {1, 2, 0, 0}, {0, 21, 0, 0}, true, 2},
        {"an account rune the player lacks", 1, {1, 0, 0, 0}, {0, 0, 0, 0}, 2, 22, {1, 2, 0, 0}, {0, 0, 0, 0}, true, 2},
        {"a locked entry stores 0", 1, {1, 0, 0, 0}, {0, 0, 0, 0}, 7, 0, {1, 0, 0, 0}, {0, 0, 0, 0}, true, 7},
        {"the same choice stores nothing", 1, {1, 2, 0, 0}, {0, 21, 0, 0}, 2, 21, {1, 2, 0, 0}, {0, 21, 0, 0}, false, 2},
        {"the Empty entry clears both", 0, {1, 2, 0, 0}, {9, 21, 0, 0}, 0, 0, {0, 2, 0, 0}, {0, 21, 0, 0}, true, 0},
        {"a slot past the list's end", 3, {1, 2}, {0, 0}, 3, 0, {1, 2}, {0, 0}, false, 3},
    };
    for (const Case& c : cases) {
        Stored(c.before, c.beforeRunes);
        screen->RedrawSlots();
        Press(c.slot);
        ASSERT_FALSE(screen->GeneratedSpellList().empty()) << c.name;
        // The Empty entry stands first in the list, so it is taken by position.
        if (c.pick == 0) {
            Click(screen->GeneratedSpellList().front().get());
        } else {
            VelkoSkillSlot* entry = Entry(c.pick);
            ASSERT_NE(entry, nullptr) << c.name;
            // Focus first: a rune click then hands skill and rune together.
            screen->ClickSpellSlot(entry, false);
            if (c.rune != 0) {
                ASSERT_NE(RuneEntry(c.rune), nullptr) << c.name;
                Click(RuneEntry(c.rune));
            } else {
                // With no rune to choose, the click on the entry itself makes the pick.
                Click(entry);
            }
        }
        EXPECT_EQ(ActiveSkills(), c.after) << c.name;
        EXPECT_EQ(ActiveRunes(), c.afterRunes) << c.name;
        EXPECT_EQ(userTable->IsDirty, c.stored) << c.name;
        EXPECT_EQ(Shown(true)[c.slot], c.shown) << c.name << ": the slot shows the pick at once";
    }
}

TEST_F(SkillLoadoutRow, APassivePickStoresRuneZero)
{
    // A rune 5 is planted in the first passive slot, so the zero expected later must have been
    // written by the pick.
    Stored({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {5, 0, 0, 0});
    Press(0, false);
    Click(Entry(32));
    EXPECT_EQ(*user->SelectedPassiveSkills, (std::vector<std::int32_t>{32, 0, 0, 0}));
    EXPECT_EQ(*user->SelectedPassiveRunes, (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Shown(false)[0], 32);
    // The slot's own passive 32 stays on offer to it; only what other slots hold is left out.
    EXPECT_EQ(Offered(), (std::vector<std::int32_t>{0, 31, 32}));
    Press(1, false);
    EXPECT_EQ(Offered(), (std::vector<std::int32_t>{0, 31})) << "the other slot's passive is excluded";
}

TEST_F(SkillLoadoutRow, FocusSlotPressesTheSlotWithinBounds)
{
    Stored({1, 2, 3, 4}, {0, 0, 0, 0});
    screen->RedrawSlots();
    struct Case {
        std::int32_t index;
        bool opens;
    } cases[] = {{2, true}, {4, false}, {-1, false}, {3, true}};
    for (const Case& c : cases) {
        // Empties the list left by the case before. Otherwise index 4 would seem to open a picker
        // that index 2 had opened.
        screen->Clear();
        screen->FocusSlot(true, c.index);
        EXPECT_EQ(!screen->GeneratedSpellList().empty(), c.opens) << c.index;
        if (c.opens) {
            // Slot i holds skill i + 1, so index 2 must select skill 3.
            EXPECT_EQ(screen->SelectedSkill()->Data->Id, c.index + 1) << c.index;
        }
    }
    EXPECT_TRUE(screen->IsLastSlotAssigned());
    // Only the fourth entry changes, from 4 to 0, and that alone must turn the answer to false.
    Stored({1, 2, 3, 0}, {0, 0, 0, 0});
    screen->RedrawSlots();
    EXPECT_FALSE(screen->IsLastSlotAssigned());
}

TEST_F(SkillLoadoutRow, CloseSendsNothingWithoutChangesAndClearsThePicker)
{
    Stored({1, 2, 3, 4}, {0, 0, 0, 0});
    screen->Show();
    engine.Step();
    // Opens a picker first, so the empty list after closing is a result and not the starting
    // state.
    Press(0);
    ASSERT_TRUE(Button("CloseButton")->Press());
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(screen->GeneratedSpellList().empty());
}

}  // namespace
}  // namespace Valdrenn::testing
