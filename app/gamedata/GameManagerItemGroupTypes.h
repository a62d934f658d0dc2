// The item group's member types whose type tables are built in
// GameManagerItemGroupTypes.cpp rather than with the group's own tables in
// GameManagerItemGroup.cpp: the group is the largest record of the
// configuration, and the code generated for its tables is most of a unit's
// cost, so it is shared over two units. Only those two units include this.
#pragma once

#include "app/gamedata/GameManagerData.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Valdrenn::item_group_types {

using ItemsByType = std::map<ItemTypes, std::vector<std::shared_ptr<ItemPrefabData>>>;
using AbilityByItem = std::map<ItemId, std::shared_ptr<WeaponAbilityTalentAction>>;
using PerkList = std::vector<std::shared_ptr<ItemPerk>>;
using PerksByWeapon = std::map<WeaponTypes, std::vector<std::shared_ptr<ItemPerk>>>;
using PerksByType = std::map<ItemTypes, std::vector<std::shared_ptr<ItemPerk>>>;
using PerksByItem = std::map<ItemId, std::vector<std::shared_ptr<ItemPerk>>>;
using RarityTablesByLevel = std::vector<VelkoCore::VelkoPair<std::int32_t, std::shared_ptr<VelkoCore::DropTable<Rarities>>>>;
using ConditionTable = std::shared_ptr<VelkoCore::DropTable<ConditionTypes>>;
using ItemTypeTable = std::shared_ptr<VelkoCore::DropTable<ItemTypes>>;
using SubStatsByTier = std::map<std::int32_t, std::vector<SubStat>>;
using MainStatsByType = std::map<ItemTypes, MainStat>;
using ConditionRanges = std::map<ConditionTypes, glm::vec2>;
using RollFactors = std::map<Rarities, glm::vec2>;

}  // namespace Valdrenn::item_group_types

#define VALDRENN_DETAIL_ITEM_GROUP_TYPES                                                                           \
    Valdrenn::item_group_types::ItemsByType, Valdrenn::item_group_types::AbilityByItem,                            \
        Valdrenn::item_group_types::PerkList, Valdrenn::item_group_types::PerksByWeapon,                           \
        Valdrenn::item_group_types::PerksByType, Valdrenn::item_group_types::PerksByItem,                          \
        Valdrenn::item_group_types::RarityTablesByLevel, Valdrenn::item_group_types::ConditionTable,               \
        Valdrenn::item_group_types::ItemTypeTable, Valdrenn::item_group_types::SubStatsByTier,                     \
        Valdrenn::item_group_types::MainStatsByType, Valdrenn::item_group_types::ConditionRanges,                  \
        Valdrenn::item_group_types::RollFactors
