// The hero upgrade and awaken screen pressed like a player: the attribute an
// assigned skin shows, which controls show by the record's state, the star
// attempt (its description and price, success and failure with the chance
// source scripted, not enough tokens, the attempts never offered, the busy
// state), awakening at and below the kill count, the colour change (paid,
// refused), the conversion, the skin outside the catalogue, the hunter
// screen hidden and shown again, the model dressed back on close, and the
// scene made once.
#include "screens/hero/tests/HeroAwakenFixture.h"

#include "app/AsyncResultData.h"
#include "battle/VelkoMapExporter.h"
#include "dimensions/ui/HunterScreens.h"
#include "framework/tests/LoggerTestSupport.h"
#include "items/ui/SkinSocketPanel.h"
#include "online/AnalyticsManager.h"
#include "platform/services/AnalyticsEvents.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/GraphicFlip.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Feedback.h"
#include "platform/media/ParticleSystem.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "combat/hero/Hero.h"
#include "screens/hero/ui/HeroUpgradeMapVisual.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/GameLockButton.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using A = UnitAttributeType;
// The two star glyphs are written as escapes, so the comparisons don't depend on the source file's
// encoding. Empty stands for a level of zero in an attempt's description. Filled is used from the
// first star on.
const std::string Filled = "\u2605", Empty = "\u2606";

// Adds record helpers to the shared fixture. Tests that loop over cases follow one cycle:
// ResetRecords, Record, open the screen, check, Close. Without the reset and the close, a case
// would start with the record and the screen object of the case before it.
class HeroAwakenTest : public HeroAwakenFixture {
protected:
    // Looks the record up afresh on each call, so a check after a button press reads the present
    // state. A missing record fails the test and yields a default record. The caller can then go
    // on reading fields without following a null pointer.
    const UserSkinData& Stored(std::int32_t skin) const
    {
        const UserSkinData* record = StoredRecord(skin);
        EXPECT_NE(record, nullptr);
        static const UserSkinData none;
        return record != nullptr ? *record : none;
    }
    // Drops the whole record list instead of emptying it, so a case that adds no record runs with
    // no list at all. The user is written back through the table, as the tests do after their
    // other direct changes to it.
    void ResetRecords()
    {
        user->UserSkinDatas.reset();
        userTable->SaveData(user);
    }
    // Destroys the screen at once and clears the pointer, so a second call does nothing. Pointers
    // taken from the old screen, such as slots or the lock button, must not be used afterwards.
    void Close()
    {
        if (object != nullptr) engine::Object::DestroyImmediate(object);
        object = nullptr;
    }
};

// None and Neutral both fall back to Red, while Red, Green and Blue are kept as given. The
// screen's selected attribute and the one worn by the model are checked together, because a
// refresh has to bring both to the same value.
TEST_F(HeroAwakenTest, AnAssignedSkinShowsRedUnlessAHigherColourIsGiven)
{
    Open(0);
    const std::pair<A, A> cases[] = {{A::None, A::Red}, {A::Neutral, A::Red}, {A::Red, A::Red}, {A::Green, A::Green},
        {A::Blue, A::Blue}};
    for (auto [given, shown] : cases) {
        screen->AssignHero(model, Skin(3), given, true);
        EXPECT_EQ(screen->SelectedAttribute, shown);
        EXPECT_EQ(model->CurrentSkinAttribute(), shown) << "the model is dressed on a refresh";
    }
    // The loop left the model in skin 3. Assigning skin 2 with the refresh flag off must not touch
    // it, so the check expects the skin of the last loop case and not the one just passed.
    screen->AssignHero(model, Skin(2), A::Blue, false);
    EXPECT_EQ(model->CurrentSkin(), Skin(3)) << "no refresh: the model is left as it is";
    EXPECT_TRUE(screen->ReportAnalytics());
}

