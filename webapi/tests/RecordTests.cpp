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

// With this option dates carry seven fraction digits even when they are zero. The default options
// write the same empty date without a fraction, as later tests show.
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
    // Seven different digits make any loss of precision visible: a writer that stops at
    // milliseconds would give .123.
    stored.UpdatedAt = DateTime(2026, 1, 2, 3, 4, 5, DateTimeKind::Utc).AddTicks(1234567);
    stored.Hash = "0cc175b9c0f1b6a831c399e269772661";
    VelkoBaseUserData never;
    // The UTC kind is set explicitly because it decides whether the trailing Z is written; a
    // default date has none.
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
        // Reading needs no matching options: the default ones accept the full fraction.
        const auto back = FromJson<VelkoBaseUserData>(Json::parse(c.wire));
        EXPECT_EQ(back.Id, c.row.Id);
        EXPECT_EQ(back.Data, c.row.Data);
        EXPECT_EQ(back.Version, c.row.Version);
        // Ticks and kind are checked separately, since equal ticks do not show that the Z was read
        // as UTC.
        EXPECT_EQ(back.UpdatedAt.Ticks(), c.row.UpdatedAt.Ticks());
        EXPECT_EQ(back.UpdatedAt.Kind(), DateTimeKind::Utc);
        EXPECT_EQ(back.Hash, c.row.Hash);
    }
}

TEST(TableEnvelope, TableRecordsCarryTheEnvelopeAndTheirTableName)
{
    // The names can't be derived from the type names: PatchInfo lives in "game", UserFriend in the
    // plural "user_friends" and VersionDto in "versions". Renaming a type must leave its entry
    // here as it is.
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
    // A table record adds nothing to the envelope's JSON here; the table name is kept beside the
    // record and is not written.
    UserData row;
    row.Version = 4;
    EXPECT_EQ(ToJson(row).dump(), R"({"id":0,"data":null,"version":4,"updated_at":"0001-01-01T00:00:00","hash":null})");
    EXPECT_TRUE(TableName<VelkoBaseUserData>().empty()) << "the envelope alone has no table";
}

TEST(PatchInfoRecord, DataIsLeftOutWhenNoneAndReadsBackAsNone)
{
    JsonOptions withoutNulls;
    // Without this setting the missing data would be written as "data":null, which is a different
    // wire form.
    withoutNulls.includeNull = false;
    PatchInfo info;
    info.type = "ArenaUIData";
    // The hash is signed, so a negative value has to be written as it stands.
    info.hash = -7;
    EXPECT_EQ(ToJson(info, withoutNulls).dump(), R"({"type":"ArenaUIData","hash":-7})");
    info.data = "eJw=";
    EXPECT_EQ(ToJson(info, withoutNulls).dump(), R"({"type":"ArenaUIData","hash":-7,"data":"eJw="})");
    const auto read = FromJson<PatchInfo>(Json::parse(R"({"type":"ShopUIData","hash":12})"));
    EXPECT_EQ(read.type, std::optional<std::string>("ShopUIData"));
    EXPECT_EQ(read.hash, 12);
    // A member missing from the JSON reads back as none, not as an empty text, so the two states
    // stay apart.
    EXPECT_FALSE(read.data);
}

TEST(SquadRecords, NamesAreReadFromTheirJsonNameOnly)
{
    // The short keys map to longer members: pr to Progression, emb to Emblem, lvl to Level and
    // spu_a to SlayerPassUnlockedAnyTime.
    const auto squad = FromJson<Squad>(Json::parse(
        R"({"id":4,"squad_data":{"pr":7,"emb":2},"names":["Ana","Bo"],"squad_member":[{"user_id":9,"lvl":3,"spu_a":true}]})"));
    EXPECT_EQ(squad.id, 4);
    ASSERT_TRUE(squad.squad_data);
    EXPECT_EQ(squad.squad_data->Progression, 7);
    EXPECT_EQ(squad.squad_data->Emblem, 2);
    EXPECT_EQ(squad.squad_names, std::optional<std::vector<std::string>>({"Ana", "Bo"}));
    // ASSERT stops the test here, as the next lines dereference the optional and index the list.
    ASSERT_TRUE(squad.squad_member);
    ASSERT_EQ(squad.squad_member->size(), 1u);
    EXPECT_EQ((*squad.squad_member)[0].Level, std::optional<std::int32_t>(3));
    EXPECT_EQ((*squad.squad_member)[0].SlayerPassUnlockedAnyTime, std::optional<bool>(true));
    // The C++ member name is no fallback, and an unknown key is skipped without an error.
    EXPECT_FALSE(FromJson<Squad>(Json::parse(R"({"squad_names":["Ana"]})")).squad_names) << "only \"names\" is read";

    UserSquad row;
    row.squad_id = 4;
    // Envelope members come first, then the record's own. Default options write nulls, so each
    // unset member still shows up.
    EXPECT_EQ(ToJson(row).dump(), R"({"id":0,"data":null,"version":0,"updated_at":"0001-01-01T00:00:00","hash":null,)"
                                  R"("squad_id":4,"auto_find":null,"squad_info":null,"invite_list":null})");
}

