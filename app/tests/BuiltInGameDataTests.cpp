/*
 * Takes the built-in game data records through JSON text and MessagePack bytes and checks that
 * nothing is lost on the way. The tests load a kind's record, encode it, decode it with the
 * record's own DeserializeRecord and compare the copy with the source; a second group compares the
 * raw JSON text with what the typed record writes back. Further tests cover bad input, the bare
 * GameData base, a hand-filled configuration and the sense of the crafting content. Records come
 * back as GameData pointers, so the tests cast them to the expected kind before reading members.
 */
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataHolders.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/MultivariateTestingData.h"
#include "data/BuiltInGameData.h"
#include "platform/serializer/Json.h"
#include "platform/engine/Debug.h"
#include "items/Blueprint.h"
#include "items/records/ItemPrefabData.h"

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
    // The trace puts the kind's name on each failure below; one test runs this template for many
    // kinds, and the line number alone would not tell them apart.
    SCOPED_TRACE(GameDataKindName(typeid(T)));
    const std::shared_ptr<T> builtIn = LoadBuiltInGameData<T>();
    // An ASSERT in a helper leaves only the helper, so after a missing record the calling test
    // still goes on to its next kind.
    ASSERT_NE(builtIn, nullptr);

    const Json json = engine::serializer::ToJson(*builtIn);
    EXPECT_TRUE(engine::serializer::Equal(engine::serializer::FromJson<T>(json), *builtIn));

    // These bytes are the reference for the rest of the function: the record's own SerializeRecord
    // must give the same ones, and so must encoding the decoded copy again.
    const std::vector<std::uint8_t> bytes = engine::serializer::ToBinary(*builtIn);
    // Calling through the base reference shows that the call reaches the code of T. The base class
    // itself returns no bytes, so a kind that fell back to it would fail the comparison.
    const GameData& asBase = *builtIn;
    EXPECT_EQ(asBase.SerializeRecord(DataFormat::Binary), bytes);
    // The receiver decides which type is built, but the result is typed as the base. The cast
    // therefore checks the kind as well as giving access to the members.
    const auto fromText = asBase.DeserializeRecord(asBase.SerializeRecord(DataFormat::JSON), DataFormat::JSON);
    ASSERT_NE(std::dynamic_pointer_cast<T>(fromText), nullptr);
    EXPECT_TRUE(engine::serializer::Equal(*std::dynamic_pointer_cast<T>(fromText), *builtIn));
    const std::shared_ptr<GameData> decoded = builtIn->DeserializeRecord(bytes, DataFormat::Binary);
    ASSERT_NE(decoded, nullptr);
    EXPECT_NE(decoded.get(), builtIn.get());  // a new object, not the receiver
    const auto typed = std::dynamic_pointer_cast<T>(decoded);
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(engine::serializer::Equal(*typed, *builtIn));
    // Decoding alone must not mark a record as loaded.
    EXPECT_FALSE(typed->IsLoaded());
    EXPECT_EQ(engine::serializer::ToBinary(*typed), bytes);  // the form is stable
}

// The checks need the static type, so the kinds are listed by hand. Nothing here compares this
// list with GameDataKinds(), so a new kind has to be added to it.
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

// Every member the file of a kind names is in the record written back, at
// the same path: a misspelt member would be dropped without a word.
void ExpectEveryMemberRead(const Json& file, const Json& read, const std::string& path) {
    // Walks both trees in step and compares names, not values. A scalar ends the walk, and so does
    // a pair of arrays that differ in length.
    if (file.is_object()) {
        // Stopping here reports the mismatch once for the whole object instead of once for each
        // member under it.
        if (!read.is_object()) {
            ADD_FAILURE() << path << " was not read as an object";
            return;
        }
        for (const auto& item : file.items()) {
            // "$type" names the class of an object and is no member of it. A null in the text
            // holds no value that could get lost, so it need not come back.
            if (item.key() == "$type" || item.value().is_null()) continue;
            const auto found = read.find(item.key());
            if (found == read.end()) {
                ADD_FAILURE() << path << "." << item.key() << " is not a member the reader knows";
                // Going on with the next member, rather than returning, lets one run report the
                // other unknown names of this object too.
                continue;
            }
            // The path grows with the depth, so a failure points at the exact spot: the first
            // reward of level 1 is the kind's name followed by ".Game.LevelUpRewards.1[0]".
            ExpectEveryMemberRead(item.value(), *found, path + "." + item.key());
        }
    } else if (file.is_array() && read.is_array() && file.size() == read.size()) {
        // Elements are paired by index, which is why the condition above asks for equal sizes.
        for (std::size_t i = 0; i < file.size(); ++i)
            ExpectEveryMemberRead(file[i], read[i], path + "[" + std::to_string(i) + "]");
    }
}

