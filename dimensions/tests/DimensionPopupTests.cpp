// The slot popup opened from the panel's slot entry and the read-only
// dimension popup: slider range and value, applying none, the description
// with and without design data, the pick list, the panel's callback storing
// the choice, and the presenter the dimension record shows itself through.
#include "dimensions/tests/DimensionPanelFixture.h"

#include "dimensions/parameters/StatsBoostDimensionParameter.h"
#include "items/CurrencyKinds.h"
#include "ui/localization/LocalizationManager.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace Valdrenn::testing {
namespace {

// Drives the slot popup through its own widgets and reads the result from its texts, the dimension
// record and the shard balances. Tests set the balances first and then open the popup in one of
// two ways. Opening through the panel lets the panel's callback store the choice in the record,
// while opening directly sends the choice to `applied`. The last test leaves this popup aside and
// lets the record open the read-only one through a presenter seam.
class DimensionSlotPopupTest : public DimensionPanelFixture {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the fixture's version, so it has to be called explicitly,
        // before `ui` is used.
        DimensionPanelFixture::SetUp();
        popup = ui->GetMenu<SelectDimensionSlotPopupMenu>();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use `popup` without checking it.
        ASSERT_NE(popup, nullptr);
    }
    void SetShards(std::int32_t blobber, std::int32_t brute)
    {
        for (auto [kind, amount] : {std::pair{std::type_index(typeid(BlobberShard)), blobber},
                                    std::pair{std::type_index(typeid(BruteShard)), brute}}) {
            ICurrencySaveDataHelper& holder = Holder(kind);
            // Add is relative, so the old balance is emptied first. Going from 120 to 5 in the
            // slider test would otherwise leave 125.
            holder.Consume(holder.GetValue());
            holder.Add(amount);
        }
    }
    // Opens the popup like the panel's slot entry does.
    void OpenFromPanel()
    {
        ShowActive();
        panel->DimensionSlotClicked(panel->DimensionSlotEntry.get());
        ASSERT_TRUE(popup->IsOpen());
    }
    // Opens it with one kind offered and a recording callback.
    void OpenWith(std::shared_ptr<Currency> kind)
    {
        // With a single kind on offer the popup is already set to it, so tests can read the slider
        // without picking from the list.
        SelectDimensionSlotPopupMenu::ShowDimensionSlotSelect(active, {std::move(kind)}, nullptr,
                                                              [this](std::shared_ptr<Currency> c, std::int32_t n) {
                                                                  // A null kind is how the popup reports that nothing
                                                                  // goes into the slot; it is recorded as "none".
                                                                  applied.emplace_back(c ? c->KindName() : "none", n);
                                                              });
    }
    std::string SliderText() const { return popup->PointSliderText->text(); }
    std::string Description() const { return popup->DescriptionText->text(); }

    SelectDimensionSlotPopupMenu* popup = nullptr;
    std::vector<std::pair<std::string, std::int32_t>> applied;
};

