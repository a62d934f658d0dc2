// The contract board over the dev server, pressed like a player would: its
// tabs (a season pass tab only with a running season, the last tab chosen
// again on reopening, a tab kind outside the known ones logged with the
// board still usable), the novelty badges cleared by a visit, the slot rows,
// and a Products tab whose tile is bought with game currency, moves on to
// the next rotation element and leaves once the rotation is exhausted; the
// offset read back from the server.
#include "progression/tests/ProgressionServerFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "dimensions/DimensionRecords.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "online/InAppPurchaseManager.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/ParticleSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ContractShopProductData.h"
#include "progression/contracts/BountySlots.h"
#include "progression/contracts/ContractShop.h"
#include "progression/pass/PassSeason.h"
#include "progression/tests/ScopedTimeZone.h"
#include "progression/ui/contracts/BountyEntry.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/contracts/ContractShopEntry.h"
#include "progression/ui/quests/DailyRewardUI.h"
#include "screens/shop/PetData.h"
#include "rewards/RewardMenu.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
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
        manager->QuestManager()->PassSeasons.clear();  // no season runs unless a case starts one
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
        InAppPurchaseManager::DestroyInstance();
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

    // The Shop tab's one tile.
    ContractShopEntry& ShopTile()
    {
        board->ActiveTab = "Shop";
        board->Show();
        if (board->ContractShopEntries.size() != 1u) throw std::runtime_error("the Shop tab shows no single tile");
        return *board->ContractShopEntries[0];
    }

    std::vector<std::type_index> BarKinds() const
    {
        std::vector<std::type_index> kinds;
        if (!board->CreditInfo->gameObject()->activeSelf()) return kinds;
        for (CreditInfoEntry* entry : board->CreditInfo->Entries()) {
            if (entry->CurrentType) kinds.push_back(*entry->CurrentType);
        }
        return kinds;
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

TEST_F(BountyBoard, APackWhoseRandomPetOrSkinCanNoLongerBePulledOffersNoConfirm)
{
    const std::shared_ptr<ShopUIData> shopData = manager->ShopUI();
    auto pet = std::make_shared<PetData>();
    pet->PetId = 900;
    pet->Rarity = Rarities::Rare;
    pet->CanPullNewFromAirDrop = true;
    shopData->PetObjects = {pet};
    shopData->PetCanPullMaxDupeCount = 0;  // one copy, never a duplicate
    shopData->SkinObjects.clear();
    const auto randomPet = [] { return std::make_shared<RandomPetDrop>(); };
    auto rarePet = randomPet();
    rarePet->RarityDropTable->Add(Rarities::Rare, 1);
    auto epicPet = randomPet();
    epicPet->RarityDropTable->Add(Rarities::Epic, 1);
    const struct {
        const char* name;
        IDropable::DropList rewards;
        bool maxed;
    } cases[] = {
        {"one random pet", {randomPet()}, false},
        {"a rare pet of the rare pet", {rarePet}, false},
        {"an epic pet, no epic pet", {epicPet}, true},
        {"two random pets, one pet to draw", {randomPet(), randomPet()}, true},
        {"a random skin, no skin", {std::make_shared<RandomSkinDrop>()}, true},
        {"plain gold", {GoldOf(5)}, false},
    };
    OfferFirstElement();
    Save().Gold().Add(100);
    ShopProductData& element = *record->ShopProductRotations[0];
    element.ProductDescription = "A pack";
    for (const auto& c : cases) {
        element.Rewards = c.rewards;
        ContractShopEntry& tile = ShopTile();
        EXPECT_EQ(tile.PriceValueText->text(), "10") << c.name << ": the price stays";
        EXPECT_EQ(tile.GeneratedProductData->ProductDescription,
            c.maxed ? std::string("A pack") + ContractShopEntry::MaxedOutText : std::string("A pack")) << c.name;
        tile.Button->onClick.Invoke();
        ASSERT_TRUE(purchase->IsOpen()) << c.name;
        EXPECT_EQ(purchase->m_ConfirmButton->interactable(), !c.maxed) << c.name;
        EXPECT_EQ(purchase->m_Confirm2Button->interactable(), !c.maxed) << c.name;
        purchase->Hide();
        board->Hide();
    }
    EXPECT_EQ(element.ProductDescription, "A pack") << "the design's element is never changed";
    EXPECT_EQ(Save().Gold().GetValue(), 100) << "the trial draws grant and take nothing";
    const auto& pets = Record()->PurchasedPets;
    EXPECT_FALSE(pets && std::find(pets->begin(), pets->end(), 900) != pets->end());
}

TEST_F(BountyBoard, AnActiveSubscriptionShowsOpenItsBadgeAndItsRewardsInsteadOfBuying)
{
    OfferFirstElement();
    record->IsSubscription = true;
    record->SubscriptionId = 7;
    record->SubscriptionText = "30 days of rewards";
    manager->QuestManager()->SubscriptionRewards[7] = {GoldOf(1), GoldOf(2)};
    DailyRewardUI* rewards = OpenHidden<DailyRewardUI>(DailyRewardUITemplate());
    Save().Gold().Add(100);

    ContractShopEntry* tile = &ShopTile();
    EXPECT_TRUE(tile->ContentSubTitleSubscriptionRoot->activeSelf()) << "without a card: the subscription's subtitle";
    EXPECT_FALSE(tile->ContentSubTitleRoot->activeSelf());
    EXPECT_EQ(tile->ContentSubTitleSubscriptionValueText->text(), "30 days of rewards");
    EXPECT_EQ(tile->PriceValueText->text(), "10") << "sold like any product";
    EXPECT_FALSE(tile->ProductInfoButton->gameObject()->activeSelf());
    EXPECT_FALSE(tile->SubscriptionClaimNotifactionBadge->activeSelf());
    board->Hide();

    const std::int64_t now = ::VelkoTime::CurrentServerTime().Ticks();
    Record()->SubscriptionCards = engine::serializer::Json::array({{{"sid", 7}, {"mct", 0},
        {"prt", static_cast<std::int32_t>(ProductResetTimeType::Weekly)}, {"ct", now}, {"crd", engine::serializer::Json::array()}}});
    tile = &ShopTile();
    EXPECT_EQ(tile->PriceValueText->text(), "Open");
    EXPECT_TRUE(tile->ProductInfoButton->gameObject()->activeSelf());
    EXPECT_FALSE(tile->PriceIconImage->gameObject()->activeSelf());
    EXPECT_FALSE(tile->ResetRoot->activeSelf());
    EXPECT_FALSE(tile->CooldownRoot->activeSelf());
    EXPECT_FALSE(tile->ContentSubTitleSubscriptionRoot->activeSelf());
    EXPECT_TRUE(tile->Button->interactable());
    EXPECT_TRUE(tile->SubscriptionClaimNotifactionBadge->activeSelf()) << "the first day's reward is open";
    EXPECT_EQ(Tab("Shop").GameLockButton->GameNotification.NotificationType, GameNotificationType::ForceShow);

    // The info button is a read-only view of the product.
    tile->ProductInfoButton->onClick.Invoke();
    ASSERT_TRUE(purchase->IsOpen());
    EXPECT_FALSE(purchase->m_ConfirmButton->interactable());
    EXPECT_EQ(tile->GeneratedProductData->ProductDescription,
        tile->GeneratedProductData->StoredProductDescription + ContractShopEntry::AlreadyPurchasedText);
    purchase->Hide();

    // Every reward claimed: the badges go.
    (*Record()->SubscriptionCards)[0]["crd"] = std::vector<std::int32_t>{1, 2};
    board->UpdateGameLockButtons();
    EXPECT_FALSE(tile->SubscriptionClaimNotifactionBadge->activeSelf());
    EXPECT_EQ(Tab("Shop").GameLockButton->GameNotification.NotificationType, GameNotificationType::None);

    tile->Button->onClick.Invoke();
    EXPECT_TRUE(rewards->IsOpen()) << "the card's daily rewards, not a purchase";
    EXPECT_FALSE(purchase->IsOpen());
    EXPECT_EQ(Save().Gold().GetValue(), 100);
}

TEST_F(BountyBoard, AStoredCooldownLongerThanTheProductsIsLoweredAndStored)
{
    OfferFirstElement();
    ShopProductData& element = *record->ShopProductRotations[0];
    element.CooldownType = PurchaseCooldownType::CooldownOnPurchase;
    element.PurchaseCooldownInSeconds = 3600;
    const std::string guid = ShopTile().GeneratedProductData->ProductGuid.value_or("");
    board->Hide();
    const DateTime now = ::VelkoTime::CurrentServerTime();
    const std::int64_t far = now.AddDays(10).Ticks();
    Record()->ShopPurchasesCooldowns =
        engine::serializer::Json::array({{{"Key", guid}, {"Value", far}}, {{"Key", "other"}, {"Value", far}}});
    ContractShopEntry& tile = ShopTile();
    EXPECT_TRUE(tile.CooldownRoot->activeSelf());
    EXPECT_EQ(tile.CooldownValueText->text(), "01:00:00");
    board->Hide();

    Reload();
    const auto& pairs = *Record()->ShopPurchasesCooldowns;
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0]["Value"].get<std::int64_t>(), (now + engine::TimeSpan::FromHours(1)).Ticks());
    EXPECT_EQ(pairs[1]["Value"].get<std::int64_t>(), far) << "another product's record stays";
}

