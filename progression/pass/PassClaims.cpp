/*
 * Changes the stored user record for the pass screen and hands the earned drops to RewardMenu.
 * Both claim paths resolve the user record and the active season, append tier indices to the
 * collected list of a track, store the record and then request the grant. A single claim leaves
 * the decision to PassRules::IsClaimable, while claim-all walks the reached tiers itself. Skips
 * and restarts go through PlayerSaveData, and the unlock sets flags that later claims on the
 * golden track read.
 */
#include "progression/pass/PassClaims.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/SeedRandom.h"
#include "items/IDropableExtensions.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "screens/shop/ShopProductData.h"

#include <algorithm>

namespace Valdrenn {

namespace {

// Null when no GameDataManager is running, so callers need a fallback for missing design data.
std::shared_ptr<QuestManagerData> Design()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->QuestManager() : nullptr;
}

RewardClaimSettings PassSettings(const char* title)
{
    RewardClaimSettings settings;
    settings.Title = title;
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Default;
    // The aliasing constructor with an empty owner makes a shared_ptr that points at the default
    // generator without owning it. Nothing is deleted when the settings go away, so the generator
    // has to outlive them.
    settings.Randomizer = std::shared_ptr<VelkoCore::IRandomizer>(std::shared_ptr<void>(), &VelkoCore::SeedRandom::Default());
    return settings;
}

// Returns a reference into the user record, so a push_back on it edits the record itself. The list
// may be absent, and callers emplace it before use.
std::optional<std::vector<std::int32_t>>& Collected(UserDataSaveData& user, PassTrack track)
{
    return track == PassTrack::Golden ? user.SlayerPassCollectedGoldRewards : user.SlayerPassCollectedFreeRewards;
}

// Returns a copy of the reward list. The golden track is personalised with the player's draws
// here, so a grant hands out the same skins and pets that IsClaimable checked.
std::vector<std::shared_ptr<IDropable>> Track(const PassSeason& season, const UserDataSaveData& user, PassTrack track)
{
    if (track == PassTrack::Free) {
        return season.FreePassRewards;
    }
    const std::optional<SlayerPassRandomData> draws = PassRules::RandomData(user);
    return season.GetGoldenPassRewards(draws ? &*draws : nullptr);
}

}  // namespace

bool PassClaims::Claim(PassTrack track, std::int32_t index, Action granted)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    if (!user || !season || !PassRules::IsClaimable(*user, track, index)) {
        return false;
    }
    // IsClaimable has already rejected negative indices, indices past the end of this list and
    // empty slots, which is why the element is taken without another check.
    const std::shared_ptr<IDropable> drop = Track(*season, *user, track)[static_cast<std::size_t>(index)];
    auto& collected = Collected(*user, track);
    if (!collected) collected.emplace();
    collected->push_back(index);
    save.StoreUserRecord();
    // Captures the action by value because the grant may report back after this call has returned.
    // The test is needed since the default action is empty and calling an empty std::function
    // throws.
    RewardMenu::Action done = [granted] {
        if (granted) granted();
    };
    RewardMenu::TryClaimReward(PassSettings("Pass Reward"), {drop}, done, done);
    return true;
}

// With level 2, free rewards A, none, C and index 0 already collected, indices 1 and 2 are
// recorded, C alone is granted and the result is 2. Empty slots therefore count in the result
// although they add no drop.
std::int32_t PassClaims::ClaimAll(Action granted)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    if (!user || !season) {
        return 0;
    }
    const std::int32_t level = save.GetCurrentPassLevel(user.get());
    std::vector<std::shared_ptr<IDropable>> drops;
    std::int32_t claimed = 0;
    for (const PassTrack track : {PassTrack::Free, PassTrack::Golden}) {
        // A locked golden track is passed over without recording anything, so its reached tiers
        // remain collectable after a later unlock.
        if (track == PassTrack::Golden && !user->SlayerPassUnlocked) {
            continue;
        }
        const std::vector<std::shared_ptr<IDropable>> rewards = Track(*season, *user, track);
        auto& collected = Collected(*user, track);
        if (!collected) collected.emplace();
        // The level is inclusive and index 0 takes part. The size test covers a track that has
        // fewer slots than the player has levels.
        for (std::int32_t i = 0; i <= level && static_cast<std::size_t>(i) < rewards.size(); ++i) {
            if (std::find(collected->begin(), collected->end(), i) != collected->end()) {
                continue;
            }
            if (rewards[static_cast<std::size_t>(i)]) {
                drops.push_back(rewards[static_cast<std::size_t>(i)]);
            }
            collected->push_back(i);
            ++claimed;
        }
    }
    save.StoreUserRecord();
    RewardMenu::Action done = [granted] {
        if (granted) granted();
    };
    RewardMenu::TryClaimReward(PassSettings("Pass Rewards"), IDropableExtensions::MergeObjectsTogether(drops, false),
        done, done);
    return claimed;
}

std::int32_t PassClaims::MaxSkip()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    // With a maximum of 30, tier 28 gives 2, and tier 30 gives 1 rather than 0.
    return std::max(save.MaxSeasonTier() - save.GetCurrentPassLevel(), 1);
}

void PassClaims::SkipTiers(std::int32_t tiers)
{
    const std::shared_ptr<QuestManagerData> design = Design();
    const std::int32_t per = design && design->RequiredPassPointsPerReward != 0 ? design->RequiredPassPointsPerReward : 1;
    // Whole multiples of the tier size leave the remainder inside the tier unchanged: with 100
    // points per tier, 3 tiers add 300 points. A negative count adds 0.
    PlayerSaveData::Instance().AddPassExperience(std::max(tiers, 0) * per);
}

bool PassClaims::Restart()
{
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    if (!season) {
        return false;
    }
    PlayerSaveData::Instance().ResetSlayerPass(season->Season, false);
    return true;
}

void PassClaims::Unlock()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) {
        return;
    }
    user->SlayerPassUnlocked = true;
    user->SlayerPassUnlockedAnyTime = true;
    save.StoreUserRecord();
    save.SaveDirtyData();
}

bool PassClaims::IsPassProduct(const ShopProductData& product)
{
    const std::shared_ptr<QuestManagerData> design = Design();
    if (!design || !design->SlayerPassShopProduct) {
        return false;
    }
    const ShopProductData& pass = *design->SlayerPassShopProduct;
    // The address comparison recognises the design record even when it has no product id. Two
    // different records that both lack an id do not match.
    return &pass == &product || (pass.ProductId && product.ProductId && *pass.ProductId == *product.ProductId);
}

engine::EventSubscription PassClaims::WatchPurchases()
{
    return PlayerSaveData::Instance().ProductPurchaseEvent.Subscribe([](ShopProductData& product) {
        if (IsPassProduct(product)) Unlock();
    });
}

// Tier 3 of 12 gives 0.25, and tier 15 of 12 is clamped to 1.
float PassClaims::LevelBarValue(std::int32_t tier, std::int32_t tierAmount)
{
    if (tierAmount <= 0) {
        return 1.0f;  // a season without tiers: nothing left to reach
    }
    return std::clamp(static_cast<float>(tier) / static_cast<float>(tierAmount), 0.0f, 1.0f);
}

}  // namespace Valdrenn
