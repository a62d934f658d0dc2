// The level-up screen: stat rows, reward rows by drop kind, the fade
// sequence on the controlled clock and the paragon level-up that stays open.
#include "playerdata/tests/RecordRulesFixture.h"

#include "items/AbilityDrops.h"
#include "items/CurrencyKinds.h"
#include "items/UtilityPointDrop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/LevelUpMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Opens the level-up menu on a player record that is marked as loaded. The frames are stepped by
// hand, so the fade sequence can be checked at chosen moments.
class LevelUp : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        Save().SetDataLoaded(true);
        object = engine::Object::Instantiate(LevelUpMenuTemplate());
        // The object stays off until a case shows the menu. InternalInit runs once here, so the
        // cases can call ShowLevelUpMenu straight away.
        object->SetActive(false);
        menu = object->GetComponent<LevelUpMenu>();
        menu->InternalInit();
    }
    void TearDown() override
    {
        // The menu is destroyed before the record fixture it was opened on is torn down.
        engine::Object::DestroyImmediate(object);
        RecordRulesFixture::TearDown();
    }
    // Stats at level 4 and 5 that differ in health, regen and crit only.
    void HeroStats()
    {
        // Stands in for the real computation of the stats. Health is 140 at level 4 and 150 at
        // level 5, and regen falls from 3.0 to 1.5. Armor 7 and a crit chance of 0.05 are the same
        // at both levels. A case that does not call HeroStats leaves the menu without stats.
        menu->HeroStatsAtLevel = [](std::int32_t level) -> std::optional<UnitStatsData> {
            UnitStatsData stats;
            stats.MaxHealth = 100.0f + 10.0f * static_cast<float>(level);
            stats.HealthRegen = level >= 5 ? 1.5f : 3.0f;
            stats.CriticalChance = 0.05f;
            stats.Armor = 7;
            return stats;
        };
    }
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        // A missing row becomes "?", so it shows up in the comparison instead of being read
        // through a null pointer.
        for (const auto& row : menu->AnimateEntries()) keys.push_back(row ? row->Key : "?");
        return keys;
    }
    // Gives null when the row is of another kind and throws when the index is out of range. Stat
    // rows come first and are read as LevelUpStatEntry, reward rows as LevelUpMenuRewardEntry.
    template <class T>
    T* Row(std::size_t i) const { return dynamic_cast<T*>(menu->AnimateEntries().at(i).get()); }
    bool Shown(const char* name) const { return object->transform()->Find(name)->gameObject()->activeSelf(); }

    engine::GameObject* object = nullptr;
    LevelUpMenu* menu = nullptr;
};

TEST_F(LevelUp, AHeroLevelShowsAlwaysShownAndChangedStatRows)
{
    HeroStats();
    menu->ShowLevelUpMenu(false, 4, 5, {});
    EXPECT_EQ(menu->LevelText->text(), "Level 4 > 5");
    // Damage and Toughness are listed whether they changed or not; other stats need a difference.
    // Health and regen have one, while armor stays at 7 and crit at 5%.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"Damage", "Toughness", "Health", "Health Regen"}))
        << "unchanged armor and crit rate stay out";
    auto* damage = Row<LevelUpStatEntry>(0);
    // A row that is shown without a change reads 0.0, and its tooltip exists but is disabled, as
    // there is no increase to explain.
    EXPECT_EQ(damage->ValueIncreaseText->text(), "+<color=#e32d2dff>0.0</color>");
    ASSERT_NE(damage->Tooltip(), nullptr);
    EXPECT_FALSE(damage->Tooltip()->enabled());
    auto* health = Row<LevelUpStatEntry>(2);
    // The value is that of the old level and the change stands beside it: 140.0 and 10.0 for the
    // new 150.
    EXPECT_EQ(health->ValueText->text(), "140.0");
    EXPECT_EQ(health->ValueIncreaseText->text(), "+<color=#00ff00ff>10.0</color>");
    EXPECT_TRUE(health->Tooltip()->enabled());
    EXPECT_EQ(health->Tooltip()->gameObject(), health->gameObject()) << "the row's own hover tooltip";
    EXPECT_EQ(health->Tooltip()->leftText, "<b>Health</b> is increased by <color=#00ff00ff>10.0</color>");
    auto* regen = Row<LevelUpStatEntry>(3);
    // The plus sign is fixed text in front of the number, so a loss of 1.5 reads as plus and minus
    // together. The colour is what marks it as a loss.
    EXPECT_EQ(regen->ValueIncreaseText->text(), "+<color=#e32d2dff>-1.5/s</color>");
    EXPECT_TRUE(Shown("StatsRoot"));
    EXPECT_FALSE(Shown("RewardsRoot"));
    EXPECT_TRUE(menu->IsOpen());

    // Crit rate compares the chance times 100.
    UnitStatsData now, then;
    // Only the second set gets a crit chance. The change of 0.05 times 100 gives the 5.0% expected
    // below.
    then.CriticalChance = 0.05f;
    menu->DrawStatComparison(now, then);
    // The new row is looked up from the end of the list, so rows that are already there do not
    // shift the check.
    EXPECT_EQ(Keys().back(), "Crit Rate");
    EXPECT_EQ(Row<LevelUpStatEntry>(Keys().size() - 1)->ValueIncreaseText->text(), "+<color=#00ff00ff>5.0%</color>");

    // A value text of two lines gives its label a second line.
    health->ValueText->preferredHeight = 60;
    // The label is measured against the value text only when this is called. The second line holds
    // a single space, which keeps the label as tall as a value of two lines.
    health->UpdateLabel();
    EXPECT_EQ(health->LabelText->text(), "Health\n ");
}

