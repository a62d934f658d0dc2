// Merging reward lists for display and for granting.

#include "items/CurrencyKinds.h"
#include "items/DropData.h"
#include "items/DropKinds.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "items/RandomItemDrop.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using DropType = Currency::DropType;
using List = std::vector<std::shared_ptr<IDropable>>;

// Builds a currency with a single amount. Without a tag the optional stays empty, which groups
// differently from a tagged currency of the same kind.
template <class Kind>
std::shared_ptr<Kind> Fixed(std::int32_t v, std::optional<std::string> tag = std::nullopt)
{
    auto c = std::make_shared<Kind>(v);
    c->CustomTag = std::move(tag);
    return c;
}

template <class Kind>
std::shared_ptr<Kind> Range(std::int32_t lo, std::int32_t hi)
{
    // The type has to be switched to MinMax along with the bounds, since Describe prints
    // MinMaxValue for that type alone and Value otherwise.
    auto c = std::make_shared<Kind>();
    c->Type = DropType::MinMax;
    c->MinMaxValue = {lo, hi};
    return c;
}

// "Gold 3-7" style summary of a merged list.
std::vector<std::string> Describe(const List& list)
{
    // Null entries and classes other than currencies and items add no text, because dynamic_cast
    // yields null for them. An expected list therefore speaks only for these two classes.
    std::vector<std::string> out;
    for (const auto& d : list) {
        if (auto* c = dynamic_cast<Currency*>(d.get())) {
            std::string s = std::string(c->KindName()) + " ";
            if (c->RollDropTable) s += "table ";
            // The form tells whether an amount was merged: a merged 8 reads "8-8", while an
            // untouched fixed 8 would read "8". The table kept for granting reads "table 0"
            // because its own Value was never set.
            s += c->Type == DropType::MinMax ? std::to_string(c->MinMaxValue.x) + "-" + std::to_string(c->MinMaxValue.y)
                                             : std::to_string(c->Value);
            if (c->CustomTag) s += " [" + *c->CustomTag + "]";
            out.push_back(s);
        } else if (auto* item = dynamic_cast<ItemData*>(d.get())) {
            out.push_back("item " + std::to_string(item->UniqueInstanceId));
        }
    }
    return out;
}

TEST(RewardMerge, CurrenciesOfOneKindAndTagBecomeOneRange)
{
    auto item = std::make_shared<ItemData>();
    item->UniqueInstanceId = 4;
    auto table = std::make_shared<Gold>();
    // The possible results are 10 and 50. Folded with a fixed 5 for display, they give 10+5 to
    // 50+5, so "15-55".
    table->RollDropTable = std::make_shared<Currency::RollTable>(Currency::RollTable{{10, 1}, {50, 1}});
    // At level 100 the fixed 2 becomes 200 and the range 1-2 becomes 100-200, so together they
    // show "300-400".
    auto level = std::make_shared<Gold>(2);
    level->Type = DropType::FixedCurrentStageLevel;  // no game manager: level 100
    auto levelRange = std::make_shared<Gold>();
    levelRange->Type = DropType::MinMaxCurrentStageLevel;
    levelRange->MinMaxValue = {1, 2};
    struct Case {
        const char* what;
        List input;
        bool forVisualization;
        std::vector<std::string> expected;
    };
    // A merged group stands where its first member stood: Gold 5 and 3 become "8-8" ahead of the
    // item, although the second Gold comes after it. Ranges add lower to lower and upper to upper,
    // so 1-3 and 2-4 give 3-7. The table and item objects are shared between rows, which works
    // only while merging leaves its input alone.
    const std::vector<Case> cases = {
        {"classes keep first-appearance order", {Fixed<Gold>(5), item, Fixed<Gold>(3)}, true, {"Gold 8-8", "item 4"}},
        {"tags keep currencies apart", {Fixed<Gold>(5, "x"), Fixed<Gold>(5)}, true, {"Gold 5-5 [x]", "Gold 5-5"}},
        {"ranges add end by end", {Range<Gold>(1, 3), Range<Gold>(2, 4)}, true, {"Gold 3-7"}},
        {"an empty range gives nothing", {Fixed<Scrap>(0)}, true, {}},
        {"tables fold into the shown range", {table, Fixed<Gold>(5)}, true, {"Gold 15-55"}},
        {"tables stay separate when granting", {table, Fixed<Gold>(5)}, false, {"Gold table 0", "Gold 5-5"}},
        {"stage-level types scale", {level, levelRange}, true, {"Gold 300-400"}},
        {"kinds merge separately", {Fixed<Gold>(1), Fixed<Scrap>(2), Fixed<Gold>(3), Fixed<Scrap>(4)}, false,
         {"Gold 4-4", "Scrap 6-6"}},
        {"absent entries are dropped", {nullptr, nullptr}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(IDropableExtensions::MergeObjectsTogether(c.input, c.forVisualization)), c.expected);
    }
}