TEST(SquadRecords, MemberEqualityAndHash)
{
    // The hash starts from the user id and multiplies by 397 before mixing in each further part: 3
    // becomes 1191, then 1191 * 397 ^ 5 = 472830, and so on. It wraps at 32 bits, which is how the
    // expected value turns negative. The order of the parts matters, so reordering them changes
    // the result.
    Squad::SquadMember a;
    a.UserId = 3;
    a.Level = 5;
    a.SlayerPassSeason = 2;
    a.SlayerPassUnlocked = true;
    a.SlayerPassUnlockedAnyTime = false;
    // The high half of the ticks is 1 and the low half 2, so both halves must be folded in to
    // reach 1 ^ 2 = 3.
    a.LastOnlineTime = DateTime(0x0000000100000002, DateTimeKind::Utc);
    // 3, then * 397 ^ 0 (no name), 5, 0 (no paragon level), 2, 1, 0, 1 ^ 2 (the time).
    EXPECT_EQ(a.GetHashCode(), -1517253434);
    EXPECT_EQ(engine::serializer::Hash(a), a.GetHashCode()) << "the record description keeps the own hash";
    // Absent members count as 0 and the default date has no ticks, so an empty member hashes to 0.
    EXPECT_EQ(Squad::SquadMember{}.GetHashCode(), 0);

    // Works on a copy, so a stays the same reference point for each row.
    auto changed = [&a](const std::function<void(Squad::SquadMember&)>& change) {
        Squad::SquadMember b = a;
        change(b);
        return b;
    };
    // Equality tells an absent value from a present zero or empty text, although the hash counts
    // an absent value as 0. Dates compare by instant, not by kind.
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
        // The generic comparison has to agree with the record's own operator in both directions.
        EXPECT_EQ(engine::serializer::Equal(a, c.other), c.equal);
    }
    // With everything else at its default, the level alone has to make the two differ.
    Squad::SquadMember noLevel;
    Squad::SquadMember zeroLevel;
    zeroLevel.Level = 0;
    EXPECT_FALSE(noLevel == zeroLevel);
}

TEST(OtherDtoRecords, JsonNamesAndConstructors)
{
    // This record keeps capitalised JSON names, while the arena entries below use lower-case ones
    // such as user_id.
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
    // Find takes the C++ member name "Type", not the JSON name "type".
    EXPECT_TRUE(engine::serializer::RecordOf<VersionDto>().Find("Type")->marks.primaryKey);
}

TEST(HubRecords, WriteTheirShortNames)
{
    // The element type of the optional picks the constructor: integers fill the ids, texts the
    // user names. The other list stays empty and is written as [], not null.
    WSGameSync sync("squad-kick", std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{4, 9}));
    sync.Data = "{}";
    EXPECT_EQ(ToJson(sync).dump(), R"({"st":"squad-kick","is":false,"ids":[4,9],"un":[],"data":"{}"})");

    WSChatData chat;
    chat.Evt = "message";
    chat.ChatId = 2;
    // Enumerations travel as numbers, so GoldFounder appears as 1002; renumbering it would break
    // the wire form.
    chat.ChatData = WSChat{std::string("hi"), std::nullopt, UserRole::GoldFounder};
    chat.Sender = "Ana";
    EXPECT_EQ(ToJson(chat).dump(),
        R"({"event":"message","chat_id":2,"chat_data":{"message":"hi","translated":null,"role":1002},"bp_data":null,"item_data":null,"sender":"Ana","time":null})");
    const auto back = FromJson<WSChatData>(ToJson(chat));
    ASSERT_TRUE(back.ChatData);
    EXPECT_EQ(*back.ChatData, *chat.ChatData);
}


