// The records that travel over the hub as JSON, with the names below: the
// game manager builds and reads them, the hub module carries them, the dev
// server's hub writes and reads the same forms. Five of them compare by value
// (chat texts, chat entries, blueprint and item announcements, world-map
// events); the others have no equality.
#pragma once

#include "webapi/Dto/UserRole.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace HalvaneWebAPIShared::Websocket {

using HalvaneWebAPIShared::Dto::UserRole;

// Why an item is shown in chat.
enum class ItemPullType : std::int32_t { Receive = 0, PowerUp = 1 };
BOOST_DESCRIBE_ENUM(ItemPullType, Receive, PowerUp)

// Hash helpers of the value records: member hashes folded as h * 397 ^ next,
// wrapping in 32 bits; a member that is none hashes to 0.
std::int32_t HubHash(const std::optional<std::string>& text);
std::int32_t HubHash(const std::optional<engine::DateTime>& time);
constexpr std::int32_t HubHashFold(std::int32_t hash, std::int32_t next)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) * 397u) ^ next;
}

// Reads `text` into `out` (of type `type`) leaving nulls and absent members at
// their defaults; malformed JSON or a wrong shape throws the reader's error.
void ReadHubData(const std::string& text, void* out, const engine::serializer::TypeOps& type);

// The result of sign-in on the hub (carried by no method of this client).
struct WSAuth {
    bool Result = false;
};
BOOST_DESCRIBE_STRUCT(WSAuth, (), (Result))
inline void DescribeMarks(engine::serializer::Marks<WSAuth>& m) { m["Result"].JsonProperty("result"); }

// A game-sync message: its kind, its targets and the JSON of a further record.
struct WSGameSync {
    std::optional<std::string> SyncType;
    bool IgnoreSyncSender = false;
    std::vector<std::int32_t> UserIds;
    std::vector<std::string> UserNames;
    std::optional<std::string> Data;

    WSGameSync() = default;
    WSGameSync(std::string syncType, std::optional<std::vector<std::int32_t>> ids)
        : SyncType(std::move(syncType)), UserIds(ids.value_or(std::vector<std::int32_t>{})) {}
    WSGameSync(std::string syncType, std::optional<std::vector<std::string>> names)
        : SyncType(std::move(syncType)), UserNames(names.value_or(std::vector<std::string>{})) {}

    // None when there is no data or when it is not valid JSON for T: a
    // callback that reads an answer gets none for a bad one, never an error.
    template <class T>
    std::optional<T> GetDataAs() const noexcept
    {
        try {
            return ReadDataAs<T>();
        } catch (...) {
            return std::nullopt;
        }
    }
    // As GetDataAs, but data that is not valid JSON for T throws the reader's
    // error (for the server, which refuses such a message).
    template <class T>
    std::optional<T> ReadDataAs() const
    {
        if (!Data) return std::nullopt;
        T value{};
        ReadHubData(*Data, &value, engine::serializer::TypeOf<T>());
        return value;
    }
};
BOOST_DESCRIBE_STRUCT(WSGameSync, (), (SyncType, IgnoreSyncSender, UserIds, UserNames, Data))
inline void DescribeMarks(engine::serializer::Marks<WSGameSync>& m)
{
    m["SyncType"].JsonProperty("st");
    m["IgnoreSyncSender"].JsonProperty("is");
    m["UserIds"].JsonProperty("ids");
    m["UserNames"].JsonProperty("un");
    m["Data"].JsonProperty("data");
}

// A chat text.
struct WSChat {
    std::optional<std::string> Message;
    std::optional<std::string> TranslatedMessage;
    UserRole Role = UserRole::Member;

