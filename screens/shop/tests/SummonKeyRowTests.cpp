// The summon key rows: the chest kind of each key currency, and a row that
// follows the player's key count (texts, visibility), reports its key when
// pressed and shows its selection.

#include "screens/shop/tests/ShopFixture.h"

#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "screens/shop/summon/SummonChestData.h"
#include "screens/shop/summon/ui/SummonTypeEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// A key count held in memory, raising its event on every change.
class FakeKeys final : public ICurrencySaveDataHelper {
public:
    // Public, so that a test can change the count without raising the event; Set() does both.
    std::int32_t count = 0;

    VelkoCore::EngineIntEvent& ValueChangedEvent() override { return _changed; }
    // The record argument is ignored throughout, as there is just this one count.
    std::int32_t GetValue(UserDataSaveData* = nullptr) const override { return count; }
    void Add(std::int32_t value, UserDataSaveData* = nullptr) override { Set(count + value); }
    // Stops at zero: consuming 5 of 2 keys leaves 0 and still raises the event.
    void Consume(std::int32_t value, UserDataSaveData* = nullptr) override { Set(std::max(0, count - value)); }
    bool Has(std::int32_t value, UserDataSaveData* = nullptr) const override { return count >= value; }
    std::type_index GetCurrencyType() const override { return typeid(AncientKey); }
    void ForceChangeEvent(UserDataSaveData* = nullptr) override { _changed.Invoke(count); }
    std::shared_ptr<Currency> GetDefaultInstance() const override { return _kind; }

    void Set(std::int32_t value)
    {
        // Stored before the event goes out, because the row reads the count back through
        // GetValue() while handling it.
        count = value;
        _changed.Invoke(count);
    }

private:
    VelkoCore::EngineIntEvent _changed;
    std::shared_ptr<Currency> _kind = std::make_shared<AncientKey>();
};

TEST(SummonChestKindTest, EachKeyOpensItsChestAndAnyOtherKindACommonOne)
{
    // The last three entries have no chest of their own: another currency, a key of a different
    // sort and a type that is no currency at all. They all fall back to Common.
    const std::vector<std::pair<std::type_index, SummonChestType>> cases = {
        {typeid(CommonKey), SummonChestType::Common},
        {typeid(SpikedKey), SummonChestType::Spiked},
        {typeid(AncientKey), SummonChestType::Ancient},
        {typeid(MasterworkKey), SummonChestType::Masterwork},
        {typeid(MasterworkPickerKey), SummonChestType::MasterworkPicker},
        {typeid(Gold), SummonChestType::Common},
        {typeid(ForgottenLairKey), SummonChestType::Common},
        {typeid(int), SummonChestType::Common},
    };
    for (const auto& [type, kind] : cases) EXPECT_EQ(SummonTypeToEnum(type), kind) << type.name();
}

TEST(SummonChestKindTest, OnlyAPositiveCostIsAnExtraPrice)
{
    SummonChestData chest;
    // A chest starts with no cost set, which has to be handled as well as a cost of zero.
    EXPECT_FALSE(chest.HasExtraCost());
    chest.Cost = Coins<Gold>(0);
    EXPECT_FALSE(chest.HasExtraCost());
    chest.Cost = Coins<Gold>(50);
    EXPECT_TRUE(chest.HasExtraCost());
}