TEST(HubRecords, GameSyncConstructorsAndData)
{
    // An empty optional becomes an empty list, so ids is still written with nulls switched off,
    // while the unset data disappears.
    const WSGameSync kick("squad-kick", std::optional<std::vector<std::int32_t>>());
    JsonOptions noNulls;
    noNulls.includeNull = false;
    EXPECT_EQ(ToJson(kick, noNulls).dump(), R"({"st":"squad-kick","is":false,"ids":[],"un":[]})");
    const WSGameSync named("x", std::optional<std::vector<std::string>>(std::vector<std::string>{"Ana"}));
    EXPECT_EQ(named.UserNames, std::vector<std::string>{"Ana"});
    EXPECT_TRUE(named.UserIds.empty());

    // No data: none, without parsing. Data read with nulls and absent members at their defaults.
    EXPECT_FALSE(kick.GetDataAs<WSDimensionLeaderboardData>());
    // Copied because kick is const; only the copy gets data.
    WSGameSync board = kick;
    // A null my_data must read as none, just like a member that is missing altogether.
    board.Data = R"({"data":[{"id":1,"user_id":7,"lvl":3,"time":12.5,"place":1,"name":"Bo"}],"my_data":null})";
    const auto read = board.GetDataAs<WSDimensionLeaderboardData>();
    ASSERT_TRUE(read && read->Data);
    ASSERT_EQ(read->Data->size(), 1u);
    EXPECT_EQ((*read->Data)[0].UserId, 7);
    EXPECT_FLOAT_EQ((*read->Data)[0].CompletionTime, 12.5f);
    EXPECT_EQ((*read->Data)[0].Rank, 1);
    EXPECT_FALSE(read->MyData);

    // Data that is not JSON of the record: none for a reader, an error for
    // the server's strict read.
    for (const char* bad : {"{", "[1,2]", R"({"data":"x"})"}) {
        board.Data = bad;
        EXPECT_FALSE(board.GetDataAs<WSDimensionLeaderboardData>().has_value()) << bad;
        EXPECT_ANY_THROW(board.ReadDataAs<WSDimensionLeaderboardData>()) << bad;
    }
}

TEST(HubRecords, ShownChatText)
{
    struct Case { std::optional<std::string> message, translated, shown; };
    // An empty translation counts as missing and the original is shown; with neither text the
    // result is none, not an empty string.
    const Case cases[] = {
        {"hi", std::nullopt, "hi"}, {"hi", "", "hi"}, {"hi", "hallo", "hallo"}, {std::nullopt, std::nullopt, std::nullopt}};
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    for (const auto& c : cases) EXPECT_EQ((WSChat{c.message, c.translated, UserRole::Member}.GetMessage()), c.shown);
}

