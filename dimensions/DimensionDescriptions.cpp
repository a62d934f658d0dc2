// The modifier description templating: placeholder search, number colouring,
// the unit-type text, the plural choice and the value placeholders.
#include "dimensions/DimensionParameter.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/records/VelkoLocalizationId.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatSettings.h"

#include <boost/describe/enum_to_string.hpp>
#include "items/RaritiesExtensions.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace Valdrenn {

namespace {

// The most decimals a format code may ask for; design texts are outside
// input and "F" with a huge count would only produce noise.
constexpr int MaxDecimals = 10;

// Keeps the length, so a position found in the lowered text is valid in the original;
// ReplaceAllIgnoreCase and ReplaceCaseInsensitive depend on that. The unsigned char cast is needed
// because tolower is undefined for negative char values.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

// Keeps empty parts, so n separators give n + 1 parts: "a::b" split at ':' yields "a", an empty
// part and "b". Callers test for exactly two parts to recognise one separator.
std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Every occurrence of `from`, ignoring case, replaced by `to` taken literally.
std::string ReplaceAllIgnoreCase(const std::string& text, std::string_view from, std::string_view to)
{
    // An empty search text would match at each position without moving pos, and the loop would not
    // end.
    if (from.empty()) return text;
    const std::string lowerText = Lower(text);
    const std::string lowerFrom = Lower(from);
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = lowerText.find(lowerFrom, pos);
        if (at == std::string::npos) break;
        out.append(text, pos, at - pos);
        out.append(to);
        pos = at + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

// |value| in the format code: "Fn" n decimals (capped), "F" two, an unknown
// or malformed code the plain invariant form.
std::string FormatAmount(float value, std::string_view code)
{
    if (!code.empty() && (code[0] == 'F' || code[0] == 'f')) {
        int decimals = 2;
        if (code.size() > 1) {
            const std::string_view digits = code.substr(1);
            const bool allDigits = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!allDigits) return engine::FormatNumber(value);
            // Long digit runs saturate before the cap.
            decimals = digits.size() > 3 ? MaxDecimals : std::min(MaxDecimals, std::stoi(std::string(digits)));
        }
        return engine::FormatNumber(value, "F" + std::to_string(decimals));
    }
    if (code.empty()) return engine::FormatNumber(value);
    // Other codes go to the formatter as written, and one it rejects by exception falls back to
    // the plain form instead of breaking the description.
    try {
        return engine::FormatNumber(value, code);
    } catch (const std::exception&) {
        return engine::FormatNumber(value);
    }
}

std::string StripBraces(const std::string& attribute)
{
    std::string name = attribute;
    if (!name.empty() && name.front() == '{') name.erase(0, 1);
    if (!name.empty() && name.back() == '}') name.pop_back();
    return name;
}

// Each placeholder of `delimiter` whose inner text splits in exactly two
// becomes its second part when `second`, else its first.
std::string ChooseParts(std::string text, char delimiter, bool second)
{
    // The placeholders are gathered as copies before text changes. "{is$are}" becomes "are" when
    // second is true and "is" otherwise; a placeholder with two delimiters has three parts and
    // stays as it is.
    for (const std::string& placeholder : DimensionParameter::FindAttributes(text, delimiter, false)) {
        const std::vector<std::string> parts = Split(StripBraces(placeholder), delimiter);
        if (parts.size() == 2) text = ReplaceText(std::move(text), placeholder, parts[second ? 1 : 0]);
    }
    return text;
}

// Clamps to 0 through MaxDecimals: -1 gives 0 and 12 gives 10.
constexpr int Decimals(std::int32_t roundBy) { return roundBy < 0 ? 0 : (roundBy > MaxDecimals ? MaxDecimals : roundBy); }

}  // namespace

// Works outward from the delimiter: the next '}' closes the placeholder and the nearest '{' before
// it opens it, so "hits {once|twice}" yields "{once|twice}". Trimming removes the braces.
std::vector<std::string> DimensionParameter::FindAttributes(const std::string& str, char delimiter, bool trim)
{
    std::vector<std::string> found;
    std::size_t pos = 0;
    while (pos < str.size()) {
        const std::size_t at = str.find(delimiter, pos);
        if (at == std::string::npos) break;
        const std::size_t close = str.find('}', at);
        if (close == std::string::npos) break;
        const std::size_t open = str.rfind('{', at);
        if (open != std::string::npos) {
            std::string attribute = str.substr(open, close - open + 1);
            found.push_back(trim ? StripBraces(attribute) : std::move(attribute));
        }
        // Moving past the brace reports a placeholder holding several delimiters once.
        pos = close + 1;
    }
    return found;
}

