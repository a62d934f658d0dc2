// The squad mission: rarity thresholds, the seed, one dimension per seed;
// the missions tab over the dev server: no squad, the squad's mission in
// the panel, the loadout choice stored once, and an entry vetoed when the
// squad advanced meanwhile, rebuilt after "Ok".
#include "dimensions/tests/DimensionPanelFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "dimensions/SquadMission.h"
#include "dimensions/ui/SquadMissionsMenu.h"
#include "framework/RESTHelper.h"
#include "platform/net/HttpClient.h"
#include "platform/engine/Object.h"
#include "playerdata/records/CharacterLoadoutData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace Valdrenn::testing {
namespace {

// Tests the mission rules first as plain functions and then through the menu against a dev server.
// The menu tests share one flow: JoinSquadAt writes the squad's state into the database,
// ShowAndWait opens the tab and steps frames until the mission has been fetched, and the panel is
// then inspected. The veto tests go on to change the server's state behind the open view and run
// the panel's poll coroutine, which compares the two. SetUp has to redirect the REST settings
// before the menu is created, because the menu fetches from whatever server they name.
TEST(SquadMission, RarityIsTheLastThresholdReached)
{
    // A threshold counts from its own value on: 15 has reached 0 and 10 but not 20, so it is Epic;
    // 20 is already Legendary, and 9 is still Rare.
    const SquadMission::RarityThresholds thresholds = {
        {0, Rarities::Rare}, {10, Rarities::Epic}, {20, Rarities::Legendary}};
    struct Case {
        std::int32_t progression;
        Rarities rarity;
    };
    for (const Case c : {Case{15, Rarities::Epic}, Case{20, Rarities::Legendary}, Case{9, Rarities::Rare}}) {
        EXPECT_EQ(SquadMission::Rarity(c.progression, thresholds), c.rarity) << c.progression;
    }
    EXPECT_EQ(SquadMission::Rarity(50, {}), Rarities::Rare) << "no thresholds";
}

TEST(SquadMission, TheSeedIsTheWrappingProductOfProgressionAndSeason)
{
    EXPECT_EQ(SquadMission::Seed(7, 3), 21);
    // A season of 0 leaves the progression as it is; multiplying by it would give every
    // progression the seed 0.
    EXPECT_EQ(SquadMission::Seed(7, 0), 7) << "no active season";
    constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
    // 2147483647 * 2 = 4294967294, which read as a signed 32-bit number is -2. In the next case
    // 65536 * 65536 is exactly 2^32, so nothing remains in the low 32 bits.
    EXPECT_EQ(SquadMission::Seed(big, 2), -2) << "wraps around, as 32-bit arithmetic does";
    EXPECT_EQ(SquadMission::Seed(65536, 65536), 0);
}

// Adds the squad mission's design data and the menu to the panel fixture, with helpers that set
// the squad's state on the server.
class SquadMissionsTest : public DimensionPanelFixture {
public:
    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        auto game = std::make_shared<GameManagerData>();
        game->Game->StageSquadDimensionRarity = {Pair(0, Rarities::Rare), Pair(10, Rarities::Epic),
                                                 Pair(20, Rarities::Legendary)};
        manager->InternalUpdate(game);
        // The game manager points the REST layer at its own server: back to the test's.
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = Server().Host();
        // The host is copied into the lambda, which the settings keep and call after this function
        // has returned.
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        Save().SetDataLoaded(true);
        menuObject = engine::Object::Instantiate(SquadMissionsMenuTemplate());
        menu = menuObject->GetComponent<SquadMissionsMenu>();
        menu->InternalInit();
    }
    void TearDown() override
    {
        // The menu goes first, while the fixture's server and save data still exist.
        engine::Object::DestroyImmediate(menuObject);
        DimensionPanelFixture::TearDown();
    }
    static VelkoCore::VelkoPair<std::int32_t, Rarities> Pair(std::int32_t threshold, Rarities rarity)
    {
        VelkoCore::VelkoPair<std::int32_t, Rarities> pair;
        pair.Key = threshold;
        pair.Value = rarity;
        return pair;
    }
    // Puts the player into squad 1 at mission `progression` on the server,
    // which serves the mission after the members' highest win.
    void JoinSquadAt(std::int32_t progression)
    {
        // Replacing instead of inserting lets a test call this again with another progression to
        // move the squad on.
        Dev().Db().Execute("INSERT OR REPLACE INTO squads(id, name, leader, created_at, updated_at) "
                           "VALUES(1, 'Squad', ?1, '2026-01-01', '2026-01-01')",
                           {kUserId});
        Dev().Db().Execute("INSERT OR REPLACE INTO squad_members(user_id, squad_id, version) VALUES(?1, 1, 1)", {kUserId});
        // Stores the last mission won, one below the one to be served: JoinSquadAt(15) writes 14,
        // and the server answers 15.
        Dev().Db().Execute("INSERT OR REPLACE INTO squad_progression(user_id, progression, clear_time) VALUES(?1, ?2, 0)",
                           {kUserId, static_cast<std::int64_t>(progression) - 1});
    }
    InventorySaveData& Inventory() { return *Save().Inventory().CurrentData()->GetData(true); }
    bool ShowAndWait()
    {
        menu->Show();
        // Show only starts the fetch; the flag turns true once the view is built. Callers assert
        // the result, since a false one means the mission did not arrive in time.
        return StepFramesUntil([&] { return menu->SquadMissionUpdated; });
    }
    DimensionInfoPanel& MissionPanel() { return *menu->DimensionInfoPanel; }

