/*
 * Builds one description line for a group of modifiers. The custom text goes in first, then each
 * {Name$index} placeholder is resolved against the modifier at that index, and the collected value
 * records go to ProcessDescriptions with the text. A placeholder that is malformed, out of range
 * or unresolved is skipped and stays as it is for that last step.
 */
#include "dimensions/parameters/CustomGroupedDimensionParameter.h"

#include "dimensions/DimensionMemberTemplates.h"

#include <charconv>

VALDRENN_RECORD_TABLES(Valdrenn::CustomGroupedDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(CustomGroupedDimensionParameter, DimensionParameter);

namespace {

DimensionMemberTemplates& GroupedMembers()
{
    static DimensionMemberTemplates templates;
    return templates;
}

}  // namespace

std::string CustomGroupedDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    namespace ser = engine::serializer;
    // Done before the search, so placeholders inside the custom text are found as well.
    std::string text = ReplaceText(description, "{CustomDescription}", CustomDescriptionText);
    DescriptionValueList values;
    for (const std::string& placeholder : FindAttributes(text, '$', false)) {
        const std::string inner = placeholder.substr(1, placeholder.size() - 2);
        const std::size_t dollar = inner.find('$');
        // Exactly one dollar sign is accepted: "{Name$2}" splits into member "Name" and index 2.
        if (dollar == std::string::npos || inner.find('$', dollar + 1) != std::string::npos) continue;
        const std::string_view indexText = std::string_view(inner).substr(dollar + 1);
        std::size_t index = 0;
        const auto [end, error] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The whole rest must be a number that fits: an empty index fails to parse, and "1x" stops
        // before its end.
        if (error != std::errc() || end != indexText.data() + indexText.size()) continue;
        if (index >= DimensionParameters.size() || !DimensionParameters[index]) continue;
        const DimensionParameter& member = *DimensionParameters[index];
        const ser::TypeEntry* entry = ser::RegistryOf<DimensionParameter>().FindByType(typeid(member));
        if (entry == nullptr || entry->fromBase == nullptr) continue;
        const void* instance = entry->fromBase(const_cast<DimensionParameter*>(&member));
        if (std::optional<std::string> value = GroupedMembers().Resolve(
                instance, entry->ops().record(), std::string_view(inner).substr(0, dollar), placeholder, values))
            text = ReplaceText(std::move(text), placeholder, *value);
    }
    return ProcessDescriptions(std::move(text), &values);
}

}  // namespace Valdrenn
