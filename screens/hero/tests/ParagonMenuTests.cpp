// The paragon screen: drags and buttons against limits and free points,
// bonus texts, bad stored points and the save on hide.
#include "screens/hero/tests/HeroScreenFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "screens/hero/ParagonPoints.h"
#include "screens/hero/ui/ParagonMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using T = ParagonStatsTypes;

// Opens the real paragon menu on a user whose level and stored points each test chooses. The
// design values cover a limited attribute (Armor), unlimited ones (DamagePercentage, Health) and
// one with a row but no design pair (Shield).
class ParagonScreen : public HeroScreenFixture {
protected:
    void SetUp() override
    {
        HeroScreenFixture::SetUp();
        // Each pair holds a limit and the bonus per point; a limit of 0 means none of its own. The
        // second Armor pair differs in both numbers, so a lookup that took the last pair instead
        // of the first would show 1 and 9 where the tests expect 5 and 2.5.
        Game().ParagonIncreaseUnitStats = {{T::Armor, ParagonStat{5, 2.5f}}, {T::DamagePercentage, ParagonStat{0, 0.5f}},
            {T::Armor, ParagonStat{1, 9.0f}}, {T::Health, ParagonStat{0, 10.0f}}};
        object = engine::Object::Instantiate(ParagonMenuTemplate());
        object->SetActive(false);
        menu = object->GetComponent<ParagonMenu>();
        menu->InternalInit();
        // The categories decide which rows exist, so they are set before the menu is first shown.
        menu->Categories = {{"Main",
            {{T::Armor, "Armor", "+{Value} armor", {}, BoostType::Flat},
                {T::DamagePercentage, "Damage", "", {}, BoostType::PercentageBase},
                {T::Health, "Health", "", {}, BoostType::Flat}, {T::Shield, "Shield", "", {}, BoostType::Flat}}}};
    }
    // Expects a closed menu: the level and points are stored first, because the rows take their
    // values when the menu shows. Points are JSON keyed by attribute name, which lets tests pass
    // unknown names and wrong types.
    void Open(std::int32_t level, UserDataJson points)
    {
        user->ParagonLevel = level;
        user->ParagonAttributes = std::move(points);
        userTable->SaveData(user);
        CleanTables();
        menu->Show();
        engine.Step();
    }
    // Throws when the row is missing, so the test fails there instead of using a null row. The
    // reference is good only until the menu hides, which destroys the rows.
    ParagonStatEntry& Row(T type) const
    {
        for (ParagonStatEntry* row : menu->Rows()) {
            if (row->Stat().AttributeType == type) return *row;
        }
        throw std::runtime_error("no row");
    }
    // Sets the slider as a drag would. The menu may move it back to an allowed value, so tests
    // read the slider again afterwards.
    static void Drag(ParagonStatEntry& row, float value) { row.Slider->SetValue(value); }
    std::string PointsLeft() const { return menu->PointsLeftText->text(); }
    // Reads the user record and not the row, so a check on it shows what was really stored.
    std::int32_t Stored(T type) const { return ParagonPoints(*user, type); }

    engine::GameObject* object = nullptr;
    ParagonMenu* menu = nullptr;
};

// Free points are the paragon level minus all stored points. Level 10 with Health 9 leaves 1, so
// dragging DamagePercentage to 4 stops at 1 and leaves 0. Level 3 with 6 + 2 stored is 5 over:
// raising Armor from 2 does nothing, lowering it works, and the text shows 0, never a negative
// number.
TEST_F(ParagonScreen, DragsStopAtTheLimitAndAtTheFreePoints)
{
    struct Case {
        const char* name;
        std::int32_t level;
        const char* stored;
        T row;
        float drag;
        // The expected points, checked against both the stored record and the slider, so the two
        // cannot drift apart.
        std::int32_t points;
        // The limit is part of the text only when the attribute has its own: "5/5" for Armor,
        // plain "1" for DamagePercentage.
        const char* sliderText;
        const char* left;
    } cases[] = {
        {"the attribute's limit", 10, "{}", T::Armor, 8, 5, "5/5", "5"},
        {"free points", 10, R"({"Health":9})", T::DamagePercentage, 4, 1, "1", "0"},
        {"no free points: the slider goes back", 10, R"({"Health":10})", T::DamagePercentage, 3, 0, "0", "0"},
        {"lowering frees points", 10, R"({"Health":6,"Armor":4})", T::Armor, 1, 1, "1/5", "3"},
        {"points stored above the level: a raise never lowers", 3, R"({"Health":6,"Armor":2})", T::Armor, 4, 2, "2/5", "0"},
        {"points stored above the level: lowering works", 3, R"({"Health":6,"Armor":2})", T::Armor, 1, 1, "1/5", "0"},
    };
    for (const Case& c : cases) {
        Open(c.level, UserDataJson::parse(c.stored));
        ParagonStatEntry& row = Row(c.row);
        Drag(row, c.drag);
        EXPECT_EQ(Stored(c.row), c.points) << c.name;
        EXPECT_EQ(static_cast<std::int32_t>(row.Slider->value()), c.points) << c.name;
        EXPECT_EQ(row.SliderText->text(), c.sliderText) << c.name;
        EXPECT_EQ(PointsLeft(), c.left) << c.name;
        // Hiding destroys the rows, so each case opens with new ones built from its own points.
        menu->Hide();
    }
}

