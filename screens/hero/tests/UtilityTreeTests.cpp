// The talent-point tree: its registry, the node popup's rule and slider,
// spending, the tree screen's fill and lines, and the two drops.
#include "screens/hero/tests/UtilityTreeFixture.h"

#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "abilities/talents/UtilityTalents.h"
#include "items/UtilityPointDrop.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/DropKindGrants.h"
#include "screens/hero/UtilityTreeRegistry.h"
#include "screens/hero/tests/HeroScreenFixture.h"
#include "ui/widgets/StyledTooltip.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// A popup whose counts are fixed numbers: the requirement rule alone.
class FixedPointsPopup final : public engine::CopyableComponent<FixedPointsPopup, PointEntryPopupMenu> {
public:
    // The fixed counts a test sets by hand. `held` is never set in this file, so the node looked
    // at counts as holding no points, and refusals come from the other numbers.
    std::int32_t total = 0, left = 0, perTier = 0, held = 0;
    std::map<std::string, std::int32_t> byId;
    std::int32_t GetSpendPoints(const PointTreeEntry&) const override { return held; }
    std::int32_t GetSpendPoints(const std::string& id) const override
    {
        const auto found = byId.find(id);
        return found != byId.end() ? found->second : 0;
    }
    std::int32_t GetTotalSpendPoints() const override { return total; }
    std::int32_t GetPointsLeft() const override { return left; }
    std::int32_t GetPointsRequiredPerTier() const override { return perTier; }
};

// An ability whose cooldown drops by 2 s a point from 8 s, without perks.
class TieredSkill final : public BaseAbilityTalentAction {
public:
    TieredSkill()
    {
        // One point gives the start value and each further point adds -2, so n points give 8 - 2 x
        // (n - 1): 8, 6 and 4 s for 1, 2 and 3 points.
        Cooldown.StartValue = 8;
        Cooldown.ValuePerTalentPoint = -2;
    }
    float GetSkillPerkValue(float baseValue, SkillBoostTypes) override { return baseValue; }
};

const char* kLineA7 = "\n<color=#FF0000FF>Requires <color=#FFFFFFFF>7</color> total points spent in the talent tree</color>";
const char* kLineA2 = "\n<color=#FF0000FF>Requires <color=#FFFFFFFF>2</color> total points spent in the talent tree</color>";
const char* kLineB2 = "\n<color=#FF0000FF>Requires <color=#FFFFFFFF>2</color> points in <color=#FFFFFFFF>Root</color></color>";
const char* kPickOne = "\n<color=#FFFF00>You can only pick one option</color>";
const char* kPicked = "\n<color=#FF0000FF>You picked another option</color>";

using UtilityTree = UtilityTreeFixture;

// One build of four nodes, two of them sharing the id "gold". The lookup by id answers with the
// first, while the entry list and the grouping by class still hold both, so code that walks the
// entries can meet an id twice.
TEST_F(UtilityTree, RegistryKeepsTheFirstOfADuplicateIdAndGroupsByClass)
{
    tree.reset();
    EXPECT_EQ(Save().GetUtilityNodeById("gold"), nullptr) << "nothing before the first build";
    tree.emplace();
    engine::LogCapture logs;
    const auto first = tree->Add("gold", std::make_shared<GoldFindTalentAction>(), 5, "Loot", 1);
    tree->Add("gold", std::make_shared<MetalDetectorTalentAction>(), 5, "Loot", 2);
    tree->Add("plain", nullptr, 1, "Loot", 2);
    tree->Add("tough", std::make_shared<StatsUnitTalentAction>(), 5, "Hero", 3);
    tree->Tiers("Empty");
    // Cleared just before the build, so the count of one below belongs to this Rebuild alone and
    // not to messages written while the nodes were added.
    logs.Clear();
    tree->Rebuild();
    const UtilityTreeRegistry& registry = UtilityTreeRegistry::Instance();
    EXPECT_EQ(logs.Count(engine::LogType::Error, "[gold] Talent node: gold ID already in use."), 1);
    EXPECT_EQ(Save().GetUtilityNodeById("gold"), first);
    EXPECT_EQ(registry.GeneratedTalentEntries().size(), 4u) << "both widgets of the duplicate stay";
    EXPECT_EQ(registry.EntriesOfClass("GoldFindTalentAction").size(), 1u);
    EXPECT_EQ(registry.EntriesOfClass("MetalDetectorTalentAction").size(), 1u);
    EXPECT_TRUE(registry.EntriesOfClass("NoSuchClass").empty());
    // Tabs keep the order in which they were first named, and "Loot" appears once despite its
    // three nodes. Lookups that miss answer -1 for a name and an empty name for an index past the
    // end, and a tab without nodes has highest tier 0.
    EXPECT_EQ(registry.TabNames(), (std::vector<std::string>{"Loot", "Hero", "Empty"}));
    EXPECT_EQ(registry.GetIndexByTabName("Hero"), 1);
    EXPECT_EQ(registry.GetIndexByTabName("None"), -1);
    EXPECT_EQ(registry.GetTabNameByIndex(7), "");
    EXPECT_EQ(registry.HighestTier("Hero"), 3);
    EXPECT_EQ(registry.HighestTier("Empty"), 0);
}

