// PlayerDataHooks: the calls the player tables' load and after-load rules
// make into subsystems that come later in the build (the talent tree, skin
// and pet conversion, item levels, sign-in's receipt count, the energy
// maximum). Each is a plain function a test may replace through the RAII
// installer. Where the game library has the answer, the hook starts out
// bound to it (conversion, the average item level, the claim); the others
// wait for their subsystem: unset, their rule is left out and the record
// stands as it is, and the first miss logs that the subsystem is not built.
//
// Main thread only, like the rules that call them.
#pragma once

#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "app/Fwd.h"
#include "items/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {

struct AnimationCurve;
class IDropable;

// The game library's own answers the hooks start out bound to.
// Duplicate pulls of the record's skin or pet turned into hero tokens at
// the shop design's rate of its rarity (no toast, no save); a skin or pet
// the design does not list stays as it is.
void ConvertSkinPulls(UserDataSaveData& record, UserSkinData& skin);
void ConvertPetPulls(UserDataSaveData& record, UserPetData& pet);
// PlayerSaveData::CalculateAverageItemLevel into `record`.
void CalculateAverageItemLevelOf(UserDataSaveData& record);
// The old skill selection's ability ids: the talent tree's active
// abilities (flattened in list order) whose talent name is listed; with
// checkUnlock an ability whose group's unlock rule the record does not
// meet maps to 0. None without the talent tree (screens/hero/SkillLoadoutRules.cpp).
std::vector<std::int32_t> OldSkillAbilityIds(const std::vector<std::string>& talentNames, const UserDataSaveData& record,
    bool checkUnlock);
// Starts the pass of `season` afresh in `record` (golden pass not bought).
// RewardMenu::TryClaimReward with the silent settings (rewards/RewardMenu.cpp).
void ClaimSilently(std::shared_ptr<IDropable> drop, std::function<void()> onClaimed,
    std::function<void()> onInventoryFull);

// The signed-in user record's purchase receipt count; none before a
// sign-in (online/VelkoLoginHelper.cpp).
std::optional<std::int32_t> SignedInReceiptCount();

struct PlayerDataHooks {
    // The signed-in user's purchase receipt count.
    std::function<std::optional<std::int32_t>()> ReceiptCount = &SignedInReceiptCount;
    // The ability ids the old skill selection (talent names) maps to, in the
    // talent tree's order; an id of 0 for an ability whose unlock condition
    // the record does not meet (when checkUnlock is set).
    std::function<std::vector<std::int32_t>(const std::vector<std::string>& talentNames, const UserDataSaveData&,
        bool checkUnlock)>
        OldSkillAbilities = &OldSkillAbilityIds;
    // Duplicate pulls of a skin or a pet turned into hero tokens (no toast,
    // no save).
    std::function<void(UserDataSaveData&, UserSkinData&)> ConvertSkin = &ConvertSkinPulls;
    std::function<void(UserDataSaveData&, UserPetData&)> ConvertPet = &ConvertPetPulls;
    // Recomputes the average item level kept in the user record.
    std::function<void(UserDataSaveData&)> CalculateAverageItemLevel = &CalculateAverageItemLevelOf;
    // Whether a mailbox entry has expired at server now.
    std::function<bool(const TableJson& entry)> MailExpired;
    // The player's unstable-energy maximum; unset, the energy rule of the
    // player's records answers.
    std::function<std::int32_t(const UserDataSaveData&, const UserDimensionSaveData&)> MaxUnstableEnergy;
    // The skin experience curve of the shop design data (level → experience).
    std::function<std::shared_ptr<const AnimationCurve>()> SkinExperienceCurve;
    // Grants a drop through the reward claim (silent, shared random
    // source); onClaimed after the grant, onInventoryFull when refused.
    std::function<void(std::shared_ptr<IDropable> drop, std::function<void()> onClaimed,
        std::function<void()> onInventoryFull)>
        ClaimReward = &ClaimSilently;
    // A fresh item instance id for the inventory record.
    std::function<std::int32_t(const InventorySaveData&)> UniqueItemInstanceId;

    // The installed hooks (the game's own answers by default).
    static PlayerDataHooks& Current();
};

// Installs `hooks` for its lifetime and puts the previous ones back.
class ScopedPlayerDataHooks {
public:
    explicit ScopedPlayerDataHooks(PlayerDataHooks hooks) : _previous(std::exchange(PlayerDataHooks::Current(), std::move(hooks))) {}
    ~ScopedPlayerDataHooks() { PlayerDataHooks::Current() = std::move(_previous); }
    ScopedPlayerDataHooks(const ScopedPlayerDataHooks&) = delete;
    ScopedPlayerDataHooks& operator=(const ScopedPlayerDataHooks&) = delete;

private:
    PlayerDataHooks _previous;
};

}  // namespace Valdrenn
