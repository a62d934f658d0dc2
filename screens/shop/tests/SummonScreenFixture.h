// The summon screen over the dev server: a signed-in player loaded from the
// server with keys and gold saved there, the built-in design data with two
// chests (common: free, two gold drops of 10 per chest; spiked: 100 gold
// per chest, multi-open of 3), one banner (Scrap after 3 points, 2 per
// spiked key), the screen, its scene and the real reward screen built from
// their templates, the asset manager and a ready advert network. Frames run
// on the manual clock; StepUntil steps frames of game time until done.
#pragma once

#include "playerdata/tests/PlayerDataFixture.h"
#include "items/tests/ItemsTestSupport.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/CameraEffects.h"
#include "devserver/routes/GameRoutes.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/RandomDrops.h"
#include "online/AdNetwork.h"
#include "online/AdvertisingVelkoGameModule.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/net/HttpClient.h"
#include "platform/services/RewardedAds.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/shop/summon/SummonFlow.h"
#include "screens/shop/summon/SummonUIVisuals.h"
#include "screens/shop/summon/ui/SummonTemplates.h"
#include "screens/shop/summon/ui/SummonTypeEntry.h"
#include "screens/shop/summon/ui/SummonUI.h"
#include "ui/menus/ModalPopupMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Valdrenn::testing {

// Tests derive from this and drive the screen through its public controls. Much of the state
// behind it is static (popup queue, adverts, asset catalog, summon flow), so SetUp clears what an
// earlier test may have left and TearDown clears it again.
class SummonScreenFixture : public PlayerDataFixture {
protected:
    // Tuesday 29 December 2026, 10:00 UTC.
    static engine::DateTime Start() { return engine::DateTime(2026, 12, 29, 10, 0, 0, engine::DateTimeKind::Utc); }

    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        ModalPopupMenu::ClearQueue();
        engine::services::RewardedAds::Reset();
        ::VelkoTime::CalculateTimeDifference(Start());
        VelkoCore::SeedRandom::Default().SetSeed(11);
        VelkoCore::MersenneTwisterRandom::Default().init_genrand(12);
        // The design data is built anew for each test, so tests may edit its tables freely. The
        // built-in summon data is cleared before DesignChests fills in the two small chests whose
        // results can be worked out by hand.
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(manager, nullptr);
        ClearBuiltInSummonAndLooks(*manager);
        DesignChests();
        auto& game = *manager->GameManager()->Game;
        game.AdMobMediationEnabled = false;
        // The daily limit is two adverts and the weekly limit one. A weekly advert opens two
        // chests, which with two drops of 10 gold each comes to 40 gold.
        game.DailySummonAdWatchAmount = 2;
        game.WeeklySummonAdWatchAmount = 1;
        game.WeeklySummonAmount = 2;
        // The client is added and made ready before the advertising module is initialised and
        // enabled.
        advert = &engine::services::RewardedAds::AddClient(static_cast<int>(AdNetwork::AppLovin));
        advert->Initialize();
        advert->SetReady(true);
        advertising = std::make_unique<AdvertisingVelkoGameModule>();
        advertising->RegisterGameModule();
        advertising->InitializeModule();
        advertising->OnEnable();

        // The player has to be loaded before the balances below can be changed, and a failed load
        // ends the set-up here. TearDown therefore has to cope with a screen that was never built.
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        // The next free summon lies five hours after the start, so it is not yet due in a test
        // that leaves the clock alone. A test that wants it moves the clock by six hours.
        Record()->DailyFreeSummonTick = Start().AddHours(5).Ticks();
        // Two keys are enough for two single summons but one short of the multi-open of three.
        Keys<SpikedKey>().Add(2);
        Keys<Gold>().Add(1000);
        // The balances are stored on the server and waited for, so a later Reset and Load brings
        // back these numbers and not an empty player.
        Save().StoreUserRecord();
        SaveAndWait();

        engine::AssetCatalog::Clear();
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<AddressablesManager>();
        managers->AddComponent<CameraShakeManager>();
        // Templates are registered after the catalog was cleared, since clearing later would
        // remove them, and before the two screens are instantiated.
        RegisterSummonTemplates();
        engine->StepFrames(3);

