// The members, type tables and record bodies of the crafting and purchase
// kinds in GameDataRecords.h (the shop's design kind is in
// GameDataShopUIRecords.cpp; see GameDataRecords.cpp for the other kinds).
#include "app/gamedata/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"
#include "framework/TimeUtility.h"
#include "framework/VelkoTime.h"
#include "items/DropKinds.h"

#include "platform/engine/Debug.h"
#include "platform/serializer/TypeRegistry.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(CraftManagerData, CraftManagerData);

// Scans AllBlueprints() in order and returns the first entry matching both id and rarity, so of
// two such duplicates the earlier one wins. Empty entries are skipped, and id 0 counts as no item.
// Callers must handle a null result.
std::shared_ptr<Blueprint> CraftManagerData::GetBlueprintFromItemId(std::int32_t itemId, Rarities rarity) const
{
    if (itemId == 0) {
        return nullptr;
    }
    for (const auto& blueprint : AllBlueprints()) {
        if (blueprint && blueprint->ItemId == itemId && blueprint->Rarity == rarity) {
            return blueprint;
        }
    }
    return nullptr;
}

// SummonChestDatas is keyed by type name, so each name is resolved through the Currency registry
// and its C++ type compared with `key`. Names the registry does not know are passed over. The
// result points into SummonChestDatas and must not outlive that entry.
const SummonChestData* CraftManagerData::FindSummonChestData(std::type_index key) const
{
    const engine::serializer::TypeRegistry& currencies = engine::serializer::RegistryOf<Currency>();
    for (const auto& [name, chest] : SummonChestDatas) {
        const engine::serializer::TypeEntry* entry = currencies.FindByName(name);
        if (entry != nullptr && entry->type != nullptr && std::type_index(*entry->type) == key) {
            return &chest;
        }
    }
    return nullptr;
}

namespace {

// a mod n in [0, n) for n > 0, also for a negative a (a negative offset or
// period index must not pick outside the list).
std::size_t RoundIndex(std::int64_t a, std::size_t n)
{
    // The cast keeps the arithmetic signed; the second modulo brings a negative remainder into
    // range. With a = -1 and n = 3: -1 % 3 = -1, plus 3 is 2, 2 % 3 = 2, the last entry.
    const auto size = static_cast<std::int64_t>(n);
    return static_cast<std::size_t>(((a % size) + size) % size);
}

}  // namespace

// Shifts the server time by extraSeconds before choosing, so a positive value looks ahead to a
// later period.
void CraftManagerData::GetCurrentBanner(std::int32_t bannerIndex, std::optional<BannerReward>& reward,
                                        std::optional<engine::DateTime>& resetDateTime,
                                        std::int32_t& currentWeekIndex, std::int32_t bannerIndexOffset,
                                        std::int32_t extraSeconds) const
{
    GetCurrentBannerAt(::VelkoTime::CurrentServerTime().AddSeconds(extraSeconds), bannerIndex, reward, resetDateTime,
                       currentWeekIndex, bannerIndexOffset);
}

// Clears both optionals first, so nothing from an earlier call survives. currentWeekIndex is
// written on every normal return, and resetDateTime may be set even when no reward is found.
void CraftManagerData::GetCurrentBannerAt(engine::DateTime now, std::int32_t bannerIndex,
                                          std::optional<BannerReward>& reward,
                                          std::optional<engine::DateTime>& resetDateTime,
                                          std::int32_t& currentWeekIndex, std::int32_t bannerIndexOffset) const
{
    reward.reset();
    resetDateTime.reset();
    const int period = VelkoCore::TimeUtility::GetResetDayIndex(NextIndexInXDays, now);
    currentWeekIndex = period + SummonBannerOffset;
    if (NextIndexInXDays >= 1) {
        // A reset day that is out of range only leaves resetDateTime empty; the reward is still
        // chosen below.
        try {
            resetDateTime = VelkoCore::TimeUtility::GetDayOfReset(NextIndexInXDays,
                                                                  VelkoCore::TimeUtility::ReferenceDate(), period);
        } catch (const std::out_of_range&) {
            resetDateTime.reset();
        }
    }
    const auto list = SummonBannerDropListByBannerIds.find(bannerIndex);
    if (list == SummonBannerDropListByBannerIds.end()) {
        return;
    }
    if (NextIndexInXDays < 1) {
        // Without a period there is no rotation: the banner offers nothing.
        engine::Debug::LogError(fmt::format(
            "Summon banner {}: a banner period of {} days offers no reward", bannerIndex, NextIndexInXDays));
        return;
    }
    // Widened to 64 bits so adding the offset cannot overflow. The sum may be negative: week index
    // 7 with offset -9 gives -2, which RoundIndex maps to entry 3 of 5.
    const std::int64_t position = static_cast<std::int64_t>(currentWeekIndex) + bannerIndexOffset;
    std::vector<const BannerReward*> passing;
    for (const BannerReward& entry : list->second) {
        const auto* blueprint = dynamic_cast<const BlueprintDrop*>(entry.Key.get());
        // Only blueprint drops can be filtered out; other kinds and an empty key pass. The
        // rotation counts passing entries only, so a change in CanPull() can shift which reward a
        // period shows.
        if (blueprint == nullptr || blueprint->CanPull()) {
            passing.push_back(&entry);
        }
    }
    // The list under key -1 steps in when no entry passes, and is used without the CanPull()
    // filter. A banner id missing from the map has already returned and never gets here.
    if (!passing.empty()) {
        reward = *passing[RoundIndex(position, passing.size())];
    } else if (const auto fallback = SummonBannerDropListByBannerIds.find(-1);
               fallback != SummonBannerDropListByBannerIds.end() && !fallback->second.empty()) {
        reward = fallback->second[RoundIndex(position, fallback->second.size())];
    }
    if (reward && reward->Value <= 0) {
        // A target of 0 or less would fill by a division by zero and pay on
        // every summon: the banner offers nothing.
        engine::Debug::LogError(fmt::format("Summon banner {}: a reward target of {} offers no reward", bannerIndex,
                                            reward->Value));
        reward.reset();
    }
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::CraftManagerData, Valdrenn::InAppPurchaseManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::CraftManagerData, Valdrenn::InAppPurchaseManagerData)
