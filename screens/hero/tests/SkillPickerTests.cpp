// The skill and rune picker: offers, the callback contract, rune focus and
// the comparison text.
#include "screens/hero/tests/HeroScreenFixture.h"

#include "abilities/records/AbilityData.h"
#include "ui/localization/TextLocalizationDataReference.h"
#include "ui/widgets/StyledTooltip.h"

#include <functional>

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Opens the picker directly with a recording callback and checks what it offers, what it focuses
// and what each click hands out. Open passes the recorder to ShowSpellPicker, and each call of it
// adds a Pick to the fixture's list, so the tests can count calls as well as read the last one.
// Opening or focusing must add nothing; a click on an entry, on a rune or on the select button
// adds one. Other tests read the texts, locks and rune panel that follow from the current focus.
struct Pick {
    std::shared_ptr<TalentAction> talent;
    bool unlocked = false;
    // Starts at -1 because 0 is a real answer, the Empty rune.
    std::int32_t rune = -1;
};

class SkillPicker : public HeroScreenFixture {
protected:
    void SetUp() override
    {
        HeroScreenFixture::SetUp();
        // At level 5 skills 1 to 3 are open and skill 4 is not. Of the account skills, 6 is listed
        // as unlocked below and 5 is not.
        user->Level = 5;
        AddGroup(AtLevel(1), {1, 2, 3});
        AddGroup(AtLevel(10), {4});
        AddGroup(Account(), {5, 6});
        user->UnlockedActiveSkills = std::vector<std::int32_t>{6};
        BuildScreen();
        screen->Show();
        engine.Step();
    }

    // The lambda keeps a pointer to the fixture, so it must not be called after the test has
    // ended. It records locked picks too, as filtering them is left to whoever receives the call.
    SkillSelectPopupMenu::SelectCallback Recorder()
    {
        return [this](std::shared_ptr<TalentAction> talent, bool unlocked, VelkoRuneId rune) {
            picks.push_back({std::move(talent), unlocked, rune.RuneId});
        };
    }
    // A picker over `selected` (an assigned slot of the row) with the other
    // slots as the exclude list.
    void Open(VelkoSkillSlot* selected, std::vector<VelkoSkillSlot*> exclude = {}, bool active = true)
    {
        screen->ShowSpellPicker(selected, active, exclude, Recorder());
    }
    // Fills a slot by hand without touching the user record, so a test can make the row and the
    // stored loadout disagree. The id must be a skill the fixture has added.
    VelkoSkillSlot* RowWith(std::size_t slot, std::int32_t id)
    {
        VelkoSkillSlot* row = screen->ActiveSkillSlots.at(slot).get();
        row->Assign(SkillSlotSettings(std::make_shared<UISpellInfo>(skills[id]->GetSkillInfo(false, 1)), skills[id], 0, true,
            LevelUnlock::None(), {}, {}));
        return row;
    }
    std::string Left() const { return screen->AbilityTooltipInfo->infoLeft; }
    std::string Right() const { return screen->AbilityTooltipInfo->infoRight; }

    std::vector<Pick> picks;
};

TEST_F(SkillPicker, OffersEverySkillOfTheKindInDesignOrderWithoutTheExcludedOnes)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> excluded;
        // Id 0 is the Empty entry, which leads each list. Locked skills 4 and 5 are offered as
        // well: a lock does not hide a skill.
        std::vector<std::int32_t> offered;
    } cases[] = {
        {"nothing excluded", {}, {0, 1, 2, 3, 4, 5, 6}},
        {"skills of the other slots", {1, 3, 5}, {0, 2, 4, 6}},
    };
    for (const Case& c : cases) {
        std::vector<VelkoSkillSlot*> exclude;
        // Each excluded skill takes the next slot from the left, so a case can exclude four at
        // most.
        for (std::size_t i = 0; i < c.excluded.size(); ++i) exclude.push_back(RowWith(i, c.excluded[i]));
        Open(nullptr, exclude);
        EXPECT_EQ(Offered(), c.offered) << c.name;
        // Clears all four slots so that skills excluded in one case are not still assigned in the
        // next.
        for (std::size_t i = 0; i < 4; ++i) screen->ActiveSkillSlots[i]->Unassign();
    }
    EXPECT_EQ(screen->GeneratedSpellList().front()->Data->Name, "Empty");
    EXPECT_TRUE(picks.empty()) << "opening focuses without choosing";
}

