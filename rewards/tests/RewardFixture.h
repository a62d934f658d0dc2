// The reward claim without a server: the player's records of
// RecordRulesFixture plus a mailbox table, the grant log valid and switched
// on, and fakes of the quest, talent and screen services the claim reaches.
// The reward screen fake stays open until the test closes it.
#pragma once

#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "rewards/GameSession.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "social/MailboxRecords.h"
#include "ui/menus/ModalPopupMenu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// Stands in for the services, screens and records a reward claim touches, and keeps what it was
// sent for the tests to read. Scoped seams put the fakes in place of the real interfaces for the
// life of the fixture. Quest messages arrive through the QuestManager event instead and are sorted
// by kind. The reward screen fake holds the closing callback it gets from Present until the test
// calls Close. SetUp adds the mailbox to the base fixture's records, and TearDown clears the
// static queues and the session that outlive a test.
class FakeRewardServices : public IRewardServices {
public:
    // Records the quest messages the claim sends.
    FakeRewardServices()
        : _quests(QuestManager::MessageSent().Subscribe([this](const QuestObject& message, bool) { Record(message); }))
    {
    }
    // The subscribed handler captures this, so a copy would not receive messages itself; they
    // would still go to the original object.
    FakeRewardServices(const FakeRewardServices&) = delete;
    FakeRewardServices& operator=(const FakeRewardServices&) = delete;

    // Holds copied values, because the quest message is just a reference for the duration of the
    // event.
    struct CurrencyMessage {
        std::string kind;
        ObtainLocations location;
        std::int32_t amount;
    };
    std::vector<CurrencyMessage> currencyMessages;
    std::vector<std::vector<Rarities>> rarityMessages;
    // Filled together with rarityMessages, so the same index in both lists belongs to one message;
    // an absent mission flag is stored as false.
    std::vector<bool> rarityFromMission;
    int blueprintMessages = 0;
    bool grey = false;
    bool rare = false;
    std::int32_t sellPrice = 0;
    float scrap = 0.0f;
    std::vector<std::int32_t> redrawnTabs;

    bool HasAutoSellGreyTalent() override { return grey; }
    bool HasAutoSellRareTalent() override { return rare; }
    // A sellPrice of 0 means the price follows the item: level 12 sells for 12. A positive
    // sellPrice applies to whatever item is asked about.
    std::int32_t ItemSellPrice(const ItemData& item) override { return sellPrice > 0 ? sellPrice : item.ItemLevel; }
    float SellScrap(Rarities, std::int32_t) override { return scrap; }
    void RedrawInventoryTab(std::int32_t tab) override { redrawnTabs.push_back(tab); }

private:
    // Tells the messages apart by their dynamic type and ignores other kinds. A currency quest
    // without a target is stored with an empty kind name.
    void Record(const QuestObject& message)
    {
        if (const auto* obtain = dynamic_cast<const ObtainCurrencyQuest*>(&message)) {
            currencyMessages.push_back({obtain->Target ? obtain->Target->KindName() : "",
                static_cast<ObtainLocations>(obtain->Locations), obtain->TargetValue});
        } else if (const auto* drop = dynamic_cast<const StageObtainItemRarityDropQuest*>(&message)) {
            rarityMessages.push_back(drop->Targets);
            rarityFromMission.push_back(drop->FromMission.value_or(false));
        } else if (dynamic_cast<const SummonBlueprintQuest*>(&message) != nullptr) {
            ++blueprintMessages;
        }
    }
    // Declared last, so the lists above are built before a message can arrive, and this member is
    // destroyed before they are.
    engine::EventSubscription _quests;
};

class FakeRewardScreen : public IRewardScreen {
public:
    // Tests may set this directly to act as a screen opened by another grant; in that state no
    // callback is stored.
    bool open = false;
    // Grants presented, in order, with their merged drops.
    std::vector<DropList> shown;
    std::function<void()> onClosed;
    std::vector<std::int32_t> animatedGains;

