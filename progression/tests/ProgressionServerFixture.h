// A player signed in on the dev server with the built-in design data and a
// manual device clock: the ground of the progression rules and screens that
// read the server time, the design data and the player's tables together.
#pragma once

#include "playerdata/tests/PlayerDataFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestRecords.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardServices.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

class ProgressionServerFixture : public PlayerDataFixture {
protected:
    // Tuesday 29 December 2026, 10:00 UTC: the server time of every test.
    static engine::DateTime Start() { return engine::DateTime(2026, 12, 29, 10, 0, 0, engine::DateTimeKind::Utc); }

    // Sets the server time to Start(), the device clock to `deviceNow` and
    // loads the built-in design data; the caller then edits the design data
    // and signs in.
    void SetUpClockAndDesignData(engine::DateTime deviceNow = Start())
    {
        clock = std::make_shared<engine::ManualDeviceClock>(deviceNow);
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        ::VelkoTime::CalculateTimeDifference(Start());
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(manager, nullptr);
        WithoutBuiltInEvents(*manager->GameEventManager());
    }

    // The game event design without the built-in events, offsets and
    // daily-limit rewards: each test sets what it exercises.
    static void WithoutBuiltInEvents(GameEventManagerData& events)
    {
        events.WeeklyGameEvents.clear();
        events.MonthlyGameEvents.clear();
        events.GameEventsArchive.clear();
        events.WeeklyEventDayOffset = 0;
        events.WeeklyEventOffset = 0;
        events.MonthlyEventOffset = 0;
        events.DailyLimitRewardsDefault.clear();
        events.DailyLimitRewardsRotation.clear();
        events.NoEventTitle.reset();
        events.NoEvenDescription.reset();
    }

    // Loads the player's tables from the server and allows saving.
    void SignIn()
    {
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
    }

    // Saves, forgets the client's state and signs in again.
    void Reload()
    {
        WaitForSaves();
        PlayerSaveData::DestroyInstance();
        SignIn();
    }

    // The stored entry of game event `eventId` in the player's event table.
    engine::serializer::Json& StoredGameEvent(std::int32_t eventId)
    {
        for (engine::serializer::Json& entry : *Save().GameEvent().CurrentData()->Cached->GameEventEntries) {
            if (entry.at("ent").at("qi") == eventId) return entry;
        }
        throw std::runtime_error("no stored entry of game event " + std::to_string(eventId));
    }

    void TearDown() override
    {
        clockScope.reset();
        PlayerDataFixture::TearDown();
    }

    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    GameDataManager* manager = nullptr;
};

// A reward screen that records what it was given and closes at once.
class RecordedGrants final : public IRewardScreen {
public:
    void Present(const RewardClaimSettings& settings, const DropList& merged, std::function<void()> closed) override
    {
        titles.push_back(settings.Title.value_or(""));
        broadcast = settings.BroadcastToChat;
        drops += static_cast<int>(merged.size());
        if (closed) closed();
    }
    void AnimateExperience(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void ShowBonusRewards(const DropList&) override {}
    std::vector<std::string> titles;
    bool broadcast = false;
    int drops = 0;
};

inline std::shared_ptr<Gold> GoldOf(std::int32_t value)
{
    auto gold = std::make_shared<Gold>();
    gold->Value = value;
    return gold;
}

// Pass season 4, December 2026 and January 2027, of five tiers (the
// highest is 4; tier 2 of the free track has no reward), 100 points a tier,
// the golden pass for 50 premium coins.
inline std::shared_ptr<PassSeason> SetUpFiveTierSeason(QuestManagerData& quests)
{
    quests.RequiredPassPointsPerReward = 100;
    auto season = std::make_shared<PassSeason>();
    season->Season = 4;
    season->TimeRange = std::make_shared<DateTimeRange>();
    season->TimeRange->WithYear = true;
    season->TimeRange->SetTimeStart(engine::DateTime(2026, 12, 1, engine::DateTimeKind::Utc));
    season->TimeRange->SetTimeEnd(engine::DateTime(2027, 2, 1, engine::DateTimeKind::Utc));
    season->FreePassRewards = {GoldOf(1), GoldOf(2), nullptr, GoldOf(4), GoldOf(5)};
    season->GoldenPassRewards = {GoldOf(10), GoldOf(20), GoldOf(30), GoldOf(40), GoldOf(50)};
    quests.PassSeasons = {season};
    auto pass = std::make_shared<ShopProductData>();
    pass->ProductName = "Golden pass";
    pass->Currency = std::make_shared<MutatedCoin>(50);
    quests.SlayerPassShopProduct = pass;
    return season;
}

// A game event of killing 1000 zombies, 50 a day, with goals at 100 (gold 1
// and 2), 250 (gold 3) and 500 (gold 4) and gold 9 for the daily limit.
inline std::shared_ptr<GameEventData> ZombieKillEvent(const char* name)
{
    auto event = std::make_shared<GameEventData>();
    event->EventName = name;
    event->EventInfoDescription = std::string(name) + " info";
    auto target = std::make_shared<KillQuest>();
    target->TargetUnits = std::vector<VelkoUnitId>{VelkoUnitId("zombie")};
    target->TargetValue = 1000;
    event->Target = target;
    event->DailyLimit = 50;
    event->RewardDictionary = {{100, {GoldOf(1), GoldOf(2)}}, {250, {GoldOf(3)}}, {500, {GoldOf(4)}}};
    event->DailyLimitRewards = {GoldOf(9)};
    return event;
}

// An instance of a screen's template, set up and still hidden.
template <class T>
T* OpenHidden(const engine::Prefab& prefab)
{
    engine::GameObject* object = engine::Object::Instantiate(prefab);
    object->SetActive(false);
    T* screen = object->GetComponent<T>();
    screen->InternalInit();
    return screen;
}

}  // namespace Valdrenn::testing
