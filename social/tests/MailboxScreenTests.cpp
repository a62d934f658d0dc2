// The mailbox screen against the dev server: refresh, server mails, rows,
// single collects, collect all and their popups.
#include "social/tests/MailboxScreenFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "framework/Seam.h"
#include "progression/ui/hub/HubTemplates.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "ui/menus/UIManager.h"

#include "devserver/routes/GameRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "framework/tests/LoggerTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/shop/ShopProductData.h"

#include <nlohmann/json.hpp>

namespace Valdrenn::testing {
namespace {

using nlohmann::ordered_json;

// Takes mails from the dev server or the cached record through a refresh and a claim, and checks
// both the stored entries and what the player sees. EntryText makes the JSON of one mail, which a
// test hands to the server as it is or after spoiling it. The screen is then shown, and a row or
// the collect-all button starts the claim. Entries are updated before the fake reward screen
// closes, while buttons come back and grants are checked after Close, so the place of Close in a
// test matters.
std::string EntryText(const std::string& name, std::vector<std::shared_ptr<IDropable>> rewards)
{
    // A throwaway record: CreateEntry appends to what it is called on, and the player's own
    // mailbox has to stay empty until the mail arrives.
    MailboxSaveData scratch;
    return MailboxEntries::ToStored(scratch.CreateEntry(name, nullptr, rewards, engine::TimeSpan::FromDays(7))).dump();
}

class MailboxScreen : public MailboxScreenFixture {
protected:
    // Counts the screen's fetches of server mails, as opposed to loads of the mailbox table.
    int Gets() { return Server().RequestCount(MailboxUI::RemotePath); }
};

TEST_F(MailboxScreen, AServerMailIsCollectedEndToEnd)
{
    const std::int64_t id = devserver::routes::AddRemoteMail(Server(), kUserId, EntryText("Welcome", {Gold(500), Item(41)}));
    // The claim is checked as a difference, because the loaded player may already own gold.
    const std::int32_t goldBefore = Record()->Gold;
    ShowAndRefresh();
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Welcome"}));
    // The refresh itself marks the mail as delivered on the server, before the player collects
    // anything.
    EXPECT_TRUE(devserver::routes::RemoteMailDelivered(Server(), id));
    EXPECT_TRUE(Table()->GetDirty()) << "the new entry is handed to the table";
    EXPECT_TRUE(screen->AcceptAllRoot->activeSelf());

    // Saved by difference to the mailbox table.
    SaveAndWait();
    // Reads what the server holds and not the cached record, so this shows that the new entry
    // really was saved.
    const auto stored = devserver::routes::GetPlayerTable(Server(), kUserId, "user_mailbox");
    ASSERT_TRUE(stored && stored->Data);
    const ordered_json table = ordered_json::parse(*stored->Data);
    ASSERT_EQ(table["entries"].size(), 1u);
    EXPECT_EQ(table["entries"][0]["name"], "Welcome");

    Collect(Rows().front());
    ASSERT_EQ(rewardScreen.shown.size(), 1u);
    EXPECT_EQ(rewardScreen.shown[0].size(), 2u) << "the gold and the item in one claim";
    EXPECT_EQ(rewardScreen.titles[0], "Welcome");
    // Row and entry are gone while the reward screen is still open; they do not wait for Close.
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Mails().empty());
    rewardScreen.Close();
    // The welcome mail held 500 gold and one item, and both have reached the player once the
    // screen is closed.
    EXPECT_EQ(Record()->Gold, goldBefore + 500);
    EXPECT_EQ(Inventory()->InventorySize, 1);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "claim_reward_mailbox");
    EXPECT_EQ(analytics.events[0].parameters,
        (IPlayerRuleServices::AnalyticsParameters{{"mailbox_name", "Welcome"}}));
    SaveAndWait();
    const auto after = devserver::routes::GetPlayerTable(Server(), kUserId, "user_mailbox");
    EXPECT_TRUE(ordered_json::parse(*after->Data)["entries"].empty()) << "the table is clean";

