// The claim entry: routing by claim type and inventory state, the mailbox
// fallback, the queue of the reward screen, and the refusals.

#include "rewards/tests/RewardFixture.h"

#include "framework/SeedRandom.h"
#include "items/ConditionalDropable.h"
#include "items/DropKinds.h"
#include "items/RandomItemDrop.h"
#include "playerdata/UserDataDB.h"

#include <algorithm>

namespace Valdrenn::testing {
namespace {

using ClaimType = RewardClaimSettings::RewardClaimType;
using Kind = MailBoxContent::ContentType;

// Drives RewardMenu::TryClaimReward and checks where a grant ends up: in the player's records, on
// the reward screen, in the mailbox, or refused. A test sets the free bag space, claims, then
// reads the records and the two counters raised by the claimed and full callbacks. Default grants
// pass through a queue that advances with engine frames and waits for the screen to close, so
// those tests depend on the order of engine steps and screen.Close(). Silent claims finish inside
// the call. Gold, mails and counters carry over between claims of one test unless the test resets
// them.
class RewardClaim : public RewardFixture {
protected:
    // The full counter stands for more than a full bag: it also rises when a claim is refused
    // because no data is loaded, or dropped from the queue by a logout.
    struct Outcome {
        int claimed = 0;
        int full = 0;
    };
    // Claims and counts the callbacks.
    void Claim(const RewardClaimSettings& settings, const RewardMenu::DropList& drops)
    {
        RewardMenu::TryClaimReward(settings, drops, [this] { ++outcome.claimed; }, [this] { ++outcome.full; });
    }
    Outcome outcome;
};

// One table covers the routing: an item needs a slot, currency does not, and an item that
// auto-sell turns into gold needs none either. That is why the third case ends as a normal claim
// although the bag is full.
TEST_F(RewardClaim, RoutesEachDropKindByInventoryState)
{
    enum class Bag { Room, Full, FullAutoSell };
    struct Case {
        const char* name;
        // A factory rather than a finished drop, so the object is built when its case runs and a
        // claim cannot leave marks on a drop used by another case.
        std::function<std::shared_ptr<IDropable>()> drop;
        Bag bag;
        // A full bag holds three items, so 3 means nothing was added, while 1 is the new item in a
        // bag that started empty.
        std::size_t bagItems;   // items in the bag afterwards
        std::size_t mails;      // mail entries made
        // Starts from 0 in each case. The sold item brings 12 because the fake services price an
        // item at its level when no sell price is set.
        std::int32_t gold;      // gold balance afterwards
        int claimed, full;      // callbacks
        bool popup;
    };
    const Case cases[] = {
        {"item, room", [] { return Item(1, Rarities::Common); }, Bag::Room, 1, 0, 0, 1, 0, false},
        {"item, full", [] { return Item(1, Rarities::Common); }, Bag::Full, 3, 1, 0, 0, 1, true},
        {"item, full, sold", [] { return Item(1, Rarities::Common, 12); }, Bag::FullAutoSell, 3, 0, 12, 1, 0, false},
        {"currency, room", [] { return GoldOf(7); }, Bag::Room, 0, 0, 7, 1, 0, false},
        {"currency, full", [] { return GoldOf(7); }, Bag::Full, 3, 0, 7, 1, 0, false},
        {"random item, full", [] { return std::make_shared<RandomItemDrop>(); }, Bag::Full, 3, 1, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The argument is the number of free slots: 3 leaves the bag empty, 0 puts three items in
        // it.
        FillInventory(c.bag == Bag::Room ? 3 : 0);
        user->Gold = 0;
        *mailbox = MailboxSaveData{};
        // Set in both directions, since the fake lives for the whole test and the talent would
        // otherwise stay on for the cases after the sale.
        services.grey = c.bag == Bag::FullAutoSell;
        ModalPopupMenu::ClearQueue();
        outcome = {};
        RewardClaimSettings settings = RewardClaimSettings::Game();
        settings.Title = "Stage 1";
        Claim(settings, {c.drop()});
        // The screen fake stays open until told to close, and the popup of a short inventory waits
        // for that moment. A case whose single item was mailed may have nothing to show, hence the
        // check.
        if (screen.open) screen.Close();
        // Closing the screen does not end the queue in the same frame. Stepping lets it run out,
        // so the next case starts from an idle queue.
        engine.StepFrames(3);
        EXPECT_EQ(inventory->GetInventory().size(), c.bagItems);
        EXPECT_EQ(Mails().size(), c.mails);
        EXPECT_EQ(user->Gold, c.gold);
        const bool popup = !ModalPopupMenu::PopupQueueDatas().empty();
        EXPECT_EQ(popup, c.popup);
        if (popup) {
            // The player presses "Ok": the inventory-full action runs.
            EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().front().Title, std::optional<std::string>("Inventory is full."));
            EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().front().Description,
                std::optional<std::string>("Not enough inventory space to claim 'Stage 1'. The item(s) are moved to "
                                           "your mailbox.\nRequired inventory: 1"));
            // The full callback hangs on this action, so the counters are compared after it has
            // run; checked earlier, full would still be 0 in the mailed cases.
            ModalPopupMenu::PopupQueueDatas().front().OkAction();
        }
        EXPECT_EQ(outcome.claimed, c.claimed);
        EXPECT_EQ(outcome.full, c.full);
        if (c.mails > 0) {
            EXPECT_EQ(Mails()[0].EntryName, std::optional<std::string>("Stage 1"));
            EXPECT_TRUE(mailboxTable->GetDirty()) << "the mail is stored for the next save";
        }
    }
}

// A battle's currency is granted at the amount the player was shown at the
// kill (a kept roll) and the quests were told, never rolled again; a ranged
// currency the caller passes (design data) is rolled on a copy.
TEST_F(RewardClaim, CurrenciesAreGrantedAtTheAmountKeptOrReportedToTheQuests)
{
    struct Case {
        const char* name;
        bool rolledBefore;
        std::optional<GameMode> mode;
    };
    const Case cases[] = {
        {"a range, reported to the quests", false, GameMode::Story},
        {"a roll kept from the kill, reported", true, GameMode::Story},
        {"a roll kept from the kill, no report", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user->Gold = 0;
        services.currencyMessages.clear();
        // The range is wide on purpose: two separate rolls between 1 and 1000000 would hardly
        // agree, so equal amounts below show that a single roll was used.
        auto gold = std::make_shared<Gold>();
        gold->Type = Currency::DropType::MinMax;
        gold->MinMaxValue = {1, 1000000};
        if (c.rolledBefore) {
            // The scripted source exists just in this block. If 777 turns up in the balance later,
            // it can only be the value the drop kept, not a new roll.
            ScriptedRandom source;
            source.ints = {777};
            ASSERT_EQ(gold->GetValue(&source), 777);
        }
        RewardClaimSettings settings = RewardClaimSettings::SilentGame();
        settings.GameMode = c.mode;
        Claim(settings, {gold});
        EXPECT_GE(user->Gold, 1);
        // Without a game mode there is nothing to compare with the quests; that case checks the
        // granted amount alone.
        if (c.mode) {
            ASSERT_EQ(services.currencyMessages.size(), 1u);
            EXPECT_EQ(services.currencyMessages[0].amount, user->Gold) << "the quests count what is granted";
        }
        if (c.rolledBefore) {
            EXPECT_EQ(user->Gold, 777);
        } else {
            // A drop rolled in place would hand out the same amount at its next claim, so the
            // range must still be unrolled afterwards.
            EXPECT_FALSE(gold->Rolled()) << "the caller's range is not rolled in place";
            EXPECT_EQ(gold->Type, Currency::DropType::MinMax);
        }
    }
}

// A mixed grant is split: the item goes to the mailbox, the currency is applied and presented.
// With the queue idle and no screen open, the grant is presented within the Claim call, so no
// engine step is needed.
TEST_F(RewardClaim, ShortInventoryMailsTheItemsAndShowsTheRest)
{
    FillInventory(0);
    RewardClaimSettings settings = RewardClaimSettings::Game();
    Claim(settings, {Item(1), GoldOf(4)});
    ASSERT_EQ(screen.shown.size(), 1u) << "the currency is still shown";
    ASSERT_EQ(screen.shown[0].size(), 1u);
    EXPECT_NE(dynamic_cast<Gold*>(screen.shown[0][0].get()), nullptr);
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty()) << "the popup follows when the screen closes";
    screen.Close();
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(outcome.claimed, 0) << "the claimed action never runs when items were mailed";
    EXPECT_EQ(user->Gold, 4);
    ASSERT_EQ(Mails().size(), 1u);
    // One entry: the 4 gold were granted directly and must not be mailed as well, or the player
    // would get them twice.
    EXPECT_EQ(Mails()[0].Content.size(), 1u);
}

TEST_F(RewardClaim, ItemsOfConditionalDropsAreCountedAndNeverLost)
{
    // One free slot; the conditional drop brings a second item. Counted
    // after resolution, the two items do not fit and both are mailed.
    FillInventory(1);
    auto conditional = std::make_shared<ConditionalDropable>();
    conditional->ConditionType = ConditionalDropable::ConditionalCheckType::PlayerLevel;
    // The player of this fixture passes a required level of 1 and fails the 50 used further down.
    conditional->ConditionValue = 1;
    conditional->DropObjectReference = Item(2);
    Claim(RewardClaimSettings::Silent(), {Item(1), conditional});
    EXPECT_EQ(inventory->GetInventory().size(), 2u) << "nothing entered the bag";
    ASSERT_EQ(Mails().size(), 1u);
    EXPECT_EQ(Mails()[0].Content.size(), 2u) << "the conditional item is mailed too";
    // A silent claim reports the full bag by itself; no popup button is pressed here to trigger
    // the callback.
    EXPECT_EQ(outcome.full, 1);

    // A failing condition grants nothing and is removed.
    *mailbox = MailboxSaveData{};
    FillInventory(3);
    conditional->ConditionValue = 50;
    // The same drop object is claimed again, so the condition has to be evaluated per claim and
    // not remembered from the first pass.
    Claim(RewardClaimSettings::Silent(), {conditional});
    EXPECT_TRUE(inventory->GetInventory().empty());
    EXPECT_TRUE(Mails().empty());
    // The counters were not reset, so this 1 covers both claims: the mailed one added nothing, and
    // the one that granted nothing still counts as claimed.
    EXPECT_EQ(outcome.claimed, 1);
}

// The list holds the same pointer twice. Removing duplicates by address would lose an item; the
// mail must hold three entries in the order they were passed, with the random item still
// unresolved.
TEST_F(RewardClaim, RepeatedReferencesToOneItemAreEachMailed)
{
    FillInventory(0);
    const auto item = Item(9);
    Claim(RewardClaimSettings::Silent(), {item, item, std::make_shared<RandomItemDrop>()});
    ASSERT_EQ(Mails().size(), 1u);
    ASSERT_EQ(Mails()[0].Content.size(), 3u);
    EXPECT_EQ(Mails()[0].Content[0].Type, Kind::ItemData);
    EXPECT_EQ(Mails()[0].Content[1].Type, Kind::ItemData);
    EXPECT_EQ(Mails()[0].Content[2].Type, Kind::RandomItemDrop);
}

TEST_F(RewardClaim, ADesignItemWithoutAnIdIsGrantedUnderAFreshIdEachTime)
{
    FillInventory(3);
    // An id of 0 marks an item that has none yet. Claiming this one object twice must give two
    // distinct bag items, so the id has to be written to a copy.
    const auto design = Item(0, Rarities::Common, 1);
    Claim(RewardClaimSettings::Silent(), {design});
    Claim(RewardClaimSettings::Silent(), {design});
    const std::vector<ItemData> bag = inventory->GetInventory();
    ASSERT_EQ(bag.size(), 2u);
    EXPECT_NE(bag[0].UniqueInstanceId, 0);
    EXPECT_NE(bag[1].UniqueInstanceId, 0);
    EXPECT_NE(bag[0].UniqueInstanceId, bag[1].UniqueInstanceId);
    EXPECT_EQ(design->UniqueInstanceId, 0) << "the design item is left as it is";
    // An item that has its id keeps it.
    Claim(RewardClaimSettings::Silent(), {Item(55, Rarities::Common, 1)});
    const std::vector<ItemData> after = inventory->GetInventory();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const ItemData& item) { return item.UniqueInstanceId == 55; }));
}

