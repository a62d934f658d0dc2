// The summon intro on the real summon screen against the dev server: its
// steps pressed like a player, the spiked key given only when none is
// held, the rows made unusable only while the key is picked (also when the
// tutorial is stopped there), the repair of the starting state after the
// summon, and the inventory intro queued behind it. FixSkinPet's reward
// filter by owned pets, skins and items.
#include "screens/shop/tests/SummonScreenFixture.h"

#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomItemDrop.h"
#include "playerdata/PlayerTables.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/SummonIntroTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAre;

// Stands in for the inventory intro (its class comes later): unregistered,
// so its class name is its C++ name.
class InventoryIntroTutorial final : public MenuTutorial {};

// Drops that count the claims that reach them instead of granting anything.
template <class Base>
class CountedDrop final : public Base {
public:
    // Deriving from the real drop class keeps its type recognisable to the filter in FixSkinPet,
    // while the overridden ExpandInto adds nothing to the expansion.
    std::shared_ptr<int> claims = std::make_shared<int>(0);
    void ExpandInto(DropExpansion&, const std::shared_ptr<IDropable>&) override { ++*claims; }
};

class SummonIntro : public SummonScreenFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the manager and the screen used below belong to it.
        SummonScreenFixture::SetUp();
        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        // Passes the step's hide call on to the real overlay, so ActiveTarget becomes empty again
        // when a step ends or is stopped.
        screens.onHideStep = [this] { overlay->HideStep(); };
        intro = std::make_shared<SummonIntroTutorial>();
        for (const char* id : {"Welcome", "SelectKey", "Summon", "SummonBack"}) {
            intro->TutorialData.emplace_back(id, TutorialHelperData{});
        }
        // The tutorial's summon gives these in place of a chest roll.
        intro->SummonItems = {std::make_shared<Gold>(5)};
        next = std::make_shared<InventoryIntroTutorial>();
        design = manager->TutorialManager();
        // Writes into the manager's own record through the shared pointer. The order matters: the
        // tutorial behind the summon intro is the one expected to start after it.
        design->HubTutorials = {intro, next};
        screen->Show();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown after a failed set-up as well, so the pointer can still be
        // null. The tutorial is stopped while the screen it works on still exists.
        if (tutorials != nullptr) tutorials->StopActiveTutorial();
        SummonScreenFixture::TearDown();
    }

    // Steps until the overlay highlights `button`.
    void ExpectStep(const engine::Ref<engine::ui::Button>& button)
    {
        ASSERT_TRUE(button);
        ASSERT_TRUE(StepFramesUntil([&] { return overlay->ActiveTarget() == button->gameObject(); }, 600));
    }
    // Returns the first row of that type, or null if there is none; empty entries in the list are
    // skipped.
    SummonTypeEntry* Row(SummonChestType type) const
    {
        for (const auto& entry : screen->SummonTypeEntries) {
            if (entry && entry->ChestType == type) return entry.get();
        }
        return nullptr;
    }

    testing::RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    TutorialOverlay* overlay = nullptr;
    std::shared_ptr<SummonIntroTutorial> intro;
    std::shared_ptr<InventoryIntroTutorial> next;
    std::shared_ptr<TutorialManagerData> design;
};

// One full run in the order a player sees it: next button, spiked row, open button, rewards, close
// button. ExpectStep before each of these presses makes sure the tutorial has reached that step.
TEST_F(SummonIntro, ThePlayerPicksTheSpikedKeySummonsAndLeavesThenTheInventoryIntroIsQueued)
{
    // Start values are noted so that the final checks count differences and do not depend on what
    // the account begins with.
    const std::int32_t keys = Keys<SpikedKey>().GetValue();
    const std::int32_t gold = Keys<Gold>().GetValue();
    ASSERT_GE(keys, 1);
    tutorials->StartTutorial(intro);
    ExpectStep(screen->SummonNextButton);
    EXPECT_TRUE(screen->SummonTutorialRoot->activeSelf()) << "the introduction panel";
    EXPECT_EQ(Keys<SpikedKey>().GetValue(), keys) << "a key is held: none given";
    Press(screen->SummonNextButton);

    // The panel fades out over two seconds, then the spiked row is asked for.
    SummonTypeEntry* spiked = Row(SummonChestType::Spiked);
    SummonTypeEntry* common = Row(SummonChestType::Common);
    ASSERT_NE(spiked, nullptr);
    ASSERT_NE(common, nullptr);
    ExpectStep(spiked->Button);
    EXPECT_FALSE(screen->SummonTutorialRoot->activeSelf());
    EXPECT_FALSE(common->Button->interactable()) << "only the spiked row is usable";
    EXPECT_TRUE(spiked->Button->interactable());
    Press(spiked->Button);

    ExpectStep(screen->OpenButton);
    Press(screen->OpenButton);
    engine->Step();
    EXPECT_TRUE(common->Button->interactable()) << "every row usable again";
    // No skip during a tutorial: the sequence plays, then the rewards.
    ASSERT_TRUE(StepFramesUntil([] { return !SummonFlow::IsSummoning() || RewardsOpen(); }, 6000));
    // The rewards window holds the flow open until it is left, so it is closed here before the
    // second wait for the end of the summon.
    if (RewardsOpen()) Rewards()->Back();
    ASSERT_TRUE(StepFramesUntil([] { return !SummonFlow::IsSummoning(); }));
    EXPECT_TRUE(Record()->StarterSkinPicked) << "the summon repaired the starting state";

    ExpectStep(screen->CloseButton);
    Press(screen->CloseButton);
    ASSERT_TRUE(StepFramesUntil([&] { return tutorials->CurrentTutorial() == next; }, 600));
    ASSERT_TRUE(Record()->CompletedTutorials);
    // The inventory intro is still running at this point, so its name must not be in the list yet.
    EXPECT_THAT(*Record()->CompletedTutorials, ElementsAre("SummonIntroTutorial"));
    EXPECT_EQ(Keys<SpikedKey>().GetValue(), keys - 1);
    // One key and 100 gold are paid and 5 gold come back; starting with 1000 gold, for example,
    // the result is 905.
    EXPECT_EQ(Keys<Gold>().GetValue(), gold - 100 + 5) << "the chest's cost paid, the tutorial's own reward granted";
}

