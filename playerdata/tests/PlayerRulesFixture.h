// A loaded player against the dev server with design data, a scripted
// advert SDK, an advertising module, a fixed server clock and a recording
// stand-in for the subsystems the player rules reach (sound, the shop's
// tiles, pass season, chapters, friends screen, chat).
#pragma once

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "online/AdvertisingVelkoGameModule.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "platform/services/RewardedAds.h"
#include "platform/system/DeviceClock.h"
#include "screens/shop/ShopScreensPresenter.h"
#include "ui/menus/ModalPopupMenu.h"

#include <map>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// Stands in for the services the player rules call and gives tests a loaded player whose server
// time they set by hand. The fakes record calls in lists and counters and answer from plain fields
// that a test fills beforehand. The fixture holds each fake next to the seam that installs it, so
// they are in place before SetUp runs. SetUp then fixes the clocks, loads the player and creates
// the design data and the advertising module, in that order.
struct FakeRuleServices : IPlayerRuleServices {
    std::int32_t chapters = 0;
    std::optional<LevelUnlock> arenaUnlock;
    std::int32_t repeatTalents = 0;
    std::vector<bool> soundPauses;
    int receipts = 0;
    bool inventoryFull = false;
    int claims = 0;
    std::vector<std::string> events;
    std::vector<std::int32_t> squadChannels;

    // Counts the attempt even when the inventory is full, so claims is not the number of
    // successes. At most one callback runs, before this method returns, and an empty callback is
    // skipped.
    void ClaimProductRewards(ShopProductData&, Action claimed, Action full) override
    {
        ++claims;
        if (inventoryFull) {
            if (full) full();
        } else if (claimed) {
            claimed();
        }
    }
    void AddReceipt() override { ++receipts; }
    void SetSoundPaused(bool paused) override { soundPauses.push_back(paused); }
    void SubmitAnalyticsEvent(const std::string& name) override { events.push_back(name); }
    void GenerateSquadChannel(std::int32_t squadId) override { squadChannels.push_back(squadId); }
    std::int32_t StoryChapterCount() override { return chapters; }
    std::optional<LevelUnlock> ArenaStageUnlock() override { return arenaUnlock; }
    std::int32_t RepeatCountTalentAmount() override { return repeatTalents; }
    // The latest request decides. The empty check comes first because back() on an empty vector is
    // undefined, and it makes "no request yet" read as not paused.
    bool SoundPaused() const { return !soundPauses.empty() && soundPauses.back(); }
};

// The shop tiles' marks the purchase bookkeeping asks for.
struct FakeShopScreens : IShopScreens {
    std::map<std::string, engine::DateTime> cooldowns;
    std::vector<std::string> owned;
    void SetShopEntryCooldown(const std::string& guid, engine::DateTime end) override { cooldowns[guid] = end; }
    void SetShopEntryOwned(const std::string& guid) override { owned.push_back(guid); }
};

struct FakeHub : IGameHub {
    bool connected = false;
    std::vector<std::string> histories;
    bool WebsocketConnected() override { return connected; }
    // Records the channel without looking at connected, so a caller that asks while disconnected
    // shows up in histories.
    void SendGetChatHistory(const std::string& channel) override { histories.push_back(channel); }
};

class PlayerRulesFixture : public PlayerDataFixture {
protected:
    // Monday 2026-03-02 10:00 UTC.
    static engine::DateTime Start() { return engine::DateTime(2026, 3, 2, 10, 0, 0, engine::DateTimeKind::Utc); }

    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        engine::services::RewardedAds::Reset();
        ModalPopupMenu::ClearQueue();
        // Device clock and server time both start at Start() before the load, so rules that run
        // during it do not see the machine's date.
        clock = std::make_shared<engine::ManualDeviceClock>(Start());
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        ::VelkoTime::CalculateTimeDifference(Start());
        // A failed load leaves SetUp here with manager still null. GoogleTest then skips the test
        // body but still runs TearDown, which copes with the module not having been created.
        ASSERT_TRUE(Load());
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        manager->InternalUpdate(std::make_shared<GameManagerData>());
        advertising = std::make_unique<AdvertisingVelkoGameModule>();
        advertising->RegisterGameModule();
    }

    void TearDown() override
    {
        advertising.reset();
        engine::services::RewardedAds::Reset();
        ModalPopupMenu::ClearQueue();
        VelkoCore::RESTHelper::SetIsEditor(false);
        clockScope.reset();
        PlayerDataFixture::TearDown();
    }

    GameManagerData::GameGroup& Game() { return *manager->GameManager()->Game; }
    // Needs a loaded player, because the record pointer is null before a load. Fetch the reference
    // again after a reset and reload.
    UserDataSaveData& User() { return *Save().UserRecord(); }
    // The server clock jumps (a new server-time sync) by `span`.
    void JumpServerClock(engine::TimeSpan span)
    {
        // Jumps add up from the last time set here: from 10:00, two jumps of one hour give 12:00.
        // Moving the manual device clock does not change serverNow.
        serverNow = serverNow + span;
        ::VelkoTime::CalculateTimeDifference(serverNow);
    }
    void SetServerTime(engine::DateTime time)
    {
        serverNow = time;
        ::VelkoTime::CalculateTimeDifference(serverNow);
    }
    engine::DateTime serverNow = Start();

    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    GameDataManager* manager = nullptr;
    std::unique_ptr<AdvertisingVelkoGameModule> advertising;
    FakeRuleServices services;
    // Declared after its fake, as the other seams are: members are destroyed in reverse order, so
    // the seam is gone before the object it points to.
    VelkoCore::ScopedSeam<IPlayerRuleServices> servicesSeam{services};
    FakeShopScreens shopScreens;
    VelkoCore::ScopedSeam<IShopScreens> shopScreensSeam{shopScreens};
    FakeHub hub;
    VelkoCore::ScopedSeam<IGameHub> hubSeam{hub};
};

}  // namespace Valdrenn::testing
