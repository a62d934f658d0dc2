// The start of an arena fight on the stage world against the dev server:
// the ticket is spent only after a successful start, the regeneration mark
// moves only from a full pool, a refused start loads nothing, and a
// practice fight spends and posts nothing and never leaves its mark behind.

#include "social/ArenaFight.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/GameOverHelper.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "battle/testing/StageWorld.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/RESTHelper.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"
#include "framework/tests/RESTGameHostFake.h"
#include "items/CurrencyKinds.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Valdrenn::testing {
namespace {

class CountingPopups final : public IPopupNotices {
public:
    std::vector<std::pair<std::string, std::string>> shown;
    Action ok;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> text, std::optional<std::string>,
        Action okAction) override
    {
        shown.emplace_back(title.value_or(""), text.value_or(""));
        ok = std::move(okAction);
    }
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string> text, std::optional<std::string>,
        std::optional<std::string>, Action, Action) override
    {
        shown.emplace_back(title.value_or(""), text.value_or(""));
    }
};

class ArenaFightStart : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = Host();
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        const devserver::SessionTicket ticket = SignIn(7);
        settings.SetSession(ticket.Session);
        settings.SetToken(ticket.Token);
        restHost.fetchUserId = [] { return 7; };
        restHost.showOkModal = [this](const std::string&, const std::string&, const std::string&,
                                   VelkoCore::RESTBase::Action) { ++errorPopups; };
        RequestChangelog::CachedChangelogs().clear();
        StageWorld::Options options;
        options.objective = false;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
        world = std::make_unique<StageWorld>(options);
        popupsInstalled = std::make_unique<VelkoCore::ScopedSeam<IPopupNotices>>(popups);

        stage = world->MakeStage();
        stage->CompleteRewardList = {std::make_shared<Gold>(5)};
        auto arena = std::make_shared<ArenaUIData>();
        arena->ArenaStage = stage;
        world->Data().InternalUpdate(arena);
        std::shared_ptr<GameManagerData> data = world->Data().GameManager();
        if (!data->Game) data->Game = std::make_shared<GameManagerData::GameGroup>();
        data->Game->MaxArenaTickets = 5;
        data->Game->MinutesPerArenaTicket = 30;
        User().CurrentStageLevel = 12;
        devserver::routes::SetArenaRating(Server(), 12, 1000);
    }
    void TearDown() override
    {
        GameOverHelper::ArenaFight().reset();
        GameOverHelper::ArenaPracticeMode() = false;
        ArenaFight::FullData().reset();
        popupsInstalled.reset();
        world.reset();
        // The stage world seeds the shared source; later tests get it fresh.
        VelkoCore::SeedRandom::Default() = VelkoCore::SeedRandom();
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.SetSession("");
        settings.SetToken("");
        settings.Protocol = "https://";
        settings.BaseUrl = [] { return std::string(VelkoCore::RESTSettings::DefaultBaseUrl); };
        DevServerFixture::TearDown();
    }
    UserDataSaveData& User() { return *PlayerSaveData::Instance().UserData_()->GetData(true); }
    std::int32_t Tickets() { return PlayerSaveData::Instance().ArenaTicket().GetValue(); }
    void SetTickets(std::int32_t count)
    {
        ICurrencySaveDataHelper& tickets = PlayerSaveData::Instance().ArenaTicket();
        tickets.Consume(tickets.GetValue());
        tickets.Add(count);
    }
    bool StepUntil(const std::function<bool()>& done, int frames = 3000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; !done(); ++i) {
            if (std::chrono::steady_clock::now() > deadline || i > frames) return false;
            world->Step();
            std::this_thread::yield();
        }
        return true;
    }
    // Start calls the server received.
    int StartCalls()
    {
        int count = 0;
        for (const devserver::Request& request : Server().Requests()) {
            if (request.Path.rfind("v2/user/arena/start/", 0) == 0) ++count;
        }
        return count;
    }
    bool InArena()
    {
        const Map* map = world->Levels().CurrentMap.get();
        return map != nullptr && map->GameMode == GameMode::Arena;
    }

    VelkoCore::testing::FakeRESTGameHost restHost;
    std::unique_ptr<StageWorld> world;
    CountingPopups popups;
    std::unique_ptr<VelkoCore::ScopedSeam<IPopupNotices>> popupsInstalled;
    std::shared_ptr<Stage> stage;
    int errorPopups = 0;
};

TEST_F(ArenaFightStart, RankedFightSpendsOneTicketAfterTheStartAndLoadsTheArena)
{
    struct Case {
        std::int32_t held;
        bool markMoves;
    };
    for (const Case c : {Case{5, true}, Case{3, false}}) {
        SCOPED_TRACE(c.held);
        SetTickets(c.held);
        User().ArenaTimeLastClaimTicks = 1234;
        std::vector<bool> interactable;
        bool loaded = false;
        const auto before = ::VelkoTime::CurrentServerTime().Ticks();
        ASSERT_TRUE(ArenaFight::Fight(12, {[&](bool on) { interactable.push_back(on); }, [&] { loaded = true; }}));
        ASSERT_TRUE(StepUntil([&] { return loaded; })) << "the arena stage loads";
        EXPECT_TRUE(InArena());
        EXPECT_EQ(Tickets(), c.held - 1);
        if (c.markMoves) {
            EXPECT_GE(User().ArenaTimeLastClaimTicks, before) << "regeneration counts from the start";
        } else {
            EXPECT_EQ(User().ArenaTimeLastClaimTicks, 1234);
        }
        ASSERT_TRUE(ArenaFight::ArenaBattleData());
        EXPECT_EQ(ArenaFight::ArenaBattleData()->MyId, 7);
        EXPECT_EQ(ArenaFight::ArenaBattleData()->OpponentId, 12);
        EXPECT_EQ(interactable, std::vector<bool>{false});
        EXPECT_EQ(std::static_pointer_cast<Gold>(stage->CompleteRewardList[0])->Value, 120) << "ten times the story stage level";
        world->Levels().UnloadCurrentMap();
        world->Step(5);
    }
    EXPECT_EQ(StartCalls(), 2);
}

