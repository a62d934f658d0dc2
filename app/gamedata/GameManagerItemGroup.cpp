// The configuration's item group: its defaults that are not single values,
// its lookups, and its type tables (the largest of the configuration, so in
// a unit of their own; the tables of its larger member types are built in
// GameManagerItemGroupTypes.cpp).
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/GameManagerItemGroupTypes.h"

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

// Builds item-group defaults from reflected enumerators and picks an enemy rarity table by level.
// The defaults take their entries from Boost.Describe, so an enumerator that is not described
// there gets none. The level lookup depends on list order and falls back to the group's general
// table.
VALDRENN_EXTERN_TYPES(VALDRENN_DETAIL_ITEM_GROUP_TYPES)

namespace Valdrenn {

std::map<std::int32_t, std::vector<SubStat>> DefaultSubStats() {
    std::vector<SubStat> perTier;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<SubStat::SubStatTypes>>([&](auto d) {
        SubStat stat;
        stat.SubStatType = d.value;
        perTier.push_back(stat);
    });
    std::map<std::int32_t, std::vector<SubStat>> stats;
    // Tiers 1 to 6 each receive their own copy of the list, so editing one tier leaves the others
    // unchanged.
    for (std::int32_t tier = 1; tier <= 6; ++tier) stats[tier] = perTier;
    return stats;
}

std::map<MainStat::MainStatTypes, VelkoLocalizationId> DefaultMainStatTypesLocalized() {
    std::map<MainStat::MainStatTypes, VelkoLocalizationId> names;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<MainStat::MainStatTypes>>(
        [&](auto d) { names[d.value] = VelkoLocalizationId::None(); });
    return names;
}

std::map<SubStat::SubStatTypes, VelkoLocalizationId> DefaultSubStatTypesLocalized() {
    std::map<SubStat::SubStatTypes, VelkoLocalizationId> names;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<SubStat::SubStatTypes>>(
        [&](auto d) { names[d.value] = VelkoLocalizationId::None(); });
    return names;
}

std::shared_ptr<VelkoCore::DropTable<Rarities>> GameManagerData::ItemGroup::GetEnemyRarityDropTableByLevel(
    std::int32_t level) const {
    const VelkoCore::VelkoPair<std::int32_t, std::shared_ptr<VelkoCore::DropTable<Rarities>>>* candidate = nullptr;
    // Starting at the front gives a level above the first key that first entry, not the general
    // table.
    if (!EnemyUnitItemRarityDropTableByLevel.empty()) candidate = &EnemyUnitItemRarityDropTableByLevel.front();
    for (const auto& entry : EnemyUnitItemRarityDropTableByLevel) {
        // Stops at the first key below the level, so order matters: with keys 30, 20, 10, level 15
        // passes 30 and 20, stops at 10 and yields 20's entry.
        if (entry.Key < level) break;
        candidate = &entry;
    }
    // Covers an empty list and a chosen entry with a null table; neighbouring entries are not
    // tried.
    if (candidate == nullptr || candidate->Value == nullptr) return EnemyUnitItemRarityDropTable;
    return candidate->Value;
}

VALDRENN_DEFAULT_SPECIAL_MEMBERS(GameManagerData::ItemGroup, ItemGroup);

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::GameManagerData::ItemGroup)
