// The pass screen and the golden pass popup over the dev server, pressed
// like a player would: the track marks, one claim and claim-all, a locked
// golden claim, the tier skip through the purchase popup's slider, the
// golden pass bought with premium currency and through the store, the
// restart of a finished pass, and the scroll to the current tier; each read
// back from the server.
#include "progression/tests/ProgressionServerFixture.h"

#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/services/StorePurchases.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/ui/pass/PassUI.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ui/PurchasePopupMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using engine::services::StorePurchases;
using Ints = std::vector<std::int32_t>;

// Drives the pass screen, the golden pass popup and the purchase popup through their buttons, then
// checks both what they show and what the server stored. This recorder stands in for the notice
// popups: it keeps each title and text and answers at once with ok or yes, so a confirmed action
// has already run when the button's Invoke returns. The fixture below opens the three screens
// hidden for a signed-in player. Tests set progress points in the record before Show, since the
// marks and texts are built from it, and call Reload to drop local state before the final checks.
class Popups final : public IPopupNotices {
public:
    std::vector<std::string> titles, texts;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
        Action okAction) override
    {
        titles.push_back(title.value_or(""));
        texts.push_back(description.value_or(""));
        if (okAction) okAction();
    }
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
        std::optional<std::string>, Action yesAction, Action) override
    {
        titles.push_back(title.value_or(""));
        texts.push_back(description.value_or(""));
        if (yesAction) yesAction();
    }
};

// The recorders are declared before the scopes that install them. Members are destroyed in reverse
// order, so a scope never outlives the recorder it points to, even if TearDown is not reached.
class PassScreen : public ProgressionServerFixture {
protected:
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        // Store and purchase state is static and would carry over from an earlier test, so it is
        // cleared here and again in TearDown.
        StorePurchases::Reset();
        ShopPurchase::Reset();
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData());
        quests = manager->QuestManager();
        season = SetUpFiveTierSeason(*quests);
        auto skip = std::make_shared<ShopProductData>();
        skip->ProductName = "Skip";
        skip->ProductDescription = "Skip {TIER}";
        // The price of one tier; the purchase popup multiplies it by the chosen count.
        skip->Currency = std::make_shared<MutatedCoin>(10);
        quests->SkipPassTier = skip;
        ASSERT_NO_FATAL_FAILURE(SignIn());
        // Both recorders are in place before a screen exists, so no grant or notice can reach
        // another implementation.
        grantScope = std::make_unique<VelkoCore::ScopedSeam<IRewardScreen>>(grants);
        popupScope = std::make_unique<VelkoCore::ScopedSeam<IPopupNotices>>(popups);
        purchase = OpenHidden<PurchasePopupMenu>(PurchasePopupTemplate());
        popup = OpenHidden<PassPopupMenu>(PassPopupMenuTemplate());
        screen = OpenHidden<PassUI>(PassUITemplate());
    }

    void TearDown() override
    {
        // Pending reward work is ended while the recorders are still installed; the scopes then go
        // in reverse order of their creation, before the base fixture tears down.
        RewardMenu::Logout();
        StorePurchases::Reset();
        ShopPurchase::Reset();
        popupScope.reset();
        grantScope.reset();
        ProgressionServerFixture::TearDown();
    }

    static bool Shown(const engine::Ref<engine::ui::Button>& button) { return button->gameObject()->activeSelf(); }
    // An entry may have no such mark object, which counts as not marked.
    static bool Marked(const engine::Ref<engine::GameObject>& mark) { return mark && mark->activeSelf(); }
    // Only for tiers with a reward: a spacer tier, such as free tier 2, has a null entry that must
    // not be dereferenced. An index past the end throws.
    RewardPanelEntry& Free(std::size_t i) { return *screen->FreeRewardPanelEntries.at(i); }
    RewardPanelEntry& Golden(std::size_t i) { return *screen->GoldenRewardPanelEntries.at(i); }
    // Raises the icon's own click event with the icon as its argument, as a real press would.
    void Press(RewardPanelEntry& icon) { icon.OnClick().Invoke(&icon); }

    std::shared_ptr<QuestManagerData> quests;
    std::shared_ptr<PassSeason> season;
    RecordedGrants grants;
    Popups popups;
    std::unique_ptr<VelkoCore::ScopedSeam<IRewardScreen>> grantScope;
    std::unique_ptr<VelkoCore::ScopedSeam<IPopupNotices>> popupScope;
    PurchasePopupMenu* purchase = nullptr;
    PassPopupMenu* popup = nullptr;
    PassUI* screen = nullptr;
};

