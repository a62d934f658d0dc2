// Experience and levels: the rested bonus, levels and paragon levels, the
// level-up follow-ups, rested experience, experience boosts and the
// experience of skins and pets.
#include "playerdata/PlayerSaveData.h"

#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/DropKinds.h"
#include "items/GameHelper.h"
#include "items/PetSkinDrops.h"
#include "items/records/XPBoostSaveData.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardClaimSettings.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

// Adds in 64 bits and clamps to the int32 range, so experience near the limit stays there and does
// not turn negative.
std::int32_t SaturatedAdd(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The requirement of the next level: the level curve while below the level
// maximum, the paragon curve (at the paragon level) after it.
std::int32_t Requirement(const UserDataSaveData& user, std::int32_t maxLevel)
{
    return GameHelper::GetXpRequirement(user.Level < maxLevel ? user.Level : user.ParagonLevel);
}

}  // namespace

// Spends the collected experience on levels, changing the record in place and appending each level
// reached to the lists in rising order. It neither stores the record nor raises an event;
// AddExperience does both afterwards.
void PlayerSaveData::RaiseLevels(UserDataSaveData& user, std::vector<std::int32_t>& levels,
    std::vector<std::int32_t>& paragonLevels)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    std::int32_t requirement = Requirement(user, game.MaxLevel);
    // A requirement of 0 or less (curves not loaded yet) would raise every
    // level at once, or never end: no level is raised and the experience
    // stays collected.
    while (requirement > 0 && user.Xp >= requirement) {
        if (user.Level < game.MaxLevel) {
            ++user.Level;
            // The level is already raised here, so this tests the new one. On reaching the maximum
            // the remaining experience carries over only while paragon levels are left to gain.
            if (user.Level < game.MaxLevel || user.ParagonLevel < game.MaxParagonLevel) {
                user.Xp -= requirement;
            } else {
                user.Xp = 0;
            }
            levels.push_back(user.Level);
        } else if (user.ParagonLevel < game.MaxParagonLevel) {
            ++user.ParagonLevel;
            // The last paragon level drops the remainder, since nothing is left to spend it on.
            user.Xp = user.ParagonLevel < game.MaxParagonLevel ? user.Xp - requirement : 0;
            paragonLevels.push_back(user.ParagonLevel);
        } else {
            // With both maximums reached nothing in the loop would change any more, so it has to
            // be left here.
            break;
        }
        // Each raise changes the requirement. With 270 experience at level 4 and requirements of
        // 100, 150 and 200, the player reaches level 5 with 170 left, then level 6 with 20 left,
        // and stops.
        requirement = Requirement(user, game.MaxLevel);
    }
    // Also covers a record that was at both maximums before the call, where the loop may not have
    // run: experience does not pile up there.
    if (user.Level >= game.MaxLevel && user.ParagonLevel >= game.MaxParagonLevel) {
        user.Xp = 0;
    }
}

// xpGain goes in as the plain gain and comes out with the rested bonus, so the caller sees what
// was really added. Without a user record it stays as it was.
void PlayerSaveData::AddExperience(std::int32_t& xpGain, const RewardClaimSettings& settings)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user) {
        return;
    }
    // The part of the gain the rested pool covers counts twice.
    if (xpGain > user->RestedExperience) {
        // The whole pool is used up: a gain of 100 with 30 rested becomes 130. The pool is added
        // before it is cleared.
        xpGain = SaturatedAdd(xpGain, user->RestedExperience);
        user->RestedExperience = 0;
    } else {
        // The pool pays for the plain gain, so it is reduced before the gain is doubled: a gain of
        // 100 with 250 rested becomes 200 and leaves 150.
        user->RestedExperience -= xpGain;
        xpGain = SaturatedAdd(xpGain, xpGain);
    }
    const PlayerRulesHooks& hooks = PlayerRulesHooks::Current();
    // The drop shown carries the amount with the rested bonus, and it is shown before any level is
    // raised.
    if ((settings.GameOverReward || settings.BonusReward) && hooks.VisualizeReward) {
        auto drop = std::make_shared<XpDrop>();
        drop->Amount = xpGain;
        drop->Type = XpDrop::XpDropType::Fixed;
        hooks.VisualizeReward(drop);
    }
    user->Xp = SaturatedAdd(user->Xp, xpGain);
    std::vector<std::int32_t> levels;
    std::vector<std::int32_t> paragonLevels;
    RaiseLevels(*user, levels, paragonLevels);
    // Runs once for a gain, however many levels it brought. The levels are already raised, so the
    // energy maximum checked below counts the new account level.
    if (!levels.empty() || !paragonLevels.empty()) {
        // A refill only while the energy is below the player's maximum.
        if (!hooks.RefillUnstableEnergy) {
            VelkoCore::SeamNotBuilt("PlayerRulesHooks::RefillUnstableEnergy", "the unstable-energy refresh claim");
        } else if (user->UnstableEnergy < GetUserMaxUnstableEnergy()) {
            hooks.RefillUnstableEnergy();
        }
        if (hooks.VisualizeLevelUp) {
            hooks.VisualizeLevelUp();
        } else {
            VelkoCore::SeamNotBuilt("PlayerRulesHooks::VisualizeLevelUp", "the battle flow (the scene hero)");
        }
    }
    // Stored before the event and the reward hook, so both run after the new levels are in the
    // stored record.
    StoreUserRecord();
    ExperienceUpdateEvent.Invoke(xpGain);
    if (hooks.ShowLevelUpReward) {
        // Called for every gain, also with both lists empty when no level was reached.
        hooks.ShowLevelUpReward(levels, paragonLevels);
    }
}

