// The currency bar's plus buttons over the real shop: the purchase popup of
// the named offer, the scrap conversion, or "View in shop?" whose yes opens
// the page that sells the kind; and the entry cost's insufficient-funds
// notice through the shop screens' presenter.
#include "screens/shop/tests/ShopScreenFixture.h"

#include "items/CurrencyKinds.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// Drives a hand-built currency bar against the shop that ShopScreenFixture sets up. Tap narrows
// the bar to one kind and presses that entry's button; the tests then read the outcome from the
// purchase popup, the recorded notices and the shop screen. Shop records changed here must be put
// back in TearDown. The last test leaves the bar alone and calls the presenter directly.
class ShopCurrencyBar : public ShopScreenFixture {
protected:
    void SetUp() override
    {
        ShopScreenFixture::SetUp();
        // Both scrap records are remembered here because a test overwrites them in the shop
        // record; TearDown writes them back.
        savedScrapOffer = shop->ScrapConvertShopProduct;
        savedScrapGold = shop->ScrapConvertGoldCurrency;
        barObject = engine::GameObject::Create("CreditInfo");
        bar = barObject->AddComponent<CreditInfo>();
        bar->ContentTransform = engine::Ref<engine::Transform>(barObject->transform());
        // The prefab is built in code: each entry gets a text child and a plus child, and its
        // references point at them. No button is added here; Tap looks for one on the entry object
        // itself.
        bar->EntryPrefab = engine::Prefab("CreditInfoEntry", [](engine::GameObject& entry) {
            auto* self = entry.AddComponent<CreditInfoEntry>();
            engine::GameObject* text = engine::GameObject::Create("Text");
            text->transform()->SetParent(entry.transform());
            self->Text = engine::Ref<eui::TextLabel>(text->AddComponent<eui::Text>());
            engine::GameObject* plus = engine::GameObject::Create("Plus");
            plus->transform()->SetParent(entry.transform());
            self->AddButtonRoot = engine::Ref<engine::GameObject>(plus);
        });
    }
    void TearDown() override
    {
        // The bar goes first and the base teardown last, since the shop restored in between comes
        // from the base fixture.
        engine::Object::Destroy(barObject);
        shop->ScrapConvertShopProduct = savedScrapOffer;
        shop->ScrapConvertGoldCurrency = savedScrapGold;
        ShopScreenFixture::TearDown();
    }
    // False covers three cases: no entry for the kind, an entry without a button, or a press that
    // was refused.
    bool Tap(std::type_index type)
    {
        bar->SetTypes({type});
        CreditInfoEntry* entry = bar->FindEntry(type);
        auto* button = entry ? entry->GetComponent<eui::Button>() : nullptr;
        return button && button->Press();
    }
    // The name is read from a throwaway coin, so the keys of CurrencyTabNames match what the kind
    // itself reports.
    template <class Kind>
    static std::string NameOf()
    {
        return Coins<Kind>(1)->KindName();
    }

    engine::GameObject* barObject = nullptr;
    CreditInfo* bar = nullptr;
    std::shared_ptr<ShopProductData> savedScrapOffer;
    std::shared_ptr<Currency> savedScrapGold;
};

