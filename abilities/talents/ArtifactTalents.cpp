// Artifact talents: counts, presentation, descriptions, the merge of
// passive artifacts and the stat tables.
#include "abilities/talents/ArtifactTalents.h"

// Evaluates artifact records at the number of times an artifact was applied, and uses the results
// for stats, texts and merged passives. ArtifactLink holds the linked artifact and the source
// item, and its ValueAt is the single place where a count becomes talent points. Level and passive
// talents carry one record, while the stat kinds carry a table that GetStatsBoostDict supplies to
// the stat update, the lookups and the description. The weapon kind chooses that table by the
// items worn and first cuts its text down to the matching sections. Cloning decides separately for
// each kind whether the links are kept.
VALDRENN_RECORD_TABLES(Valdrenn::IArtifactTalentAction, Valdrenn::IMergeableTalentAction,
                       Valdrenn::ArtifactLevelTalentAction, Valdrenn::ArtifactPassiveTalentAction,
                       Valdrenn::ArtifactUnitStatsTalentAction,
                       Valdrenn::ArtifactIncreaseStatWeaponTypeTalentAction)

#include "abilities/SkillPerkValue.h"
#include "combat/units/Unit.h"
#include "items/Artifact.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <charconv>

namespace Valdrenn {

// ------------------------------------------------------------------ link

std::int32_t ArtifactLink::AmountApplyArtifact() const { return sourceItem ? sourceItem->AmountApplyArtifact : 0; }

// Without a linked artifact this and the next getters answer with a neutral value: empty text, no
// localization, an empty asset or white. Callers can therefore show an unlinked talent without a
// check of their own.
std::string ArtifactLink::Name() const { return linkedArtifact ? linkedArtifact->ArtifactName : std::string(); }

std::string ArtifactLink::Description() const
{
    return linkedArtifact ? linkedArtifact->ArtifactDescription.GetDataDirect().first : std::string();
}

VelkoLocalizationId ArtifactLink::DescriptionLocalization() const
{
    return linkedArtifact ? linkedArtifact->ArtifactDescription : VelkoLocalizationId::None();
}

AssetReference ArtifactLink::Icon() const { return linkedArtifact ? linkedArtifact->SpriteAsset : AssetReference{}; }

Color ArtifactLink::IconColor() const { return linkedArtifact ? linkedArtifact->IconColor() : Color::white(); }

// The first application is worth zero extra points: count 1 reads GetValue(0) and count 3 reads
// GetValue(2). Count 0 is clamped to GetValue(0) as well, so a caller that wants nothing for an
// unapplied artifact must test the count itself, as UpdateUnitStats does.
float ArtifactLink::ValueAt(const TalentValueData& record, std::int32_t count)
{
    return record.GetValue(std::max(0, count - 1));
}

// The upper bound takes points, not a count. With maxPoints at 4 it reads GetValue(4), the same as
// ValueAt with count 5, which is why the table descriptions below pass the maximum plus one.
std::pair<float, float> ArtifactLink::Range(const TalentValueData& record, std::int32_t maxPoints)
{
    return {ValueAt(record, 1), record.GetValue(std::max(0, maxPoints))};
}

namespace {

// The value of `record` on an item at its count + levelOffset.
std::function<float(const ItemData&)> ValueOnItem(const TalentValueData& record, std::int32_t levelOffset)
{
    // The record is captured by value, so the function stays valid after the caller's record is
    // gone. An item at count 2 with levelOffset 1 reads count 3, that is GetValue(2), which serves
    // to preview the next level.
    return [record, levelOffset](const ItemData& item) {
        return ArtifactLink::ValueAt(record, item.AmountApplyArtifact + levelOffset);
    };
}

// Texts name a stat by its enumerator, so renaming one in StatsBoostTypes breaks the placeholders
// written for it. A value without an enumerator gives {?}.
std::string KindPlaceholder(StatsBoostTypes kind)
{
    return "{" + std::string(boost::describe::enum_to_string(kind, "?")) + "}";
}

}  // namespace

// ---------------------------------------------------------------- level

std::string ArtifactLevelTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    // The pair spans the value from the first application to full points, and is handed on with
    // the value at the current count.
    const auto [low, high] = ArtifactLink::Range(Value, MaxPointToApplyArtifact);
    return FixAttributes(text, std::nullopt, SourceItem().get(), ValueOnItem(Value, levelOffset), Value.Type, low,
                         high);
}

void ArtifactLevelTalentAction::OnClonedFrom(const TalentAction& prototype)
{
    (void)prototype;
    // The clone starts without artifact and source item; whoever creates it has to link it again.
    _link = ArtifactLink{};
}