    engine::GameObject* menuObject = nullptr;
    SquadMissionsMenu* menu = nullptr;
};

TEST_F(SquadMissionsTest, WithoutASquadTheTabSaysSoAndStoresTheFirstLoadoutChoice)
{
    // The stored choice has to be empty at first, or the 0 found at the end would prove nothing.
    ASSERT_FALSE(Inventory().SquadLoadout);
    ASSERT_TRUE(ShowAndWait());
    EXPECT_TRUE(menu->NotInSquadText->gameObject()->activeSelf());
    EXPECT_FALSE(MissionPanel().gameObject()->activeSelf());
    // The root is shown even without a squad, because the view counts as updated; just the mission
    // panel inside gives way to the text.
    EXPECT_TRUE(menu->SquadMissionRoot->activeSelf());
    EXPECT_FALSE(menu->LoadingRoot->activeSelf());
    EXPECT_EQ(Inventory().SquadLoadout, std::optional<std::int32_t>(0)) << "the default choice is stored";
}

TEST_F(SquadMissionsTest, TheSquadsProgressionBecomesTheMissionInThePanel)
{
    CharacterLoadoutData first, second;
    first.LoadoutName = "Tank";
    second.LoadoutName = "Burst";
    // The loadouts and the stored choice are written before the tab opens, since showing it fills
    // the dropdown from them.
    Inventory().CharacterLoadouts = engine::serializer::Json::array({first.ToStored(), second.ToStored()});
    Inventory().SquadLoadout = 1;
    JoinSquadAt(15);
    ASSERT_TRUE(ShowAndWait());

    const std::shared_ptr<DimensionData>& shown = MissionPanel().DimensionData();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Level, 15);
    EXPECT_EQ(shown->Rarity, Rarities::Epic);
    EXPECT_EQ(shown->Durability, std::numeric_limits<std::int32_t>::max()) << "no try limit";
    EXPECT_EQ(MissionPanel().DefaultGameMode, GameMode::SquadDimension);
    EXPECT_TRUE(MissionPanel().gameObject()->activeSelf());
    EXPECT_FALSE(menu->NotInSquadText->gameObject()->activeSelf());
    // The panel is shared with ordinary dimensions; its slot entry, rarity text and loadouts
    // button are hidden for a squad mission.
    EXPECT_FALSE(MissionPanel().DimensionSlotEntry->gameObject()->activeSelf());
    EXPECT_FALSE(MissionPanel().RarityText->gameObject()->activeSelf());
    EXPECT_FALSE(MissionPanel().LoadoutsButton->gameObject()->activeSelf());

    // Every member generates the same mission from the same progression.
    const DimensionData again =
        SquadMission::Generate(15, SquadMission::ActiveSeason(), SquadMission::DesignThresholds(), 0);
    EXPECT_EQ(again.Level, shown->Level);
    EXPECT_EQ(again.Rarity, shown->Rarity);
    EXPECT_EQ(again.AttributeType, shown->AttributeType);
    EXPECT_EQ(again.DimensionStageId.DimensionStageId, shown->DimensionStageId.DimensionStageId);

    ASSERT_EQ(menu->LoadoutDropdown->options.size(), 2u);
    // Labels count from 1 while the dropdown's value counts from 0, so the stored choice 1 selects
    // "[Loadout 2] Burst".
    EXPECT_EQ(menu->LoadoutDropdown->options[0].text, "[Loadout 1] Tank");
    EXPECT_EQ(menu->LoadoutDropdown->options[1].text, "[Loadout 2] Burst");
    EXPECT_EQ(menu->LoadoutDropdown->value(), 1) << "the stored choice";
    // Changing the value is enough to store it; there is no separate confirm step.
    menu->LoadoutDropdown->SetValue(0);
    EXPECT_EQ(Inventory().SquadLoadout, std::optional<std::int32_t>(0));

    // Shown again while open keeps the view; hidden, the next show rebuilds it.
    menu->Show();
    EXPECT_FALSE(menu->Updating());
    menu->Hide();
    // Hiding clears the flag, so the next wait on it cannot be satisfied by the old view.
    EXPECT_FALSE(menu->SquadMissionUpdated);
}