TEST_F(SkillPicker, TheGroupRuleDecidesTheLockAndAccountGroupsOpenByUnlockedIds)
{
    Open(nullptr);
    // Skill 4 is shut because its group needs level 10, and 5 because its id is not in
    // UnlockedActiveSkills; 6 is in that list.
    const std::pair<std::int32_t, bool> expected[] = {{1, true}, {3, true}, {4, false}, {5, false}, {6, true}};
    for (auto [id, unlocked] : expected) EXPECT_EQ(Entry(id)->Unlocked, unlocked) << "skill " << id;
    // Removes the skill's own rule while its group still asks for level 10. The picker is then
    // opened again, so that its entries are made with the new rule.
    skills[4]->UnlockLevel = LevelUnlock::None();
    Open(nullptr);
    EXPECT_FALSE(Entry(4)->Unlocked) << "the skill's own rule does not open a closed group";
}

TEST_F(SkillPicker, FocusNeverCallsAndEveryClickDoes)
{
    Rune(1, 11);
    Open(nullptr);
    EXPECT_TRUE(picks.empty());
    Click(Entry(1));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks.back().talent, skills[1]);
    EXPECT_TRUE(picks.back().unlocked);
    EXPECT_EQ(picks.back().rune, 0) << "the Empty rune is focused for a skill not in the loadout";
    // Two entries: the Empty rune and rune 11.
    EXPECT_EQ(screen->GeneratedRuneList().size(), 2u) << "focusing the entry loaded its runes";
    Click(RuneEntry(11));
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks.back().rune, 11);
    // The button sends the current focus once more, so rune 11 goes out again in a third call.
    ASSERT_TRUE(Button("Picker/SelectButton")->Press());
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks.back().rune, 11);
    Click(Entry(4));
    ASSERT_EQ(picks.size(), 4u);
    EXPECT_FALSE(picks.back().unlocked) << "a locked entry still calls";
    // The two ways to choose differ for a locked skill: clicking its entry calls back with
    // unlocked false, while the select button is disabled.
    EXPECT_FALSE(Button("Picker/SelectButton")->interactable());
    Click(screen->GeneratedSpellList().front().get());
    ASSERT_EQ(picks.size(), 5u);
    // The Empty entry is reported as a null talent that counts as unlocked, so a receiver must
    // test the talent before using it.
    EXPECT_EQ(picks.back().talent, nullptr);
    EXPECT_TRUE(picks.back().unlocked);
    EXPECT_EQ(picks.back().rune, 0);
}

TEST_F(SkillPicker, FocusesTheStoredRuneOfTheSkillsSlot)
{
    Rune(2, 21);
    Rune(2, 22);
    user->UnlockedRunes = std::vector<std::int32_t>{};
    // The rune is found by the skill's place in the stored list. With skills 1, 2 and runes 0, 22,
    // skill 2 is at index 1 and gets 22. The other cases fall back to the Empty rune: the skill is
    // not stored, rune 99 is not one of its runes, or the rune list has no index 1.
    struct Case {
        const char* name;
        std::vector<std::int32_t> skills, runes;
        std::int32_t focused;
    } cases[] = {
        {"stored in slot 1", {1, 2, 0, 0}, {0, 22, 0, 0}, 22},
        {"not in the loadout", {1, 0, 0, 0}, {0, 22, 0, 0}, 0},
        {"a stored rune the skill does not list", {2, 0, 0, 0}, {99, 0, 0, 0}, 0},
        {"rune list shorter than the skills", {1, 2, 0, 0}, {0}, 0},
    };
    for (const Case& c : cases) {
        Stored(c.skills, c.runes);
        // Skill 2 sits in row slot 0 even when the record has it at index 1. Finding 22 in the
        // first case shows that the record's position counts and not the row's.
        Open(RowWith(0, 2));
        std::vector<std::int32_t> listed;
        for (const auto& entry : screen->GeneratedRuneList()) listed.push_back(entry->Data->Id);
        EXPECT_EQ(listed, (std::vector<std::int32_t>{0, 21, 22})) << c.name;
        ASSERT_NE(screen->SelectedRune(), nullptr) << c.name;
        EXPECT_EQ(screen->SelectedRune()->Data->Id, c.focused) << c.name;
        EXPECT_EQ(screen->SelectedSkill()->Data->Id, 2) << c.name;
    }
    EXPECT_EQ(screen->RunesRootCanvasGroup->alpha(), 1.0f) << "a skill with runes shows the rune panel";
    // Skill 1 was given no runes here.
    Click(Entry(1));
    EXPECT_EQ(screen->RunesRootCanvasGroup->alpha(), 0.0f) << "only the Empty rune: the panel hides";
    EXPECT_FALSE(screen->RunesRootCanvasGroup->blocksRaycasts);
}

