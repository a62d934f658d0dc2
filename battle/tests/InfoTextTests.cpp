// The pooled floating text: colour by cause, rounding up, merging a
// follow-up hit (and a shown text that is no whole number, or too large,
// left as it is but still popping), the merge window, the end of life and
// the cinematic mode.
#include "battle/tests/BattleHudFixture.h"

#include "abilities/UnitAbility.h"
#include "abilities/skills/CrowdControlSkills.h"
#include "app/GameManager.h"
#include "battle/ui/InfoText.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/Unit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Feedback.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// Gives each test a battle HUD, one unit at full health and an empty floating text log. The tests
// call InfoText directly instead of fighting, so the amounts, causes and frame steps are all under
// their control.
class InfoTextTest : public BattleHudTest {
protected:
    void SetUp() override
    {
        Start();
        engine::GameObject* unitObject = engine::GameObject::Create("Target");
        unitObject->transform()->SetPosition({1, 0, 1});
        unit = unitObject->AddComponent<Unit>();
        unit->UnitStats.MaxHealth = 100;
        unit->Health()->SetValue(100);
        // Cleared last, so that the log holds only what the test itself hands over.
        engine::FloatingText::ClearLog();
    }
    // Builds a text by hand under the unit, with its label on a child object. Every call makes a
    // separate object, so a merge into one text cannot change the number of another. Label must be
    // assigned here because the tests read the result through it.
    InfoText& NewText()
    {
        engine::GameObject* object = engine::GameObject::Create("InfoText", unit->transform());
        auto* info = object->AddComponent<InfoText>();
        info->Text = engine::Ref<eui::TextLabel>(engine::GameObject::Create("Text", object->transform())->AddComponent<eui::MeshText>());
        return *info;
    }
    // Fills only the damage amount and the cause. The other fields, among them the heal and the
    // shield amounts, keep their defaults.
    HitInfo Damage(float amount, HitInfoObject cause = {})
    {
        HitInfo hit;
        hit.AmountDamage = amount;
        hit.InfoObject = std::move(cause);
        return hit;
    }
    // Not owned: the component belongs to the game object made in SetUp.
    Unit* unit = nullptr;
};