// "kind: details" summary of the experience and item-drop entries of a list.
std::vector<std::string> DescribeDrops(const List& list)
{
    // Here -1 stands for a filter that isn't set, so "r4 i-1" means rarity 4 with no particular
    // item, and item id 0 still reads differently from no id.
    const auto filters = [](const DropData& e) {
        return "r" + std::to_string(e.Rarity ? static_cast<int>(*e.Rarity) : -1) + " i" +
               std::to_string(e.ItemId.value_or(-1));
    };
    std::vector<std::string> out;
    for (const auto& d : list) {
        if (auto* hero = dynamic_cast<HeroXpDrop*>(d.get())) {
            // The suffix shows up for any type but Fixed. The expected text has none, so the
            // merged entry has to be of the Fixed type.
            out.push_back("hero xp " + std::to_string(hero->Amount) + " skin " + std::to_string(hero->TargetSkin.SkinId) +
                          (hero->Type == HeroXpDrop::XpDropType::Fixed ? "" : " scaled"));
        } else if (auto* xp = dynamic_cast<XpDrop*>(d.get())) {
            out.push_back("xp " + std::to_string(xp->Amount));
        } else if (auto* multi = dynamic_cast<MultiRandomItemDrop*>(d.get())) {
            std::string text = "multi";
            if (multi->GuaranteedDrops) {
                for (const auto& e : *multi->GuaranteedDrops) text += " g" + std::to_string(e->Value) + "(" + filters(*e) + ")";
            }
            if (multi->RandomDrops) {
                // Prints the filters but not the chance, so the rows check how chance entries are
                // grouped and not their values.
                for (const auto& e : *multi->RandomDrops) text += " c(" + filters(*e) + ")";
            }
            // Appears whenever a filler object exists, even with no filters set. A merged entry
            // expected without "f(...)" must therefore have a null filler, not a blank one.
            if (multi->FillerDrops) text += " f(" + filters(*multi->FillerDrops) + ")";
            out.push_back(text);
        } else if (auto* single = dynamic_cast<RandomItemDrop*>(d.get())) {
            // One of the two settings is enough to print the suffix, so expected text without it
            // means both were cleared.
            out.push_back("random(" + filters(*single->ToDropData()) + ")" +
                          (single->ScaleWithHunterUpgrades || single->ModifiedItemLevel ? " extras" : ""));
        } else if (dynamic_cast<Currency*>(d.get()) != nullptr) {
            // A currency always yields exactly one string from Describe, so front() has an element
            // to return.
            out.push_back(Describe({d}).front());
        }
    }
    return out;
}

