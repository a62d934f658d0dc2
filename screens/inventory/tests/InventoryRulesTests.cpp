// The inventory screens' value rules: stat-row trends and bars, the skill
// entry filter, the panel's settings presets and its item-level line.
#include "screens/inventory/SkillSlotRules.h"
#include "screens/inventory/StatComparison.h"
#include "screens/inventory/ui/CharacterStatEntry.h"
#include "screens/inventory/ui/ItemInfoPanel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"

#include "platform/engine/ui/Tooltip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Valdrenn {
namespace {

// Each test but one walks a table of cases through a rule of the inventory screens and compares
// the result with a written-out expectation. The free functions and static helpers are called
// directly, while the rows and stat blocks run inside a ScopedEngine with their text labels
// attached by hand before a value is set. The stat rules feed one another on screen: the change
// between a preview and a current value picks the colour, the fill of the bar and the wording of
// the tooltip. The later tables cover the skill unlock filter, the panel's presets and its level
// line.
TEST(StatComparison, TrendOfEveryKind)
{
    // A vector is Up as soon as x or y is positive, even beside a larger negative: (-1, 0.5) is Up
    // although its sum is below zero. Tiny differences such as 0.0009 count as no change, and so
    // do NaN and an empty value.
    struct Case {
        StatValue value;
        StatTrend trend;
    } cases[] = {
        {std::monostate{}, StatTrend::Neutral},
        {0.0009, StatTrend::Neutral},
        {-0.0009, StatTrend::Neutral},
        {0.5, StatTrend::Up},
        {-0.5, StatTrend::Down},
        {std::numeric_limits<double>::quiet_NaN(), StatTrend::Neutral},
        {std::int64_t{0}, StatTrend::Neutral},
        {std::int64_t{1}, StatTrend::Up},
        {std::int64_t{-1}, StatTrend::Down},
        {glm::ivec2{0, 0}, StatTrend::Neutral},
        {glm::ivec2{-1, 2}, StatTrend::Up},
        {glm::ivec2{-1, 0}, StatTrend::Down},
        {glm::vec2{0.00001f, 0.0f}, StatTrend::Neutral},
        {glm::vec2{-1.0f, 0.5f}, StatTrend::Up},
        {glm::vec3{-1.0f, -1.0f, 5.0f}, StatTrend::Down},  // z is not looked at
    };
    for (const Case& c : cases) {
        // The index comes from the address of c inside the array, so c must stay a reference. A
        // copy would make the subtraction meaningless.
        EXPECT_EQ(StatTrendOf(c.value), c.trend) << "case index " << (&c - cases);
    }
}

// The fill is the smaller value over the larger, so 50 against 100 and 100 against 50 both give
// 0.5. Equal values are settled as a full bar before any division, which covers 0 against 0. For
// -5 against 0 the divisor would be zero, and the result is 0 instead.
TEST(StatComparison, FillBarIsTheRatioAndAlwaysFinite)
{
    // Pairs without a ratio fill the bar: a missing second value, a double against an integer, and
    // integer vectors. That is why ivec2 (1,1) against (2,2) expects 1 while the same numbers as
    // vec2 expect 0.5.
    struct Case {
        StatValue a, b;
        float fill;
    } cases[] = {
        {50.0, 100.0, 0.5f},
        {100.0, 50.0, 0.5f},
        {7.0, 7.0, 1.0f},
        {0.0, 0.0, 1.0f},  // two zeros: equal values, a full bar
        {std::int64_t{0}, std::int64_t{0}, 1.0f},
        {std::int64_t{1}, std::int64_t{4}, 0.25f},
        {-5.0, 0.0, 0.0f},  // a zero maximum: no ratio, never a non-finite fill
        {glm::vec2{1, 1}, glm::vec2{2, 2}, 0.5f},
        {glm::vec3{0, 0, 0}, glm::vec3{0, 0, 0}, 1.0f},
        {10.0, std::monostate{}, 1.0f},
        {10.0, std::int64_t{5}, 1.0f},
        {glm::ivec2{1, 1}, glm::ivec2{2, 2}, 1.0f},
    };
    for (const Case& c : cases) {
        const float fill = StatFillBar(c.a, c.b);
        EXPECT_TRUE(std::isfinite(fill));
        EXPECT_FLOAT_EQ(fill, c.fill) << "case index " << (&c - cases);
    }
}

TEST(CharacterStatEntry, RowTextColourAndTooltipFollowTheChange)
{
    // The value is printed without its sign, but the tooltip keeps the sign of the change. In the
    // last case -3.25 shows as 3.2, and -3.25 - (-1.0) = -2.25 shows as -2.2. Both are exact ties
    // at one decimal and go to the even digit.
    struct Case {
        double preview, current;
        int roundBy;
        const char* affix;
        const char* value;
        StatTrend trend;
        const char* tooltip;  // empty: disabled
    } cases[] = {
        {120, 100, 0, "", "120", StatTrend::Up, "<b>Health</b> is increased by <color=#00ff00ff>+20</color>"},
        {80, 100, 0, "", "80", StatTrend::Down, "<b>Health</b> is decreased by <color=#e32d2dff>-20</color>"},
        {100, 100, 0, "", "100", StatTrend::Neutral, ""},
        {25.5, 25.5, 1, "%", "25.5%", StatTrend::Neutral, ""},
        {-3.25, -1.0, 1, "/s", "3.2/s", StatTrend::Down, "<b>Health</b> is decreased by <color=#e32d2dff>-2.2/s</color>"},
    };
    for (const Case& c : cases) {
        // A new engine and row for each case keep the tooltip state of one case out of the next.
        engine::ScopedEngine engine;
        auto* row = engine::GameObject::Create("Row")->AddComponent<CharacterStatEntry>();
        row->LabelText = engine::Ref<engine::ui::TextLabel>(engine::GameObject::Create("Label")->AddComponent<engine::ui::Text>());
        row->ValueText = engine::Ref<engine::ui::TextLabel>(engine::GameObject::Create("Value")->AddComponent<engine::ui::Text>());
        row->SetLabel("Health");
        // The first argument is only what gets printed. The colour and the tooltip come from the
        // last two, preview against current, so both pairs have to be passed even when the numbers
        // are the same.
        row->SetValue(c.preview, c.roundBy, c.affix, c.preview, c.current);
        EXPECT_EQ(row->ValueText->text(), c.value);
        const engine::ui::Color expected = c.trend == StatTrend::Up ? row->Up : c.trend == StatTrend::Down ? row->Down : row->Neutral;
        // Red alone tells the three colours apart: 0 for Up, 0.89 for Down and 1 for Neutral.
        EXPECT_EQ(row->ValueText->color().r, expected.r);
        EXPECT_EQ(row->Tooltip()->enabled(), std::string(c.tooltip).size() > 0);
        if (row->Tooltip()->enabled()) {
            EXPECT_EQ(row->Tooltip()->leftText, c.tooltip);
        }
    }
}

// The tooltip component belongs to the row's own object and exists from creation, but stays
// disabled until SetValue finds a difference between preview and current.
TEST(CharacterStatEntry, TheRowsOwnHoverTooltipShowsOnlyWhileItNamesAChange)
{
    engine::ScopedEngine engine;
    engine::GameObject* object = engine::GameObject::Create("Row");
    auto* row = object->AddComponent<CharacterStatEntry>();
    ASSERT_NE(row->Tooltip(), nullptr) << "added when the row is created";
    EXPECT_EQ(row->Tooltip(), object->GetComponent<engine::ui::HoverTooltip>());
    EXPECT_FALSE(row->Tooltip()->enabled()) << "nothing to name yet";
    row->LabelText = engine::Ref<engine::ui::TextLabel>(engine::GameObject::Create("Label")->AddComponent<engine::ui::Text>());
    row->ValueText = engine::Ref<engine::ui::TextLabel>(engine::GameObject::Create("Value")->AddComponent<engine::ui::Text>());
    row->SetLabel("Armor");
    // A change from 10 to 12 enables the tooltip. Without it the hover below would have nothing to
    // show.
    row->SetValue(12, 0, "", 12, 10);
    row->Tooltip()->OnPointerEnter({});
    // The tooltip appears after a delay, so time has to pass with the pointer on the row before it
    // counts as shown.
    engine.Step(0.6);
    EXPECT_TRUE(row->Tooltip()->isShown()) << "the pointer rested on the row";
    // No pointer exit is sent, so the tooltip can only vanish because SetValue itself switches it
    // off when both values are 10.
    row->SetValue(10, 0, "", 10, 10);
    EXPECT_FALSE(row->Tooltip()->enabled());
    EXPECT_FALSE(row->Tooltip()->isShown()) << "no change: switched off and hidden";
}

// The value's colour tags are built from the row's colours: 0.89 * 255 = 226.95 rounds to E3 and
// 0.18 * 255 = 45.9 rounds to 2E. The tooltip writes its red as e32d2d, so the two spellings
// differ and must not be merged here.
TEST(CharacterStatEntry, TwoValueRowsColourEachValueAndNameTheMinAndMaxChange)
{
    // Up (0,1,0), Down (0.89,0.18,0.18), Neutral white, as RRGGBBAA.
    const std::string up = "00FF00FF", down = "E32E2EFF", neutral = "FFFFFFFF";
    // The fill is the mean of the two ratios: 8 against 10 and 40 against 30 give (0.8 + 0.75) / 2
    // = 0.775. The tooltip's line break belongs to the Max line, so it stays in front when only
    // the maximum changed, as in the second case.
    struct Case {
        double p1, c1, p2, c2;
        std::string value;
        StatTrend row;
        float fill;
        const char* tooltip;  // empty: disabled
    } cases[] = {
        {12, 10, 30, 30, "<color=#" + up + ">12</color> - <color=#" + neutral + ">30</color>", StatTrend::Up, (10.0f / 12.0f + 1.0f) / 2.0f,
            "<b>Min Damage</b> is increased by <color=#00ff00ff>+2</color>"},
        {10, 10, 20, 30, "<color=#" + neutral + ">10</color> - <color=#" + down + ">20</color>", StatTrend::Neutral, (1.0f + 20.0f / 30.0f) / 2.0f,
            "\n<b>Max Damage</b> is decreased by <color=#e32d2dff>-10</color>"},
        {8, 10, 40, 30, "<color=#" + down + ">8</color> - <color=#" + up + ">40</color>", StatTrend::Up, (0.8f + 0.75f) / 2.0f,
            "<b>Min Damage</b> is decreased by <color=#e32d2dff>-2</color>\n<b>Max Damage</b> is increased by <color=#00ff00ff>+10</color>"},
        {0, 0, 0, 0, "<color=#" + neutral + ">0</color> - <color=#" + neutral + ">0</color>", StatTrend::Neutral, 1.0f, ""},
    };
    // The row takes the first value's colour when the second change is the
    // lower one, else the second's.
    for (const Case& c : cases) {
        engine::ScopedEngine engine;
        auto* row = engine::GameObject::Create("Row")->AddComponent<CharacterStatEntry>();
        row->LabelText = engine::Ref<engine::ui::TextLabel>(engine::GameObject::Create("Label")->AddComponent<engine::ui::Text>());
        row->ValueText = engine::Ref<engine::ui::TextLabel>(engine::GameObject::Create("Value")->AddComponent<engine::ui::Text>());
        row->ProgressBar = engine::Ref<engine::ui::Image>(engine::GameObject::Create("Bar")->AddComponent<engine::ui::Image>());
        row->SetLabel("Damage");
        // Each shown number is followed later by its own preview and current pair. For 10/10 and
        // 20/30 the changes are 0 and -10; the second is lower, so the row takes the first value's
        // Neutral even though the maximum dropped.
        row->SetValue2(c.p1, " - ", c.p2, 0, "", c.p1, c.c1, c.p2, c.c2);
        engine.StepFrames(40);  // the bar moves over half a second
        EXPECT_EQ(row->ValueText->text(), c.value) << c.p1;
        const engine::ui::Color expected = c.row == StatTrend::Up ? row->Up : c.row == StatTrend::Down ? row->Down : row->Neutral;
        EXPECT_EQ(row->ValueText->color(), expected) << c.p1;
        EXPECT_FLOAT_EQ(row->ProgressBar->fillAmount(), c.fill) << c.p1;
        EXPECT_EQ(row->Tooltip()->enabled(), std::string(c.tooltip).size() > 0) << c.p1;
        // The text is compared even when the tooltip is disabled, so an unchanged row must also
        // hold an empty text.
        EXPECT_EQ(row->Tooltip()->leftText, c.tooltip) << c.p1;
    }
}

// A stat block prints magnitudes only. A sign appears just where the caller passes one as the
// prefix, so -2.345 with the prefix "+" reads +2.35%.
TEST(InventoryStatBlock, SettersWriteTheMagnitudeWithPrefixAffixAndColour)
{
    engine::ScopedEngine engine;
    auto* block = engine::GameObject::Create("Block")->AddComponent<InventoryStatBlock>();
    block->LabelText = engine::Ref<engine::ui::TextLabel>(engine::GameObject::Create("Label")->AddComponent<engine::ui::Text>());
    block->ValueText = engine::Ref<engine::ui::TextLabel>(engine::GameObject::Create("Value")->AddComponent<engine::ui::Text>());
    const engine::ui::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    block->SetLabel("Armor");
    block->SetValue(std::int64_t{-42}, red);
    EXPECT_EQ(block->ValueText->text(), "42");
    EXPECT_EQ(block->ValueText->color(), red);
    block->SetValue(-2.345, 2, "+", "%", blue);
    EXPECT_EQ(block->ValueText->text(), "+2.35%");
    EXPECT_EQ(block->ValueText->color(), blue);
    // The lowest int64 has no positive counterpart in its own type, so plain negation would
    // overflow. The magnitude 9223372036854775808 needs an unsigned type or similar care.
    block->SetValue(std::numeric_limits<std::int64_t>::min(), "", "", red);
    EXPECT_EQ(block->ValueText->text(), "9223372036854775808") << "the lowest value has a magnitude too";
    // One decimal count serves both numbers, so 1 prints as 1.0. Prefix and affix sit outside the
    // colour tags and keep the label's colour, which is still the red set by the call before.
    block->SetValue2(1, "/", 2.5, 1, "x", "!", red, blue);
    EXPECT_EQ(block->ValueText->text(), "x<color=#FF0000FF>1.0</color>/<color=#0000FFFF>2.5</color>!");
    EXPECT_EQ(block->ValueText->color(), red) << "SetValue2 leaves the label's colour";
    // The height is set by hand to stand for a wrapped value, and UpdateLabel must run afterwards
    // to react to it. The added second line holds a single space.
    block->ValueText->preferredHeight = 60;
    block->UpdateLabel();
    EXPECT_EQ(block->LabelText->text(), "Armor\n ") << "a tall value keeps the label on two lines";
}

// Thresholds are inclusive: a rule of level 10 drops at 9 and keeps at 10. A negative threshold
// drops the entry whatever the player has, which a bare comparison would get wrong, since 100 >=
// -1.
TEST(SkillSlotRules, UnlockFilterOfEveryKind)
{
    // Both thresholds are filled in, but the type decides which one counts. A paragon rule of 3 is
    // met at player level 1 with paragon level 3.
    auto rule = [](LevelUnlockType type, int level, int paragon) {
        LevelUnlock u;
        u.UnlockType = type;
        u.Level = level;
        u.ParagonLevel = paragon;
        return u;
    };
    // The types that are dropped outright carry zero thresholds against level 99 and paragon 9, so
    // falling through to a level check would keep them and fail the case.
    struct Case {
        LevelUnlock unlock;
        int level, paragon;
        SkillEntryFilter filter;
    } cases[] = {
        {rule(LevelUnlockType::LevelUnlock, 10, 0), 9, 0, SkillEntryFilter::Dropped},
        {rule(LevelUnlockType::LevelUnlock, 10, 0), 10, 0, SkillEntryFilter::Kept},
        {rule(LevelUnlockType::LevelUnlock, -1, 0), 100, 0, SkillEntryFilter::Dropped},
        {rule(LevelUnlockType::ParagonLevelUnlock, 0, 3), 50, 2, SkillEntryFilter::Dropped},
        {rule(LevelUnlockType::ParagonLevelUnlock, 0, 3), 1, 3, SkillEntryFilter::Kept},
        {rule(LevelUnlockType::ParagonLevelUnlock, 0, -1), 1, 9, SkillEntryFilter::Dropped},
        {rule(LevelUnlockType::AccountUnlock, 0, 0), 1, 0, SkillEntryFilter::KeptSelectedOnly},
        {rule(LevelUnlockType::None, 0, 0), 99, 9, SkillEntryFilter::Dropped},
        {rule(LevelUnlockType::ChapterUnlock, 0, 0), 99, 9, SkillEntryFilter::Dropped},
        {rule(LevelUnlockType::StageLevelUnlock, 0, 0), 99, 9, SkillEntryFilter::Dropped},
        {rule(LevelUnlockType::Locked, 0, 0), 99, 9, SkillEntryFilter::Dropped},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterSkillEntry(c.unlock, c.level, c.paragon), c.filter) << "case index " << (&c - cases);
    }
}