TEST(HubRecords, ValueEqualityAndHashes)
{
    const DateTime t(2024, 5, 1, 10, 0, 0, DateTimeKind::Utc);
    WSChatData base;
    base.Evt = "client-chat";
    base.ChatId = 4;
    // The text and role changes below write through ChatData, so the base entry has to carry one.
    base.ChatData = WSChat{std::string("hi"), std::nullopt, UserRole::Member};
    base.Sender = "Ana";
    base.Time = t;

    // Each change: whether the entries stay equal.
    struct Case { const char* what; std::function<void(WSChatData&)> change; bool equal; };
    // Equality rests on sender, time, chat and blueprint. Chat id, channel and item are ignored,
    // so entries that differ only in their items count as the same entry. Sender names compare
    // case-sensitively, and a time one tick apart is already different.
    const Case cases[] = {
        {"chat id", [](WSChatData& d) { d.ChatId = 9; }, true},
        {"channel", [](WSChatData& d) { d.Evt = "client-chat-loot"; }, true},
        {"item", [](WSChatData& d) { d.ItemData = WSItemData{std::string("abc"), UserRole::Member, ItemPullType::PowerUp}; }, true},
        {"same instant, other kind", [&](WSChatData& d) { d.Time = DateTime::SpecifyKind(t, DateTimeKind::Local); }, true},
        {"sender", [](WSChatData& d) { d.Sender = "Bo"; }, false},
        {"sender case", [](WSChatData& d) { d.Sender = "ana"; }, false},
        {"time", [&](WSChatData& d) { d.Time = DateTime(t.Ticks() + 1); }, false},
        {"no time", [](WSChatData& d) { d.Time.reset(); }, false},
        {"text", [](WSChatData& d) { d.ChatData->Message = "ho"; }, false},
        {"role", [](WSChatData& d) { d.ChatData->Role = UserRole::Developer; }, false},
        {"no chat", [](WSChatData& d) { d.ChatData.reset(); }, false},
        {"blueprint", [](WSChatData& d) { d.BlueprintData = WSBlueprint{3, UserRole::Member}; }, false},
    };
    for (const auto& c : cases) {
        WSChatData other = base;
        c.change(other);
        EXPECT_EQ(other == base, c.equal) << c.what;
        EXPECT_EQ(other != base, !c.equal) << c.what;
        // Hashes are compared for equal entries only, since unequal ones may share a hash by
        // chance.
        if (c.equal) {
            EXPECT_EQ(other.GetHashCode(), base.GetHashCode()) << c.what;
        }
    }

    const WSItemData a{std::string("abc"), UserRole::Member, ItemPullType::Receive};
    WSItemData b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // Text and pull type are changed one at a time, with b reset in between, so each is shown to
    // matter without the other.
    b.ItemData = "xyz";
    EXPECT_TRUE(a != b);
    b = a;
    b.PullType = ItemPullType::PowerUp;
    EXPECT_TRUE(a != b);
    // The id is multiplied and the role mixed in: 5 * 397 = 1985, and 1985 ^ 1 = 1984, with
    // Developer counting as 1.
    EXPECT_EQ((WSBlueprint{5, UserRole::Developer}.GetHashCode()), (5 * 397) ^ 1);

    WSWorldMapEvent e;
    e.Id = 2;
    e.EventId = 7;
    e.RegionId = 1;
    e.Data = "[]";
    WSWorldMapEvent editor = e;
    // The editor flag changes the printed form but not equality.
    editor.EditorEvent = true;
    EXPECT_TRUE(e == editor);
    WSWorldMapEvent region = e;
    region.RegionId = 2;
    EXPECT_FALSE(e == region);
    // The region counts for equality but not for the hash. That is allowed, since unequal events
    // may collide, but equal events must still hash alike.
    EXPECT_EQ(e.GetHashCode(), region.GetHashCode());
    // An unset start time prints as nothing between the colon and the comma, and the region is not
    // printed.
    EXPECT_EQ(editor.ToString(), "[EDITOR] Id: 2, EventStartTime: , EventId: 7, Data: []");
}

TEST(HubRecords, JsonNames)
{
    WSChatData entry;
    entry.BlueprintData = WSBlueprint{12, UserRole::Supporter};
    entry.ItemData = WSItemData{std::string("e30="), UserRole::Member, ItemPullType::PowerUp};
    // The history wraps the entry under "data", which is why the lookups below go through that
    // name first.
    const auto json = ToJson(WSChatHistory{entry});
    EXPECT_EQ(json["data"]["bp_data"].dump(), R"({"bp_id":12,"role":1004})");
    EXPECT_EQ(json["data"]["item_data"].dump(), R"({"item_data":"e30=","role":0,"pull_type":1})");

    EXPECT_EQ(ToJson(WSAuth{true}).dump(), R"({"result":true})");
    EXPECT_EQ(ToJson(WSWorldMapEventScoreData{}).dump(),
        R"({"id":0,"player_progress":0,"node_progress":0,"total_event_progress":0,"reward_claimed":[]})");
    // The arguments fill the members in declaration order, so inserting or moving a member would
    // shift them. Different numbers make such a swap show up in the JSON.
    EXPECT_EQ(ToJson(WSWorldMapEventLeaderboardSubmitEntry{1, 2, true, 3, 4}).dump(),
        R"({"id":1,"node_index":2,"victory":true,"stage_level":3,"difficulty":4})");
    EXPECT_EQ(ToJson(WSWorldMapEventNode{1, 2, 3}).dump(), R"({"node_id":1,"node_progress":2,"target_node_progress":3})");
    EXPECT_EQ(engine::serializer::RecordOf<WSWorldMapEvent>().marks.tableName, "game_worldmap_event");
}

}  // namespace
