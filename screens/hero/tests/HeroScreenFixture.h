// The hero screens over the player's records without a server: the records
// of RecordRulesFixture, a talent tree of test skills and runes installed
// in the design-data manager, and the skill select screen built from its
// layout and set up as the menu manager sets up a screen.
#pragma once

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/SkillSelectPopupMenu.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <map>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// An active skill with fixed numbers.
class TestSkill : public BaseAbilityTalentAction {
public:
    // Tests set these through the pointer Skill returns. The getters ignore both arguments, so a
    // test skill reports the same numbers at any level it is asked about.
    float cooldown = 8, castTime = 0, range = 0, power = 0;
    float GetRange(std::int32_t, std::int32_t) override { return range; }
    float GetCooldown(std::int32_t, std::int32_t) override { return cooldown; }
    float GetCastTime(std::int32_t, std::int32_t) override { return castTime; }
    float GetPowerCost(std::int32_t, std::int32_t) override { return power; }
};

// A rune that may replace the skill's cooldown.
class TestRune : public RuneAbilityTalentAction {
public:
    // Empty means no override. A set value counts even when it is 0, because the optional and not
    // the number decides.
    std::optional<float> cooldown;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction&) override
    {
        // Kinds other than Cooldown get nullopt. With cooldown = 5 the rune answers 5 for Cooldown
        // and nothing for the rest.
        return kind == SkillBoostTypes::Cooldown ? cooldown : std::nullopt;
    }
};