template <class T>
void ExpectEveryMemberRead() {
    const std::string kind = GameDataKindName(typeid(T));
    // The left side is parsed without any type, so it still holds names the typed reader would
    // skip; the right side holds just what the record kept. A name found only on the left was
    // never read.
    ExpectEveryMemberRead(Json::parse(FindBuiltInGameData(kind)), engine::serializer::ToJson(*LoadBuiltInGameData<T>()), kind);
}

// Holds the same kinds as the round trip test above, again by hand, so a new kind belongs in both
// lists.
TEST(BuiltInGameData, EveryMemberAFileNamesIsRead) {
    ExpectEveryMemberRead<GameManagerData>();
    ExpectEveryMemberRead<CraftManagerData>();
    ExpectEveryMemberRead<ShopUIData>();
    ExpectEveryMemberRead<InAppPurchaseManagerData>();
    ExpectEveryMemberRead<TalentTreeData>();
    ExpectEveryMemberRead<UtilityTreeData>();
    ExpectEveryMemberRead<QuestManagerData>();
    ExpectEveryMemberRead<GameEventManagerData>();
    ExpectEveryMemberRead<ArenaUIData>();
    ExpectEveryMemberRead<WorldMapEventManagerData>();
    ExpectEveryMemberRead<TutorialManagerData>();
    ExpectEveryMemberRead<LevelManagerData>();
    ExpectEveryMemberRead<DimensionManagerData>();
    ExpectEveryMemberRead<UIManagerData>();
    ExpectEveryMemberRead<MultivariateTestingData>();
}

TEST(BuiltInGameData, OneFilePerKindAndNoOther) {
    // Comparing two sets fails both for a kind without a file and for a file without a kind, and
    // ignores their order. A name that occurs twice counts once.
    std::set<std::string> files;
    for (const BuiltInDataFile& file : BuiltInGameDataFiles()) {
        files.insert(file.Name);
        // accept only checks the syntax and does not throw, so a malformed text is reported by
        // name and the loop goes on.
        EXPECT_TRUE(Json::accept(file.Text)) << file.Name;
    }
    std::set<std::string> kinds;
    for (const GameDataKind& kind : GameDataKinds()) kinds.insert(kind.Name);
    EXPECT_EQ(files, kinds);
    // An unknown name gives an empty text, not an exception.
    EXPECT_TRUE(FindBuiltInGameData("NoSuchKind").empty());
}

// Rewards of different classes share one list, so the bytes have to carry the class of each object
// as well as its members. The expected list, a MutatedCoin followed by a Gold at level 10, is
// built-in content: changing that reward means changing this test.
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
    // A default record is enough here: it serves as the receiver of the calls and supplies the
    // good bytes that the truncated case cuts in half.
    const GameManagerData prototype;
    const std::vector<std::uint8_t> good = engine::serializer::ToBinary(prototype);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DataFormat format;
    };
    // Well-formed JSON whose MaxLevel is text, so the parser accepts it and the refusal has to
    // come from reading the typed member. The next string already fails in the parser.
    const std::string badJson = "{\"Game\": {\"MaxLevel\": \"sixty\"}}";
    const std::string notJson = "{\"Game\": ";
    // The cases fail at different depths: no input at all, input that ends inside a value, a first
    // byte (0xc1) that MessagePack never uses, a wrong member type and broken syntax.
    const std::vector<Case> cases = {
        {"empty", {}, DataFormat::Binary},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2), DataFormat::Binary},
        {"not MessagePack", {0xc1, 0x00, 0x01}, DataFormat::Binary},
        {"wrong member type", std::vector<std::uint8_t>(badJson.begin(), badJson.end()), DataFormat::JSON},
        {"not JSON", std::vector<std::uint8_t>(notJson.begin(), notJson.end()), DataFormat::JSON},
    };
    // Parser failures and type failures must both arrive as SerializerError, so that a caller has
    // one exception type to catch.
    for (const Case& c : cases) EXPECT_THROW(prototype.DeserializeRecord(c.bytes, c.format), SerializerError) << c.what;

    // An unknown rule type name is refused, not built.
    Json tree = engine::serializer::ToJson(prototype);
    // Integer map keys are text in JSON, hence "1" for level 1. Blueprint is a real class of the
    // program, so this shows that naming an existing class in "$type" is not enough to get an
    // object built.
    tree["Game"]["LevelUpRewards"]["1"][0]["$type"] = "Blueprint";
    const std::vector<std::uint8_t> unknown = Json::to_msgpack(tree);
    EXPECT_THROW(prototype.DeserializeRecord(unknown, DataFormat::Binary), SerializerError);
}

