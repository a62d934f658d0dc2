// The squad screen and its rows against the dev server: a signed-in player
// (id 7, "Ana") whose tables were loaded from it, a game manager knowing
// the user, recording stand-ins of the hub (game syncs), the toasts and the
// popup questions, four squad slots in the design data, and another player
// ("Ben", id 8) who acts through the server's paths directly.
#pragma once

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/SquadRoutes.h"
#include "platform/engine/GameObject.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "rewards/tests/RewardFixture.h"
#include "social/SquadActions.h"
#include "social/ui/SquadEntry.h"
#include "social/ui/SquadMenu.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// Game syncs as the hub would send them.
struct HubRecorder : IGameHub {
    std::vector<HalvaneWebAPIShared::Websocket::WSGameSync> syncs;
    void SendGameSync(const HalvaneWebAPIShared::Websocket::WSGameSync& sync, GameSyncCallback) override
    {
        syncs.push_back(sync);
    }
};

// Every question asked; the test answers the last one.
struct PopupRecorder : IPopupNotices {
    struct Asked {
        std::string title;
        std::string description;
        Action yes;
        Action no;
    };
    std::vector<Asked> asked;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
        Action okAction) override
    {
        asked.push_back({title.value_or(""), description.value_or(""), std::move(okAction), nullptr});
    }
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
        std::optional<std::string>, Action yesAction, Action noAction) override
    {
        asked.push_back({title.value_or(""), description.value_or(""), std::move(yesAction), std::move(noAction)});
    }
    void Yes()
    {
        ASSERT_FALSE(asked.empty());
        if (asked.back().yes) asked.back().yes();
    }
    void No()
    {
        ASSERT_FALSE(asked.empty());
        if (asked.back().no) asked.back().no();
    }
};

class SquadFixture : public PlayerDataFixture {
protected:
    static constexpr std::int64_t kBenId = 8;

    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        data = std::make_shared<GameManagerData>();
        data->Game->MaxSquadMembers = 4;
        manager->InternalUpdate(data);
        design = std::make_shared<UIManagerData>();
        design->SquadTabs = {{SquadMenuTabs::SquadInfo, "Info", false}, {SquadMenuTabs::SquadMission, "Missions", true},
            {SquadMenuTabs::SquadBoss, "Boss", false}, {SquadMenuTabs::SquadTech, "Tech", false}};
        manager->InternalUpdate(design);
        devserver::routes::SetPlayerName(Server(), kUserId, "Ana");
        devserver::routes::SetPlayerName(Server(), kBenId, "Ben");
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->SetUser(UserIdentity{static_cast<std::int32_t>(kUserId), "Member"});
        game->SetUserName("Ana");
        // The manager points the REST layer at its own server: back to the test's.
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = Server().Host();
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        ASSERT_TRUE(Load());
        Save().SetDataLoaded(true);
        ben = SignIn(kBenId);
    }

    void TearDown() override
    {
        if (screenObject != nullptr) engine::Object::DestroyImmediate(screenObject);
        PlayerDataFixture::TearDown();
    }

    // The squad screen from its template, set up and closed.
    SquadMenu* MakeScreen()
    {
        screenObject = engine::Object::Instantiate(SquadMenuTemplate());
        screenObject->SetActive(false);
        SquadMenu* made = screenObject->GetComponent<SquadMenu>();
        made->InternalInit();
        return made;
    }

    // Runs a routine to its end on the game manager.
    void Run(engine::Routine routine)
    {
        bool ended = false;
        auto host = [&ended](engine::Routine inner) -> engine::Routine {
            co_yield std::move(inner);
            ended = true;
        };
        engine::Routines::StartFree(host(std::move(routine)));
        ASSERT_TRUE(StepUntil([&] { return ended; })) << "the routine never ended";
    }
    void Refresh(SquadMenu* screen, bool fromCache = false) { Run(SquadMenu::RefreshView(engine::Ref<SquadMenu>(screen), fromCache)); }
    // Steps until every request the server got has been answered.
    void Settle()
    {
        int before = -1;
        while (before != static_cast<int>(Server().Requests().size())) {
            before = static_cast<int>(Server().Requests().size());
            for (int i = 0; i < 20; ++i) engine->Step(0.0);
        }
    }

    // Ben's own action on the server; its answer body.
    nlohmann::json BenDoes(const std::string& action, const std::string& cparam = {})
    {
        engine::net::QueryParams form{{"partial", "1"}, {"ssid", ben.Session}};
        if (!cparam.empty()) form.push_back({"cparam", cparam});
        auto info = engine::net::HttpRequestInfo::PostForm(Server().BaseUrl() + "/v2/user/squad/" + action, form);
        info.Headers = {{"Authorization", "Bearer " + ben.Token}};
        auto request = http.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(std::chrono::seconds(20)));
        return nlohmann::json::parse(request->Body(), nullptr, false);
    }
    static std::string Id(const char* key, std::int64_t id) { return nlohmann::json{{key, std::to_string(id)}}.dump(); }

    int Requests(const std::string& path) { return Server().RequestCount(path); }
    std::vector<std::string> SyncTypes() const
    {
        std::vector<std::string> types;
        for (const auto& sync : hub.syncs) types.push_back(sync.SyncType.value_or(""));
        return types;
    }
    std::vector<std::string>& Toasts() { return screens.toasts; }

    GameDataManager* manager = nullptr;
    std::shared_ptr<GameManagerData> data;
    std::shared_ptr<UIManagerData> design;
    GameManager* game = nullptr;
    devserver::SessionTicket ben;
    engine::net::HttpClient http;
    HubRecorder hub;
    PopupRecorder questions;
    FakeScreens screens;
    VelkoCore::ScopedSeam<IGameHub> hubSeam{hub};
    VelkoCore::ScopedSeam<IPopupNotices> popupSeam{questions};
    VelkoCore::ScopedSeam<IGameScreens> screensSeam{screens};
    engine::GameObject* screenObject = nullptr;
};

}  // namespace Valdrenn::testing