std::vector<std::string> DimensionParameter::FindAttributes(const std::string& str, bool trim)
{
    std::vector<std::string> found;
    std::size_t pos = 0;
    while (pos < str.size()) {
        const std::size_t open = str.find('{', pos);
        if (open == std::string::npos) break;
        const std::size_t close = str.find('}', open);
        if (close == std::string::npos) break;
        std::string attribute = str.substr(open, close - open + 1);
        found.push_back(trim ? StripBraces(attribute) : std::move(attribute));
        // Advances one character past the opening brace, not past the closing one, so "{a{b}"
        // yields both "{a{b}" and "{b}".
        pos = open + 1;
    }
    return found;
}

std::string DimensionParameter::DescriptionAttributeParser(std::string description, bool isPlural)
{
    return ChooseParts(std::move(description), '$', isPlural);
}

// Prepares a placeholder for ReplaceCaseInsensitive without inserting the number: it adds the
// decimals and the suffix around the name. With RoundBy 1, "{Value}" becomes "{Value:F1}%" for a
// percentage; a flat 2.5 gives "{Value:F1}" and a flat 3 keeps "{Value}", both followed by
// CustomStringAffix.
std::string DimensionParameter::ProcessAttribute(const std::string& desc, const std::string& attribute,
                                                 const DimensionParameterValueData& value) const
{
    const std::string name = StripBraces(attribute);
    const float v = GetValue(value);
    const float x = v - std::trunc(v);
    const std::string format = ":F" + std::to_string(Decimals(RoundBy));
    if (value.Type != BoostType::Flat) return ReplaceText(desc, attribute, "{" + name + format + "}%");
    if (x == 0.0f) return ReplaceText(desc, attribute, attribute + CustomStringAffix);
    return ReplaceText(desc, attribute, "{" + name + format + "}" + CustomStringAffix);
}

// Puts the coloured number in place of search, after lifting a format code out of the text. For
// search "{Value}" and 12.34, the text "{Value:F1}%" first becomes "{Value}%" with code F1, then
// shows 12.3 in green followed by the percent sign.
std::string DimensionParameter::ReplaceCaseInsensitive(const std::string& input, const std::string& search, float replacement)
{
    if (input.empty() || search.empty()) return input;
    std::string text = input;
    std::string code;
    // Leaves off the last character of search, its closing brace, so that the key also matches a
    // placeholder carrying a format code.
    const std::string key = Lower(std::string_view(search).substr(0, search.size() - 1));
    const std::size_t at = key.empty() ? std::string::npos : Lower(text).find(key);
    if (at != std::string::npos) {
        const std::size_t close = text.find('}', at);
        if (close != std::string::npos) {
            const std::string prepared = text.substr(at, close - at + 1);
            const std::vector<std::string> parts = Split(prepared, ':');
            if (parts.size() == 2) {
                code = Trim(std::string_view(parts[1]).substr(0, parts[1].size() - 1));
                text = ReplaceText(std::move(text), prepared, Trim(parts[0]) + "}");
            }
        }
    }
    // The sign is shown by the colour alone, green from 0 upwards and red below, so -5 prints as a
    // red 5.
    const std::string number = FormatAmount(std::fabs(replacement), code);
    std::string coloured = replacement >= 0 ? "<color=#2ae320ff>" : "<color=#f51417ff>";
    coloured.append(number).append("</color>");
    return ReplaceAllIgnoreCase(text, search, coloured);
}

std::pair<std::string, bool> DimensionParameter::UnitTypeText() const
{
    // Flag names in descending order: Player, Enemy, Boss (Elite never named).
    std::vector<UnitType> list;
    // All units is one entry, not three names, yet counts as plural below.
    if (Target == UnitType::AllUnits) {
        list.push_back(UnitType::AllUnits);
    } else {
        for (UnitType flag : {UnitType::Player, UnitType::Enemy, UnitType::Boss})
            if ((static_cast<std::int32_t>(Target) & static_cast<std::int32_t>(flag)) != 0) list.push_back(flag);
    }
    const auto dimensions = content_ids::CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    std::string text;
    for (UnitType flag : list) {
        Color colour = Color::white();
        if (dimensions) {
            const auto found = dimensions->UnitTypeColor.find(flag);
            if (found != dimensions->UnitTypeColor.end()) colour = found->second;
        }
        if (!text.empty()) text += " | ";
        text += "<color=#" + ColorToHex(colour) + "><b>" +
                SpaceBeforeCapitals(boost::describe::enum_to_string(flag, "")) + "</b></color>";
    }
    text = Trim(text);
    if (list.size() >= 2) text = "[ " + text + " ]";
    // Player with Boss gives a bracketed pair and plural; a lone Enemy gives its bare name and
    // singular.
    const bool plural = list.size() >= 2 || (list.size() == 1 && list[0] == UnitType::AllUnits);
    return {text, plural};
}

