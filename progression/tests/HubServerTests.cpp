// The hub against the dev server: a signed-in player's tables loaded, the
// city loaded, the hub shown; its arrival registers today's login and the
// login grid grants the day's reward, both stored on the server.
#include "playerdata/tests/PlayerDataFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestChangelog.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/HubTemplates.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/quests/DailyRewardUI.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class StoryChapters final : public IPlayerRuleServices {
public:
    std::int32_t StoryChapterCount() override { return 3; }
};

class ClosingRewardScreen final : public IRewardScreen {
public:
    int grants = 0;
    bool IsOpen() override { return false; }
    void Present(const RewardClaimSettings&, const DropList&, std::function<void()> closed) override
    {
        ++grants;
        if (closed) closed();
    }
    void AnimateExperience(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void ShowBonusRewards(const DropList&) override {}
};

class HubServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        savedHooks = HubScreenHooks::Current();
        chapters = std::make_unique<VelkoCore::ScopedSeam<IPlayerRuleServices>>(storyChapters);
        rewards = std::make_unique<VelkoCore::ScopedSeam<IRewardScreen>>(rewardScreen);
        ASSERT_NO_FATAL_FAILURE(StartClient());
    }

    // The client's scene as the title screen leaves it: the design data and
    // the hub's templates.
    void StartClient()
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(manager, nullptr);
        manager->GameManager()->Game->DailyRewardAvailabilityLevel = 0;
        auto gold = std::make_shared<Gold>();
        gold->Value = 250;
        manager->QuestManager()->DailyLoginRewards = {gold};
        HubScreenHooks::Current() = HubScreenHooks{};
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        RegisterHubTemplates();
    }

    // The process dies: nothing more runs or saves, every routine, object
    // and cached record is gone (the device store too); the server keeps what
    // reached it. Then a new process starts on the same account.
    void DropAndRestartClient()
    {
        HubScreenHooks::Current() = HubScreenHooks{};
        RewardMenu::Logout();
        engine.reset();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        RequestChangelog::LastSavedTime().reset();
        ClearEngineManagerHooks();
        engine = std::make_unique<engine::ScopedEngine>();
        ASSERT_NO_FATAL_FAILURE(StartClient());
    }

    // Signs in, then arrives at the hub as after the title screen; the
    // login grid is open when the day is offered.
    struct Arrival {
        DailyRewardUI* daily = nullptr;
        QuestSelectMenu* hub = nullptr;
    };
    Arrival Arrive(bool load = true)
    {
        Arrival arrival;
        if (load) {
            EXPECT_TRUE(Load());
        }
        Save().SetAllowSaveData(true);
        auto* daily = MakeScreen<DailyRewardUI>(DailyRewardUITemplate());
        HubScreenHooks::Current().ShowDailyRewards = [daily](std::int32_t count, std::shared_ptr<IDropable> reward) {
            daily->Show();
            daily->ShowDailyRewards(count, std::move(reward));
        };
        HubScreenHooks::Current().DailyRewardsOpen = [daily] { return daily->IsOpen(); };
        auto* hub = MakeScreen<QuestSelectMenu>(QuestSelectMenuTemplate());
        hub->ShowIfMapInitialized();
        engine::Routines::StartFree(hub->LoadCityMap(nullptr));
        EXPECT_TRUE(StepUntil([&] {
            engine->Step(0.05);
            return hub->IsOpen();
        })) << "the hub never showed";
        arrival.daily = daily;
        arrival.hub = hub;
        return arrival;
    }

    bool TodayRegistered()
    {
        const std::shared_ptr<UserDailyQuestSaveData> record = Save().DailyQuest().CurrentData()->Cached;
        return record && record->DailyLoginTimes && record->DailyLoginTimes->is_array() && !record->DailyLoginTimes->empty();
    }

    void TearDown() override
    {
        RewardMenu::Logout();
        HubScreenHooks::Current() = savedHooks;
        rewards.reset();
        chapters.reset();
        PlayerDataFixture::TearDown();
    }

    template <class Screen>
    Screen* MakeScreen(engine::Prefab layout)
    {
        engine::GameObject* object = engine::Object::Instantiate(layout);
        object->SetActive(false);
        auto* screen = object->GetComponent<Screen>();
        screen->InternalInit();
        screen->InternalStart();
        return screen;
    }

    GameDataManager* manager = nullptr;
    HubScreenHooks savedHooks;
    StoryChapters storyChapters;
    ClosingRewardScreen rewardScreen;
    std::unique_ptr<VelkoCore::ScopedSeam<IPlayerRuleServices>> chapters;
    std::unique_ptr<VelkoCore::ScopedSeam<IRewardScreen>> rewards;
};

