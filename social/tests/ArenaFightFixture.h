// The arena fight's test world: the stage world signed in as player 7
// against the dev server, an arena design record whose stage pays 5 gold,
// five tickets at most (one every 30 minutes), player 12 rated 1000 and a
// popup stand-in that counts what was shown.
#pragma once

#include "battle/WaveTypes.h"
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
        PointClientAt(7);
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
        ResetClientSettings();
        DevServerFixture::TearDown();
    }
    // The server starts a ranked fight only against an entry of the
    // player's kept list: a list naming B (12), as if just drawn.
    void KeepOpponentList() { devserver::routes::SetArenaOpponents(Server(), 7, {12}); }
    UserDataSaveData& User() { return *PlayerSaveData::Instance().UserData_()->GetData(true); }
    std::int32_t Tickets() { return PlayerSaveData::Instance().ArenaTicket().GetValue(); }
    void SetTickets(std::int32_t count)
    {
        ICurrencySaveDataHelper& tickets = PlayerSaveData::Instance().ArenaTicket();
        tickets.Consume(tickets.GetValue());
        tickets.Add(count);
    }
    // Steps frames until `done` holds: at most `frames` frames of game time,
    // then frames of no time, so that an answer the loopback server is slow
    // to give on a loaded machine is still delivered while the clock stands;
    // false after 20 s of wall time.
    bool StepUntil(const std::function<bool()>& done, int frames = 3000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; !done(); ++i) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (i <= frames) {
                world->Step();
            } else {
                world->Engine().Step(0.0);
            }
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

}  // namespace Valdrenn::testing
