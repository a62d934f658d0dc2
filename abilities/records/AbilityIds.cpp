/*
 * Resolves the id references of AbilityIds.h by walking the current TalentTreeData and comparing
 * ids one by one. Active abilities and passives are searched anew on each call, while reference
 * stats and runes first try the object found last time. A rune lookup also resolves the key of the
 * entry that holds the rune, so it runs the lookup of an active or a passive reference in turn. An
 * id that matches nothing gives null.
 */
#include "abilities/records/AbilityIds.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "app/ContentIdLookup.h"
#include "app/gamedata/GameDataRecords.h"

namespace Valdrenn {

using namespace content_ids;

namespace {

// The first pair of a rune list whose rune has `runeId`, or null.
const VelkoCore::VelkoPair<LevelUnlock, std::shared_ptr<RuneAbilityTalentAction>>* FindRunePair(
    const UnlockAbilities& unlocks, std::int32_t runeId) {
    // Entries without a rune are skipped. The result points into `unlocks`, so it is valid only
    // while that list stays unchanged.
    for (const auto& pair : unlocks.Abilities)
        if (pair.Value && pair.Value->Id == runeId) return &pair;
    return nullptr;
}

}  // namespace

std::shared_ptr<BaseAbilityTalentAction> VelkoActiveAbilityId::GetData() const {
    if (AbilityId == 0) return nullptr;
    const auto tree = CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!tree) return nullptr;
    for (const auto& pair : tree->ActiveAbilities)
        for (const auto& ability : pair.Value)
            if (ability && ability->AbilityId == AbilityId) return ability;
    return nullptr;
}

std::shared_ptr<BaseAbilityTalentAction> VelkoActiveAbilityId::GetDataClone(engine::Ref<Unit> unit,
                                                                            std::shared_ptr<CharacterData> characterData,
                                                                            std::optional<VelkoRuneId> rune) const {
    const std::shared_ptr<BaseAbilityTalentAction> ability = GetData();
    if (!ability) return nullptr;
    // Clone hands back a TalentAction, so the copy is cast to the ability type; a copy of another
    // kind would give null.
    return std::dynamic_pointer_cast<BaseAbilityTalentAction>(
        ability->Clone(unit, std::move(characterData), std::move(rune)));
}

std::shared_ptr<IPassiveTalentAction> VelkoPassiveAbilityId::GetData() const {
    if (PassiveId == 0) return nullptr;
    const auto tree = CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!tree) return nullptr;
    for (const auto& pair : tree->PassiveAbilities)
        for (const auto& passive : pair.Value)
            if (passive && passive->TalentId() == PassiveId) return passive;
    return nullptr;
}

std::shared_ptr<IPassiveTalentAction> VelkoReferenceStatsId::GetData() const {
    // An outdated hit is dropped before the search, so a failed search leaves the cache empty.
    if (_cachedData && _cachedData->TalentId() != StatsId) _cachedData.reset();
    if (_cachedData) return _cachedData;
    const auto tree = CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!tree) return nullptr;
    for (const auto& passive : tree->ReferenceStatsPassives)
        if (passive && passive->TalentId() == StatsId) {
            _cachedData = passive;
            return passive;
        }
    return nullptr;
}

std::shared_ptr<RuneAbilityTalentAction> VelkoRuneId::GetData() const {
    if (RuneId == 0) return nullptr;
    // The id alone decides a hit: the tree is not consulted, and UnlockLevel and LinkedAbility are
    // not written again.
    if (_cachedRune && _cachedRune->Id == RuneId) return _cachedRune;
    const auto tree = CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!tree) return nullptr;

    for (const auto& [ability, unlocks] : tree->RuneActiveAbilities) {
        const auto* pair = FindRunePair(unlocks, RuneId);
        if (!pair) continue;
        // The first entry holding the rune decides, as its first pair does.
        _cachedRune = pair->Value;
        _cachedRune->UnlockLevel = pair->Key;
        // The entry's key is itself a reference, resolved here with a search of its own;
        // LinkedAbility becomes null when that finds nothing.
        _cachedRune->LinkedAbility = ability.GetData();
        return _cachedRune;
    }
    for (const auto& [passive, unlocks] : tree->RunePassiveAbilities) {
        const auto* pair = FindRunePair(unlocks, RuneId);
        if (!pair) continue;
        _cachedRune = pair->Value;
        // The lookup yields an IPassiveTalentAction while the link is a TalentAction, hence the
        // cast; a null passive stays null.
        _cachedRune->LinkedAbility = std::dynamic_pointer_cast<TalentAction>(passive.GetData());
        return _cachedRune;
    }
    return nullptr;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoActiveAbilityId, Valdrenn::VelkoPassiveAbilityId, Valdrenn::VelkoReferenceRuneId, Valdrenn::VelkoReferenceStatsId, Valdrenn::VelkoRuneId)