// Each row sets up one record state and lists which controls must be visible. The rows come in
// pairs that differ in one thing, such as the colour pressed or the sign of the copy count, so a
// failing row points to the condition that broke.
TEST_F(HeroAwakenTest, TheControlsFollowTheRecordsState)
{
    struct Case {
        const char* name;
        std::int32_t skin;
        std::optional<A> record;  // none: no record of the skin
        std::int32_t pulled;  // copies not yet converted
        std::optional<A> press;   // an attribute button pressed after opening
        // The flags stand in the order in which the loop checks them. Reading the two neutral
        // rows: with nothing pressed all six are hidden, and pressing Red brings up the awaken
        // root, the awaken button and the socket panel, but not the star attempt, which needs a
        // record already in that colour.
        bool awakenRoot, awaken, change, convert, tryUpgrade, socketMain;
    } cases[] = {
        {"no record", 0, std::nullopt, 0, std::nullopt, false, false, false, false, false, true},
        {"neutral", 2, A::Neutral, 0, std::nullopt, false, false, false, false, false, false},
        {"neutral, red shown", 2, A::Neutral, 0, A::Red, true, true, false, false, false, true},
        {"awakened", 2, A::Red, 0, std::nullopt, true, false, false, false, true, true},
        {"awakened, green shown", 2, A::Red, 0, A::Green, true, false, true, false, false, true},
        {"duplicates", 2, A::Red, 3, std::nullopt, true, false, false, true, true, true},
        {"more converted than pulled", 2, A::Red, -2, std::nullopt, true, false, false, false, true, true},
        {"not owned", 1, A::Neutral, 0, A::Red, true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRecords();
        // One signed number fills two counters. 3 becomes three pulled and none converted, so
        // conversion is offered. -2 becomes none pulled and two converted, a negative remainder
        // for which the convert button must stay hidden.
        if (c.record) Record(c.skin, *c.record, 0, std::max(c.pulled, 0), std::max(-c.pulled, 0));
        // No colour is passed in, so what shows comes from the record and from the optional press
        // on the next line.
        Open(c.skin, A::None);
        if (c.press) screen->OnAttributeClicked(*c.press);
        EXPECT_EQ(Shown("AwakenRoot"), c.awakenRoot);
        EXPECT_EQ(Shown("ButtonRoot/AwakenButton"), c.awaken);
        EXPECT_EQ(Shown("ButtonRoot/ChangeAttributeButton"), c.change);
        EXPECT_EQ(Shown("ButtonRoot/ConvertButton"), c.convert);
        EXPECT_EQ(Shown("SkinSocketMain/TryUpgradeButton"), c.tryUpgrade);
        EXPECT_EQ(Shown("SkinSocketMain"), c.socketMain);
        EXPECT_EQ(screen->NameText->text(), "Skin " + std::to_string(c.skin));
        Close();
    }
}

// A skin index missing from the catalogue has no name to show and nothing that could be bought or
// upgraded. The test then goes back to a known skin, since hiding the button root must not outlast
// the unknown one.
TEST_F(HeroAwakenTest, ASkinOutsideTheCatalogueShowsQuestionMarksWithoutActions)
{
    Open(2);
    auto stranger = std::make_shared<SkinData>();
    stranger->SkinIndex = 42;
    screen->AssignHero(model, stranger, A::Red, true);
    EXPECT_EQ(screen->NameText->text(), "??");
    EXPECT_FALSE(Shown("ButtonRoot"));
    EXPECT_FALSE(Shown("FocusRoot/FocusText"));

    // The slot's click event is raised with the slot itself as its argument, which takes the path
    // of a player choosing another skin from the list. That path has to switch the buttons on
    // again, not just set the name.
    VelkoSkinSlot* known = screen->SlotOf(2);
    known->OnClick().Invoke(known);
    EXPECT_EQ(screen->NameText->text(), "Skin 2");
    EXPECT_TRUE(Shown("ButtonRoot")) << "a catalogue skin brings the buttons back";
}

// Each star takes 100 experience and the price is what is missing to the next one. 130 is one star
// with 30 inside, so 70 is asked. 200 is exactly two stars with nothing inside, so the full 100 is
// asked. The percentage belongs to the star aimed at, not to the one held.
TEST_F(HeroAwakenTest, TheAttemptIsPricedAtWhatIsMissingAndNamesItsStars)
{
    struct Case {
        std::int32_t experience;
        std::int32_t price;
        std::string description;
    } cases[] = {
        {0, 100, "100% 0<color=yellow>" + Empty + "</color> -> 1<color=yellow>" + Filled + "</color>"},
        {130, 70, "35% 1<color=yellow>" + Filled + "</color> -> 2<color=yellow>" + Filled + "</color>"},
        {200, 100, "10% 2<color=yellow>" + Filled + "</color> -> 3<color=yellow>" + Filled + "</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.experience);
        ResetRecords();
        Record(2, A::Red, c.experience);
        Open(2);
        Press("SkinSocketMain/TryUpgradeButton");
        ASSERT_TRUE(Popup().IsOpen());
        ASSERT_TRUE(Popup().CurrentProduct);
        EXPECT_EQ(Popup().CurrentProduct->ProductDescription, c.description);
        ASSERT_TRUE(Popup().CurrentProduct->Currency);
        // The dereferenced pointer gives typeid the dynamic type, so this fails if the price is in
        // some other currency, even one with the same value.
        EXPECT_EQ(typeid(*Popup().CurrentProduct->Currency), typeid(HeroXp));
        EXPECT_EQ(Popup().CurrentProduct->Currency->Value, c.price);
        // The placeholders must survive in the shared design product. If the texts were filled in
        // there, the second case would open with the first case's stars and chance, having nothing
        // left to replace.
        EXPECT_EQ(attempt->ProductDescription, "{Chance}% {CURRENT_STAR} -> {TARGET_STAR}") << "the design product is copied";
        ASSERT_TRUE(PressPopup("CancelButton"));
        EXPECT_EQ(Stored(2).SkinExperience, c.experience) << "cancel does nothing";
        Close();
    }
}

// A draw succeeds when it is at or below the chance: 0.35 against 35 % still wins and 0.36 loses.
// Success adds the 70 that were missing (130 + 70 = 200). Failure leaves 130, so the tokens spent
// do not turn into partial progress.
TEST_F(HeroAwakenTest, ASuccessfulAttemptReachesTheNextStarAndAFailedOneOnlySpendsTheTokens)
{
    struct Case {
        double draw;
        bool success;
        std::int32_t experience;
    } cases[] = {{0.35, true, 200}, {0.2, true, 200}, {0.36, false, 130}, {0.9, false, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        ResetRecords();
        Record(2, A::Red, 130);  // one star and 30 inside: 70 missing, 35 %
        // Adds the difference to 500 instead of a fixed sum, because the balance carries over
        // between cases. After the first attempt it stands at 430 and only 70 are added.
        Tokens().Add(500 - Tokens().GetValue());
        // The setup above has written to the tables itself. They are cleaned here so that the
        // dirty flag checked after the attempt comes from the attempt.
        CleanTables();
        Open(2);
        chance.draws = {c.draw};
        // Counted after the screen is open and just before the press, so only save requests made
        // by the attempt enter the difference.
        const int saves = Save().SaveRequestCount();
        Press("SkinSocketMain/TryUpgradeButton");
        ASSERT_TRUE(PressPopup("ConfirmButton"));
        // No frame has been stepped since the confirmation. Price, result and save request are
        // therefore settled before the animation starts, and the animation merely shows an outcome
        // that is already stored. Moving the result to the end of the animation would break these
        // checks.
        EXPECT_EQ(Tokens().GetValue(), 430) << "the price is taken on confirmation";
        EXPECT_EQ(Stored(2).SkinExperience, c.experience);
        EXPECT_TRUE(userTable->IsDirty);
        EXPECT_EQ(Save().SaveRequestCount(), saves + (c.success ? 1 : 0)) << "a success is saved at once";
        EXPECT_TRUE(screen->Busy());
        EXPECT_FALSE(screen->HeroSelectOpen) << "the skin list closes for the attempt";

        // The close button is pressed while the attempt still runs and has no effect. The screen
        // must stay until the animation is over, which StepUntilIdle then plays out.
        Press("CloseButton");
        EXPECT_TRUE(screen->IsOpen()) << "closing waits for the attempt";
        StepUntilIdle();
        EXPECT_FALSE(screen->Busy());
        EXPECT_EQ(screen->SuccessText->gameObject()->activeSelf(), c.success);
        EXPECT_EQ(screen->FailText->gameObject()->activeSelf(), !c.success);
        // The bar ends full on success and near 0.6 on failure, with some tolerance because it is
        // filled frame by frame.
        EXPECT_NEAR(screen->TryUpgradeProgressBar->fillAmount(), c.success ? 1.0f : 0.6f, 0.05f)
            << "the drawn curve filled the bar";
        EXPECT_FALSE(screen->AddExperienceFeedbacks->gameObject()->activeSelf());
        // Searches for two filled stars side by side. A single star would be found in both
        // outcomes, since the record starts with one.
        EXPECT_EQ(screen->SkinSocketMain->StarText->text().find(Filled + Filled) != std::string::npos, c.success);
        Close();
    }
}

// 69 tokens is one short of the price of 70. The purchase popup can still be confirmed and the
// refusal comes after that as a notice. The untouched draw counter shows that the balance is
// checked before the chance source is asked.
TEST_F(HeroAwakenTest, WithoutEnoughTokensNothingIsRolled)
{
    Record(2, A::Red, 130);
    Tokens().Add(69);
    Open(2);
    Press("SkinSocketMain/TryUpgradeButton");
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    const auto notice = TakePopup();
    EXPECT_EQ(notice.Title, "Error");
    EXPECT_EQ(notice.Description, "Not enough <color=yellow>Hero Tokens</color> to upgrade.");
    EXPECT_EQ(notice.OkText, "Ok");
    EXPECT_EQ(chance.used, 0);
    EXPECT_EQ(Tokens().GetValue(), 69);
    EXPECT_EQ(Stored(2).SkinExperience, 130);
    EXPECT_FALSE(screen->Busy());
}

// The click handler is called directly, so the refusal has to come from the handler and can't be
// owed to a hidden button. Two separate conditions are covered: no table entry for the next star,
// and a next star with no price.
TEST_F(HeroAwakenTest, NoAttemptIsOfferedWithoutAnEntryOrWhenTheNextStarCostsNothing)
{
    Tokens().Add(1000);
    Record(2, A::Red, 130);
    Open(2);
    // The record has one star, so the attempt aims at star 2, the entry at index 1. The other
    // entries stay, which shows that the lookup goes by the next star and not by whether the table
    // is empty.
    shop->SkinTryUpgradeDropTable->Items.erase(shop->SkinTryUpgradeDropTable->Items.begin() + 1);  // no star 2
    screen->TryUpgradeClicked();
    EXPECT_FALSE(Popup().IsOpen()) << "no entry for the next star";

    // Past the curve's last star the next need reads as 100 again: with 150
    // left over, an attempt at a fourth star would be free and repeatable.
    DesignUpgrades();
    // An entry for star 4 is added so that the missing entry can't be the reason for the refusal.
    // What is left is the price.
    shop->SkinTryUpgradeDropTable->Items.push_back(std::make_shared<VelkoCore::DropTable<std::int32_t>::Item>(4, 0.5));
    // 450 is three stars at 100 each with 150 inside. The next need of 100 less 150 is -50, so
    // nothing is missing and no price can be asked. The value is written straight into the single
    // record made above.
    user->UserSkinDatas->front().SkinExperience = 450;
    VelkoCore::testing::ScopedRecording log;
    screen->TryUpgradeClicked();
    EXPECT_FALSE(Popup().IsOpen()) << "a free attempt would be repeatable";
    // Exactly one warning tells this refusal apart from the one before. Both leave the popup
    // closed, so the closed popup alone would not show which condition was met.
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Warning, "needs no more experience"), 1);
    EXPECT_EQ(Tokens().GetValue(), 1000);
    EXPECT_EQ(chance.used, 0);
}

// The count is checked twice: by the lock on the button and again when DoAwaken runs. Calling
// DoAwaken directly gets past the lock, so the second check is tested by itself. 50 kills are
// enough, 49 are not, and a negative count is shown as 0.
TEST_F(HeroAwakenTest, AwakeningNeedsTheKillCountAndCostsNothing)
{
    struct Case {
        std::int32_t kills;
        bool awakens;
        const char* shownKills;
    } cases[] = {{-5, false, "0"}, {49, false, "49"}, {50, true, "50"}, {51, true, "51"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        ResetRecords();
        Record(2, A::Neutral);
        user->StatsTotalZombieKilled = c.kills;
        // Another skin is worn at the start, so the later check that skin 2 is selected shows a
        // real change.
        user->SelectedSkin = 0;
        userTable->SaveData(user);
        Open(2);
        screen->OnAttributeClicked(A::Red);
        GameLockButton* lock = screen->AwakenGLB.get();
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->LevelUnlock.UnlockType, c.awakens ? LevelUnlockType::None : LevelUnlockType::Locked);
        // The lock's message is built with the current count in the unlocked cases too, so it
        // doesn't depend on the lock type.
        EXPECT_EQ(lock->OverrideLockMessage(), std::string("Awaken is locked.\nRequired: ") + c.shownKills + "/50 zombie kills");
        // Anything queued while opening and pressing is dropped, so the popup taken next is the
        // one DoAwaken puts up.
        ModalPopupMenu::ClearQueue();
        screen->DoAwaken();
        const auto question = TakePopup();
        EXPECT_EQ(question.Title, "Awaken Hero");
        if (!c.awakens) {
            EXPECT_EQ(question.Description,
                std::string("Unable to awaken hero. ") + c.shownKills + "/50 zombie kills required to awaken.");
            EXPECT_EQ(Stored(2).SelectedAttribute, A::Neutral);
            Close();
            // Below the count the popup merely informs, and there is no Yes to run. The case
            // closes its own screen here because the continue skips the close at the end of the
            // loop.
            continue;
        }
        EXPECT_EQ(question.Description, "Are you sure you want to awaken to <u><color=#FF0000>Red</color></u>.");
        EXPECT_EQ(question.YesText, "Awaken");
        EXPECT_EQ(question.NoText, "No");
        // The popup data taken from the queue keeps its actions, so both answers can be tried on
        // the same question. No has to run first: after Yes the record is Red and a No that
        // wrongly changed it would not be seen.
        question.NoAction();
        EXPECT_EQ(Stored(2).SelectedAttribute, A::Neutral) << "No does nothing";
        question.YesAction();
        EXPECT_EQ(Stored(2).SelectedAttribute, A::Red);
        EXPECT_EQ(Save().UserRecord()->SelectedSkin, 2) << "the awakened skin is worn";
        EXPECT_EQ(Save().UserRecord()->StatsTotalZombieKilled, c.kills) << "no kills are used up";
        EXPECT_FALSE(Shown("ButtonRoot/AwakenButton"));
        EXPECT_TRUE(Shown("SkinSocketMain/TryUpgradeButton"));
        Close();
    }
}

// A rarity without an entry is treated as locked, not as needing zero kills. It also differs from
// a count that is too low: there a popup names the missing kills, while here none is queued
// because there is no number to name.
TEST_F(HeroAwakenTest, WithoutAKillCountForTheRarityAwakeningStaysLocked)
{
    Record(4, A::Neutral);  // a Legendary skin: no kill count
    user->StatsTotalZombieKilled = 1000;
    userTable->SaveData(user);
    Open(4);
    screen->OnAttributeClicked(A::Red);
    EXPECT_EQ(screen->AwakenGLB->LevelUnlock.UnlockType, LevelUnlockType::Locked);
    screen->DoAwaken();
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty());
    EXPECT_EQ(Stored(4).SelectedAttribute, A::Neutral);
}