TEST_F(PassScreen, TracksClaimsAndTheSkipSliderReadBackFromTheServer)
{
    Record()->SlayerPassProgression = 150;  // tier 1, half way to 2
    screen->Show();
    EXPECT_EQ(screen->HeaderSeasonText->text(), "Season 4");
    // The amount is the highest tier number, not the count: tiers 0 to 4 give 4 here but five
    // level entries.
    EXPECT_EQ(screen->TierAmount(), 4);
    EXPECT_EQ(screen->LevelEntries.size(), 5u);
    // The text names the tier being worked towards: at 150 points tier 1 is reached, so it reads
    // 2, and the bar shows 50 of the 100 points between them.
    EXPECT_EQ(screen->CurrentPassLevelText->text(), "2");
    EXPECT_FLOAT_EQ(screen->CurrentPassLevelFill->fillAmount(), 0.5f);
    EXPECT_TRUE(Shown(screen->SkipButton));
    EXPECT_TRUE(Shown(screen->ActivateGoldenPassButton));
    EXPECT_FALSE(Shown(screen->NextSlayerButton));
    EXPECT_FALSE(screen->FreeRewardPanelEntries[2]) << "a tier without reward is a spacer";
    EXPECT_TRUE(Marked(Free(0).RewardClaimableRectTransform));
    EXPECT_TRUE(Marked(Free(1).RewardClaimableRectTransform));
    EXPECT_FALSE(Marked(Free(3).RewardClaimableRectTransform)) << "not reached";
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(Marked(Golden(i).RewardLockedRectTransform)) << "locked " << i;
    // Claim-all needs at least two claimable rewards. Free tiers 0 and 1 qualify; the locked
    // golden ones do not count.
    EXPECT_TRUE(Shown(screen->ClaimAllButton)) << "two claimable rewards";

    Press(Golden(0));
    ASSERT_EQ(popups.titles.size(), 1u) << "a locked golden claim shows the pass's texts instead";
    EXPECT_TRUE(grants.titles.empty());

    Press(Free(1));
    ASSERT_EQ(grants.titles.size(), 1u);
    EXPECT_EQ(grants.titles[0], "Pass Reward");
    EXPECT_TRUE(Marked(Free(1).RewardClaimedRectTransform));
    Press(Free(1));
    Press(Free(3));
    EXPECT_EQ(grants.titles.size(), 1u) << "a claimed and an unreached tier change nothing";
    // Rebuilds the screen from the record. Only free tier 0 is left to claim, so the button goes.
    screen->GenerateUI();
    EXPECT_FALSE(Shown(screen->ClaimAllButton)) << "one claimable reward left";

    // Two tiers skipped from the middle of tier 1: 150 + 200 points.
    Save().MutatedCoin().Add(100);
    screen->SkipButton->onClick.Invoke();
    ASSERT_TRUE(purchase->IsOpen());
    EXPECT_EQ(purchase->CurrentProduct->ProductDescription, "Skip 1 tier");
    EXPECT_FLOAT_EQ(purchase->AmountSlider->maxValue, 3.0f) << "no more tiers than are left";
    // A value past the end is clamped to 3, the tiers left between 1 and 4.
    purchase->AmountSlider->SetValue(7.0f);
    EXPECT_FLOAT_EQ(purchase->AmountSlider->value(), 3.0f);
    purchase->AmountSlider->SetValue(2.0f);
    EXPECT_EQ(purchase->CurrentProduct->ProductDescription, "Skip 2 tiers");
    // Two tiers at 10 each. The popup works on its own copy of the product; writing the total into
    // the design record would raise the price of the next skip.
    EXPECT_EQ(purchase->CurrentProduct->Currency->Value, 20);
    EXPECT_EQ(quests->SkipPassTier->Currency->Value, 10) << "the design record is untouched";
    purchase->m_ConfirmButton->onClick.Invoke();
    EXPECT_EQ(Record()->SlayerPassProgression, 350);
    // 100 added less 20 paid.
    EXPECT_EQ(Save().MutatedCoin().GetValue(), 80);
    EXPECT_EQ(screen->CurrentPassLevelText->text(), "4");

    Reload();
    EXPECT_EQ(Record()->SlayerPassProgression, 350);
    EXPECT_EQ(Record()->SlayerPassCollectedFreeRewards.value_or(Ints{}), Ints{1});
}