    // The translation when there is one, else the message.
    const std::optional<std::string>& GetMessage() const
    {
        return TranslatedMessage && !TranslatedMessage->empty() ? TranslatedMessage : Message;
    }
    friend bool operator==(const WSChat&, const WSChat&) = default;
    std::int32_t GetHashCode() const
    {
        return HubHashFold(HubHashFold(HubHash(Message), HubHash(TranslatedMessage)), static_cast<std::int32_t>(Role));
    }
};
BOOST_DESCRIBE_STRUCT(WSChat, (), (Message, TranslatedMessage, Role))
inline void DescribeMarks(engine::serializer::Marks<WSChat>& m)
{
    m["Message"].JsonProperty("message");
    m["TranslatedMessage"].JsonProperty("translated");
    m["Role"].JsonProperty("role");
}

// A blueprint shown in chat.
struct WSBlueprint {
    std::int32_t BlueprintId = 0;
    UserRole Role = UserRole::Member;

    friend bool operator==(const WSBlueprint&, const WSBlueprint&) = default;
    std::int32_t GetHashCode() const { return HubHashFold(BlueprintId, static_cast<std::int32_t>(Role)); }
};
BOOST_DESCRIBE_STRUCT(WSBlueprint, (), (BlueprintId, Role))
inline void DescribeMarks(engine::serializer::Marks<WSBlueprint>& m)
{
    m["BlueprintId"].JsonProperty("bp_id");
    m["Role"].JsonProperty("role");
}

// An item shown in chat: the Base64 of the item's JSON.
struct WSItemData {
    std::optional<std::string> ItemData;
    UserRole Role = UserRole::Member;
    ItemPullType PullType = ItemPullType::Receive;

    friend bool operator==(const WSItemData&, const WSItemData&) = default;
    std::int32_t GetHashCode() const
    {
        return HubHashFold(HubHashFold(HubHash(ItemData), static_cast<std::int32_t>(Role)),
            static_cast<std::int32_t>(PullType));
    }
};
BOOST_DESCRIBE_STRUCT(WSItemData, (), (ItemData, Role, PullType))
inline void DescribeMarks(engine::serializer::Marks<WSItemData>& m)
{
    m["ItemData"].JsonProperty("item_data");
    m["Role"].JsonProperty("role");
    m["PullType"].JsonProperty("pull_type");
}

// One chat-channel entry: a text, a blueprint or an item announcement.
struct WSChatData {
    std::optional<std::string> Evt;
    std::int32_t ChatId = 0;
    std::optional<WSChat> ChatData;
    std::optional<WSBlueprint> BlueprintData;
    std::optional<WSItemData> ItemData;
    std::optional<std::string> Sender;
    std::optional<engine::DateTime> Time;

    // Channel, chat id and item are not compared: the same entry read from
    // two channels or given a server id later is still the same entry.
    friend bool operator==(const WSChatData& a, const WSChatData& b)
    {
        return a.ChatData == b.ChatData && a.BlueprintData == b.BlueprintData && a.Sender == b.Sender
            && a.Time == b.Time;
    }
    std::int32_t GetHashCode() const
    {
        std::int32_t h = ChatData ? ChatData->GetHashCode() : 0;
        h = HubHashFold(h, BlueprintData ? BlueprintData->GetHashCode() : 0);
        h = HubHashFold(h, HubHash(Sender));
        return HubHashFold(h, HubHash(Time));
    }
};
BOOST_DESCRIBE_STRUCT(WSChatData, (), (Evt, ChatId, ChatData, BlueprintData, ItemData, Sender, Time))
inline void DescribeMarks(engine::serializer::Marks<WSChatData>& m)
{
    m["Evt"].JsonProperty("event");
    m["ChatId"].JsonProperty("chat_id");
    m["ChatData"].JsonProperty("chat_data");
    m["BlueprintData"].JsonProperty("bp_data");
    m["ItemData"].JsonProperty("item_data");
    m["Sender"].JsonProperty("sender");
    m["Time"].JsonProperty("time");
}