// -------------------------------------------------------------- passive

std::string ArtifactPassiveTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    const auto [low, high] = ArtifactLink::Range(Value, MaxPointToApplyArtifact);
    return FixAttributes(text, "{Value}", SourceItem().get(), ValueOnItem(Value, levelOffset), Value.Type, low, high);
}

void ArtifactPassiveTalentAction::OnClonedFrom(const TalentAction& prototype)
{
    // Unlike the other kinds, a passive clone keeps both links of its prototype. The cast leaves
    // the links alone when the prototype is of another kind.
    if (const auto* artifact = dynamic_cast<const ArtifactPassiveTalentAction*>(&prototype)) {
        _link.linkedArtifact = artifact->_link.linkedArtifact;
        _link.sourceItem = artifact->_link.sourceItem;
    }
}

// Folds several passives into one talent whose value is their sum. The result is a clone of this
// object, but this object's own value counts only if it is in the list. Members are not checked
// for being the same concrete kind, so the caller must group them.
std::shared_ptr<TalentAction> ArtifactPassiveTalentAction::Merge(const std::vector<std::shared_ptr<TalentAction>>& talents)
{
    auto merged = std::dynamic_pointer_cast<ArtifactPassiveTalentAction>(
        Clone(OverrideUnit(), CharacterData(), std::nullopt));
    if (!merged) {
        return nullptr;
    }
    merged->SetLinkedArtifact(LinkedArtifact());
    bool first = true;
    for (const auto& talent : talents) {
        // Null entries and talents of other kinds give a null cast and are skipped.
        const auto* member = dynamic_cast<const ArtifactPassiveTalentAction*>(talent.get());
        if (member == nullptr) continue;
        const float value = member->ArtifactValue();
        // The first member overwrites the numbers the clone brought along and the rest add to
        // them; adding from the start would count the clone's own record too. If no member
        // qualifies, the cloned record stays as it was.
        if (first) {
            merged->Value.MinValue = member->Value.MinValue;
            merged->Value.StartValue = value;
            // Each member's value was already taken at its own count, so the merged record must
            // not grow with points again. Members worth 0.10 and 0.15 give a fixed 0.25.
            merged->Value.ValuePerTalentPoint = 0;
            first = false;
        } else {
            merged->Value.MinValue += member->Value.MinValue;
            merged->Value.StartValue += value;
        }
    }
    return merged;
}

// ----------------------------------------------------------- stat table

BoostType ArtifactUnitStatsTalentAction::GetBoostType() const
{
    // Reports the type of the table's first entry only, and Flat for a missing or empty table. In
    // a table with mixed types the other entries differ from this answer, so UpdateUnitStats uses
    // each record's own type.
    const StatsBoostTable* table = GetStatsBoostDict();
    return table != nullptr && !table->empty() ? table->begin()->second.Type : BoostType::Flat;
}

float ArtifactUnitStatsTalentAction::GetValueLerp(StatsBoostTypes kind, std::int32_t count) const
{
    const StatsBoostTable* table = GetStatsBoostDict();
    if (table == nullptr) return 0;
    // A kind that is not in the table is worth 0, so sums over several talents need no special
    // case.
    const auto found = table->find(kind);
    return found != table->end() ? ArtifactLink::ValueAt(found->second, count) : 0.0f;
}

void ArtifactUnitStatsTalentAction::UpdateUnitStats(Unit* unit, UnitStatsData& stats)
{
    const std::int32_t count = AmountApplyArtifact();
    const StatsBoostTable* table = GetStatsBoostDict();
    // An artifact without a source item has count 0 and must give no stats. ValueAt would clamp
    // that count and still return the first value.
    if (count < 1 || table == nullptr) {
        return;
    }
    for (const auto& [kind, record] : *table) {
        UnitStatsData::ApplyStats(unit, ArtifactLink::ValueAt(record, count), record.Type, kind, stats);
    }
}

bool ArtifactUnitStatsTalentAction::GetUnitStatValue(StatsBoostTypes type, TalentValueData& value) const
{
    const StatsBoostTable* table = GetStatsBoostDict();
    if (table == nullptr) return false;
    const auto found = table->find(type);
    if (found == table->end()) return false;
    // Hands out the whole record, not its value at the current count, so the caller evaluates it.
    // On false the caller's variable is left untouched.
    value = found->second;
    return true;
}

float ArtifactUnitStatsTalentAction::SumUnitStatValue(StatsBoostTypes type) const
{
    return GetValueLerp(type, AmountApplyArtifact());
}