TEST_F(InfoTextTest, DamageColourByCauseAndRoundingUp)
{
    engine::GameObject* causes = engine::GameObject::Create("Causes");
    auto* poison = causes->AddComponent<PoisonEffect>();
    auto* bleed = causes->AddComponent<BleedEffect>();
    auto* flashbang = causes->AddComponent<ThrowFlashbangAbility>();
    auto* skill = causes->AddComponent<UnitAbility>();
    auto* weapon = causes->AddComponent<UnitAbility>();
    weapon->SetIsDefaultWeaponAbility(true);
    // Gets no hit at all. It serves only to read the configured colours from.
    InfoText& probe = NewText();
    struct Case {
        const char* name;
        HitInfoObject cause;
        // A pointer to member: the table names the colour field, and the expected value is read
        // from probe, so a changed default colour does not break the test.
        eui::Color InfoText::*colour;
    };
    const Case cases[] = {
        {"poison", HitInfoObject(poison), &InfoText::PoisonDamageColor},
        {"bleed", HitInfoObject(bleed), &InfoText::PoisonDamageColor},
        {"flashbang", HitInfoObject(flashbang), &InfoText::FlashbangDamageColor},
        {"skill", HitInfoObject(skill), &InfoText::SkillDamageColor},
        {"weapon", HitInfoObject(weapon), &InfoText::DamageColor},
        {"none", HitInfoObject(), &InfoText::DamageColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoText& text = NewText();
        // 12.2 tells rounding up from rounding to nearest: the first gives 13, the second would
        // give 12.
        text.SetDamage(unit, Damage(12.2f, c.cause), true);
        EXPECT_EQ(text.Text->text(), "13") << "rounded up";
        EXPECT_EQ(text.Text->color(), probe.*c.colour);
    }
    InfoText& shield = NewText();
    HitInfo absorbed;
    // AmountDamage is left unset, so the shown 25 can only come from the absorbed amount.
    absorbed.AmountDamageShieldAbsorb = 25;
    absorbed.CriticalHit = true;
    shield.SetDamage(unit, absorbed, true);
    EXPECT_EQ(shield.Text->text(), "25");
    EXPECT_EQ(shield.Text->color(), shield.ShieldDamageColor);
    EXPECT_TRUE(shield.Bold);
    EXPECT_FLOAT_EQ(shield.FontSize, shield.CriticalHitFontSize);
    EXPECT_EQ(shield.Pops, 1) << "a critical hit pops";
    ASSERT_FALSE(engine::FloatingText::log().empty());
    EXPECT_EQ(engine::FloatingText::log().back().styleKey, "critical");
    EXPECT_EQ(engine::FloatingText::log().back().text, "25");
}

TEST_F(InfoTextTest, FollowUpHitsMergeIntoTheShownNumberAndOddTextsStayButPop)
{
    InfoText& text = NewText();
    // No frame is stepped between this hit and the next, so the 15 falls within the merge time and
    // 40 + 15 gives 55. LastHitInfo has to carry the same sum as the label.
    text.SetDamage(unit, Damage(40), false);
    EXPECT_TRUE(InfoText::ShouldMerge(&text)) << "within the merge time";
    text.UpdateDamage(unit, Damage(15));
    EXPECT_EQ(text.Text->text(), "55");
    EXPECT_EQ(text.Pops, 1);
    ASSERT_TRUE(text.LastHitInfo);
    EXPECT_FLOAT_EQ(text.LastHitInfo->AmountDamage, 55);

    struct Case {
        const char* shown;
    };
    // "12abc" starts with digits, so a parser that stops at the first bad character would wrongly
    // add to 12. The row of twenty nines is a number, but exceeds 64 bits.
    const Case odd[] = {{"Miss"}, {"99999999999999999999"}, {"12abc"}, {""}, {"-"}};
    for (const Case& c : odd) {
        SCOPED_TRACE(c.shown);
        InfoText& other = NewText();
        other.SetText(unit, c.shown, other.AttackMissColor, other.AttackMissFontSize);
        // Compared as a difference, so a pop made by SetText itself would not matter.
        const int pops = other.Pops;
        other.UpdateDamage(unit, Damage(7));
        EXPECT_EQ(other.Text->text(), c.shown) << "not a whole number that fits: left as it is";
        EXPECT_EQ(other.Pops, pops + 1) << "and it still pops";
        other.UpdateHeal(unit, Damage(7));
        EXPECT_EQ(other.Text->text(), c.shown);
    }

    InfoText& heal = NewText();
    HitInfo healing;
    // Each heal is rounded before it is added: 9.1 becomes 10, and 10 + 10 gives 20. Adding first
    // would give 18.2 and show 19.
    healing.AmountHeal = 9.1f;
    heal.SetHeal(unit, healing, true);
    EXPECT_EQ(heal.Text->text(), "10");
    heal.UpdateHeal(unit, healing);
    EXPECT_EQ(heal.Text->text(), "20");
    EXPECT_EQ(heal.RecordedPops(), 0u) << "a merged heal's pop is not recorded";

    // Lets time pass for the first text, which was mergeable before any step was made.
    world.Step(10);
    EXPECT_FALSE(InfoText::ShouldMerge(&text)) << "the merge time has passed: a new text";
}

TEST_F(InfoTextTest, EndOfLifeAndTheCinematicMode)
{
    InfoText& text = NewText();
    text.DestroyAfter = 0;
    text.SetDamage(unit, Damage(5), false);
    ASSERT_TRUE(text.Initialized());
    text.UpdateText();
    EXPECT_FALSE(text.Initialized()) << "no end time set: released at the first update";
    EXPECT_TRUE(text.IsInPool);
    EXPECT_FALSE(text.gameObject()->activeSelf());

    InfoText& rising = NewText();
    rising.DestroyAfter = 0.5f;
    rising.SetDamage(unit, Damage(5), false);
    // Read after SetDamage, so that the comparison measures the rise alone and not the first
    // placement.
    const float y = rising.transform()->localPosition().y;
    world.Step();
    rising.UpdateText();
    EXPECT_GT(rising.transform()->localPosition().y, y);
    EXPECT_EQ(rising.transform()->parent(), GameManager::Instance()->transform()) << "unparented from the unit";
    world.Step(20);
    rising.UpdateText();
    EXPECT_TRUE(rising.IsInPool);

    UIManager::Instance()->IsCinematicModeActive = true;
    InfoText& hidden = NewText();
    // Switched off beforehand, so the check below would notice if SetDamage turned the object on.
    hidden.gameObject()->SetActive(false);
    engine::FloatingText::ClearLog();
    hidden.SetDamage(unit, Damage(8), false);
    EXPECT_FALSE(hidden.Initialized());
    EXPECT_FALSE(hidden.gameObject()->activeSelf()) << "neither placed nor switched on";
    EXPECT_EQ(hidden.Text->text(), "8") << "the number is still set";
    EXPECT_EQ(engine::FloatingText::log().size(), 1u) << "and still handed to the renderer";
    // The flag sits on the shared UIManager, not on the text, so it is put back.
    UIManager::Instance()->IsCinematicModeActive = false;
}

}  // namespace
}  // namespace Valdrenn::testing