// The change is paid in gold: 100 less the price of 40 leaves 60. Experience belongs to the record
// and not to a colour, so 200 still reads as two stars once the record is Green.
TEST_F(HeroAwakenTest, AColourChangeIsBoughtAndKeepsTheStars)
{
    Record(2, A::Red, 200);  // two stars
    Save().Gold().Add(100);
    int purchases = 0;
    // Counts purchase events for the colour product alone, so other purchases can't raise the
    // number. The handler writes to a local by reference and is meant for this test's duration.
    auto counted = Save().ProductPurchaseEvent.Subscribe([&purchases](ShopProductData& product) {
        if (product.ProductGuid == std::optional<std::string>("skin-colour")) ++purchases;
    });
    Open(2);
    screen->OnAttributeClicked(A::Green);
    ASSERT_TRUE(Shown("ButtonRoot/ChangeAttributeButton"));
    Press("ButtonRoot/ChangeAttributeButton");
    ASSERT_TRUE(Popup().IsOpen());
    EXPECT_EQ(Popup().CurrentProduct->ProductDescription,
        "<u><color=#FF0000>Red</color></u> to <u><color=#00FF00>Green</color></u>");
    EXPECT_EQ(recolour->ProductDescription, "{CURRENT} to {TARGET}");
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    EXPECT_EQ(Save().Gold().GetValue(), 60);
    EXPECT_EQ(Stored(2).SelectedAttribute, A::Green);
    EXPECT_EQ(Stored(2).SkinExperience, 200);
    EXPECT_EQ(Stored(2).GetLevel(A::Green), 2) << "the stars carry over to the new colour";
    EXPECT_EQ(Save().UserRecord()->SelectedSkin, 2);
    EXPECT_EQ(purchases, 1);
    EXPECT_FALSE(Shown("ButtonRoot/ChangeAttributeButton")) << "the shown colour is the record's now";
    EXPECT_EQ(model->CurrentSkinAttribute(), A::Green);
}

