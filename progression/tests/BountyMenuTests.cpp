// The contract board over the dev server, pressed like a player would: its
// tabs (a season pass tab only with a running season, the last tab chosen
// again on reopening, a tab kind outside the known ones logged with the
// board still usable), the novelty badges cleared by a visit, the slot rows,
// and a Products tab whose tile is bought with game currency, moves on to
// the next rotation element and leaves once the rotation is exhausted; the
// offset read back from the server.
#include "progression/tests/ProgressionServerFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ContractShopProductData.h"
#include "progression/contracts/BountySlots.h"
#include "progression/pass/PassSeason.h"
#include "progression/tests/ScopedTimeZone.h"
#include "progression/ui/contracts/BountyEntry.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/contracts/ContractShopEntry.h"
#include "rewards/RewardMenu.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/SmallControls.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;

std::shared_ptr<ContractShopTabData> TabOf(const char* name, ContractShopTabAction action)
{
    auto tab = std::make_shared<ContractShopTabData>();
    tab->TabName = name;
    tab->TabAction = action;
    return tab;
}

class BountyBoard : public ProgressionServerFixture {
protected:
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        ShopPurchase::Reset();
        // The device clock is days away from the server clock.
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData(Start().AddDays(-3).AddHours(7)));
        record = std::make_shared<ContractShopProductData>();
        record->UniqueShopProductId = 21;
        record->ResetType = ProductResetTimeType::Weekly;
        record->DontInfiniteLoop = true;
        record->NextIndexOnPurchase = true;
        for (const char* name : {"First pack", "Second pack"}) {
            auto element = std::make_shared<ShopProductData>();
            element->ProductName = name;
            element->Currency = std::make_shared<Gold>(10);
            record->ShopProductRotations.push_back(element);
        }
        shop = TabOf("Shop", ContractShopTabAction::Products);
        shop->ShopProducts = std::vector<std::shared_ptr<ContractShopProductData>>{record};
        auto hidden = TabOf("Hidden", ContractShopTabAction::Monthly);
        hidden->Disabled = true;
        manager->QuestManager()->ContractShopTabs = std::vector<std::shared_ptr<ContractShopTabData>>{
            TabOf("Contracts", ContractShopTabAction::Contract), TabOf("Pass", ContractShopTabAction::SeasonPass), shop,
            hidden, TabOf("Monthly", ContractShopTabAction::Monthly)};
        ASSERT_NO_FATAL_FAILURE(SignIn());
        purchase = OpenHidden<PurchasePopupMenu>(PurchasePopupTemplate());
        board = OpenHidden<BountyMenu>(BountyMenuTemplate());
    }

    void TearDown() override
    {
        if (board != nullptr && board->IsOpen()) board->Hide();
        RewardMenu::Logout();
        ShopPurchase::Reset();
        ProgressionServerFixture::TearDown();
    }

    void OfferFirstElement()
    {
        weeks = record->GetResetDayIndex(::VelkoTime::CurrentServerTime(), ContractShopProductData::ReferenceDate());
        Record()->ShopProductIndexStorage = engine::serializer::Json::array({{{"Key", 21}, {"Value", -weeks}}});
    }

    std::vector<std::string> TabNames() const
    {
        std::vector<std::string> names;
        for (const auto& tab : board->TabButtons()) names.push_back(tab->ButtonText->text());
        return names;
    }

    TabButtonEntry& Tab(const std::string& name)
    {
        for (const auto& tab : board->TabButtons()) {
            if (tab->ButtonText->text() == name) return *tab;
        }
        throw std::runtime_error("no tab " + name);
    }

    std::shared_ptr<ContractShopProductData> record;
    std::shared_ptr<ContractShopTabData> shop;
    std::int32_t weeks = 0;
    PurchasePopupMenu* purchase = nullptr;
    BountyMenu* board = nullptr;
    ScopedTimeZone zone{kFarWestZone};
};

TEST_F(BountyBoard, TabsBadgesAndTheLastTabChosenAgain)
{
    board->Show();
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"Contracts", "Shop", "Monthly"}))
        << "no season pass tab without a season; the disabled tab left out";
    EXPECT_FALSE(board->PassButton->gameObject()->activeSelf());
    ASSERT_TRUE(board->SelectedTab());
    EXPECT_EQ(board->SelectedTab()->TabName, "Contracts");
    EXPECT_TRUE(board->BountyPanelRoot->activeSelf());
    EXPECT_TRUE(Tab("Contracts").SelectedRoot->activeSelf());
    const std::shared_ptr<UserDataSaveData> user = Record();
    EXPECT_EQ(static_cast<std::int32_t>(board->Entries.size()), BountySlots::Count(*user));
    EXPECT_TRUE(GameLockButton::HasVisitedId("BM_Contracts")) << "the first visit is recorded";
    EXPECT_FALSE(GameLockButton::HasVisitedId("BM_Shop"));
    EXPECT_EQ(Tab("Shop").GameLockButton->GameNotification.NotificationType, GameNotificationType::Visit);
    EXPECT_EQ(Tab("Contracts").GameLockButton->GameNotification.NotificationType, GameNotificationType::None)
        << "visited, nothing to claim";

    Tab("Monthly").Button->onClick.Invoke();
    EXPECT_EQ(board->ActiveTab.value_or(""), "Monthly");
    EXPECT_FALSE(board->BountyPanelRoot->activeSelf());
    board->CloseButton->onClick.Invoke();
    EXPECT_FALSE(board->IsOpen());
    board->Show();
    EXPECT_EQ(board->SelectedTab()->TabName, "Monthly") << "reopened on the last tab";
    board->Hide();
    board->ActiveTab = "Hidden";
    board->Show();
    EXPECT_EQ(board->SelectedTab()->TabName, "Contracts") << "a disabled tab selects the first";

    // The seen list is stored on the server.
    board->Hide();
    Reload();
    EXPECT_TRUE(GameLockButton::HasVisitedId("BM_Monthly"));
}