// The maximum is min(owned, 50) and the starting value is the amount in the slot, cut to that
// maximum. With 5 owned and 7 in the slot the maximum is 5 and the value drops from 7 to 5.
TEST_F(DimensionSlotPopupTest, SliderRangeIsTheSmallerOfOwnedAndCapacity)
{
    const struct {
        std::int32_t owned, inSlot, value, max;
        std::string text;
    } cases[] = {
        {120, 0, 0, 50, "0/50"},
        {120, 7, 7, 50, "7/50"},
        {5, 7, 5, 5, "5/5"},
        {0, 0, 0, 0, "0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned);
        SetShards(c.owned, 0);
        // `active` carries over from row to row, so name and amount are both rewritten on each
        // pass.
        active->DimensionSlotCurrencyName = c.inSlot > 0 ? "BlobberShard" : "";
        active->DimensionSlotCurrencyValue = c.inSlot;
        // Puts the slider back to 0 without telling its listeners, so an expected 7 or 5 has to
        // come from opening the popup.
        popup->PointSlider->SetValueWithoutNotify(0.0f);
        OpenWith(std::make_shared<BlobberShard>());
        EXPECT_EQ(popup->PointSlider->maxValue, static_cast<float>(c.max));
        EXPECT_EQ(popup->PointSlider->value(), static_cast<float>(c.value));
        EXPECT_EQ(SliderText(), c.text);
        // The button stays available at 0/0 too, because applying zero is how the slot is cleared.
        EXPECT_TRUE(popup->ApplyButton->gameObject()->activeSelf());
    }
}

TEST_F(DimensionSlotPopupTest, ApplyingNoneClearsAndTheHintNamesTheShard)
{
    SetShards(0, 0);
    OpenWith(std::make_shared<BruteShard>());
    const std::string hint = "\n<color=#e88d15>Defeat Dungeon bosses to acquire <color=#ffffff>Brute Shard</color>.</color>";
    EXPECT_EQ(Description(), "<size=44><color=#ffbf00>Brute Shard</color></size>\n\nObtained Brute Shard: <b>0</b>" + hint)
        << "a kind without design data: name, owned line and hint";
    ASSERT_TRUE(popup->ApplyButton->Press());
    // The popup offered Brute Shard, yet a slider at 0 hands over a null kind with amount 0, not
    // the kind with amount 0.
    EXPECT_EQ(applied, (std::vector<std::pair<std::string, std::int32_t>>{{"none", 0}}));
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(DimensionSlotPopupTest, DescriptionScalesWithTheSliderRoundedUp)
{
    auto* localization = engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    LocalizationManager::LanguagePack english{{{"slot.blobber", "Level {DimensionLevel} {IncreaseValue}"}}, {}};
    localization->SetLanguagePacks({{VelkoLanguages::English, english}});
    dimensions->DimensionSlotCurrencyLocalizedDescription["BlobberShard"] = VelkoLocalizationId("slot.blobber");
    // Three shards give 3 × 0.5 = 1.5, rounded up to 2, so the level of 20 is shown as 22.
    dimensions->DimensionSlotLevelIncrease["BlobberShard"] = 0.5f;
    dimensions->DimensionSlotDimensionParameters["BlobberShard"] = {};
    SetShards(10, 0);
    OpenWith(std::make_shared<BlobberShard>());
    // SetValue does notify, and that refreshes the description and the slider text without
    // reopening the popup.
    popup->PointSlider->SetValue(3.0f);
    const std::string head = "<size=44><color=#ffbf00>Blobber Shard</color></size>\n";
    const std::string tail = "\n\nObtained Blobber Shard: <b>10</b>";
    EXPECT_EQ(Description(), head + "Level <color=#1eff00>22</color> (+<color=#1eff00>2</color>)" + tail);
    EXPECT_EQ(SliderText(), "3/10");
    popup->PointSlider->SetValue(0.0f);
    // The increase placeholder becomes empty text, but the space before it in the template stays,
    // hence the blank after the level.
    EXPECT_EQ(Description(), head + "Level <color=#1eff00>20</color> " + tail) << "no increase text below 1";
}

TEST_F(DimensionSlotPopupTest, TwoKindsPickFromAListAndTheLockedSlotOnlyShows)
{
    SetShards(4, 6);
    // Both kinds are owned and the slot is empty, so the popup cannot settle on one and waits for
    // a pick.
    OpenFromPanel();
    EXPECT_FALSE(popup->SelectedDimensionSlot());
    EXPECT_FALSE(popup->DescriptionText->gameObject()->activeSelf()) << "nothing picked: no description";
    EXPECT_FALSE(popup->PointSlider->gameObject()->activeSelf());
    EXPECT_FALSE(popup->ApplyButton->gameObject()->activeSelf());

    popup->ShowSelectionList(popup->DimensionSlotEntry.get());
    ASSERT_EQ(popup->SelectionEntries().size(), 2u);
    // The click empties the entry list, so entries must not be indexed again afterwards.
    popup->OnDimensionSlotClicked(popup->SelectionEntries()[1].get());
    ASSERT_TRUE(popup->SelectedDimensionSlot());
    EXPECT_EQ(popup->SelectedDimensionSlot()->KindName(), std::string("BruteShard"));
    EXPECT_TRUE(popup->SelectionEntries().empty());
    // The balance of 6 is below the capacity of 50 and therefore sets the maximum.
    EXPECT_EQ(SliderText(), "0/6");

    // The panel's callback stores the choice in the dimension; nothing is spent.
    popup->PointSlider->SetValue(4.0f);
    ASSERT_TRUE(popup->ApplyButton->Press());
    EXPECT_EQ(active->DimensionSlotCurrencyName, "BruteShard");
    EXPECT_EQ(active->DimensionSlotCurrencyValue, 4);
    EXPECT_EQ(Holder(typeid(BruteShard)).GetValue(), 6);
    ASSERT_TRUE(panel->DimensionSlotEntry->Data);
    EXPECT_EQ(Text("Name"), "[20] Ashen Rift");
    // The pending save has to finish before the local copy is reset; after that the 4 can only
    // come from what was stored.
    WaitForSaves();
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(CurrentDimensionSave()->ActiveDimension->DimensionSlotCurrencyValue, 4) << "stored on the server";

    // Once locked, the popup takes its kind from the slot and skips the pick, although two kinds
    // are still owned.
    active->DimensionSlotLocked = true;
    panel->DimensionSlotClicked(panel->DimensionSlotEntry.get());
    EXPECT_EQ(popup->SelectedDimensionSlot()->KindName(), std::string("BruteShard")) << "the kind in the slot";
    EXPECT_FALSE(popup->ApplyButton->gameObject()->activeSelf());
    EXPECT_FALSE(popup->PointSlider->interactable());
    popup->ShowSelectionList(popup->DimensionSlotEntry.get());
    EXPECT_TRUE(popup->SelectionEntries().empty()) << "a locked slot opens no pick list";
}

TEST_F(DimensionSlotPopupTest, TheRecordShowsItselfReadOnlyInTheDimensionPopup)
{
    // Declared before the seam, so it is destroyed after it and the seam never refers to a dead
    // presenter.
    DimensionScreensPresenter presenter;
    VelkoCore::ScopedSeam<IDimensionScreens> seam{presenter};
    active->ShowDimension();
    auto* shown = ui->GetMenu<ShowDimensionPopupMenu>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsOpen());
    DimensionInfoPanel* inner = shown->DimensionInfoPanel.get();
    ASSERT_NE(inner, nullptr);
    ASSERT_TRUE(inner->DimensionData());
    // The panel works on its own copy, which is why the level is compared by value and not by
    // record identity.
    EXPECT_NE(inner->DimensionData(), active) << "a copy of the record";
    EXPECT_EQ(inner->DimensionData()->Level, 20);
    EXPECT_FALSE(inner->EnterDimensionButton->gameObject()->activeSelf());
    ASSERT_TRUE(inner->CloseButton->gameObject()->activeSelf());
    ASSERT_TRUE(inner->CloseButton->Press());
    EXPECT_FALSE(shown->IsOpen()) << "the panel's close hides the popup";
}

}  // namespace
}  // namespace Valdrenn::testing
