// The summon screen driven like a player against the dev server: key rows,
// the open buttons, the sequence with and without skip, the reward screen;
// what the server holds afterwards (keys and cost taken once, every rolled
// object granted once, banner progress, the free time; with a full
// inventory the items in one mail and the notice). The failure roads
// take nothing; a second press, a reopened screen and a late balance change
// never pay twice or go below zero; the lid has a backstop; the scene is
// made once and its figures play their clips; the picker key's chest gives
// the category confirmed in its picker.
#include "screens/shop/tests/SummonScreenFixture.h"

#include "battle/VelkoMapExporter.h"
#include "platform/animation/Animancer.h"
#include "platform/animation/AnimationClip.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "screens/shop/PetData.h"
#include "playerdata/PlayerTables.h"
#include "social/MailboxRecords.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TestKit.h"

namespace Valdrenn::testing {
namespace {

// Rows are found by the type of their key, so these two serve both as the row to press and as the
// type the screen reports.
const std::type_index Common{typeid(CommonKey)};
const std::type_index Spiked{typeid(SpikedKey)};
// The poll's route on the dev server.
constexpr const char* PollRoute = GameHelper::PollPath;

// A chest generator that gives one copy of a fixed epic helmet.
class HelmetGenerator final : public IDropable {
public:
    // The randomizer, rarity table and the other arguments are ignored, which makes the result
    // fixed. A new helmet is made on each call, so a chest of two objects holds two separate items
    // and not one shared twice.
    std::shared_ptr<IDropable> PullFromChest(VelkoCore::IRandomizer&, const RewardClaimSettings&,
        const IDropable::RarityTable&, const IDropable::DropList&) override
    {
        auto helmet = std::make_shared<ItemData>();
        helmet->SetFallbackItemType(ItemTypes::Helmet);
        helmet->Rarity = Rarities::Epic;
        helmet->ItemLevel = 5;
        return helmet;
    }
};

class SummonScreen : public SummonScreenFixture {
protected:
    // Progress of banner 0, where a missing or empty list counts as no points yet. It is read
    // through Record on each call, so after a Reload it shows what the server held.
    std::int32_t Banner0() const
    {
        const auto& list = Record()->SummonBannerCurrentValue;
        return list && !list->empty() ? (*list)[0] : 0;
    }
    std::shared_ptr<UserDataSaveData> Record() const { return PlayerSaveData::Instance().UserData_()->GetData(true); }
};

// Runs the same summon twice, once watched and once skipped, since skipping must not change what
// is paid or granted. The banner's points carry over between the two passes and are checked after
// both.
TEST_F(SummonScreen, APaidSummonPaysOnceGrantsOnceAndIsStoredOnTheServer)
{
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "watched");
        // The balances are read anew in each pass because gold is not topped up: it goes from 1000
        // to 920 and then to 840.
        const std::int32_t keys = Keys<SpikedKey>().GetValue();
        const std::int32_t gold = Keys<Gold>().GetValue();
        screen->Show();
        PressRow(Spiked);
        EXPECT_EQ(screen->SummonType(), std::optional<std::type_index>(Spiked));
        EXPECT_EQ(screen->SummonCost1Text->text(), "100");
        // Twice in one frame, then again while the poll waits: one summon.
        HoldPoll();
        Press(screen->OpenButton);
        Press(screen->OpenButton);
        EXPECT_TRUE(SummonFlow::IsSummoning());
        // A frame with no game time lets the summon's routine advance to its poll without moving
        // the clock.
        engine->Step(0.0);
        Press(screen->OpenButton);
        // Three presses have been made by now. If more than one had counted, the keys and the gold
        // below would be short by more than one summon.
        ReleasePoll();
        FinishSummon(skip);
        EXPECT_FALSE(SummonFlow::IsSummoning());
        Press(screen->CloseButton);
        EXPECT_FALSE(screen->IsOpen());
        // From here the numbers come from the server, so a payment made on the device but never
        // saved would show up.
        Reload();
        EXPECT_EQ(Keys<SpikedKey>().GetValue(), keys - 1);
        // 100 gold of cost, two drops of 10 gold granted once.
        EXPECT_EQ(Keys<Gold>().GetValue(), gold - 100 + 20);
        // Gives back the spent key and saves it, so the second pass starts with two keys again.
        Keys<SpikedKey>().Add(1);
        Save().StoreUserRecord();
        SaveAndWait();
    }
    // Two points per spiked key: 2, then 4 - 3 with one Scrap reward.
    EXPECT_EQ(Banner0(), 1);
    // Had each pass paid the banner reward, this would be 10. Points 2 and then 4 cross the mark
    // of 3 once.
    EXPECT_EQ(Record()->Scrap, 5);
}