TEST_F(BountyBoard, ATileBoughtWithGoldMovesOnAndLeavesWhenTheRotationIsExhausted)
{
    OfferFirstElement();
    Save().Gold().Add(100);
    board->ActiveTab = "Shop";
    board->Show();
    ASSERT_EQ(board->ContractShopEntries.size(), 1u);
    ContractShopEntry* tile = board->ContractShopEntries[0].get();
    EXPECT_EQ(tile->ContentTitleText->text(), "First pack");
    EXPECT_EQ(tile->PriceValueText->text(), "10");
    EXPECT_TRUE(tile->ResetRoot->activeSelf());
    EXPECT_FALSE(board->NoOffersAvailableText->gameObject()->activeSelf());

    tile->Button->onClick.Invoke();
    ASSERT_TRUE(purchase->IsOpen());
    purchase->m_ConfirmButton->onClick.Invoke();
    engine->StepFrames(3, 0.0);
    ASSERT_EQ(board->ContractShopEntries.size(), 1u);
    EXPECT_EQ(board->ContractShopEntries[0]->ContentTitleText->text(), "Second pack") << "the next element at once";
    engine->Step(1.0);
    ASSERT_EQ(board->ContractShopEntries.size(), 1u) << "the board's follow-up finds no tile of the old product";

    board->ContractShopEntries[0]->Button->onClick.Invoke();
    purchase->m_ConfirmButton->onClick.Invoke();
    engine->StepFrames(3, 0.0);
    EXPECT_TRUE(board->ContractShopEntries.empty()) << "the exhausted rotation removes its tile";
    EXPECT_EQ(Save().Gold().GetValue(), 80);

    board->Hide();
    Reload();
    EXPECT_EQ(ContractShopProductData::PurchaseOffset(*Record(), 21), -weeks + 2);
    board->Show();
    EXPECT_TRUE(board->ContractShopEntries.empty());
    EXPECT_TRUE(board->NoOffersAvailableText->gameObject()->activeSelf());
    EXPECT_EQ(board->NoOffersAvailableText->text(), "There are currently no Shop available.");
}

TEST_F(BountyBoard, ATabKindOutsideTheKnownOnesIsLoggedAndTheBoardStaysUsable)
{
    manager->QuestManager()->ContractShopTabs->push_back(TabOf("Broken", static_cast<ContractShopTabAction>(9)));
    board->Show();
    Tab("Broken").Button->onClick.Invoke();
    EXPECT_EQ(board->SelectedTab()->TabName, "Broken");
    Tab("Contracts").Button->onClick.Invoke();
    EXPECT_TRUE(board->BountyPanelRoot->activeSelf());
}

TEST_F(BountyBoard, WithASeasonThePassTabAndTheSummaryWithItsUnclaimedCounter)
{
    auto season = std::make_shared<PassSeason>();
    season->Season = 4;
    season->TimeRange = std::make_shared<DateTimeRange>();
    season->TimeRange->WithYear = true;
    season->TimeRange->SetTimeStart(DateTime(2026, 12, 1, engine::DateTimeKind::Utc));
    season->TimeRange->SetTimeEnd(DateTime(2027, 2, 1, engine::DateTimeKind::Utc));
    season->FreePassRewards = {std::make_shared<Gold>(1), std::make_shared<Gold>(2), std::make_shared<Gold>(3)};
    season->GoldenPassRewards = season->FreePassRewards;
    manager->QuestManager()->PassSeasons = {season};
    manager->QuestManager()->RequiredPassPointsPerReward = 100;
    Record()->SlayerPassProgression = 150;
    board->Show();
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"Contracts", "Pass", "Shop", "Monthly"}));
    EXPECT_TRUE(board->PassButton->gameObject()->activeSelf());
    EXPECT_EQ(board->CurrentPassLevelText->text(), "<size=42><color=#0EEEF1>SEASON 4</color></size> 1/2");
    EXPECT_FLOAT_EQ(board->PassXpFillImage->fillAmount(), 0.5f);
    EXPECT_TRUE(board->AlarmGameObject->activeSelf());
    EXPECT_EQ(board->AlarmText->text(), "1") << "free tier 1 (tier 0 is not counted)";
    EXPECT_EQ(Tab("Pass").GameLockButton->GameNotification.NotificationType, GameNotificationType::Visit);
    Tab("Pass").Button->onClick.Invoke();
    EXPECT_EQ(Tab("Pass").GameLockButton->GameNotification.NotificationType, GameNotificationType::ForceShow)
        << "visited, with a pass reward to claim";
    Record()->SlayerPassCollectedFreeRewards = std::vector<std::int32_t>{0, 1};
    board->UpdateGameLockButtons();
    EXPECT_EQ(Tab("Pass").GameLockButton->GameNotification.NotificationType, GameNotificationType::None);
}

} // namespace
} // namespace Valdrenn::testing
