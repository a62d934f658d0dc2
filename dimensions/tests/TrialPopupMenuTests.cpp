// The trial choice popup and the HUD's trial panel from their templates:
// which halves show by level, picking a choice (outline, colours by rolled
// rarity, the continue button), continuing and stopping, and the timer.
#include "dimensions/DimensionDescriptionLists.h"
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "dimensions/ui/TrialPopupMenu.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/DeviceClock.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Drives the trial choice popup and the HUD's trial panel without a battle or a server. The
// constructor fixes the clock, fills the design data that the choices are rolled from, and then
// creates the popup, initialises it and shows it, in that order. Each popup test hands a run to
// SetTrial, which decides the visible halves from the run's level, and then presses buttons. The
// decision is left in PlayerReady, while the run itself receives the picked parameters and
// rewards.
class TrialPopupTest : public DimensionTest {
protected:
    TrialPopupTest()
    {
        const engine::DateTime start(2026, 3, 2, 10, 0, 0, engine::DateTimeKind::Utc);  // a Monday
        // A hand-driven clock replaces the device's for as long as the scope lives, so nothing
        // read from the time changes between runs. The scope is a member and ends with the
        // fixture.
        clock = std::make_shared<engine::ManualDeviceClock>(start);
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        ::VelkoTime::CalculateTimeDifference(start);
        auto rarity = std::make_shared<VelkoCore::DropTable<Rarities>>();
        // Equal weights, so each of the three rarities can turn up on a button; the tests must not
        // expect a particular one.
        rarity->Add(Rarities::Rare, 1);
        rarity->Add(Rarities::Epic, 1);
        rarity->Add(Rarities::Legendary, 1);
        dimensions->TrialDimensionParameterRarity = rarity;
        dimensions->TrialDimensionRaritiesParamAmount = {{Rarities::Rare, 1}, {Rarities::Epic, 1}, {Rarities::Legendary, 1}};
        auto group = std::make_shared<MapParameterGroup>();
        std::vector<std::shared_ptr<MapParameters>> sets;
        // Four sets for three buttons, one more than the choices on offer.
        for (std::int32_t id = 1; id <= 4; ++id) {
            auto set = std::make_shared<MapParameters>();
            set->Id = id;
            set->MainParameter = std::make_shared<StatsBoostDimensionParameter>();
            sets.push_back(set);
        }
        group->MapParameters = sets;
        for (Rarities r : {Rarities::Rare, Rarities::Epic, Rarities::Legendary}) {
            // A chance of 100 and a range from 1 to 1 for each rarity take the luck out of how
            // many sets the group gives, whatever rarity is rolled.
            group->PickChanceByRarity[r] = 100;
            group->AmountRangeByRarity[r] = glm::ivec2(1, 1);
        }
        dimensions->MapParameterGroups = {group};
        // The last-level test relies on this limit, and the survive text and the timer test use
        // the same 45 seconds.
        dimensions->TrialMaxStage = 3;
        dimensions->TrialSurviveTimer = 45;
        configuration->Game->RarityColors = std::map<Rarities, Color>{
            {Rarities::Rare, Color(0, 0, 1, 1)}, {Rarities::Epic, Color(1, 0, 1, 1)}, {Rarities::Legendary, Color(1, 1, 0, 1)}};
        trial = std::make_shared<TrialData>();
        trial->TrialExtraRewards[0] = {std::make_shared<Gold>(10)};

        object = engine::Object::Instantiate(TrialPopupMenuTemplate(3));
        // Kept hidden until its initialisation is done; Show then opens it.
        object->SetActive(false);
        popup = object->GetComponent<TrialPopupMenu>();
        popup->InternalInit();
        popup->Show();
    }

    // An empty reference counts as not active, so a half missing from the template reads the same
    // as a hidden one.
    static bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
    bool Outlined(int i) { return popup->PlayerChoiceButtons[i]->transform()->Find("Outline")->gameObject()->activeSelf(); }

    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    std::shared_ptr<TrialData> trial;
    engine::GameObject* object = nullptr;
    TrialPopupMenu* popup = nullptr;
};

