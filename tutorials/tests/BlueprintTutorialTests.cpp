// The blueprint tutorial on the real summon screen against the dev server:
// the common row and the open button pressed like a player, the summon
// waited for, and the crafting tutorial queued only when it can trigger.
// HasEnoughCurrencyX1 over the chest costs.
#include "screens/shop/tests/SummonScreenFixture.h"

#include "items/CurrencyKinds.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "tutorials/ui/BlueprintTutorial.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "tutorials/ui/TutorialTemplates.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAre;

// Stands in for the crafting tutorial: unregistered, so its class name is
// its C++ name; it triggers as its test says.
class CraftTutorial final : public MenuTutorial {
public:
    // The override returns this flag alone, so neither chapter nor completion decides whether the
    // tutorial can be queued; the test sets it before each run.
    bool triggers = true;
    bool CanTrigger() const override { return triggers; }
};

class BlueprintTutorialTest : public SummonScreenFixture {
protected:
    void SetUp() override
    {
        SummonScreenFixture::SetUp();
        engine::GameObject* host = engine::GameObject::Create("TutorialManager");
        tutorials = host->AddComponent<TutorialManager>();
        overlay = &BuildTutorialOverlay(*host);
        // StopActiveTutorial hides the step through ITutorialScreens, and this hook passes the
        // call on to the real overlay, which would otherwise keep its step.
        screens.onHideStep = [this] { overlay->HideStep(); };
        blueprint = std::make_shared<BlueprintTutorial>();
        for (const char* id : {"OpenAirDrop", "SelectKey", "OpenChest"}) {
            blueprint->TutorialData.emplace_back(id, TutorialHelperData{});
        }
        // The tutorial's summon gives its own rewards in place of a chest roll.
        blueprint->SummonItems = {std::make_shared<Gold>(5)};
        next = std::make_shared<CraftTutorial>();
        // StartHubTutorialAfter searches HubTutorials by class name, so the follow-up has to be
        // listed here beside the blueprint tutorial.
        manager->TutorialManager()->HubTutorials = {blueprint, next};
        // One key for each of the two passes of the summon test; each pass spends one.
        Keys<CommonKey>().Add(2);
        screen->Show();
    }
    void TearDown() override
    {
        // The run routine lives on the game manager's object, so it is stopped before the fixture
        // is torn down. The pointer is still null when SetUp ended before the manager was added.
        if (tutorials != nullptr) tutorials->StopActiveTutorial();
        SummonScreenFixture::TearDown();
    }
    void ExpectStep(const engine::Ref<engine::ui::Button>& button)
    {
        // The handle is checked first because the wait reads its game object on every frame.
        ASSERT_TRUE(button);
        ASSERT_TRUE(StepFramesUntil([&] { return overlay->ActiveTarget() == button->gameObject(); }, 600));
    }
    // Gives a borrowed pointer to the screen's own entry, or null when no row has that type; empty
    // entries are skipped.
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
    std::shared_ptr<BlueprintTutorial> blueprint;
    std::shared_ptr<CraftTutorial> next;
};

