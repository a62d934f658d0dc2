// Merging reward lists for display and for granting.

#include "items/CurrencyKinds.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using DropType = Currency::DropType;
using List = std::vector<std::shared_ptr<IDropable>>;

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
    auto c = std::make_shared<Kind>();
    c->Type = DropType::MinMax;
    c->MinMaxValue = {lo, hi};
    return c;
}

// "Gold 3-7" style summary of a merged list.
std::vector<std::string> Describe(const List& list)
{
    std::vector<std::string> out;
    for (const auto& d : list) {
        if (auto* c = dynamic_cast<Currency*>(d.get())) {
            std::string s = std::string(c->KindName()) + " ";
            if (c->RollDropTable) s += "table ";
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
    table->RollDropTable = std::make_shared<Currency::RollTable>(Currency::RollTable{{10, 1}, {50, 1}});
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

TEST(RewardMerge, TheInputIsNeverChanged)
{
    auto a = Range<Gold>(1, 3);
    auto b = Fixed<Gold>(4);
    auto item = std::make_shared<ItemData>();
    const List input = {a, b, item};
    const List out = IDropableExtensions::MergeObjectsTogether(input, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0], a);
    EXPECT_EQ(out[1], item) << "other classes pass through as the same objects";
    EXPECT_EQ(a->MinMaxValue, glm::ivec2(1, 3));
    EXPECT_EQ(b->Value, 4);
    EXPECT_FALSE(a->Rolled());
}

}  // namespace
}  // namespace Valdrenn::testing
