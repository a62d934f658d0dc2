// Claim settings presets and JSON names, and the grant log.

#include "rewards/tests/RewardFixture.h"

#include "framework/SeedRandom.h"
#include "items/DropKinds.h"
#include "playerdata/UserDataDB.h"

namespace Valdrenn::testing {
namespace {

TEST(RewardClaimSettings, PresetsAreIndependentValuesOverTheSharedSource)
{
    // The presets differ only in claim type and the game-over flag, so these two are columns of
    // the table; what they have in common is checked once in the loop for each row.
    struct Case {
        const char* name;
        RewardClaimSettings settings;
        RewardClaimSettings::RewardClaimType type;
        bool gameOver;
    };
    const Case cases[] = {
        {"Global", RewardClaimSettings::Global(), RewardClaimSettings::RewardClaimType::Default, false},
        {"Game", RewardClaimSettings::Game(), RewardClaimSettings::RewardClaimType::Default, true},
        {"Silent", RewardClaimSettings::Silent(), RewardClaimSettings::RewardClaimType::Silent, false},
        {"SilentGame", RewardClaimSettings::SilentGame(), RewardClaimSettings::RewardClaimType::Silent, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.settings.ClaimType, c.type);
        EXPECT_EQ(c.settings.GameOverReward, c.gameOver);
        // Compares addresses, not values: each preset must point at the one shared source, so a
        // preset that carried its own copy with the same seed would fail here.
        EXPECT_EQ(c.settings.Randomizer.get(), &VelkoCore::SeedRandom::Default());
        EXPECT_FALSE(c.settings.Title.has_value());
        EXPECT_FALSE(c.settings.BonusReward || c.settings.CanClaimExperienceBoost || c.settings.SkipClaimReward);
    }
    // Edits the returned object and then asks for the preset again. If Game() handed out a
    // reference to one static object, the title and bonus flag set here would leak into later
    // claims.
    RewardClaimSettings changed = RewardClaimSettings::Game();
    changed.Title = "Changed";
    changed.BonusReward = true;
    EXPECT_FALSE(RewardClaimSettings::Game().Title.has_value()) << "a later call is not changed";
    EXPECT_FALSE(RewardClaimSettings::Game().BonusReward);

    // Default-constructed settings hold a null Randomizer, unlike the presets. Source() and
    // SourceHandle() both fall back to the shared source, so callers should draw through them and
    // not through the field.
    const RewardClaimSettings defaults;
    EXPECT_EQ(defaults.Randomizer, nullptr);
    EXPECT_EQ(&defaults.Source(), &VelkoCore::SeedRandom::Default()) << "no source draws from the shared one";
    EXPECT_EQ(defaults.SourceHandle().get(), &VelkoCore::SeedRandom::Default());
}

TEST(RewardClaimSettings, JsonUsesTheShortNamesAndLeavesTheLiveSourceOut)
{
    RewardClaimSettings settings = RewardClaimSettings::Game();
    settings.Title = "Stage 3";
    settings.GameMode = GameMode::Dungeon;
    // 2.0f has an exact binary form, so the plain equality check after the round trip through JSON
    // is sound.
    settings.RarityDropTable = std::make_shared<std::map<Rarities, float>>(std::map<Rarities, float>{{Rarities::Rare, 2.0f}});
    const engine::serializer::Json json = engine::serializer::ToJson(settings);
    // Keys are gathered in iteration order, so the comparison pins the names, their count and
    // their order. A newly serialized field fails here until it is added to the list, and so does
    // a Randomizer that gets written out.
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ti", "ct", "br", "isort", "cceb", "gor", "gm", "hib", "btc", "ase", "rdt",
                        "scr", "aast", "sge"}));
    EXPECT_EQ(json["ti"], "Stage 3");
    EXPECT_EQ(json["gor"], true);
    const auto back = engine::serializer::FromJson<RewardClaimSettings>(json);
    EXPECT_EQ(back.Title, settings.Title);
    EXPECT_EQ(back.GameMode, GameMode::Dungeon);
    ASSERT_TRUE(back.RarityDropTable);
    EXPECT_EQ(back.RarityDropTable->at(Rarities::Rare), 2.0f);
}

class GameSessionTest : public RewardFixture {
protected:
    // Each call builds a new record with its own empty drop list, so tests can tell records apart
    // by pointer.
    static std::shared_ptr<GameSession::RecordData> GameRecord()
    {
        return std::make_shared<GameSession::RecordData>(GameSession::RecordType::Game, RewardClaimSettings::Global(),
            std::make_shared<RewardMenu::DropList>());
    }
};

