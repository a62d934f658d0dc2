// GameManager's game-wide services: chat role and hub sends, squad
// progression, experience boosts, the arena damage tier, resource unloading
// and the version number.
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/GameStatistics.h"
#include "dimensions/DimensionData.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "framework/DateTimeExtensions.h"
#include "framework/JsonExtensions.h"
#include "framework/RESTPost.h"
#include "framework/VelkoPair.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace Valdrenn {

using HalvaneWebAPIShared::Dto::UserRole;

namespace {
// Looks the group up afresh on each call. Callers hold the returned pointer while they read from
// it and treat null as having no configuration.
std::shared_ptr<const GameManagerData::GameGroup> LiveGameGroup()
{
    return GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
}
} // namespace

// The account role decides first: "Developer" wins outright, and only "Member" can be raised by
// what the player owns. Skins are tried before shop purchases, so a member with both is a
// GoldFounder. No user, or any other role text, ends as Member.
UserRole GameManager::GetChatRole() const
{
    const std::string role = _user ? _user->role : std::string();
    if (role == "Developer") {
        return UserRole::Developer;
    }
    if (role == "Member") {
        const PlayerSaveData& save = PlayerSaveData::Instance();
        for (int skin : {5, 4, 3}) {
            if (save.HasSkin(skin)) {
                return UserRole::GoldFounder;
            }
        }
        const std::vector<std::string> bought = save.LimitedShopPurchases();
        if (std::find(bought.begin(), bought.end(), "1af9da64") != bought.end()) {
            return UserRole::Supporter;
        }
    }
    return UserRole::Member;
}

// A missing and an empty channel both use the plain event; channel "trade" gives
// "client-chat-trade".
void GameManager::SendChatMessage(const std::optional<std::string>& channel, const std::string& chatMessage)
{
    // GetChatRole reads skins and purchases from the save data, so a message sent before the load
    // is dropped without notice.
    if (!SaveDataLoaded()) {
        return;
    }
    const std::string eventName = !channel || channel->empty() ? std::string("client-chat") : "client-chat-" + *channel;
    HalvaneWebAPIShared::Websocket::WSChatData data;
    data.ChatData = HalvaneWebAPIShared::Websocket::WSChat{chatMessage, std::nullopt, GetChatRole()};
    Subsystem<IGameHub>().SendChatMessage(eventName, data);
}

// Passes an empty callback, so the sender learns nothing of the answer;
// SubmitDimensionLeaderboardGet is the variant that takes one.
void GameManager::SendGameSync(const HalvaneWebAPIShared::Websocket::WSGameSync& gameSync)
{
    if (SaveDataLoaded()) {
        Subsystem<IGameHub>().SendGameSync(gameSync, nullptr);
    }
}

// The headless client is a player build, never the editor, so the editor
// switch AllowPullDataInEditor does not gate these sends.
void GameManager::SendBlueprintPull(const Blueprint* blueprint)
{
    // The null test must stay ahead of the Rarity read. Blueprints below or beside Mythic are
    // ignored silently.
    if (blueprint != nullptr && SaveDataLoaded() && blueprint->Rarity == Rarities::Mythic) {
        Subsystem<IGameHub>().SendBlueprintPull(blueprint->InternalBlueprintId);
    }
}

// Only pullType 0 is limited to Mythic items; with any other value an item of any rarity is sent.
// The null test comes before the rarity test because that one reads the item.
void GameManager::SendItemDataPull(const ItemData* itemData, int pullType)
{
    if (!SaveDataLoaded() || itemData == nullptr || (pullType == 0 && itemData->Rarity != Rarities::Mythic)) {
        return;
    }
    // The item record carries no derived data yet, so there is nothing to
    // refresh before it is written.
    Subsystem<IGameHub>().SendItemDataPull(VelkoCore::JsonExtensions::SerializeToJsonBase64(*itemData), pullType);
}

void GameManager::SubmitDimensionLeaderboardGet(std::optional<int> leaderboardId,
    std::function<void(const HalvaneWebAPIShared::Websocket::WSGameSync&)> callback)
{
    using namespace HalvaneWebAPIShared::Websocket;
    WSGameSync sync("client-command-dimension-leaderboard-get", std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{}));
    // With an id, say 7, Data carries a JSON entry in which only Id was set here; without one,
    // Data stays as the constructor left it.
    if (leaderboardId) {
        WSDimensionLeaderboardSubmitEntry entry;
        entry.Id = *leaderboardId;
        sync.Data = VelkoCore::JsonExtensions::SerializeToJson(entry);
    }
    Subsystem<IGameHub>().SendGameSync(sync, std::move(callback));
}

