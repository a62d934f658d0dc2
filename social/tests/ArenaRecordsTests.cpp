// The fight-history row and the opponent list read from the server's JSON.

#include "framework/JsonExtensions.h"
#include "platform/serializer/Json.h"
#include "social/ArenaRecords.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

using engine::serializer::FromJson;
using engine::serializer::Json;

// Small JSON texts are parsed into the arena records and compared field by field, first with all
// keys present, then with keys absent or null. The history row also goes back to JSON once, which
// shows that writing does not depend on which keys were read. Opponent rows go through the
// framework's own deserializer instead of FromJson.
TEST(ArenaRecordsTest, HistoryRowReadsEveryKey)
{
    const auto row = FromJson<ArenaBattleResultDB>(Json::parse(R"({
        "id": 4, "attacker_id": 7, "defender_id": 12, "victory": true,
        "attacker_rating_delta": 18, "defender_rating_delta": -18,
        "created_at": "2026-12-26T20:15:00Z", "name": "Mira"})"));
    EXPECT_EQ(row.Id, 4);
    EXPECT_EQ(row.AttackerId, 7);
    EXPECT_EQ(row.DefenderId, 12);
    EXPECT_TRUE(row.Victory);
    EXPECT_EQ(row.AttackerRatingDelta, 18);
    EXPECT_EQ(row.DefenderRatingDelta, -18);
    // Comparing ticks shows that the time marked with Z is read as 20:15 itself, with no shift
    // into the device's time zone.
    EXPECT_EQ(row.CreatedAt.Ticks(), engine::DateTime(2026, 12, 26, 20, 15, 0).Ticks());
    EXPECT_EQ(row.Name.value_or(""), "Mira");
}

// A sparse row must parse without an error: numbers stay at 0, victory at false, and the name is
// an empty optional rather than an empty text.
TEST(ArenaRecordsTest, MissingKeysKeepStartingValues)
{
    const auto row = FromJson<ArenaBattleResultDB>(Json::parse(R"({"id": 9})"));
    EXPECT_EQ(row.Id, 9);
    EXPECT_EQ(row.AttackerId, 0);
    EXPECT_FALSE(row.Victory);
    EXPECT_EQ(row.DefenderRatingDelta, 0);
    EXPECT_FALSE(row.Name.has_value());
    const Json back = engine::serializer::ToJson(row);
    // Fields that were absent on reading are still written, with their starting values.
    EXPECT_TRUE(back.contains("attacker_rating_delta"));
    EXPECT_EQ(back.at("id").get<int>(), 9);
}

TEST(ArenaRecordsTest, OpponentListReadsRowsAndMarks)
{
    const auto list = VelkoCore::JsonExtensions::DeserializeJson<UserArenaOpponentsDB>(R"({
        "data": [{"user_id": 12, "name": "Mira", "rating": 1100, "skindata": {"s_id": 3}}, {"user_id": 13}],
        "refresh_time": "2026-12-26T20:15:00Z", "attack_list": [0, 1]})");
    ASSERT_TRUE(list.Opponents);
    ASSERT_EQ(list.Opponents->size(), 2u);
    EXPECT_EQ(list.Opponents->at(0).Name.value_or(""), "Mira");
    // The nested skin record is optional and must be checked before its id is read. The second
    // row, with only a user id, still counts as a full entry.
    ASSERT_TRUE(list.Opponents->at(0).GetSelectedSkinData()) << "rows are arena snapshots";
    EXPECT_EQ(list.Opponents->at(0).GetSelectedSkinData()->SkinId, 3);
    EXPECT_EQ(list.AttackList, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(list.RefreshTime.Ticks(), engine::DateTime(2026, 12, 26, 20, 15, 0).Ticks());

    // A null list and an absent attack list both end as empty optionals, so callers must test them
    // before use; neither becomes an empty vector.
    const auto empty = VelkoCore::JsonExtensions::DeserializeJson<UserArenaOpponentsDB>(R"({"data": null})");
    EXPECT_FALSE(empty.Opponents);
    EXPECT_FALSE(empty.AttackList);
}

}  // namespace
}  // namespace Valdrenn