// Covers two refusals. With 10 gold against 40 the popup opens and confirming it leads to a
// notice. For a rarity without a colour change product the popup doesn't open at all.
TEST_F(HeroAwakenTest, AColourChangeThePlayerCannotPayChangesNothing)
{
    Record(2, A::Red, 200);
    Save().Gold().Add(10);
    Open(2);
    screen->OnAttributeClicked(A::Blue);
    Press("ButtonRoot/ChangeAttributeButton");
    ModalPopupMenu::ClearQueue();
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    EXPECT_EQ(TakePopup().Title, "Insufficient funds");
    EXPECT_EQ(Save().Gold().GetValue(), 10);
    EXPECT_EQ(Stored(2).SelectedAttribute, A::Red);

    Close();
    ResetRecords();
    Record(0, A::Red);  // a Common skin: no colour change product
    Open(0);
    screen->OnAttributeClicked(A::Blue);
    // Called directly, so the missing product has to be handled inside the method and doesn't rest
    // on the button's visibility.
    screen->ChangeAttribute();
    EXPECT_FALSE(Popup().IsOpen());
}

// The balance is chosen so that the attempt uses it up: 70 less 70 is 0, then three copies at 30
// give 90. A conversion that overwrote the balance with one read before the attempt would end at
// 160. Converted copies rise from 1 to 4 and so match the pulled ones.
TEST_F(HeroAwakenTest, ConvertingTurnsDuplicatesIntoTokensEvenDuringAnAttempt)
{
    Record(2, A::Red, 130, 4, 1);  // three unconverted copies
    Tokens().Add(70);
    Open(2);
    chance.draws = {0.9};
    Press("SkinSocketMain/TryUpgradeButton");
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    ASSERT_TRUE(screen->Busy());
    ASSERT_TRUE(Shown("ButtonRoot/ConvertButton"));
    Press("ButtonRoot/ConvertButton");
    EXPECT_EQ(Tokens().GetValue(), 90) << "three copies at 30 tokens";
    EXPECT_EQ(Stored(2).SkinAmountConverted, 4);
    EXPECT_EQ(screen->HeroConvertExperienceText->text(), "90");
    EXPECT_FALSE(Shown("ButtonRoot/ConvertButton"));
    // Lets the attempt finish before the fixture is taken down, so its animation isn't cut off
    // halfway.
    StepUntilIdle();
}

