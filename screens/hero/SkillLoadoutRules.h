// The rules behind the hero's skill loadout: which design-data skills can
// fill the stored slots, the swap of neighbouring active slots, and the
// writing of a picked skill and rune into the user record. They read and
// change the live user record (PlayerSaveData::UserRecord); a change is
// stored (the user table becomes dirty) and sent by the next save of dirty
// tables. Main thread only.
#pragma once

#include "abilities/records/AbilityIds.h"
#include "abilities/Fwd.h"
#include "app/Fwd.h"
#include "playerdata/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

class TalentAction;
class ITalentActionId;

struct LoadoutCandidate {
    ITalentActionId* Skill = nullptr;
    // The skill as a talent (none for a passive that is not one).
    std::shared_ptr<TalentAction> Talent;
};

// The skills a redraw searches, groups and skills in design order: level
// and paragon groups the player has reached, account groups with only their
// skills in the stored list of the kind; other group kinds and none
// entries contribute nothing.
std::vector<LoadoutCandidate> LoadoutCandidates(const TalentTreeData& tree, bool activeSkill, const UserDataSaveData& user);

struct LoadoutSlotContent {
    LoadoutCandidate Candidate;
    std::int32_t Rune = 0;
};
// What slot `index` of a row shows: the first candidate with the stored id,
// when the index is below both the candidate count and the stored list's
// length; the stored rune (0 past the rune list's end).
std::optional<LoadoutSlotContent> StoredLoadoutSlot(const std::vector<LoadoutCandidate>& candidates,
    const UserDataSaveData& user, bool activeSkill, std::int32_t index);

// Exchanges active entries index and index + 1 (skill and rune together)
// for index 0 to 2 when both lists reach index + 1; stores the record in
// every case. False without a user record.
bool SwapStoredSkillSlots(std::int32_t index);

struct StoredPick {
    // The slot shows the skill (its own rule is open); false: it is emptied.
    bool Show = false;
    // The rune kept for the slot: found and open for the player, else 0.
    std::int32_t Rune = 0;
    // The record changed and was stored.
    bool Stored = false;
};
// Writes a pick for slot `index` of the row of the kind: the skill's id
// (0 for a locked entry) and the kept rune; the Empty entry (no talent)
// clears both. An index outside the lists and an unchanged choice store
// nothing.
StoredPick StorePickedSkill(bool activeSkill, std::int32_t index, const std::shared_ptr<TalentAction>& talent,
    bool unlocked, VelkoRuneId rune);

}  // namespace Valdrenn