TEST_F(LevelUp, ColoursAndFillBarsByKindOfValue)
{
    HeroStats();
    menu->ShowLevelUpMenu(false, 4, 5, {});
    // Any row will do. GetColor needs one because the three colours are fields of the row, while
    // GetFillBar is called on the class.
    const LevelUpStatEntry& row = *Row<LevelUpStatEntry>(0);
    using V = LevelUpStatEntry::Value;
    struct Case {
        const char* name;
        V value;
        engine::ui::Color expected;
    };
    // A float this close to zero counts as no change. For a pair one positive part is enough: -3
    // and 1 give Up although their sum is negative, and -1 and 0 give Down. A triple looks at its
    // first two parts only, and with both at zero it gives Down where a pair of zeros gives
    // Neutral. A kind it does not know is Neutral.
    const Case colours[] = {
        {"none", V{}, row.Neutral},
        {"float small", V{0.0005f}, row.Neutral},
        {"float up", V{0.5f}, row.Up},
        {"float down", V{-0.5f}, row.Down},
        {"int zero", V{std::int32_t{0}}, row.Neutral},
        {"int up", V{std::int32_t{2}}, row.Up},
        {"int down", V{std::int32_t{-1}}, row.Down},
        {"int pair zero", V{glm::ivec2{0, 0}}, row.Neutral},
        {"int pair y up", V{glm::ivec2{-3, 1}}, row.Up},
        {"int pair down", V{glm::ivec2{-1, 0}}, row.Down},
        {"float pair zero", V{glm::vec2{0, 0}}, row.Neutral},
        {"float pair down", V{glm::vec2{-1, -1}}, row.Down},
        {"triple z ignored", V{glm::vec3{0, 0, 5}}, row.Down},
        {"other kind", V{std::string("x")}, row.Neutral},
    };
    for (const Case& c : colours) EXPECT_EQ(row.GetColor(c.value), c.expected) << c.name;
    struct Fill {
        const char* name;
        V a;
        std::optional<V> b;
        float expected;
    };
    // The bar is the smaller value divided by the larger, whichever comes first: 2 and 8 give
    // 0.25, 6 and 3 give 0.5, without integer division. Pairs and triples are added up first, so
    // 1+1 against 2+6 is 2 to 8. Without a second value, or for an unknown kind, the bar is full.
    const Fill fills[] = {
        {"missing second", V{2.0f}, std::nullopt, 1},
        {"floats", V{2.0f}, V{8.0f}, 0.25f},
        {"ints", V{std::int32_t{6}}, V{std::int32_t{3}}, 0.5f},
        {"pairs by sums", V{glm::ivec2{1, 1}}, V{glm::ivec2{2, 6}}, 0.25f},
        {"triples by sums", V{glm::vec3{1, 1, 1}}, V{glm::vec3{1, 1, 4}}, 0.5f},
        {"other kind", V{std::string("a")}, V{std::string("b")}, 1},
    };
    for (const Fill& f : fills) EXPECT_FLOAT_EQ(LevelUpStatEntry::GetFillBar(f.a, f.b), f.expected) << f.name;
}

