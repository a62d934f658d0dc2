// The rules behind the item upgrade and crafting screens, kept apart from
// the widgets so that the previews and lists can be checked as tables:
//  - the reforge preview and the re-perk candidates, drawn from the same
//    seeded generators, in the same order, as the stored results;
//  - the craft level range and the order of the blueprint list;
//  - affordability and the "have / need" cost text.
// Main thread (they read the design data and the player's records).
#pragma once

#include "app/records/Color.h"
#include "items/ItemData.h"
#include "items/records/ItemEnums.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class Blueprint;
class Currency;
class ItemPerkAction;
struct UserCraftSaveData;

// A copy of `item` re-rolled as an accepted reforge re-rolls it (sub stats,
// then perks, from the generator seeded by ItemData::ReforgeSeed): the
// preview shown is the item the player gets by keeping the new side.
std::shared_ptr<ItemData> ReforgePreview(const ItemData& item);

// The re-perk generator's seed: uid x (AmountReperked + 1), wrapped to 32
// bits exactly as the reforge seed.
std::int32_t ReperkSeed(const ItemData& item);

// The two perks a re-perk of slot `perkIndex` offers, in row order, drawn
// from the re-perk generator: each a perk definition (excluding the other
// slots' perks) and a roll rounded to 2 decimals, bound to a copy of the
// item that carries it in that slot. Fewer when no definition fits; none
// for a slot the item does not have.
std::vector<std::shared_ptr<ItemPerkAction>> ReperkCandidates(ItemData& item, std::int32_t perkIndex);

// The fixed re-perk slot of the item shown with `rowCount` perk rows: none
// when it was never re-perked (none or -1) or when the stored index lies
// outside the rows (logged).
std::optional<std::int32_t> FixedReperkRow(const ItemData& item, std::size_t rowCount);

// (lowest, highest) level of a craft of `blueprint`, each end within
// 1..MaxItemLevel.
glm::ivec2 CraftLevelRange(const Blueprint& blueprint);

// One row of the crafting list.
struct CraftListRow {
    std::shared_ptr<Valdrenn::Blueprint> Blueprint;
    bool Owned = false;
    // Owned copies, -1 when not owned.
    std::int32_t Level = -1;
};

// The blueprints the crafting list shows: every blueprint of the design
// data with `showAll`, else the owned ones (the owned list's order mapped
// to the first blueprint of each id); without the ones whose template is
// missing; only `category` when given; ordered by rarity (highest first),
// then template type (Handle first), then ascending blueprint id.
std::vector<CraftListRow> CraftListRows(const std::vector<std::shared_ptr<Valdrenn::Blueprint>>& allBlueprints,
    const UserCraftSaveData* craft, bool showAll, std::optional<ItemTypes> category);

// How many of the owned pairs name a blueprint of the design data.
std::size_t OwnedBlueprintCount(const std::vector<std::shared_ptr<Valdrenn::Blueprint>>& allBlueprints,
    const UserCraftSaveData* craft);

// Whether the player's balances cover every cost (a kind without a balance
// does not).
bool CanPayAll(const std::vector<std::shared_ptr<Currency>>& costs);

// "<color=#C>have</color> / <color=#C>need</color>" with the colour that
// says whether the balance covers the cost.
std::string CostText(std::int32_t have, std::int32_t need, const Color& enough, const Color& short_);

}  // namespace Valdrenn
