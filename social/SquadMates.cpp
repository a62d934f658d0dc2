#include "social/SquadMates.h"

#include "abilities/records/CharacterData.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/units/Unit.h"
#include "framework/RESTGet.h"
#include "framework/VelkoTime.h"
#include "playerdata/LiveGameGroup.h"

#include <fmt/format.h>

namespace Valdrenn {

SquadMates::Cache& SquadMates::UserSquadInfoDbs()
{
    static Cache cache;
    return cache;
}

engine::Routine SquadMates::GetSquadMateInfo(std::int32_t userId, Callback callback)
{
    Cache& cache = UserSquadInfoDbs();
    const auto cached = cache.find(userId);
    if (cached != cache.end() && ::VelkoTime::CurrentServerTime() < cached->second.first) {
        Snapshot snapshot = cached->second.second;
        if (callback) callback(std::move(snapshot));
        co_return;
    }
    // The answer lives outside the frame, so a routine stopped early never
    // writes into a gone frame.
    auto answer = std::make_shared<Snapshot>();
    VelkoCore::RESTGet<UserSquadInfoDB> get(fmt::format(InfoPath, userId), {},
        [answer](std::optional<UserSquadInfoDB> info) {
            if (info) *answer = std::make_shared<UserSquadInfoDB>(std::move(*info));
        });
    co_yield get;
    Snapshot snapshot = std::move(*answer);
    if (snapshot) {
        // GetEquippedItems stores what it rebuilds, so the record's own items
        // are the ones brought up to date.
        if (snapshot->GetEquippedItems() && snapshot->EquippedItems) {
            for (auto& [slot, item] : *snapshot->EquippedItems) {
                if (item) item->UpdateItemData(true, std::nullopt, nullptr);
            }
        }
        const std::int32_t lifetime = LiveGameGroup().SquadMemberCacheTimeInSeconds;
        UserSquadInfoDbs()[userId] = {::VelkoTime::CurrentServerTime().AddSeconds(lifetime), snapshot};
    } else {
        UserSquadInfoDbs().erase(userId);
    }
    if (callback) callback(std::move(snapshot));
}

void SquadMates::SetHeroData(Unit& hero, const Snapshot& snapshot)
{
    if (!snapshot) return;
    UserSquadInfoDB& data = *snapshot;
    if (!hero.CharacterData) hero.CharacterData = std::make_shared<CharacterData>();
    CharacterData& build = *hero.CharacterData;
    build.OverrideEquippedItems.clear();
    if (const auto items = data.GetEquippedItems()) {
        for (const auto& [slot, item] : *items) {
            if (item) build.OverrideEquippedItems[slot] = std::make_shared<ItemData>(*item);
        }
    }
    build.OverrideSelectedActiveSkills = data.GetActiveSkills().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedPassiveSkills = data.GetPassiveSkills().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedActiveRunes = data.GetActiveRunes().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedPassiveRunes = data.GetPassiveRunes().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedSkin = data.GetSelectedSkin();
    build.OverrideSelectedPet = data.GetSelectedPet();
    const auto& skin = data.GetSelectedSkinData();
    const auto& pet = data.GetSelectedPetData();
    build.OverrideSelectedSkinData = skin ? std::make_shared<UserSkinData>(*skin) : nullptr;
    build.OverrideSelectedPetData = pet ? std::make_shared<UserPetData>(*pet) : nullptr;
    build.OverrideSpentUtilities.clear();
    if (const auto utilities = data.GetUtils()) {
        for (const auto& entry : *utilities) {
            if (entry.Value > 0) build.OverrideSpentUtilities.push_back(entry);
        }
    }
    build.CharacterName = data.Name;
    hero.Level = data.Level;
    hero.ParagonLevel = data.ParagonLevel;
    hero.ParagonAttributes = data.GetParagonAttributes().value_or(PlayerSnapshot::ParagonMap{});
    hero.AttributeType = skin ? skin->GetSelectedAttribute() : UnitAttributeType::Neutral;
    // The skin record carries no focus groups.
    hero.AttributeFocuses.clear();
}

}  // namespace Valdrenn