TEST_F(LevelUp, RewardRowsByDropKind)
{
    auto gold = std::make_shared<Gold>();
    gold->Value = 50;
    auto skill = std::make_shared<ActiveAbilityDrop>();
    skill->AbilityId = VelkoActiveAbilityId(999);  // not in the design data
    auto points = std::make_shared<UtilityPointDrop>();
    // Rewards are drawn without any stats being set, and the levels -1 and 0 play no part for a
    // paragon level-up.
    menu->ShowLevelUpMenu(true, -1, 0, {gold, skill, points});
    ASSERT_EQ(menu->AnimateEntries().size(), 3u);
    const auto* currency = Row<LevelUpMenuRewardEntry>(0);
    // Checks only that the key starts with the amount; the currency name after it is left open.
    EXPECT_EQ(currency->Key.rfind("x50 ", 0), 0u) << currency->Key;
    EXPECT_FALSE(currency->DescriptionText->gameObject()->activeSelf());
    const auto* missing = Row<LevelUpMenuRewardEntry>(1);
    // The heading for a new skill does not depend on the design data. Only the description does,
    // so the row is kept and just that part is hidden.
    EXPECT_EQ(missing->Key, "<color=yellow>NEW SKILL!</color>");
    EXPECT_FALSE(missing->DescriptionText->gameObject()->activeSelf()) << "a skill missing from the data has no description";
    // The drop is created without an amount, so the 1 in the text is its default.
    EXPECT_NE(Row<LevelUpMenuRewardEntry>(2)->Key.find("+1 Utility Point"), std::string::npos);
}

// The rewards area is on exactly when a reward row was added: a paragon
// level-up with rewards stays open, one without closes.
TEST_F(LevelUp, AParagonLevelUpWithRewardsStaysOpenAndFadesIn)
{
    // A marker text, so that any write to the level text would be noticed.
    menu->LevelText->SetText("before");
    menu->ShowLevelUpMenu(true, 4, 5, {std::make_shared<UtilityPointDrop>(), std::make_shared<ActiveAbilityDrop>()});
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(Shown("RewardsRoot"));
    EXPECT_FALSE(Shown("StatsRoot"));
    EXPECT_EQ(menu->LevelText->text(), "before") << "a paragon level-up keeps the level text";
    // Both buttons stay hidden while the rows fade in, so the menu cannot be left through them
    // before the sequence is over.
    EXPECT_FALSE(Shown("BackButton"));
    EXPECT_FALSE(Shown("ManageSkillButton"));
    const auto alpha = [&](std::size_t i) { return menu->AnimateEntries()[i]->FadeGroup->alpha(); };
    EXPECT_FLOAT_EQ(alpha(0), 0);
    // The rows fade in one after the other. After 30 frames nothing has started, after 130 the
    // first row is complete while the second is not, and after 250 both are. The buttons appear
    // only then.
    engine.StepFrames(30);  // inside the start delay
    EXPECT_FLOAT_EQ(alpha(0), 0);
    engine.StepFrames(100);  // the first row has faded in over its second
    EXPECT_FLOAT_EQ(alpha(0), 1);
    EXPECT_LT(alpha(1), 1);
    engine.StepFrames(120);
    EXPECT_FLOAT_EQ(alpha(1), 1);
    EXPECT_TRUE(Shown("BackButton"));
    EXPECT_TRUE(Shown("ManageSkillButton")) << "a new skill is among the rewards";
    menu->ManageSkill();
    EXPECT_FALSE(menu->IsOpen());

    menu->ShowLevelUpMenu(true, 4, 5, {});
    EXPECT_FALSE(menu->IsOpen()) << "nothing to show";
}

TEST_F(LevelUp, WithoutSkillsOnlyTheBackButtonShows)
{
    HeroStats();
    menu->ShowLevelUpMenu(false, 4, 5, {std::make_shared<UtilityPointDrop>()});
    // Far more frames than the sequence needs, as this menu has four stat rows and a reward row to
    // fade in. The hidden skill button is thus due to the missing skill and not to a fade still
    // running.
    engine.StepFrames(600);
    EXPECT_TRUE(Shown("BackButton"));
    EXPECT_FALSE(Shown("ManageSkillButton"));
    // Invokes the button's own event, so the wiring to closing the menu is covered too.
    menu->BackButton->onClick.Invoke();
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(LevelUp, AHeroLevelBeforeItsStatsCanBeComputedDrawsNothing)
{
    // HeroStats is not called, so no stats are available. A hero level then adds no rows at all,
    // not even for the reward it was given, yet the menu stays open. A paragon level-up does not
    // depend on stats and would draw the same reward.
    menu->ShowLevelUpMenu(false, 4, 5, {std::make_shared<UtilityPointDrop>()});
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(menu->AnimateEntries().empty());
}

}  // namespace
}  // namespace Valdrenn::testing