    // The mail was delivered once: the next fetch brings nothing.
    clock->Advance(engine::TimeSpan::FromSeconds(31));
    screen->Hide();
    ShowAndRefresh();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(MailboxScreen, RefreshesAreThrottledOnTheDeviceClock)
{
    // Signing in has already loaded the table, so later loads are counted from this number and not
    // from zero.
    const int tableLoads = Server().RequestCount("v2/user/mailboxV2");
    ShowAndRefresh();
    EXPECT_EQ(Gets(), 1) << "the first show always fetches server mails";
    EXPECT_EQ(Server().RequestCount("v2/user/mailboxV2"), tableLoads) << "the table loaded at sign-in serves";

    // Exactly 30 seconds is still too soon: both counts must stay as they were, which fixes the
    // boundary as more than 30.
    clock->Advance(engine::TimeSpan::FromSeconds(30));
    ShowAndRefresh();
    EXPECT_EQ(Gets(), 1);
    EXPECT_EQ(Server().RequestCount("v2/user/mailboxV2"), tableLoads);

    // One second more makes 31 since the first fetch, and now both the mails and the table are
    // requested again.
    clock->Advance(engine::TimeSpan::FromSeconds(1));
    ShowAndRefresh();
    EXPECT_EQ(Gets(), 2);
    EXPECT_EQ(Server().RequestCount("v2/user/mailboxV2"), tableLoads + 1) << "reloaded after 30 s";
}

TEST_F(MailboxScreen, ClaimableMailsAreAppendedInAnswerOrderAndBadOnesSkipped)
{
    engine::LogCapture log;
    // A's second content does not read: the mail still becomes an entry.
    ordered_json withBadContent = ordered_json::parse(EntryText("A", {Gold(1)}));
    // The mail stays valid JSON and just the text inside "da" is broken, so the damage is confined
    // to this one content.
    withBadContent["c"].push_back({{"ct", 9}, {"da", "{not json"}});
    const std::int64_t a = devserver::routes::AddRemoteMail(Server(), kUserId, withBadContent.dump());
    // Here the outer JSON breaks off, so the mail as a whole cannot be read and makes no entry.
    const std::int64_t b = devserver::routes::AddRemoteMail(Server(), kUserId, R"({"c":[{"ct":9,)");
    const std::int64_t c = devserver::routes::AddRemoteMail(Server(), kUserId, EntryText("C", {Gold(3)}));
    // The server names c, an unknown id, the broken b and a, in that order.
    Server().Route("POST", MailboxUI::RemotePath, [&](const devserver::Request&) {
        // Each inner pair of braces builds one object such as {"id": 999}, so the answer is an
        // array of four objects.
        return devserver::Response::Json(ordered_json::array({{{"id", c}}, {{"id", 999}}, {{"id", b}}, {{"id", a}}}));
    });
    ShowAndRefresh();
    const auto mails = Mails();
    // Four ids were named; 999 matches no mail and b does not parse, which leaves C and A.
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].EntryName, std::optional<std::string>("C"));
    EXPECT_EQ(mails[1].EntryName, std::optional<std::string>("A"));
    // The record keeps the order of arrival, C then A, and the rows show it in reverse.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "C"})) << "newest first";
    EXPECT_TRUE(Table()->GetDirty());

    // A broken mail never stops later refreshes.
    const std::int64_t d = devserver::routes::AddRemoteMail(Server(), kUserId, EntryText("D", {Gold(4)}));
    // Replaces the earlier answer, so this fetch offers just the new mail.
    Server().Route("POST", MailboxUI::RemotePath, [&](const devserver::Request&) {
        return devserver::Response::Json(ordered_json::array({{{"id", d}}}));
    });
    // Past the 30 second throttle, or the second show would not ask the server at all.
    clock->Advance(engine::TimeSpan::FromSeconds(31));
    ShowAndRefresh();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"D", "A", "C"}));
}

TEST_F(MailboxScreen, ExpiredEntriesAreDroppedAndListedEntriesRead)
{
    Mail("Old", {Gold(1)});
    // Made between the other two, so it is element 1 of the stored list, whose "et" is overwritten
    // below.
    MailBoxEntry expired = Mail("Gone", {Gold(2)});
    Mail("New", {Gold(3)});
    // Expire the second entry in the stored record.
    (*Mailbox()->Entries)[1]["et"] = engine::serializer::ToJson(::VelkoTime::CurrentServerTime());
    // A fourth element that cannot be read as an entry. Four stored less the expired one gives the
    // three expected at the end.
    Mailbox()->Entries->push_back(ordered_json::parse(R"({"c":"unreadable"})"));
    // Cleared so that the last check sees just what the refresh does to the flag.
    Table()->SetDirty(false);
    ShowAndRefresh();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"New", "Old"}));
    const auto mails = Mails();
    ASSERT_EQ(mails.size(), 2u);
    // Showing the list marks the entries as read, although no row was pressed.
    EXPECT_TRUE(mails[0].Read && mails[1].Read);
    EXPECT_EQ(Mailbox()->Entries->size(), 3u) << "an unreadable entry stays as stored";
    EXPECT_FALSE(Table()->GetDirty()) << "reading and expiry mark nothing";
}

