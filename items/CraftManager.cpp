/*
 * Answers crafting lookups by fetching the game-data record afresh through Craft() on each call,
 * so nothing is cached here. The scan by internal id is also the base of the item-effect lookup,
 * while the search by template and rarity is passed on to the record itself. Each lookup turns a
 * missing manager or record into a null result or a fallback text. The duplicate check works only
 * on the record it is given and reports to the log.
 */
#include "items/CraftManager.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Blueprint.h"
#include "platform/engine/Debug.h"

#include <map>
#include <vector>

namespace Valdrenn {

namespace {

// Null when no manager is running, so callers test the result before use. Their shared pointer
// keeps the record alive while they walk it.
std::shared_ptr<CraftManagerData> Craft()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->CraftManager() : nullptr;
}

}  // namespace

std::shared_ptr<Blueprint> CraftManager::GetBlueprintFromId(std::int32_t id)
{
    // Id 0 stands for no blueprint, so the record is not even fetched for it.
    const std::shared_ptr<CraftManagerData> craft = id != 0 ? Craft() : nullptr;
    if (!craft) {
        return nullptr;
    }
    for (const auto& blueprint : craft->AllBlueprints()) {
        if (blueprint && blueprint->InternalBlueprintId == id) {
            return blueprint;
        }
    }
    return nullptr;
}

std::shared_ptr<Blueprint> CraftManager::GetBlueprintFromItemId(std::int32_t itemId, Rarities rarity)
{
    const std::shared_ptr<CraftManagerData> craft = Craft();
    return craft ? craft->GetBlueprintFromItemId(itemId, rarity) : nullptr;
}

std::shared_ptr<ItemEffectAction> CraftManager::GetBlueprintItemEffect(std::int32_t itemInfoBlueprintLinkId)
{
    const std::shared_ptr<Blueprint> blueprint = GetBlueprintFromId(itemInfoBlueprintLinkId);
    return blueprint ? blueprint->ItemEffectAction : nullptr;
}

std::string CraftManager::GetItemEffectDescription(std::string_view effectTypeName)
{
    const std::shared_ptr<CraftManagerData> craft = Craft();
    if (!craft) {
        // With no record at hand, a default-constructed one supplies the fallback text.
        return CraftManagerData().UnknownItemEffectDescription;
    }
    const std::string key(effectTypeName);
    // The localized table decides whether a kind is known: a key found only in the plain table
    // still gets the unknown text.
    const auto localized = craft->ItemEffectDescriptionLocalized.find(key);
    if (localized == craft->ItemEffectDescriptionLocalized.end()) {
        return craft->UnknownItemEffectDescription;
    }
    if (std::string text = localized->second.GetDataDirect().first; !text.empty()) {
        return text;
    }
    const auto plain = craft->ItemEffectDescription.find(key);
    return plain != craft->ItemEffectDescription.end() ? plain->second : std::string{};
}

void CraftManager::CheckForDuplicate(const CraftManagerData& data)
{
    engine::Debug::Log("[START] Checking for duplicate ids");
    std::map<std::int32_t, std::vector<std::shared_ptr<Blueprint>>> byId;
    // The map sorts by id; this list keeps the order of first appearance for the log.
    std::vector<std::int32_t> order;
    for (const auto& blueprint : data.AllBlueprints()) {
        if (!blueprint) continue;
        auto& holders = byId[blueprint->InternalBlueprintId];
        if (holders.empty()) order.push_back(blueprint->InternalBlueprintId);
        holders.push_back(blueprint);
    }
    for (const std::int32_t id : order) {
        const auto& holders = byId[id];
        // For holders A, B, C the index starts at 2 and drops before the body runs, so B is
        // logged, then A.
        if (holders.size() < 2) continue;
        // The last holder is kept; the others are reported, last first.
        for (std::size_t i = holders.size() - 1; i-- > 0;) {
            engine::Debug::Log("Duplicate blueprint internal id: " + holders[i]->ToString());
        }
    }
    engine::Debug::Log("[END] Checking for duplicate ids");
}

}  // namespace Valdrenn
