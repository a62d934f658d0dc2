// The defaults of IWidgetServices: the player's own records and the stage
// design, and the slots that wait for a subsystem not built yet.
#include "ui/widgets/WidgetSeams.h"

#include "screens/shop/ShopScreensPresenter.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "playerdata/PlayerSaveData.h"

namespace Valdrenn {

void IWidgetServices::ShowPurchaseModalByProductId(const std::string& productId)
{
    ShopScreens().ShowPurchaseModalByProductId(productId);
}

void IWidgetServices::AskToOpenShop(std::type_index currencyKind) { ShopScreens().AskToOpenShop(currencyKind); }

void IWidgetServices::ShowScrapConvert() { ShopScreens().ShowScrapConvert(); }

std::int32_t IWidgetServices::GetUserMaxUnstableEnergy() { return PlayerSaveData::Instance().GetUserMaxUnstableEnergy(); }

bool IWidgetServices::HasPassUnlocked() { return PlayerSaveData::Instance().HasPassUnlocked(false); }

float IWidgetServices::GetTotalSquadBonus()
{
    VelkoCore::SeamNotBuilt("IWidgetServices::GetTotalSquadBonus", "the social screens (squads)");
    return 0.0f;
}

std::optional<std::int32_t> IWidgetServices::SquadEmblem()
{
    VelkoCore::SeamNotBuilt("IWidgetServices::SquadEmblem", "the social screens (squads)");
    return std::nullopt;
}

float IWidgetServices::SquadProgressionBonus()
{
    VelkoCore::SeamNotBuilt("IWidgetServices::SquadProgressionBonus", "the social screens (squads)");
    return 0.0f;
}

std::int32_t IWidgetServices::StageCompleteGoldPerItemLevel()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> level = manager ? manager->LevelManager() : nullptr;
    return level ? level->StageCompleteGoldPerItemLevel : LevelManagerData{}.StageCompleteGoldPerItemLevel;
}

}  // namespace Valdrenn
