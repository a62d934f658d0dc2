// The JSON forms of the shared records, byte for byte: client and dev server
// both write and read them, so a change here changes the wire.
#include "platform/serializer/Json.h"
#include "webapi/Dto/Arena.h"
#include "webapi/Dto/Leaderboards.h"
#include "webapi/Dto/PatchInfo.h"
#include "webapi/Dto/Squad.h"
#include "webapi/Dto/Translation.h"
#include "webapi/Dto/UserFriend.h"
#include "webapi/Dto/VelkoBaseUserData.h"
#include "webapi/Dto/VersionDto.h"
#include "webapi/Websocket/WSRecords.h"

#include <gtest/gtest.h>

#include <functional>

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
        {TableName<UserFriend>(), "user_friends"},
        {TableName<UserSquad>(), "user_squad"},
        {TableName<Squad>(), "squad"},
        {TableName<UserArena>(), "user_arena"},
        {TableName<ArenaBattle>(), "arena_battle"},
        {TableName<UserDimensionLeaderboard>(), "user_dimension_leaderboard"},
        {TableName<UserTranslate>(), "user_translate"},
        {TableName<UserTranslateVote>(), "user_translate_vote"},
        {TableName<VersionDto>(), "versions"},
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

TEST(SquadRecords, NamesAreReadFromTheirJsonNameOnly)
{
    const auto squad = FromJson<Squad>(Json::parse(
        R"({"id":4,"squad_data":{"pr":7,"emb":2},"names":["Ana","Bo"],"squad_member":[{"user_id":9,"lvl":3,"spu_a":true}]})"));
    EXPECT_EQ(squad.id, 4);
    ASSERT_TRUE(squad.squad_data);
    EXPECT_EQ(squad.squad_data->Progression, 7);
    EXPECT_EQ(squad.squad_data->Emblem, 2);
    EXPECT_EQ(squad.squad_names, std::optional<std::vector<std::string>>({"Ana", "Bo"}));
    ASSERT_TRUE(squad.squad_member);
    ASSERT_EQ(squad.squad_member->size(), 1u);
    EXPECT_EQ((*squad.squad_member)[0].Level, std::optional<std::int32_t>(3));
    EXPECT_EQ((*squad.squad_member)[0].SlayerPassUnlockedAnyTime, std::optional<bool>(true));
    EXPECT_FALSE(FromJson<Squad>(Json::parse(R"({"squad_names":["Ana"]})")).squad_names) << "only \"names\" is read";

    UserSquad row;
    row.squad_id = 4;
    EXPECT_EQ(ToJson(row).dump(), R"({"id":0,"data":null,"version":0,"updated_at":"0001-01-01T00:00:00","hash":null,)"
                                  R"("squad_id":4,"auto_find":null,"squad_info":null,"invite_list":null})");
}

TEST(SquadRecords, MemberEqualityAndHash)
{
    Squad::SquadMember a;
    a.UserId = 3;
    a.Level = 5;
    a.SlayerPassSeason = 2;
    a.SlayerPassUnlocked = true;
    a.SlayerPassUnlockedAnyTime = false;
    a.LastOnlineTime = DateTime(0x0000000100000002, DateTimeKind::Utc);
    // 3, then * 397 ^ 0 (no name), 5, 0 (no paragon level), 2, 1, 0, 1 ^ 2 (the time).
    EXPECT_EQ(a.GetHashCode(), -1517253434);
    EXPECT_EQ(engine::serializer::Hash(a), a.GetHashCode()) << "the record description keeps the own hash";
    EXPECT_EQ(Squad::SquadMember{}.GetHashCode(), 0);

    auto changed = [&a](const std::function<void(Squad::SquadMember&)>& change) {
        Squad::SquadMember b = a;
        change(b);
        return b;
    };
    const struct {
        const char* name;
        Squad::SquadMember other;
        bool equal;
    } cases[] = {
        {"a copy", a, true},
        {"the same instant in another kind", changed([](auto& b) { b.LastOnlineTime = DateTime(b.LastOnlineTime.Ticks(), DateTimeKind::Local); }), true},
        {"present level 0 against another level", changed([](auto& b) { b.Level = 0; }), false},
        {"absent paragon level against 0", changed([](auto& b) { b.ParagonLevel = 0; }), false},
        {"a name against none", changed([](auto& b) { b.PlayerName = std::string(); }), false},
        {"another pass flag", changed([](auto& b) { b.SlayerPassUnlockedAnyTime.reset(); }), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a == c.other, c.equal);
        EXPECT_EQ(engine::serializer::Equal(a, c.other), c.equal);
    }
    Squad::SquadMember noLevel;
    Squad::SquadMember zeroLevel;
    zeroLevel.Level = 0;
    EXPECT_FALSE(noLevel == zeroLevel);
}

TEST(OtherDtoRecords, JsonNamesAndConstructors)
{
    GameLeaderboard entry{5, std::string("Ana"), std::nullopt, 2};
    EXPECT_EQ(ToJson(entry).dump(), R"({"UserId":5,"Name":"Ana","Data":null,"Place":2})");

    const ArenaOpponentData opponents({{{1, 1200, std::string("Bo")}}}, DateTime(0, DateTimeKind::Utc),
        std::vector<std::int32_t>{1});
    EXPECT_EQ(ToJson(opponents).dump(),
        R"({"data":[{"user_id":1,"rating":1200,"name":"Bo"}],"refresh_time":"0001-01-01T00:00:00Z","attack_list":[1]})");

    ArenaBattleData battle;
    battle.MyId = 3;
    battle.Victory = true;
    EXPECT_EQ(ToJson(battle).dump(), R"({"battle_session":null,"my_id":3,"opponent_id":0,"victory":true})");

    VersionDto version;
    version.Type = "ItemData";
    version.Version = 2;
    EXPECT_EQ(ToJson(version).dump(), R"({"type":"ItemData","version":2,"updated_at":"0001-01-01T00:00:00"})");
    EXPECT_TRUE(engine::serializer::RecordOf<VersionDto>().Find("Type")->marks.primaryKey);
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
