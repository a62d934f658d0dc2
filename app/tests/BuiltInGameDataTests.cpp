#include "app/GameDataBuiltIn.h"
#include "app/GameDataHolders.h"
#include "app/GameDataManager.h"
#include "data/BuiltInGameData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Valdrenn {
namespace {

using engine::serializer::Json;
using engine::serializer::SerializerError;

// Round trips of one kind's built-in record through JSON and the binary form.
template <class T>
void ExpectRoundTrips() {
    SCOPED_TRACE(GameDataKindName(typeid(T)));
    const std::shared_ptr<T> builtIn = LoadBuiltInGameData<T>();
    ASSERT_NE(builtIn, nullptr);

    const Json json = engine::serializer::ToJson(*builtIn);
    EXPECT_TRUE(engine::serializer::Equal(engine::serializer::FromJson<T>(json), *builtIn));

    const std::vector<std::uint8_t> bytes = engine::serializer::ToBinary(*builtIn);
    const std::shared_ptr<GameData> decoded = builtIn->DeserializeRecord(bytes, DataFormat::Binary);
    ASSERT_NE(decoded, nullptr);
    EXPECT_NE(decoded.get(), builtIn.get());  // a new object, not the receiver
    const auto typed = std::dynamic_pointer_cast<T>(decoded);
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(engine::serializer::Equal(*typed, *builtIn));
    EXPECT_FALSE(typed->IsLoaded());
    EXPECT_EQ(engine::serializer::ToBinary(*typed), bytes);  // the form is stable
}

TEST(BuiltInGameData, EveryKindRoundTripsThroughJsonAndBinary) {
    ExpectRoundTrips<GameManagerData>();
    ExpectRoundTrips<CraftManagerData>();
    ExpectRoundTrips<ShopUIData>();
    ExpectRoundTrips<InAppPurchaseManagerData>();
    ExpectRoundTrips<TalentTreeData>();
    ExpectRoundTrips<UtilityTreeData>();
    ExpectRoundTrips<QuestManagerData>();
    ExpectRoundTrips<GameEventManagerData>();
    ExpectRoundTrips<ArenaUIData>();
    ExpectRoundTrips<WorldMapEventManagerData>();
    ExpectRoundTrips<TutorialManagerData>();
    ExpectRoundTrips<LevelManagerData>();
    ExpectRoundTrips<DimensionManagerData>();
    ExpectRoundTrips<UIManagerData>();
    ExpectRoundTrips<MultivariateTestingData>();
}

TEST(BuiltInGameData, OneFilePerKindAndNoOther) {
    std::set<std::string> files;
    for (const BuiltInDataFile& file : BuiltInGameDataFiles()) {
        files.insert(file.Name);
        EXPECT_TRUE(Json::accept(file.Text)) << file.Name;
    }
    std::set<std::string> kinds;
    for (const GameDataKind& kind : GameDataKinds()) kinds.insert(kind.Name);
    EXPECT_EQ(files, kinds);
    EXPECT_TRUE(FindBuiltInGameData("NoSuchKind").empty());
}

TEST(BuiltInGameData, TheBinaryFormKeepsRuleObjectTypes) {
    const auto builtIn = LoadBuiltInGameData<GameManagerData>();
    const auto decoded = std::dynamic_pointer_cast<GameManagerData>(
        builtIn->DeserializeRecord(engine::serializer::ToBinary(*builtIn), DataFormat::Binary));
    ASSERT_NE(decoded, nullptr);
    const auto& level10 = decoded->Game->LevelUpRewards.at(10);
    ASSERT_EQ(level10.size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<MutatedCoin>(level10[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Gold>(level10[1]), nullptr);
}

TEST(BuiltInGameData, BadBytesThrowAndBuildNothing) {
    const GameManagerData prototype;
    const std::vector<std::uint8_t> good = engine::serializer::ToBinary(prototype);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DataFormat format;
    };
    const std::string badJson = "{\"Game\": {\"MaxLevel\": \"sixty\"}}";
    const std::string notJson = "{\"Game\": ";
    const std::vector<Case> cases = {
        {"empty", {}, DataFormat::Binary},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2), DataFormat::Binary},
        {"not MessagePack", {0xc1, 0x00, 0x01}, DataFormat::Binary},
        {"wrong member type", std::vector<std::uint8_t>(badJson.begin(), badJson.end()), DataFormat::JSON},
        {"not JSON", std::vector<std::uint8_t>(notJson.begin(), notJson.end()), DataFormat::JSON},
    };
    for (const Case& c : cases) EXPECT_THROW(prototype.DeserializeRecord(c.bytes, c.format), SerializerError) << c.what;

    // An unknown rule type name is refused, not built.
    Json tree = engine::serializer::ToJson(prototype);
    tree["Game"]["LevelUpRewards"]["1"][0]["$type"] = "Blueprint";
    const std::vector<std::uint8_t> unknown = Json::to_msgpack(tree);
    EXPECT_THROW(prototype.DeserializeRecord(unknown, DataFormat::Binary), SerializerError);
}

TEST(BuiltInGameData, BaseRecordDecodesNothing) {
    const GameData base;
    EXPECT_EQ(base.DeserializeRecord({}, DataFormat::Binary), nullptr);
}

}  // namespace
}  // namespace Valdrenn
