// IPlayerRuleServices: what the player's spending, purchase, story and
// friends rules reach in other subsystems: the reward claim of a bought
// product, the signed-in record's receipts, the
// chat channels, game sound, analytics, the friends list, the story
// chapters and stage entries and the repeat-count talents. Reached through
// Subsystem<IPlayerRuleServices>(). The defaults (PlayerRuleServices.cpp)
// are the game's own answers; tests install fakes with
// VelkoCore::ScopedSeam. Main thread only.
#pragma once

#include "playerdata/LevelUnlock.h"
#include "playerdata/Fwd.h"
#include "screens/shop/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace Valdrenn {

class FriendsDB;
class ShopProductData;

class IPlayerRuleServices {
public:
    // Every slot's default is the game library's own answer.
    static constexpr const char* AnsweredBy = "the game rules (claim road, shop screens, analytics, chat, level design)";

    using Action = std::function<void()>;
    using FriendRows = std::vector<std::shared_ptr<FriendsDB>>;

    virtual ~IPlayerRuleServices() = default;

    // RewardMenu.TryClaimReward for a bought product (default claim type):
    // `claimed` once its rewards are granted, `inventoryFull` when they went
    // to the mailbox instead (or the claim was refused). The default is the
    // claim road (RewardMenu::TryClaimReward).
    virtual void ClaimProductRewards(ShopProductData& product, Action claimed, Action inventoryFull);
    // One more real-money purchase on the signed-in user record (none before
    // a sign-in).
    virtual void AddReceipt();

    // Pauses or resumes all game sound (while an advert plays); the default
    // pauses the engine's audio listener.
    virtual void SetSoundPaused(bool paused);

    // AnalyticsManager.SubmitEvent without parameters of its own (the
    // default sends it there, as SubmitParameterEvent's does).
    virtual void SubmitAnalyticsEvent(const std::string& name);
    // AnalyticsManager.SubmitEvent with parameters (name, value), in order.
    using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;
    virtual void SubmitParameterEvent(const std::string& name, const AnalyticsParameters& parameters);
    // The same, with the player's balance of each listed currency kind
    // added by the analytics service ("user_<currency>").
    virtual void SubmitCurrencyEvent(const std::string& name, const AnalyticsParameters& parameters,
        const std::vector<std::type_index>& currencyTypes);

    // FriendsMenu.FriendList: none before the first fetch. The default keeps
    // the list here.
    virtual std::optional<FriendRows> FriendList() { return _friendList; }
    virtual void SetFriendList(std::optional<FriendRows> rows) { _friendList = std::move(rows); }
    // ChatMenu.GenerateSquadChannel.
    virtual void GenerateSquadChannel(std::int32_t squadId);

    // The story chapters of the level design (LevelManagerData.Chapters);
    // 0 without stage design data.
    virtual std::int32_t StoryChapterCount();
    // The unlock rule of the first arena entry of the stage-select tree
    // (LevelManagerData.StageSelectDatas, depth first); none without one.
    virtual std::optional<LevelUnlock> ArenaStageUnlock();
    // The summed integer Amount of the player's spent repeat-count utility
    // talents (IncreaseGPSAmountTalentAction), points read afresh; 0 when
    // the player owns none. In PlayerRuleServices.cpp.
    virtual std::int32_t RepeatCountTalentAmount();

private:
    std::optional<FriendRows> _friendList;
};

}  // namespace Valdrenn