// Two mail paths are covered, an item that finds no slot and a boost that a silent claim may not
// apply. Both must record RandomType::Seed although the settings name no source.
TEST_F(RewardClaim, MailsWithoutASourceRecordTheSharedSeededOne)
{
    FillInventory(0);
    RewardClaimSettings noSource;  // the default value carries none
    noSource.ClaimType = ClaimType::Silent;
    Claim(noSource, {Item(1)});
    ASSERT_EQ(Mails().size(), 1u);
    EXPECT_EQ(Mails()[0].RandomType, RandomType::Seed);

    // The boost drop carries just an id; the display name in the mail and in the toast comes from
    // this record with the same id 6.
    Game().ExperienceBoostDatas = {XPBoostSaveData{6, "Double XP", 60.0f, 1.0f, XpBoostExtendType::ExtendDuration}};
    auto boost = std::make_shared<XpBoostDrop>();
    boost->XpBoostId = VelkoXpBoostId(6);
    Claim(noSource, {boost});
    ASSERT_EQ(Mails().size(), 2u);
    EXPECT_EQ(Mails()[1].RandomType, RandomType::Seed);
    EXPECT_EQ(Mails()[1].EntryName, std::optional<std::string>("Double XP"));
    ASSERT_EQ(screens.toasts.size(), 1u);
    EXPECT_EQ(screens.toasts[0], "<color=yellow>Double XP</color>\nWas moved to your <color=#46cbe3>Mailbox</color>!");
}

