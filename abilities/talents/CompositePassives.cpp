// The composite passives: part activation, the per-part description and the
// stat calls passed on to the parts.
#include "abilities/talents/CompositePassives.h"

VALDRENN_RECORD_TABLES(Valdrenn::MultiPassiveTalentAction, Valdrenn::PassiveTargetReferenceTalentAction)

#include "combat/units/Unit.h"
#include "framework/StringExtensions.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

namespace Valdrenn {

namespace {

// Null for an empty part as well as for one that carries no stats. The callers push the result
// unfiltered, because MergeStatTables and MergeUnitStatValue skip null entries. The pointer is
// borrowed and owns nothing, so the part must outlive it.
const IUnitStatsTalent* StatsOf(const std::shared_ptr<IPassiveTalentAction>& part)
{
    return dynamic_cast<const IUnitStatsTalent*>(part.get());
}

// A skin's or pet's description: its passive's runtime description of its
// own text with the rich-text tags removed; "" without a talent.
std::string OwnerDescription(const std::shared_ptr<TalentAction>& passive, std::int32_t levelOffset)
{
    if (!passive) {
        return {};
    }
    // The levels are resolved before the tags go, so markup that comes in with the filled-in
    // values is removed too.
    std::string text = passive->GetRuntimeDescription(passive->TalentDescription(), levelOffset);
    std::string plain;
    std::size_t start = 0;
    // Tags are stripped line by line and each newline is put back by hand: "a\nb" gives "a", a
    // newline, then "b". The test is <= because a text ending in a newline leaves start equal to
    // size; that last round adds an empty piece and breaks.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        plain += VelkoCore::StringExtensions::NoRichText(
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        plain += '\n';
        start = end + 1;
    }
    return plain;
}

}  // namespace

IUnitStatsTalent::StatsBoostTable MergeStatTables(const std::vector<const IUnitStatsTalent*>& parts)
{
    IUnitStatsTalent::StatsBoostTable merged;
    for (const IUnitStatsTalent* part : parts) {
        // A null part and a part without a table are treated alike: neither adds anything.
        const IUnitStatsTalent::StatsBoostTable* table = part != nullptr ? part->GetStatsBoostDict() : nullptr;
        if (table == nullptr) continue;
        for (const auto& [type, value] : *table) {
            // try_emplace copies the record the first time a kind is met and leaves the slot alone
            // afterwards, so the order of the parts decides whose remaining fields survive. Two
            // parts with StartValue 5 and 3 for one kind end as 8, and three or more keep adding
            // up.
            auto [slot, added] = merged.try_emplace(type, value);
            if (!added) {
                slot->second.StartValue += value.StartValue;
                slot->second.ValuePerTalentPoint += value.ValuePerTalentPoint;
                slot->second.MinValue += value.MinValue;
            }
        }
    }
    return merged;
}

bool MergeUnitStatValue(const std::vector<const IUnitStatsTalent*>& parts, StatsBoostTypes type,
                        TalentValueData& value)
{
    bool found = false;
    TalentValueData sum;
    for (const IUnitStatsTalent* part : parts) {
        // Declared inside the loop so that each part fills an empty record and nothing is carried
        // over from the part before.
        TalentValueData own;
        if (part == nullptr || !part->GetUnitStatValue(type, own)) continue;
        if (!found) {
            // The first hit is taken whole rather than added to the empty sum, which keeps its
            // fields other than the three numbers.
            sum = own;
            found = true;
        } else {
            sum.StartValue += own.StartValue;
            sum.ValuePerTalentPoint += own.ValuePerTalentPoint;
            sum.MinValue += own.MinValue;
        }
    }
    // The output is written on failure too, so a caller can't rely on a value it stored there
    // beforehand.
    value = found ? sum : TalentValueData{};
    return found;
}

// ------------------------------------------------------------ multi passive

std::vector<std::shared_ptr<IPassiveTalentAction>> MultiPassiveTalentAction::ActiveParts() const
{
    std::vector<std::shared_ptr<IPassiveTalentAction>> parts;
    const std::int32_t index = TalentIndex();
    for (const auto& [key, part] : Passives) {
        // The index is read once, and the map's ordering gives the key order. With keys 0, 4 and 9
        // and an index of 4, the parts at 0 and 4 are returned. Empty slots are dropped, so
        // callers needn't test for null. The returned shared pointers keep the parts alive while a
        // caller loops over them.
        if (key <= index && part) parts.push_back(part);
    }
    return parts;
}

std::string MultiPassiveTalentAction::TalentDescription() const
{
    // The description builds the parts' texts, which may cache perk values.
    return const_cast<MultiPassiveTalentAction*>(this)->GetRuntimeDescription(std::string(), 0);
}