TEST_F(MailboxScreen, RowsShowOneRewardInTheSlotAndNoIconForSeveral)
{
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 40;
    // No title is given, so the row has to fall back on the text made from its one reward, "40
    // experience points".
    Mail("", {xp});
    Mail("Pair", {Item(1), Item(2)});
    ShowAndRefresh();
    ASSERT_EQ(Rows().size(), 2u);
    // Rows run from newest to oldest, so the pair, added last, is row 0.
    MailboxEntryPanel* pair = Rows()[0];
    MailboxEntryPanel* single = Rows()[1];
    EXPECT_EQ(single->EntryText->text(), "40 experience points");
    // One reward is drawn by the reward slot and the plain icon is switched off, so the two do not
    // overlap.
    EXPECT_TRUE(single->RewardPanelEntry->gameObject()->activeSelf());
    EXPECT_FALSE(single->IconImage->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(single->IconCanvasGroup->alpha(), 1.0f);
    EXPECT_FALSE(pair->RewardPanelEntry->gameObject()->activeSelf());
    // For several rewards the icon area is made transparent rather than inactive.
    EXPECT_FLOAT_EQ(pair->IconCanvasGroup->alpha(), 0.0f);
    EXPECT_EQ(single->EntrySubText->text(), "7 days");
    EXPECT_TRUE(single->ValidEntryData);
}

TEST_F(MailboxScreen, ASingleCollectWithTooLittleRoomTakesTheItemsThatFit)
{
    Mail("Short", {Gold(9), Item(1), Item(2)});
    // Two held items and one open slot, for a mail with two items and gold.
    SetFreeSlots(1, 2);
    ShowAndRefresh();
    Collect(Rows().front());
    ASSERT_EQ(rewardScreen.shown.size(), 1u);
    // The gold needs no slot, yet it is not part of this claim: a collect that runs short of room
    // takes just the items that fit.
    ASSERT_EQ(rewardScreen.shown[0].size(), 1u) << "one item fits";
    EXPECT_EQ(rewardScreen.titles[0], "Short");
    const auto mails = Mails();
    ASSERT_EQ(mails.size(), 1u);
    // Three contents less the one item taken. The entry is shortened in place, so its row stays
    // and can be collected again later.
    ASSERT_EQ(mails[0].Content.size(), 2u) << "the currency and the second item stay";
    EXPECT_EQ(mails[0].Content[0].Type, MailBoxContent::ContentType::Currency);
    EXPECT_EQ(mails[0].Content[1].Type, MailBoxContent::ContentType::ItemData);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(Rows()[0]->CollectButton->interactable()) << "re-enabled when the claim ends";
    rewardScreen.Close();
    // The button waits for Close so that the same row cannot be pressed again while its claim is
    // still running.
    EXPECT_TRUE(Rows()[0]->CollectButton->interactable());
    EXPECT_TRUE(analytics.events.empty()) << "the short-inventory collect sends no event";
}

TEST_F(MailboxScreen, AProductIsHandedToThePurchaseAndItsOtherRewardsGranted)
{
    ShopProductData product;
    product.ProductName = "Chest";
    // This guid does not take the vendor route, so the product is stored whole and the claim has
    // to deal with a product content.
    product.ProductGuid = "chest_1";
    product.Rewards = {Gold(70)};
    int purchases = 0;
    // Adds 1 for a product named Chest and 0 for another, so the count also checks which product
    // was handed over.
    const engine::EventSubscription purchase
        = Save().ProductPurchaseEvent.Subscribe([&](ShopProductData& p) { purchases += p.ProductName == "Chest"; });
    MailBoxEntry entry = Mailbox()->CreateEntry(product, engine::TimeSpan::FromDays(7));
    // CreateEntry has already appended the entry, and editing the returned copy does not reach the
    // record. It is taken out, extended with the experience and appended again, so that one mail
    // holds a product and a reward.
    MailboxEntries::Remove(*Mailbox(), entry);
    MailBoxContent xp;
    auto drop = std::make_shared<XpDrop>();
    drop->Amount = 5;
    xp.SetContent(drop.get());
    entry.Content.push_back(xp);
    MailboxEntries::Append(*Mailbox(), entry);
    ShowAndRefresh();
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Chest"}));
    Collect(Rows().front());
    EXPECT_EQ(purchases, 1);
    EXPECT_TRUE(Mails().empty());
    EXPECT_TRUE(Rows().empty());
    ASSERT_FALSE(rewardScreen.shown.empty());
    // The product's 70 gold is not in this claim: the product went out through the purchase event,
    // and the reward screen gets just what lies beside it.
    EXPECT_EQ(rewardScreen.shown[0].size(), 1u) << "the experience beside the product is granted";
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].parameters[0].second, "Chest");
    rewardScreen.Close();

    // Without room for an item beside the product, the item stays in the mail.
    entry.Content.pop_back();
    MailBoxContent item;
    // The temporary item lives until this statement ends. That is enough, because the content
    // stores its own text form and keeps no pointer to the item.
    item.SetContent(Item(7).get());
    entry.Content.push_back(item);
    MailboxEntries::Append(*Mailbox(), entry);
    // No open slot at all, so the item cannot be taken in part or in full.
    SetFreeSlots(0, 3);
    screen->Hide();
    ShowAndRefresh();
    Collect(Rows().front());
    // The purchase goes ahead although the item does not fit; a lack of room holds back the item
    // but not the product.
    EXPECT_EQ(purchases, 2);
    const auto mails = Mails();
    ASSERT_EQ(mails.size(), 1u);
    // The product must leave the entry once it is handed over, or the next collect would buy it
    // again.
    ASSERT_EQ(mails[0].Content.size(), 1u);
    EXPECT_EQ(mails[0].Content[0].Type, MailBoxContent::ContentType::ItemData);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_TRUE(Rows()[0]->CollectButton->interactable());
}