TEST_F(BlueprintTutorialTest, ThePlayerSummonsACommonChestThenTheCraftingTutorialIsQueuedWhenItTriggers)
{
    for (const bool craftTriggers : {true, false}) {
        SCOPED_TRACE(craftTriggers ? "crafting offered" : "crafting not offered");
        // Emptied for each pass: otherwise the second pass would find the first one's entry, and
        // the completion check would hold even if this run recorded nothing.
        Record()->CompletedTutorials = std::vector<std::string>{};
        next->triggers = craftTriggers;
        // Read anew in each pass, since the first has already spent a key: starting from 2, the
        // passes expect 1 and then 0.
        const std::int32_t keys = Keys<CommonKey>().GetValue();
        tutorials->StartTutorial(blueprint);
        SummonTypeEntry* common = Row(SummonChestType::Common);
        ASSERT_NE(common, nullptr);
        // The summon screen is open already: no "OpenAirDrop".
        ExpectStep(common->Button);
        Press(common->Button);
        ExpectStep(screen->OpenButton);
        Press(screen->OpenButton);
        // No skip during a tutorial: the sequence plays, then the rewards.
        ASSERT_TRUE(StepFramesUntil([] { return !SummonFlow::IsSummoning() || RewardsOpen(); }, 6000));
        // The wait above ends on either condition, so the reward screen is closed only if it
        // opened; the next wait then covers the rest of the summon.
        if (RewardsOpen()) Rewards()->Back();
        ASSERT_TRUE(StepFramesUntil([] { return !SummonFlow::IsSummoning(); }));
        // Compares with the blueprint tutorial instead of waiting for none, because the queued
        // crafting tutorial may already have taken its place.
        ASSERT_TRUE(StepFramesUntil([&] { return tutorials->CurrentTutorial() != blueprint; }, 600));
        // When crafting is not offered the loop uses all 30 frames, which gives a wrongly queued
        // tutorial time to show up before the check.
        for (int i = 0; i < 30 && tutorials->CurrentTutorial() != next; ++i) engine->Step();
        EXPECT_EQ(tutorials->CurrentTutorial() == next, craftTriggers);
        EXPECT_EQ(Keys<CommonKey>().GetValue(), keys - 1) << "one common key spent";
        ASSERT_TRUE(Record()->CompletedTutorials);
        EXPECT_EQ(Record()->CompletedTutorials->front(), "BlueprintTutorial");
        // After the first pass the crafting tutorial is running, and StartTutorial refuses while
        // another tutorial runs, so the second pass needs this stop.
        tutorials->StopActiveTutorial();
    }
}

TEST_F(BlueprintTutorialTest, OnePullIsAffordableWithoutACostOrWithEnoughOfTheCostsCurrency)
{
    craft->SummonChestDatas["SpikedKey"].Cost = std::make_shared<Gold>(100);
    const std::int32_t gold = Keys<Gold>().GetValue();
    // With at least 100 gold, gold / 100 is one or more and the last two rows sit on either side
    // of the limit. For example, 250 gold pays for 2 pulls at 200, while a third would need 300.
    ASSERT_GE(gold, 100);
    struct Case {
        const char* what;
        std::type_index chest;
        std::int32_t pulls;
        bool expected;
    };
    const Case cases[] = {
        {"no cost", typeid(CommonKey), 1, true},
        {"no chest data", typeid(MasterworkKey), 1, true},
        {"one pull", typeid(SpikedKey), 1, true},
        {"as many pulls as the gold pays", typeid(SpikedKey), gold / 100, true},
        {"one pull more", typeid(SpikedKey), gold / 100 + 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlueprintTutorial::HasEnoughCurrencyX1(c.chest, c.pulls), c.expected) << c.what;
    }
    // A total of -5 lies below the player's balance, so a bare comparison of balance and price
    // would accept it; the expected false shows that the sign is checked too.
    craft->SummonChestDatas["SpikedKey"].Cost = std::make_shared<Gold>(-5);
    EXPECT_FALSE(BlueprintTutorial::HasEnoughCurrencyX1(typeid(SpikedKey), 1)) << "a negative price is refused";
    // The chest refused just above becomes affordable once its entry is gone: missing data counts
    // as no cost, not as a refusal.
    craft->SummonChestDatas.clear();
    EXPECT_TRUE(BlueprintTutorial::HasEnoughCurrencyX1(typeid(SpikedKey), 1)) << "no chest data at all";
}

TEST_F(BlueprintTutorialTest, WithoutTheHubsUnlockedBlueprintButtonItNeverTriggers)
{
    // Pins the precondition: with no current hub menu there is no blueprint button to ask, and
    // CanTrigger has to answer false without one.
    ASSERT_EQ(QuestSelectMenu::Current(), nullptr);
    EXPECT_FALSE(blueprint->CanTrigger());
}

}  // namespace
}  // namespace Valdrenn::testing