std::string DimensionParameter::ProcessDescriptions(std::string description, const DescriptionValueList* param) const
{
    // Status-effect strengths quoted by effect type name.
    for (const auto& [effectType, factor] : CombatSettings().AbilityEffectFactors) {
        const std::string placeholder = "{" + effectType + "}";
        DimensionParameterValueData value;
        value.MinValue = factor;
        value.Type = BoostType::PercentageTotal;
        // The factor is a fraction: 0.25 is written as 25, and the percentage type makes
        // ProcessAttribute add the percent sign.
        description = ProcessAttribute(description, placeholder, value);
        description = ReplaceCaseInsensitive(description, placeholder, factor * 100.0f);
    }
    const auto [unitText, plural] = UnitTypeText();
    // The choice on '|' has to come before the unit text goes in, because UnitTypeText joins names
    // with that same character and they would be searched as delimiters.
    description = ChooseParts(std::move(description), '|', plural);
    description = ReplaceText(std::move(description), "{UnitType}", unitText);
    if (param == nullptr) return description;

    for (const auto& [placeholder, value] : *param) {
        description = ProcessAttribute(description, placeholder, value);
        const float scale = value.Type != BoostType::Flat ? 100.0f : 1.0f;
        // A value that is not MinMax prints MinValue, a MinMax value with a roll prints its
        // evaluated amount, and one without a roll prints both ends.
        if (value.ValueType != Valdrenn::ValueType::MinMax) {
            description = ReplaceCaseInsensitive(description, placeholder, value.MinValue * scale);
        } else if (RollValue) {
            description = ReplaceCaseInsensitive(description, placeholder, GetValue(value) * scale);
        } else if (!placeholder.empty() && placeholder.back() == '}') {
            // A design-data modifier shows its range: {ValueMin}-{ValueMax}.
            const std::string key = placeholder.substr(0, placeholder.size() - 1);
            std::string prepared = placeholder;
            // ProcessAttribute may have added a format code, so the placeholder is read back from
            // the text as it now stands.
            const std::size_t at = description.find(key);
            if (at != std::string::npos) {
                const std::size_t close = description.find('}', at);
                if (close != std::string::npos) prepared = description.substr(at, close - at + 1);
            }
            const std::size_t colon = prepared.find(':');
            // Min and Max go before the format code, or before the closing brace if there is none,
            // so both ends keep the decimals: "{Value:F1}%" with 0.1 to 0.2 ends as 10.0-20.0%.
            const std::size_t insertAt = colon != std::string::npos ? colon : prepared.size() - 1;
            const std::string minForm = prepared.substr(0, insertAt) + "Min" + prepared.substr(insertAt);
            const std::string maxForm = prepared.substr(0, insertAt) + "Max" + prepared.substr(insertAt);
            description = ReplaceText(std::move(description), prepared, minForm + "-" + maxForm);
            description = ReplaceCaseInsensitive(description, key + "Min}", value.MinValue * scale);
            description = ReplaceCaseInsensitive(description, key + "Max}", value.MaxValue * scale);
        }
    }
    return description;
}

// Looks the text up by KindName and reports the matching id through the out parameter. A kind with
// no entry gets UnknownParameterDescription, and without a dimension record the text is empty.
std::string DimensionParameter::GetRuntimeDescription(VelkoLocalizationId& descriptionLocalized) const
{
    const auto dimensions = content_ids::CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    if (dimensions) {
        const auto found = dimensions->ParameterDescriptionsLocalized.find(KindName());
        if (found != dimensions->ParameterDescriptionsLocalized.end()) {
            descriptionLocalized = found->second;
            return HandleRuntimeDescription(found->second.GetDataDirect().first);
        }
    }
    // Set on the fallback path too, so the caller's id never keeps an earlier value.
    descriptionLocalized = VelkoLocalizationId::None();
    return dimensions ? dimensions->UnknownParameterDescription : std::string();
}

}  // namespace Valdrenn
