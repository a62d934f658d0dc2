/*
 * Builds the sub-stat and name tables a new configuration record starts with, and answers look-ups
 * on a loaded one: rarity colours, the enemy-drop rarity table for a level, and groups by index.
 * The default tables are generated from the described enumerators, so they follow the
 * enumerations. The colour look-ups tolerate a missing group or entry by returning white. Index
 * access passes groups as their base type, and the setter casts them back.
 */
#include "app/GameManagerData.h"
#include "app/GameDataGenericImpl.h"

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

namespace Valdrenn {

std::map<std::int32_t, std::vector<SubStat>> DefaultSubStats() {
    std::vector<SubStat> perTier;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<SubStat::SubStatTypes>>([&](auto d) {
        SubStat stat;
        stat.SubStatType = d.value;
        perTier.push_back(stat);
    });
    std::map<std::int32_t, std::vector<SubStat>> stats;
    // Each tier gets its own copy of the list, so changing one tier later leaves the others alone.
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
    if (!EnemyUnitItemRarityDropTableByLevel.empty()) candidate = &EnemyUnitItemRarityDropTableByLevel.front();
    for (const auto& entry : EnemyUnitItemRarityDropTableByLevel) {
        // Stopping here relies on descending keys: with 30, 20, 10 and level 15, the candidate
        // moves from 30 to 20, then 10 ends the walk and the table of 20 is returned.
        if (entry.Key < level) break;
        candidate = &entry;
    }
    if (candidate == nullptr || candidate->Value == nullptr) return EnemyUnitItemRarityDropTable;
    return candidate->Value;
}

namespace {
Color ColorOf(const std::map<Rarities, Color>& colors, Rarities rarity) {
    // Uses find because operator[] would insert a missing rarity and cannot be called on a const
    // map.
    auto it = colors.find(rarity);
    return it == colors.end() ? Color::white() : it->second;
}
}  // namespace

Color GameManagerData::GetColor(Rarities rarity) const {
    return Game ? ColorOf(Game->RarityColors, rarity) : Color::white();
}

Color GameManagerData::GetShopColor(Rarities rarity) const {
    return Game ? ColorOf(Game->ShopRarityColors, rarity) : Color::white();
}

std::shared_ptr<GameDataGroup> GameManagerData::GroupAt(std::size_t index) const {
    switch (index) {
        case 0: return Chat;
        case 1: return Game;
        case 2: return Item;
        case 3: return Unit;
        default: return nullptr;
    }
}

// The indices must match GroupAt. A group of the wrong type casts to null and clears the member,
// which is why GetColor and GetShopColor test Game first; an index above 3 changes nothing.
void GameManagerData::SetGroupAt(std::size_t index, std::shared_ptr<GameDataGroup> group) {
    switch (index) {
        case 0: Chat = std::dynamic_pointer_cast<ChatGroup>(group); break;
        case 1: Game = std::dynamic_pointer_cast<GameGroup>(group); break;
        case 2: Item = std::dynamic_pointer_cast<ItemGroup>(group); break;
        case 3: Unit = std::dynamic_pointer_cast<UnitGroup>(group); break;
        default: break;
    }
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::GameManagerData::ChatGroup, Valdrenn::GameManagerData::GameGroup, Valdrenn::GameManagerData::ItemGroup, Valdrenn::GameManagerData::UnitGroup, Valdrenn::GameManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::GameManagerData)
