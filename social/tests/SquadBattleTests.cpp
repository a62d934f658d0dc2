// The squad mates' heroes of a squad-dimension battle on the stage world
// against the dev server: a hero per mate with a build, on the player's
// team and dressed in the build; a mate without a build skipped; the
// formation by squad index; a battle without a squad only hides the hub's
// models.

#include "social/SquadMates.h"

#include "abilities/records/CharacterData.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "battle/testing/StageWorld.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/RESTHelper.h"
#include "framework/SeedRandom.h"
#include "framework/tests/RESTGameHostFake.h"
#include "platform/engine/Transform.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "progression/stages/Stage.h"
#include "webapi/Dto/Squad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <glm/geometric.hpp>

namespace Valdrenn::testing {
namespace {

using HalvaneWebAPIShared::Dto::Squad;
using HalvaneWebAPIShared::Dto::UserSquad;

class SquadBattle : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PointClientAt(7);
        restHost.fetchUserId = [] { return 7; };
        restHost.showOkModal = [this](const std::string&, const std::string&, const std::string&,
                                   VelkoCore::RESTBase::Action) { ++errorPopups; };
        RequestChangelog::CachedChangelogs().clear();
        SquadMates::UserSquadInfoDbs().clear();
        StageWorld::Options options;
        options.objective = false;
        world = std::make_unique<StageWorld>(options);
        std::shared_ptr<GameManagerData> data = world->Data().GameManager();
        if (!data->Game) data->Game = std::make_shared<GameManagerData::GameGroup>();
        data->Game->SquadSpawnPositionOffset = 2.0f;
        data->Game->SquadMemberCacheTimeInSeconds = 3600;
        GameManager::Instance()->SetUser(UserIdentity{7, "Member"});
    }
    void TearDown() override
    {
        PlayerSaveData::Instance().UserSquadData.reset();
        SquadMates::UserSquadInfoDbs().clear();
        world.reset();
        VelkoCore::SeedRandom::Default() = VelkoCore::SeedRandom();
        ResetClientSettings();
        DevServerFixture::TearDown();
    }

    // The player's squad with these members in this order.
    static void SetSquad(const std::vector<std::int32_t>& members)
    {
        auto record = std::make_shared<UserSquad>();
        Squad squad;
        squad.id = 3;
        squad.squad_leader = members.front();
        std::vector<Squad::SquadMember> list;
        for (std::int32_t id : members) {
            Squad::SquadMember member;
            member.UserId = id;
            member.PlayerName = "P" + std::to_string(id);
            list.push_back(member);
        }
        squad.squad_member = list;
        record->squad_id = 3;
        record->squad_info = squad;
        PlayerSaveData::Instance().UserSquadData = record;
    }
    // A build already fetched for `userId` (within its lifetime).
    static void CacheBuild(std::int32_t userId, std::int32_t level)
    {
        auto build = std::make_shared<UserSquadInfoDB>();
        build->UserId = userId;
        build->Name = "P" + std::to_string(userId);
        build->Level = level;
        build->SelectedActiveSkills = std::vector<std::int32_t>{3};
        SquadMates::UserSquadInfoDbs()[userId] = {engine::DateTime::MaxValue(), build};
    }
    GameManager& Game() { return *GameManager::Instance(); }
    std::vector<Hero*> PlayerTeamHeroes()
    {
        std::vector<Hero*> heroes;
        for (Unit* unit : TeamManager::Instance()->GetAllUnits()) {
            if (auto* hero = dynamic_cast<Hero*>(unit); hero && hero->Team() == TeamManager::Instance()->PlayerTeam())
                heroes.push_back(hero);
        }
        return heroes;
    }
    int HubHides()
    {
        const auto& calls = world->Screens().calls;
        return static_cast<int>(std::count(calls.begin(), calls.end(), "Hub.HideSquadMembers"));
    }

    VelkoCore::testing::FakeRESTGameHost restHost;
    std::unique_ptr<StageWorld> world;
    int errorPopups = 0;
};

