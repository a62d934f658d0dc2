// The defaults of IWidgetServices: the player's own records (energy, pass,
// squad) and the stage design.
#include "ui/widgets/WidgetSeams.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "playerdata/PlayerSaveData.h"
#include "abilities/talents/UtilityTalents.h"
#include "webapi/Dto/Squad.h"

namespace Valdrenn {

std::int32_t IWidgetServices::GetUserMaxUnstableEnergy() { return PlayerSaveData::Instance().GetUserMaxUnstableEnergy(); }

bool IWidgetServices::HasPassUnlocked() { return PlayerSaveData::Instance().HasPassUnlocked(false); }

float IWidgetServices::GetTotalSquadBonus() { return PlayerSaveData::Instance().GetTotalSquadBonus(); }

std::optional<std::int32_t> IWidgetServices::SquadEmblem()
{
    const auto& squad = PlayerSaveData::Instance().UserSquadData;
    // Each level is tested before the next is read, so the order of these checks must stay.
    if (!squad || !squad->squad_info || !squad->squad_info->squad_data) return std::nullopt;
    return squad->squad_info->squad_data->Emblem;
}

// Talents of other kinds, and null entries, fail the cast and are skipped. Two squad bonuses of
// 0.05 and 0.1 give 0.15; an empty list gives 0.
float IWidgetServices::SquadProgressionBonus()
{
    float total = 0.0f;
    for (const std::shared_ptr<TalentAction>& talent : PlayerSaveData::Instance().GetSquadProgressionBonus()) {
        if (const auto* bonus = dynamic_cast<const SquadBonusTalentAction*>(talent.get())) {
            total += bonus->GetValue(bonus->SquadBonus, 0);
        }
    }
    return total;
}

std::int32_t IWidgetServices::StageCompleteGoldPerItemLevel()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> level = manager ? manager->LevelManager() : nullptr;
    // Without a manager or level data, the answer is the value a default-constructed
    // LevelManagerData carries, so the fallback number is not repeated here.
    return level ? level->StageCompleteGoldPerItemLevel : LevelManagerData{}.StageCompleteGoldPerItemLevel;
}

}  // namespace Valdrenn