TEST_F(SummonIntro, AKeyIsGivenOnlyWhenNoneIsHeld)
{
    // Uses up exactly what is held, so the count is 0 and the tutorial's first step has to raise
    // it to 1.
    Keys<SpikedKey>().Consume(Keys<SpikedKey>().GetValue());
    ASSERT_EQ(Keys<SpikedKey>().GetValue(), 0);
    tutorials->StartTutorial(intro);
    ExpectStep(screen->SummonNextButton);
    EXPECT_EQ(Keys<SpikedKey>().GetValue(), 1);
}

TEST_F(SummonIntro, AStopWhileTheKeyIsPickedMakesEveryRowUsableAgain)
{
    tutorials->StartTutorial(intro);
    ExpectStep(screen->SummonNextButton);
    Press(screen->SummonNextButton);
    SummonTypeEntry* common = Row(SummonChestType::Common);
    ASSERT_NE(common, nullptr);
    ExpectStep(Row(SummonChestType::Spiked)->Button);
    // Confirms that the row really is locked before the stop; without this the check after it
    // would prove nothing.
    ASSERT_FALSE(common->Button->interactable());
    tutorials->StopActiveTutorial();
    EXPECT_TRUE(common->Button->interactable());
    EXPECT_EQ(overlay->ActiveTarget(), nullptr);
    // A list without a value and an empty list both count as not completed.
    EXPECT_FALSE(Record()->CompletedTutorials && !Record()->CompletedTutorials->empty()) << "cancelled, not completed";
}

TEST_F(SummonIntro, ItTriggersInChapterZeroOnly)
{
    struct Case {
        std::int32_t chapter;
        bool completed;
        bool expected;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, false, false}, Case{0, true, false}}) {
        Record()->CurrentChapter = c.chapter;
        Record()->CompletedTutorials = c.completed ? std::vector<std::string>{"SummonIntroTutorial"}
                                                   : std::vector<std::string>{};
        EXPECT_EQ(intro->CanTrigger(), c.expected) << c.chapter << " " << c.completed;
    }
}

// Claims are counted per kind of drop. No frame is stepped between the call and the checks, so the
// claims have to arrive within FixSkinPet itself.
TEST_F(SummonIntro, FixSkinPetGrantsOnlyWhatThePlayerLacks)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> pets;
        std::vector<std::int32_t> skins;
        bool inventoryEmpty;
        int petClaims;
        int skinClaims;
        int itemClaims;
    };
    // One owned pet or skin still lets the drop through and two do not: pets {1} give 1 claim, {1,
    // 2} give 0. Items depend on the inventory alone, with 2 claims when it is empty and 0 when it
    // holds something.
    const Case cases[] = {
        {"new player", {}, {}, true, 1, 1, 2},
        {"one pet, one skin", {1}, {2}, true, 1, 1, 2},
        {"two pets", {1, 2}, {2}, true, 0, 1, 2},
        {"two skins, items held", {1}, {2, 3}, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pet = std::make_shared<CountedDrop<RandomPetDrop>>();
        auto skin = std::make_shared<CountedDrop<RandomSkinDrop>>();
        auto item = std::make_shared<CountedDrop<RandomItemDrop>>();
        auto fixed = std::make_shared<CountedDrop<ItemData>>();
        // The random and the fixed item share one counter, which is why the item column says 2 and
        // not 1.
        fixed->claims = item->claims;
        auto other = std::make_shared<CountedDrop<PetXpDrop>>();
        // The empty entry at the end has to be passed over without a crash.
        design->SummonTutorialItems = {pet, skin, item, fixed, other, nullptr};
        Record()->PurchasedPets = c.pets;
        Record()->PurchasedSkins = c.skins;
        // Both flags start opposite to the expected result, so the checks below show that the call
        // changed them.
        Record()->StarterSkinPicked = false;
        Record()->RequireAutoSetTalent = true;
        const std::shared_ptr<InventorySaveData> inventory = Save().Inventory().CurrentData()->GetData(true);
        inventory->SetInventory(c.inventoryEmpty ? InventorySaveData::ItemList{}
                                                 : InventorySaveData::ItemList{ItemData{}});

        SummonIntroTutorial::FixSkinPet();
        EXPECT_EQ(*pet->claims, c.petClaims);
        EXPECT_EQ(*skin->claims, c.skinClaims);
        EXPECT_EQ(*item->claims, c.itemClaims);
        EXPECT_EQ(*other->claims, 1) << "every other entry";
        EXPECT_TRUE(Record()->StarterSkinPicked);
        EXPECT_FALSE(Record()->RequireAutoSetTalent);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
