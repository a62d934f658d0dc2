// Text formats: the first byte picks a composite format pattern over a fixed
// argument list, or a design-data description through the description
// markup (number highlights with their written formats, ranges, status
// factors, talent values). A pattern may be refused with
// std::invalid_argument; the markup never throws.
#include "abilities/ItemDescriptionText.h"
#include "abilities/TalentAction.h"
#include "fuzz/FuzzSupport.h"
#include "platform/system/DateTime.h"
#include "platform/system/NumberFormat.h"
#include "platform/system/TimeSpan.h"

#include <iterator>
#include <limits>
#include <stdexcept>

VALDRENN_FUZZ_INIT

namespace {

constexpr float kValues[] = {12.5f, -3.0f, 0.0f, 1e30f, 2.5e-7f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 16777217.0f};

void Pattern(std::string_view pattern)
{
    const engine::FormatArg args[] = {7, 2.5f, "text", -1e300, engine::DateTime(2024, 5, 1, 13, 4, 5),
                                      engine::TimeSpan(1, 2, 3), std::uint64_t{18446744073709551615u}, true};
    try {
        const std::string out = engine::StringFormatArgs(pattern, args, std::size(args));
        // An item is at most its argument's text or its padding (below 1000000).
        fuzz::Check(out.size() <= pattern.size() * 1000000, "output bounded by the pattern");
    } catch (const std::invalid_argument&) {
    }
}

void Markup(const std::string& text, std::uint8_t selector)
{
    using namespace Valdrenn;
    const float value = kValues[selector % std::size(kValues)];
    const float other = kValues[(selector / 8) % std::size(kValues)];
    (void)ItemDescriptionText::Highlight(text, "{Damage}", value);
    (void)ItemDescriptionText::Highlight(text, "}", value);
    (void)ItemDescriptionText::FillRange(text, "{Duration}", value, other);
    (void)ItemDescriptionText::FillFactors(text, selector % 4);
    (void)TalentAction::ReplaceCaseInsensitive(text, "{Value}", value, other);
    (void)TalentAction::ReplaceCaseInsensitive(text, "{Value}", value);
    (void)TalentAction::FindAttributes(text, true, '{', '}');
    (void)TalentAction::FindAttributes(text, false, '[', ']');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const std::string text(fuzz::Text(input.payload.data(), input.payload.size()));
    if (input.selector % 2 == 0) {
        Pattern(text);
    } else {
        Markup(text, static_cast<std::uint8_t>(input.selector / 2));
    }
    return 0;
}