// The first half toggles the list while the screen is idle. In the second half the attempt closes
// the list itself, and both the toggle and the colour change must be ignored until it ends. No
// draw is scripted, since nothing here depends on the outcome.
TEST_F(HeroAwakenTest, TheSkinListTogglesAndWaitsForAnAttempt)
{
    Record(2, A::Red, 130);
    Tokens().Add(70);
    Open(2);
    EXPECT_TRUE(screen->HeroSelectOpen);
    auto* flip = screen->ExpandArrowFlip.get();
    ASSERT_NE(flip, nullptr);
    EXPECT_FALSE(flip->horizontal);
    Press("ExpandCollapseHeroSlotButton");
    EXPECT_FALSE(screen->HeroSelectOpen);
    EXPECT_TRUE(flip->horizontal) << "the arrow flips while the list is closed";
    Press("ExpandCollapseHeroSlotButton");
    EXPECT_TRUE(screen->HeroSelectOpen);

    Press("SkinSocketMain/TryUpgradeButton");
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    Press("ExpandCollapseHeroSlotButton");
    EXPECT_FALSE(screen->HeroSelectOpen) << "busy: the toggle does nothing";
    screen->OnAttributeClicked(A::Green);
    screen->ChangeAttribute();
    EXPECT_FALSE(Popup().IsOpen()) << "busy: no colour change";
    StepUntilIdle();
}

