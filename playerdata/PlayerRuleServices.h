// IPlayerRuleServices: what the player's spending, purchase, story and
// friends rules reach in subsystems that are not built yet: the reward claim of a bought product, the
// shop and friends screens, the chat channels, game sound, analytics, the
// story chapters and stage entries, feature unlocks and the repeat-count
// talents. Reached through Subsystem<IPlayerRuleServices>(); each default
// answers as the subsystem would while it is absent (nothing shown, nothing
// granted). The composition root installs the real one; tests
// install fakes with VelkoCore::ScopedSeam. Main thread only.
#pragma once

#include "platform/system/DateTime.h"
#include "ui/LevelUnlock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class FriendsDB;
class ShopProductData;

class IPlayerRuleServices {
public:
    using Action = std::function<void()>;
    using FriendRows = std::vector<std::shared_ptr<FriendsDB>>;

    virtual ~IPlayerRuleServices() = default;

    // RewardMenu.TryClaimReward for a bought product (default claim type):
    // `claimed` once its rewards are granted, `inventoryFull` when they went
    // to the mailbox instead. The default grants nothing and runs `claimed`.
    virtual void ClaimProductRewards(ShopProductData& product, Action claimed, Action inventoryFull)
    {
        (void)product, (void)inventoryFull;
        if (claimed) {
            claimed();
        }
    }
    // The shop screen's generated entries showing the product id: the first
    // of every tab gets the cooldown end, or its owned mark. Default: none.
    virtual void SetShopEntryCooldown(const std::string& productGuid, engine::DateTime end) { (void)productGuid, (void)end; }
    virtual void SetShopEntryOwned(const std::string& productGuid) { (void)productGuid; }
    // One more real-money purchase on the signed-in user record; default none.
    virtual void AddReceipt() {}

    // Pauses or resumes all game sound (while an advert plays).
    virtual void SetSoundPaused(bool paused) { (void)paused; }

    // AnalyticsManager.SubmitEvent without parameters of its own.
    virtual void SubmitAnalyticsEvent(const std::string& name) { (void)name; }

    // FriendsMenu.FriendList: none before the first fetch. The default keeps
    // the list here.
    virtual std::optional<FriendRows> FriendList() { return _friendList; }
    virtual void SetFriendList(std::optional<FriendRows> rows) { _friendList = std::move(rows); }
    // ChatMenu.GenerateSquadChannel.
    virtual void GenerateSquadChannel(std::int32_t squadId) { (void)squadId; }

    // The story chapters of the level design (LevelManagerData.Chapters);
    // default none.
    virtual std::int32_t StoryChapterCount() { return 0; }
    // The unlock rule of the first arena stage entry
    // (LevelManagerData.StageSelectDatas); default none.
    virtual std::optional<LevelUnlock> ArenaStageUnlock() { return std::nullopt; }
    // The summed integer Amount of the player's spent repeat-count utility
    // talents (IncreaseGPSAmountTalentAction), points read afresh; 0 when
    // the player owns none. In PlayerRuleServices.cpp.
    virtual std::int32_t RepeatCountTalentAmount();

private:
    std::optional<FriendRows> _friendList;
};

}  // namespace Valdrenn
