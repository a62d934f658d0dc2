/*
 * Checks the currency bar, which keeps one counter per requested currency kind, together with the
 * counters' amounts, plus buttons and tooltips. Each test calls SetTypes with the kinds it wants
 * and then looks a counter up by its type. Amounts are changed through the save data's balances,
 * whose events must reach the counters without another SetTypes. Dropped counters are only marked
 * for destruction, so tests that look at children or listeners step the engine first.
 */
#include "ui/tests/WidgetFixture.h"

#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/WidgetSeams.h"

namespace Valdrenn {
namespace {

namespace eui = engine::ui;
using testing::WidgetFixture;

// The energy maximum the bar reads.
struct FakeWidgets final : IWidgetServices {
    std::int32_t maxEnergy = 30;
    std::int32_t GetUserMaxUnstableEnergy() override { return maxEnergy; }
};

class CreditInfoTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        LoadData();
        engine::GameObject* root = engine::GameObject::Create("CreditInfo");
        bar = root->AddComponent<CreditInfo>();
        bar->ContentTransform = engine::Ref<engine::Transform>(root->transform());
        // Builds the least an entry needs: a text and a plus object, both children of the entry so
        // that they go with it. The button that Tap presses is not part of the prefab; the widget
        // code has to add it.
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
    std::vector<std::string> Shown()
    {
        std::vector<std::string> names;
        for (CreditInfoEntry* entry : bar->Entries()) names.push_back(entry->Text->text());
        return names;
    }
    std::string TextOf(std::type_index type) { return bar->FindEntry(type)->Text->text(); }
    // Needs a counter of this kind that already has a button, as neither lookup is tested for
    // null.
    bool Tap(std::type_index type) { return bar->FindEntry(type)->GetComponent<eui::Button>()->Press(); }

    FakeWidgets widgets;
    VelkoCore::ScopedSeam<IWidgetServices> widgetsInstalled{widgets};
    CreditInfo* bar = nullptr;
};

// Four requests leave one counter: the second Gold is merged with the first, and RealMoney and
// AdvertisementTicket are kinds the bar does not show.
TEST_F(CreditInfoTest, DuplicatesAndUnshownKindsGiveOneCounter)
{
    User().Gold = 120;
    bar->SetTypes({typeid(Gold), typeid(RealMoney), typeid(Gold), typeid(AdvertisementTicket)});
    ASSERT_EQ(bar->Entries().size(), 1u);
    EXPECT_EQ(TextOf(typeid(Gold)), "120");
}

TEST_F(CreditInfoTest, KeptCountersStayInPlaceAndNewOnesAppend)
{
    bar->SetTypes({typeid(Gold), typeid(Scrap)});
    CreditInfoEntry* scrap = bar->FindEntry(typeid(Scrap));
    // The object is fetched before the next SetTypes, because afterwards the bar no longer finds a
    // Gold counter.
    engine::GameObject* gold = bar->FindEntry(typeid(Gold))->gameObject();
    bar->SetTypes({typeid(Scrap), typeid(MutatedCoin)});
    const auto entries = bar->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], scrap);
    EXPECT_EQ(entries[1]->CurrentType, std::type_index(typeid(MutatedCoin)));
    EXPECT_TRUE(gold->destroyRequested()) << "the dropped counter is destroyed";
    // Until this step the dropped Gold object still exists; only afterwards are the child count
    // and the sibling index of Scrap final.
    engine.Step();
    EXPECT_EQ(bar->ContentTransform->childCount(), 2);
    EXPECT_EQ(scrap->transform()->GetSiblingIndex(), 0);
}

TEST_F(CreditInfoTest, AmountsFollowBalanceEvents)
{
    bar->SetTypes({typeid(Gold), typeid(Scrap)});
    EXPECT_EQ(TextOf(typeid(Gold)), "0");
    Save().Gold().Add(250);
    EXPECT_EQ(TextOf(typeid(Gold)), "250");
    Save().Scrap().Add(7);
    EXPECT_EQ(TextOf(typeid(Scrap)), "7");
    Save().Gold().Consume(50);
    EXPECT_EQ(TextOf(typeid(Gold)), "200");

    // Counted while the Gold counter is alive, so the later difference of exactly one is that
    // counter's own subscription. Other listeners on the balance do not disturb the check.
    const std::size_t listeners = Save().Gold().ValueChangedEvent().listenerCount();
    bar->SetTypes({typeid(Scrap)});
    engine.Step();
    EXPECT_EQ(Save().Gold().ValueChangedEvent().listenerCount(), listeners - 1) << "a destroyed counter stops listening";
    Save().Gold().Add(1);  // reaches no destroyed counter
}