TEST_F(SummonScreen, AScreenDestroyedWhileOpenIsNoLongerTheOpenOne)
{
    screen->Show();
    ASSERT_EQ(SummonUI::Current(), screen);
    // The object is destroyed at once, without a Hide first, so the screen itself must withdraw
    // from Current when it goes.
    engine::Object::DestroyImmediate(screenObject);
    screenObject = nullptr;
    // TearDown would otherwise call OnLogout on a destroyed screen.
    screen = nullptr;
    EXPECT_EQ(SummonUI::Current(), nullptr) << "no dangling open screen for the next reader";
}

TEST_F(SummonScreen, TheDailyFreeSummonTakesNoKeyAndSetsTheNextFreeTime)
{
    ::VelkoTime::CalculateTimeDifference(Start().AddHours(6));
    // The clock now stands an hour past the free time that SetUp stored, so the free summon is
    // due.
    const std::int32_t gold = Keys<Gold>().GetValue();
    screen->Show();
    PressRow(Common);
    EXPECT_TRUE(screen->DailyFreeWatchText->gameObject()->activeSelf());
    EXPECT_EQ(screen->SummonCost1Text->text(), "Open");
    EXPECT_FALSE(Shown(screen->MassOpenButton)) << "a multi-open of 1 is no multi-open";
    Press(screen->OpenButton);
    FinishSummon();
    Reload();
    // The balance was zero from the start: a summon that had wrongly asked for a key would have
    // failed, and one that took it anyway would have gone below zero.
    EXPECT_EQ(Keys<CommonKey>().GetValue(), 0);
    // Two drops of 10 gold and no cost.
    EXPECT_EQ(Keys<Gold>().GetValue(), gold + 20);
    const engine::DateTime next(Record()->DailyFreeSummonTick, engine::DateTimeKind::Utc);
    // The next free time counts from the moment of this summon, not from the earlier time at which
    // it fell due. The latter would give 23 hours here. The tolerance of 0.01 hours is 36 seconds.
    EXPECT_NEAR((next - Start().AddHours(6)).TotalHours(), 24.0, 0.01);
}

TEST_F(SummonScreen, TheWeeklyAdvertSummonOpensItsChestsAfterTheAdvert)
{
    // The outcome is scripted before the press, because the advert is shown as a result of it.
    advert->ScriptShow(engine::services::AdOutcome::Complete);
    const std::int32_t gold = Keys<Gold>().GetValue();
    screen->Show();
    PressRow(Common);
    ASSERT_TRUE(Shown(screen->WeeklyFreeOpenButton));
    EXPECT_EQ(screen->WeeklySummonAmountText->text(), "x2");
    Press(screen->WeeklyFreeOpenButton);
    FinishSummon(true);
    // Checked while the screen is still open, so the button has to vanish by itself after the
    // summon without the row being pressed again.
    EXPECT_FALSE(Shown(screen->WeeklyFreeOpenButton)) << "the weekly limit of 1 is reached";
    Reload();
    EXPECT_EQ(Keys<Gold>().GetValue(), gold + 40) << "two chests of two drops";
    // The watch is counted on the server, so a reload does not give a second weekly summon.
    EXPECT_EQ(Record()->AdWeeklySummonWatchAmount, 1);
}

