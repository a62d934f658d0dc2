// Inventory list speed on every change of the bag: the record's stable sort
// of 2,000 generated items in each of its six modes, the slot-filtered view
// of one item type, and the rebuild of a 2,000-slot grid from the result.
// The record's sort is set against a plain std::stable_sort of the same
// items on the same keys computed once beforehand.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameManagerData.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerTables.h"
#include "screens/inventory/InventoryGridRules.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoItemSlot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace benchinventory {

using namespace Valdrenn;
using ItemList = InventorySaveData::ItemList;

constexpr int kItems = 2000;
constexpr InventorySortType kModes[] = {InventorySortType::None, InventorySortType::New, InventorySortType::ItemLevel,
    InventorySortType::ItemType, InventorySortType::Rarity, InventorySortType::GearPower};

struct DesignData {
    DesignData()
    {
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto data = std::make_shared<GameManagerData>();
        int id = 1;
        for (ItemTypes type : {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock, ItemTypes::Loader,
                 ItemTypes::Barrel, ItemTypes::Handle}) {
            for (int i = 0; i < 10; ++i) {
                auto prefab = std::make_shared<ItemPrefabData>();
                prefab->Id = id++;
                prefab->Name = "Template " + std::to_string(prefab->Id);
                prefab->ItemType = type;
                data->Item->Items[type].push_back(prefab);
            }
        }
        data->Game->MaxInventorySlots = kItems;
        manager->InternalUpdate(data);
    }
    engine::ScopedEngine engine;
    GameDataManager* manager = nullptr;
};

ItemList Generate()
{
    std::mt19937 random(5);
    ItemList items;
    items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        ItemData item;
        item.UniqueInstanceId = i + 1;
        item.ItemId = 1 + static_cast<int>(random() % 60);
        item.ItemLevel = 1 + static_cast<int>(random() % 200);
        item.PowerUpItemLevel = static_cast<int>(random() % 10);
        item.Rarity = static_cast<Rarities>(1 + random() % 5);
        item.IsNew = random() % 4 == 0;
        items.push_back(item);
    }
    return items;
}

// The six sorts through the record's rule, keys computed inside.
static void BM_RecordSortAllModes(benchmark::State& state)
{
    DesignData design;
    const ItemList items = Generate();
    for (auto _ : state) {
        for (InventorySortType mode : kModes) {
            ItemList sorted;
            InventorySaveData::SortItems(mode, items, sorted);
            benchmark::DoNotOptimize(sorted);
        }
    }
}
BENCHMARK(BM_RecordSortAllModes)->Unit(benchmark::kMicrosecond);

// The same six orders with std::stable_sort on keys computed before timing.
static void BM_PlainStableSortAllModes(benchmark::State& state)
{
    DesignData design;
    const ItemList items = Generate();
    struct Key {
        std::int64_t primary, secondary;
    };
    std::vector<std::vector<Key>> keys;
    for (InventorySortType mode : kModes) {
        std::vector<Key> k;
        for (ItemData item : items) {
            switch (mode) {
            case InventorySortType::New: k.push_back({item.IsNew ? 1 : 0, item.ObtainedAt.Ticks()}); break;
            case InventorySortType::ItemLevel: k.push_back({-item.TotalItemLevel(), item.ItemId}); break;
            case InventorySortType::ItemType:
                k.push_back({static_cast<std::int64_t>(TemplateItemType(item).value_or(ItemTypes::Helmet)), item.ItemId});
                break;
            case InventorySortType::Rarity: k.push_back({-static_cast<std::int64_t>(item.Rarity), item.ItemId}); break;
            case InventorySortType::GearPower: k.push_back({-item.GetPowerLevel(), item.ItemId}); break;
            default: k.push_back({0, 0}); break;
            }
        }
        keys.push_back(std::move(k));
    }
    for (auto _ : state) {
        for (std::size_t m = 0; m < std::size(kModes); ++m) {
            if (kModes[m] == InventorySortType::None) {
                ItemList same = items;
                benchmark::DoNotOptimize(same);
                continue;
            }
            std::vector<std::size_t> order(items.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            const auto& k = keys[m];
            std::stable_sort(order.begin(), order.end(), [&k](std::size_t a, std::size_t b) {
                return k[a].primary != k[b].primary ? k[a].primary < k[b].primary : k[a].secondary < k[b].secondary;
            });
            ItemList sorted;
            sorted.reserve(items.size());
            for (std::size_t i : order) sorted.push_back(items[i]);
            benchmark::DoNotOptimize(sorted);
        }
    }
}
BENCHMARK(BM_PlainStableSortAllModes)->Unit(benchmark::kMicrosecond);

// What one change of the bag costs the screen: the sort in the record's
// mode, the view filtered by one item type, and every grid slot assigned.
static void BM_SortFilterAndRebuildGrid(benchmark::State& state)
{
    DesignData design;
    const ItemList items = Generate();
    // The slots look up the menu manager on every draw; in the game it exists
    // (without one, each lookup searches the whole scene).
    engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
    engine::GameObject* grid = engine::GameObject::Create("Grid");
    std::vector<VelkoItemSlot*> slots;
    const engine::Prefab slotTemplate = InventoryItemSlotTemplate();
    for (int i = 0; i < kItems; ++i) {
        slots.push_back(engine::Object::Instantiate(slotTemplate, grid->transform())->GetComponent<VelkoItemSlot>());
    }
    int mode = 0;
    for (auto _ : state) {
        ItemList sorted;
        InventorySaveData::SortItems(kModes[1 + mode++ % 5], items, sorted);
        const InventoryGridView view = BuildInventoryGridView(sorted, kItems, kItems, ItemTypes::Body, nullptr);
        // Every slot of the grid: the filtered items, then empty slots.
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (i < view.Items.size()) {
                slots[i]->Assign(std::make_shared<ItemData>(*view.Items[i]));
            } else {
                slots[i]->Unassign();
            }
        }
        benchmark::DoNotOptimize(view);
    }
}
BENCHMARK(BM_SortFilterAndRebuildGrid)->Unit(benchmark::kMicrosecond);

}  // namespace benchinventory