// Builds one row by hand from game objects and binds it to the in-memory key count. Fill() does
// what the summon screen would do, after which a test changes the count through keys and looks at
// the row's texts and at whether root is active. Presses are collected in pressed, in order and
// with repeats, so that a doubled handler would show.
class SummonKeyRowTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        root = engine::GameObject::Create("SummonTypeEntry");
        row = root->AddComponent<SummonTypeEntry>();
        row->SummonTypeImage = engine::Ref<eui::Image>(Child("Icon")->AddComponent<eui::Image>());
        row->SummonTypeText = engine::Ref<eui::TextLabel>(Child("Name")->AddComponent<eui::Text>());
        row->SummonKeysText = engine::Ref<eui::TextLabel>(Child("Keys")->AddComponent<eui::Text>());
        // The button sits on root itself, so hiding the row takes the button with it, while the
        // selection mark is a child that can be switched alone.
        row->Button = engine::Ref<eui::Button>(root->AddComponent<eui::Button>());
        selected = Child("Selected");
        row->SelectedRoot = engine::Ref<engine::GameObject>(selected);
    }
    void TearDown() override
    {
        // The row listens to keys, a fixture member that outlives TearDown, so the listener is
        // destroyed before the event it is bound to.
        engine::GameObject::Destroy(root);
        ShopFixture::TearDown();
    }
    engine::GameObject* Child(const char* name)
    {
        engine::GameObject* child = engine::GameObject::Create(name);
        child->transform()->SetParent(root->transform());
        return child;
    }
    void Fill(bool visibleIfEmpty)
    {
        SummonChestData chest;
        chest.ChestName = "Ancient Chest";
        chest.VisibilityIfEmpty = visibleIfEmpty;
        // The kind is derived from the accessor's currency type, so the row's key and its chest
        // cannot disagree here.
        row->SetData(&keys, chest, SummonTypeToEnum(keys.GetCurrencyType()),
                     [this](std::type_index type) { pressed.push_back(type); });
    }

    FakeKeys keys;
    engine::GameObject* root = nullptr;
    engine::GameObject* selected = nullptr;
    SummonTypeEntry* row = nullptr;
    std::vector<std::type_index> pressed;
};

TEST_F(SummonKeyRowTest, RowFollowsTheKeyCountWithoutBeingFilledAgain)
{
    Fill(false);
    EXPECT_EQ(row->Data, std::type_index(typeid(AncientKey)));
    EXPECT_EQ(row->ChestType, SummonChestType::Ancient);
    // Filling the row sets its visibility straight away, without waiting for a first change event.
    EXPECT_FALSE(root->activeSelf()) << "no key and not kept visible";
    // From here on the event alone drives the row; Fill() is not called again.
    keys.Set(3);
    EXPECT_TRUE(root->activeSelf());
    // The text is made from the key's name, not from the chest name "Ancient Chest" given in
    // Fill().
    EXPECT_EQ(row->SummonTypeText->text(), "Ancient Key x3");
    EXPECT_EQ(row->SummonKeysText->text(), "x3");
    keys.Set(0);
    EXPECT_FALSE(root->activeSelf());
    // The texts are brought up to date even though the row is being hidden.
    EXPECT_EQ(row->SummonKeysText->text(), "x0");
}

TEST_F(SummonKeyRowTest, AKeptVisibleRowShowsWithNoKey)
{
    Fill(true);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(row->SummonKeysText->text(), "x0");
}

TEST_F(SummonKeyRowTest, TextsShowTheCurrentCountWhateverTheEventReports)
{
    // Set directly and before Fill(), so no event is raised and the row has to read the count
    // itself.
    keys.count = 5;
    Fill(false);
    // The reported 1 and the real 5 differ on purpose: the texts take the 5 from the accessor,
    // while the reported value decides just the visibility, as the 0 below shows.
    row->UpdateEntry(1);
    EXPECT_EQ(row->SummonTypeText->text(), "Ancient Key x5");
    EXPECT_EQ(row->SummonKeysText->text(), "x5");
    row->UpdateEntry(0);
    EXPECT_FALSE(root->activeSelf()) << "visibility follows the reported value";
}

TEST_F(SummonKeyRowTest, PressReportsTheKeyOnceEvenWhenFilledTwice)
{
    Fill(false);
    // The second fill has to replace the first press handler; if it added another, one press would
    // be recorded twice.
    Fill(false);
    // Without a key the row is inactive, so it gets one before the press that is required to
    // succeed.
    keys.Set(1);
    ASSERT_TRUE(row->Button->Press());
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], std::type_index(typeid(AncientKey)));

    row->SetSelected(true);
    EXPECT_TRUE(selected->activeSelf());
    row->SetSelected(false);
    EXPECT_FALSE(selected->activeSelf());
}

TEST_F(SummonKeyRowTest, ARowWithoutAnAccessorStaysEmptyAndHidden)
{
    SummonChestData chest;
    // This flag would keep an empty row visible, so the row being hidden below is down to the
    // missing accessor.
    chest.VisibilityIfEmpty = true;
    row->SetData(nullptr, chest, SummonChestType::Common, [this](std::type_index type) { pressed.push_back(type); });
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(row->Data.has_value());
    // The result of the press is left unchecked; what counts is that no key is reported, since the
    // row has none.
    row->Button->Press();
    EXPECT_TRUE(pressed.empty());
}

}  // namespace
}  // namespace Valdrenn::testing