// Drives UpdateDescription with fixed counts. It returns whether the node can be upgraded and
// writes the reasons as text; the two are checked separately because the pick-one hint also stands
// under a node that can be upgraded.
TEST_F(UtilityTree, RequirementLinesFollowTheFiveCasesAndThePickOneGroup)
{
    tree->Add("root", std::make_shared<StatsUnitTalentAction>(), 5)->TalentName = "Root";
    const auto node = tree->Add("node", std::make_shared<StatsUnitTalentAction>(), 5, "Main", 2);
    const auto orphan = tree->Add("orphan", std::make_shared<StatsUnitTalentAction>(), 5, "Main", 2);
    orphan->RequireTalent = "missing";
    orphan->RequireTalentPoint = 2;
    tree->Rebuild();
    BuildScreens();
    engine::GameObject* object = engine::Object::Instantiate(UtilityEntryPopupMenuTemplate());
    auto* fixed = object->AddComponent<FixedPointsPopup>();
    fixed->InternalInit();
    struct Case {
        const char* name;
        std::int32_t perTier, total, required, requiredPoints;  // R = perTier x (tier 2 - 1)
        const char* requireTalent;
        std::vector<std::string> others;
        std::int32_t otherPoints;
        bool canUpgrade;
        std::string lines;
    };
    // With tier 2, R equals perTier. First case: 7 x 1 = 7 is above the total of 3, so the line
    // names 7. Second: the total of 1 is short of 7 and "root" holds 0 of 2; the line names 2
    // instead of 7, followed by the line for "root". Fourth: the total of 5 suffices but "root"
    // holds 1 of 2, so the "root" line stands alone.
    const Case cases[] = {
        {"tier short, requirement met", 7, 3, 0, 0, "", {}, 0, false, kLineA7},
        {"tier short, requirement short", 7, 1, 0, 2, "root", {}, 0, false, std::string(kLineA2) + kLineB2},
        {"tier met, tab total short", 0, 1, 0, 2, "", {}, 0, false, kLineA2},
        {"tier met, node requirement short", 0, 5, 1, 2, "root", {}, 0, false, kLineB2},
        {"all met", 0, 5, 2, 2, "root", {}, 0, true, ""},
        {"pick-one, other unpicked", 0, 5, 2, 0, "", {"other"}, 0, true, kPickOne},
        {"pick-one, other picked", 0, 5, 2, 0, "", {"", "other"}, 1, false, std::string(kPickOne) + kPicked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The registered node is changed in place through its shared pointer, without a rebuild.
        // SetTalentEntry must come after these lines, as it writes the description from the data
        // it finds.
        node->RequireTalent = c.requireTalent;
        node->RequireTalentPoint = c.requiredPoints;
        node->OtherOptionalTalents = c.others;
        fixed->perTier = c.perTier;
        fixed->total = c.total;
        // Points are left in each case, so a refusal comes from the requirements and not from
        // having nothing to spend.
        fixed->left = 3;
        fixed->byId = {{"root", c.required}, {"other", c.otherPoints}};
        fixed->SetTalentEntry(Widget("node"));
        // SetTalentEntry has already written the text once, so this second run also shows that the
        // lines are replaced and not appended.
        EXPECT_EQ(fixed->UpdateDescription(), c.canUpgrade);
        EXPECT_EQ(fixed->TalentDescriptionText->text(), c.lines);
    }
    // "point" for one required point; a required id naming no node writes no line B.
    node->RequireTalent = "root";
    node->RequireTalentPoint = 1;
    node->OtherOptionalTalents.clear();
    fixed->byId.clear();
    fixed->SetTalentEntry(Widget("node"));
    EXPECT_EQ(fixed->TalentDescriptionText->text(),
              "\n<color=#FF0000FF>Requires <color=#FFFFFFFF>1</color> point in <color=#FFFFFFFF>Root</color></color>");
    fixed->SetTalentEntry(Widget("orphan"));
    EXPECT_EQ(fixed->TalentDescriptionText->text(), "");
    // The upgrade is refused although no line says why: "missing" holds 0 of the 2 points asked
    // for.
    EXPECT_FALSE(fixed->UpdateDescription());
    engine::Object::DestroyImmediate(object);
}

// The slider's maximum is the smaller of the points left and the room up to the node's maximum,
// where a node maximum of 0 sets no limit. The slider is shown from two points up; with one point
// it is hidden, yet Select stays usable.
TEST_F(UtilityTree, SliderOffersThePointsLeftUpToTheNodesMaximum)
{
    tree->Add("free", std::make_shared<StatsUnitTalentAction>(), 0);
    tree->Add("capped", std::make_shared<StatsUnitTalentAction>(), 5);
    BuildScreens();
    struct Case {
        const char* name;
        const char* node;
        std::int32_t earned, held;
        float maximum;
        bool sliderShown, selectable;
        const char* sliderText;
    };
    // Earned points include those held, so left = earned - held. Fourth case: 7 - 4 = 3 are left,
    // but the room is 5 - 4 = 1, so the maximum is 1. Fifth: 9 - 5 = 4 are left and the room is 0,
    // so nothing can be picked.
    const Case cases[] = {
        {"no maximum", "free", 4, 0, 4, true, true, "1/4"},
        {"one point left", "free", 1, 0, 1, false, true, "1/1"},
        {"none left", "capped", 2, 2, 0, false, false, ""},
        {"one point to the maximum", "capped", 7, 4, 1, false, true, "1/1"},
        {"node full", "capped", 9, 5, 0, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points(c.earned, {{c.node, c.held}});
        popup->PointSliderText->SetText("");
        Open(c.node);
        EXPECT_FLOAT_EQ(popup->PointSlider->maxValue, c.maximum);
        EXPECT_EQ(popup->PointSlider->gameObject()->activeSelf(), c.sliderShown);
        EXPECT_EQ(popup->SelectButton->interactable(), c.selectable);
        EXPECT_EQ(popup->PointSliderText->text(), c.sliderText);
        if (!c.selectable) {
            EXPECT_FLOAT_EQ(popup->PointSlider->value(), 0);
        }
        popup->Hide();
    }
}

TEST_F(UtilityTree, SelectSpendsTheSliderAndAsksOnceForANewAbility)
{
    tree->Add("stat", std::make_shared<StatsUnitTalentAction>(), 5, "Main");
    tree->Add("skill", std::make_shared<TestSkill>(), 3, "Other");
    BuildScreens();
    // 6 points earned with 1 in "stat" leave 5, and the node has room for 4, hence "3/4" at slider
    // value 3. Select adds the 3 to the 1 held; the totals then read 6 - 4 = 2 left and 4 spent.
    Points(6, {{"stat", 1}});
    screen->Show();
    Open("stat");
    popup->PointSlider->SetValue(3);
    EXPECT_EQ(popup->PointSliderText->text(), "3/4");
    Press(Button(popupObject, "SelectButton"));
    EXPECT_EQ(Spent("stat"), 4);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_TRUE(talentTable->GetDirty());
    EXPECT_EQ(Widget("stat")->TalentPointText->text(), "4/5");
    EXPECT_EQ(screen->TalentTreeText->text(), "Points left to spend: 2\nTotal points spent: 4");

    // The first point of an ability node asks; both answers close the popup.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // Sets "skill" back to no points, so the second answer also meets a first point. 6 - 4 = 2
        // are left, and the slider, not touched here, opens at 1; that is why 1 point is spent.
        Points(6, {{"stat", 4}});
        popupNotices.questions.clear();
        Open("skill");
        Press(Button(popupObject, "SelectButton"));
        ASSERT_EQ(popupNotices.questions.size(), 1u);
        EXPECT_EQ(popupNotices.questions[0].title, "New Ability Unlocked");
        EXPECT_EQ(popupNotices.questions[0].description,
                  "You have unlocked a new ability 'skill'\nDo you want to manage your skills?");
        EXPECT_TRUE(popup->IsOpen()) << "open until the answer";
        (yes ? popupNotices.questions[0].yes : popupNotices.questions[0].no)();
        EXPECT_FALSE(popup->IsOpen());
        // Holds for both answers: saying no declines managing the skills, not the point.
        EXPECT_EQ(Spent("skill"), 1);
        EXPECT_EQ(Spent("stat"), 4) << "other tabs keep their points";
    }
    Open("skill");
    popupNotices.questions.clear();
    Press(Button(popupObject, "SelectButton"));
    EXPECT_TRUE(popupNotices.questions.empty()) << "a node that held points does not ask again";
}

// An ability node previews the points the slider adds to the points held.
TEST_F(UtilityTree, AnAbilityNodePreviewsTheSlidersPoints)
{
    tree->Add("skill", std::make_shared<TieredSkill>(), 3);
    BuildScreens();
    // The first value comes from the points held, the second from held plus slider. When both are
    // equal a single number stands there without the arrow.
    const std::string unchanged = "<color=#ffffffff>8.0</color>s cooldown\n";
    const auto preview = [](const char* to) {
        return std::string("<color=#ffffffff>8.0</color>-><color=#2ae320ff>") + to + "</color>s cooldown\n";
    };
    struct Case {
        const char* name;
        std::int32_t held;
        float slider;
        std::string cooldown;
    };
    // Traced with 8 - 2 x (n - 1): 1 held plus 2 is level 3, so 8.0->4.0. An untouched node counts
    // as level 1 for the first value, so 0 plus 1 gives 8.0 on both sides and 0 plus 2 gives
    // 8.0->6.0.
    const Case cases[] = {
        {"one point held, slider at 1", 1, 1, preview("6.0")},
        {"one point held, slider at 2", 1, 2, preview("4.0")},
        {"untouched, slider at 1: the first level", 0, 1, unchanged},
        {"untouched, slider at 2", 0, 2, preview("6.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points(5, {{"skill", c.held}});
        Open("skill");
        popup->PointSlider->SetValue(c.slider);
        EXPECT_TRUE(popup->DescriptionTooltip->gameObject()->activeSelf());
        EXPECT_EQ(popup->DescriptionTooltip->infoRight, c.cooldown);
        popup->Hide();
    }
}

// The rule is read again at Select: a second press, or a reset of the
// points elsewhere while the popup is open, never spends more than is left.
TEST_F(UtilityTree, SelectNeverOverspends)
{
    tree->Add("a", std::make_shared<StatsUnitTalentAction>(), 5);
    tree->Add("b", std::make_shared<StatsUnitTalentAction>(), 0);
    BuildScreens();
    Points(4);
    Open("a");
    popup->PointSlider->SetValue(4);
    Points(4, {{"b", 3}});  // spent elsewhere while the popup was open
    // Called directly instead of through the button, so the method's own check is tested and not
    // the button's state. The slider was set to 4, but 4 - 3 = 1 is left, so 1 is spent.
    popup->SelectClicked();
    EXPECT_EQ(Spent("a"), 1) << "clamped to the one point left";
    popup->SelectClicked();  // a double press: no point left
    EXPECT_EQ(Spent("a"), 1);
    EXPECT_EQ(talent->GetTotalSpendUtilityPoint(), 4);

    Points(20, {{"a", 4}});
    Open("a");
    Points(20, {{"a", 5}});  // filled elsewhere
    popup->SelectClicked();
    EXPECT_EQ(Spent("a"), 5) << "never above the node's maximum";
}

// A design-data reload rebuilds every node widget: the open popup hides
// and acts on nothing.
TEST_F(UtilityTree, APopupOnARebuiltNodeHides)
{
    tree->Add("a", std::make_shared<StatsUnitTalentAction>(), 5);
    BuildScreens();
    Points(3);
    Open("a");
    ASSERT_TRUE(popup->IsOpen());
    tree->Rebuild();
    EXPECT_FALSE(popup->IsOpen());
    popup->SelectClicked();
    EXPECT_EQ(Spent("a"), 0);
    EXPECT_NE(Widget("a"), nullptr) << "the screen drew the new build";
}

// Every rebuild replaces the tab buttons and node widgets; the presses bound
// to the old ones go with them, and the new ones answer, also when the
// rebuild happened while the screen was closed.
TEST_F(UtilityTree, ARebuildKeepsOnlyTheListenersOfTheNewWidgets)
{
    tree->Add("a", std::make_shared<StatsUnitTalentAction>(), 5, "A");
    tree->Add("b", std::make_shared<StatsUnitTalentAction>(), 5, "B");
    BuildScreens();
    const std::size_t held = screen->HeldSubscriptionCount();
    for (int i = 0; i < 3; ++i) tree->Rebuild();
    EXPECT_EQ(screen->HeldSubscriptionCount(), held);
    // Goes into the existing tab "B", so the count grows by the node alone and not by a tab
    // button. No Rebuild follows: adding a node is enough for the screen to take it in.
    tree->Add("c", std::make_shared<StatsUnitTalentAction>(), 5, "B");
    EXPECT_EQ(screen->HeldSubscriptionCount(), held + 1) << "one more node widget";
    screen->Show();
    engine::Transform* tab = screenObject->transform()->Find("Tabs/Tab B");
    ASSERT_NE(tab, nullptr);
    const auto* label = tab->gameObject()->GetComponentInChildren<engine::ui::TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "B");
    // The count can't tell whether the subscriptions belong to the new widgets, so a press on the
    // rebuilt button has to change the tab.
    Press(tab->gameObject()->GetComponentInChildren<engine::ui::Button>());
    EXPECT_EQ(screen->CurrentSelectedTab(), "B");
    tree->Rebuild();  // while open
    EXPECT_EQ(screen->HeldSubscriptionCount(), held + 1);
}

TEST_F(UtilityTree, FillFollowsThePointsOfTheShownTab)
{
    tree->Add("t1", std::make_shared<StatsUnitTalentAction>(), 0, "A", 1);
    tree->Add("t3", std::make_shared<StatsUnitTalentAction>(), 0, "A", 3);
    tree->Add("b", std::make_shared<StatsUnitTalentAction>(), 0, "B", 2);
    tree->Tiers("Empty");
    tree->Rebuild();
    BuildScreens();
    struct Case {
        const char* tab;
        std::vector<std::pair<std::string, std::int32_t>> spent;
        float fill, shown;
    };
    // The divisor is 5 x the tab's highest tier. "A" reaches tier 3: (3 + 4) / 15, with the 9
    // points of "b" left out as they belong to another tab. "B" reaches tier 2: 20 / 10 = 2, which
    // the image shows as 1. A tab without nodes gives 0 instead of dividing by 0, and an id of no
    // node adds nothing.
    const Case cases[] = {
        {"A", {{"t1", 3}, {"t3", 4}, {"b", 9}}, 7.0f / 15, 7.0f / 15},
        {"B", {{"b", 20}}, 2.0f, 1.0f},
        {"Empty", {{"b", 2}}, 0, 0},
        {"A", {{"unknown", 5}}, 0, 0},
    };
    screen->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Points(30, c.spent);
        screen->ShowTab(c.tab);
        EXPECT_FLOAT_EQ(screen->GetFillAmount(), c.fill);
        EXPECT_FLOAT_EQ(screen->FillImage->fillAmount(), c.shown);
    }
}

TEST_F(UtilityTree, PickOneLinesTurnGreenOnceTheOptionHoldsAPoint)
{
    tree->Add("root", std::make_shared<StatsUnitTalentAction>(), 5, "Main", 1);
    const auto left = tree->Add("left", std::make_shared<StatsUnitTalentAction>(), 5, "Main", 2);
    const auto right = tree->Add("right", std::make_shared<StatsUnitTalentAction>(), 5, "Main", 2);
    const auto plain = tree->Add("plain", std::make_shared<StatsUnitTalentAction>(), 5, "Main", 3);
    const auto lost = tree->Add("lost", std::make_shared<StatsUnitTalentAction>(), 5, "Main", 3);
    left->RequireTalent = right->RequireTalent = plain->RequireTalent = "root";
    left->OtherOptionalTalents = {"right"};
    right->OtherOptionalTalents = {"left"};
    lost->RequireTalent = "missing";
    tree->Rebuild();
    BuildScreens();
    const engine::ui::Color yellow{1, 0.92156863f, 0.015686275f, 1}, green{0, 1, 0, 1};
    Points(9, {{"root", 1}});
    screen->ShowTab("Main");
    screen->DrawLines("Main");
    // An ASSERT, since the checks below index into this list. Three of the four requirements name
    // an existing node; "lost" gets no line.
    ASSERT_EQ(screen->GeneratedSeparators().size(), 3u) << "no line from a node that does not exist";
    // Lines are drawn in reverse generation order: plain, right, left.
    const auto colour = [&](std::size_t i) { return screen->GeneratedSeparators()[i]->GetComponent<engine::ui::Image>()->color(); };
    const engine::ui::Color plainColour = colour(0);
    EXPECT_EQ(colour(1), yellow);
    EXPECT_EQ(colour(2), yellow);
    Points(9, {{"root", 1}, {"left", 1}});
    // Green at index 2 also shows that this draw replaced the old lines: a kept one would still be
    // yellow there. "right" stays yellow, since an option's line follows its own points and not
    // its partner's.
    screen->DrawLines("Main");
    EXPECT_EQ(colour(0), plainColour) << "other lines keep the template's colour";
    EXPECT_EQ(colour(1), yellow);
    EXPECT_EQ(colour(2), green);
}

TEST_F(UtilityTree, StoredPointsAboveTheMaximumAreClamped)
{
    tree->Add("a", std::make_shared<StatsUnitTalentAction>(), 3);
    tree->Add("free", std::make_shared<StatsUnitTalentAction>(), 0);
    BuildScreens();
    // "a" is stored above its maximum of 3 and is cut to it. "free" has maximum 0, which means no
    // limit, so its 2 points stay and the label shows no "/".
    Points(10, {{"a", 7}, {"free", 2}, {"gone", 4}});
    screen->Show();
    EXPECT_EQ(Spent("a"), 3);
    EXPECT_EQ(Widget("a")->TalentPointText->text(), "3/3");
    EXPECT_EQ(Widget("free")->TalentPointText->text(), "2");
    EXPECT_EQ(Spent("gone"), 4) << "ids of no node stay stored";
    EXPECT_TRUE(Button(screenObject, "ResetButton")->interactable());
}

TEST_F(UtilityTree, DropsAreNamedAndAGrantBelowOnePointGivesNothing)
{
    struct Case {
        std::int32_t amount;
        const char* name;
    };
    for (const Case& c : {Case{1, "+1 Utility Point"}, Case{2, "+2 Utility Points"}}) {
        UtilityPointDrop drop;
        drop.Amount = c.amount;
        EXPECT_EQ(drop.Name(), c.name);
        EXPECT_EQ(drop.GetRuntimeTooltipLeft(),
                  std::string("~") + c.name + "\n`Utility points can be spent in the utility tree. Use these points wisely!");
        EXPECT_EQ(drop.GetRuntimeTooltipRight(), "");
    }
    UtilityResetDrop reset;
    EXPECT_EQ(reset.Name(), "Utility Reset");
    EXPECT_EQ(reset.GetRuntimeTooltipLeft(), "~Utility Reset\n`Resets all spent utility points in the utility tree.");
    EXPECT_EQ(reset.IconColor(), (engine::ui::Color{1, 0, 0, 1}));

    Points(5);
    for (std::int32_t amount : {0, -3}) {
        SCOPED_TRACE(amount);
        // One capture per amount, so the one error is counted for this refusal alone. The table
        // must not turn dirty either: a refused drop leaves nothing to save.
        engine::LogCapture logs;
        UtilityPointDrop drop;
        drop.Amount = amount;
        EXPECT_EQ(drop.Grant(Save()), DropGrantResult::Refused);
        EXPECT_EQ(talent->MaxUtilityPoints, 5);
        EXPECT_FALSE(talentTable->GetDirty());
        EXPECT_EQ(logs.errorCount(), 1);
    }
    UtilityPointDrop two;
    two.Amount = 2;
    EXPECT_EQ(two.Grant(Save()), DropGrantResult::Granted);
    EXPECT_EQ(talent->MaxUtilityPoints, 7);
}

}  // namespace
}  // namespace Valdrenn::testing