// The client dies inside the claim window (under 1.2 s after the grid
// opened), just after a save of other changes: either the day is not
// registered, or its reward arrived. Here neither reached the server, and
// the next start offers the day again and grants it.
TEST_F(HubServer, AClientDroppedInsideTheClaimWindowLosesNoLoginReward)
{
    engine::LogCapture quiet;  // the call points of screens not built here log once
    std::int32_t goldBefore = 0;
    {
        const Arrival first = Arrive();
        goldBefore = Save().Gold().GetValue();
        ASSERT_TRUE(first.daily->IsOpen());
        engine->Step(0.5);
        Save().AddTimePlayed(5.0f);  // other changes, saved within the window
        SaveAndWait();
        ASSERT_EQ(rewardScreen.grants, 0) << "the drop comes before the grant";
    }
    ASSERT_NO_FATAL_FAILURE(DropAndRestartClient());
    ASSERT_TRUE(Load());
    const bool registered = TodayRegistered();
    const bool arrived = Save().Gold().GetValue() == goldBefore + 250;
    EXPECT_TRUE(!registered || arrived) << "the day is registered but its reward never arrived";
    EXPECT_FALSE(registered);

    const Arrival second = Arrive(false);
    ASSERT_TRUE(second.daily->IsOpen()) << "the day is offered again";
    engine->Step(1.0);
    engine->Step(0.25);
    engine->StepFrames(3);
    EXPECT_EQ(rewardScreen.grants, 1);
    SaveAndWait();
    ASSERT_NO_FATAL_FAILURE(DropAndRestartClient());
    ASSERT_TRUE(Load());
    EXPECT_TRUE(TodayRegistered());
    EXPECT_EQ(Save().Gold().GetValue(), goldBefore + 250) << "granted once";
}

TEST_F(HubServer, ArrivalGrantsTodaysLoginRewardIntoTheServerTables)
{
    ASSERT_TRUE(Load());
    Save().SetAllowSaveData(true);
    const std::int32_t goldBefore = Save().Gold().GetValue();

    auto* daily = MakeScreen<DailyRewardUI>(DailyRewardUITemplate());
    HubScreenHooks::Current().ShowDailyRewards = [daily](std::int32_t count, std::shared_ptr<IDropable> reward) {
        daily->Show();
        daily->ShowDailyRewards(count, std::move(reward));
    };
    HubScreenHooks::Current().DailyRewardsOpen = [daily] { return daily->IsOpen(); };
    auto* hub = MakeScreen<QuestSelectMenu>(QuestSelectMenuTemplate());

    engine::LogCapture quiet;  // the call points of screens not built here log once
    // The title screen's order after sign-in: the hub waits for the city.
    hub->ShowIfMapInitialized();
    engine::Routines::StartFree(hub->LoadCityMap(nullptr));
    ASSERT_TRUE(StepUntil([&] {
        engine->Step(0.05);
        return hub->IsOpen();
    })) << "the hub never showed";
    ASSERT_TRUE(hub->CityLoaded());
    ASSERT_TRUE(daily->IsOpen());
    ASSERT_EQ(daily->Boxes().size(), 1u);
    engine->Step(1.0);
    engine->Step(0.25);
    engine->StepFrames(3);
    EXPECT_EQ(rewardScreen.grants, 1);
    EXPECT_EQ(Save().Gold().GetValue(), goldBefore + 250);
    daily->Hide();
    hub->Hide();
    SaveAndWait();

    // A fresh load reads what the server stored.
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Save().Gold().GetValue(), goldBefore + 250);
    const std::shared_ptr<UserDailyQuestSaveData> record = Save().DailyQuest().CurrentData()->Cached;
    ASSERT_TRUE(record && record->DailyLoginTimes);
    EXPECT_EQ(record->DailyLoginTimes->size(), 1u);
    std::int32_t logins = 0;
    std::shared_ptr<IDropable> reward;
    EXPECT_FALSE(Save().TryRegisterDailyLogin(logins, reward)) << "today is already registered";
    EXPECT_EQ(logins, 1);
}

}  // namespace
}  // namespace Valdrenn::testing
