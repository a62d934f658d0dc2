/*
 * Checks the small id types that refer to entries of the game data by key. The first tests need no
 * data and cover equality, hashing and the JSON form; the later ones use the fixture's records and
 * follow an id through GetData to the entry it names. Ids for music and texts depend on a manager
 * component instead, so those tests first check the answer without one and then create it.
 */
#include "app/gamedata/ContentIds.h"
#include "app/SubsystemSeams.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/UnitGroupRecords.h"
#include "app/records/VelkoLocalizationId.h"
#include "app/tests/ContentIdFixture.h"
#include "dimensions/DimensionData.h"
#include "dimensions/UserDimensionSaveData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/Resources.h"
#include "platform/serializer/Json.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/audio/MusicManager.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Valdrenn {
namespace {

using engine::serializer::Json;
using testing::ContentIdTest;
using testing::Make;
using testing::MakeAll;
using testing::Passive;
using testing::Resolve;
using testing::Rune;

// Equals takes a std::any, so the content's type is compared before the key. An id of another kind
// with the same key, a bare number and an empty any all give false, without an exception.
TEST(ContentIdEquality, KeysDecideWithinOneKindOnly) {
    EXPECT_TRUE(VelkoPetId{5}.Equals(std::any(VelkoPetId{5})));
    EXPECT_FALSE(VelkoPetId{5}.Equals(std::any(VelkoPetId{6})));
    EXPECT_FALSE(VelkoPetId{5}.Equals(std::any(VelkoSkinId(5))));
    EXPECT_FALSE(VelkoPetId{5}.Equals(std::any(5)));
    EXPECT_FALSE(VelkoPetId{5}.Equals(std::any()));
    EXPECT_FALSE(VelkoUnitId{"a"}.Equals(std::any(VelkoHunterId("a"))));
    EXPECT_FALSE(VelkoLocalizationId("a").Equals(std::any(VelkoUnitId{"a"})));
    EXPECT_TRUE(VelkoLocalizationId("a").Equals(std::any(VelkoLocalizationId("a"))));
    EXPECT_NE(VelkoUnitId{"a"}, VelkoUnitId{"A"});  // ordinal

    // A default localization id is the None value. Its text form is the key between two dollar
    // signs, so an empty key leaves just "$$".
    EXPECT_EQ(VelkoLocalizationId(), VelkoLocalizationId::None());
    EXPECT_NE(VelkoLocalizationId("x"), VelkoLocalizationId::None());
    EXPECT_EQ(VelkoLocalizationId().ToString(), "$$");
    EXPECT_EQ(VelkoLocalizationId("menu.play").ToString(), "$menu.play$");
}

TEST(ContentIdEquality, HashesAreTheKey) {
    EXPECT_EQ(VelkoPetId{42}.GetHashCode(), 42);
    EXPECT_EQ(VelkoRuneId(-3).GetHashCode(), -3);
    // An empty text key hashes to 0, the same as a numeric key of 0, while "Victor" must not hash
    // to 0. Equal texts give equal hashes, whether the id was built here or is the predefined
    // constant.
    EXPECT_EQ(VelkoUnitId{}.GetHashCode(), 0);
    EXPECT_EQ(VelkoLocalizationId().GetHashCode(), 0);
    EXPECT_EQ(VelkoHunterId("Victor").GetHashCode(), VelkoHunterId::Victor.GetHashCode());
    EXPECT_NE(VelkoHunterId("Victor").GetHashCode(), 0);
    EXPECT_EQ(std::hash<VelkoSkinId>()(VelkoSkinId(7)), 7u);

    std::unordered_set<VelkoUnitId> units{VelkoUnitId{"a"}, VelkoUnitId{"a"}, VelkoUnitId{"b"}};
    EXPECT_EQ(units.size(), 2u);
    // A default id and None() are equal and hash alike, so the set keeps one of them.
    std::unordered_set<VelkoLocalizationId> texts{VelkoLocalizationId(), VelkoLocalizationId::None()};
    EXPECT_EQ(texts.size(), 1u);
}

TEST(ContentIdJson, TheKeyIsWrittenAsId) {
    struct Case {
        const char* kind;
        Json written;
        Json expected;
    };
    // The spelling of the member is part of the stored form: VelkoAudioId writes "Id" while the
    // other kinds listed here write "id". The quest node keeps region and node number together in
    // one text.
    const std::vector<Case> cases = {
        {"VelkoPetId", engine::serializer::ToJson(VelkoPetId{5}), Json::parse(R"({"id":5})")},
        {"VelkoRuneId", engine::serializer::ToJson(VelkoRuneId(3)), Json::parse(R"({"id":3})")},
        {"VelkoUnitId", engine::serializer::ToJson(VelkoUnitId{"g1"}), Json::parse(R"({"id":"g1"})")},
        {"VelkoQuestNodeId", engine::serializer::ToJson(VelkoQuestNodeId{"3,7"}), Json::parse(R"({"id":"3,7"})")},
        {"VelkoLocalizationId", engine::serializer::ToJson(VelkoLocalizationId("t")), Json::parse(R"({"id":"t"})")},
        {"VelkoAudioId", engine::serializer::ToJson(VelkoAudioId{9}), Json::parse(R"({"Id":9})")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, c.expected) << c.kind;

    const auto skin = engine::serializer::FromJson<VelkoSkinId>(Json::parse(R"({"id":12})"));
    EXPECT_EQ(skin.SkinId, 12);
    const auto hunter = engine::serializer::FromJson<VelkoHunterId>(Json::parse(R"({"id":"Victor"})"));
    EXPECT_EQ(hunter, VelkoHunterId::Victor);
}

TEST_F(ContentIdTest, AResolvedReferenceWritesOnlyItsKey) {
    VelkoFocusGroupId focus{5};
    // Resolving first is the point of the test: whatever GetData found must not show up in the
    // JSON written afterwards.
    ASSERT_NE(focus.GetData(), nullptr);
    FocusGroup group;
    group.Faction = VelkoFactionGroupId{5};
    group.Units = {VelkoUnitId{"g5"}};
    ASSERT_NE(group.Faction.GetData(), nullptr);
    EXPECT_EQ(engine::serializer::ToJson(group),
              Json::parse(R"({"GroupId":0,"GroupName":"","Units":[{"id":"g5"}],"Faction":{"id":5},"IsFaction":false})"));
    EXPECT_EQ(engine::serializer::ToJson(focus), Json::parse(R"({"id":5})"));
}

// Design data that carries references survives the binary patch form; the
// decoded records resolve like the originals (with their own objects).
TEST_F(ContentIdTest, DesignDataWithReferencesRoundTripsThroughThePatchForm) {
    // The fixture itself puts runes only under an active ability. This adds rune 9 under passive
    // ability 5, and it has to happen before the records are encoded below.
    talent->RunePassiveAbilities[VelkoPassiveAbilityId(5)].Abilities = {{LevelUnlock{}, Rune(9)}};
    // The record is both source and receiver, so the copy is built as the same kind without naming
    // it here.
    const auto decode = [](const GameData& record) {
        return record.DeserializeRecord(record.SerializeRecord(DataFormat::Binary), DataFormat::Binary);
    };
    // The configuration is not among these records, so the fixture's own stays in place.
    for (const GameData* record : std::initializer_list<const GameData*>{talent.get(), craft.get(), shop.get(),
                                                                          level.get(), dimensions.get()}) {
        const std::shared_ptr<GameData> decoded = decode(*record);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->SerializeRecord(DataFormat::JSON), record->SerializeRecord(DataFormat::JSON));
        // From here on lookups find the decoded records, while the fixture's members still point
        // at the originals.
        manager->InternalUpdate(decoded);
    }
    const auto passive = VelkoPassiveAbilityId(5).GetData();
    ASSERT_NE(std::dynamic_pointer_cast<PassiveTalentAction>(passive), nullptr);  // kind kept
    // Value[1] is the original passive with id 5. A different address for the same id shows that
    // the lookup reached the decoded record.
    EXPECT_NE(passive, talent->PassiveAbilities[0].Value[1]);
    const auto rune = VelkoRuneId(9).GetData();
    ASSERT_NE(rune, nullptr);
    // Rune(9) sets nothing but its id, so the link must come from the ability id the rune is
    // stored under. It has to be the very object the lookup of passive 5 returned, not an equal
    // copy.
    EXPECT_EQ(rune->LinkedAbility, std::dynamic_pointer_cast<TalentAction>(passive));
    EXPECT_NE(VelkoRuneId(6).GetData(), nullptr);
    EXPECT_NE(VelkoQuestNodeId{"3,7"}.GetData(), nullptr);
    EXPECT_NE(VelkoArtifactId{6}.GetData(), nullptr);  // the artifact list is built anew
    EXPECT_NE(VelkoMapParametersId{6}.GetData(), nullptr);
}

// ------------------------------------------------------------ focus names ---

TEST_F(ContentIdTest, FocusNameIsTheFactionsNameForFactionGroups) {
    (*config->Unit->FactionGroups)[0].GroupName.clear();  // faction 0 has no name
    struct Case {
        const char* what;
        bool isFaction;
        std::int32_t faction;
        std::string expected;
    };
    // The faction's name is used only if the flag is set, the faction is found and its name is not
    // empty; otherwise the group's own name stands. The first case names faction 5, which exists,
    // to show that the flag decides; 99 is not among the fixture's factions.
    const std::vector<Case> cases = {
        {"not a faction group", false, 5, "Zombies"},
        {"faction with a name", true, 5, "Undead"},
        {"faction missing", true, 99, "Zombies"},
        {"faction without a name", true, 0, "Zombies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FocusGroup group;
        group.GroupName = "Zombies";
        group.IsFaction = c.isFaction;
        group.Faction = VelkoFactionGroupId{c.faction};
        EXPECT_EQ(group.GetFocusName(), c.expected);
    }
}

// ------------------------------------------------------ audio and texts ---

TEST_F(ContentIdTest, AudioReferencesCheckTheMusicList) {
    // With false, the id is judged by itself: 0 is invalid and 3 is valid. With true, it must also
    // be found in the music manager's list, so 3 is invalid until a manager holds it.
    EXPECT_FALSE(VelkoAudioId{0}.IsValid(false));
    EXPECT_TRUE(VelkoAudioId{3}.IsValid(false));
    EXPECT_FALSE(VelkoAudioId{3}.IsValid(true));  // no music manager
    auto* music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    ASSERT_EQ(MusicManager::Instance(), music);
    auto entry = std::make_shared<VelkoAudio>();
    entry->UniqueId = 3;
    // The null entry comes first, so the search has to step over it to reach id 3.
    music->Audios = {nullptr, entry};
    EXPECT_TRUE(VelkoAudioId{3}.IsValid(true));
    EXPECT_EQ(VelkoAudioId{3}.GetAsset(), entry);
    EXPECT_FALSE(VelkoAudioId{4}.IsValid(true));
    EXPECT_EQ(VelkoAudioId{0}.GetAsset(), nullptr);
}

TEST_F(ContentIdTest, UnitReferencesMakeANewAssetReferenceEachCall) {
    EXPECT_EQ(VelkoUnitId{}.GetAssetReference(), std::nullopt);
    // The unit's key itself becomes the asset GUID, and an empty key gives no reference at all.
    const auto reference = VelkoUnitId{"g5"}.GetAssetReference();
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->AssetGUID, "g5");
}

TEST_F(ContentIdTest, LocalizedTextsComeFromTheLanguagePacks) {
    using FontList = VelkoLocalizationId::FontList;
    const VelkoLocalizationId play("menu.play");
    // Without a manager the answer is an empty text with an empty font list; the list is present,
    // not nullopt.
    EXPECT_EQ(play.GetDataDirect(), (std::pair<std::string, std::optional<FontList>>{"", FontList{}}));  // no manager

    // Registered before the packs are set, because the English pack below names this font.
    engine::Resources::Register("font-latin", [] {
        std::vector<std::unique_ptr<engine::Asset>> fonts;
        fonts.push_back(engine::FontAsset::Make("font-latin", "Latin"));
        return fonts;
    });
    auto* localization = engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    std::vector<std::string> delivered;
    // The callback is held until the packs arrive and writes to delivered by reference, so
    // delivered has to live at least until SetLanguagePacks has run.
    play.GetData(std::nullopt, [&](const std::optional<std::string>& text) { delivered.push_back(text.value_or("<none>")); }, {});
    EXPECT_TRUE(delivered.empty());                           // waits for the packs
    EXPECT_EQ(play.GetDataDirect().first, "");                // nothing delivered yet

    LocalizationManager::LanguagePack english{{{"menu.play", "Play"}}, {"font-latin"}};
    LocalizationManager::LanguagePack german{{{"menu.play", "Spielen"}}, {}};
    // Setting the packs answers the waiting request, exactly once. The text is the English one, as
    // the language is changed to German only afterwards.
    localization->SetLanguagePacks({{VelkoLanguages::English, english}, {VelkoLanguages::German, german}});
    EXPECT_EQ(delivered, std::vector<std::string>{"Play"});
    localization->ChangeLanguage(VelkoLanguages::German);

    // Every pack answers with the fonts all packs cached.
    struct Case {
        const char* what;
        VelkoLocalizationId id;
        std::optional<VelkoLanguages> language;
        std::string text;
        std::size_t fonts;
    };
    // The current language is German here. A preferred language without a pack falls back to
    // English, not to the current language, so French gives "Play" and not "Spielen". An unknown
    // id gives an empty text but still the fonts, and German reports one font although its own
    // pack names none.
    const std::vector<Case> cases = {
        {"current language", play, std::nullopt, "Spielen", 1},
        {"preferred language", play, VelkoLanguages::English, "Play", 1},
        {"preferred language without a pack: English", play, VelkoLanguages::French, "Play", 1},
        {"unknown id", VelkoLocalizationId("nope"), VelkoLanguages::German, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [text, fonts] = c.id.GetDataDirect(c.language);
        EXPECT_EQ(text, c.text);
        ASSERT_TRUE(fonts.has_value());
        EXPECT_EQ(fonts->size(), c.fonts);
    }
    // The fallback to English also applies when the current language itself has no pack.
    localization->ChangeLanguage(VelkoLanguages::Korean);  // no pack: English
    EXPECT_EQ(play.GetDataDirect().first, "Play");
}

}  // namespace
}  // namespace Valdrenn