TEST_F(SkillPicker, PassiveSkillsFocusTheEmptyRuneAndGoOutWithRuneZero)
{
    // A null stands between the two passives and must be passed over without ending the list.
    tree->PassiveAbilities.emplace_back(AtLevel(1), Passives{Passive(31), nullptr, Passive(32)});
    tree->RunePassiveAbilities[VelkoPassiveAbilityId(31)].Abilities.emplace_back(LevelUnlock{}, std::make_shared<TestRune>());
    tree->RunePassiveAbilities[VelkoPassiveAbilityId(31)].Abilities.back().Value->Id = 41;
    // Rune 41 is stored beside passive 31, so an active skill would have it focused; for the
    // passive the Empty rune must be focused all the same.
    Stored({31, 0, 0, 0}, {41, 0, 0, 0}, {31, 0, 0, 0}, {41, 0, 0, 0});
    Open(nullptr, {}, false);
    EXPECT_EQ(Offered(), (std::vector<std::int32_t>{0, 31, 32})) << "none entries are skipped";
    Click(Entry(31));
    EXPECT_EQ(screen->SelectedRune()->Data->Id, 0);
    // Even a direct click on rune 41 reaches the callback as rune 0.
    Click(RuneEntry(41));
    ASSERT_FALSE(picks.empty());
    EXPECT_EQ(picks.back().rune, 0);
    EXPECT_FALSE(screen->AbilityTooltipInfo->gameObject()->activeSelf()) << "no comparison for a passive";
}

TEST_F(SkillPicker, ComparisonLinesGoToAlternateColumns)
{
    struct Case {
        const char* name;
        float power, range, cast, cooldown;
        // Without a value the rune leaves the cooldown alone, and the line shows one number
        // instead of old and new.
        std::optional<float> runeCooldown;
        std::string left, right;
    } cases[] = {
        {"every line", 10, 5, 1.5f, 8, std::nullopt,
            "<color=#ffffffff>10.0</color> Energy\n<color=#ffffffff>1.5</color>s cast\n",
            "<color=#ffffffff>5</color>yd range\n<color=#ffffffff>8.0</color>s cooldown\n"},
        {"no cast time: an empty line moves the cooldown right", 0, 0, 0, 8, 6.0f, "\n",
            "<color=#ffffffff>8.0</color>-><color=#2ae320ff>6.0</color>s cooldown\n"},
        {"a worse value is green too", 0, 0, 0, 8, 9.0f, "\n",
            "<color=#ffffffff>8.0</color>-><color=#2ae320ff>9.0</color>s cooldown\n"},
    };
    // Lines fill left and right in turn: power, range, cast, cooldown. Zero power or range adds no
    // line and uses up no column, but a zero cast time still adds an empty line. In the second
    // case that empty line goes left, which puts the cooldown on the right.
    for (const Case& c : cases) {
        auto skill = skills[1];
        skill->power = c.power;
        skill->range = c.range;
        skill->castTime = c.cast;
        skill->cooldown = c.cooldown;
        // Removes the rune of the case before, so that only one rune 11 exists, with this case's
        // cooldown.
        tree->RuneActiveAbilities.clear();
        Rune(1, 11)->cooldown = c.runeCooldown;
        user->UnlockedRunes = std::vector<std::int32_t>{11};
        Open(nullptr);
        Click(Entry(1));
        Click(RuneEntry(11));
        EXPECT_TRUE(screen->AbilityTooltipInfo->gameObject()->activeSelf()) << c.name;
        EXPECT_EQ(Left(), c.left) << c.name;
        EXPECT_EQ(Right(), c.right) << c.name;
        // The skill object is reused by each case, so a rune left on it would change the numbers
        // that follow.
        EXPECT_FALSE(skill->OverrideRune.has_value()) << c.name << ": the skill's own rune is put back";
    }
    // Continues from the last case, where rune 11 showed 8.0 against 9.0; the Empty rune brings
    // back the plain 8.0.
    Click(RuneEntry(0));
    EXPECT_EQ(Right(), "<color=#ffffffff>8.0</color>s cooldown\n") << "the Empty rune shows one number";
}