// The equipped skin 3 in Blue differs from the previewed skin 2, so the model's look tells which
// of them it wears. Opening takes over from the hunter screen and remembers it. Closing shows that
// screen again and dresses the model from the stored selection.
TEST_F(HeroAwakenTest, TheHunterScreenIsHiddenWhileOpenAndShownAgainOnClose)
{
    user->SelectedSkin = 3;
    Record(3, A::Blue);
    userTable->SaveData(user);
    engine::GameObject* hunterObject = engine::Object::Instantiate(HunterInteractionMenuTemplate());
    hunterObject->SetActive(false);
    auto* hunter = hunterObject->GetComponent<HunterInteractionMenu>();
    // The menu is set up while its object is inactive and shown afterwards. It has to be open
    // before the upgrade screen opens, as that is what makes FromHunter true.
    hunter->InternalInit();
    hunter->Show();
    ASSERT_TRUE(hunter->IsOpen());

    Open(2);
    EXPECT_TRUE(screen->FromHunter());
    EXPECT_FALSE(screen->FromAppearance());
    EXPECT_FALSE(hunter->IsOpen());
    EXPECT_EQ(model->CurrentSkin(), Skin(2));
    Press("CloseButton");
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(hunter->IsOpen());
    EXPECT_EQ(model->CurrentSkin(), Skin(3)) << "the model wears the equipped skin again";
    EXPECT_EQ(model->CurrentSkinAttribute(), A::Blue);
    // The fixture's object pointer doesn't refer to this one, so it is destroyed by hand.
    engine::Object::DestroyImmediate(hunterObject);
}

