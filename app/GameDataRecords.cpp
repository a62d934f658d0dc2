// The members, type tables and record bodies of the kinds in GameDataRecords.h
// (the level, dimension and tutorial kinds have units of their own).
#include "app/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(CraftManagerData, CraftManagerData);
VALDRENN_DEFAULT_SPECIAL_MEMBERS(ShopUIData, ShopUIData);
VALDRENN_DEFAULT_SPECIAL_MEMBERS(TalentTreeData, TalentTreeData);
VALDRENN_DEFAULT_SPECIAL_MEMBERS(QuestManagerData, QuestManagerData);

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

VALDRENN_RECORD_TABLES(Valdrenn::CraftManagerData, Valdrenn::ShopUIData, Valdrenn::InAppPurchaseManagerData, Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData, Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData, Valdrenn::UIManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::CraftManagerData, Valdrenn::ShopUIData, Valdrenn::InAppPurchaseManagerData, Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData, Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData, Valdrenn::UIManagerData)
