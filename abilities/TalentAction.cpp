// The talent base: points, index and values, the tree node's presentation,
// the description pipeline, the artifact range form and the perk bonus.
#include "abilities/TalentAction.h"
#include "abilities/ItemDescriptionText.h"

// Computes a talent's level from the points on its tree node and turns its value records into
// coloured description text. Points and index are kept in two maps keyed by talent id, and a
// cached index stays until the maps are cleared or swapped. The value getters add a level offset
// to that index. GetRuntimeDescription calls the virtual HandleRuntimeDescription, whose
// implementations can use ProcessDescriptions to format and then fill each placeholder, and
// finally keeps or drops the tagged passages. A talent without a node uses _overrideTalentSpent as
// its points.
VALDRENN_RECORD_TABLES(Valdrenn::ITalentActionId, Valdrenn::TalentAction, Valdrenn::VelkoTalentActionLevelUnlockData,
                       Valdrenn::BaseAbilityTalentAction, Valdrenn::WeaponAbilityTalentAction)

#include "abilities/AbilitySeams.h"
#include "abilities/ItemPerk.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatSettings.h"
#include "combat/units/Unit.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/TypeRegistry.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "screens/hero/UtilityTreeRegistry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <regex>

namespace Valdrenn {

namespace {
constexpr std::string_view kPositiveColor = "#2ae320ff";
constexpr std::string_view kNegativeColor = "#f51417ff";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The lambda takes unsigned char because tolower is undefined for negative values. Bytes are
    // changed one for one, so a position found in the lowered text is also valid in the original.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return a.size() == b.size() && Lower(a) == Lower(b); }

// The description texts' shared replacements.
using ItemDescriptionText::ReplaceAll;
using ItemDescriptionText::ReplaceAllIgnoreCase;

// The characters are a set, not a prefix or suffix: "{Range}" trimmed by "{}" gives "Range", and a
// text made only of such characters gives an empty string.
std::string Trim(std::string_view text, std::string_view characters)
{
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}

// `placeholder` ({Name}) with `insert` before its closing brace.
std::string InsertBeforeClose(std::string_view placeholder, std::string_view insert)
{
    // "{Damage}" with ":F1" becomes "{Damage:F1}"; without a closing brace the insert is simply
    // appended.
    std::string out(placeholder);
    if (!out.empty() && out.back() == '}') {
        out.insert(out.size() - 1, insert);
    } else {
        out += insert;
    }
    return out;
}

// A negative rounding is raised to 0, so the result is always a valid format such as "F0" or "F2".
std::string FixedFormat(std::int32_t roundBy) { return "F" + std::to_string(std::max(0, roundBy)); }

// Percentages are stored as fractions, so 0.25 is shown as 25.
float PercentFactor(BoostType type) { return type != BoostType::Flat ? 100.0f : 1.0f; }
}  // namespace

// ------------------------------------------------------------ tree node

std::string TalentAction::TalentName() const
{
    const TalentNode* node = Node();
    return node != nullptr ? node->TalentName : std::string();
}

std::string TalentAction::TalentDescription() const
{
    const TalentNode* node = Node();
    return node != nullptr ? node->TalentDescriptionLocalized.GetDataDirect().first : std::string();
}

VelkoLocalizationId TalentAction::TalentDescriptionLocalization() const
{
    const TalentNode* node = Node();
    return node != nullptr ? node->TalentDescriptionLocalized : VelkoLocalizationId::None();
}

std::int32_t TalentAction::MaxPoints() const
{
    const TalentNode* node = Node();
    // Without a node the points already given count as the maximum.
    return node != nullptr ? node->MaxPoints : _overrideTalentSpent;
}

AssetReference TalentAction::TalentIconAssetReference() const
{
    const TalentNode* node = Node();
    return node != nullptr ? node->TalentIconAddressables : AssetReference{};
}

Color TalentAction::TalentIconColor() const
{
    const TalentNode* node = Node();
    return node != nullptr ? node->TalentIconColor : Color::white();
}

// ------------------------------------------------------- points and values

std::int32_t TalentAction::TalentSpent() const
{
    const TalentNode* node = Node();
    if (node == nullptr) {
        return _overrideTalentSpent;
    }
    // Reading also writes: a node that has no entry yet is recorded with one point, while an
    // existing entry is returned unchanged. The map must exist by then.
    return _runtime.spent->try_emplace(node->TalentId, 1).first->second;
}

std::int32_t TalentAction::TalentIndex() const
{
    const TalentNode* node = Node();
    if (node == nullptr) {
        // Without a node there is no id to cache under, so the index is worked out on each call
        // and no maximum applies.
        return std::max(0, TalentSpent() - 1);
    }
    if (const auto found = _runtime.index->find(node->TalentId); found != _runtime.index->end()) {
        return found->second;
    }
    // A MaxPoints of 0 means no limit. With a maximum of 3 and 5 points spent the index is min(3,
    // 5) - 1 = 2; with 0 points the outer max keeps it at 0 instead of -1.
    const std::int32_t cap = node->MaxPoints != 0 ? node->MaxPoints : std::numeric_limits<std::int32_t>::max();
    const std::int32_t index = std::max(0, std::min(cap, TalentSpent()) - 1);
    _runtime.index->emplace(node->TalentId, index);
    return index;
}

float TalentAction::GetValue(const TalentValueData& record, std::int32_t levelOffset) const
{
    const Unit* owner = _overrideUnit.get();
    // The offset counts from the current index: with 3 points and an offset of 1 the record is
    // read at 2 + 1 = 3. The boosts come from the owning unit, and a talent without one passes
    // null.
    return record.GetValue(levelOffset + TalentIndex(), owner != nullptr ? &owner->TalentValueBoosts : nullptr);
}

std::int32_t TalentAction::GetValueInt(const TalentValueData& record, std::int32_t levelOffset) const
{
    const Unit* owner = _overrideUnit.get();
    return record.GetValueInt(levelOffset + TalentIndex(), owner != nullptr ? &owner->TalentValueBoosts : nullptr);
}

bool TalentAction::HasNotMaxed(std::int32_t talentSpent) const
{
    const TalentNode* node = Node();
    // A talent without a node or with a MaxPoints of 0 can rise forever, so its descriptions may
    // show a next value at any level.
    return node == nullptr || node->MaxPoints == 0 || talentSpent < node->MaxPoints;
}

void TalentAction::ClearCache()
{
    // The maps are created if absent and then emptied in place, so everything that holds the same
    // map sees the clearing.
    if (!_runtime.spent) _runtime.spent = std::make_shared<RuntimeCache>();
    if (!_runtime.index) _runtime.index = std::make_shared<RuntimeCache>();
    _runtime.spent->clear();
    _runtime.index->clear();
}

void TalentAction::StoreCache(bool store, bool fromEnemy)
{
    if (!fromEnemy) {
        return;
    }
    if (store) {
        // Only the pointers are kept, not copies of the maps. Until _runtime is given other maps,
        // a write or a ClearCache also changes the stored ones.
        _storedTalentSpent = _runtime.spent;
        _storedTalentIndex = _runtime.index;
        return;
    }
    // Restoring uses up the stored maps. When nothing was stored, or on a second restore, fresh
    // empty maps are set, so the pointers are never null afterwards.
    _runtime.spent = _storedTalentSpent ? std::move(_storedTalentSpent) : std::make_shared<RuntimeCache>();
    _runtime.index = _storedTalentIndex ? std::move(_storedTalentIndex) : std::make_shared<RuntimeCache>();
    _storedTalentSpent.reset();
    _storedTalentIndex.reset();
}

std::shared_ptr<const TalentAction::RuntimeCache> TalentAction::StoredOrEmpty(const std::shared_ptr<RuntimeCache>& stored)
{
    if (stored) return stored;
    // One empty map serves all callers, which is possible because it is handed out as const.
    // Callers need no null check.
    static const std::shared_ptr<const RuntimeCache> empty = std::make_shared<const RuntimeCache>();
    return empty;
}

// -------------------------------------------------------------- the build

std::int32_t TalentAction::GetUtilityPointSpend(const PointTreeEntry& entry) const
{
    // The sources are tried in a fixed order: a monster's talent uses its own points for any
    // entry, then comes the build's list, then the player's saved record.
    if (_internalFromMonster) {
        return _overrideTalentSpent;
    }
    const TalentNode* node = entry.TalentNode();
    if (node == nullptr) {
        return 0;
    }
    // An empty list in the build does not mean zero points; it falls through to the player's
    // record. Once the list has any entry, it alone decides.
    if (_characterData && !_characterData->OverrideSpentUtilities.empty()) {
        return _characterData->SpentUtilityPoints(node->TalentId);
    }
    if (const auto table = PlayerSaveData::Instance().Talent().CurrentData()) {
        if (const auto record = table->GetData(true); record && record->SpentUtils) {
            for (const auto& pair : *record->SpentUtils) {
                if (pair.Key == node->TalentId) return pair.Value;
            }
        }
    }
    return 0;
}

std::string TalentAction::TypeName() const
{
    // typeid of the object gives its most derived class, so this works from base code. A class not
    // registered under TalentAction gives an empty name.
    const engine::serializer::TypeEntry* entry =
        engine::serializer::RegistryOf<TalentAction>().FindByType(typeid(*this));
    return entry != nullptr ? entry->name : std::string();
}

float TalentAction::GetTalentPerkValue(std::string_view valueType, std::optional<std::string_view> targetType)
{
    if (_internalFromMonster) {
        return 0;
    }
    if (_cachedTalentPerkValue) {
        return *_cachedTalentPerkValue;
    }
    if (!_characterData) {
        return 0;
    }
    // Without a target the perks are matched against this talent's own registered class name.
    const std::string ownClass = targetType ? std::string(*targetType) : TypeName();
    float sum = 0;
    for (const auto& [slot, item] : _characterData->OverrideEquippedItems) {
        if (!item) {
            continue;
        }
        // The item's talent-boost perks in slot order, each at its slot's roll.
        for (const auto& boost : item->GetItemPerkAs<TalentBoostItemPerkAction>()) {
            // The boost type is compared without regard to case, but the talent type must match
            // exactly.
            if (!EqualsIgnoreCase(boost->BoostType, valueType) || boost->TalentType != ownClass) {
                continue;
            }
            const float value = boost->GetValue(boost->StatValue);
            // Increase adds and Decrease subtracts, so rolls of 0.10 and 0.04 give 0.06; other
            // modifiers leave the sum as it is.
            if (boost->ModifierType == ModifierType::Increase) {
                sum += value;
            } else if (boost->ModifierType == ModifierType::Decrease) {
                sum -= value;
            }
        }
    }
    _cachedTalentPerkValue = sum;
    return sum;
}

// ------------------------------------------------------------ descriptions

std::string TalentAction::ProcessAttribute(std::string text, std::string_view placeholder,
                                           const TalentValueData& record) const
{
    // The format is chosen from the value at the current level. With a RoundBy of 1, "{Range}"
    // becomes "{Range:F1}%" for a percentage, stays "{Range}" for a whole flat number and becomes
    // "{Range:F1}" for a fractional one, the flat forms followed by the custom affix.
    const float value = GetValue(record, 0);
    const std::string name = Trim(placeholder, "{}");
    const std::string format = ":" + FixedFormat(RoundBy);
    std::string replacement;
    if (record.Type != BoostType::Flat) {
        // The percent sign goes outside the braces so that it survives when the placeholder is
        // replaced by a number.
        replacement = "{" + name + format + "}%";
    } else if (std::isfinite(value) && std::trunc(value) == value) {
        replacement = std::string(placeholder) + CustomStringAffix;
    } else {
        replacement = "{" + name + format + "}" + CustomStringAffix;
    }
    return ReplaceAll(std::move(text), placeholder, replacement);
}

std::string TalentAction::ReplaceCaseInsensitive(std::string text, std::string_view placeholder, float value,
                                                 std::optional<float> nextValue)
{
    if (text.empty() || placeholder.empty()) {
        return text;
    }
    std::string format;
    // The closing brace is left out of the search so that "{Range" also finds "{Range:F1}". The
    // format is then read from the text between the colon and the brace.
    const std::string_view search = placeholder.substr(0, placeholder.size() - 1);
    const std::size_t at = Lower(text).find(Lower(search));
    if (at != std::string::npos) {
        const std::size_t close = text.find('}', at);
        const std::string written = text.substr(at, close == std::string::npos ? std::string::npos : close - at + 1);
        const std::size_t colon = written.find(':');
        if (colon != std::string::npos && written.find(':', colon + 1) == std::string::npos) {
            format = Trim(written.substr(colon + 1), "} \t");
        }
        // When the exact placeholder is not in the text, the written form loses its format:
        // "{range:F1}" becomes "{range}", which the last replacement matches regardless of case.
        if (text.find(placeholder) == std::string::npos) {
            text = ReplaceAll(std::move(text), written, written.substr(0, colon) + (colon == std::string::npos ? "" : "}"));
        }
    }
    // The sign is dropped from the number and shown by colour alone: -3 reads as 3 in the negative
    // colour, and 0 counts as positive.
    const auto render = [&format](float number) { return ItemDescriptionText::NumberText(std::fabs(number), format); };
    const std::string current = render(value);
    std::string replacement;
    // The rendered texts are compared, not the floats, so a gain lost in rounding shows no arrow.
    // With one decimal, 12.31 and 12.34 both read 12.3 and appear once.
    if (nextValue && render(*nextValue) != current) {
        replacement = "<color=#ffffffff>" + current + "</color>-><color=" +
                      std::string(*nextValue >= 0 ? kPositiveColor : kNegativeColor) + ">" + render(*nextValue) +
                      "</color>";
    } else {
        replacement = "<color=" + std::string(value >= 0 ? kPositiveColor : kNegativeColor) + ">" + current + "</color>";
    }
    return ReplaceAllIgnoreCase(std::move(text), placeholder, replacement);
}

std::string TalentAction::ProcessDescriptions(const std::string& text, std::int32_t levelOffset,
                                              const DescriptionValues& values) const
{
    std::string out = text;
    for (const auto& [effectClass, factor] : CombatSettings().AbilityEffectFactors) {
        // The record serves only to give the placeholder its percent form; the number filled in is
        // the factor itself, floored at 0, so 1.5 reads 150%.
        TalentValueData record;
        record.StartValue = factor;
        record.Type = BoostType::PercentageTotal;
        record.MinValue = 0;
        const std::string placeholder = "{" + effectClass + "}";
        out = ProcessAttribute(std::move(out), placeholder, record);
        out = ReplaceCaseInsensitive(std::move(out), placeholder, std::max(0.0f, factor) * 100.0f);
    }
    const std::int32_t spent = TalentSpent();
    // The next value needs room to grow and either a requested offset or a point already spent.
    // With an offset of 0 both values are equal, so a single number is shown.
    const bool showNext = HasNotMaxed(spent) && (levelOffset >= 1 || spent >= 1);
    for (const auto& [placeholder, record] : values) {
        out = ProcessAttribute(std::move(out), placeholder, record);
        const float factor = PercentFactor(record.Type);
        const float current = GetValue(record, 0) * factor;
        std::optional<float> next;
        if (showNext) {
            next = GetValue(record, levelOffset) * factor;
        }
        out = ReplaceCaseInsensitive(std::move(out), placeholder, current, next);
    }
    return out;
}

std::string TalentAction::ProcessDescriptions(const std::string& text, std::int32_t levelOffset,
                                              const DescriptionNumbers& values) const
{
    DescriptionValues records;
    records.reserve(values.size());
    // Each ready number becomes the start value of a record, so that it takes the same formatting
    // and percent path as real records.
    for (const auto& [placeholder, value, type] : values) {
        TalentValueData record;
        record.StartValue = value;
        record.Type = type;
        records.emplace_back(placeholder, record);
    }
    return ProcessDescriptions(text, levelOffset, records);
}

std::string TalentAction::GetRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    std::string out = HandleRuntimeDescription(text, levelOffset);
    if (out.empty()) {
        return {};
    }
    // Matches an opening tag, a passage and a closing tag on one line. The regex is static because
    // building it is costly.
    static const std::regex tagged(R"((\[.*\])(.*)(\[.*\]))");
    std::string result;
    auto last = out.cbegin();
    for (std::sregex_iterator it(out.begin(), out.end(), tagged), end; it != end; ++it) {
        const std::smatch& match = *it;
        result.append(last, match[0].first);
        last = match[0].second;
        const std::string open = Trim(match[1].str(), "[]");
        const std::string close = Trim(match[3].str(), "[]/");
        // The passage stays, coloured and without its tags, only if both names agree and the build
        // has points in that utility; otherwise it is left out along with its tags.
        if (open == close && GetUserUtility(open) != nullptr) {
            result += "<color=#DBB924>" + match[2].str() + "</color>";
        }
    }
    result.append(last, out.cend());
    return result;
}