TEST_F(PassScreen, GoldenPassBoughtWithPremiumCurrencyUnlocksTheTrackAndClaimAllTakesBoth)
{
    Record()->SlayerPassProgression = 150;
    screen->Show();
    screen->GoldenPassButton->onClick.Invoke();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->BuyButtonText->text(), "50");
    EXPECT_EQ(popup->BuyForFriendButtonText->text(), "50");

    // The player has no premium currency yet, so this press must neither unlock the pass nor close
    // the popup.
    popup->BuyButton->onClick.Invoke();
    EXPECT_FALSE(Record()->SlayerPassUnlocked) << "short of premium currency";
    EXPECT_TRUE(popup->IsOpen());
    Save().MutatedCoin().Add(80);
    popup->BuyButton->onClick.Invoke();
    engine->StepFrames(3, 0.0);
    EXPECT_TRUE(Record()->SlayerPassUnlocked);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(Marked(Golden(0).RewardLockedRectTransform));
    EXPECT_TRUE(Marked(Golden(1).RewardClaimableRectTransform));
    EXPECT_FALSE(Shown(screen->ActivateGoldenPassButton));

    screen->ClaimAllButton->onClick.Invoke();
    ASSERT_FALSE(grants.titles.empty());
    EXPECT_EQ(grants.titles.back(), "Pass Rewards");
    Reload();
    EXPECT_TRUE(Record()->SlayerPassUnlocked);
    // 80 added less the price of 50, which also shows that the refused first press took nothing.
    EXPECT_EQ(Save().MutatedCoin().GetValue(), 30);
    // 150 points reach tiers 0 and 1, and claim-all takes both on each track.
    EXPECT_EQ(Record()->SlayerPassCollectedFreeRewards.value_or(Ints{}), (Ints{0, 1}));
    EXPECT_EQ(Record()->SlayerPassCollectedGoldRewards.value_or(Ints{}), (Ints{0, 1}));
}

TEST_F(PassScreen, GoldenPassBoughtThroughTheStore)
{
    // With a store product id the popup shows the store's price and hides the currency image.
    quests->SlayerPassShopProduct->ProductId = "golden_pass";
    StorePurchases::AddProduct("golden_pass", "4.99");
    StorePurchases::Script("golden_pass", engine::services::StoreOutcome::Purchased, 1.0);
    screen->Show();
    screen->ActivateGoldenPassButton->onClick.Invoke();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->BuyButtonText->text(), "$4.99");
    EXPECT_FALSE(popup->BuyButtonImage->gameObject()->activeSelf());
    // Even the friend button unlocks this player's own pass once the store reports the purchase.
    popup->BuyForFriendButton->onClick.Invoke();
    EXPECT_FALSE(Record()->SlayerPassUnlocked) << "the store has not answered";
    // The condition itself advances time by half a second per check, so the scripted answer with
    // its delay of 1.0 can arrive.
    ASSERT_TRUE(StepUntil([&] {
        engine->Step(0.5);
        return Record()->SlayerPassUnlocked;
    }));
    EXPECT_FALSE(popup->IsOpen());
    Reload();
    EXPECT_TRUE(Record()->SlayerPassUnlocked);
    EXPECT_TRUE(Record()->SlayerPassUnlockedAnyTime);
}

