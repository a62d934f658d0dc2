// The reforge and re-perk tabs: the state machines (locked tabs and close
// button while a choice waits, the picks, the token spend), the saved item
// equal to the preview field by field, the same previews again for the same
// stored item (as after a restart), the wrapped seeds of large instance ids,
// and a stored re-perk slot past the perk rows.
#include "screens/inventory/tests/UpgradeScreenFixture.h"

#include "abilities/ItemPerkAction.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/MersenneTwisterRandom.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "platform/engine/Debug.h"
#include "screens/inventory/UpgradeRules.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "ui/localization/LocalizationManager.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Pick = ReforgePickPointerHandler::PickType;

// Each test starts from one stored helmet with instance id 1234, three reforge tokens and three
// re-perk tokens. The previews are seeded from the instance id and a use counter, so the tests can
// compare what the screen shows, what the save holds and what a second run rolls without fixing
// the rolled values themselves.
class ReforgeScreen : public UpgradeScreenFixture {
protected:
    void SetUp() override
    {
        UpgradeScreenFixture::SetUp();
        Own({MakeHelmet(1234, 10)});  // two perk slots
        user->ReforgeToken = 3;
        user->ReperkToken = 3;
        userTable->SaveData(user);
        CleanTables();
    }

    // Compares only what a roll decides: the sub stats and each perk's key and value. The use
    // counters and ReperkIndex are left out, so tests that care about them check them separately.
    // The size check comes before the loop because the index runs over both lists.
    static void ExpectSameRolls(const ItemData& a, const ItemData& b)
    {
        EXPECT_EQ(a.SubStats, b.SubStats);
        ASSERT_EQ(a.ItemPerks.size(), b.ItemPerks.size());
        for (std::size_t i = 0; i < a.ItemPerks.size(); ++i) {
            EXPECT_EQ(a.ItemPerks[i].Key, b.ItemPerks[i].Key) << i;
            EXPECT_EQ(a.ItemPerks[i].Value, b.ItemPerks[i].Value) << i;
        }
    }

    // Opens the re-perk tab and lets the perk rows bind.
    void OpenReperk()
    {
        Open();
        Tab("Reperk");
        engine.Step();
        // A failed assertion here ends only this helper, not the calling test. The step before it
        // matters because the tests go on to press entries of PerkTooltips.
        ASSERT_TRUE(screen->PerkRowsBound());
    }
    // Presses perk row `i` of the main panel.
    void PressPerkRow(std::size_t i) { screen->PerkTooltips.at(i)->OnPointerDown(engine::ui::PointerEventData{}); }
    // Answers the re-perk question with yes.
    void AnswerYes()
    {
        const auto* popup = LastPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->YesAction);
        // The action is copied out before the queue is cleared, and popup is not touched after
        // that, since it points to a queue entry.
        const auto yes = popup->YesAction;
        // Clearing before the call, not after it, keeps any popup that the action itself queues.
        ModalPopupMenu::ClearQueue();
        yes();
    }
    // Perk id and roll value of each offered row, in screen order. Row 0 is the perk the slot
    // already has, and the new candidates follow it.
    std::vector<std::pair<std::int32_t, float>> Candidates() const
    {
        std::vector<std::pair<std::int32_t, float>> out;
        for (const auto& row : screen->ReperkEntries) out.emplace_back(row->Data->ItemPerkId, row->Data->RollValue);
        return out;
    }
};

