// The talent tree record's rules: unlock rules copied into the talents after
// every load, and the level-up display drops.
#include "app/gamedata/GameDataRecords.h"

#include "app/ContentIdLookup.h"
#include "app/GameDataManager.h"
#include "items/AbilityDrops.h"

#include <algorithm>

namespace Valdrenn {

namespace {

// (min - 1, max] of the levels; (-1, -1] (empty) for none.
std::pair<std::int32_t, std::int32_t> Window(const std::vector<std::int32_t>& levels)
{
    // Only the lowest and highest levels matter, so gaps are filled: {3, 6} gives (2, 6] and rules
    // at 4 and 5 count too, while a single {6} gives (5, 6].
    if (levels.empty()) {
        return {-1, -1};
    }
    const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
    return {*low - 1, *high};
}

bool InWindow(std::int32_t number, std::pair<std::int32_t, std::int32_t> window)
{
    // The zero test is needed because {0} gives the window (-1, 0], which would otherwise let in a
    // rule whose number is 0. The empty window (-1, -1] admits nothing.
    return number != 0 && window.first < number && number <= window.second;
}

template <class Map>
void WriteRuneRules(Map& runes)
{
    for (auto& [skill, unlocks] : runes) {
        (void)skill;
        // The key of each rune entry is its rule, so whatever the rune held in UnlockLevel before
        // is overwritten; an empty slot is passed over.
        for (auto& [rule, rune] : unlocks.Abilities) {
            if (rune) rune->UnlockLevel = rule;
        }
    }
}

}  // namespace

// The rules are written into the tree that GameDataManager currently holds, which need not be this
// object. A talent listed under several rules keeps the one visited last.
void TalentTreeData::OnAllDataLoaded()
{
    const std::shared_ptr<TalentTreeData> record = content_ids::CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!record) {
        return;
    }
    for (auto& [rule, abilities] : record->ActiveAbilities) {
        for (const auto& ability : abilities) {
            if (ability) ability->UnlockLevel = rule;
        }
    }
    for (auto& [rule, passives] : record->PassiveAbilities) {
        for (const auto& passive : passives) {
            if (passive) passive->SetUnlockLevel(rule);
        }
    }
    WriteRuneRules(record->RuneActiveAbilities);
    WriteRuneRules(record->RunePassiveAbilities);
}

// Like OnAllDataLoaded, this reads the current record rather than this object. Drops come out as
// active skills, passives, runes of actives, then runes of passives, in record order within each
// group.
std::vector<std::shared_ptr<IDropable>> TalentTreeData::GetAbilitiesAndRunes(
    const std::vector<std::int32_t>& levels, const std::vector<std::int32_t>& paragonLevels) const
{
    std::vector<std::shared_ptr<IDropable>> drops;
    const std::shared_ptr<TalentTreeData> record = content_ids::CurrentRecord<TalentTreeData>(&GameDataManager::TalentTree);
    if (!record) {
        return drops;
    }
    const auto levelWindow = Window(levels);
    const auto paragonWindow = Window(paragonLevels);
    // The unlock type decides which number is compared with which window, so a paragon rule
    // ignores the normal levels. A rule of another type yields no drop.
    const auto counts = [&](const LevelUnlock& rule) {
        switch (rule.UnlockType) {
        case LevelUnlockType::LevelUnlock: return InWindow(rule.Level, levelWindow);
        case LevelUnlockType::ParagonLevelUnlock: return InWindow(rule.ParagonLevel, paragonWindow);
        default: return false;
        }
    };
    // Empty slots are skipped here too: a drop needs a talent to name.
    for (const auto& [rule, abilities] : record->ActiveAbilities) {
        if (!counts(rule)) continue;
        for (const auto& ability : abilities) {
            if (!ability) continue;
            auto drop = std::make_shared<ActiveAbilityDrop>();
            drop->AbilityId = VelkoActiveAbilityId(ability->AbilityId);
            drops.push_back(std::move(drop));
        }
    }
    for (const auto& [rule, passives] : record->PassiveAbilities) {
        if (!counts(rule)) continue;
        for (const auto& passive : passives) {
            if (!passive) continue;
            auto drop = std::make_shared<PassiveAbilityDrop>();
            drop->AbilityId = VelkoPassiveAbilityId(passive->TalentId());
            drops.push_back(std::move(drop));
        }
    }
    // A generic lambda lets one loop serve both rune maps. The rule sits on each rune rather than
    // on the skill, so one skill may give some of its runes and not others.
    const auto addRunes = [&](const auto& runes) {
        for (const auto& [skill, unlocks] : runes) {
            (void)skill;
            for (const auto& [rule, rune] : unlocks.Abilities) {
                if (!rune || !counts(rule)) continue;
                auto drop = std::make_shared<AbilityRuneDrop>();
                drop->runeId = VelkoRuneId(rune->Id);
                drops.push_back(std::move(drop));
            }
        }
    };
    addRunes(record->RuneActiveAbilities);
    addRunes(record->RunePassiveAbilities);
    return drops;
}

}  // namespace Valdrenn