void MultiPassiveTalentAction::Activate(Unit& owner)
{
    for (const auto& part : ActiveParts()) {
        const auto* passive = dynamic_cast<const PassiveTalentAction*>(part.get());
        if (passive == nullptr) continue;
        // The part in the map serves only as a template: the clone is what gets activated on the
        // owner. No rune is passed along here, unlike in OnCloned.
        auto clone = std::dynamic_pointer_cast<PassiveTalentAction>(
            passive->Clone(engine::Ref<Unit>(&owner), CharacterData(), std::nullopt));
        if (clone) clone->InternalActivate(owner);
    }
}

std::string MultiPassiveTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    (void)text, (void)levelOffset;
    const std::int32_t index = TalentIndex();
    std::string lines;
    bool first = true;
    for (const auto& [key, part] : Passives) {
        auto* talent = dynamic_cast<TalentAction*>(part.get());
        if (talent == nullptr) continue;
        // This is the exact opposite of the test in ActiveParts, so white lines belong to parts
        // that count and grey ones to parts still locked. Change both together.
        std::string line = std::string("<color=") + (index < key ? "grey" : "white") + ">";
        // Keys count from 0 but the label counts from 1: key 4 reads "Lv5. ".
        if (key != 0) line += "Lv" + std::to_string(key + 1) + ". ";
        line += talent->GetRuntimeDescription(talent->TalentDescription(), talent->TalentIndex());
        line += "</color>";
        // The separator depends on a flag and not on the key, because leading entries may have
        // been skipped and must not leave an empty first line.
        if (!first) lines += "\n";
        lines += line;
        first = false;
    }
    return lines;
}

void MultiPassiveTalentAction::UpdateUnitStats(Unit* unit, UnitStatsData& stats)
{
    // The active parts are worked out anew in each of the three stat passes, so a changed talent
    // index takes effect at the next call. Parts without stats are passed over.
    for (const auto& part : ActiveParts()) {
        if (auto* s = dynamic_cast<IUnitStatsTalent*>(part.get())) s->UpdateUnitStats(unit, stats);
    }
}

void MultiPassiveTalentAction::LateUpdateUnitStats(Unit* unit, UnitStatsData& stats)
{
    for (const auto& part : ActiveParts()) {
        if (auto* s = dynamic_cast<IUnitStatsTalent*>(part.get())) s->LateUpdateUnitStats(unit, stats);
    }
}

void MultiPassiveTalentAction::LateUpdateUnitStatsPost(Unit* unit, UnitStatsData& stats)
{
    for (const auto& part : ActiveParts()) {
        if (auto* s = dynamic_cast<IUnitStatsTalent*>(part.get())) s->LateUpdateUnitStatsPost(unit, stats);
    }
}

const IUnitStatsTalent::StatsBoostTable* MultiPassiveTalentAction::GetStatsBoostDict() const
{
    std::vector<const IUnitStatsTalent*> parts;
    // The vector from ActiveParts is gone after this loop, yet the raw pointers collected stay
    // valid because Passives still holds the same parts.
    for (const auto& part : ActiveParts()) parts.push_back(StatsOf(part));
    // Kept in a member because the caller receives a pointer. Each call overwrites it, so a caller
    // that needs two results at once must copy the first.
    _mergedTable = MergeStatTables(parts);
    return &_mergedTable;
}

bool MultiPassiveTalentAction::GetUnitStatValue(StatsBoostTypes type, TalentValueData& value) const
{
    std::vector<const IUnitStatsTalent*> parts;
    for (const auto& part : ActiveParts()) parts.push_back(StatsOf(part));
    return MergeUnitStatValue(parts, type, value);
}

float MultiPassiveTalentAction::SumUnitStatValue(StatsBoostTypes type) const
{
    float sum = 0;
    for (const auto& part : ActiveParts()) {
        // Each part computes its own sum and only the results are added, instead of evaluating one
        // merged record; with no active stat part the sum is 0.
        if (const IUnitStatsTalent* s = StatsOf(part)) sum += s->SumUnitStatValue(type);
    }
    return sum;
}

