// The hub screen over the player's records without a server: the records of
// RecordRulesFixture (level 1, three inventory slots), a daily quest record
// for the login registration, the story's chapters answered by a fake rule
// service, the device store in memory, the store-review prompt recording,
// an asset manager with the hub's templates registered (the city and its
// models arrive a frame later), and every hub call point recorded by name.
// The screen is built from its layout and set up as the menu manager sets up
// a screen.
#pragma once

#include "app/AddressablesManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/StoreReview.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/HubTemplates.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "social/ui/ArenaUI.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

class ChapterRules final : public IPlayerRuleServices {
public:
    std::int32_t chapters = 5;
    std::int32_t StoryChapterCount() override { return chapters; }
};

class HubFixture : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        engine::services::StoreReview::Recorder().Clear();
        savedHooks = HubScreenHooks::Current();
        HubScreenHooks& hooks = HubScreenHooks::Current();
        hooks = HubScreenHooks{};
        auto record = [this](const char* name) { return [this, name] { ++calls[name]; }; };
        hooks.ShowChat = record("ShowChat");
        hooks.ShowLeaderboards = record("ShowLeaderboards");
        hooks.ShowStageSelect = record("ShowStageSelect");
        hooks.ShowInventory = record("ShowInventory");
        hooks.ShowContractBoard = record("ShowContractBoard");
        hooks.ContractBoardOpen = [] { return false; };
        hooks.ArenaFightPopupOpen = [] { return false; };
        hooks.ContractBoardShownByForce = [] { return false; };
        hooks.AutoBattleWantsArrival = [] { return false; };
        hooks.ShowDailyRewards = [this](std::int32_t count, std::shared_ptr<IDropable> reward) {
            dailyShown.push_back(count);
            dailyReward = std::move(reward);
        };
        chaptersScope = std::make_unique<VelkoCore::ScopedSeam<IPlayerRuleServices>>(chapterRules);

        dailyTable = std::make_shared<UserDailyQuestDataDB>();
        dailyTable->SaveData(std::make_shared<UserDailyQuestSaveData>());
        Save().DailyQuest().SetCurrentData(dailyTable);

        assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        RegisterHubTemplates();
        // The running client's arena and squad-mate model (a preview hero),
        // in place of the hub's empty placeholder.
        engine::AssetCatalog::RegisterTemplate(kArenaPreviewModelGuid, "Units/ArenaPreviewHero", ArenaPreviewModelTemplate());
        screenObject = engine::Object::Instantiate(QuestSelectMenuTemplate());
        screenObject->SetActive(false);
        hub = screenObject->GetComponent<QuestSelectMenu>();
        hub->InternalInit();
        hub->InternalStart();
    }

    void TearDown() override
    {
        HubScreenHooks::Current() = savedHooks;
        chaptersScope.reset();
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        RecordRulesFixture::TearDown();
    }

    // Runs LoadCityMap to its end (the instantiations complete on later frames).
    void LoadCity()
    {
        bool done = false;
        auto run = [](QuestSelectMenu* menu, bool* finished) -> engine::Routine {
            engine::Routine load = menu->LoadCityMap(nullptr);
            co_yield std::move(load);
            *finished = true;
        };
        engine::Routines::StartFree(run(hub, &done));
        for (int i = 0; i < 30 && !done; ++i) engine.Step();
        ASSERT_TRUE(done) << "the city never finished loading";
    }

    void Press(const char* name)
    {
        auto* button = hub->FindWidget<engine::ui::Button>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->Press()) << name;
    }

    int Calls(const std::string& name) const
    {
        const auto at = calls.find(name);
        return at == calls.end() ? 0 : at->second;
    }

    HubScreenHooks savedHooks;
    ChapterRules chapterRules;
    std::unique_ptr<VelkoCore::ScopedSeam<IPlayerRuleServices>> chaptersScope;
    std::shared_ptr<UserDailyQuestDataDB> dailyTable;
    AddressablesManager* assets = nullptr;
    engine::GameObject* screenObject = nullptr;
    QuestSelectMenu* hub = nullptr;
    std::map<std::string, int> calls;
    std::vector<std::int32_t> dailyShown;
    std::shared_ptr<IDropable> dailyReward;
};

}  // namespace Valdrenn::testing