TEST_F(SkillPicker, RuneTextsAndLocks)
{
    auto appended = Rune(1, 11);
    appended->RuneDescription = "Adds fire.";
    auto replacing = Rune(1, 12, AtLevel(50));
    // Rune 11 keeps the default and has its text added to the skill's. This one takes the place of
    // the skill's text.
    replacing->AppendDescription = false;
    replacing->RuneDescription = "Only this.";
    auto account = Rune(1, 13, Account());
    user->UnlockedRunes = std::vector<std::int32_t>{};
    skills[1]->AbilityDescription = "Shoots.";
    Open(nullptr);
    Click(Entry(1));
    Click(RuneEntry(11));
    EXPECT_EQ(screen->SkillName->text(), "Skill 1\n<color=#cf7508>Rune 11</color>");
    // The size tag tells the two kinds apart: it is there when a rune's text is appended and
    // absent when the rune's text stands alone.
    EXPECT_NE(screen->SkillDescription->text().find("<size=32>"), std::string::npos);
    // Rune 11 can be selected although UnlockedRunes is empty, since that list matters here only
    // for the account rune 13.
    EXPECT_TRUE(Button("Picker/SelectButton")->interactable());
    Click(RuneEntry(12));
    EXPECT_EQ(screen->SkillDescription->text().find("<size=32>"), std::string::npos) << "only the rune's text";
    EXPECT_FALSE(Button("Picker/SelectButton")->interactable()) << "a locked rune";
    EXPECT_FALSE(RuneEntry(13)->Unlocked) << "an account rune not in UnlockedRunes";
    Click(RuneEntry(0));
    // The line break after the skill's name stays even when no rune name follows it.
    EXPECT_EQ(screen->SkillName->text(), "Skill 1\n");
}

// The description label is bound to the text it shows, so that it takes
// that text's font: the skill's, the focused rune's, or the Empty skill's.
TEST_F(SkillPicker, TheDescriptionIsBoundToTheFocusedSkillOrRune)
{
    Rune(1, 11)->RuneDescriptionLocalized = VelkoLocalizationId("rune-11-text");
    user->UnlockedRunes = std::vector<std::int32_t>{11};
    skills[1]->AbilityDescriptionLocalized = VelkoLocalizationId("skill-1-text");
    tree->EmptySkillLocalized = VelkoLocalizationId("empty-skill-text");
    // Reads the label anew on each call, so it gives the binding after the latest press.
    const auto bound = [&] {
        return TextLocalizationDataExtensions::ReferenceOf(*screen->SkillDescription).LocalizationId.LocalizationId;
    };
    Open(nullptr);
    struct Step {
        const char* what;
        std::function<void()> press;
        const char* id;
    } steps[] = {
        {"a skill, its Empty rune focused", [&] { Click(Entry(1)); }, "skill-1-text"},
        {"a rune", [&] { Click(RuneEntry(11)); }, "rune-11-text"},
        {"back to the Empty rune", [&] { Click(RuneEntry(0)); }, "skill-1-text"},
        {"the Empty skill", [&] { Click(Entry(0)); }, "empty-skill-text"},
    };
    // The order matters: rune 11 can be clicked only because the first step focused skill 1 and so
    // listed its runes.
    for (const Step& step : steps) {
        step.press();
        EXPECT_EQ(bound(), step.id) << step.what;
    }
}

TEST_F(SkillPicker, FirstAvailableSkillSkipsEmptyAndLockedEntries)
{
    Open(nullptr);
    ASSERT_NE(screen->GetFirstAvailableSkill(), nullptr);
    EXPECT_EQ(screen->GetFirstAvailableSkill()->Data->Id, 1);
    // Level 0 shuts even the level 1 group, and the empty list below shuts the account group. With
    // each real skill locked the answer is null and not the Empty entry.
    user->Level = 0;
    user->UnlockedActiveSkills = std::vector<std::int32_t>{};
    Open(nullptr);
    EXPECT_EQ(screen->GetFirstAvailableSkill(), nullptr);
    screen->Clear();
    EXPECT_TRUE(screen->GeneratedSpellList().empty());
    EXPECT_EQ(screen->SelectedSkill(), nullptr);
    // Nothing is selected after Clear, so confirming must cope with a null selection.
    EXPECT_NO_FATAL_FAILURE(screen->SelectSpell());
}

}  // namespace
}  // namespace Valdrenn::testing