// Default settings already allow previewing the equipped item and withdrawing, while the other
// actions start off. ReadOnly turns withdrawing off too, and ReadWrite offers either storing or
// withdrawing, not both.
TEST(ItemInfoSettings, PresetsSetTheirFields)
{
    using S = ItemInfoSettings;
    struct Case {
        S s;
        bool close, lock, preview, equip, powerUp, store, withdraw;
        int offset;
    } cases[] = {
        {S{}, false, false, true, false, false, false, true, 0},
        {S::ReadOnly(true, 1, false), true, false, false, false, false, false, false, 1},
        {S::ReadOnly(false, 0, true), false, false, true, false, false, false, false, 0},
        {S::ReadWrite(false, false, {}), false, true, true, true, true, true, false, 0},
        {S::ReadWrite(true, true, {}), true, true, true, true, true, false, true, 0},
    };
    for (const Case& c : cases) {
        // Tags the failures of all checks below with the case index, since none of them prints it.
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(c.s.ShowCloseButton, c.close);
        EXPECT_EQ(c.s.CanLockItem, c.lock);
        EXPECT_EQ(c.s.CanPreviewEquippedItem, c.preview);
        EXPECT_EQ(c.s.CanEquipItem, c.equip);
        EXPECT_EQ(c.s.CanPowerUpItem, c.powerUp);
        EXPECT_EQ(c.s.CanStoreItem, c.store);
        EXPECT_EQ(c.s.CanWithdrawItem, c.withdraw);
        EXPECT_EQ(c.s.PowerUpItemPreviewOffset, c.offset);
        EXPECT_TRUE(c.s.ShowMainStat && c.s.ShowSubStat && c.s.ShowPerks);
    }
}

TEST(ItemInfoPanel, UpgradeLevelLineListsTheBonusSources)
{
    // The base level is printed as it is and bonuses are not added to it. Sources at zero are left
    // out together with their slash, so talent 1 and artifact 3 read (+1/3), and with no bonus at
    // all the brackets disappear. The colour tells which source a number belongs to.
    struct Case {
        int level, powerUp, talent, perk, artifact;
        const char* text;
    } cases[] = {
        {40, 0, 0, 0, 0, "Item Level 40"},
        {40, 5, 0, 0, 0, "Item Level 40 (+<color=#2ae320ff>5</color>)"},
        {40, 5, 0, 2, 0, "Item Level 40 (+<color=#2ae320ff>5</color>/<color=#03fcdfff>2</color>)"},
        {7, 0, 1, 0, 3, "Item Level 7 (+<color=#0377fcff>1</color>/<color=#fc8403ff>3</color>)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemInfoPanel::UpgradeLevelLine(c.level, c.powerUp, c.talent, c.perk, c.artifact), c.text);
    }
}

}  // namespace
}  // namespace Valdrenn