TEST_F(SquadBattle, MatesWithABuildJoinThePlayerInFormation)
{
    // Squad order: the player, mate 8, mate 9 (no build: the server refuses
    // a stranger's), mate 10 (fourth: keeps the spawn position).
    SetSquad({7, 8, 9, 10});
    CacheBuild(8, 21);
    CacheBuild(10, 30);
    // Stepped here rather than by world->Load: after the formation the load
    // waits for the asset loads to settle, a number of frames that depends on
    // the loader threads, in which the heroes standing on each other are
    // pushed apart. The places are read on the frame of the formation (the
    // player's hero gets its squad member in the same step).
    struct Places {
        glm::vec3 player, eight, ten;
    };
    std::optional<Places> formed;
    const engine::Coroutine load =
        Game().StartCoroutine(world->Levels().LoadMap(world->MakeStage(), GameMode::SquadDimension, false));
    // A hang guard in wall time, not a frame count: the load also waits for
    // the server's answer about mate 9, which frames do not hurry.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (load.running() && std::chrono::steady_clock::now() < deadline) {
        world->Step();
        Hero* me = Game().PlayerHero.get();
        if (formed || me == nullptr || !me->SquadMemberData) continue;
        const auto eightHero = Game().SquadHeroes.find(8);
        const auto tenHero = Game().SquadHeroes.find(10);
        if (eightHero == Game().SquadHeroes.end() || !eightHero->second || tenHero == Game().SquadHeroes.end() || !tenHero->second)
            continue;
        formed = Places{me->transform()->position(), eightHero->second->transform()->position(),
                        tenHero->second->transform()->position()};
    }
    ASSERT_FALSE(load.running()) << "the load never ended";
    EXPECT_EQ(HubHides(), 1);
    EXPECT_EQ(errorPopups, 1) << "the refused build shows the transport's error";
    EXPECT_EQ(SquadMates::UserSquadInfoDbs().count(9), 0u);

    ASSERT_TRUE(Game().PlayerHero);
    Hero& player = *Game().PlayerHero;
    ASSERT_EQ(Game().SquadHeroes.size(), 2u);
    ASSERT_TRUE(Game().SquadHeroes.count(8) && Game().SquadHeroes.count(10));
    Hero& eight = *Game().SquadHeroes[8];
    Hero& ten = *Game().SquadHeroes[10];
    EXPECT_EQ(PlayerTeamHeroes().size(), 3u);
    EXPECT_EQ(eight.Team(), player.Team());
    EXPECT_EQ(eight.Level, 21) << "dressed in its build";
    ASSERT_TRUE(eight.CharacterData);
    EXPECT_EQ(eight.CharacterData->OverrideSelectedActiveSkills, std::vector<std::int32_t>{3});
    EXPECT_EQ(ten.Level, 30);
    ASSERT_TRUE(eight.SquadMemberData && player.SquadMemberData);
    EXPECT_EQ(eight.SquadMemberData->UserId, 8);
    EXPECT_EQ(player.SquadMemberData->UserId, 7);
    EXPECT_FALSE(eight.PlayerControlled);

    ASSERT_TRUE(formed) << "no formation seen";
    const float eightAway = glm::length(formed->eight - formed->player);
    const float tenAway = glm::length(formed->ten - formed->player);
    EXPECT_NEAR(eightAway, 2.0f, 0.05f) << "the second member stands the offset beside the first";
    EXPECT_LT(tenAway, 1.0f) << "the fourth keeps the spawn position";
}

TEST_F(SquadBattle, ARepeatKeepsTheLivingMateHeroes)
{
    SetSquad({8, 7});
    CacheBuild(8, 21);
    const std::shared_ptr<Stage> stage = world->MakeStage();
    ASSERT_TRUE(world->Load(stage, GameMode::SquadDimension));
    ASSERT_TRUE(Game().SquadHeroes.count(8));
    const engine::Ref<Hero> first = Game().SquadHeroes[8];
    const engine::Ref<Hero> firstPlayer = Game().PlayerHero;
    // The automatic repeat keeps the map.
    world->Screens().autoBattle = true;
    world->Levels().ResetMapForRetry();
    ASSERT_TRUE(world->Load(stage, GameMode::SquadDimension, true));
    world->Screens().autoBattle = false;
    ASSERT_TRUE(first) << "the mate's hero lives on";
    EXPECT_EQ(Game().SquadHeroes[8], first) << "no second hero for the mate";
    EXPECT_FALSE(firstPlayer) << "the player's hero is made again";
    EXPECT_TRUE(Game().PlayerHero);
    EXPECT_EQ(PlayerTeamHeroes().size(), 2u);
}

TEST_F(SquadBattle, WithoutASquadOnlyTheHubModelsAreHidden)
{
    ASSERT_TRUE(world->Load(world->MakeStage(), GameMode::SquadDimension));
    EXPECT_EQ(HubHides(), 1);
    EXPECT_TRUE(Game().SquadHeroes.empty());
    EXPECT_EQ(PlayerTeamHeroes().size(), 1u);
    EXPECT_EQ(errorPopups, 0);
}

TEST_F(SquadBattle, OtherModesPlaceNoMates)
{
    SetSquad({7, 8});
    CacheBuild(8, 21);
    ASSERT_TRUE(world->Load(world->MakeStage(), GameMode::Story));
    EXPECT_EQ(HubHides(), 0);
    EXPECT_TRUE(Game().SquadHeroes.empty());
}

}  // namespace
}  // namespace Valdrenn::testing