TEST_F(RewardClaim, DefaultGrantsWaitForTheScreenOneAfterAnother)
{
    std::vector<int> order;
    // Set directly instead of through Present, so no closing callback is stored and nothing of
    // this test's grants runs when the flag is cleared below.
    screen.open = true;  // another grant's screen is showing
    RewardMenu::TryClaimReward(RewardClaimSettings::Global(), {GoldOf(1)}, [&] { order.push_back(1); });
    RewardMenu::TryClaimReward(RewardClaimSettings::Global(), {GoldOf(2)}, [&] { order.push_back(2); });
    engine.StepFrames(5);
    EXPECT_EQ(user->Gold, 0) << "nothing is applied while the screen is open";
    EXPECT_EQ(RewardMenu::QueueData().size(), 2u);
    screen.open = false;
    engine.Step();
    ASSERT_EQ(screen.shown.size(), 1u);
    // Gold is applied when the grant is presented, before the player closes the screen; the
    // claimed callback follows on closing.
    EXPECT_EQ(user->Gold, 1);
    screen.Close();
    EXPECT_EQ(order, std::vector<int>{1});
    engine.Step();
    // After a close the queue lets one frame pass, so this first step presents nothing and the
    // second one shows the next grant.
    EXPECT_EQ(screen.shown.size(), 1u) << "the next grant waits one frame";
    engine.Step();
    ASSERT_EQ(screen.shown.size(), 2u);
    screen.Close();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(user->Gold, 3);
    // The queue notices that it is empty on a later frame, so it needs steps before it reports
    // that it has stopped.
    engine.StepFrames(2);
    EXPECT_FALSE(RewardMenu::QueueRunning());
}