void MultiPassiveTalentAction::OnCloned(const std::optional<VelkoRuneId>& rune)
{
    PassiveTalentAction::OnCloned(rune);
    // The clones go into a new map that replaces the old one at the end, so the parts held so far
    // are never modified.
    std::map<std::int32_t, std::shared_ptr<IPassiveTalentAction>> parts;
    for (const auto& [key, part] : Passives) {
        const auto* talent = dynamic_cast<const TalentAction*>(part.get());
        std::shared_ptr<IPassiveTalentAction> copy;
        if (talent != nullptr) {
            std::shared_ptr<TalentAction> clone = talent->Clone(OverrideUnit(), CharacterData(), rune);
            // Set on the clone before it is narrowed to the passive interface, leaving the source
            // part's points as they were.
            if (clone) clone->SetTalentSpent(1);
            copy = std::dynamic_pointer_cast<IPassiveTalentAction>(std::move(clone));
        }
        // The key is kept even when there is no copy; ActiveParts and HandleRuntimeDescription
        // both skip such empty entries.
        parts.emplace(key, std::move(copy));
    }
    Passives = std::move(parts);
}

// -------------------------------------------------------- reference passive

std::shared_ptr<TalentAction> PassiveTargetReferenceTalentAction::ReferencedPassive() const
{
    switch (TargetType) {
    case TargetReferenceType::Skin:
        if (const auto skin = SkinReference.GetData()) return skin->SkinPassive;
        return nullptr;
    case TargetReferenceType::Pet:
        // The emptiness test must come before front(), which is undefined on an empty list. The
        // first entry may itself be null, and then nothing is referenced even if later entries
        // exist.
        if (const auto pet = PetReference.GetData(); pet && !pet->Passives.empty()) return pet->Passives.front();
        return nullptr;
    case TargetReferenceType::Stats:
        return std::dynamic_pointer_cast<TalentAction>(StatsReference.GetData());
    case TargetReferenceType::ActiveSkill:
    case TargetReferenceType::PassiveSkill:
    case TargetReferenceType::Rune:
        break;
    }
    return nullptr;
}

std::vector<std::shared_ptr<TalentAction>> PassiveTargetReferenceTalentAction::GetAllPassives() const
{
    std::vector<std::shared_ptr<TalentAction>> passives;
    switch (TargetType) {
    case TargetReferenceType::Pet:
        if (const auto pet = PetReference.GetData()) {
            // Stats come from every passive of the pet, whereas name, icon and description follow
            // the first one only. A list of null and P gives P here but nothing from
            // ReferencedPassive.
            for (const auto& passive : pet->Passives) {
                if (passive) passives.push_back(passive);
            }
        }
        break;
    case TargetReferenceType::Skin:
    case TargetReferenceType::Stats:
        if (auto passive = ReferencedPassive()) passives.push_back(std::move(passive));
        break;
    case TargetReferenceType::ActiveSkill:
    case TargetReferenceType::PassiveSkill:
    case TargetReferenceType::Rune:
        break;
    }
    return passives;
}

namespace {
IPassiveTalentAction* AsPassive(const std::shared_ptr<TalentAction>& talent)
{
    return dynamic_cast<IPassiveTalentAction*>(talent.get());
}
}  // namespace

std::int32_t PassiveTargetReferenceTalentAction::TalentId() const
{
    // The shared pointer is held in a local because AsPassive returns a bare pointer into it; the
    // other identity getters below follow the same pattern. Without a referenced passive each
    // falls back to an empty value, here 0.
    const auto referenced = ReferencedPassive();
    const IPassiveTalentAction* passive = AsPassive(referenced);
    return passive != nullptr ? passive->TalentId() : 0;
}

LevelUnlock PassiveTargetReferenceTalentAction::GetUnlockLevel() const
{
    const auto referenced = ReferencedPassive();
    const IPassiveTalentAction* passive = AsPassive(referenced);
    return passive != nullptr ? passive->GetUnlockLevel() : LevelUnlock::None();
}

UISpellInfo PassiveTargetReferenceTalentAction::GetSkillInfo(bool fromMonster, std::int32_t unitLevel)
{
    const auto referenced = ReferencedPassive();
    IPassiveTalentAction* passive = AsPassive(referenced);
    return passive != nullptr ? passive->GetSkillInfo(fromMonster, unitLevel) : UISpellInfo{};
}

std::string PassiveTargetReferenceTalentAction::AbilityName() const
{
    const auto referenced = ReferencedPassive();
    const IPassiveTalentAction* passive = AsPassive(referenced);
    return passive != nullptr ? passive->AbilityName() : std::string();
}

std::string PassiveTargetReferenceTalentAction::AbilityDescription() const
{
    const auto referenced = ReferencedPassive();
    const IPassiveTalentAction* passive = AsPassive(referenced);
    return passive != nullptr ? passive->AbilityDescription() : std::string();
}

AssetReference PassiveTargetReferenceTalentAction::IconAssetReference() const
{
    const auto referenced = ReferencedPassive();
    const IPassiveTalentAction* passive = AsPassive(referenced);
    return passive != nullptr ? passive->IconAssetReference() : AssetReference{};
}