    bool IsOpen() override { return open; }
    void Present(const RewardClaimSettings&, const DropList& merged, std::function<void()> closed) override
    {
        open = true;
        shown.push_back(merged);
        onClosed = std::move(closed);
    }
    void AnimateExperience(std::int32_t, std::int32_t, std::int32_t, std::int32_t gain) override
    {
        animatedGains.push_back(gain);
    }
    void Close()
    {
        // The flag falls before the callback runs, so the claim sees a closed screen. The exchange
        // empties onClosed first: a callback that presents another grant keeps its new callback,
        // and a second Close runs nothing.
        open = false;
        if (auto closed = std::exchange(onClosed, nullptr)) closed();
    }
};

class FakeScreens : public IGameScreens {
public:
    std::vector<std::string> toasts;
    void ShowNotification(const std::string& text, float) override { toasts.push_back(text); }
};

class RewardFixture : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        // The base comes first, as Save() and Game() below work on what it prepares.
        RecordRulesFixture::SetUp();
        mailboxTable = std::make_shared<MailboxDB>();
        mailbox = std::make_shared<MailboxSaveData>();
        mailboxTable->SaveData(mailbox);
        Save().Mailbox().SetCurrentData(mailboxTable);
        // Storing the empty record may mark the table as changed. Starting from false means a
        // later dirty flag comes from a mail.
        mailboxTable->SetDirty(false);
        Game().EnableGameSession = true;
        GameSession::NewSession();
        ModalPopupMenu::ClearQueue();
    }

    void TearDown() override
    {
        // Grants still waiting are dropped here, which calls their full callbacks. This has to
        // happen while the test object and its counters still exist.
        RewardMenu::Logout();
        ModalPopupMenu::ClearQueue();
        GameSession::Active() = GameSession{};
        RecordRulesFixture::TearDown();
    }

    // Decodes the record anew on each call, so a list taken earlier does not show later mails.
    std::vector<MailBoxEntry> Mails() const { return MailboxEntries::Read(*mailbox); }

    // `count` items in the bag so that `free` slots stay open.
    void FillInventory(std::int32_t freeSlots)
    {
        inventory->InventorySlotsUnlocked = 3;
        ItemList items;
        // With one free slot this adds two items, ids 100 and 101, clear of the small ids the
        // tests give their own items. With three free slots it adds none.
        for (std::int32_t i = 0; i < 3 - freeSlots; ++i) items.push_back(MakeItem(100 + i));
        inventory->SetInventory(items);
        inventoryTable->SaveData(inventory);
        CleanTables();
    }

    // The auto-sell tests ask for Common explicitly. A uid of 0 gives an item that has no id yet.
    static std::shared_ptr<ItemData> Item(std::int32_t uid, Rarities rarity = Rarities::Epic, std::int32_t level = 10)
    {
        auto item = std::make_shared<ItemData>(MakeItem(uid, 1, level));
        item->Rarity = rarity;
        return item;
    }
    static std::shared_ptr<Currency> GoldOf(std::int32_t amount)
    {
        auto gold = std::make_shared<Gold>();
        gold->Value = amount;
        return gold;
    }

    std::shared_ptr<MailboxDB> mailboxTable;
    // The same object the table holds. Tests empty it by assigning to the record, not by replacing
    // the pointer, which would cut the link to the table.
    std::shared_ptr<MailboxSaveData> mailbox;
    FakeRewardServices services;
    FakeRewardScreen screen;
    FakeScreens screens;
    // The seams refer to the fakes, so they are declared after them: set up once the fakes exist
    // and removed before those are destroyed.
    VelkoCore::ScopedSeam<IRewardServices> servicesSeam{services};
    VelkoCore::ScopedSeam<IRewardScreen> screenSeam{screen};
    VelkoCore::ScopedSeam<IGameScreens> screensSeam{screens};
};

}  // namespace Valdrenn::testing