// The event recorder is shared by the whole process, so it is reset before and after. The two
// managers get one step to start before the screen opens. Events of other menus are filtered out
// by name, and the comparison covers order as well as content: one show, then one hide.
TEST_F(HeroAwakenTest, OpeningAndClosingAreReportedAsScreenEvents)
{
    auto& analytics = engine::services::RecordingAnalyticsEvents::Default();
    analytics.Reset();
    engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
    engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    engine.Step();
    Open(0);
    Press("CloseButton");
    std::vector<std::string> names;
    for (const auto& sent : analytics.events) {
        if (sent.parameters.value("menu_name", "") == "HeroAwakenUI") names.push_back(sent.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"menu_show", "menu_hide"}));
    analytics.Reset();
}

// Nothing is reopened or stepped between the two checks, so the label has to follow the balance
// through a change notification.
TEST_F(HeroAwakenTest, TokensShownFollowTheBalance)
{
    Open(0);
    EXPECT_EQ(screen->HeroConvertExperienceText->text(), "0");
    Tokens().Add(25);
    EXPECT_EQ(screen->HeroConvertExperienceText->text(), "25");
}

// Three things could leave a second scene behind: the catalog's hook running again, an instance
// arriving late, and the screen being shown again. After the first two the number of
// HeroUpgradeMapVisual objects in the world must still be one, and after the last the instance
// must be the same as before.
TEST_F(HeroAwakenTest, TheSceneIsMadeOnceAndClearedOnClose)
{
    // The scene's templates are registered before the screen is built and initialised, so its
    // asset reference can be resolved in the frames that follow.
    RegisterHeroUpgradeSceneTemplates();
    object = engine::Object::Instantiate(HeroAwakenUITemplate());
    object->SetActive(false);
    screen = object->GetComponent<HeroAwakenUI>();
    ASSERT_TRUE(screen->VisualAssetReference);
    screen->InternalInit();
    engine.StepFrames(5);
    Open(2, A::Red, false);
    engine.StepFrames(10);
    ASSERT_NE(screen->SceneInstance(), nullptr);
    EXPECT_EQ(screen->SceneInstance()->transform()->parent(), screen->VisualTransform.get());
    EXPECT_NE(screen->MapExporter(), nullptr);
    EXPECT_NE(screen->MapVisual(), nullptr);
    EXPECT_EQ(engine::Object::FindObjectsOfType<HeroUpgradeMapVisual>().size(), 1u);

    // The remote stage completes: the catalog's hook runs a second time.
    auto result = std::make_shared<AsyncResultData>();
    assets->StartCoroutine(assets->LoadAddressables(true, result));
    engine.StepFrames(20);
    EXPECT_TRUE(assets->RemoteInitialized());
    EXPECT_EQ(engine::Object::FindObjectsOfType<HeroUpgradeMapVisual>().size(), 1u) << "one scene, not one per stage";

    // An instance that arrives anyway is released.
    engine::GameObject* stray = engine::Object::Instantiate(HeroUpgradeSceneTemplate());
    // Hands over an instance while the screen already holds one. The frames stepped afterwards
    // give the release time to take effect before the objects are counted.
    screen->VisualArrived(stray);
    engine.StepFrames(2);
    EXPECT_EQ(engine::Object::FindObjectsOfType<HeroUpgradeMapVisual>().size(), 1u);

    // The pointer is kept from before the close for comparison. Closing unloads the contents but
    // keeps the instance, so showing the screen again fills the old scene instead of making
    // another.
    engine::GameObject* scene = screen->SceneInstance();
    screen->Hide();
    engine.StepFrames(2);
    EXPECT_FALSE(screen->VisualTransform->gameObject()->activeSelf());
    EXPECT_FALSE(screen->MapVisual()->AssetLoaded()) << "closing clears the scene's contents";
    screen->Show();
    engine.StepFrames(10);
    EXPECT_EQ(screen->SceneInstance(), scene) << "the instance stays under the screen";
    EXPECT_TRUE(screen->MapVisual()->AssetLoaded());
}


