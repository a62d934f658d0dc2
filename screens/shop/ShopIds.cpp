/*
 * Resolves a pet or skin id to its shared record in the lists of the current ShopUIData. A found
 * record stays in the reference's mutable cache and is returned from then on without comparing the
 * id again. While the cache is null, each call searches anew.
 */
#include "screens/shop/ShopIds.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameDataRecords.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

namespace Valdrenn {

using namespace content_ids;

std::shared_ptr<PetData> VelkoPetId::GetData() const {
    if (_cachedData) return _cachedData;
    if (const auto shop = CurrentRecord<ShopUIData>(&GameDataManager::ShopUI))
        _cachedData = FindShared(shop->PetObjects, &PetData::PetId, PetId);
    return _cachedData;
}

std::shared_ptr<SkinData> VelkoSkinId::GetData() const {
    if (_cachedData) return _cachedData;
    if (const auto shop = CurrentRecord<ShopUIData>(&GameDataManager::ShopUI))
        _cachedData = FindShared(shop->SkinObjects, &SkinData::SkinIndex, SkinId);
    return _cachedData;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoPetId, Valdrenn::VelkoSkinId)
