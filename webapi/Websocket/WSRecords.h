// The records that travel over the hub as JSON, with the names below: the
// game manager builds and reads them, the hub module carries them; the
// other hub records join them here.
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
};
BOOST_DESCRIBE_STRUCT(WSChat, (), (Message, TranslatedMessage, Role))
inline void DescribeMarks(engine::serializer::Marks<WSChat>& m)
{
    m["Message"].JsonProperty("message");
    m["TranslatedMessage"].JsonProperty("translated");
    m["Role"].JsonProperty("role");
}

// One chat-channel entry (here: a text message).
struct WSChatData {
    std::optional<std::string> Evt;
    std::int32_t ChatId = 0;
    std::optional<WSChat> ChatData;
    std::optional<std::string> Sender;
    std::optional<engine::DateTime> Time;
};
BOOST_DESCRIBE_STRUCT(WSChatData, (), (Evt, ChatId, ChatData, Sender, Time))
inline void DescribeMarks(engine::serializer::Marks<WSChatData>& m)
{
    m["Evt"].JsonProperty("event");
    m["ChatId"].JsonProperty("chat_id");
    m["ChatData"].JsonProperty("chat_data");
    m["Sender"].JsonProperty("sender");
    m["Time"].JsonProperty("time");
}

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

// Why an item is shown in chat.
enum class ItemPullType : std::int32_t { Receive = 0, PowerUp = 1 };

}  // namespace HalvaneWebAPIShared::Websocket