std::string ArtifactUnitStatsTalentAction::DescribeTable(std::string text, std::int32_t levelOffset,
                                                         const StatsBoostTable& table) const
{
    bool first = true;
    for (const auto& [kind, record] : table) {
        const float low = ArtifactLink::ValueAt(record, 1);
        const float high = ArtifactLink::ValueAt(record, MaxPointToApplyArtifact + 1);
        const auto valueOf = ValueOnItem(record, levelOffset);
        // The table's first entry fills {Value} as well as the placeholder of its own kind; later
        // entries fill only their own. Each pass works on the text the previous one returned, so
        // the order of the table decides what {Value} shows.
        if (first) {
            text = FixAttributes(std::move(text), "{Value}", SourceItem().get(), valueOf, record.Type, low, high);
            first = false;
        }
        text = FixAttributes(std::move(text), KindPlaceholder(kind), SourceItem().get(), valueOf, record.Type, low,
                             high);
    }
    return text;
}

std::string ArtifactUnitStatsTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    // Without a table the text is returned with its placeholders as they are.
    const StatsBoostTable* table = GetStatsBoostDict();
    return table != nullptr ? DescribeTable(text, levelOffset, *table) : text;
}

void ArtifactUnitStatsTalentAction::OnClonedFrom(const TalentAction& prototype)
{
    (void)prototype;
    _link = ArtifactLink{};  // a plain copy brought the prototype's links along
}

std::shared_ptr<TalentAction> ArtifactUnitStatsTalentAction::CopyForClone() const
{
    // The type named here must be the class itself. A copy made as this type from a derived object
    // would lose the derived members, so the weapon kind has its own override.
    return CopyIfExactly<ArtifactUnitStatsTalentAction>(*this);
}

// ------------------------------------------------------ weapon stat table

std::shared_ptr<TalentAction> ArtifactIncreaseStatWeaponTypeTalentAction::CopyForClone() const
{
    return CopyIfExactly<ArtifactIncreaseStatWeaponTypeTalentAction>(*this);
}

std::map<ItemTypes, std::shared_ptr<ItemData>> ArtifactIncreaseStatWeaponTypeTalentAction::GetEquippedItems() const
{
    // An override unit is described by its own equipment, even when that is empty because it has
    // no character data. The player's items are used only when no override unit is set.
    if (const Unit* owner = OverrideUnit().get()) {
        return owner->CharacterData ? owner->CharacterData->OverrideEquippedItems
                                    : std::map<ItemTypes, std::shared_ptr<ItemData>>{};
    }
    return PlayerEquippedItems();
}

const IUnitStatsTalent::StatsBoostTable* ArtifactIncreaseStatWeaponTypeTalentAction::GetStatsBoostDict() const
{
    if (!StatsBoostDictItemId.empty()) {
        // The map is walked in slot order and the first worn item with a table of its own wins, so
        // two matching items do not add up. The default table applies when none matches.
        for (const auto& [slot, item] : GetEquippedItems()) {
            if (!item) continue;
            if (const auto found = StatsBoostDictItemId.find(item->ItemId); found != StatsBoostDictItemId.end()) {
                // Points into this talent's own member, not into the temporary equipment map, so
                // it stays valid after the loop for as long as the talent and its tables are
                // unchanged.
                return &found->second;
            }
        }
    }
    return &StatsBoostDict;
}

namespace {

// The template id of a "<Word:Id>" tag; none unless it parses to a non-zero id.
std::optional<std::int32_t> TagItemId(const std::string& tag)
{
    // For example <Sword:1203> and <Sword:1203:x> both give 1203, as the id ends at a second colon
    // if there is one. A tag without a colon gives none.
    std::string inner = tag;
    inner.erase(std::remove(inner.begin(), inner.end(), '<'), inner.end());
    inner.erase(std::remove(inner.begin(), inner.end(), '>'), inner.end());
    const std::size_t colon = inner.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::size_t end = inner.find(':', colon + 1);
    const std::string part = inner.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
    std::int32_t id = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    // The whole part must be a number: 12a stops early and is refused, as is a value too large for
    // 32 bits.
    if (ec != std::errc{} || ptr != part.data() + part.size() || id == 0) return std::nullopt;
    return id;
}

std::optional<std::string> TemplateName(std::int32_t itemId)
{
    // The prefab lookup is a method of ItemData, so a temporary item carrying only the id is
    // enough to ask for the name.
    ItemData probe;
    probe.ItemId = itemId;
    const auto prefab = probe.GetPrefab();
    return prefab ? std::optional<std::string>(prefab->GetItemName()) : std::nullopt;
}

}  // namespace

