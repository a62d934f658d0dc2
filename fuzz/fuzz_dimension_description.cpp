// Dimension modifier descriptions: design texts with value placeholders,
// format codes, plural choices and member templates, filled by a modifier
// whose target, decimals and roll the first byte picks. The templating never
// throws, never loops and never reads past the text.
#include "dimensions/DimensionParameterKinds.h"
#include "fuzz/FuzzSupport.h"

#include <iterator>
#include <limits>
#include <memory>

VALDRENN_FUZZ_INIT

namespace {

constexpr float kRolls[] = {0.5f, 0.0f, 1.7f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 1e-30f, 0.999f};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Valdrenn;
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const std::string text(fuzz::Text(input.payload.data(), input.payload.size()));
    const std::uint8_t s = input.selector;

    auto boost = std::make_shared<StatsBoostDimensionParameter>();
    boost->Target = static_cast<UnitType>(s & 15);
    boost->RoundBy = (s & 16) != 0 ? 1000000 : static_cast<std::int32_t>(s % 4);
    if ((s & 32) != 0) boost->RollValue = kRolls[(s / 2) % std::size(kRolls)];
    boost->BoostValue.MinValue = kRolls[s % std::size(kRolls)];
    boost->BoostValue.MaxValue = kRolls[(s / 8) % std::size(kRolls)];
    boost->BoostValue.ValueType = (s & 64) != 0 ? ValueType::MinMax : ValueType::Fixed;
    boost->BoostValue.Type = static_cast<BoostType>(s % 3);
    boost->CustomStringAffix.assign(1, 'x');  // g++ 12 warns falsely of the copy bound when a literal is assigned
    (void)boost->HandleRuntimeDescription(text);

    CustomGroupedDimensionParameter group;
    group.DimensionParameters = {boost, nullptr};
    group.CustomDescriptionText = text;
    group.RollValue = boost->RollValue;
    (void)group.HandleRuntimeDescription(text + "{CustomDescription}{BoostValue$0}{Type$1}");

    const DescriptionValueList values{{text, boost->BoostValue}, {"{Value}", boost->BoostValue}};
    (void)boost->ProcessDescriptions(text, &values);
    (void)DimensionParameter::ReplaceCaseInsensitive(text, "{Value}", boost->BoostValue.MinValue);
    (void)DimensionParameter::ReplaceCaseInsensitive(text, text, 1.0f);
    (void)DimensionParameter::FindAttributes(text, '|', (s & 1) != 0);
    (void)DimensionParameter::FindAttributes(text, (s & 1) != 0);
    (void)DimensionParameter::DescriptionAttributeParser(text, (s & 2) != 0);
    return 0;
}