// Neither a NullDrop nor a null pointer leaves something to show. The screen is not opened, and
// the callback runs inside the call, as no close would ever come to trigger it.
TEST_F(RewardClaim, AnEmptyGrantClosesAtOnceAndSaves)
{
    // Compared as a difference, because the setup may already have asked for saves.
    const int saves = Save().SaveRequestCount();
    Claim(RewardClaimSettings::Global(), {std::make_shared<NullDrop>(), nullptr});
    EXPECT_TRUE(screen.shown.empty());
    EXPECT_EQ(outcome.claimed, 1);
    EXPECT_GT(Save().SaveRequestCount(), saves);
}

// With the flag set, the claim is acknowledged but no record changes. Gold and mails are not reset
// between the two kinds, so a grant by the first would also show in the second pass.
TEST_F(RewardClaim, SkipClaimRewardProcessesNothingForSilentKinds)
{
    for (ClaimType type : {ClaimType::Silent, ClaimType::MailboxSilent}) {
        RewardClaimSettings settings = RewardClaimSettings::Global();
        settings.ClaimType = type;
        settings.SkipClaimReward = true;
        outcome = {};
        Claim(settings, {GoldOf(3)});
        EXPECT_EQ(outcome.claimed, 1);
        EXPECT_EQ(user->Gold, 0);
        EXPECT_TRUE(Mails().empty());
    }
    // A Default grant skips the space test and shows without applying.
    FillInventory(0);
    RewardClaimSettings settings = RewardClaimSettings::Global();
    settings.SkipClaimReward = true;
    outcome = {};
    Claim(settings, {Item(1)});
    ASSERT_EQ(screen.shown.size(), 1u);
    screen.Close();
    EXPECT_EQ(inventory->GetInventory().size(), 3u);
    EXPECT_TRUE(Mails().empty());
    EXPECT_EQ(outcome.claimed, 1);
}

