// BountySlots: the life cycle of the contract slots of the user data
// ("bdata"): reading a slot, drawing a contract into it, skipping its
// cooldown, resigning and claiming. Every change is stored in the user
// record and saved before anything is granted, so a crash or logout
// between a grant and its reward screen cannot leave a completed contract
// claimable again. Main thread only.
#pragma once

#include "platform/system/DateTime.h"
#include "progression/quests/QuestRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Valdrenn {

struct UserDataSaveData;

enum class BountySlotState : std::int32_t { Hidden, PassLocked, CoolingDown, Available, Active, Complete };

class BountySlots {
public:
    // The slot record at `index`: none outside the list. A slot that does
    // not decode, or whose contract index names no definition, reads as an
    // empty slot that can be filled at once.
    static std::optional<BountyData> Slot(const UserDataSaveData& user, std::int32_t index);
    static std::int32_t Count(const UserDataSaveData& user);
    // The slot is one of the pass-gated ones and no golden pass was ever owned.
    static bool IsPassLocked(std::int32_t index);
    static BountySlotState State(const UserDataSaveData& user, std::int32_t index, engine::DateTime now);

    // The drawn contract for slot `index` (the contracts held by the other
    // slots excluded), stored and saved; none when nothing could be drawn or
    // the slot is not empty.
    static std::optional<BountyData> Draw(std::int32_t index);
    // A paid cooldown skip: the slot becomes fillable at once; stored and saved.
    static bool SkipCooldown(std::int32_t index);
    // The slot is emptied with the full cooldown and the resign counted.
    static bool Resign(std::int32_t index);
    // A completed contract: the slot is emptied with the full cooldown, the
    // completion counted and the user data saved, then the rewards are
    // granted on the queued reward screen; `closed` runs when that screen
    // reports back. False (nothing granted) when the slot holds no
    // completed contract.
    static bool Claim(std::int32_t index, std::function<void()> closed = {});

private:
    static bool Store(std::int32_t index, const BountyData& slot);
};

}  // namespace Valdrenn