TEST_F(ReforgeScreen, KeepingTheNewSideSavesExactlyThePreview)
{
    Open();
    Tab("Reforge");
    Press("Groups/Reforge/ReforgeButton");
    // Holding the shared pointer keeps the preview readable after the choice ends, even if the
    // panel is given other data by then.
    const std::shared_ptr<ItemData> preview = screen->ItemInfoPanelSecondary->Data;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(screen->CanPickReforge);
    // While the choice waits, neither the tabs nor the close button respond.
    EXPECT_FALSE(Usable("CloseButton"));
    for (const char* tab : {"Tabs/Powerup", "Tabs/Reperk", "Tabs/Artifact"}) EXPECT_FALSE(Usable(tab)) << tab;
    EXPECT_FALSE(Usable("Groups/Reforge/SelectReforgeButton")) << "nothing picked yet";

    Pick(screen->ItemInfoPanelMain.get());
    // Before the double colon, name lookup skips functions, so this is the enum alias at the top,
    // while the plain call above reaches the fixture's helper of the same name.
    EXPECT_EQ(screen->ReforgePickSelection, Pick::Before);
    EXPECT_TRUE(screen->ItemInfoPanelMain->SelectionBorder->activeSelf());
    // A second pick replaces the first: the selection moves from Before to After, and the border
    // leaves the main panel.
    Pick(screen->ItemInfoPanelSecondary.get());
    EXPECT_EQ(screen->ReforgePickSelection, Pick::After);
    EXPECT_FALSE(screen->ItemInfoPanelMain->SelectionBorder->activeSelf());
    EXPECT_TRUE(screen->ItemInfoPanelSecondary->SelectionBorder->activeSelf());

    Press("Groups/Reforge/SelectReforgeButton");
    const ItemData saved = Stored();
    ExpectSameRolls(saved, *preview);
    EXPECT_EQ(saved.AmountReforged, 1);
    // Keeping the new side stores -1, an index that matches no perk row.
    EXPECT_EQ(saved.ReperkIndex, -1);
    EXPECT_EQ(Save().ReforgeToken().GetValue(), 2);
    EXPECT_TRUE(Usable("CloseButton"));
    EXPECT_TRUE(Usable("Tabs/Powerup"));
    EXPECT_FALSE(screen->CanPickReforge);
    // The event parameter is checked for null first because the next line dereferences it. That
    // line also needs the parameter to hold a string, or std::get throws.
    ASSERT_NE(services.Parameter("game_reforge_item", "reforge_pick_selection"), nullptr);
    EXPECT_EQ(std::get<std::string>(*services.Parameter("game_reforge_item", "reforge_pick_selection")), "After");
}

TEST_F(ReforgeScreen, KeepingTheOldSideCountsTheReforgeAndTheNextPreviewDiffers)
{
    Open();
    Tab("Reforge");
    const ItemData before = Stored();
    Press("Groups/Reforge/ReforgeButton");
    // Copied by value, because the second reforge below puts another preview into the same panel.
    const ItemData first = *screen->ItemInfoPanelSecondary->Data;
    Pick(screen->ItemInfoPanelMain.get());
    Press("Groups/Reforge/SelectReforgeButton");
    ExpectSameRolls(Stored(), before);
    // The old rolls stay, yet the count goes from 0 to 1 and a token is spent. The next seed is
    // therefore 1234 x 2 = 2468 instead of 1234 x 1, so declining cannot bring the same offer
    // back.
    EXPECT_EQ(Stored().AmountReforged, 1);
    EXPECT_EQ(Save().ReforgeToken().GetValue(), 2);

    Press("Groups/Reforge/ReforgeButton");
    const ItemData second = *screen->ItemInfoPanelSecondary->Data;
    // Either the sub stats or the perk ids must differ. A change in perk values alone would not
    // satisfy this check.
    EXPECT_FALSE(first.SubStats == second.SubStats && PerkIds(first) == PerkIds(second))
        << "the seed grows with the reforge count";
}

TEST_F(ReforgeScreen, WithoutATokenTheReforgeIsRefused)
{
    user->ReforgeToken = 0;
    // The empty token count is stored before the screen opens, so the button is already disabled
    // when the tab is first shown.
    userTable->SaveData(user);
    Open();
    Tab("Reforge");
    EXPECT_FALSE(Usable("Groups/Reforge/ReforgeButton"));
    // Calling the handler directly goes around the disabled button and shows that the handler
    // checks the tokens itself.
    screen->ReforgeClicked();
    ASSERT_NE(LastPopup(), nullptr);
    EXPECT_EQ(LastPopup()->Description, std::optional<std::string>("Not enough resources to reforge equipment."));
    EXPECT_FALSE(screen->CanPickReforge);
}

TEST_F(ReforgeScreen, ThePreviewOfAStoredItemIsTheSameAfterARestart)
{
    Open();
    Tab("Reforge");
    Press("Groups/Reforge/ReforgeButton");
    const ItemData shown = *screen->ItemInfoPanelSecondary->Data;
    // A restart in the middle of the choice: a new screen on the stored item.
    NewScreen();
    Open();
    Tab("Reforge");
    Press("Groups/Reforge/ReforgeButton");
    // The first preview was never decided, so the stored reforge count is still 0 and both screens
    // roll from seed 1234 x 1. A count stored as early as the preview would break this.
    ExpectSameRolls(*screen->ItemInfoPanelSecondary->Data, shown);
    Pick(screen->ItemInfoPanelSecondary.get());
    Press("Groups/Reforge/SelectReforgeButton");
    ExpectSameRolls(Stored(), shown);
}