// The scripted draw of 0.9 fails at 35 %, so the success effect seen at the end can't come from a
// success. Red is the colour shown, and Green and Blue serve as the counterchecks that one
// colour's effects don't switch on another's.
TEST_F(HeroAwakenTest, AnAttemptPlaysItsEffectsInTheSceneAndEndsWithTheColoursSuccessEffectEvenWhenItFails)
{
    RegisterHeroUpgradeSceneTemplates();
    Record(2, A::Red, 130);
    Tokens().Add(70);
    object = engine::Object::Instantiate(HeroAwakenUITemplate());
    object->SetActive(false);
    screen = object->GetComponent<HeroAwakenUI>();
    screen->InternalInit();
    engine.StepFrames(5);
    Open(2, A::Red, false);
    engine.StepFrames(10);
    HeroUpgradeMapVisual* visual = screen->MapVisual();
    ASSERT_NE(visual, nullptr);
    // A missing effect counts as inactive. A negative check would therefore pass without the
    // effect, which is why Red's static effect is first required to exist.
    auto active = [](engine::ParticleSystem* effect) { return effect != nullptr && effect->gameObject()->activeSelf(); };
    ASSERT_NE(visual->StaticEffect(A::Red), nullptr);
    // Effects arrive switched off; the next redraw shows the colour's one.
    screen->OnAttributeClicked(A::Red);
    EXPECT_TRUE(active(visual->StaticEffect(A::Red))) << "the shown colour's static effect";
    EXPECT_FALSE(active(visual->StaticEffect(A::Blue)));

    chance.draws = {0.9};
    Press("SkinSocketMain/TryUpgradeButton");
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    // Two frames let the animation start. The electricity must be seen while the attempt is still
    // running, as it is switched off by the end.
    engine.StepFrames(2);
    engine::Transform* sparks = visual->ElectricityTransform.get();
    ASSERT_TRUE(sparks != nullptr && sparks->childCount() == 2);
    EXPECT_TRUE(sparks->GetChild(0)->gameObject()->activeSelf()) << "the electricity runs while the attempt animates";
    StepUntilIdle();
    EXPECT_EQ(Stored(2).SkinExperience, 130) << "the attempt failed";
    EXPECT_TRUE(active(visual->SuccessEffect(A::Red))) << "a failure ends with the success effect too";
    EXPECT_FALSE(active(visual->SuccessEffect(A::Green)));
    EXPECT_FALSE(sparks->GetChild(0)->gameObject()->activeSelf()) << "and the electricity stops";
}

}  // namespace
}  // namespace Valdrenn::testing