        rewardObject = engine::Object::Instantiate(RewardMenuScreenTemplate());
        rewardObject->SetActive(false);
        // Both screens are created inactive and initialised by hand, which lets a test decide when
        // the summon screen is first shown.
        rewardObject->GetComponent<RewardMenuScreen>()->InternalInit();
        screenObject = engine::Object::Instantiate(SummonUITemplate());
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<SummonUI>();
        screen->InternalInit();
        screen->InternalStart();
        screen->DelayWaitStart = 0.5f;
        screen->DelayWaitEnd = 0.5f;
    }

    void TearDown() override
    {
        // A test may have destroyed the screen and set the pointer to null, and a set-up that
        // stopped early never filled it. The same goes for the advertising module below.
        if (screen != nullptr) screen->OnLogout();
        SummonFlow::StopSummon();
        SummonFlow::SetScreenOpen(false);
        RewardMenu::Logout();
        ModalPopupMenu::ClearQueue();
        if (advertising) advertising->OnDisable();
        advertising.reset();
        engine::services::RewardedAds::Reset();
        engine::AssetCatalog::Clear();
        PlayerDataFixture::TearDown();
    }

    // Besides SetUp, the failure test calls this after each case to repair the tables it broke. It
    // therefore assigns whole entries instead of adding to those already there; adding would
    // double them on a second call.
    void DesignChests()
    {
        craft = manager->CraftManager();
        for (const SummonChestType chest : {SummonChestType::Common, SummonChestType::Spiked}) {
            auto gold = std::make_shared<RandomCurrencyDrop>();
            gold->CurrencyDropRate->Add(std::shared_ptr<Currency>(std::make_shared<Gold>(10)), 1.0);
            craft->ChestDropRandomDrop[chest] = {{SummonChestDropType::Currency, gold}};
            auto kinds = std::make_shared<VelkoCore::DropTable<SummonChestDropType>>();
            kinds->Add(SummonChestDropType::Currency, 1.0);
            craft->ChestDropTypes[chest] = kinds;
            auto counts = std::make_shared<VelkoCore::DropTable<std::int32_t>>();
            counts->Add(2, 1.0);
            craft->SummonChestDropObjectRange[chest] = counts;
        }
        craft->SummonChestMaxIteration = 50;
        craft->SummonChestDatas.clear();
        craft->SummonChestDatas["CommonKey"].ChestName = "Common Chest";
        // No CommonKey is given to the player, yet tests press this row, so it has to be listed
        // with a balance of zero.
        craft->SummonChestDatas["CommonKey"].VisibilityIfEmpty = true;
        SummonChestData& spiked = craft->SummonChestDatas["SpikedKey"];
        spiked.ChestName = "Spiked Chest";
        spiked.Cost = std::make_shared<Gold>(100);
        craft->SummonKeyAmount = {{SummonChestType::Spiked, 3}, {SummonChestType::Common, 1}};
        auto scrap = std::make_shared<Scrap>();
        scrap->Value = 5;
        // Banner 0 pays 5 Scrap for 3 points, and a spiked key is worth 2. The first key leaves 2
        // points; the second makes 4, which pays the reward and leaves 1.
        craft->SummonBannerDropListByBannerIds = {{0, {CraftManagerData::BannerReward{scrap, 3}}}};
        craft->SummonBannerKeyValue = {{SummonChestType::Spiked, 2}};
        craft->NextIndexInXDays = 7;
    }

    template <class Kind>
    ICurrencySaveDataHelper& Keys()
    {
        ICurrencySaveDataHelper* helper = Save().GetCurrency(typeid(Kind));
        EXPECT_NE(helper, nullptr);
        return *helper;
    }

    // The condition is asked several times per frame, so it must have no side effects. The yield
    // gives the server's threads a chance to run while frames pass quickly. Running out of frames
    // is reported as false, so callers wrap the call in an assertion.
    bool StepFramesUntil(const std::function<bool()>& done, int frames = 2000)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            engine->Step();
            if (!done()) std::this_thread::yield();
        }
        return done();
    }
    // Waits for the loopback server without moving game time.
    bool WaitServer(const std::function<bool()>& done) { return StepUntil(done); }
    // The server keeps the liveness poll's answers until ReleasePoll, so a
    // summon stays in its poll however fast the answer would come.
    void HoldPoll() { Server().HoldAnswers(GameHelper::PollPath); }
    void ReleasePoll() { Server().ReleaseHeld(); }

    // The click event is fired directly, without asking whether the button is shown or
    // interactable. Tests check those states separately. A failed assertion in here leaves this
    // helper, not the calling test.
    static void Press(const engine::Ref<engine::ui::Button>& button)
    {
        ASSERT_TRUE(button);
        button->onClick.Invoke();
    }
    // Gives null when no row stands for the key; empty references in the list are passed over.
    SummonTypeEntry* Row(std::type_index key) const
    {
        for (const auto& entry : screen->SummonTypeEntries) {
            if (entry && entry->Data == key) return entry.get();
        }
        return nullptr;
    }
    void PressRow(std::type_index key)
    {
        SummonTypeEntry* row = Row(key);
        ASSERT_NE(row, nullptr);
        Press(row->Button);
    }
    // Looks at the button's own active flag, so a button whose parent is hidden can still count as
    // shown.
    static bool Shown(const engine::Ref<engine::ui::Button>& button)
    {
        return button && button->gameObject()->activeSelf();
    }
    static RewardMenuScreen* Rewards() { return RewardMenuScreen::Current(); }
    static bool RewardsOpen() { return Rewards() != nullptr && Rewards()->IsOpen(); }

    // Runs the running summon to its end: the poll, the sequence (skipped on
    // request) and the reward screen, closed with its back button.
    void FinishSummon(bool skip = false)
    {
        // This first wait does not move game time, so it covers the server's answer. It ends when
        // the summon stopped, the rewards opened or the sequence reached its skip button; the
        // steps below handle each of these.
        ASSERT_TRUE(WaitServer([] { return !SummonFlow::IsSummoning() || RewardsOpen() || SkipReady(); }));
        if (skip && SummonFlow::IsSummoning() && !RewardsOpen()) {
            ASSERT_TRUE(StepFramesUntil([this] { return screen->SkipButton->gameObject()->activeSelf(); }));
            Press(screen->SkipButton);
        }
        ASSERT_TRUE(StepFramesUntil([] { return !SummonFlow::IsSummoning() || RewardsOpen(); }));
        if (RewardsOpen()) Rewards()->Back();
        // Closing the reward screen does not end the summon at once: its routine needs further
        // frames to notice.
        ASSERT_TRUE(StepFramesUntil([] { return !SummonFlow::IsSummoning(); }));
    }
    static bool SkipReady()
    {
        SummonUI* current = SummonUI::Current();
        return current != nullptr && current->SkipButton && current->SkipButton->gameObject()->activeSelf();
    }
    // The player's tables as the server holds them.
    void Reload()
    {
        // Pending saves must reach the server before the local tables are dropped, or the load
        // would bring back older values and the test would compare against those.
        WaitForSaves();
        Save().Reset();
        ASSERT_TRUE(Load());
    }
    std::vector<std::string> PopupTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& popup : ModalPopupMenu::PopupQueueDatas()) titles.push_back(popup.Title.value_or(""));
        return titles;
    }

    GameDataManager* manager = nullptr;
    std::shared_ptr<CraftManagerData> craft;
    engine::services::RewardedAdClient* advert = nullptr;
    std::unique_ptr<AdvertisingVelkoGameModule> advertising;
    RewardScreenPresenter presenter;
    // Declared after the presenter it refers to, so it is destroyed first and the seam never
    // points at a dead presenter.
    VelkoCore::ScopedSeam<IRewardScreen> presenterSeam{presenter};
    engine::GameObject* rewardObject = nullptr;
    engine::GameObject* screenObject = nullptr;
    // The three raw pointers refer to objects the engine holds; nothing here deletes them.
    SummonUI* screen = nullptr;
};

}  // namespace Valdrenn::testing