TEST_F(PassScreen, AFinishedPassRestartsLockedAndTheTimeLeftReadsEnded)
{
    Record()->SlayerPassProgression = 400;
    Record()->SlayerPassUnlocked = true;
    screen->Show();
    // Tier 4 is the last, so the text stops at 4 instead of naming a tier 5, and the bar is full.
    EXPECT_EQ(screen->CurrentPassLevelText->text(), "4");
    EXPECT_FLOAT_EQ(screen->CurrentPassLevelFill->fillAmount(), 1.0f);
    EXPECT_FALSE(Shown(screen->SkipButton));
    // The restart is offered only once nothing is left to claim, so no reward is lost to the
    // reset.
    EXPECT_FALSE(Shown(screen->NextSlayerButton)) << "rewards left to claim";
    screen->ClaimAllButton->onClick.Invoke();
    EXPECT_TRUE(Shown(screen->NextSlayerButton));

    // The recorder answers yes inside this call, so the record is already reset when the checks
    // below run.
    screen->NextSlayerButton->onClick.Invoke();
    ASSERT_FALSE(popups.texts.empty());
    EXPECT_EQ(popups.titles.back(), PassUI::RestartTitle);
    EXPECT_NE(popups.texts.back().find("purchase the"), std::string::npos) << "the note of an unlocked pass";
    EXPECT_FALSE(Record()->SlayerPassUnlocked);
    EXPECT_EQ(Record()->SlayerPassProgression, 0);
    EXPECT_TRUE(Marked(Golden(0).RewardLockedRectTransform));
    EXPECT_TRUE(Shown(screen->ActivateGoldenPassButton)) << "the pass can be bought again";

    // The device clock and VelkoTime both move to the same date past the season's end; the step
    // after them lets the open screen refresh its text.
    clock->SetUtcNow(DateTime(2027, 2, 1, engine::DateTimeKind::Utc));
    ::VelkoTime::CalculateTimeDifference(DateTime(2027, 2, 1, engine::DateTimeKind::Utc));
    engine->Step(1.0);
    EXPECT_EQ(screen->SeasonTimeLeft->text(), PassUI::SeasonEndedText);
}

TEST_F(PassScreen, OpeningScrollsToTheCurrentTierAndARestartBackToTheFirst)
{
    Record()->SlayerPassProgression = 250;  // tier 2 of 0..4
    screen->Show();
    ASSERT_EQ(screen->LevelEntries.size(), 5u);
    EXPECT_FLOAT_EQ(screen->LevelBarRectTransform->sizeDelta.x, 270.0f * 4) << "one tier width per tier";
    engine::ui::RectTransform& content = *screen->ScrollView->content;
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, 0.0f) << "the snap waits one frame";
    // Tier 2 starts at 2 * 270 = 540, so the content moves to 200 - 540 = -340.
    engine->StepFrames(1, 0.0);
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, 200.0f - 2 * 270.0f) << "tier 2's label 200 from the left";
    engine->StepFrames(3, 0.0);
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, 200.0f - 2 * 270.0f) << "once per opening";

    Record()->SlayerPassProgression = 400;
    // The snap runs once per opening, so the new points scroll the list only after the screen is
    // closed and shown again. Tier 4 then gives 200 - 1080 = -880.
    screen->Hide();
    screen->Show();
    engine->StepFrames(1, 0.0);
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, 200.0f - 4 * 270.0f) << "the highest tier";
    // Claiming comes first because the restart needs an empty claim list. No frame is stepped
    // afterwards, so the restart scrolls at once, unlike an opening.
    screen->ClaimAllButton->onClick.Invoke();
    screen->NextSlayerButton->onClick.Invoke();
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, 200.0f) << "the restarted pass shows its first tier";
}

// The placeholder becomes the count together with its noun, singular only for 1, and every
// occurrence is replaced.
TEST(PassSkipDescription, TierWordsFollowTheCount)
{
    EXPECT_EQ(PassUI::SkipDescription("Skip {TIER} now", 1), "Skip 1 tier now");
    EXPECT_EQ(PassUI::SkipDescription("Skip {TIER} now", 3), "Skip 3 tiers now");
    EXPECT_EQ(PassUI::SkipDescription("{TIER}/{TIER}", 2), "2 tiers/2 tiers");
}

} // namespace
} // namespace Valdrenn::testing