Color PassiveTargetReferenceTalentAction::IconColor() const
{
    // Tested before the lookup, so a stats reference is transparent even when its passive has a
    // colour.
    if (TargetType != TargetReferenceType::Skin && TargetType != TargetReferenceType::Pet) {
        return Color{0, 0, 0, 0};
    }
    const auto referenced = ReferencedPassive();
    const IPassiveTalentAction* passive = AsPassive(referenced);
    return passive != nullptr ? passive->IconColor() : Color{0, 0, 0, 0};
}

std::string PassiveTargetReferenceTalentAction::HandleRuntimeDescription(const std::string& text,
                                                                         std::int32_t levelOffset)
{
    (void)text;
    switch (TargetType) {
    case TargetReferenceType::Skin:
    case TargetReferenceType::Pet:
        return OwnerDescription(ReferencedPassive(), levelOffset);
    case TargetReferenceType::Stats:
        if (const auto passive = ReferencedPassive()) {
            // Unlike the skin and pet text, this one keeps its rich-text tags.
            return passive->GetRuntimeDescription(passive->TalentDescription(), levelOffset);
        }
        return {};
    case TargetReferenceType::ActiveSkill:
    case TargetReferenceType::PassiveSkill:
    case TargetReferenceType::Rune:
        break;
    }
    return {};
}

std::vector<const IUnitStatsTalent*> PassiveTargetReferenceTalentAction::StatParts(
    std::vector<std::shared_ptr<TalentAction>>& hold) const
{
    // The caller's vector owns the passives behind the returned raw pointers, so it must live as
    // long as they are used. Entries without stats stay in the result as null.
    hold = GetAllPassives();
    std::vector<const IUnitStatsTalent*> parts;
    for (const auto& passive : hold) parts.push_back(dynamic_cast<const IUnitStatsTalent*>(passive.get()));
    return parts;
}

void PassiveTargetReferenceTalentAction::UpdateUnitStats(Unit* unit, UnitStatsData& stats)
{
    // No clones are made: the calls act directly on the objects the reference yields.
    for (const auto& passive : GetAllPassives()) {
        if (auto* s = dynamic_cast<IUnitStatsTalent*>(passive.get())) s->UpdateUnitStats(unit, stats);
    }
}

void PassiveTargetReferenceTalentAction::LateUpdateUnitStats(Unit* unit, UnitStatsData& stats)
{
    for (const auto& passive : GetAllPassives()) {
        if (auto* s = dynamic_cast<IUnitStatsTalent*>(passive.get())) s->LateUpdateUnitStats(unit, stats);
    }
}

void PassiveTargetReferenceTalentAction::LateUpdateUnitStatsPost(Unit* unit, UnitStatsData& stats)
{
    for (const auto& passive : GetAllPassives()) {
        if (auto* s = dynamic_cast<IUnitStatsTalent*>(passive.get())) s->LateUpdateUnitStatsPost(unit, stats);
    }
}

const IUnitStatsTalent::StatsBoostTable* PassiveTargetReferenceTalentAction::GetStatsBoostDict() const
{
    std::vector<std::shared_ptr<TalentAction>> hold;
    // The merge copies the records, so the table stays usable after hold is destroyed. As in the
    // other composite, the next call overwrites it.
    _mergedTable = MergeStatTables(StatParts(hold));
    return &_mergedTable;
}

bool PassiveTargetReferenceTalentAction::GetUnitStatValue(StatsBoostTypes type, TalentValueData& value) const
{
    std::vector<std::shared_ptr<TalentAction>> hold;
    return MergeUnitStatValue(StatParts(hold), type, value);
}

float PassiveTargetReferenceTalentAction::SumUnitStatValue(StatsBoostTypes type) const
{
    float sum = 0;
    std::vector<std::shared_ptr<TalentAction>> hold;
    for (const IUnitStatsTalent* part : StatParts(hold)) {
        // The null test is needed because StatParts leaves gaps for passives without stats.
        if (part != nullptr) sum += part->SumUnitStatValue(type);
    }
    return sum;
}

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(MultiPassiveTalentAction, TalentAction);
// Both composites are entered under both bases, matching the two pointer types in use: Passives
// holds IPassiveTalentAction, while ReferencedPassive returns TalentAction.
VALDRENN_REGISTER_TYPE(MultiPassiveTalentAction, IPassiveTalentAction);
VALDRENN_REGISTER_TYPE(PassiveTargetReferenceTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(PassiveTargetReferenceTalentAction, IPassiveTalentAction);

}  // namespace Valdrenn