// Every failure road takes and grants nothing, on the device and on the server.
TEST_F(SummonScreen, FailedSummonsTakeNothing)
{
    // The arrange step causes one failure and the press step starts the summon. A null popup means
    // that the case makes no statement about popups.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> press;
        const char* popup;
    };
    // The shortages are just below the price: no key where one is needed, and 50 gold against a
    // cost of 100. The other cases have enough of both, so it is the poll, the roll or the advert
    // that stops them.
    const std::vector<Case> cases = {
        {"keys short", [this] { Keys<SpikedKey>().Consume(2); },
         [this] { Press(screen->OpenButton); }, "Insufficient Funds"},
        {"cost short", [this] { Keys<Gold>().Consume(Keys<Gold>().GetValue() - 50); },
         [this] { Press(screen->OpenButton); }, "Insufficient Funds"},
        {"poll refused", [this] { devserver::routes::SetPollAnswer(Server(), "0"); },
         [this] { Press(screen->OpenButton); }, "Error"},
        {"poll answers an error", [this] { Server().InjectFault(PollRoute, devserver::Fault::Envelope(500, "down", 500)); },
         [this] { Press(screen->OpenButton); }, "Error"},
        {"poll connection dropped", [this] { Server().InjectFault(PollRoute, devserver::Fault::Drop()); },
         [this] { Press(screen->OpenButton); }, "Error"},
        // Past the request's time-out on both attempts.
        {"poll answers late", [this] { Server().InjectFault(PollRoute, devserver::Fault::Delay(std::chrono::seconds(6))); },
         [this] { Press(screen->OpenButton); }, "Error"},
        {"roll empty", [this] { craft->ChestDropTypes.clear(); },
         [this] { Press(screen->OpenButton); }, "Uh oh."},
        {"advert failed", [this] { advert->ScriptShow(engine::services::AdOutcome::Skip); },
         [this] {
             // The loop has already pressed the spiked row; this case moves to the common one,
             // where the daily advert button belongs.
             PressRow(Common);
             Press(screen->DailyFreeOpenButton);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModalPopupMenu::ClearQueue();
        // Brings back the saved balances, since an earlier case may have consumed keys or gold on
        // the device.
        Reload();
        const std::int32_t keys = Keys<SpikedKey>().GetValue();
        const std::int32_t gold = Keys<Gold>().GetValue();
        c.arrange();
        // Balances are noted twice. Those from before the arrange step are what the server must
        // still hold, while these are what the device must show after the failed summon.
        const std::int32_t keysNow = Keys<SpikedKey>().GetValue();
        const std::int32_t goldNow = Keys<Gold>().GetValue();
        screen->Show();
        PressRow(Spiked);
        c.press();
        ASSERT_TRUE(WaitServer([] { return !SummonFlow::IsSummoning(); }));
        // The roll-failed notice's button ends the summon.
        for (const auto& popup : ModalPopupMenu::PopupQueueDatas()) {
            if (popup.OkAction) popup.OkAction();
        }
        EXPECT_EQ(Keys<SpikedKey>().GetValue(), keysNow);
        EXPECT_EQ(Keys<Gold>().GetValue(), goldNow);
        EXPECT_FALSE(RewardsOpen());
        if (c.popup != nullptr) {
            // The whole list is compared, so a second popup for the same failure also fails the
            // case.
            EXPECT_EQ(PopupTitles(), std::vector<std::string>{c.popup});
        }
        screen->Hide();
        // Nothing reached the server.
        Save().Reset();
        ASSERT_TRUE(Load());
        EXPECT_EQ(Keys<SpikedKey>().GetValue(), keys);
        EXPECT_EQ(Keys<Gold>().GetValue(), gold);
        // The poll's answer, the injected faults and the design tables outlive a case, so each is
        // put back before the next one. The empty-roll case, for example, cleared the kinds of
        // both chests.
        devserver::routes::SetPollAnswer(Server(), std::nullopt);
        Server().ClearFaults();
        DesignChests();
    }
}

// A balance spent while the poll waits is checked again: nothing taken,
// nothing granted, never below zero.
TEST_F(SummonScreen, KeysSpentDuringThePollAreCheckedAgain)
{
    // One key is left, exactly enough for the press to be accepted. It is consumed while the
    // answer is held, so only the second check can notice the shortage.
    Keys<SpikedKey>().Consume(1);
    screen->Show();
    PressRow(Spiked);
    HoldPoll();
    Press(screen->OpenButton);
    ASSERT_TRUE(SummonFlow::IsSummoning());
    Keys<SpikedKey>().Consume(1);  // spent elsewhere before the answer
    const std::int32_t gold = Keys<Gold>().GetValue();
    ReleasePoll();
    ASSERT_TRUE(WaitServer([] { return !SummonFlow::IsSummoning(); }));
    // Zero comes from the two consumes in this test. A summon that paid without looking again
    // would have brought it to -1.
    EXPECT_EQ(Keys<SpikedKey>().GetValue(), 0);
    EXPECT_EQ(Keys<Gold>().GetValue(), gold);
    EXPECT_EQ(PopupTitles(), std::vector<std::string>{"Insufficient Funds"});
    EXPECT_FALSE(RewardsOpen());
}

// Hiding and reopening the screen during a summon never starts a second
// one; a logout stops a summon that has not paid.
TEST_F(SummonScreen, OneSummonAtATime)
{
    const std::int32_t gold = Keys<Gold>().GetValue();
    screen->Show();
    PressRow(Spiked);
    Press(screen->OpenButton);
    // Once the skip button shows, the poll is over and the sequence is running, so the hide below
    // falls in the middle of a summon.
    ASSERT_TRUE(WaitServer([] { return SkipReady(); }));
    screen->Hide();
    EXPECT_TRUE(SummonFlow::IsSummoning()) << "the hide does not end the routine";
    screen->Show();
    PressRow(Spiked);
    Press(screen->OpenButton);
    Press(screen->CloseButton);
    EXPECT_TRUE(screen->IsOpen()) << "close waits for the summon";
    FinishSummon();
    // Two keys less one: the press made after reopening did not count.
    EXPECT_EQ(Keys<SpikedKey>().GetValue(), 1);
    EXPECT_EQ(Keys<Gold>().GetValue(), gold - 100 + 20);

    // Logout during the poll: nothing taken, also once the answer is in.
    HoldPoll();
    // The spiked row is still chosen, and one key and 920 gold are left, enough for another
    // summon. That it takes nothing is therefore due to the logout.
    Press(screen->OpenButton);
    ASSERT_TRUE(SummonFlow::IsSummoning());
    screen->OnLogout();
    EXPECT_FALSE(SummonFlow::IsSummoning());
    ReleasePoll();
    // Waiting until no request is pending makes sure the late answer has arrived. The five frames
    // after it give any callback the chance to act before the key is counted.
    ASSERT_TRUE(WaitServer([] { return engine::net::HttpClient::Shared().PendingCount() == 0; }));
    engine->StepFrames(5, 0.0);
    EXPECT_EQ(Keys<SpikedKey>().GetValue(), 1);
}

TEST_F(SummonScreen, TheMultiOpenNeedsItsKeysAndPaysForEveryChest)
{
    screen->Show();
    PressRow(Spiked);
    EXPECT_FALSE(Shown(screen->MassOpenButton)) << "2 keys of 3";
    Keys<SpikedKey>().Add(1);
    // The key was added while the row was already chosen, so the type is set again to make the
    // screen work out its buttons anew.
    screen->SetSummonType(Spiked);
    ASSERT_TRUE(Shown(screen->MassOpenButton));
    EXPECT_EQ(screen->MassOpenButtonText->text(), "x3");
    EXPECT_EQ(screen->SummonCost10Text->text(), "300");
    const std::int32_t gold = Keys<Gold>().GetValue();
    Press(screen->MassOpenButton);
    FinishSummon(true);
    Reload();
    EXPECT_EQ(Keys<SpikedKey>().GetValue(), 0);
    // Three chests cost 3 x 100 gold and give 3 x 2 drops of 10, so the balance falls by 240.
    EXPECT_EQ(Keys<Gold>().GetValue(), gold - 300 + 60);
    // Three keys give 6 points. That would cover the reward twice, but it is paid once for this
    // summon, so 3 points stay.
    EXPECT_EQ(Banner0(), 3) << "6 points, one reward of 3";
}

// A lost lid callback does not lock the screen: the backstop ends the wait
// and says so.
TEST_F(SummonScreen, TheLidWaitHasABackstop)
{
    engine::LogCapture log;
    screen->Show();
    // The scene arrives some frames after the screen is shown, and the callback removed below
    // belongs to it.
    ASSERT_TRUE(StepFramesUntil([this] { return static_cast<bool>(screen->SummonUIVisual); }));
    PressRow(Spiked);
    Press(screen->OpenButton);
    ASSERT_TRUE(WaitServer([] { return SkipReady(); }));
    // Removed after the sequence has begun. Done before the press, the sequence could simply set
    // it again and the lid would report as usual.
    screen->SummonUIVisual->LidOpenedCallback = nullptr;
    ASSERT_TRUE(StepFramesUntil([] { return !SummonFlow::IsSummoning() || RewardsOpen(); }, 60 * 30));
    // The summon going on is not enough as proof; the warning shows that the backstop ended the
    // wait and not the lid.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the chest lid never reported open"));
    FinishSummon();
}

// The catalog's start-up hook fires more than once; the scene is made once
// and a stray second instance is released.
TEST_F(SummonScreen, TheSceneIsMadeOnce)
{
    screen->Show();
    ASSERT_TRUE(StepFramesUntil([this] { return static_cast<bool>(screen->VisualTME); }));
    engine->StepFrames(10);
    EXPECT_EQ(engine::Object::FindObjectsOfType<SummonUIVisuals>().size(), 1u);
    // Plays the part of a load that finishes twice: the extra scene is handed to the same method
    // that receives the real one.
    engine::GameObject* stray = engine::Object::Instantiate(SummonSceneTemplate());
    screen->VisualArrived(stray);
    // Frames have to pass before the count, as the released scene need not be gone at once.
    engine->StepFrames(2);
    EXPECT_EQ(engine::Object::FindObjectsOfType<SummonUIVisuals>().size(), 1u);
    // Showing the screen again must reuse the scene it has, so the count stays at one.
    screen->Hide();
    screen->Show();
    engine->StepFrames(10);
    EXPECT_EQ(engine::Object::FindObjectsOfType<SummonUIVisuals>().size(), 1u);
}

TEST_F(SummonScreen, TheScenesFiguresPlayTheirClipsOutOfStep)
{
    // The prefab builds nothing into its object, so the animation component found on the figures
    // later was added after they were placed.
    engine::AssetCatalog::RegisterTemplate("summon-figure", "Props/Figure", engine::Prefab("Figure", [](engine::GameObject&) {}));
    int clipLoads = 0;
    // The counter sits in the loader, so it counts real loads and not requests: two figures that
    // share a clip should raise it to 1.
    engine::AssetCatalog::RegisterAsset("zombie-idle", "Animations/ZombieIdle", [&clipLoads] {
        ++clipLoads;
        return engine::Asset::Create<engine::AnimationClip>("zombie-idle", "zombie-idle", 2.0f, true);
    });
    screen->Show();
    ASSERT_TRUE(StepFramesUntil([this] { return static_cast<bool>(screen->VisualTME); }));
    // Hidden while the map data and the animations are swapped, so that the next Show places the
    // figures from the new lists.
    screen->Hide();
    std::vector<SerializedMapData> placements(2);
    placements[0].InstanceId = 7;
    placements[1].InstanceId = 8;
    screen->VisualTME->MapDataList = {{std::make_shared<engine::AssetReferenceGameObject>("summon-figure"), placements}};
    const auto idle = std::make_shared<engine::AssetReference>("zombie-idle");
    // Figure 9 is not placed: its entry is skipped.
    screen->ZombieAnimations = {{7, idle}, {8, idle}, {9, idle}};

    screen->Show();
    // Null covers both a figure that is not placed yet and one that has no animation component
    // yet, so the wait below can simply ask again each frame.
    const auto playing = [this](std::int32_t id) -> engine::AnimancerComponent* {
        const auto found = screen->VisualTME->InstantiatedPrefabDict.find(id);
        if (found == screen->VisualTME->InstantiatedPrefabDict.end() || !found->second) return nullptr;
        return found->second->GetComponent<engine::AnimancerComponent>();
    };
    ASSERT_TRUE(StepFramesUntil([&] { return playing(7) != nullptr && playing(8) != nullptr; }));
    EXPECT_EQ(clipLoads, 1) << "one load for the clip both figures play";
    const auto state7 = playing(7)->Layers(0).CurrentState();
    const auto state8 = playing(8)->Layers(0).CurrentState();
    ASSERT_TRUE(state7 && state8);
    EXPECT_TRUE(state7->isPlaying());
    // Both figures play the same clip from the same Show, so without a random start they would
    // move in step and the two times would be equal.
    EXPECT_NE(state7->normalizedTime(), state8->normalizedTime()) << "started at random points";
    EXPECT_EQ(screen->VisualTME->InstantiatedPrefabDict.count(9), 0u);
}

TEST_F(SummonScreen, WithAFullInventoryTheItemsGoToOneMailAndTheNoticeNamesTheSpace)
{
    auto kinds = std::make_shared<VelkoCore::DropTable<SummonChestDropType>>();
    kinds->Add(SummonChestDropType::Item, 1.0);
    craft->ChestDropTypes[SummonChestType::Spiked] = kinds;
    // The chest now holds helmets alone, two per chest by the count table from DesignChests. Both
    // need a slot.
    craft->ChestDropRandomDrop[SummonChestType::Spiked] = {{SummonChestDropType::Item, std::make_shared<HelmetGenerator>()}};
    const std::shared_ptr<InventoryDB> table = Save().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table->GetData(true);
    const std::size_t carried = inventory->GetInventory().size();
    // Setting the unlocked slots to the number already carried fills the inventory whatever the
    // player starts with.
    inventory->InventorySlotsUnlocked = static_cast<std::int32_t>(carried);  // not one slot free
    table->SaveData(inventory);
    const std::int32_t keys = Keys<SpikedKey>().GetValue();
    const std::int32_t gold = Keys<Gold>().GetValue();

    {
        // The helmets have no template in the built-in data: their stat
        // refresh logs that, and nothing else goes wrong.
        engine::LogCapture log;
        screen->Show();
        PressRow(Spiked);
        Press(screen->OpenButton);
        FinishSummon(true);
        // Comparing the total with the count of the one expected message lets those errors pass
        // while any other error fails the test.
        EXPECT_EQ(log.errorCount(), log.Count(engine::LogType::Error, "Prefab not found for item id"));
    }
    EXPECT_EQ(PopupTitles(), std::vector<std::string>{"Inventory is full."});
    ASSERT_FALSE(ModalPopupMenu::PopupQueueDatas().empty());
    EXPECT_NE(ModalPopupMenu::PopupQueueDatas().back().Description.value_or("").find("'Spiked Chest'"), std::string::npos);
    // The number is that of the two rolled helmets.
    EXPECT_NE(ModalPopupMenu::PopupQueueDatas().back().Description.value_or("").find("Required inventory: 2"),
              std::string::npos);

    Reload();
    EXPECT_EQ(Keys<SpikedKey>().GetValue(), keys - 1);
    // The full cost is paid and no gold comes back, as the chest held no currency this time. A
    // full inventory does not cancel the summon.
    EXPECT_EQ(Keys<Gold>().GetValue(), gold - 100);
    EXPECT_EQ(Save().Inventory().CurrentData()->GetData(true)->GetInventory().size(), carried) << "nothing squeezed in";
    const auto mails = MailboxEntries::Read(*Save().Mailbox().CurrentData()->GetData(true));
    ASSERT_EQ(mails.size(), 1u) << "both helmets in one mail";
    EXPECT_EQ(mails[0].EntryName, std::optional<std::string>("Spiked Chest"));
    // The days are compared without the time, since the mail is made a little after the start.
    EXPECT_EQ(mails[0].ExpiryDateTime.Date(), (Start() + engine::TimeSpan::FromDays(7)).Date());
}

TEST_F(SummonScreen, ThePickerKeysChestGivesTheConfirmedCategory)
{
    craft->SummonChestDatas["MasterworkPickerKey"].ChestName = "Picker Chest";
    auto kinds = std::make_shared<VelkoCore::DropTable<SummonChestDropType>>();
    kinds->Add(SummonChestDropType::Currency, 1.0);
    // The chest's own table holds currency alone, so the helmet at the end can come from the
    // picked category and not from an ordinary draw.
    craft->ChestDropTypes[SummonChestType::MasterworkPicker] = kinds;
    auto gold = std::make_shared<RandomCurrencyDrop>();
    gold->CurrencyDropRate->Add(std::shared_ptr<Currency>(std::make_shared<Gold>(10)), 1.0);
    craft->ChestDropRandomDrop[SummonChestType::MasterworkPicker] = {
        {SummonChestDropType::Currency, gold}, {SummonChestDropType::Item, std::make_shared<HelmetGenerator>()}};
    auto counts = std::make_shared<VelkoCore::DropTable<std::int32_t>>();
    counts->Add(1, 1.0);
    craft->SummonChestDropObjectRange[SummonChestType::MasterworkPicker] = counts;
    const std::shared_ptr<ShopUIData> shop = manager->ShopUI();
    // With the skins emptied and one mythic pet left, the two category buttons must differ: Pet
    // can be chosen and Skin cannot.
    shop->SkinObjects.clear();
    auto pet = std::make_shared<PetData>();
    pet->PetId = 901;
    pet->Rarity = Rarities::Mythic;
    pet->CanPullNewFromAirDrop = true;
    shop->PetObjects = {pet};
    const std::type_index picker{typeid(MasterworkPickerKey)};
    Keys<MasterworkPickerKey>().Add(1);
    // Gives an empty reference when the category has no button. Press asserts on that, so a
    // missing button fails the test instead of being passed over.
    const auto button = [this](SummonChestDropType kind) {
        for (const auto& [entry, control] : screen->ChestCategoryButtons) {
            if (entry == kind) return control;
        }
        return engine::Ref<engine::ui::Button>();
    };

    screen->Show();
    screen->SetSummonType(picker);
    EXPECT_FALSE(screen->CategoryPickerRoot->activeSelf());
    Press(screen->OpenButton);
    // The picker is opened by the summon's routine, so it takes a frame after the press to appear.
    engine->Step(0.0);
    ASSERT_TRUE(screen->CategoryPickerRoot->activeSelf());
    EXPECT_TRUE(button(SummonChestDropType::Item)->interactable());
    EXPECT_TRUE(button(SummonChestDropType::Pet)->interactable()) << "a mythic pet can be drawn";
    EXPECT_FALSE(button(SummonChestDropType::Skin)->interactable()) << "no skin left";
    EXPECT_FALSE(screen->ConfirmCategoryPickerButton->interactable()) << "nothing picked yet";

    // Closed: the summon ends and takes nothing.
    Press(screen->CloseCategoryPickerButton);
    engine->StepFrames(2, 0.0);
    EXPECT_FALSE(SummonFlow::IsSummoning());
    EXPECT_FALSE(screen->CategoryPickerRoot->activeSelf());
    // The key is still there, which the next two attempts need: a single key serves every summon
    // in this test.
    EXPECT_EQ(Keys<MasterworkPickerKey>().GetValue(), 1);
    // Hidden while the picker waits: the summon ends too.
    Press(screen->OpenButton);
    engine->Step(0.0);
    ASSERT_TRUE(SummonFlow::IsSummoning());
    // The summon is waiting for a choice that can no longer be made. If the hide left it running,
    // no later summon could start.
    screen->Hide();
    engine->StepFrames(2, 0.0);
    EXPECT_FALSE(SummonFlow::IsSummoning());
    screen->Show();
    screen->SetSummonType(picker);

    // Picked, then "No": still open with nothing picked; picked again and
    // opened: the chest gives the category.
    Press(screen->OpenButton);
    engine->Step(0.0);
    Press(button(SummonChestDropType::Item));
    EXPECT_EQ(screen->PickedCategory(), std::optional<SummonChestDropType>(SummonChestDropType::Item));
    EXPECT_EQ(button(SummonChestDropType::Item)->gameObject()->GetComponent<engine::ui::Image>()->color(),
              screen->CategorySelectedColor);
    Press(screen->ConfirmCategoryPickerButton);
    ASSERT_FALSE(ModalPopupMenu::PopupQueueDatas().empty());
    // A copy is taken because answering the question may change the queue it came from.
    const ModalPopupMenu::PopupQueueData question = ModalPopupMenu::PopupQueueDatas().back();
    EXPECT_EQ(question.Title.value_or(""), "Masterwork Key Picker");
    EXPECT_EQ(question.Description.value_or(""), "Open selected category Item?");
    question.NoAction();
    engine->StepFrames(2, 0.0);
    EXPECT_TRUE(screen->CategoryPickerRoot->activeSelf());
    // Answering "No" clears the choice too, so the confirm button is off until a category is
    // pressed again.
    EXPECT_FALSE(screen->PickedCategory());
    EXPECT_FALSE(screen->ConfirmCategoryPickerButton->interactable());
    Press(button(SummonChestDropType::Item));
    Press(screen->ConfirmCategoryPickerButton);
    // Confirming a second time queued a new question, so it is read from the queue again; the copy
    // above belongs to the first one.
    ModalPopupMenu::PopupQueueDatas().back().YesAction();
    engine::LogCapture log;  // the helmet has no template in the built-in data
    FinishSummon(true);
    EXPECT_FALSE(screen->CategoryPickerRoot->activeSelf());
    Reload();
    EXPECT_EQ(Keys<MasterworkPickerKey>().GetValue(), 0);
    const auto items = Save().Inventory().CurrentData()->GetData(true)->GetInventory();
    ASSERT_FALSE(items.empty());
    // The last item in the inventory is the Epic helmet that the generator makes.
    EXPECT_EQ(items.back().Rarity, Rarities::Epic) << "the picked category, not the chest's currency";
}

TEST_F(SummonScreen, TheTestSequencePlaysAChestWithoutPayingOrGranting)
{
    // Called before the first Show, when the screen has no scene to play in. The call must return
    // without failing.
    screen->TestAnimation(Rarities::Epic, std::nullopt);  // no scene yet: nothing
    screen->Show();
    ASSERT_TRUE(StepFramesUntil([this] { return static_cast<bool>(screen->SummonUIVisual); }));
    const std::int32_t gold = Keys<Gold>().GetValue();
    const std::int32_t keys = Keys<SpikedKey>().GetValue();
    screen->TestAnimation(Rarities::Legendary, Spiked);
    engine->Step();
    EXPECT_EQ(screen->SummonUIVisual->CurrentRarity, Rarities::Legendary);
    EXPECT_FALSE(SummonFlow::IsSummoning()) << "no summon runs";
    // Enough frames are stepped for the sequence to go on well past its start, so a payment or
    // reward at a later stage would be seen too.
    engine->StepFrames(600);
    EXPECT_EQ(Keys<Gold>().GetValue(), gold);
    EXPECT_EQ(Keys<SpikedKey>().GetValue(), keys);
    EXPECT_FALSE(RewardsOpen());
}

TEST_F(SummonScreen, TheRatesPopupListsGuaranteesAndKindWeights)
{
    auto kinds = std::make_shared<VelkoCore::DropTable<SummonChestDropType>>();
    kinds->Add(SummonChestDropType::Item, 3.0);
    kinds->Add(SummonChestDropType::Pet, 1.0);
    craft->ChestDropTypes[SummonChestType::Spiked] = kinds;
    // Epic is listed twice with Rare between, so equal rarities have to be counted together: 2x
    // for Epic and then 1x for Rare.
    craft->SummonChestDropGuaranteeRarity[SummonChestType::Spiked] = {Rarities::Epic, Rarities::Rare, Rarities::Epic};
    const auto text = SummonUI::RatesText(Spiked);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->first.ends_with(" Rates"));
    const std::string& body = text->second;
    EXPECT_TRUE(body.starts_with("Guaranteed 2x ")) << body;
    EXPECT_NE(body.find(", 1x "), std::string::npos) << body;
    // The weights 3 and 1 are shown as shares of their sum: 3 / 4 is 75% and 1 / 4 is 25%.
    EXPECT_NE(body.find("\n<color=yellow>Item</color> 75%\n<color=yellow>Pet</color> 25%"), std::string::npos) << body;
    craft->SummonChestDropGuaranteeRarity.clear();
    // Without guarantees the head line is empty but its line break stays, so the text begins with
    // the break.
    EXPECT_TRUE(SummonUI::RatesText(Spiked)->second.starts_with("\n<color=yellow>Item")) << "an empty head line";
    craft->ChestDropTypes.erase(SummonChestType::Spiked);
    // Without a kind table there are no shares to show, and the result is no text at all instead
    // of an empty one.
    EXPECT_FALSE(SummonUI::RatesText(Spiked).has_value());
}

}  // namespace
}  // namespace Valdrenn::testing