TEST_F(CreditInfoTest, UnstableEnergyShowsItsMaximumAndBuysARefresh)
{
    User().UnstableEnergy = 12;
    bar->SetTypes({typeid(UnstableEnergy)});
    EXPECT_EQ(TextOf(typeid(UnstableEnergy)), "12/30");
    // Changing the maximum raises no event by itself; the Add below does, and the text then takes
    // 13 from the balance and 40 from the service.
    widgets.maxEnergy = 40;
    Save().UnstableEnergy().Add(1);
    EXPECT_EQ(TextOf(typeid(UnstableEnergy)), "13/40") << "the maximum is read at every refresh";
    EXPECT_TRUE(bar->FindEntry(typeid(UnstableEnergy))->AddButtonRoot->activeSelf()) << "its plus button buys a refill";
}

// Where each plus button leads is tested over the real shop
// (screens/shop/tests/ShopCurrencyBarTests.cpp).
TEST_F(CreditInfoTest, PlusButtonsByKind)
{
    const std::type_index withPlus[] = {typeid(UnstableEnergy), typeid(ContractToken), typeid(ArenaTicket),
        typeid(UnknownGenerator), typeid(AncientGenerator), typeid(MasterworkGenerator), typeid(Scrap),
        typeid(CommonKey), typeid(SpikedKey), typeid(AncientKey), typeid(MasterworkKey), typeid(MasterworkPickerKey),
        typeid(Gold), typeid(MutatedCoin)};
    for (const std::type_index type : withPlus) {
        bar->SetTypes({type});
        ASSERT_NE(bar->FindEntry(type), nullptr) << type.name();
        EXPECT_TRUE(bar->FindEntry(type)->AddButtonRoot->activeSelf()) << type.name();
        EXPECT_NE(bar->FindEntry(type)->GetComponent<eui::Button>(), nullptr) << type.name();
    }
    bar->SetTypes({typeid(EventPoint)});
    EXPECT_FALSE(bar->FindEntry(typeid(EventPoint))->AddButtonRoot->activeSelf()) << "no plus button";
}

// EventPoint has no plus action of its own, so a tap counts only what is set here. Setting an
// action again must not stack it, or one tap would run it twice.
TEST_F(CreditInfoTest, TheSameActionTwiceRunsOncePerTap)
{
    bar->SetTypes({typeid(EventPoint)});
    int taps = 0;
    const CreditInfoEntry::Action action = [&] { ++taps; };
    bar->ShowAddButton(typeid(EventPoint), action);
    bar->ShowAddButton(typeid(EventPoint), action);
    Tap(typeid(EventPoint));
    EXPECT_EQ(taps, 1);
    bar->ShowAddButton(typeid(Antimatter), action);  // no such counter: nothing
}

// The tooltip needs a balance helper: without one SetTooltip must leave the entry without a
// tooltip instead of failing.
TEST_F(CreditInfoTest, AKindWithoutABalanceGetsAnIconButNoAmountOrTooltip)
{
    bar->SetTypes({typeid(PetToken)});
    CreditInfoEntry* entry = bar->FindEntry(typeid(PetToken));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->CurrentHelper(), nullptr);
    EXPECT_EQ(entry->Text->text(), "");
    bar->SetTooltip(typeid(PetToken), [] { return std::string("x"); });
    EXPECT_EQ(entry->Tooltip(), nullptr);
}

TEST_F(CreditInfoTest, TooltipRefreshesEverySecondWhileShown)
{
    bar->SetTypes({typeid(Gold), typeid(RealityStone)});
    int asked = 0;
    // The counter in the text shows how often the provider was asked. Its leading line break puts
    // the text below the bold, coloured heading.
    bar->SetTooltip(typeid(Gold), [&] { return "\nasked " + std::to_string(++asked); });
    CreditInfoEntry* gold = bar->FindEntry(typeid(Gold));
    eui::HoverTooltip* tooltip = gold->Tooltip();
    ASSERT_NE(tooltip, nullptr);
    tooltip->showDelay = 0.0f;
    tooltip->PointerEntered();
    engine.Step();
    ASSERT_TRUE(tooltip->isShown());
    EXPECT_TRUE(gold->TooltipUpdating());
    EXPECT_EQ(asked, 1);
    EXPECT_NE(tooltip->leftText.find("<b><color=#"), std::string::npos) << tooltip->leftText;
    EXPECT_NE(tooltip->leftText.find("</b>\nasked 1"), std::string::npos) << tooltip->leftText;
    // The extra 0.05 seconds put the second refresh clearly inside the run: one call on showing
    // and two refreshes make 3.
    Run(2.05);
    EXPECT_EQ(asked, 3) << "once a second";
    tooltip->Hide();
    EXPECT_FALSE(gold->TooltipUpdating());
    Run(2.0);
    EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace Valdrenn