TEST_F(MailboxScreen, CollectAllTakesItemsUntilTheInventoryIsFull)
{
    Mail("Roll", {Multi(4)});
    Mail("Three", {Item(1), Item(2), Item(3)});
    // Seven items compete for five slots. The newest mail goes first, so its three are taken, then
    // two of the roll's four, and two remain.
    SetFreeSlots(5);
    ShowAndRefresh();
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Three", "Roll"}));
    // The button only asks; nothing is claimed until the popup's YesAction runs.
    screen->AcceptAllClicked();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Title, std::optional<std::string>("Mailbox"));
    EXPECT_EQ(Popup()->YesText, std::optional<std::string>("Collect All"));
    Popup()->YesAction();
    ASSERT_EQ(rewardScreen.shown.size(), 1u);
    EXPECT_EQ(rewardScreen.shown[0].size(), 5u);
    EXPECT_EQ(rewardScreen.titles[0], "Mailbox Claim All");
    const auto mails = Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].EntryName, std::optional<std::string>("Roll"));
    // The entry held a single Multi content before. The roll has been carried out, and what did
    // not fit is kept as finished items, so a later collect gives these items and does not roll
    // again.
    ASSERT_EQ(mails[0].Content.size(), 2u) << "the rest of the roll stays as items";
    EXPECT_EQ(mails[0].Content[0].Type, MailBoxContent::ContentType::ItemData);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Roll"})) << "the row stays";
    // As with a single row, the button is locked until the reward screen closes.
    EXPECT_FALSE(screen->AcceptAllButton->interactable());
    rewardScreen.Close();
    EXPECT_TRUE(screen->AcceptAllButton->interactable());
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(MailboxScreen, AnEntryWhoseItemsWereTakenKeepsItsOtherRewards)
{
    Mail("Mixed", {Gold(5), Item(1)});
    SetFreeSlots(3);
    ShowAndRefresh();
    // Called directly, which skips the confirming popup that AcceptAllClicked shows first.
    screen->AcceptAll();
    ASSERT_EQ(rewardScreen.shown.size(), 1u);
    const auto mails = Mails();
    ASSERT_EQ(mails.size(), 1u);
    // There was room to spare, so the gold stays for another reason: collect all takes inventory
    // items and leaves other rewards in their mail.
    ASSERT_EQ(mails[0].Content.size(), 1u);
    EXPECT_EQ(mails[0].Content[0].Type, MailBoxContent::ContentType::Currency);
}