// Runs merges whose outcome must be the same for display and for granting, unlike currencies with
// a roll table.
TEST(RewardMerge, ExperienceAndItemDropsFollowTheirOwnRules)
{
    const auto heroXp = [](std::int32_t amount, std::int32_t skin) {
        auto d = std::make_shared<HeroXpDrop>();
        d->Amount = amount;
        d->TargetSkin = VelkoSkinId(skin);
        return d;
    };
    const auto xp = [](std::int32_t amount) {
        auto d = std::make_shared<XpDrop>();
        d->Amount = amount;
        return d;
    };
    const auto guaranteed = [](Rarities rarity, std::int32_t count) {
        auto e = std::make_shared<DropDataInt>();
        e->Rarity = rarity;
        e->Value = count;
        return e;
    };
    const auto chance = [](Rarities rarity, float value) {
        auto e = std::make_shared<DropDataFloat>();
        e->Rarity = rarity;
        e->Value = value;
        return e;
    };
    // Each drop built here keeps the filler object it was constructed with, even when no filler
    // rarity is passed. Whether a filler entry comes out of the merge then depends on the amount:
    // {0, 0} gives none, {1, 1} gives one.
    const auto multi = [](std::vector<std::shared_ptr<DropDataInt>> g, std::vector<std::shared_ptr<DropDataFloat>> c,
                          glm::ivec2 amount, std::optional<Rarities> filler = std::nullopt) {
        auto m = std::make_shared<MultiRandomItemDrop>();
        m->GuaranteedDrops = std::move(g);
        m->RandomDrops = std::move(c);
        m->MinMaxDropAmount = amount;
        m->FillerDrops->Rarity = filler;
        return m;
    };
    // Both extra settings are filled in on purpose of the "plain settings" row, which expects the
    // merged drops to come out without them.
    const auto random = [](std::int32_t id) {
        auto r = std::make_shared<RandomItemDrop>();
        r->ItemId = id;
        r->ScaleWithHunterUpgrades = true;
        r->ModifiedItemLevel = glm::vec2(1, 2);
        return r;
    };
    // Kept in a variable so its count can be read after the loop. Adding the second drop's count
    // onto this object, instead of onto a copy, would leave it above 1.
    const auto sharedEntry = guaranteed(Rarities::Epic, 1);

    struct Case {
        const char* what;
        List input;
        std::vector<std::string> merged;
    };
    // In the regrouping row the Epic counts 2 and 3 become "g5", Rare stays alone as "g1", and the
    // two Epic chances share one drop without being summed. Only the second input has a nonzero
    // amount, so its Legendary filler is the only one to appear. In the random drop row, ids 1, 2,
    // 1 come out as 1, 1, 2: equal drops move together but are still three.
    const Case cases[] = {
        {"hero experience sums and targets no skin", {heroXp(10, 3), heroXp(15, 4)}, {"hero xp 25 skin -1"}},
        {"experience sums", {xp(7), Fixed<Gold>(2), xp(5)}, {"xp 12", "Gold 2-2"}},
        {"guaranteed counts of equal filters sum into one entry",
         {multi({sharedEntry}, {}, {0, 0}), multi({guaranteed(Rarities::Epic, 1)}, {}, {0, 0})},
         {"multi g2(r4 i-1)"}},
        {"entries regroup by filters; a zero count range gives no filler",
         {multi({guaranteed(Rarities::Epic, 2), guaranteed(Rarities::Rare, 1)}, {chance(Rarities::Epic, 0.5f)}, {0, 0}),
          multi({guaranteed(Rarities::Epic, 3)}, {chance(Rarities::Epic, 0.25f)}, {1, 2}, Rarities::Legendary)},
         {"multi g5(r4 i-1)", "multi g1(r2 i-1)", "multi c(r4 i-1) c(r4 i-1)", "multi f(r8 i-1)"}},
        {"each filler entry stands alone", {multi({}, {}, {1, 1}), multi({}, {}, {2, 2})},
         {"multi f(r-1 i-1)", "multi f(r-1 i-1)"}},
        {"random drops keep their count, equal ones side by side, plain settings",
         {random(1), random(2), random(1)}, {"random(r-1 i1)", "random(r-1 i1)", "random(r-1 i2)"}},
        {"classes keep their first-appearance order", {random(1), xp(1), Fixed<Gold>(1), xp(2)},
         {"random(r-1 i1)", "xp 3", "Gold 1-1"}},
    };
    for (const Case& c : cases) {
        // The same input objects go through both modes, so a change made by the display pass would
        // also surface in the granting pass.
        for (const bool forVisualization : {true, false}) {
            EXPECT_EQ(DescribeDrops(IDropableExtensions::MergeObjectsTogether(c.input, forVisualization)), c.merged)
                << c.what << (forVisualization ? " (display)" : " (granting)");
        }
    }
    EXPECT_EQ(sharedEntry->Value, 1) << "the source entries keep their counts";
}

// Covers object identity as well as values: currencies are merged into a new object, while other
// classes are handed on by pointer. Code that edits a merged list can therefore reach the original
// item but not the original currency.
TEST(RewardMerge, TheInputIsNeverChanged)
{
    auto a = Range<Gold>(1, 3);
    auto b = Fixed<Gold>(4);
    auto item = std::make_shared<ItemData>();
    const List input = {a, b, item};
    const List out = IDropableExtensions::MergeObjectsTogether(input, false);
    // Stops the test before the indexing below if the size is wrong. The two Gold entries become
    // one, followed by the item.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0], a);
    EXPECT_EQ(out[1], item) << "other classes pass through as the same objects";
    EXPECT_EQ(a->MinMaxValue, glm::ivec2(1, 3));
    EXPECT_EQ(b->Value, 4);
    // Merging for granting must not roll the range either. The source still has its bounds 1-3 and
    // no rolled amount.
    EXPECT_FALSE(a->Rolled());
}

}  // namespace
}  // namespace Valdrenn::testing
