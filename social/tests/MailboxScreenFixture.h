// The mailbox screen against the dev server: a signed-in player whose
// tables were loaded from it, live design data that can roll items, the
// claim road with a reward screen that stays open until the test closes it,
// analytics events recorded, the device clock under the test's control,
// and the screen built from its template.
#pragma once

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "devserver/routes/MailboxRoutes.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "items/RandomItemDrop.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "rewards/GameSession.h"
#include "rewards/RewardMenu.h"
#include "rewards/tests/RewardFixture.h"
#include "social/MailboxRecords.h"
#include "social/ui/MailboxEntryPanel.h"
#include "social/ui/MailboxUI.h"
#include "ui/menus/ModalPopupMenu.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// Puts the mailbox screen in a world a test can control, with fakes for the services round it that
// record what they are asked. SetUp works in order: clock, design data, player load, session, free
// slots and last the screen, which needs what came before. The scoped seams keep the fakes in
// force for the life of the fixture. A test adds mails, calls ShowAndRefresh and Collect, then
// checks the record, the rows, the popup queue and the fakes. TearDown resets static state that
// would otherwise reach the next test.
struct AnalyticsRecorder : IPlayerRuleServices {
    struct Event {
        std::string name;
        AnalyticsParameters parameters;
    };
    std::vector<Event> events;
    void SubmitParameterEvent(const std::string& name, const AnalyticsParameters& parameters) override
    {
        // Name and parameters are copied into the event, so they stay readable after the call.
        events.push_back({name, parameters});
    }
};

// The reward screen fake, with the title of every grant it was shown.
class TitledRewardScreen : public FakeRewardScreen {
public:
    std::vector<std::string> titles;
    void Present(const RewardClaimSettings& settings, const DropList& merged, std::function<void()> closed) override
    {
        // A grant without a title is noted as empty text, so titles gains one element per call and
        // can be indexed like the grants themselves.
        titles.push_back(settings.Title.value_or(""));
        FakeRewardScreen::Present(settings, merged, std::move(closed));
    }
};