// Only a won run of a non-empty dimension is submitted, which is why Victory can be set to a
// constant below.
void GameManager::SubmitDimensionUpdate(const DimensionData* dimension, const GameStatistics& stats, bool victory)
{
    if (dimension == nullptr || dimension->IsEmpty(false) || !victory) {
        return;
    }
    HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardSubmitEntry entry;
    entry.Level = dimension->GetEvaluatedDimensionLevel(false);
    entry.Victory = true;
    entry.Rarity = static_cast<std::int32_t>(dimension->Rarity);
    entry.CompletionTime = stats.CombatTime;
    entry.DimensionData = VelkoCore::JsonExtensions::SerializeToJson(*dimension);
    Subsystem<IGameHub>().SendDimensionLeaderboardUpdate(entry);
}

void GameManager::SubmitSquadDimensionUpdate(const DimensionData* dimension, const GameStatistics& stats, bool victory)
{
    if (dimension == nullptr || dimension->IsEmpty(false) || !victory) {
        return;
    }
    // Hands over plain numbers instead of the dimension and stats, so the routine does not need
    // either object to stay alive while it waits for the server.
    StartCoroutine(SquadProgressionRoutine(dimension->GetEvaluatedDimensionLevel(false), dimension->Level, stats.CombatTime));
}

// Checks membership, posts the cleared level and time, then fetches the squad again to see whether
// the level rose. Each wait must finish before the next step reads its result.
engine::Routine GameManager::SquadProgressionRoutine(int dimensionLevel, int storedLevel, float combatTime)
{
    auto toast = [](const std::string& text) { Subsystem<IGameScreens>().ShowNotification(text, 4.0f); };
    ISquadService& squads = Subsystem<ISquadService>();
    std::optional<ISquadService::SquadInfo> squad;
    // The callback writes to a local of this coroutine, which stays alive across the wait. The
    // cached squad is enough here, as only membership is checked.
    co_yield squads.GetSquad(true, [&squad](std::optional<ISquadService::SquadInfo> s) { squad = std::move(s); });
    if (!squad || !squad->HasSquadInfo) {
        toast("You are not in a squad...");
        co_return;
    }
    VelkoCore::Json cparam = VelkoCore::Json::object();
    cparam["progression"] = std::to_string(dimensionLevel);
    cparam["clear_time"] = engine::FormatNumber(combatTime);
    // Starts at 0, and a missing answer is also turned into 0, so both fall under the failure test
    // below.
    std::int64_t result = 0;
    {
        VelkoCore::RESTPost<std::int64_t> request("v2/user/squad/update_progression", {{std::string("cparam"), cparam.dump()}},
            [&result](std::optional<std::int64_t> answer) { result = answer.value_or(0); });
        co_yield request;
    }
    if (result < 1) {
        toast("Failed to upgrade squad progression.");
        co_return;
    }
    std::optional<ISquadService::SquadInfo> refreshed;
    // The cache is bypassed because a cached squad could still hold the level from before the
    // post.
    co_yield Subsystem<ISquadService>().GetSquad(
        false, [&refreshed](std::optional<ISquadService::SquadInfo> s) { refreshed = std::move(s); });
    if (refreshed && refreshed->HasSquadInfo) {
        // Without a progression the stored level stands in for it, so the comparison fails and no
        // toast appears. With stored level 12, a refreshed 13 is announced and a refreshed 12 is
        // not.
        const int progression = refreshed->Progression.value_or(storedLevel);
        if (storedLevel < progression) {
            toast(fmt::format("Squad Mission level advanced to <color=yellow>{0}</color>!", progression));
        }
    }
}

// Builds the three days that end at the coming Monday. For Saturday 15:00 the date part is
// Saturday, so the window runs from Friday 00:00 to Monday 00:00. On a Wednesday it gives the
// window still ahead, which does not contain the given time.
DateTimeRange GameManager::WeekendWindow(const engine::DateTime& serverTime)
{
    const engine::DateTime monday =
        VelkoCore::DateTimeExtensions::NowOrNext(serverTime.Date(), true, engine::DayOfWeek::Monday);
    DateTimeRange window;
    window.WithYear = true;
    window.SetTimeStart(monday.AddDays(-3));
    window.SetTimeEnd(monday);
    return window;
}

// Returns the bonus part only, without the base of 1. Running boosts add up: two overlapping dates
// of 0.5 and 0.25 plus a weekend of 0.5 give 1.25.
float GameManager::GetExperienceBoostFromEvent() const
{
    auto game = LiveGameGroup();
    if (!game) {
        return 0.0f;
    }
    float result = 0.0f;
    for (const auto& pair : game->ExperienceBoostDates) {
        if (pair.Key.InBetweenServerTime()) {
            result += pair.Value;
        }
    }
    if (game->ExperienceBoostWeekend > 0 && WeekendWindow(::VelkoTime::CurrentServerTime()).InBetweenServerTime()) {
        result += game->ExperienceBoostWeekend;
    }
    return result;
}