TEST_F(ReforgeScreen, SeedsOfLargeInstanceIdsWrapInThirtyTwoBits)
{
    struct Case {
        std::int32_t uid, count;
    };
    // The seed is the id times the count plus one, kept to 32 bits. 2147483647 x 2 wraps to -2,
    // 1500000000 x 8 wraps to -884901888, -5 x 3 is -15, and 1234 x 1 stays 1234.
    const Case cases[] = {{2147483647, 1}, {1'500'000'000, 7}, {-5, 2}, {1234, 0}};
    for (const Case& c : cases) {
        ItemData probe = MakeItem(c.uid);
        probe.AmountReforged = c.count;
        // Both counters get the same value, so one expected number serves the reforge seed and the
        // re-perk seed.
        probe.AmountReperked = c.count;
        // The product is taken in unsigned arithmetic, where wrapping is defined; overflow of a
        // signed product would be undefined behaviour.
        const auto expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.uid) * (static_cast<std::uint32_t>(c.count) + 1u));
        EXPECT_EQ(probe.ReforgeSeed(), expected) << c.uid;
        EXPECT_EQ(ReperkSeed(probe), expected) << c.uid;
    }
    // A large id still previews what it stores.
    Own({MakeHelmet(2147483000, 10)});
    Open();
    Tab("Reforge");
    Press("Groups/Reforge/ReforgeButton");
    const ItemData shown = *screen->ItemInfoPanelSecondary->Data;
    Pick(screen->ItemInfoPanelSecondary.get());
    Press("Groups/Reforge/SelectReforgeButton");
    ExpectSameRolls(Stored(), shown);
}

TEST_F(ReforgeScreen, AReperkOffersTheCurrentPerkAndTwoSeededCandidatesAndSavesThePick)
{
    OpenReperk();
    EXPECT_EQ(screen->PerkTooltips.size(), 2u);
    EXPECT_TRUE(Shown("Groups/Reperk/SelectReperkText"));
    EXPECT_FALSE(Usable("Groups/Reperk/ReperkGroup/ReperkButton")) << "no perk picked yet";
    PressPerkRow(1);
    EXPECT_TRUE(Usable("Groups/Reperk/ReperkGroup/ReperkButton"));
    // Read before the re-perk, because the confirmed pick overwrites this slot.
    const std::int32_t current = Stored().ItemPerks[1].Key;
    Press("Groups/Reperk/ReperkGroup/ReperkButton");
    ASSERT_NE(LastPopup(), nullptr);
    EXPECT_EQ(LastPopup()->Title, std::optional<std::string>("Reperk Item"));
    // Slots are counted from 1 in the text and from 0 in the code, so row 1 reads as slot 2.
    EXPECT_EQ(LastPopup()->YesText, std::optional<std::string>("Reperk Slot 2"));
    AnswerYes();
    const auto offered = Candidates();
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].first, current);
    // The loop skips row 0, which is the current perk. With two slots, slot 0 is the only other
    // one whose perk has to be kept out.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NE(offered[i].first, Stored().ItemPerks[0].Key) << "another slot's perk is never offered";
    }
    EXPECT_FALSE(Usable("CloseButton"));
    EXPECT_FALSE(Usable("Tabs/Powerup"));

    // The same stored item offers the same candidates again (a restart).
    ItemData copy = Stored();
    // This returns only the new candidates, so entry i here matches row i + 1 on the screen.
    // Nothing has been confirmed yet, so the stored count and with it the seed are unchanged.
    const auto again = ReperkCandidates(copy, 1);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->ItemPerkId, offered[1].first);
    EXPECT_EQ(again[0]->RollValue, offered[1].second);
    EXPECT_EQ(again[1]->ItemPerkId, offered[2].first);

    screen->ReperkEntries[2]->Button->Press();
    EXPECT_TRUE(Shown("Groups/Reperk/ConfirmReperkButton"));
    Press("Groups/Reperk/ConfirmReperkButton");
    const ItemData saved = Stored();
    EXPECT_EQ(saved.ItemPerks[1].Key, offered[2].first);
    EXPECT_EQ(saved.ItemPerks[1].Value, offered[2].second);
    // The slot is now fixed: later re-perks of this item work on slot 1 only.
    EXPECT_EQ(saved.ReperkIndex, 1);
    EXPECT_EQ(saved.AmountReperked, 1);
    EXPECT_EQ(Save().ReperkToken().GetValue(), 2);
    EXPECT_TRUE(Usable("CloseButton"));
}