// The gold waits in the mail instead of reaching the balance, the NullDrop adds no entry, and the
// title of the settings becomes the name of the mail.
TEST_F(RewardClaim, MailboxSilentExpandsIntoOneMail)
{
    RewardClaimSettings settings = RewardClaimSettings::Global();
    settings.ClaimType = ClaimType::MailboxSilent;
    settings.Title = "Gift";
    Claim(settings, {GoldOf(3), std::make_shared<NullDrop>()});
    EXPECT_EQ(user->Gold, 0);
    ASSERT_EQ(Mails().size(), 1u);
    EXPECT_EQ(Mails()[0].EntryName, std::optional<std::string>("Gift"));
    ASSERT_EQ(Mails()[0].Content.size(), 1u);
    EXPECT_EQ(Mails()[0].Content[0].Type, Kind::Currency);
    EXPECT_EQ(outcome.claimed, 1);
}

// The number given to Add does not matter here: the entry added with 0.0 is granted just like the
// one with 100.0. Amounts of 1 and 10 make the sum readable, since a missing or doubled entry
// would not give 11.
TEST_F(RewardClaim, DropTableOverloadGrantsEveryEntryOnce)
{
    VelkoCore::DropTable<std::shared_ptr<IDropable>> table;
    table.Add(std::shared_ptr<IDropable>(GoldOf(1)), 0.0);
    table.Add(std::shared_ptr<IDropable>(GoldOf(10)), 100.0);
    RewardMenu::TryClaimReward(RewardClaimSettings::Silent(), table);
    EXPECT_EQ(user->Gold, 11);
}

TEST_F(RewardClaim, BattleCurrenciesReportToQuestsOutsideTheArena)
{
    for (GameMode mode : {GameMode::Story, GameMode::Arena}) {
        // The fake keeps its messages for the whole test, so without clearing, the Story message
        // would still be in the list for Arena.
        services.currencyMessages.clear();
        RewardClaimSettings settings = RewardClaimSettings::SilentGame();
        settings.GameMode = mode;
        Claim(settings, {GoldOf(6)});
        if (mode == GameMode::Arena) {
            EXPECT_TRUE(services.currencyMessages.empty());
        } else {
            ASSERT_EQ(services.currencyMessages.size(), 1u);
            EXPECT_EQ(services.currencyMessages[0].kind, "Gold");
            EXPECT_EQ(services.currencyMessages[0].location, ObtainLocations::QuestDrop);
            EXPECT_EQ(services.currencyMessages[0].amount, 6);
        }
    }
}

