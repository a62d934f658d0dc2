// The JSON forms of the shared records, byte for byte: client and dev server
// both write and read them, so a change here changes the wire.
#include "webapi/Dto/PatchInfo.h"
#include "webapi/Dto/VelkoBaseUserData.h"
#include "webapi/Websocket/WSRecords.h"

#include <gtest/gtest.h>

namespace {

using namespace HalvaneWebAPIShared::Dto;
using namespace HalvaneWebAPIShared::Websocket;
using engine::DateTime;
using engine::DateTimeKind;
using engine::serializer::FromJson;
using engine::serializer::Json;
using engine::serializer::JsonOptions;
using engine::serializer::ToJson;

JsonOptions ServerAnswer()
{
    JsonOptions options;
    options.fullDateFraction = true;
    return options;
}

TEST(TableEnvelope, WritesTheAnswerFormInWireOrder)
{
    VelkoBaseUserData stored;
    stored.Id = 3;
    stored.Data = R"({"Gold":1})";
    stored.Version = 2;
    stored.UpdatedAt = DateTime(2026, 1, 2, 3, 4, 5, DateTimeKind::Utc).AddTicks(1234567);
    stored.Hash = "0cc175b9c0f1b6a831c399e269772661";
    VelkoBaseUserData never;
    never.UpdatedAt = DateTime(0, DateTimeKind::Utc);
    never.Hash = "cfcd208495d565ef66e7dff9f98764da";
    const struct {
        const char* name;
        VelkoBaseUserData row;
        const char* wire;
    } cases[] = {
        {"stored row", stored,
            R"({"id":3,"data":"{\"Gold\":1}","version":2,"updated_at":"2026-01-02T03:04:05.1234567Z","hash":"0cc175b9c0f1b6a831c399e269772661"})"},
        {"no row yet", never,
            R"({"id":0,"data":null,"version":0,"updated_at":"0001-01-01T00:00:00.0000000Z","hash":"cfcd208495d565ef66e7dff9f98764da"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToJson(c.row, ServerAnswer()).dump(), c.wire);
        const auto back = FromJson<VelkoBaseUserData>(Json::parse(c.wire));
        EXPECT_EQ(back.Id, c.row.Id);
        EXPECT_EQ(back.Data, c.row.Data);
        EXPECT_EQ(back.Version, c.row.Version);
        EXPECT_EQ(back.UpdatedAt.Ticks(), c.row.UpdatedAt.Ticks());
        EXPECT_EQ(back.UpdatedAt.Kind(), DateTimeKind::Utc);
        EXPECT_EQ(back.Hash, c.row.Hash);
    }
}

TEST(TableEnvelope, TableRecordsCarryTheEnvelopeAndTheirTableName)
{
    const struct {
        const std::string& table;
        const char* expected;
    } cases[] = {
        {TableName<UserData>(), "user_data"},
        {TableName<UserMailbox>(), "user_mailbox"},
        {TableName<UserQuestData>(), "user_quest_data"},
        {TableName<UserGameEvent>(), "user_game_event"},
        {TableName<UserCraft>(), "user_craft"},
        {TableName<UserTalent>(), "user_talent"},
        {TableName<UserInventory>(), "user_inventory"},
        {TableName<UserDimension>(), "user_dimension"},
        {TableName<PatchInfo>(), "game"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.table, c.expected);
    UserData row;
    row.Version = 4;
    EXPECT_EQ(ToJson(row).dump(), R"({"id":0,"data":null,"version":4,"updated_at":"0001-01-01T00:00:00","hash":null})");
    EXPECT_TRUE(TableName<VelkoBaseUserData>().empty()) << "the envelope alone has no table";
}

TEST(PatchInfoRecord, DataIsLeftOutWhenNoneAndReadsBackAsNone)
{
    JsonOptions withoutNulls;
    withoutNulls.includeNull = false;
    PatchInfo info;
    info.type = "ArenaUIData";
    info.hash = -7;
    EXPECT_EQ(ToJson(info, withoutNulls).dump(), R"({"type":"ArenaUIData","hash":-7})");
    info.data = "eJw=";
    EXPECT_EQ(ToJson(info, withoutNulls).dump(), R"({"type":"ArenaUIData","hash":-7,"data":"eJw="})");
    const auto read = FromJson<PatchInfo>(Json::parse(R"({"type":"ShopUIData","hash":12})"));
    EXPECT_EQ(read.type, std::optional<std::string>("ShopUIData"));
    EXPECT_EQ(read.hash, 12);
    EXPECT_FALSE(read.data);
}

TEST(HubRecords, WriteTheirShortNames)
{
    WSGameSync sync("squad-kick", std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{4, 9}));
    sync.Data = "{}";
    EXPECT_EQ(ToJson(sync).dump(), R"({"st":"squad-kick","is":false,"ids":[4,9],"un":[],"data":"{}"})");

    WSChatData chat;
    chat.Evt = "message";
    chat.ChatId = 2;
    chat.ChatData = WSChat{std::string("hi"), std::nullopt, UserRole::GoldFounder};
    chat.Sender = "Ana";
    EXPECT_EQ(ToJson(chat).dump(),
        R"({"event":"message","chat_id":2,"chat_data":{"message":"hi","translated":null,"role":1002},"sender":"Ana","time":null})");
    const auto back = FromJson<WSChatData>(ToJson(chat));
    ASSERT_TRUE(back.ChatData);
    EXPECT_EQ(*back.ChatData, *chat.ChatData);
}

}  // namespace