TEST_F(ParagonScreen, RangesAndBonusTextsFollowTheFirstDesignPair)
{
    // The 6 points spent of 10 leave 4. The bonuses are points times the value per point: 3 * 2.5
    // = 7.5 for Armor and 3 * 0.5 = 1.50% for DamagePercentage.
    Open(10, UserDataJson::parse(R"({"Armor":3,"DamagePercentage":3})"));
    EXPECT_EQ(Row(T::Armor).Slider->maxValue, 5.0f) << "the first Armor pair counts";
    EXPECT_EQ(Row(T::DamagePercentage).Slider->maxValue, 10.0f) << "no limit: the paragon level";
    // The expected text comes from the same formatter, so the test does not fix how 7.5 is rounded
    // to no decimals.
    EXPECT_EQ(Row(T::Armor).AttributeValueText->text(), engine::StringFormat("{0:F0}", 7.5f));
    EXPECT_EQ(Row(T::DamagePercentage).AttributeValueText->text(), "1.50%");
    EXPECT_EQ(Row(T::DamagePercentage).SliderText->text(), "3");
    EXPECT_EQ(PointsLeft(), "4");
    auto* tooltip = Row(T::Armor).AttributeNameText->gameObject()->GetComponent<engine::ui::HoverTooltip>();
    ASSERT_NE(tooltip, nullptr);
    // The placeholder in the description takes the bonus of a single point, 2.5, and not the row's
    // total of 7.5.
    EXPECT_EQ(tooltip->leftText, "+<color=#30d117>2.5</color> armor");
    EXPECT_FALSE(Row(T::Shield).HasDesignPair());
    EXPECT_EQ(Row(T::Shield).AttributeNameText->text(), "Shield");
    EXPECT_EQ(Row(T::Shield).AttributeValueText->text(), "") << "no pair: name and icon only";
}

TEST_F(ParagonScreen, PlusAndMinusMoveByOne)
{
    // Health has no limit of its own, so its slider ends at the paragon level, here 2. The third
    // press is still accepted by the button but changes nothing.
    Open(2, UserDataJson::object());
    ParagonStatEntry& row = Row(T::Health);
    ASSERT_TRUE(row.PlusButton->Press());
    ASSERT_TRUE(row.PlusButton->Press());
    ASSERT_TRUE(row.PlusButton->Press());
    EXPECT_EQ(Stored(T::Health), 2) << "the slider's range stops the third";
    EXPECT_EQ(PointsLeft(), "0");
    ASSERT_TRUE(row.MinusButton->Press());
    EXPECT_EQ(Stored(T::Health), 1);
    EXPECT_EQ(PointsLeft(), "1");
    // This row's range is also 2, so here the one free point stops the second press, not the
    // slider's end.
    ASSERT_TRUE(Row(T::DamagePercentage).PlusButton->Press());
    ASSERT_TRUE(Row(T::DamagePercentage).PlusButton->Press());
    EXPECT_EQ(Stored(T::DamagePercentage), 1) << "one point was free";
}

TEST_F(ParagonScreen, BadStoredPointsCountZeroAndStayUntilTheRowMoves)
{
    // Three kinds of bad data: a negative count, a name with no attribute, and a text where a
    // number belongs. None of them uses up points, so all 5 are free.
    Open(5, UserDataJson::parse(R"({"Armor":-4,"Retired":3,"Health":"x"})"));
    EXPECT_EQ(PointsLeft(), "5");
    EXPECT_EQ(Row(T::Armor).SliderText->text(), "0/5");
    EXPECT_EQ((*user->ParagonAttributes)["Armor"], -4) << "showing writes nothing back";
    EXPECT_EQ((*user->ParagonAttributes)["Retired"], 3);
    // Moving one row replaces that row's key only; the two other bad entries must come through
    // untouched.
    Drag(Row(T::Armor), 2);
    EXPECT_EQ((*user->ParagonAttributes)["Armor"], 2);
    EXPECT_EQ((*user->ParagonAttributes)["Retired"], 3) << "unknown names are kept";
    EXPECT_EQ((*user->ParagonAttributes)["Health"], "x");
}

TEST_F(ParagonScreen, HideStoresTheRecordAndSaves)
{
    Open(5, UserDataJson::object());
    Drag(Row(T::Health), 3);
    // Counted after the drag, so the one extra request can only come from closing the menu.
    const auto saves = Save().SaveRequestCount();
    ASSERT_TRUE(object->transform()->Find("CloseButton")->gameObject()->GetComponent<engine::ui::Button>()->Press());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(Save().SaveRequestCount(), saves + 1);
    EXPECT_TRUE(menu->Rows().empty()) << "rows are destroyed";
}

// The third number is the free points and may be negative. A raise is cut to what is free: 0 to 4
// with 1 left gives 1, and 2 to 5 with -3 left stays at 2. Lowering ignores the free points, so 2
// to 1 with -3 left gives 1, and a wish below zero ends at 0.
TEST(ParagonPointRules, ARaiseNeverLowers)
{
    struct Case {
        std::int32_t current, wanted, left, expected;
    } cases[] = {{0, 4, 1, 1}, {2, 5, -3, 2}, {2, 1, -3, 1}, {0, -2, 5, 0}, {3, 3, 0, 3}, {1, 4, 10, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParagonTargetPoints(c.current, c.wanted, c.left), c.expected)
            << c.current << " -> " << c.wanted << " with " << c.left << " left";
    }
}

}  // namespace
}  // namespace Valdrenn::testing