// Fills the pool that AddExperience draws from; its only upper bound here is the int32 range.
void PlayerSaveData::AddRestedExperience(std::int32_t restedXpGain)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user) {
        return;
    }
    user->RestedExperience = SaturatedAdd(user->RestedExperience, restedXpGain);
    StoreUserRecord();
    RestedExperienceUpdateEvent.Invoke(restedXpGain);
}

// Keeps one running entry for a boost value: a first boost adds an entry, and a further one of
// that value only moves its end time.
void PlayerSaveData::AddExperienceBoost(const XPBoostSaveData& boostData)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user) {
        return;
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    // The player's entries hold an id and an end time but no value, so the value is looked up in
    // the game settings. An unknown id gives null.
    auto definition = [&game](std::int32_t id) -> const XPBoostSaveData* {
        for (const XPBoostSaveData& boost : game.ExperienceBoostDatas) {
            if (boost.XpBoostId == id) {
                return &boost;
            }
        }
        return nullptr;
    };
    const engine::DateTime now = ::VelkoTime::CurrentServerTime().ToUniversalTime();
    const engine::DateTime fromNow = now.AddSeconds(boostData.XpBoostTimeInSeconds);
    if (!user->PlayerExperienceBoosts) {
        user->PlayerExperienceBoosts.emplace();
    }
    auto& boosts = *user->PlayerExperienceBoosts;
    // Boosts are matched by their value: a boost of another id with the
    // same value extends the running one.
    auto match = std::find_if(boosts.begin(), boosts.end(), [&](const XPBoostPlayerData& entry) {
        const XPBoostSaveData* d = definition(entry.XpBoostId);
        // The tolerance is the smallest positive float, so only equal values match. An entry whose
        // id the settings no longer define matches nothing, and the new boost gets an entry of its
        // own.
        return d != nullptr && std::fabs(d->XpBoostValue - boostData.XpBoostValue) < std::numeric_limits<float>::denorm_min();
    });
    if (match == boosts.end()) {
        boosts.push_back(XPBoostPlayerData{boostData.XpBoostId, fromNow.Ticks()});
    } else {
        const std::int64_t end = match->XpBoostEndTicks;
        std::int64_t newEnd = end;
        // A boost that has run out starts again from now, whatever its extend type. With 10
        // minutes left and a new boost of 30, ResetMaxDuration ends 30 minutes from now and
        // ExtendDuration 40; another type leaves the end as it is.
        if (now.Ticks() >= end || boostData.XpBoostExtendType == XpBoostExtendType::ResetMaxDuration) {
            newEnd = fromNow.Ticks();
        } else if (boostData.XpBoostExtendType == XpBoostExtendType::ExtendDuration) {
            newEnd = engine::DateTime(end, engine::DateTimeKind::Utc).AddSeconds(boostData.XpBoostTimeInSeconds).Ticks();
        }
        // Only the end moves; the entry keeps the id it was created with.
        match->XpBoostEndTicks = newEnd;
    }
    StoreUserRecord();
    if (const auto& refresh = PlayerRulesHooks::Current().UpdateBoostBonuses) {
        refresh();
    } else {
        VelkoCore::SeamNotBuilt("PlayerRulesHooks::UpdateBoostBonuses", "the world map (the hub screen)");
    }
}

// The experience goes to the skin the drop names when the player has a record of it, and otherwise
// to the general HeroXp amount, so it is not lost.
void PlayerSaveData::AddHeroXp(const HeroXpDrop& heroXpDrop)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user) {
        return;
    }
    const std::int32_t value = heroXpDrop.GetXpValue();
    UserSkinData* target = nullptr;
    // A skin that does not resolve or a player without a skin list leaves the target null, which
    // selects the general amount.
    if (const std::shared_ptr<SkinData> skin = heroXpDrop.TargetSkin.GetData(); skin && user->UserSkinDatas) {
        for (UserSkinData& record : *user->UserSkinDatas) {
            if (record.SkinId == skin->SkinIndex) {
                target = &record;
                break;
            }
        }
    }
    if (target != nullptr) {
        target->SkinExperience = SaturatedAdd(target->SkinExperience, value);
    } else {
        user->HeroXp = SaturatedAdd(user->HeroXp, value);
    }
    StoreUserRecord();
}

// The counterpart of AddHeroXp for pets, matched by PetId, with PetXp taking what has no pet
// record.
void PlayerSaveData::AddPetXp(const PetXpDrop& petXpDrop)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user) {
        return;
    }
    const std::int32_t value = petXpDrop.GetXpValue();
    UserPetData* target = nullptr;
    if (const std::shared_ptr<PetData> pet = petXpDrop.TargetPet.GetData(); pet && user->UserPetDatas) {
        for (UserPetData& record : *user->UserPetDatas) {
            if (record.PetId == pet->PetId) {
                target = &record;
                break;
            }
        }
    }
    // The target points into the player's list, which stays valid because nothing is added to or
    // removed from the list in between.
    if (target != nullptr) {
        target->PetExperience = SaturatedAdd(target->PetExperience, value);
    } else {
        user->PetXp = SaturatedAdd(user->PetXp, value);
    }
    StoreUserRecord();
}

}  // namespace Valdrenn
