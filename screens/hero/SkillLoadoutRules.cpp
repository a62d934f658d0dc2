/*
 * Connects the design-data talent tree with the skill and rune lists of the user record, where a
 * rune belongs to the skill at the same index of the same kind. For display, the tree is filtered
 * into candidates and a stored id is then looked up among them. For edits, the swap and the pick
 * change the live record and then mark it stored. The lookup by talent name stands apart and only
 * translates names into ability ids.
 */
#include "screens/hero/SkillLoadoutRules.h"

#include "playerdata/PlayerDataHooks.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/inventory/SkillSlotRules.h"

#include <algorithm>

namespace Valdrenn {

namespace {

bool Contains(const UserDataIntList& list, std::int32_t id)
{
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

// Serves both kinds of skill, whose group types differ; the caller supplies the cast to a talent.
// The selected list matters only for groups whose filter result is KeptSelectedOnly.
template <class Groups, class ToTalent>
void Collect(const Groups& groups, const UserDataSaveData& user, const UserDataIntList& selected, ToTalent toTalent,
    std::vector<LoadoutCandidate>& out)
{
    for (const auto& group : groups) {
        const SkillEntryFilter filter = FilterSkillEntry(group.Key, user.Level, user.ParagonLevel);
        if (filter == SkillEntryFilter::Dropped) continue;
        for (const auto& skill : group.Value) {
            if (!skill) continue;
            if (filter == SkillEntryFilter::KeptSelectedOnly && !Contains(selected, skill->TalentId())) continue;
            // Skill is a raw pointer to an object held by the tree, so the tree must outlive the
            // candidates.
            out.push_back({skill.get(), toTalent(skill)});
        }
    }
}

}  // namespace

std::vector<LoadoutCandidate> LoadoutCandidates(const TalentTreeData& tree, bool activeSkill, const UserDataSaveData& user)
{
    std::vector<LoadoutCandidate> candidates;
    if (activeSkill) {
        Collect(tree.ActiveAbilities, user, user.SelectedActiveSkills,
            [](const std::shared_ptr<BaseAbilityTalentAction>& s) { return std::static_pointer_cast<TalentAction>(s); },
            candidates);
    } else {
        // A passive is known here only by its interface, so the cast is checked at run time. When
        // it fails, Talent is null but the candidate is still listed.
        Collect(tree.PassiveAbilities, user, user.SelectedPassiveSkills,
            [](const std::shared_ptr<IPassiveTalentAction>& s) { return std::dynamic_pointer_cast<TalentAction>(s); },
            candidates);
    }
    return candidates;
}

std::optional<LoadoutSlotContent> StoredLoadoutSlot(const std::vector<LoadoutCandidate>& candidates,
    const UserDataSaveData& user, bool activeSkill, std::int32_t index)
{
    const UserDataIntList& skills = activeSkill ? user.SelectedActiveSkills : user.SelectedPassiveSkills;
    const UserDataIntList& runes = activeSkill ? user.SelectedActiveRunes : user.SelectedPassiveRunes;
    if (index < 0 || !skills) return std::nullopt;
    const auto at = static_cast<std::size_t>(index);
    if (at >= candidates.size() || at >= skills->size()) return std::nullopt;
    const std::int32_t id = (*skills)[at];
    const std::int32_t rune = runes && at < runes->size() ? (*runes)[at] : 0;
    // A stored id that no candidate has, such as a skill from a group the player has not reached,
    // leaves the slot without content.
    for (const LoadoutCandidate& candidate : candidates) {
        if (candidate.Skill->TalentId() == id) return LoadoutSlotContent{candidate, rune};
    }
    return std::nullopt;
}

bool SwapStoredSkillSlots(std::int32_t index)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) return false;
    // Working on copies lets an absent list count as empty, which then fails the length test
    // below.
    std::vector<std::int32_t> skills = user->SelectedActiveSkills.value_or(std::vector<std::int32_t>{});
    std::vector<std::int32_t> runes = user->SelectedActiveRunes.value_or(std::vector<std::int32_t>{});
    // For index -1 the cast wraps around and next becomes 0, so next may be used only after the
    // range test on index. Index 1 exchanges entries 1 and 2.
    const auto next = static_cast<std::size_t>(index) + 1;
    if (index >= 0 && index <= 2 && next < skills.size() && next < runes.size()) {
        std::swap(skills[next - 1], skills[next]);
        std::swap(runes[next - 1], runes[next]);
    }
    // A list that was absent stays absent instead of becoming an empty one.
    if (user->SelectedActiveSkills) user->SelectedActiveSkills = std::move(skills);
    if (user->SelectedActiveRunes) user->SelectedActiveRunes = std::move(runes);
    save.StoreUserRecord();
    return true;
}

