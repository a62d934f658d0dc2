// The reward screen over frames: pages, the order of the reveals, the
// counter, Next and the continue group, the claimed callback, bonus entries
// made while the grant is processed, and a battle's reward played through
// the claim road and the screen.

#include "rewards/tests/RewardScreenFixture.h"

#include "items/DropKinds.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/LevelUnlock.h"

#include <limits>

namespace Valdrenn::testing {
namespace {

// Each test gets a new fixture object, so closed starts at zero and counts the runs of the claimed
// callback in that test alone.
class RewardScreen : public RewardScreenFixture {
protected:
    // The ids are consecutive, which lets a test check order and completeness: Items(3, 50) makes
    // 50, 51 and 52.
    static RewardMenu::DropList Items(int count, int firstUid = 1)
    {
        RewardMenu::DropList drops;
        for (int i = 0; i < count; ++i) drops.push_back(Item(firstUid + i));
        return drops;
    }
    // A failed ASSERT leaves only this helper, and the calling test continues after it.
    void PressNext() { ASSERT_TRUE(screen->NextButton->Press()); }
    int closed = 0;
};

TEST_F(RewardScreen, FourteenDropsShowAsPagesOfSixSixAndTwoRevealedInOrder)
{
    screen->Present(RewardClaimSettings::Global(), Items(14), [this] { ++closed; });
    ASSERT_TRUE(screen->IsOpen());
    struct Page {
        std::size_t entries;
        bool counter;
        std::string counterAfter;
    };
    // The counter column is the visibility when a page starts, and counterAfter is the text once
    // its reveals are over: 14 - 6 = 8, 8 - 6 = 2, 2 - 2 = 0. The last page hides the counter, but
    // its text still reaches 0.
    const Page pages[] = {{6, true, "8"}, {6, true, "2"}, {2, false, "0"}};
    // The id runs on across the pages, so a drop that is skipped, repeated or moved to another
    // page fails the comparison.
    int uid = 1;
    for (std::size_t p = 0; p < std::size(pages); ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        // One frame is all a page gets after Present or Next before its entries and counter are
        // checked.
        engine.Step();
        ASSERT_EQ(screen->RewardPanels().size(), pages[p].entries);
        EXPECT_EQ(CounterShown(), pages[p].counter);
        for (const auto& entry : screen->RewardPanels()) {
            EXPECT_EQ(std::static_pointer_cast<ItemData>(entry->Data)->UniqueInstanceId, uid++);
        }
        // Entries appear one after another: never a later one before an
        // earlier one.
        bool sawSome = false;
        ASSERT_TRUE(StepUntil([&] {
            const auto r = Revealed();
            // With greater, true must come before false: {1, 1, 0} passes and {1, 0, 1} fails. The
            // check sits inside the condition, so it is made on every frame of the wait and not
            // only on the final state.
            EXPECT_TRUE(std::is_sorted(r.begin(), r.end(), std::greater<>())) << "revealed out of order";
            // Remembers whether some frame had a part of the page revealed. Only that proves the
            // entries came one by one, because the final state looks the same either way.
            sawSome = sawSome || (std::count(r.begin(), r.end(), true) > 0 && !AllRevealed());
            return AllRevealed();
        }));
        EXPECT_TRUE(sawSome || pages[p].entries == 1) << "all entries of a page at once";
        // The last entry being revealed does not end the page: its reveal routine finishes later,
        // and the buttons are waited for after that.
        EXPECT_TRUE(StepUntil([&] { return !screen->PageRevealRunning(); }));
        // Either control ends the wait, so a wrong one is reported by the exact checks below
        // instead of as a timeout.
        EXPECT_TRUE(StepUntil([&] { return Shown(screen->NextButton) || Shown(screen->ContinueRoot); }));
        EXPECT_EQ(Counter(), pages[p].counterAfter);
        const bool last = p + 1 == std::size(pages);
        EXPECT_EQ(Shown(screen->NextButton), !last);
        EXPECT_EQ(Shown(screen->ContinueRoot), last);
        if (!last) PressNext();
    }
    EXPECT_FALSE(CounterShown());
    EXPECT_TRUE(Shown(screen->InventoryButton));
    // Reaching the last page does not run the callback; only closing the screen does.
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(screen->BackButton->Press());
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(closed, 1);
    // Hiding a screen that Back has already closed must not run the callback again.
    screen->Hide();
    EXPECT_EQ(closed, 1) << "the claimed callback runs once";
}

// Six is the boundary case: a full page with nothing left over must not lead to an empty second
// page.
TEST_F(RewardScreen, ExactlySixDropsMakeOnePageWithoutCounterOrNext)
{
    screen->Present(RewardClaimSettings::Global(), Items(6), [this] { ++closed; });
    engine.Step();
    EXPECT_FALSE(CounterShown());
    ASSERT_TRUE(StepUntil([&] { return Shown(screen->ContinueRoot); }));
    EXPECT_TRUE(AllRevealed());
    EXPECT_FALSE(Shown(screen->NextButton));
}

TEST_F(RewardScreen, ClosingDuringARevealRunsTheCallbackOnceAndDestroysEveryEntry)
{
    screen->Present(RewardClaimSettings::Global(), Items(4), [this] { ++closed; });
    // The size is tested first, so element 0 is not read while the page has no entries.
    ASSERT_TRUE(StepUntil([&] { return Revealed().size() == 4 && Revealed()[0]; }));
    // The test means nothing unless the reveal is still under way when the screen closes.
    ASSERT_FALSE(AllRevealed());
    // Closing empties the screen's own list, so the references are copied beforehand. Each one
    // tests false once its entry is destroyed.
    std::vector<engine::Ref<RewardPanelEntry>> entries = screen->RewardPanels();
    screen->Back();
    // The second Back meets a closed screen and must change nothing.
    screen->Back();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(screen->RewardPanels().empty());
    EXPECT_FALSE(screen->ListRunning());
    // Gives routines that survived the close two seconds to act before the entries are tested.
    Run(2.0);
    for (const auto& entry : entries) EXPECT_FALSE(entry) << "entry left behind";
}

TEST_F(RewardScreen, SortsBySortOrderStablyUnlessIgnored)
{
    // Sort orders: currency 1, experience 2, item 3.
    auto gold = GoldOf(5);
    auto xp = std::make_shared<XpDrop>();
    auto first = Item(1);
    auto second = Item(2);
    // The given order has the sort values 1, 3, 2, 3. Sorting moves the experience ahead of both
    // items, and first must stay ahead of second although their values are equal.
    const RewardMenu::DropList drops{gold, first, xp, second};
    struct Case {
        bool ignoreSort;
        RewardMenu::DropList expected;
    };
    const Case cases[] = {{false, {gold, xp, first, second}}, {true, drops}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignoreSort);
        RewardClaimSettings settings;
        settings.IgnoreSort = c.ignoreSort;
        screen->Present(settings, drops, nullptr);
        engine.Step();
        RewardMenu::DropList shown;
        for (const auto& entry : screen->RewardPanels()) shown.push_back(entry->Data);
        // The drops are compared as shared pointers, so the entries must hold the same objects and
        // not equal copies.
        EXPECT_EQ(shown, c.expected);
        // Closes the screen so that the second case starts from a fresh Present.
        screen->Hide();
    }
}

TEST_F(RewardScreen, AutoClaimedBonusOfAQueuedGrantIsShownAndRevealed)
{
    // A count of one provides the way to claim the bonus; the next test uses zero for the case
    // without one.
    user->BonusRewardsReceiptCountBeforeSlayerPass = 1;
    // One entry and an amount of one leave a single possible bonus, so the final gold is exactly
    // 10 + 50 = 60.
    Game().BonusRewards = {{std::shared_ptr<IDropable>(GoldOf(50)), 1.0f}};
    Game().BonusRewardAmount = 1;
    Game().BonusRewardCooldownInSeconds = 3600.0;
    RewardClaimSettings settings = RewardClaimSettings::Game();
    settings.BonusReward = true;
    RewardMenu::TryClaimReward(settings, {GoldOf(10)}, [this] { ++closed; });
    ASSERT_TRUE(StepUntil([&] { return screen->IsOpen(); }));
    // The limit of ten frames requires the bonus entry to appear almost with the screen, not after
    // the page has been revealed.
    ASSERT_TRUE(StepUntil([&] { return !screen->BonusRewardPanels().empty(); }, 10));
    EXPECT_TRUE(Shown(screen->BonusRewardRewardRootTransform));
    const engine::Ref<RewardPanelEntry> bonus = screen->BonusRewardPanels().front();
    // The reference is tested before it is read, because an entry destroyed during the wait would
    // make it empty.
    ASSERT_TRUE(StepUntil([&] { return bonus && bonus->IsRevealed; }));
    EXPECT_EQ(user->Gold, 60) << "both the grant and its bonus";
    screen->Back();
    EXPECT_EQ(closed, 1);
}

TEST_F(RewardScreen, NoBonusOfferBeforeTheUnlockLevelTheStoredTimeOrWithoutAWayToClaim)
{
    Game().BonusRewards = {{std::shared_ptr<IDropable>(GoldOf(50)), 1.0f}};
    enum class Block { Level, Time, NoWay };
    // Each round sets one obstacle and clears the other two, so every obstacle must stop the offer
    // by itself.
    for (Block block : {Block::Level, Block::Time, Block::NoWay}) {
        SCOPED_TRACE(static_cast<int>(block));
        user->BonusRewardsReceiptCountBeforeSlayerPass = block == Block::NoWay ? 0 : 1;
        // The largest tick value lies later than any clock reading, so the stored time cannot have
        // passed.
        user->BonusRewardLastClaimTicks = block == Block::Time ? std::numeric_limits<std::int64_t>::max() : 0;
        Game().BonusRewardsUnlockLevel = nullptr;
        if (block == Block::Level) {
            Game().BonusRewardsUnlockLevel = std::make_shared<LevelUnlock>();
            Game().BonusRewardsUnlockLevel->UnlockType = LevelUnlockType::LevelUnlock;
            Game().BonusRewardsUnlockLevel->Level = 10;
        }
        RewardClaimSettings settings;
        settings.BonusReward = true;
        screen->Present(settings, Items(1), nullptr);
        engine.Step();
        EXPECT_FALSE(Shown(screen->BonusRewardButtonRootTransform));
        EXPECT_FALSE(Shown(screen->BonusRewardRewardRootTransform));
        EXPECT_TRUE(screen->BonusRewardPanels().empty());
        // Hidden controls alone would not show that nothing was granted. Gold still at zero shows
        // that the bonus of 50 was not paid unseen.
        EXPECT_EQ(user->Gold, 0);
        screen->Hide();
    }
}

TEST_F(RewardScreen, AnItemsPowerBadgeFadesInTwoSecondsAfterItsReveal)
{
    (*inventory->EquippedItems)[ItemTypes::Helmet] = *Item(9, Rarities::Mythic, 80);
    auto weaker = Item(1, Rarities::Common, 1);
    auto stronger = Item(2, Rarities::Mythic, 200);
    RewardClaimSettings settings;
    // Keeps the given order, so entries[0] is the weaker item and entries[1] the stronger one.
    settings.IgnoreSort = true;
    screen->Present(settings, {weaker, stronger}, nullptr);
    const auto entries = screen->RewardPanels();
    ASSERT_TRUE(StepUntil([&] { return entries[0]->IsRevealed; }));
    EXPECT_FALSE(entries[0]->PowerLevelShown()) << "hidden during the reveal";
    // The entry's reveal ends 0.2 s after IsRevealed (scale back, then the
    // last wait); the badge follows 2 s later.
    Run(2.1);
    EXPECT_FALSE(entries[0]->PowerLevelShown());
    // Now 2.35 s after the reveal, which is 0.15 s past the expected 2.2 s; the check before it
    // was made at 2.1 s.
    Run(0.25);
    EXPECT_TRUE(entries[0]->PowerLevelShown());
    Run(3.0);
    EXPECT_TRUE(entries[1]->PowerLevelShown());
    // Full alpha shows that the fade has finished and not merely begun.
    EXPECT_FLOAT_EQ(entries[1]->PowerLevelRoot->GetComponent<engine::ui::CanvasGroup>()->alpha(), 1.0f);
    EXPECT_FALSE(entries[0]->UpgradeShown()) << "weaker than the equipped helmet";
    EXPECT_TRUE(entries[1]->UpgradeShown());
}

TEST_F(RewardScreen, SummonModeFollowsTheSummonScreen)
{
    // Open comes first, so the second round also proves that the same screen leaves summon mode
    // again.
    for (bool summon : {true, false}) {
        SummonFlow::SetScreenOpen(summon);
        screen->Present(RewardClaimSettings::Global(), Items(1), nullptr);
        EXPECT_EQ(screen->SummonModeOn(), summon);
        screen->Hide();
    }
    // The flag is static and would otherwise outlive the test, so it is left at false.
    SummonFlow::SetScreenOpen(false);
}

// A stage's recorded result (items, gold and the stage experience of a
// cleared story stage) claimed through the claim road plays through the
// screen: the entries reveal, the continue group shows, Back closes the
// screen, the claimed callback runs and the claim queue moves on.
TEST_F(RewardScreen, ABattleResultPlaysThroughTheScreen)
{
    RewardClaimSettings settings = RewardClaimSettings::Game();
    settings.Title = "Stage 1-1";
    settings.GameMode = GameMode::Story;
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 40;
    RewardMenu::DropList result = Items(3, 50);
    // Three items, gold and experience make five entries. They fit on one page of six, so the
    // continue group appears without a press of Next.
    result.push_back(GoldOf(120));
    result.push_back(xp);
    RewardMenu::TryClaimReward(settings, result, [this] { ++closed; });
    // Queued while the first claim is still unfinished, so it has to wait until that one's screen
    // is closed.
    RewardMenu::TryClaimReward(RewardClaimSettings::Global(), {GoldOf(1)}, [this] { ++closed; });
    ASSERT_TRUE(StepUntil([&] { return screen->IsOpen(); }));
    EXPECT_EQ(screen->RewardTitleText->text(), "Stage 1-1");
    ASSERT_TRUE(StepUntil([&] { return Shown(screen->ContinueRoot); }));
    EXPECT_EQ(screen->RewardPanels().size(), 5u);
    EXPECT_TRUE(AllRevealed());
    // Gold and experience take no inventory slot, so only the three items are counted.
    EXPECT_EQ(inventory->GetInventory().size(), 3u);
    EXPECT_EQ(user->Xp, 40);
    // The bar is animated apart from the entry reveals and can outlast them, so the text is final
    // only after this wait.
    ASSERT_TRUE(StepUntil([&] { return !screen->ExperienceAnimating(); }));
    EXPECT_EQ(screen->XPText->text(), "40 / 100 (<color=yellow>+40</color>)");
    ASSERT_TRUE(screen->BackButton->Press());
    EXPECT_EQ(closed, 1);
    // The next queued grant follows on the same screen.
    ASSERT_TRUE(StepUntil([&] { return screen->IsOpen(); }));
    ASSERT_TRUE(StepUntil([&] { return Shown(screen->ContinueRoot); }));
    screen->Back();
    EXPECT_EQ(closed, 2);
    // Both claims were granted exactly once: 120 + 1.
    EXPECT_EQ(user->Gold, 121);
    EXPECT_TRUE(StepUntil([&] { return !RewardMenu::QueueRunning(); }));
}

}  // namespace
}  // namespace Valdrenn::testing