TEST_F(BountyBoard, ParticlesTakeTheProductsColourAndScale)
{
    OfferFirstElement();
    ShopProductData& element = *record->ShopProductRotations[0];
    ContractShopEntry* tile = &ShopTile();
    EXPECT_FALSE(tile->ParticlesRoot->activeSelf());
    board->Hide();
    element.ShowParticle = true;
    element.ParticleColor = Color{1.0f, 0.5f, 0.0f, 1.0f};
    element.ParticleScale = 2.0f;
    tile = &ShopTile();
    ASSERT_TRUE(tile->ParticlesRoot->activeSelf());
    const auto emitters = tile->ParticlesRoot->GetComponentsInChildren<engine::ParticleSystem>(true);
    ASSERT_FALSE(emitters.empty());
    EXPECT_EQ(emitters[0]->startColor, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(tile->ParticlesRoot->transform()->localScale(), glm::vec3(2.0f));
}

TEST_F(BountyBoard, TheHunterShowsOnContractTabsTheCurrencyBarFollowsTheTabAndTheFirstOpeningFades)
{
    auto hunter = std::make_shared<HunterData>();
    hunter->Name = VelkoHunterId::Victor.HunterId;
    hunter->HunterPrefab.AssetGUID = "board-hunter";
    hunter->SpawnPosition = {1.0f, 2.0f, 3.0f};
    hunter->HunterUIScale = glm::vec3(2.0f);
    manager->DimensionManager()->HunterDatas.push_back(hunter);
    engine::AssetCatalog::RegisterTemplate("board-hunter", "Hunters/BoardHunter", engine::Prefab("Hunter", [](engine::GameObject&) {}));
    engine::GameObject::Create("Assets")->AddComponent<AddressablesManager>();
    OfferFirstElement();

    board->Show();
    EXPECT_FLOAT_EQ(board->FadeGroup->alpha(), 0.0f) << "the first opening fades in";
    ASSERT_TRUE(StepUntil([this] { return board->HunterModel() != nullptr; })) << "the model arrives";
    EXPECT_TRUE(board->HunterModel()->activeSelf());
    EXPECT_EQ(board->hunterPositionTransform->localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(board->HunterModel()->transform()->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(BarKinds(), std::vector<std::type_index>{typeid(ContractToken)});
    engine->Step(1.1);
    EXPECT_FLOAT_EQ(board->FadeGroup->alpha(), 1.0f);

    Tab("Shop").Button->onClick.Invoke();
    EXPECT_FALSE(board->HunterModel()->activeSelf()) << "only beside the contract slots";
    EXPECT_EQ(BarKinds(), std::vector<std::type_index>{typeid(Gold)}) << "the tiles' currencies";
    Tab("Contracts").Button->onClick.Invoke();
    EXPECT_TRUE(board->HunterModel()->activeSelf());

    board->Hide();
    engine->StepFrames(1, 0.0);
    EXPECT_EQ(board->HunterModel(), nullptr) << "closing destroys the model";
    board->Show();
    EXPECT_FLOAT_EQ(board->FadeGroup->alpha(), 1.0f) << "no fade before the next login";
    board->Hide();
    board->OnLogout();
    board->Show();
    EXPECT_FLOAT_EQ(board->FadeGroup->alpha(), 0.0f);
}

TEST_F(BountyBoard, AStorePurchaseRegeneratesTheTileOfItsStoreProduct)
{
    // The board listens to the store from its start-up on.
    board->gameObject()->SetActive(false);
    engine::Object::DestroyImmediate(board->gameObject());
    InAppPurchaseManager& store = InAppPurchaseManager::Instance();
    board = OpenHidden<BountyMenu>(BountyMenuTemplate());
    OfferFirstElement();
    record->ShopProductRotations[0]->ProductId = "pack.first";
    ContractShopEntry& tile = ShopTile();
    EXPECT_EQ(tile.ContentTitleText->text(), "First pack");

    // The store flow raised the offset; the board follows one second later.
    ContractShop::RecordPurchase(ContractPurchaseMatch{record, tile.GeneratedProductData});
    store.InAppPurchaseProductEvent.Invoke("another.pack");
    engine->Step(1.0);
    EXPECT_EQ(board->ContractShopEntries.at(0)->ContentTitleText->text(), "First pack") << "another product's id";
    store.InAppPurchaseProductEvent.Invoke("pack.first");
    engine->Step(1.0);
    EXPECT_EQ(board->ContractShopEntries.at(0)->ContentTitleText->text(), "Second pack");
}

} // namespace
} // namespace Valdrenn::testing