TEST_F(MailboxScreen, PopupsForNoRoomAndNoItems)
{
    Mail("Two", {Item(1), Item(2)});
    SetFreeSlots(0, 3);
    ShowAndRefresh();
    Collect(Rows().front());
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Title, std::optional<std::string>("Uh oh..."));
    // The message for a single mail ends with its item count. The one for collect all, checked
    // below, has no such line.
    EXPECT_EQ(Popup()->Description,
        std::optional<std::string>("Not enough inventory space to collect your items in the mailbox.\nItems in mail: 2"));
    EXPECT_FALSE(Rows()[0]->CollectButton->interactable());
    // No reward screen opens on this path, so the popup's Ok is what gives the button back.
    Popup()->OkAction();
    EXPECT_TRUE(Rows()[0]->CollectButton->interactable()) << "Ok re-enables the button";

    // Emptied so that the next Popup() cannot return the message that was just checked.
    ModalPopupMenu::ClearQueue();
    screen->AcceptAll();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Description, std::optional<std::string>("Not enough inventory space to collect your items in the mailbox."));
    EXPECT_EQ(Mails().size(), 1u) << "nothing is taken";

    ModalPopupMenu::ClearQueue();
    auto xp = std::make_shared<XpDrop>();
    Mail("Xp", {xp});
    // Removes the older mail with the two items, which leaves the experience as the sole entry.
    Mailbox()->Entries->erase(Mailbox()->Entries->begin());
    // There is room now, so the message that follows can only be about missing items.
    SetFreeSlots(2);
    screen->Hide();
    ShowAndRefresh();
    screen->AcceptAll();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Description, std::optional<std::string>("There are no inventory items to collect!"));
    EXPECT_TRUE(rewardScreen.shown.empty());
}

TEST_F(MailboxScreen, AFailedPollLeavesTheButtonDisabledUntilTheNextShow)
{
    Mail("Gold", {Gold(5)});
    ShowAndRefresh();
    // From here the server's poll answer makes the claim fail, although the entry itself is fine.
    devserver::routes::SetPollAnswer(Server(), "0");
    // The helper still returns, because the collect ends on failure as well; what differs is the
    // state it leaves behind.
    Collect(Rows().front());
    EXPECT_EQ(Mails().size(), 1u) << "the entry stays";
    EXPECT_FALSE(Rows()[0]->CollectButton->interactable());
    EXPECT_TRUE(rewardScreen.shown.empty());
    // Closing and showing again is the way back: the refresh leaves the row with a usable button,
    // and the untouched entry can be collected again.
    screen->Hide();
    ShowAndRefresh();
    EXPECT_TRUE(Rows()[0]->CollectButton->interactable());
}

// Hiding the mailbox hands back to the hub: its after-open checks run (they
// begin by asking how many story chapters there are).
TEST_F(MailboxScreen, HidingRunsTheHubsAfterOpenChecks)
{
    // Counts the question that the hub's checks begin with. Answering 0 chapters leaves them
    // little to do after it.
    struct ChapterCounting : AnalyticsRecorder {
        int asked = 0;
        std::int32_t StoryChapterCount() override
        {
            ++asked;
            return 0;
        }
    } rules;
    // Takes over from the fixture's recorder for this test. Declared after rules, it is also
    // destroyed first, so the seam does not outlive its target.
    VelkoCore::ScopedSeam<IPlayerRuleServices> rulesSeam{rules};
    // The screens load once the game and asset managers exist; this game
    // manager runs no modules.
    GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
    // Created while the empty module list is set. The static hook is cleared on the next line so
    // that a later game manager does not pick it up.
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameManager::CustomModuleList = nullptr;
    engine::GameObject::Create("Assets")->AddComponent<AddressablesManager>();
    engine->StepFrames(3);
    auto* menus = engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
    // Set before the stepping loop below, because the menus load from these references during
    // those frames.
    menus->UIMenuAssetReferences = RegisterHubTemplates();
    // At most 600 steps of a sixtieth of a second, ten simulated seconds, so a hub that does not
    // load fails the next check instead of hanging the test.
    for (int i = 0; i < 600 && !menus->MenuLoaded(); ++i) engine->Step(1.0 / 60.0);
    ASSERT_TRUE(menus->MenuLoaded()) << "the hub screen loads";
    ASSERT_NE(menus->GetMenu<QuestSelectMenu>(), nullptr);
    ASSERT_NE(QuestSelectMenu::Current(), nullptr);
    engine::LogCapture log;  // the hub warns that no chapter is built

    ShowAndRefresh();
    // Loading and showing the screens may already have asked, so the count is taken just before
    // Hide and the check looks for one more.
    const int before = rules.asked;
    screen->Hide();
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(rules.asked, before + 1) << "the hub's checks ran once";
}

}  // namespace
}  // namespace Valdrenn::testing