StoredPick StorePickedSkill(bool activeSkill, std::int32_t index, const std::shared_ptr<TalentAction>& talent,
    bool unlocked, VelkoRuneId rune)
{
    StoredPick pick;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    // No talent, or a talent without ITalentActionId, gives null here, and both take the clearing
    // branch further down.
    auto* skill = dynamic_cast<ITalentActionId*>(talent.get());
    if (skill != nullptr) {
        // Show follows the skill's own unlock rule, while the caller's unlocked flag decides
        // whether the id or 0 is written. The two can differ.
        pick.Show = skill->GetUnlockLevel().IsUnlocked();
        if (const std::shared_ptr<RuneAbilityTalentAction> found = rune.GetData()) {
            const std::int32_t id = found->Id;
            // This runs before the test for a user record, so the callback must cope with a null
            // user; Show is then still reported.
            const bool open = found->UnlockLevel.IsUnlocked(
                [&user, id] { return user && Contains(user->UnlockedRunes, id); });
            if (open) pick.Rune = id;
        }
    }
    if (!user) return pick;
    UserDataIntList& skills = activeSkill ? user->SelectedActiveSkills : user->SelectedPassiveSkills;
    UserDataIntList& runes = activeSkill ? user->SelectedActiveRunes : user->SelectedPassiveRunes;
    if (index < 0 || !skills || static_cast<std::size_t>(index) >= skills->size()) return pick;
    const auto at = static_cast<std::size_t>(index);
    const bool runeAt = runes && at < runes->size();
    if (skill != nullptr) {
        if ((*skills)[at] == skill->TalentId() && runeAt && (*runes)[at] == rune.RuneId) return pick;
        (*skills)[at] = unlocked ? skill->TalentId() : 0;
        if (runeAt) (*runes)[at] = pick.Rune;
    } else {
        if (!runeAt || ((*skills)[at] == 0 && (*runes)[at] == 0)) return pick;
        (*skills)[at] = 0;
        (*runes)[at] = 0;
    }
    save.StoreUserRecord();
    pick.Stored = true;
    return pick;
}

std::vector<std::int32_t> OldSkillAbilityIds(const std::vector<std::string>& talentNames, const UserDataSaveData& record,
    bool checkUnlock)
{
    // Ids come out in tree order, not in the order of the names, and a name without a match adds
    // nothing. A matching ability that is locked adds 0 when checkUnlock is set. If the tree lists
    // B before A and A is locked, asking for A and B gives B's id, then 0.
    std::vector<std::int32_t> ids;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TalentTreeData> tree = data != nullptr ? data->TalentTree() : nullptr;
    if (!tree) return ids;
    for (const auto& group : tree->ActiveAbilities) {
        for (const auto& ability : group.Value) {
            if (!ability || std::find(talentNames.begin(), talentNames.end(), ability->TalentName()) == talentNames.end()) continue;
            ids.push_back(!checkUnlock || group.Key.IsUnlocked(nullptr, &record) ? ability->AbilityId : 0);
        }
    }
    return ids;
}

}  // namespace Valdrenn