// One entry of a chat history list.
struct WSChatHistory {
    std::optional<WSChatData> Data;
};
BOOST_DESCRIBE_STRUCT(WSChatHistory, (), (Data))
inline void DescribeMarks(engine::serializer::Marks<WSChatHistory>& m) { m["Data"].JsonProperty("data"); }

// A dimension result, also the request for one player's leaderboard entry.
struct WSDimensionLeaderboardSubmitEntry {
    std::int32_t Id = 0;
    std::int32_t Level = 0;
    std::int32_t Rarity = 0;
    bool Victory = false;
    float CompletionTime = 0;
    std::optional<std::string> DimensionData;
};
BOOST_DESCRIBE_STRUCT(WSDimensionLeaderboardSubmitEntry, (), (Id, Level, Rarity, Victory, CompletionTime, DimensionData))
inline void DescribeMarks(engine::serializer::Marks<WSDimensionLeaderboardSubmitEntry>& m)
{
    m["Id"].JsonProperty("id");
    m["Level"].JsonProperty("lvl");
    m["Rarity"].JsonProperty("rar");
    m["Victory"].JsonProperty("victory");
    m["CompletionTime"].JsonProperty("time");
    m["DimensionData"].JsonProperty("dd");
}

// One dimension leaderboard row.
struct WSDimensionLeaderboardEntry {
    std::int32_t Id = 0;
    std::int32_t UserId = 0;
    std::int32_t Level = 0;
    float CompletionTime = 0;
    std::int32_t Rank = 0;
    std::optional<std::string> Name;
};
BOOST_DESCRIBE_STRUCT(WSDimensionLeaderboardEntry, (), (Id, UserId, Level, CompletionTime, Rank, Name))
inline void DescribeMarks(engine::serializer::Marks<WSDimensionLeaderboardEntry>& m)
{
    m["Id"].JsonProperty("id");
    m["UserId"].JsonProperty("user_id");
    m["Level"].JsonProperty("lvl");
    m["CompletionTime"].JsonProperty("time");
    m["Rank"].JsonProperty("place");
    m["Name"].JsonProperty("name");
}

// A dimension leaderboard: its rows and the player's own row.
struct WSDimensionLeaderboardData {
    std::optional<std::vector<WSDimensionLeaderboardEntry>> Data;
    std::optional<WSDimensionLeaderboardEntry> MyData;
};
BOOST_DESCRIBE_STRUCT(WSDimensionLeaderboardData, (), (Data, MyData))
inline void DescribeMarks(engine::serializer::Marks<WSDimensionLeaderboardData>& m)
{
    m["Data"].JsonProperty("data");
    m["MyData"].JsonProperty("my_data");
}

// One world-map event instance; `Data` is the JSON of its node list.
struct WSWorldMapEvent {
    std::int32_t Id = 0;
    std::optional<engine::DateTime> EventStartTime;
    std::int32_t EventId = 0;
    std::int32_t RegionId = 0;
    std::optional<std::string> Data;
    bool EditorEvent = false;

    // The editor mark is not compared; the region is compared but not hashed.
    friend bool operator==(const WSWorldMapEvent& a, const WSWorldMapEvent& b)
    {
        return a.Id == b.Id && a.EventStartTime == b.EventStartTime && a.EventId == b.EventId
            && a.RegionId == b.RegionId && a.Data == b.Data;
    }
    std::int32_t GetHashCode() const
    {
        std::int32_t h = HubHashFold(Id, HubHash(EventStartTime));
        h = HubHashFold(h, EventId);
        return HubHashFold(h, HubHash(Data));
    }
    std::string ToString() const;
};
BOOST_DESCRIBE_STRUCT(WSWorldMapEvent, (), (Id, EventStartTime, EventId, RegionId, Data, EditorEvent))
inline void DescribeMarks(engine::serializer::Marks<WSWorldMapEvent>& m)
{
    m.Record().tableName = "game_worldmap_event";
    m["Id"].JsonProperty("id");
    m["EventStartTime"].JsonProperty("event_start_time");
    m["EventId"].JsonProperty("event_id");
    m["RegionId"].JsonProperty("region_id");
    m["Data"].JsonProperty("data");
    m["EditorEvent"].JsonProperty("editor_event");
}

