// A live design-data record with item templates of two slots, roll ranges
// per rarity and condition, sub-stat weights and definitions: the world the
// generation, generator and rarity tests roll in.
#pragma once

#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/tests/ItemsTestSupport.h"

#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/Debug.h"

#include <memory>

namespace Valdrenn::testing {

using SubType = SubStat::SubStatTypes;

// SetUp fills the record before each test, and a derived test then edits it through Item(), the
// pointer from AddTemplate or Template.
class GenerationFixture : public LiveItemData {
protected:
    void SetUp() override
    {
        LiveItemData::SetUp();
        // This cache is reached through a static call, so it outlives one fixture; emptying it
        // keeps a table from an earlier test out of the next.
        GameHelper::CachedDropTable() = {};
        Game().MaxItemLevel = 100;
        // AddTemplate appends, so the lists must be emptied first or templates from the base
        // set-up would stay among the three below.
        Item().Items.clear();
        // The two helmet ranges overlap: level 30 lies in both, level 10 just in Cap's and level
        // 60 just in Helm's, while level 90 leaves Barrel alone.
        AddTemplate(1, "Cap", ItemTypes::Helmet, {1, 50});
        AddTemplate(2, "Helm", ItemTypes::Helmet, {20, 80});
        AddTemplate(3, "Barrel", ItemTypes::Barrel, {1, 100});
        Item().RollFactorByRarity = {{Rarities::None, {0.0f, 0.5f}},
                                     {Rarities::Common, {0.0f, 0.5f}},
                                     {Rarities::Rare, {0.2f, 0.6f}},
                                     {Rarities::Epic, {0.5f, 1.0f}},
                                     {Rarities::Legendary, {0.8f, 1.0f}}};
        // New gets a drop chance below but has no range here, so a test can meet a condition
        // without one.
        Item().ConditionRanges = {{ConditionTypes::Broken, {0.0f, 0.1f}}, {ConditionTypes::Perfect, {0.9f, 1.0f}}};
        // Four types carry a weight while tier 0 defines six: FireRate and CriticalDamage are
        // defined but have no drop chance.
        Item().SubstatTypeDropChance = {
            {SubType::Damage, 1.0f}, {SubType::Health, 1.0f}, {SubType::CriticalChance, 1.0f}, {SubType::Armor, 1.0f}};
        std::vector<SubStat> tier0;
        for (const SubType type : {SubType::Damage, SubType::FireRate, SubType::Health, SubType::CriticalChance,
                                   SubType::CriticalDamage, SubType::Armor}) {
            SubStat s;
            s.SubStatType = type;
            s.MinMaxValue = {1.0f, 2.0f};
            tier0.push_back(s);
        }
        Item().SubStats = {{0, tier0}};
        Item().SubStatTypeMaxLevelCap.clear();
        Item().ItemTypeDropTable = std::make_shared<VelkoCore::DropTable<ItemTypes>>();
        Item().ItemTypeDropTable->Add(ItemTypes::Helmet, 1.0);
        Item().ItemTypeDropTable->Add(ItemTypes::Barrel, 1.0);
        Item().ItemConditionDropChance = {
            {ConditionTypes::Broken, 1.0f}, {ConditionTypes::New, 1.0f}, {ConditionTypes::Perfect, 2.0f}};
        // The weights add up to 100, so each reads as a percentage.
        Item().ItemRarityDropTable = RarityTable({{Rarities::Common, 50}, {Rarities::Rare, 30}, {Rarities::Epic, 20}});
    }

    // The returned pointer is the stored object itself, so changing it changes the design data.
    std::shared_ptr<ItemPrefabData> AddTemplate(std::int32_t id, std::string name, ItemTypes type, glm::ivec2 levels)
    {
        auto prefab = std::make_shared<ItemPrefabData>();
        prefab->Id = id;
        prefab->Name = std::move(name);
        prefab->ItemType = type;
        prefab->CanDrop = true;
        prefab->MinMaxItemLevel = levels;
        prefab->MainStat = std::make_shared<MainStat>();
        prefab->MainStat->MainStatType = MainStat::MainStatTypes::Health;
        prefab->MainStat->MinMaxValue = {10, 20};
        Item().Items[type].push_back(prefab);
        // Lookups by id go through this cache, which could otherwise miss the template just added.
        Item().CachedItemDict.clear();
        return prefab;
    }

    // Searches the lists of all item types and throws on an unknown id, so a mistyped id fails the
    // test at once.
    ItemPrefabData& Template(std::int32_t id)
    {
        for (auto& [type, list] : Item().Items)
            for (auto& prefab : list)
                if (prefab->Id == id) return *prefab;
        throw std::logic_error("no template " + std::to_string(id));
    }

    static std::shared_ptr<VelkoCore::DropTable<Rarities>> RarityTable(
        std::initializer_list<std::pair<Rarities, double>> entries)
    {
        auto table = std::make_shared<VelkoCore::DropTable<Rarities>>();
        for (const auto& [rarity, weight] : entries) table->Add(rarity, weight);
        return table;
    }

    // Keeps slot order and duplicates, so a result can be checked for both.
    static std::vector<SubType> TypesOf(const ItemData& item)
    {
        std::vector<SubType> types;
        for (const SubStat& s : item.SubStats) types.push_back(s.SubStatType);
        return types;
    }
};

}  // namespace Valdrenn::testing