void TalentAction::LogUncopiableKind() const
{
    // The raw type name is logged because an unregistered kind has no registered name to show.
    engine::Debug::LogError("[TalentAction.Clone] The talent kind " + std::string(typeid(*this).name()) +
                            " is not registered under TalentAction and cannot be copied; register the kind in its "
                            "family's .cpp.");
}

// ------------------------------------------------------- owned utilities

std::string TalentAction::RegisteredNameOf(const std::type_info& type)
{
    const engine::serializer::TypeEntry* entry = engine::serializer::RegistryOf<TalentAction>().FindByType(type);
    return entry != nullptr ? entry->name : std::string();
}

std::vector<std::shared_ptr<const PointTreeEntry>> TalentAction::UtilityEntriesOf(const TalentAction& counter,
                                                                                  std::string_view talentClass)
{
    std::vector<std::shared_ptr<const PointTreeEntry>> entries;
    if (talentClass.empty()) {
        return entries;
    }
    const UtilityTreeRegistry::EntryList& ofClass = UtilityTreeRegistry::Instance().EntriesOfClass(talentClass);
    // The entries are copied out of the registry's list, so the caller's loop does not depend on
    // that list staying unchanged.
    entries.assign(ofClass.begin(), ofClass.end());
    (void)counter;  // the entries are the tree's; the counter decides which it owns
    return entries;
}