// Gives the time left on the boost that ends last: with 10 and 45 minutes left the answer is 45.
// TimeSpan::MinValue means that nothing is running or the save data is not loaded, so callers must
// test for it before showing a duration.
engine::TimeSpan GameManager::GetExperienceBoostRemainingTime(bool eventBonus) const
{
    engine::TimeSpan result = engine::TimeSpan::MinValue();
    if (!SaveDataLoaded()) {
        return result;
    }
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    auto consider = [&result](engine::TimeSpan candidate) {
        // The test against zero is needed because result starts at the minimum, which even an
        // expired, negative span would beat.
        if (candidate > result && candidate > engine::TimeSpan::Zero()) {
            result = candidate;
        }
    };
    if (eventBonus) {
        auto game = LiveGameGroup();
        if (game) {
            for (const auto& pair : game->ExperienceBoostDates) {
                if (pair.Key.InBetween(now)) {
                    consider(pair.Key.GetTimeEnd() - now);
                }
            }
            if (game->ExperienceBoostWeekend > 0) {
                const DateTimeRange weekend = WeekendWindow(now);
                if (weekend.InBetween(now)) {
                    consider(weekend.GetTimeEnd() - now);
                }
            }
        }
    } else {
        for (const auto& [boostId, endTicks] : PlayerSaveData::Instance().PlayerExperienceBoosts()) {
            (void)boostId;
            // An expired boost yields a zero or negative span here, which consider drops.
            consider(engine::TimeSpan(endTicks - now.Ticks()));
        }
    }
    return result;
}

// Sources are added, not multiplied: an event of 0.5, a player boost of 0.25 and a squad bonus of
// 10 percent give 1.85. Before the save data is loaded the neutral 1 is returned.
float GameManager::GetExperienceBoostMultiplier(bool fromEvent, bool fromPlayerBoost, bool includeSquadBonus) const
{
    if (!SaveDataLoaded()) {
        return 1.0f;
    }
    float result = 1.0f;
    if (fromEvent) {
        result += GetExperienceBoostFromEvent();
    }
    if (fromPlayerBoost) {
        auto game = LiveGameGroup();
        const std::int64_t now = ::VelkoTime::CurrentServerTime().Ticks();
        for (const auto& [boostId, endTicks] : PlayerSaveData::Instance().PlayerExperienceBoosts()) {
            // A boost ending exactly now already counts as over. Without the live group its value
            // cannot be looked up, so it adds nothing.
            if (endTicks <= now || !game) {
                continue;
            }
            for (const XPBoostSaveData& data : game->ExperienceBoostDatas) {
                if (data.XpBoostId == boostId) {
                    result += data.XpBoostValue;
                    // The first record with the id counts, so a duplicate cannot add its value
                    // twice; an unknown id adds nothing.
                    break;
                }
            }
        }
    }
    if (includeSquadBonus) {
        result += Subsystem<ISquadService>().TotalSquadBonus() / 100.0f;
    }
    return result;
}

// Picks the last tier whose key is not above the time. The pairs must be sorted by ascending key,
// since the loop stops at the first larger one. With keys 0, 60 and 120, both 60 and 90 select the
// tier at 60. An empty list, or a time before the first key, gives none.
std::optional<std::pair<float, float>> GameManager::ArenaDamageMultiplierTier(
    const std::vector<VelkoCore::VelkoPair<float, float>>& pairs, float time)
{
    std::optional<std::pair<float, float>> result;
    for (const auto& pair : pairs) {
        if (pair.Key > time) {
            break;
        }
        result = std::make_pair(pair.Key, pair.Value);
    }
    return result;
}

std::optional<std::pair<float, float>> GameManager::GetArenaDamageMultiplierTier(float time) const
{
    auto game = LiveGameGroup();
    return game ? ArenaDamageMultiplierTier(game->ArenaDamageMultiplierPairs, time) : std::nullopt;
}

void GameManager::UnloadUnusedResources(bool unloadAssets, bool doGC)
{
    // The headless engine holds no unreferenced assets: the unload completes
    // at once and there is no collector to run.
    (void)doGC;
    if (unloadAssets) {
        engine::Debug::Log("Resources Unused Assets completed!");
    }
}

// Has no co_yield, so it ends in its first step; being a routine lets callers wait on it like any
// other.
engine::Routine GameManager::UnloadUnusedResourcesCoroutine()
{
    engine::Debug::Log("Resources Unused Assets completed!");
    co_return;
}

// Removes the single dot and reads the rest as one number: "1.25" becomes 125. Text with no dot or
// with several, such as "1.2.3", gives 0, the value for every failure.
int GameManager::ToAndroidVersion(std::string_view bundleVersion)
{
    const std::size_t dot = bundleVersion.find('.');
    if (dot == std::string_view::npos || bundleVersion.find('.', dot + 1) != std::string_view::npos) {
        return 0;
    }
    const std::string joined = std::string(bundleVersion.substr(0, dot)) + std::string(bundleVersion.substr(dot + 1));
    int value = 0;
    const auto [end, error] = std::from_chars(joined.data(), joined.data() + joined.size(), value);
    // from_chars stops quietly at the first character that is not part of the number, so the end
    // must be compared too: "1.2b" would otherwise pass as 12. A number too large for int reports
    // an error and also gives 0.
    if (joined.empty() || error != std::errc() || end != joined.data() + joined.size()) {
        return 0;
    }
    return value;
}

}  // namespace Valdrenn