TEST_F(TrialPopupTest, AtTheFirstLevelAPickedChoiceIsNeededToContinue)
{
    auto run = std::make_shared<UserTrialData>(trial);
    popup->SetTrial(run);
    ASSERT_EQ(popup->PlayerChoiceButtons.size(), 3u);
    EXPECT_FALSE(Active(popup->LeftPanel)) << "nothing cleared yet: no left half, no stop";
    EXPECT_TRUE(Active(popup->RightPanel));
    // A new run starts at level 0, and the right half describes the level to come, counted from 1.
    EXPECT_EQ(popup->RightCurrentTrialText->text(), "Trial 1");
    EXPECT_EQ(popup->RightObjectText->text(), "• Survive for 45s");
    // -1 stands for no choice yet, and the continue button stays disabled as long as it does.
    EXPECT_EQ(popup->CurrentChoice(), -1);
    EXPECT_FALSE(popup->RightContinueButton->IsInteractable());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Outlined(i));
        // The rarity for a run and a button index is repeatable: asking again gives the same
        // answer. That is why the colour can be compared here and the picked choice further down.
        const Color expected = configuration->GetColor(TrialRules::ChoiceRarity(*run, i));
        EXPECT_EQ(popup->PlayerChoiceButtons[i]->gameObject()->GetComponent<engine::ui::Image>()->color(), expected)
            << "button " << i << " shows the rarity it rolls";
    }

    ASSERT_TRUE(popup->PlayerChoiceButtons[1]->Press());
    EXPECT_EQ(popup->CurrentChoice(), 1);
    EXPECT_TRUE(popup->RightContinueButton->IsInteractable());
    EXPECT_TRUE(Outlined(1));
    EXPECT_FALSE(Outlined(0));
    EXPECT_EQ(popup->PickedChoice().Rarity, TrialRules::ChoiceRarity(*run, 1));
    // The popup's lines must match what the shared description code makes of the same sets and
    // rolls, so the player reads what the run will receive.
    EXPECT_EQ(popup->Lines(true), DimensionParameterLines::GetMapParametersDescription(popup->PickedChoice().Sets,
                                                                                  popup->PickedChoice().RewardSetRolls, false));
    ASSERT_TRUE(popup->PlayerChoiceButtons[2]->Press());
    EXPECT_TRUE(Outlined(2) && !Outlined(1)) << "a new pick replaces the old";

    ASSERT_TRUE(popup->RightContinueButton->Press());
    // PlayerReady has three states: empty while undecided, true after continue and false after
    // stop.
    EXPECT_EQ(popup->PlayerReady, std::optional<bool>(true));
    EXPECT_FALSE(popup->IsOpen());
    // The picked sets are added to the run only on continue; picking a button changes just the
    // popup.
    EXPECT_EQ(run->Parameters.size(), 1 + popup->PickedChoice().Sets.size());
    EXPECT_EQ(run->ExtraRewards.size(), 1u) << "the first level's extra rewards";
}

TEST_F(TrialPopupTest, AtTheLastLevelOnlyTheRunSoFarAndStopRemain)
{
    auto run = std::make_shared<UserTrialData>(trial);
    // Equal to the maximum stage set above, so there is no next level to offer and the right half
    // stays hidden.
    run->CurrentLevel = 3;
    popup->SetTrial(run);
    EXPECT_TRUE(Active(popup->LeftPanel));
    EXPECT_FALSE(Active(popup->RightPanel));
    // The left half names the level already cleared, so level 3 reads "Trial 3", whereas the right
    // half would add one.
    EXPECT_EQ(popup->LeftCurrentTrialText->text(), "Trial 3");
    popup->SetTrial(run);
    ASSERT_TRUE(popup->LeftStopButton->Press());
    EXPECT_EQ(popup->PlayerReady, std::optional<bool>(false));
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_TRUE(popup->Lines(false).empty()) << "hiding forgets the drawn lines";
}

TEST_F(TrialPopupTest, ThePanelShowsTheSecondsLeftAndTheElapsedFill)
{
    engine::GameObject* hud = engine::GameObject::Create("TrialPanel");
    // Builds the panel onto a bare object; the component has to find its text, button and fill
    // image by itself, which the assertion below checks.
    BuildTrialPanel(*hud);
    auto* panel = hud->GetComponent<TrialPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->TrialTimerText && panel->TrialNextButton && panel->TrialFillImage);
    panel->ShowTimer(false);
    panel->ShowNextButton(true);
    EXPECT_FALSE(panel->TrialTimerText->gameObject()->activeSelf());
    EXPECT_TRUE(panel->TrialNextButton->gameObject()->activeSelf());
    // The first argument is the time elapsed, the second the whole. The text shows what is left,
    // 45 - 0.5 = 44.5, while the image fills with the elapsed share, 0.5 / 45.
    panel->UpdateTimer(0.5f, 45.0f);
    EXPECT_EQ(panel->TrialTimerText->text(), "44.5");
    EXPECT_FLOAT_EQ(panel->TrialFillImage->fillAmount(), 0.5f / 45.0f);
    panel->UpdateTimer(45.0f, 45.0f);
    EXPECT_EQ(panel->TrialTimerText->text(), "0.0");
    EXPECT_FLOAT_EQ(panel->TrialFillImage->fillAmount(), 1.0f);
    panel->UpdateTimer(1.0f, 0.0f);  // no timer: nothing divides by zero
    EXPECT_TRUE(panel->TrialNextButton->Press()) << "without a run the button does nothing";
}

}  // namespace
}  // namespace Valdrenn::testing