// A test fills the tree and the stored loadout first, calls BuildScreen, then reads the screen
// through Offered, Shown, Entry and RuneEntry. The lookup helpers dereference screen, which stays
// null until BuildScreen has run.
class HeroScreenFixture : public RecordRulesFixture {
protected:
    using Skills = std::vector<std::shared_ptr<BaseAbilityTalentAction>>;
    using Passives = std::vector<std::shared_ptr<IPassiveTalentAction>>;

    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        tree = std::make_shared<TalentTreeData>();
        // The tree is handed over while still empty; AddGroup and Rune write into this same object
        // afterwards.
        manager->InternalUpdate(tree);
    }

    // Separate from SetUp so that a test can prepare skills, runes and the record before the
    // screen initialises. It stops after InternalInit and does not show the screen.
    void BuildScreen()
    {
        screenObject = engine::Object::Instantiate(SkillSelectPopupMenuTemplate());
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<SkillSelectPopupMenu>();
        screen->InternalInit();
    }

    // Registers the skill by id but does not put it into the tree; AddGroup does that. A second
    // call with the same id replaces the map entry, while a group built earlier keeps the old
    // object.
    std::shared_ptr<TestSkill> Skill(std::int32_t id, LevelUnlock own = {})
    {
        auto skill = std::make_shared<TestSkill>();
        skill->AbilityId = id;
        skill->AbilityName = "Skill " + std::to_string(id);
        skill->UnlockLevel = own;
        skills[id] = skill;
        return skill;
    }
    void AddGroup(LevelUnlock rule, std::vector<std::int32_t> ids)
    {
        Skills list;
        // Skills already made with Skill are reused with their own numbers and unlock rule;
        // unknown ids get a default skill. Create a customised skill before the group that lists
        // it.
        for (std::int32_t id : ids) list.push_back(skills.count(id) ? skills[id] : Skill(id));
        tree->ActiveAbilities.emplace_back(rule, list);
    }
    // The passive is only built here, not added to the tree, so the caller has to place it.
    std::shared_ptr<PassiveTalentAction> Passive(std::int32_t id)
    {
        auto passive = std::make_shared<PassiveTalentAction>();
        passive->Id = id;
        passive->SetAbilityName("Passive " + std::to_string(id));
        return passive;
    }
    std::shared_ptr<TestRune> Rune(std::int32_t skill, std::int32_t id, LevelUnlock rule = {})
    {
        auto rune = std::make_shared<TestRune>();
        rune->Id = id;
        rune->RuneName = "Rune " + std::to_string(id);
        rune->UnlockLevel = rule;
        // The rule is stored twice, on the rune itself and beside it in the tree. Indexing creates
        // the skill's entry for its first rune, and later runes are appended in call order.
        tree->RuneActiveAbilities[VelkoActiveAbilityId(skill)].Abilities.emplace_back(rule, rune);
        return rune;
    }

    // The second field holds the level and the fourth the chapter: AtLevel(5) gives 5, 0, 0, 0
    // after the type, Chapter(3) gives 0, 0, 3, 0.
    static LevelUnlock AtLevel(std::int32_t level) { return {LevelUnlockType::LevelUnlock, level, 0, 0, 0}; }
    static LevelUnlock Account() { return {LevelUnlockType::AccountUnlock, 0, 0, 0, 0}; }
    static LevelUnlock Chapter(std::int32_t chapter) { return {LevelUnlockType::ChapterUnlock, 0, 0, chapter, 0}; }

    // Puts the four loadout lists into the cached record (clean).
    void Stored(std::vector<std::int32_t> active, std::vector<std::int32_t> activeRunes,
        std::vector<std::int32_t> passive = {0, 0, 0, 0}, std::vector<std::int32_t> passiveRunes = {0, 0, 0, 0})
    {
        user->SelectedActiveSkills = std::move(active);
        user->SelectedActiveRunes = std::move(activeRunes);
        user->SelectedPassiveSkills = std::move(passive);
        user->SelectedPassiveRunes = std::move(passiveRunes);
        // The lists are replaced whole before the save, and the tables are cleaned last so that
        // this preparation does not count as a change made by the screen.
        userTable->SaveData(user);
        CleanTables();
    }

    std::vector<std::int32_t> Offered() const
    {
        std::vector<std::int32_t> ids;
        // An entry without data is reported as -1, so it still takes its place in the expected
        // order.
        for (const auto& entry : screen->GeneratedSpellList()) ids.push_back(entry->Data ? entry->Data->Id : -1);
        return ids;
    }
    std::vector<std::int32_t> Shown(bool active) const
    {
        std::vector<std::int32_t> ids;
        for (const auto& slot : active ? screen->ActiveSkillSlots : screen->PassiveSkillSlots) {
            // An empty slot reads as 0, the same value the stored lists use, so the result can be
            // compared directly with what was passed to Stored.
            ids.push_back(slot->Data ? slot->Data->Id : 0);
        }
        return ids;
    }
    // Returns a borrowed pointer into the screen's generated list, or null when the id is not
    // offered. Look it up again after an action that may rebuild the list.
    VelkoSkillSlot* Entry(std::int32_t id) const
    {
        for (const auto& entry : screen->GeneratedSpellList()) {
            if (entry->Data && entry->Data->Id == id) return entry.get();
        }
        return nullptr;
    }
    VelkoRuneSlot* RuneEntry(std::int32_t id) const
    {
        for (const auto& entry : screen->GeneratedRuneList()) {
            if (entry->Data && entry->Data->Id == id) return entry.get();
        }
        return nullptr;
    }
    // Raises the slot's click event directly with the slot as its argument, without going through
    // a Button.
    static void Click(VelkoSkillSlot* slot) { slot->OnClick().Invoke(slot); }
    static void Click(VelkoRuneSlot* slot) { slot->OnClick().Invoke(slot); }
    engine::ui::Button* Button(const std::string& path) const
    {
        engine::Transform* at = screenObject->transform()->Find(path);
        // A path that does not exist gives null, so tests can check for a missing button.
        return at == nullptr ? nullptr : at->gameObject()->GetComponent<engine::ui::Button>();
    }

    std::shared_ptr<TalentTreeData> tree;
    std::map<std::int32_t, std::shared_ptr<TestSkill>> skills;
    engine::GameObject* screenObject = nullptr;
    SkillSelectPopupMenu* screen = nullptr;
};

}  // namespace Valdrenn::testing
