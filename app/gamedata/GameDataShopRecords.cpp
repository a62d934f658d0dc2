// The members, type tables and record bodies of the crafting, shop and
// purchase kinds in GameDataRecords.h (see GameDataRecords.cpp for where the
// other kinds of that header are).
#include "app/gamedata/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(CraftManagerData, CraftManagerData);
VALDRENN_DEFAULT_SPECIAL_MEMBERS(ShopUIData, ShopUIData);

std::shared_ptr<Blueprint> CraftManagerData::GetBlueprintFromItemId(std::int32_t itemId, Rarities rarity) const
{
    if (itemId == 0) {
        return nullptr;
    }
    for (const auto& blueprint : AllBlueprints()) {
        if (blueprint && blueprint->ItemId == itemId && blueprint->Rarity == rarity) {
            return blueprint;
        }
    }
    return nullptr;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::CraftManagerData, Valdrenn::ShopUIData, Valdrenn::InAppPurchaseManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::CraftManagerData, Valdrenn::ShopUIData, Valdrenn::InAppPurchaseManagerData)