std::string ArtifactIncreaseStatWeaponTypeTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                                 std::int32_t levelOffset)
{
    std::string described = text;
    const std::vector<std::string> tags = FindAttributes(text, false, '<', '>');
    if (!tags.empty()) {
        std::vector<std::size_t> positions;
        // The find returns the first occurrence, so the tags in one text must differ for each to
        // get its own section.
        for (const auto& tag : tags) positions.push_back(text.find(tag));
        const std::string prefix = text.substr(0, positions.front());
        // A section runs from the end of its tag to the next tag or the end of the text. In "Adds
        // <Sword:12>A<Axe:15>B" the prefix is "Adds ", the first section is "A" and the second is
        // "B". The comparison avoids a negative length when two positions coincide.
        const auto sectionOf = [&](std::size_t i) {
            const std::size_t start = positions[i] + tags[i].size();
            const std::size_t end = i + 1 < positions.size() ? positions[i + 1] : text.size();
            return end > start ? text.substr(start, end - start) : std::string();
        };
        const auto equipped = GetEquippedItems();
        const auto worn = [&](std::int32_t id) {
            return std::any_of(equipped.begin(), equipped.end(),
                               [id](const auto& slot) { return slot.second && slot.second->ItemId == id; });
        };
        // Without a source item the talent lists one line per weapon and leaves out the prefix. A
        // recipe shows every tag with a valid id, otherwise only worn items are listed.
        if (!SourceItem()) {
            std::vector<std::string> kept;
            for (std::size_t i = 0; i < tags.size(); ++i) {
                const auto id = TagItemId(tags[i]);
                if (!id || (!FromRecipe() && !worn(*id))) continue;
                std::string section =
                    "<color=#2aebe4>" + TemplateName(*id).value_or(std::string()) + "</color> " + sectionOf(i);
                if (const auto table = StatsBoostDictItemId.find(*id); table != StatsBoostDictItemId.end()) {
                    for (const auto& [kind, record] : table->second) {
                        (void)kind;
                        // Each entry works on the section the previous one returned, so a {Value}
                        // already filled is not written again. No item is passed, as there is no
                        // source item.
                        section = FixAttributes(std::move(section), "{Value}", nullptr, ValueOnItem(record, levelOffset),
                                                record.Type, ArtifactLink::ValueAt(record, 1),
                                                ArtifactLink::ValueAt(record, MaxPointToApplyArtifact + 1));
                    }
                }
                kept.push_back(std::move(section));
            }
            described = "\n";
            for (std::size_t i = 0; i < kept.size(); ++i) {
                if (i > 0) described += "\n";
                described += kept[i];
            }
        } else {
            // With a source item only one section is shown: the first tag, in text order, whose
            // item is worn. If none matches, the full text goes on unchanged.
            for (std::size_t i = 0; i < tags.size(); ++i) {
                const auto id = TagItemId(tags[i]);
                if (!id || !worn(*id)) continue;
                const std::string candidate = prefix + sectionOf(i);
                described = candidate;
                if (const auto table = StatsBoostDictItemId.find(*id); table != StatsBoostDictItemId.end()) {
                    // Each entry fills the candidate anew; the last one stands.
                    for (const auto& [kind, record] : table->second) {
                        (void)kind;
                        described = FixAttributes(candidate, "{Value}", SourceItem().get(),
                                                  ValueOnItem(record, levelOffset), record.Type,
                                                  ArtifactLink::ValueAt(record, 1),
                                                  ArtifactLink::ValueAt(record, MaxPointToApplyArtifact + 1));
                    }
                    // The coloured name is put before the prefix, and only for an item that has
                    // its own table and a known template.
                    if (const auto name = TemplateName(*id)) {
                        described = "<color=#2aebe4>" + *name + "</color> " + described;
                    }
                }
                break;
            }
        }
    }
    // Runs last, so the stat kind placeholders that remain in the chosen text are filled from the
    // table GetStatsBoostDict selects.
    return ArtifactUnitStatsTalentAction::HandleRuntimeDescription(described, levelOffset);
}

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(ArtifactLevelTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(ArtifactPassiveTalentAction, TalentAction);
// The passive kind is registered a second time so that it can also be created where an
// IPassiveTalentAction is expected. The stat kinds have only their TalentAction entry.
VALDRENN_REGISTER_TYPE(ArtifactPassiveTalentAction, IPassiveTalentAction);
VALDRENN_REGISTER_TYPE(ArtifactUnitStatsTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(ArtifactIncreaseStatWeaponTypeTalentAction, TalentAction);

}  // namespace Valdrenn