TEST_F(ShopCurrencyBar, EachPlusButtonOpensTheShopsOfferForItsKind)
{
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    // These guids are the ones the case table expects in the popup, so renaming one here means
    // renaming it there.
    Group("Offers", {Page("O", {Priced("UnstableEnergyRefresh", Coins<MutatedCoin>(20)),
                                Priced("ContractToken", Coins<Gold>(10)), Priced("ArenaTicket", Coins<Gold>(10)),
                                Priced("COMMON_KEY", Coins<Gold>(10)), Priced("SPIKED_KEY", Coins<Gold>(10)),
                                Priced("ANCIENT_KEY", Coins<Gold>(10))})});
    Group("GoldPage", {Page("G", {Priced("g", Coins<MutatedCoin>(1))})});
    Group("GeneratorPage", {Page("R", {Priced("r", Coins<Gold>(1))})});
    Group("CoinPage", {Page("C", {Priced("c", Coins<Gold>(1))})});
    // Only UnknownGenerator is mapped, yet all three generator kinds are expected on
    // GeneratorPage. The two masterwork keys have neither an offer nor a mapping and are expected
    // on the main group.
    shop->CurrencyTabNames = {{NameOf<Gold>(), "GoldPage"},
                              {NameOf<UnknownGenerator>(), "GeneratorPage"},
                              {NameOf<MutatedCoin>(), "CoinPage"}};
    auto offer = Offer("scrap", {}, Coins<Scrap>(1));
    offer->ProductDescription = "Convert {SCRAP} into {GOLD}";
    shop->ScrapConvertShopProduct = offer;
    shop->ScrapConvertGoldCurrency = Coins<Gold>(120);
    // The player holds 5 scrap against the conversion's price of 1.
    Save().Scrap().Add(5);
    ShopUI& ui = Screen();
    ui.MainTabName = "Main";

    // Each row sets exactly one of offer and page. The trace falls back to page when offer is
    // null, and the loop branches on offer.
    struct Case {
        std::type_index type;
        const char* offer;  // the purchase popup's product, or none
        const char* page;   // the page "View in shop?" opens, or none
    };
    const Case cases[] = {
        {typeid(UnstableEnergy), "UnstableEnergyRefresh", nullptr},
        {typeid(ContractToken), "ContractToken", nullptr},
        {typeid(ArenaTicket), "ArenaTicket", nullptr},
        {typeid(CommonKey), "COMMON_KEY", nullptr},
        {typeid(SpikedKey), "SPIKED_KEY", nullptr},
        {typeid(AncientKey), "ANCIENT_KEY", nullptr},
        {typeid(Scrap), "scrap", nullptr},
        {typeid(UnknownGenerator), nullptr, "GeneratorPage"},
        {typeid(AncientGenerator), nullptr, "GeneratorPage"},
        {typeid(MasterworkGenerator), nullptr, "GeneratorPage"},
        {typeid(Gold), nullptr, "GoldPage"},
        {typeid(MutatedCoin), nullptr, "CoinPage"},
        {typeid(MasterworkKey), nullptr, "Main"},
        {typeid(MasterworkPickerKey), nullptr, "Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer ? c.offer : c.page);
        // A page row leaves the shop open on its page and a notice recorded. Resetting all three
        // makes every row switch the page itself and keeps the count of one notice true.
        if (ui.IsOpen()) ui.Hide();
        ui.ActiveTabName = "Main";
        recorded.shown.clear();
        ASSERT_TRUE(Tap(c.type));
        if (c.offer) {
            ASSERT_TRUE(Popup().IsOpen());
            ASSERT_NE(Popup().CurrentProduct, nullptr);
            EXPECT_EQ(Popup().CurrentProduct->ProductGuid, c.offer);
            EXPECT_TRUE(recorded.shown.empty());
            // The popup and its slider are closed by separate calls, so the next row starts with
            // nothing open.
            Popup().Hide();
            PurchasePopupMenu::HideSlider();
            continue;
        }
        EXPECT_FALSE(Popup().IsOpen());
        ASSERT_EQ(recorded.shown.size(), 1u);
        EXPECT_EQ(recorded.shown[0].title, "View in shop?");
        EXPECT_FALSE(ui.IsOpen()) << "the shop waits for the answer";
        ASSERT_TRUE(recorded.shown[0].yes);
        // Running the stored answer stands for the player's yes; only after it may the shop be
        // open.
        recorded.shown[0].yes();
        EXPECT_TRUE(ui.IsOpen());
        EXPECT_EQ(ui.ActiveTabName, c.page);
    }
    // The entry must still exist for this kind; only its plus object is inactive.
    bar->SetTypes({typeid(EventPoint)});
    EXPECT_FALSE(bar->FindEntry(typeid(EventPoint))->AddButtonRoot->activeSelf()) << "no plus button";
}

TEST_F(ShopCurrencyBar, WithoutAShopScreenAnOfferButtonOpensNothing)
{
    // The key is on sale under the guid that opens the popup in the test above, and Screen() is
    // never called, so the missing screen is the difference.
    Group("Main", {Page("M", {Priced("COMMON_KEY", Coins<Gold>(10))})});
    ASSERT_EQ(ShopUI::Current(), nullptr);
    // The result of Tap is not checked: the test holds whether or not the press is accepted.
    Tap(typeid(CommonKey));
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_TRUE(recorded.shown.empty());
}

TEST_F(ShopCurrencyBar, TheEntryCostNoticeNamesTheCurrencyAndItsOkRunsTheAction)
{
    ShopScreenPresenter presenter;
    int oks = 0;
    // The phrase is appended after "to", so it has to bring its own full stop.
    presenter.InsufficientFunds(Coins<Gold>(100), "enter this area.", [&oks] { ++oks; });
    ASSERT_EQ(recorded.shown.size(), 1u);
    EXPECT_EQ(recorded.shown[0].title, "Insufficient funds");
    EXPECT_EQ(recorded.shown[0].text, "Not enough " + NameOf<Gold>() + " to enter this area.");
    EXPECT_EQ(oks, 0) << "the action waits for OK";
    ASSERT_TRUE(recorded.shown[0].ok);
    recorded.shown[0].ok();
    EXPECT_EQ(oks, 1);

    // The recorded notices are not cleared, so a size still at 1 proves that no second one
    // appeared. The action runs at once here, taking the counter from 1 to 2.
    presenter.InsufficientFunds(nullptr, "enter this area.", [&oks] { ++oks; });
    EXPECT_EQ(recorded.shown.size(), 1u) << "no notice without a currency";
    EXPECT_EQ(oks, 2) << "the caller's road still ends";
}

}  // namespace
}  // namespace Valdrenn::testing