TEST_F(GameSessionTest, NothingIsRecordedBeforeLoginOrWithTheSwitchOff)
{
    // Puts a default-constructed log in place of the fixture's, the state before NewSession() has
    // run. Both ways of adding a record must then do nothing.
    GameSession::Active() = GameSession{};
    GameSession::Active().BeginRecord(GameRecord());
    GameSession::Active().Record(GameRecord());
    EXPECT_TRUE(GameSession::Active().Records.empty()) << "before the first login";

    GameSession::NewSession();
    GameSession& log = GameSession::Active();
    auto first = GameRecord();
    log.BeginRecord(first);
    // The switch goes off while `first` is still active, so EndRecord() has something it could
    // clear. The one record left is `first`, and it stays active.
    Game().EnableGameSession = false;
    log.BeginRecord(GameRecord());
    log.EndRecord();
    EXPECT_EQ(log.Records.size(), 1u) << "switched off: nothing appended";
    EXPECT_EQ(log.ActiveRecord, first) << "switched off: the active record is not cleared";
}

TEST_F(GameSessionTest, SubRecordsGoToTheActiveRecordOnly)
{
    GameSession& log = GameSession::Active();
    // With no active record, Record() drops its argument; it does not fall back to adding a
    // top-level entry.
    log.Record(GameRecord());
    EXPECT_TRUE(log.Records.empty()) << "no active record: nothing added";
    // The handle is kept because EndRecord() resets ActiveRecord, and the sub-records are still
    // inspected afterwards. Of the four records made in this test, one ends up top-level, one
    // below it, and two are dropped.
    auto grant = GameRecord();
    log.BeginRecord(grant);
    log.Record(GameRecord());
    log.EndRecord();
    log.Record(GameRecord());
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(grant->SubRecords.size(), 1u);
    EXPECT_EQ(log.ActiveRecord, nullptr);

    const engine::serializer::Json json = engine::serializer::ToJson(log);
    // Asserted, not expected, because the lines below index into the list and need it to be there.
    ASSERT_TRUE(json.contains("r")) << json.dump();
    EXPECT_FALSE(json.contains("IsValid"));
    const auto& record = json["r"][0];
    for (const char* key : {"t", "cs", "d", "sr"}) EXPECT_TRUE(record.contains(key)) << key;
}

TEST_F(GameSessionTest, AClaimLogsItsResolvedInputAndWhatWasGranted)
{
    auto gold = GoldOf(5);
    // No frames are stepped before the checks, so a silent claim has to grant and close its record
    // within this call. The top-level record keeps the input, two drops, while its sub-record
    // holds the single gold drop that was granted.
    RewardMenu::TryClaimReward(RewardClaimSettings::Silent(), {gold, std::make_shared<NullDrop>()});
    const GameSession& log = GameSession::Active();
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(log.Records[0]->Drops->size(), 2u);
    ASSERT_EQ(log.Records[0]->SubRecords.size(), 1u);
    const auto& granted = *log.Records[0]->SubRecords[0]->Drops;
    ASSERT_EQ(granted.size(), 1u) << "the empty drop grants nothing";
    EXPECT_EQ(log.ActiveRecord, nullptr) << "processing ends the record";
}

TEST_F(GameSessionTest, APurchaseOpensAndEndsItsOwnRecord)
{
    ShopProductData product;
    product.ProductName = "Pack";
    product.Rewards = {GoldOf(2)};
    // The gold arrives, yet the log holds just the purchase: its record is already closed when the
    // drops are claimed, so their sub-record is dropped, and the claim opens no second top-level
    // record.
    RewardMenu::TryClaimReward(product, RewardClaimSettings::RewardClaimType::Silent);
    EXPECT_EQ(user->Gold, 2);
    const GameSession& log = GameSession::Active();
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(log.Records[0]->Type, GameSession::RecordType::ShopProduct);
    ASSERT_TRUE(log.Records[0]->ShopProduct);
    EXPECT_EQ(log.Records[0]->ShopProduct->ProductName, "Pack");
    EXPECT_TRUE(log.Records[0]->SubRecords.empty()) << "its claimed drops find no active record";
}

}  // namespace
}  // namespace Valdrenn::testing