TEST_F(SquadMissionsTest, AnEntryAfterTheSquadAdvancedIsVetoedAndTheViewRebuilt)
{
    JoinSquadAt(15);
    ASSERT_TRUE(ShowAndWait());
    struct Case {
        const char* name;
        std::int32_t serverProgression;
        bool vetoed;
    };
    // The order matters: both cases poll with the mission of level 15 from the first show, and the
    // second one ends by rebuilding the view at 16.
    for (const Case c : {Case{"unchanged", 15, false}, Case{"advanced", 16, true}}) {
        SCOPED_TRACE(c.name);
        JoinSquadAt(c.serverProgression);
        popups.shown.clear();
        popups.okActions.clear();
        // Starts as allowed, so that the false expected in the vetoed case can only come from the
        // poll itself.
        MissionPanel().CustomPollResult = true;
        const engine::Coroutine check =
            GameManager::Instance()->StartCoroutine(MissionPanel().CustomPollEnumerator(MissionPanel().DimensionData()));
        ASSERT_TRUE(StepFramesUntil([&] { return !check.running(); }));
        EXPECT_EQ(MissionPanel().CustomPollResult, std::optional<bool>(!c.vetoed));
        if (!c.vetoed) {
            EXPECT_TRUE(popups.shown.empty());
            continue;
        }
        ASSERT_EQ(popups.shown.size(), 1u);
        EXPECT_EQ(popups.shown[0].title, "Error");
        EXPECT_EQ(popups.shown[0].description, "Squad Mission stage is already advanced to 16");
        // Still true from the first show. Without the reset the wait after "Ok" would end at once,
        // before the view is rebuilt.
        menu->SquadMissionUpdated = false;
        ASSERT_TRUE(popups.okActions[0]);
        popups.okActions[0]();
        ASSERT_TRUE(StepFramesUntil([&] { return menu->SquadMissionUpdated; }));
        EXPECT_EQ(MissionPanel().DimensionData()->Level, 16) << "the view follows the new progression";
    }
}

TEST_F(SquadMissionsTest, AMateWhoWinsTheMissionFirstVetoesThisPlayersEntry)
{
    JoinSquadAt(15);
    // User 8 joins the same squad without a progression row, so the squad's progression comes from
    // this player's row until the mate reports.
    Dev().Db().Execute("INSERT OR REPLACE INTO squad_members(user_id, squad_id, version) VALUES(8, 1, 1)");
    ASSERT_TRUE(ShowAndWait());
    ASSERT_EQ(MissionPanel().DimensionData()->Level, 15);

    // The mate, on his own client, reports mission 15 won: the squad is at 16.
    const devserver::SessionTicket mate = Dev().IssueSession(8);
    // A separate HTTP client with the mate's own session and token, because the game's REST layer
    // is signed in as this player.
    engine::net::HttpClient http;
    auto info = engine::net::HttpRequestInfo::PostForm(Dev().BaseUrl() + "/v2/user/squad/update_progression",
        engine::net::QueryParams{{"ssid", mate.Session}, {"cparam", R"({"progression":"15","clear_time":"30"})"}});
    info.Headers = {{"Authorization", "Bearer " + mate.Token}};
    auto reported = http.Send(std::move(info));
    ASSERT_TRUE(reported->WaitFor(std::chrono::seconds(20)));
    // The report has to be accepted before the poll starts; otherwise the server would still
    // answer 15 and nothing would be vetoed.
    ASSERT_EQ(reported->Body(), "1");

    popups.shown.clear();
    MissionPanel().CustomPollResult = true;
    const engine::Coroutine check =
        GameManager::Instance()->StartCoroutine(MissionPanel().CustomPollEnumerator(MissionPanel().DimensionData()));
    ASSERT_TRUE(StepFramesUntil([&] { return !check.running(); }));
    EXPECT_EQ(MissionPanel().CustomPollResult, std::optional<bool>(false)) << "the entry does not load";
    ASSERT_EQ(popups.shown.size(), 1u);
    // The mate's win at 15 is now the highest in the squad, so the server serves 16 while the open
    // panel still holds 15.
    EXPECT_EQ(popups.shown[0].description, "Squad Mission stage is already advanced to 16");
}

TEST_F(SquadMissionsTest, TheStageGrantsNoRewardsOfItsOwn)
{
    DimensionStage stage;
    // Fills both places a stage keeps rewards, the plain list and the map with a weight for each
    // reward; clearing just one would still pay out.
    stage.CompleteRewardList = {std::make_shared<Gold>(5)};
    stage.CompleteReward[std::make_shared<Gold>(1)] = 1.0f;
    SquadMissionsMenu::CustomStageProcessor(&stage);
    EXPECT_TRUE(stage.CompleteRewardList.empty());
    EXPECT_TRUE(stage.CompleteReward.empty());
}

}  // namespace
}  // namespace Valdrenn::testing