std::shared_ptr<TalentAction> TalentAction::GetUserUtility(std::string_view talentClass) const
{
    // The name may come straight from a description tag, so text that names no registered talent
    // ends here with null.
    if (engine::serializer::RegistryOf<TalentAction>().FindByName(talentClass) == nullptr) {
        return nullptr;
    }
    // Points are counted by this talent's own rules, so a monster and a player can get different
    // answers. The first entry with points and a talent wins.
    for (const auto& entry : UtilityEntriesOf(*this, talentClass)) {
        const TalentNode* node = entry->TalentNode();
        if (GetUtilityPointSpend(*entry) > 0 && node->TalentAction) {
            return node->TalentAction;
        }
    }
    return nullptr;
}

std::string TalentAction::FixAttributes(std::string description, std::optional<std::string_view> targetAttribute,
                                        const ItemData* sourceItem,
                                        const std::function<float(const ItemData&)>& valueOfItem, BoostType type,
                                        float minValue, float maxValue) const
{
    // The bounds are scaled once, before the loop, so 0.05 and 0.1 become 5 and 10 for every
    // placeholder.
    const bool percentage = type != BoostType::Flat;
    const std::string suffix = percentage ? std::string("%") : CustomStringAffix;
    if (percentage) {
        minValue *= 100.0f;
        maxValue *= 100.0f;
    }
    std::string text = description;
    // The placeholders are collected from the untouched description while the edits go into text,
    // so replacements cannot disturb the loop.
    for (const std::string& placeholder : FindAttributes(description, false, '{', '}')) {
        if ((targetAttribute && *targetAttribute != placeholder) || placeholder.empty() || placeholder.back() != '}') {
            continue;
        }
        // Without an item the whole range is shown. For a percentage with a RoundBy of 1, "{Stat}"
        // becomes "{StatMin:F1}-{StatMax:F1}%", and the two ends are then filled separately.
        if (sourceItem == nullptr) {
            const std::string open = placeholder.substr(0, placeholder.size() - 1);
            const std::size_t at = text.find(open);
            // The first pass replaces every copy of a placeholder, so a repeated one is no longer
            // found and is skipped.
            if (at == std::string::npos) {
                continue;
            }
            const std::size_t close = text.find('}', at);
            if (close == std::string::npos) {
                continue;
            }
            const std::string written = text.substr(at, close - at + 1);
            // Returns the key to search for and the placeholder to write. "{Stat:F0}" gives
            // "{StatMin}" and "{StatMin:F0}", so the written format is kept; without a format both
            // are the same text with RoundBy's format.
            const auto bound = [&](std::string_view which) -> std::pair<std::string, std::string> {
                const std::size_t colon = written.find(':');
                if (colon != std::string::npos) {
                    const std::string first = written.substr(0, colon) + std::string(which);
                    return {first + "}", first + written.substr(colon)};
                }
                const std::string made = InsertBeforeClose(written, std::string(which) + ":" + FixedFormat(RoundBy));
                return {made, made};
            };
            const auto [minKey, minPlaceholder] = bound("Min");
            const auto [maxKey, maxPlaceholder] = bound("Max");
            text = ReplaceAll(std::move(text), written, minPlaceholder + "-" + maxPlaceholder + suffix);
            text = ReplaceCaseInsensitive(std::move(text), minKey, minValue);
            text = ReplaceCaseInsensitive(std::move(text), maxKey, maxValue);
        } else {
            float value = valueOfItem ? valueOfItem(*sourceItem) : 0.0f;
            if (percentage) {
                value *= 100.0f;
            }
            std::string formatted = placeholder;
            // Only a placeholder without a format gets one here, together with the suffix; one
            // that brings its own format must have any unit written in the text.
            if (placeholder.find(':') == std::string::npos) {
                formatted = InsertBeforeClose(placeholder, ":" + FixedFormat(RoundBy));
                text = ReplaceAll(std::move(text), placeholder, formatted + suffix);
            }
            const std::string key = Trim(formatted, CustomStringAffix + "%");
            text = ReplaceCaseInsensitive(std::move(text), key, value);
        }
    }
    return text;
}

std::vector<std::string> TalentAction::FindAttributes(std::string_view text, bool trim, char start, char end)
{
    std::vector<std::string> found;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find(start, from);
        if (open == std::string_view::npos) break;
        // The search starts after the opening character, so start and end may be the same
        // character. An opening without an end stops the scan, and what was found before it is
        // kept.
        const std::size_t close = text.find(end, open + 1);
        if (close == std::string_view::npos) break;
        // For "a {X} b {Y:F1}" the result is "{X}" and "{Y:F1}", or "X" and "Y:F1" when trimmed.
        found.emplace_back(trim ? text.substr(open + 1, close - open - 1) : text.substr(open, close - open + 1));
        from = close + 1;
    }
    return found;
}

}  // namespace Valdrenn

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(BaseAbilityTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(WeaponAbilityTalentAction, TalentAction);
// The weapon kind is entered under both bases, since each base has a registry of its own and
// TypeName looks only in TalentAction's.
VALDRENN_REGISTER_TYPE(WeaponAbilityTalentAction, BaseAbilityTalentAction);

}  // namespace Valdrenn