// The base class has no form of its own and says so with null and empty bytes, without throwing.
// Empty input to a real kind throws instead, so code that decodes through GameData has to handle
// both outcomes.
TEST(BuiltInGameData, BaseRecordDecodesNothing) {
    const GameData base;
    EXPECT_EQ(base.DeserializeRecord({}, DataFormat::Binary), nullptr);
    EXPECT_TRUE(base.SerializeRecord(DataFormat::Binary).empty());
}

}  // namespace
}  // namespace Valdrenn

namespace Valdrenn {
namespace {

// A configuration that uses every kind of member the groups hold.
std::shared_ptr<GameManagerData> FilledConfiguration() {
    auto data = std::make_shared<GameManagerData>();
    DateTimeRange window;
    window.WithYear = true;
    window.SetTimeStart(engine::DateTime(2026, 12, 24, 0, 0, 0, engine::DateTimeKind::Utc));
    window.SetTimeEnd(engine::DateTime(2026, 12, 26, 23, 59, 59, engine::DateTimeKind::Utc));
    data->Game->ExperienceBoostDates.emplace_back(window, 0.25f);
    data->Game->DeleteItemsBeforeDate = std::make_shared<DateTimeRange>(window);
    data->Game->SaveDataOverrideFallbackWithThreads = false;
    data->Game->FarClippingPlanes = std::vector<std::int32_t>{100, 200};
    data->Game->XPCurveLevel = std::make_shared<AnimationCurve>(AnimationCurve{{{1, 10, 0, 0}, {60, 900, 1.5f, 0}}});
    // The map key is itself a pointer to a reward object, so the round trip has to rebuild keys as
    // well as values.
    data->Game->BonusRewards[std::make_shared<Gold>(100)] = 2.5f;
    data->Game->SummonPortalCost[SummonTypes::Ancient] = std::make_shared<MutatedCoin>(30);
    data->Game->StageSquadPerkBonuses.emplace_back(10, std::make_shared<WeaponAbilityTalentAction>());
    data->Game->BonusRewardsUnlockLevel = std::make_shared<LevelUnlock>(LevelUnlock{LevelUnlockType::LevelUnlock, 12});
    data->Game->AdvertisementDropTable[AdNetwork::AdMob] = 1;
    data->Game->LanguagePackAssetDict[VelkoLanguages::German] = AssetReference{"5f1c"};
    data->Game->AbilityEffectFactors["PoisonEffect"] = 0.5f;
    data->Game->ParagonIncreaseUnitStats.emplace_back(ParagonStatsTypes::Armor, ParagonStat{5, 0.1f});
    data->Chat->PlayerNameColorDict[HalvaneWebAPIShared::Dto::UserRole::Developer] = Color{0.5f, 0.25f, 1, 1};
    // The same ItemId is a mapped value here and a map key in the next two entries, which covers
    // both ways of writing it.
    data->Item->FallbackItem[ItemTypes::Barrel] = ItemId{42};
    data->Item->ItemIdPerks[ItemId{42}] = {std::make_shared<ItemPerk>(ItemPerk{7, "Sharp"})};
    data->Item->DefaultItemAbility[ItemId{42}] = std::make_shared<WeaponAbilityTalentAction>();
    data->Item->Items[ItemTypes::Body] = {std::make_shared<ItemPrefabData>()};
    data->Item->ItemRarityDropTable->Add(Rarities::Epic, 3.0);
    data->Item->EnemyUnitItemRarityDropTableByLevel.emplace_back(50, std::make_shared<VelkoCore::DropTable<Rarities>>());
    // Filled on purpose: with an empty cache the test could not tell whether the binary form
    // leaves it out.
    data->Item->CachedItemDict[1] = std::make_shared<ItemPrefabData>();  // not stored
    UnitData zombie;
    zombie.FriendlyName = "Zombie";
    zombie.UnitType = UnitType::Enemy;
    // The wrapper holds the unit together with a variable id, and the test below checks that both
    // survive.
    data->Unit->UnitDataList.emplace_back("a1b2", VelkoCore::VelkoMTVariableWrapperT<UnitData>(zombie, "zombie_hp"));
    data->Unit->FactionGroups = std::vector<FactionGroup>{{3, "Undead"}};
    return data;
}

TEST(BuiltInGameData, AFilledConfigurationRoundTripsThroughTheBinaryForm) {
    const auto filled = FilledConfiguration();
    // The bytes come from ToBinary but are read as PatchDataFormat, so this test also fails if
    // that constant stops naming the binary form.
    const auto decoded = std::dynamic_pointer_cast<GameManagerData>(
        filled->DeserializeRecord(engine::serializer::ToBinary(*filled), GameDataManager::PatchDataFormat));
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->Item->CachedItemDict.empty());
    // The cache was just shown to be absent from the decoded record. Copying it over makes the two
    // records alike again, so the comparison below holds whether or not the JSON form includes the
    // cache.
    decoded->Item->CachedItemDict = filled->Item->CachedItemDict;
    // Comparing JSON trees compares contents. The decoded record has objects of its own, so
    // comparing its pointers with the originals would fail.
    EXPECT_EQ(engine::serializer::ToJson(*decoded), engine::serializer::ToJson(*filled));
    EXPECT_EQ(decoded->Unit->UnitDataList.at(0).Value.Data.FriendlyName, "Zombie");
    EXPECT_EQ(decoded->Unit->UnitDataList.at(0).Value.VariableId, "zombie_hp");
    EXPECT_EQ(decoded->Game->ExperienceBoostDates.at(0).Key, filled->Game->ExperienceBoostDates.at(0).Key);
    ASSERT_EQ(decoded->Game->BonusRewards.size(), 1u);
    // The decoded key is a new Gold object, so it is taken from the start of the map instead of
    // being looked up with the original pointer.
    EXPECT_NE(std::dynamic_pointer_cast<Gold>(decoded->Game->BonusRewards.begin()->first), nullptr);
    EXPECT_NE(decoded->Item->DefaultItemAbility.at(ItemId{42}), nullptr);
    EXPECT_EQ(decoded->Item->ItemRarityDropTable->Items.size(), 1u);
}

}  // namespace
}  // namespace Valdrenn