TEST_F(ReforgeScreen, ARePerkedItemOffersOnlyItsFixedSlotAndKeepingThePerkStillCounts)
{
    ItemData fixed = MakeHelmet(1234, 10);
    fixed.ReperkIndex = 0;
    fixed.AmountReperked = 1;
    Own({fixed});
    OpenReperk();
    EXPECT_FALSE(screen->CanPickPerk);
    EXPECT_TRUE(screen->PerkTooltips[0]->gameObject()->activeSelf());
    EXPECT_FALSE(screen->PerkTooltips[1]->gameObject()->activeSelf());
    // The fixed slot is selected without any row being pressed, which is why the re-perk button
    // can be pressed straight away below.
    EXPECT_EQ(screen->SelectedReperkItemPerkAction->ItemPerkId, fixed.ItemPerks[0].Key);
    EXPECT_EQ(screen->PerkTooltips[0]->Border->color().g, 0.92156863f) << "the fixed slot is marked yellow";
    Press("Groups/Reperk/ReperkGroup/ReperkButton");
    ASSERT_NE(LastPopup(), nullptr);
    EXPECT_NE(LastPopup()->Description->find("again"), std::string::npos) << "the locked-slot text";
    AnswerYes();
    // Row 0 is the current perk. Picking it leaves the key as it was, but the count still goes
    // from 1 to 2 and a token is spent.
    screen->ReperkEntries[0]->Button->Press();
    Press("Groups/Reperk/ConfirmReperkButton");
    EXPECT_EQ(Stored().ItemPerks[0].Key, fixed.ItemPerks[0].Key);
    EXPECT_EQ(Stored().AmountReperked, 2);
    EXPECT_EQ(Save().ReperkToken().GetValue(), 2);
}

// The question's texts are the crafting design data's localized texts, each
// with its own placeholders; an id without a loaded text keeps the screen's own.
TEST_F(ReforgeScreen, TheReperkQuestionIsTheCraftingDataTextOfAFirstOrALaterReperk)
{
    auto* localization = engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    LocalizationManager::LanguagePack english;
    // Both texts contain both placeholder spellings, which shows the one each question fills: the
    // first re-perk replaces :SLOT:, a later one replaces {SLOT}, and the other spelling stays as
    // written.
    english.Texts = {{"reperk.new", "First: slot :SLOT:, {SLOT}"}, {"reperk.locked", "Again: slot {SLOT}, :SLOT:"}};
    localization->SetLanguagePacks({{VelkoLanguages::English, english}});
    const std::shared_ptr<CraftManagerData> craft = GameDataManager::RuntimeInstance()->CraftManager();
    ASSERT_NE(craft, nullptr);
    craft->ReperkTextNewLocalized = VelkoLocalizationId("reperk.new");
    craft->ReperkTextLockedLocalized = VelkoLocalizationId("reperk.locked");

    struct Case {
        const char* what;
        std::optional<std::int32_t> fixedSlot;
        std::string expected;
    };
    const Case cases[] = {
        {"a first re-perk", std::nullopt, "First: slot 2, {SLOT}"},
        {"a later re-perk", 0, "Again: slot 1, :SLOT:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemData item = MakeHelmet(1234, 10);
        item.ReperkIndex = c.fixedSlot;
        // The count agrees with the slot: an item with a fixed slot has been re-perked once, one
        // without has not.
        item.AmountReperked = c.fixedSlot ? 1 : 0;
        Own({item});
        ModalPopupMenu::ClearQueue();
        NewScreen();
        OpenReperk();
        // Only a first re-perk needs a row press. Row 1 gives slot 2 in the text, while the fixed
        // slot 0 gives slot 1.
        if (!c.fixedSlot) PressPerkRow(1);
        Press("Groups/Reperk/ReperkGroup/ReperkButton");
        ASSERT_NE(LastPopup(), nullptr);
        EXPECT_EQ(LastPopup()->Description, std::optional<std::string>(c.expected));
        ModalPopupMenu::ClearQueue();
    }
}

TEST_F(ReforgeScreen, AStoredReperkSlotPastThePerkRowsFixesNoSlot)
{
    ItemData broken = MakeHelmet(1234, 10);
    broken.ReperkIndex = 7;
    Own({broken});
    // The capture has to exist before the tab opens, because the warning is logged while opening
    // it.
    engine::LogCapture log;
    OpenReperk();
    EXPECT_EQ(log.Count(engine::LogType::Warning, "re-perk slot 7"), 1);
    // An index of 7 on an item with two perks is treated like no fixed slot: the player may choose
    // freely, nothing is preselected and both rows stay visible.
    EXPECT_TRUE(screen->CanPickPerk);
    EXPECT_EQ(screen->SelectedReperkItemPerkAction, nullptr);
    for (const auto& row : screen->PerkTooltips) EXPECT_TRUE(row->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Valdrenn::testing
