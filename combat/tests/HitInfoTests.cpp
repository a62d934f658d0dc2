/*
 * Checks how a HitInfo becomes floating combat text, how its source classifies it, and how it is
 * copied and handed to unit events. The fixture builds one unit whose game object carries two
 * abilities and three effects, so a test picks the source of a hit by choosing a pointer. The
 * visualize calls write to the static FloatingText log; Shown() reads and empties it, so a check
 * sees just the texts since the previous read. The last test leaves the texts aside and runs hits
 * through the unit's damage events, whose listeners take either a value or a reference.
 */
#include "app/gamedata/GameManagerData.h"
#include "combat/units/HitInfo.h"

#include "abilities/UnitAbility.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/testing/CombatFixture.h"
#include "platform/media/Feedback.h"

namespace Valdrenn::testing {
namespace {

// An effect kind that is not periodic.
class PlainEffect : public AbilityEffect {
protected:
    // Does nothing, because the tests use this effect just as the source of a hit and look at the
    // style it leads to.
    void Apply() override {}
};

class HitInfoTest : public CombatFixture {
protected:
    HitInfoTest()
    {
        // The log is static, so texts left by an earlier test would otherwise turn up in the first
        // Shown() of this one.
        engine::FloatingText::ClearLog();
        unit = MakeUnit();
        auto* objects = unit->gameObject();
        weapon = objects->AddComponent<UnitAbility>();
        // Both abilities are plain UnitAbility objects; this flag is the difference between them
        // that makes a hit read as NormalDamage instead of SkillDamage.
        weapon->SetIsDefaultWeaponAbility(true);
        skill = objects->AddComponent<UnitAbility>();
        poison = objects->AddComponent<PoisonEffect>();
        bleed = objects->AddComponent<BleedEffect>();
        plain = objects->AddComponent<PlainEffect>();
    }
    // The one text shown since the last call ("" when none), as "style:text".
    static std::string Shown()
    {
        const auto& texts = engine::FloatingText::log();
        std::string out;
        // Several texts are joined with "|", as in "A:1|B:2", so an unexpected second text fails
        // the comparison instead of going unnoticed. The string must be complete before the log is
        // cleared, since texts refers to the log itself.
        for (const auto& t : texts) out += (out.empty() ? "" : "|") + t.styleKey + ":" + t.text;
        engine::FloatingText::ClearLog();
        return out;
    }
    TestUnit* unit = nullptr;
    UnitAbility* weapon = nullptr;
    UnitAbility* skill = nullptr;
    PoisonEffect* poison = nullptr;
    BleedEffect* bleed = nullptr;
    AbilityEffect* plain = nullptr;
};

TEST(HitInfoStyle, KeysAreTheNamesWithCriticalExceptForDamageOverTime)
{
    using HitInfoExtensions::GetHitInfoType;
    EXPECT_EQ(GetHitInfoType(HitInfoType::NormalDamage, false), "NormalDamage");
    EXPECT_EQ(GetHitInfoType(HitInfoType::NormalDamage, true), "NormalDamageCritical");
    EXPECT_EQ(GetHitInfoType(HitInfoType::Item, true), "ItemCritical");
    // The critical flag is true here as well, yet the key stays the bare name, unlike the Item key
    // above.
    EXPECT_EQ(GetHitInfoType(HitInfoType::DamageOverTimePoison, true), "DamageOverTimePoison");
    EXPECT_EQ(GetHitInfoType(HitInfoType::DamageOverTimeBleed, true), "DamageOverTimeBleed");
}

// Each row expects one text or none. With AmountDamage at 0 the two shield fields decide: a part
// that got through to health wins over the absorbed part, so 4 through and 6 absorbed shows 4,
// while 0 through and 7.5 absorbed shows 8.
TEST_F(HitInfoTest, DamageNumbersByWhatReachedHealthAndTheSource)
{
    struct Case {
        float damage;
        float withoutShield;
        float absorbed;
        // Null stands for a hit without a source, which takes the NormalDamage style.
        engine::Object* source;
        bool critical;
        std::string shown;
    };
    const Case cases[] = {
        {0.2f, 0, 0, nullptr, false, "NormalDamage:1"},                   // rounded up
        {12.1f, 0, 0, weapon, true, "NormalDamageCritical:13"},           // default attack
        {12, 0, 0, skill, false, "SkillDamage:12"},                       // any other ability
        {3, 0, 0, poison, true, "DamageOverTimePoison:3"},                // no critical suffix
        {3, 0, 0, bleed, false, "DamageOverTimeBleed:3"},
        {3, 0, 0, plain, false, "NormalDamage:3"},
        {0, 0, 7.5f, skill, false, "ShieldDamage:8"},                     // the shield took all
        {0, 0, -2, nullptr, false, ""},                                   // negative absorb shows nothing
        {0, 4, 6, skill, false, "SkillDamage:4"},                         // broke through: health part only
        {0, 4, 6, poison, false, "NormalDamage:4"},                       // no poison style on this path
    };
    for (const Case& c : cases) {
        HitInfo hit;
        hit.AmountDamage = c.damage;
        hit.AmountDamageWithoutShieldAbsorb = c.withoutShield;
        hit.AmountDamageShieldAbsorb = c.absorbed;
        hit.InfoObject = HitInfoObject(c.source);
        hit.CriticalHit = c.critical;
        HitInfoExtensions::VisualizeDamageText(hit, unit);
        EXPECT_EQ(Shown(), c.shown) << c.damage << " / " << c.withoutShield << " / " << c.absorbed;
    }
}

// Both amounts are 10, so a text would appear if a guard did not hold. The log is read once at the
// end, so a text from any of the four calls fails the test.
TEST_F(HitInfoTest, HiddenAndHealthLinkedHitsShowNothing)
{
    HitInfo hit;
    hit.AmountDamage = 10;
    hit.AmountHeal = 10;
    hit.HideVisualizeText = true;
    HitInfoExtensions::VisualizeDamageText(hit, unit);
    HitInfoExtensions::VisualizeHealText(hit, unit);
    // Cleared so that the second pair of calls rests on the marker in InfoObject2 alone.
    hit.HideVisualizeText = false;
    hit.InfoObject2 = HealthLinkEffectType();
    HitInfoExtensions::VisualizeDamageText(hit, unit);
    HitInfoExtensions::VisualizeHealText(hit, unit);
    EXPECT_EQ(Shown(), "");
}

TEST_F(HitInfoTest, HealNumbers)
{
    HitInfo hit;
    HitInfoExtensions::VisualizeHealText(hit, unit);
    EXPECT_EQ(Shown(), "") << "a heal of 0 shows nothing";
    // 4.1 is rounded up to 5, as damage numbers are, and a heal gets a plus sign in front.
    hit.AmountHeal = 4.1f;
    hit.CriticalHit = true;
    HitInfoExtensions::VisualizeHealText(hit, unit);
    EXPECT_EQ(Shown(), "HealCritical:+5");
}

TEST_F(HitInfoTest, StatusAndCustomTexts)
{
    // The map has an entry for the poison effect alone. The bleed effect has no text and the null
    // effect has nothing to look up, so the three calls below leave one text.
    configuration->Game->StatusEffectText = std::map<std::string, std::string>{{"PoisonEffect", "Poisoned"}};
    HitInfoExtensions::VisualizeStatusEffect(poison, unit);
    HitInfoExtensions::VisualizeStatusEffect(bleed, unit);
    HitInfoExtensions::VisualizeStatusEffect(nullptr, unit);
    EXPECT_EQ(Shown(), "StatusEffect:Poisoned");
    HitInfoExtensions::VisualizeCustomText("Immune", unit, HitInfoType::TalentAction);
    EXPECT_EQ(Shown(), "TalentAction:Immune");
}

TEST_F(HitInfoTest, ClassificationAndCopies)
{
    HitInfo hit;
    hit.InfoObject = HitInfoObject(poison);
    EXPECT_TRUE(HitInfoExtensions::IsDOT(hit));
    EXPECT_TRUE(HitInfoExtensions::IsFromEffect(hit));
    EXPECT_FALSE(HitInfoExtensions::IsFromAbility(hit));
    hit.InfoObject = HitInfoObject(skill);
    EXPECT_TRUE(HitInfoExtensions::IsFromAbility(hit));
    EXPECT_FALSE(HitInfoExtensions::IsDOT(hit));
    // A source can also be a shared object that is neither ability nor effect; RuleAs gives it
    // back when asked for the stored type.
    hit.InfoObject = HitInfoObject(std::make_shared<int>(3));
    EXPECT_FALSE(HitInfoExtensions::IsFromAbility(hit));
    EXPECT_EQ(*hit.InfoObject.RuleAs<int>(), 3);

    TestUnit* other = MakeUnit("Other");
    hit.Target = engine::Ref<Unit>(unit);
    // Set to true so that the check on the copy proves Copy resets it, while the damage and the
    // source carry over.
    hit.HideVisualizeText = true;
    hit.AmountDamage = 5;
    const HitInfo copy = hit.Copy(other);
    EXPECT_EQ(copy.Target.get(), other);
    EXPECT_FALSE(copy.HideVisualizeText);
    EXPECT_EQ(copy.AmountDamage, 5);
    EXPECT_TRUE(copy.InfoObject == hit.InfoObject);

    const std::string text = hit.ToString();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(text.rfind("AmountDamage: 5\n", 0), 0u);
    EXPECT_NE(text.find("Target: Unit\n"), std::string::npos);
}

// The after-hit listeners take the hit by value, so the 0 written by the first one is lost. The
// before-hit listeners take a reference, so a change reaches the next listener and the caller.
TEST_F(HitInfoTest, AfterHitListenersGetTheirOwnCopies)
{
    HitInfo hit;
    hit.AmountDamage = 10;
    float second = 0;
    auto a = unit->PostReceiveDamageEvent.Subscribe([](HitInfo h) { h.AmountDamage = 0; });
    auto b = unit->PostReceiveDamageEvent.Subscribe([&](HitInfo h) { second = h.AmountDamage; });
    unit->PostReceiveDamageEvent.Invoke(hit);
    EXPECT_EQ(second, 10);
    EXPECT_EQ(hit.AmountDamage, 10);

    // The unit's own mitigation chain runs first; a neutral unit hit without
    // an attacker (neutral too) takes the damage unchanged.
    unit->AttributeType = UnitAttributeType::Neutral;
    auto c = unit->PreReceiveDamageEvent.Subscribe([](HitInfo& h) { h.AmountDamage *= 2; });
    auto d = unit->PreReceiveDamageEvent.Subscribe([&](HitInfo& h) { second = h.AmountDamage; });
    // The hit still holds 10 here, since the listeners above worked on copies, so doubling it
    // gives 20.
    unit->PreReceiveDamageEvent.Invoke(hit);
    EXPECT_EQ(second, 20) << "before-hooks see the changes of those before them";
    EXPECT_EQ(hit.AmountDamage, 20);
}

}  // namespace
}  // namespace Valdrenn::testing