namespace Valdrenn {
namespace {

// The crafting record reads without a warning, and its blueprints make
// templates of the item record in rarities those templates allow, each
// rarity with a craft cost; ids are unique.
TEST(CraftManagerDataRecord, BlueprintsReadWithoutWarningsAndMakeKnownTemplates)
{
    // The capture has to exist before the records are loaded, or warnings given during the load
    // would not be counted.
    engine::LogCapture log;
    const std::shared_ptr<CraftManagerData> craft = LoadBuiltInGameData<CraftManagerData>();
    const std::shared_ptr<GameManagerData> game = LoadBuiltInGameData<GameManagerData>();
    ASSERT_NE(craft, nullptr);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    ASSERT_FALSE(craft->DefaultBlueprints.empty()) << "every player owns some blueprint";
    std::set<std::int32_t> ids;
    std::set<Rarities> rarities;
    for (const std::shared_ptr<Blueprint>& blueprint : craft->AllBlueprints()) {
        ASSERT_NE(blueprint, nullptr);
        SCOPED_TRACE(blueprint->InternalBlueprintId);
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(ids.insert(blueprint->InternalBlueprintId).second) << "unique blueprint id";
        // A plain pointer into the item record, valid because game keeps that record alive to the
        // end of the test. The search runs through the templates of all item types, since a
        // blueprint names its template by id alone.
        const ItemPrefabData* made = nullptr;
        for (const auto& [type, templates] : game->Item->Items) {
            for (const auto& prefab : templates) {
                if (prefab && prefab->Id == blueprint->ItemId) made = prefab.get();
            }
        }
        ASSERT_NE(made, nullptr) << "template " << blueprint->ItemId;
        // Rarities are bit flags, and a template's AvailableRarities joins several of them. With
        // Legendary as 8, a template that allows 9 (1 and 8) gives 9 & 8 = 8 and passes, while a
        // blueprint of rarity 2 gives 9 & 2 = 0 and fails.
        EXPECT_NE(static_cast<std::int32_t>(made->AvailableRarities) & static_cast<std::int32_t>(blueprint->Rarity), 0);
        EXPECT_TRUE(craft->DefaultCosts.contains(blueprint->Rarity)) << "a craft cost";
        rarities.insert(blueprint->Rarity);
    }
    // The set counts distinct rarities, so many blueprints of one rarity do not satisfy this.
    EXPECT_GE(rarities.size(), 3u);
}

TEST(UIManagerDataRecord, ReadsItsValuesAndRoundTripsThroughTheBinaryForm)
{
    // Map keys are text even where the record uses a number or an enum, such as "3" and "8". The
    // first squad tab leaves out Disabled, and EnableLeaderboardsInHub is missing altogether, so
    // that defaults are covered too.
    const Json json = Json::parse(R"({
        "ShowChatTimestamp": true,
        "LevelUnlockDict": {"shop": {"UnlockType": 1, "Level": 5}},
        "LeaderboardKeyDatas": [{"TabId": "arena", "TabName": "Arena", "LeaderboardTitleName": "Top of the arena",
                                 "DataDisplayFirst": "#", "DataDisplayMiddle": "Name", "DataDisplayLast": "Score"}],
        "LeaderboardCharacterNameLimit": 12,
        "SquadEmblemsColors": {"3": {"r": 1, "g": 0.5, "b": 0, "a": 1}},
        "SquadTabs": [{"SquadTab": 2, "TabName": "Boss"}, {"SquadTab": 3, "TabName": "Tech", "Disabled": true}],
        "RewardPanelAnimationTimings": {"8": [0.25, 1.5]},
        "FacebookPermissions": ["public_profile"]
    })");
    const UIManagerData record = engine::serializer::FromJson<UIManagerData>(json);
    EXPECT_TRUE(record.ShowChatTimestamp);
    ASSERT_EQ(record.LevelUnlockDict.count("shop"), 1u);
    EXPECT_EQ(record.LevelUnlockDict.at("shop").Level, 5);
    EXPECT_EQ(record.LeaderboardCharacterNameLimit, 12);
    ASSERT_EQ(record.LeaderboardKeyDatas.size(), 1u);
    EXPECT_EQ(record.LeaderboardKeyDatas[0].TabId, "arena");
    EXPECT_EQ(record.LeaderboardKeyDatas[0].DataDisplayLast, "Score");
    ASSERT_EQ(record.SquadTabs.size(), 2u);
    EXPECT_EQ(record.SquadTabs[0].SquadTab, SquadMenuTabs::SquadBoss);
    EXPECT_FALSE(record.SquadTabs[0].Disabled);
    EXPECT_TRUE(record.SquadTabs[1].Disabled);
    // 0.5, like 0.25 and 1.5 below, is exact in binary floating point, so plain equality is
    // enough.
    EXPECT_EQ(record.SquadEmblemsColors.at(3).g, 0.5f);
    // The key "8" in the text is read as the number of the enum value Legendary.
    EXPECT_EQ(record.RewardPanelAnimationTimings.at(Rarities::Legendary), (std::vector<float>{0.25f, 1.5f}));
    EXPECT_FALSE(record.EnableLeaderboardsInHub) << "a missing member keeps its default";
    const auto decoded = record.DeserializeRecord(engine::serializer::ToBinary(record), DataFormat::Binary);
    ASSERT_NE(std::dynamic_pointer_cast<UIManagerData>(decoded), nullptr);
    EXPECT_TRUE(engine::serializer::Equal(*std::dynamic_pointer_cast<UIManagerData>(decoded), record));
}

} // namespace
} // namespace Valdrenn