TEST_F(RewardClaim, ClaimsWithoutLoadedDataCallBackWithFailure)
{
    Save().SetDataLoaded(false);
    // Must exist before the claim, as the warning is written during the call.
    engine::LogCapture log;
    Claim(RewardClaimSettings::Silent(), {GoldOf(5)});
    EXPECT_EQ(outcome.full, 1) << "the caller waiting on the claim is released";
    EXPECT_EQ(outcome.claimed, 0);
    EXPECT_EQ(user->Gold, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "not loaded"));
}

TEST_F(RewardClaim, LogoutDropsWaitingGrantsSoNoneReachesTheNextAccount)
{
    screen.open = true;
    Claim(RewardClaimSettings::Global(), {GoldOf(5)});
    ASSERT_EQ(RewardMenu::QueueData().size(), 1u);
    RewardMenu::Logout();
    EXPECT_TRUE(RewardMenu::QueueData().empty());
    EXPECT_FALSE(RewardMenu::QueueRunning());
    EXPECT_EQ(outcome.full, 1) << "the dropped grant's caller hears of it";

    // The next account signs in: the old grant never lands in its data.
    auto nextUser = std::make_shared<UserDataSaveData>();
    nextUser->Level = 1;
    userTable->SaveData(nextUser);
    screen.open = false;
    engine.StepFrames(5);
    EXPECT_EQ(nextUser->Gold, 0);
    EXPECT_TRUE(screen.shown.empty());
    // New grants are served again.
    Claim(RewardClaimSettings::Global(), {GoldOf(2)});
    // Presented without an engine step: after the logout the queue is idle, so a new claim starts
    // it at once.
    ASSERT_EQ(screen.shown.size(), 1u);
    screen.Close();
    EXPECT_EQ(nextUser->Gold, 2);
}

// A purchase is not split like a plain grant. If its items do not fit, the product goes to the
// mailbox as one entry, and its gold stays inside until that is opened.
TEST_F(RewardClaim, PurchasesThatDoNotFitAreMailedWholeWithThePopup)
{
    FillInventory(0);
    ShopProductData product;
    product.ProductGuid = "chest_1";
    product.ProductName = "Chest";
    product.Rewards = {std::make_shared<RandomItemDrop>(), GoldOf(3)};
    RewardMenu::TryClaimReward(product, ClaimType::Silent, [this] { ++outcome.claimed; }, [this] { ++outcome.full; });
    ASSERT_EQ(Mails().size(), 1u);
    ASSERT_EQ(Mails()[0].Content.size(), 1u);
    EXPECT_EQ(Mails()[0].Content[0].Type, Kind::ShopItemProductData);
    EXPECT_EQ(user->Gold, 0);
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u) << "even for a silent claim";
    // Two rewards, but one required slot: the random item needs space and the gold does not.
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().front().Description,
        std::optional<std::string>("Not enough inventory space to open Chest. The item is moved to your mailbox.\n"
                                   "Required inventory space: 1"));
    EXPECT_EQ(outcome.claimed, 0);

    FillInventory(3);
    product.Rewards = {GoldOf(3)};
    // No full callback is passed this time. Gold alone fits, so the product is opened directly and
    // the claimed counter rises for the first time.
    RewardMenu::TryClaimReward(product, ClaimType::Silent, [this] { ++outcome.claimed; });
    EXPECT_EQ(user->Gold, 3);
    EXPECT_EQ(outcome.claimed, 1);
}

}  // namespace
}  // namespace Valdrenn::testing