TEST_F(ArenaFightStart, WithoutATicketOrWithARefusedStartNothingIsSpentOrLoaded)
{
    SetTickets(0);
    EXPECT_FALSE(ArenaFight::Fight(12));
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].first, "Insufficient funds");
    EXPECT_EQ(popups.shown[0].second,
        "Not enough Arena Ticket to start a battle.\nYou gain 1 Arena Ticket every 30 minutes.");
    world->Step(5);
    EXPECT_EQ(StartCalls(), 0);

    SetTickets(2);
    std::vector<bool> interactable;
    ASSERT_TRUE(ArenaFight::Fight(99, {[&](bool on) { interactable.push_back(on); }, {}}));
    ASSERT_TRUE(StepUntil([&] { return errorPopups == 1; })) << "the start is refused (unknown opponent)";
    world->Step(30);
    EXPECT_EQ(Tickets(), 2) << "no ticket spent";
    EXPECT_FALSE(InArena());
    EXPECT_FALSE(ArenaFight::ArenaBattleData());
    EXPECT_EQ(interactable, std::vector<bool>{false}) << "the button stays disabled";
}

TEST_F(ArenaFightStart, PracticeSpendsAndPostsNothingAndAFailedOneLeavesNoMark)
{
    SetTickets(0);
    devserver::routes::SetArenaRating(Server(), 7, 1000);
    devserver::routes::SetPlayerTable(Server(), 7, "user_inventory",
        std::string(R"({"inv0":[{"uid":3}],"cl":[{"ei":{"Body":3}}],"defal":0})"), 1);
    bool loaded = false;
    GameManager::Instance()->StartCoroutine(ArenaFight::PracticeFight(7, {{}, [&] { loaded = true; }}));
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    EXPECT_TRUE(InArena());
    EXPECT_TRUE(GameOverHelper::ArenaPracticeMode()) << "cleared by the end of battle";
    EXPECT_EQ(Tickets(), 0);
    EXPECT_EQ(StartCalls(), 0) << "no start call";
    ASSERT_TRUE(ArenaFight::FullData());
    EXPECT_EQ(ArenaFight::FullData()->UserId, 7);
    world->Levels().UnloadCurrentMap();
    world->Step(5);
    GameOverHelper::ArenaPracticeMode() = false;

    // A practice whose build does not come leaves no mark: the next ranked
    // fight pays its ticket.
    engine::Coroutine failed = GameManager::Instance()->StartCoroutine(ArenaFight::PracticeFight(99));
    ASSERT_TRUE(StepUntil([&] { return !failed.running(); }));
    EXPECT_FALSE(GameOverHelper::ArenaPracticeMode());
    SetTickets(1);
    loaded = false;
    ASSERT_TRUE(ArenaFight::Fight(12, {{}, [&] { loaded = true; }}));
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    EXPECT_EQ(Tickets(), 0);
    EXPECT_EQ(StartCalls(), 1);
}

// B saved a defence build; A opens B (the build fetched, the slots filled)
// and fights: the arena loads with B's hero dressed in that build on the
// enemy team.
TEST_F(ArenaFightStart, TheArenaLoadsWithTheOpponentsHeroFromTheSnapshot)
{
    devserver::routes::SetPlayerTable(Server(), 12, "user_inventory",
        std::string(R"({"inv0":[{"uid":3,"item_id":611,"bli":7101,"pu_ilvl":5}],)"
                    R"("cl":[{"ln":"defence","ei":{"Body":3},"ac":[0,0,0,0],"pa":[301]}],"defal":0})"),
        1);
    devserver::routes::SetPlayerTable(Server(), 12, "user_data", std::string(R"({"lvl":33})"), 1);
    SetTickets(1);
    std::shared_ptr<UserArenaDB> build;
    bool fetched = false;
    GameManager::Instance()->StartCoroutine(ArenaCalls::GetOpponentBuild(12, [&](std::shared_ptr<UserArenaDB> b) {
        build = std::move(b);
        fetched = true;
    }));
    ASSERT_TRUE(StepUntil([&] { return fetched; }));
    ASSERT_TRUE(build);
    ArenaFight::FullData() = build;
    const auto slots = ArenaFight::PrepareOpponentItems(*build);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots.at(ItemTypes::Body).ItemId, 611);

    bool loaded = false;
    ASSERT_TRUE(ArenaFight::Fight(12, {{}, [&] { loaded = true; }}));
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    ASSERT_TRUE(InArena());
    EXPECT_EQ(Tickets(), 0);
    Hero* opponent = GameManager::Instance()->ArenaEnemyHero.get();
    ASSERT_NE(opponent, nullptr) << "B's hero is placed";
    EXPECT_EQ(opponent->Team(), TeamManager::Instance()->EnemyTeam());
    EXPECT_EQ(opponent->Level, 33);
    ASSERT_EQ(opponent->CharacterData->OverrideEquippedItems.count(ItemTypes::Body), 1u);
    EXPECT_EQ(opponent->CharacterData->OverrideEquippedItems.at(ItemTypes::Body)->UniqueInstanceId, 3);
    EXPECT_EQ(opponent->CharacterData->OverrideSelectedPassiveSkills, (std::vector<std::int32_t>{301}));
    EXPECT_NE(opponent, GameManager::Instance()->PlayerHero.get());
}

}  // namespace
}  // namespace Valdrenn::testing