struct WSWorldMapEventNode {
    std::int32_t NodeId = 0;
    std::int32_t NodeProgress = 0;
    std::int32_t TargetNodeProgress = 0;
};
BOOST_DESCRIBE_STRUCT(WSWorldMapEventNode, (), (NodeId, NodeProgress, TargetNodeProgress))
inline void DescribeMarks(engine::serializer::Marks<WSWorldMapEventNode>& m)
{
    m["NodeId"].JsonProperty("node_id");
    m["NodeProgress"].JsonProperty("node_progress");
    m["TargetNodeProgress"].JsonProperty("target_node_progress");
}

struct WSWorldMapEventLeaderboardEntry {
    std::int32_t UserId = 0;
    std::int32_t Rating = 0;
    std::int32_t Rank = 0;
    std::optional<std::string> Name;
};
BOOST_DESCRIBE_STRUCT(WSWorldMapEventLeaderboardEntry, (), (UserId, Rating, Rank, Name))
inline void DescribeMarks(engine::serializer::Marks<WSWorldMapEventLeaderboardEntry>& m)
{
    m["UserId"].JsonProperty("user_id");
    m["Rating"].JsonProperty("rating");
    m["Rank"].JsonProperty("place");
    m["Name"].JsonProperty("name");
}

struct WSWorldMapEventLeaderboardData {
    std::int32_t Id = 0;
    std::optional<std::vector<WSWorldMapEventLeaderboardEntry>> Data;
    std::optional<WSWorldMapEventLeaderboardEntry> MyData;
};
BOOST_DESCRIBE_STRUCT(WSWorldMapEventLeaderboardData, (), (Id, Data, MyData))
inline void DescribeMarks(engine::serializer::Marks<WSWorldMapEventLeaderboardData>& m)
{
    m["Id"].JsonProperty("id");
    m["Data"].JsonProperty("data");
    m["MyData"].JsonProperty("my_data");
}

struct WSWorldMapEventLeaderboardSubmitEntry {
    std::int32_t Id = 0;
    std::int32_t NodeIndex = 0;
    bool Victory = false;
    std::int32_t StageLevel = 0;
    std::int32_t Difficulty = 0;
};
BOOST_DESCRIBE_STRUCT(WSWorldMapEventLeaderboardSubmitEntry, (), (Id, NodeIndex, Victory, StageLevel, Difficulty))
inline void DescribeMarks(engine::serializer::Marks<WSWorldMapEventLeaderboardSubmitEntry>& m)
{
    m["Id"].JsonProperty("id");
    m["NodeIndex"].JsonProperty("node_index");
    m["Victory"].JsonProperty("victory");
    m["StageLevel"].JsonProperty("stage_level");
    m["Difficulty"].JsonProperty("difficulty");
}

struct WSWorldMapEventScoreData {
    std::int32_t Id = 0;
    std::int32_t PlayerProgress = 0;
    std::int32_t NodeProgress = 0;
    std::int32_t TotalEventProgress = 0;
    std::vector<std::int32_t> RewardClaimed;
};
BOOST_DESCRIBE_STRUCT(WSWorldMapEventScoreData, (), (Id, PlayerProgress, NodeProgress, TotalEventProgress, RewardClaimed))
inline void DescribeMarks(engine::serializer::Marks<WSWorldMapEventScoreData>& m)
{
    m["Id"].JsonProperty("id");
    m["PlayerProgress"].JsonProperty("player_progress");
    m["NodeProgress"].JsonProperty("node_progress");
    m["TotalEventProgress"].JsonProperty("total_event_progress");
    m["RewardClaimed"].JsonProperty("reward_claimed");
}

}  // namespace HalvaneWebAPIShared::Websocket