class MailboxScreenFixture : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        // Installed before the session and the screen are made, so that they start out on the
        // manual clock.
        engine::DeviceClock::SetCurrent(clock);
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        data = std::make_shared<GameManagerData>();
        manager->InternalUpdate(data);
        RollableItems();
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs. That
        // is why TearDown checks screenObject for null.
        ASSERT_TRUE(Load());
        SaveAndWait();
        Save().SetDataLoaded(true);
        data->Game->EnableGameSession = true;
        GameSession::NewSession();
        ModalPopupMenu::ClearQueue();
        // Room to spare by default; tests about a full bag set a smaller number themselves.
        SetFreeSlots(20);

        screenObject = engine::Object::Instantiate(MailboxUITemplate());
        // Kept inactive through InternalInit, so the screen first opens when a test calls Show.
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<MailboxUI>();
        screen->InternalInit();
    }

    void TearDown() override
    {
        // The screen goes first, while the clock and the seams it may use are still in place.
        if (screenObject != nullptr) engine::Object::DestroyImmediate(screenObject);
        RewardMenu::Logout();
        ModalPopupMenu::ClearQueue();
        GameSession::Active() = GameSession{};
        GameHelper::CachedDropTable() = {};
        engine::DeviceClock::SetCurrent(nullptr);
        PlayerDataFixture::TearDown();
    }

    // One template any item roll can take.
    void RollableItems()
    {
        // Drops a table cached from earlier design data, which a roll could otherwise still use.
        GameHelper::CachedDropTable() = {};
        data->Game->MaxItemLevel = 100;
        auto prefab = std::make_shared<ItemPrefabData>();
        prefab->Id = 1;
        prefab->Name = "Cap";
        prefab->ItemType = ItemTypes::Helmet;
        prefab->CanDrop = true;
        prefab->MinMaxItemLevel = {1, 50};
        prefab->MainStat = std::make_shared<MainStat>();
        prefab->MainStat->MainStatType = MainStat::MainStatTypes::Health;
        prefab->MainStat->MinMaxValue = {10, 20};
        data->Item->Items[ItemTypes::Helmet].push_back(prefab);
        data->Item->CachedItemDict.clear();
        data->Item->ItemTypeDropTable = std::make_shared<VelkoCore::DropTable<ItemTypes>>();
        // One entry per table means the random number does not matter: a roll of the type gives
        // Helmet, and below a roll of the rarity gives Common.
        data->Item->ItemTypeDropTable->Add(ItemTypes::Helmet, 1.0);
        data->Item->ItemRarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();
        data->Item->ItemRarityDropTable->Add(Rarities::Common, 1.0);
    }

    // These helpers look the data up on each call and keep nothing, so a reload that swaps the
    // table leaves no stale pointer in a test.
    std::shared_ptr<MailboxDB> Table() { return Save().Mailbox().CurrentData(); }
    std::shared_ptr<MailboxSaveData> Mailbox() { return Table()->GetData(true); }
    // The result holds decoded copies: changing one does not change the record, and unreadable
    // entries are missing. Use Mailbox()->Entries for the stored form.
    std::vector<MailBoxEntry> Mails() { return MailboxEntries::Read(*Mailbox()); }
    std::shared_ptr<InventorySaveData> Inventory() { return Save().Inventory().CurrentData()->GetData(true); }

    // `free` open inventory slots over an empty bag, the table clean.
    void SetFreeSlots(std::int32_t free, std::int32_t held = 0)
    {
        std::shared_ptr<InventorySaveData> inventory = Inventory();
        InventorySaveData::ItemList items;
        // Held items are numbered from 900 up, clear of the small ids the tests give to mailed
        // items.
        for (std::int32_t i = 0; i < held; ++i) items.push_back(Item(900 + i).operator*());
        inventory->SetInventory(items);
        // The unlocked count includes the taken slots: SetFreeSlots(1, 2) unlocks 3, fills 2 and
        // leaves 1 open.
        inventory->InventorySlotsUnlocked = held + free;
        Save().Inventory().CurrentData()->SaveData(inventory);
    }

    // An entry put straight into the cached record.
    MailBoxEntry Mail(const std::string& name, std::vector<std::shared_ptr<IDropable>> rewards)
    {
        return Mailbox()->CreateEntry(name, nullptr, rewards, engine::TimeSpan::FromDays(7));
    }

    void ShowAndRefresh()
    {
        screen->Show();
        // A failed ASSERT leaves just this helper; the calling test goes on to its next line.
        ASSERT_TRUE(StepUntil([&] { return !screen->Refreshing(); })) << "the refresh never ended";
    }
    std::vector<MailboxEntryPanel*> Rows() const { return screen->EntryPanels(); }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (MailboxEntryPanel* row : Rows()) titles.push_back(row->EntryText->text());
        return titles;
    }
    // Presses the row's collect and steps until the collect ran.
    void Collect(MailboxEntryPanel* row)
    {
        // Press has to succeed, so a disabled button fails here instead of in a wait for a collect
        // that did not start.
        ASSERT_TRUE(row->CollectButton->Press());
        // The collect may end while the reward screen is still open. Tests close that screen
        // themselves.
        ASSERT_TRUE(StepUntil([&] { return !screen->Collecting(); })) << "the collect never ended";
    }
    const ModalPopupMenu::PopupQueueData* Popup() const
    {
        const auto& queue = ModalPopupMenu::PopupQueueDatas();
        // The newest popup, or null for an empty queue. The pointer refers into the queue, so
        // fetch it again after the queue changes.
        return queue.empty() ? nullptr : &queue.back();
    }

    static std::shared_ptr<ItemData> Item(std::int32_t uid)
    {
        auto item = std::make_shared<ItemData>();
        item->UniqueInstanceId = uid;
        // Refers to the template from RollableItems, whose level range of 1 to 50 includes the
        // level 10 given below.
        item->ItemId = 1;
        item->ItemLevel = 10;
        return item;
    }
    static std::shared_ptr<Currency> Gold(std::int32_t amount)
    {
        // The qualified name is needed because inside this class Gold means this method.
        auto gold = std::make_shared<Valdrenn::Gold>();
        gold->Value = amount;
        return gold;
    }
    static std::shared_ptr<MultiRandomItemDrop> Multi(std::int32_t count)
    {
        auto multi = std::make_shared<MultiRandomItemDrop>();
        // Equal bounds leave nothing to chance: Multi(4) gives four items.
        multi->MinMaxDropAmount = {count, count};
        return multi;
    }

    std::shared_ptr<engine::ManualDeviceClock> clock
        = std::make_shared<engine::ManualDeviceClock>(engine::DateTime(2026, 5, 1, engine::DateTimeKind::Utc));
    GameDataManager* manager = nullptr;
    std::shared_ptr<GameManagerData> data;
    FakeRewardServices services;
    TitledRewardScreen rewardScreen;
    FakeScreens screens;
    AnalyticsRecorder analytics;
    // The seams are declared after the fakes, and members are destroyed in reverse order, so a
    // seam is gone before the fake it refers to.
    VelkoCore::ScopedSeam<IRewardServices> servicesSeam{services};
    VelkoCore::ScopedSeam<IRewardScreen> screenSeam{rewardScreen};
    VelkoCore::ScopedSeam<IGameScreens> screensSeam{screens};
    VelkoCore::ScopedSeam<IPlayerRuleServices> analyticsSeam{analytics};
    engine::GameObject* screenObject = nullptr;
    MailboxUI* screen = nullptr;
};

}  // namespace Valdrenn::testing
