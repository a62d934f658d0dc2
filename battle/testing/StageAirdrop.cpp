/*
 * Registers the chest and spark templates in the asset catalog, then points the design data at
 * them by guid. The airdrop returned is the one installed in the level data, so a test can adjust
 * it afterwards.
 */
#include "battle/testing/StageAirdrop.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/GameOverAirdrop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"

#include <string>

namespace Valdrenn::testing {

namespace {

std::shared_ptr<ChestVisualData> Entry(std::string type, float at)
{
    auto entry = std::make_shared<ChestVisualData>();
    entry->Type = std::move(type);
    entry->TriggerPosition = at;
    return entry;
}

}  // namespace

std::shared_ptr<GameOverAirdrop> InstallStageAirdrop(GameDataManager& data)
{
    engine::AssetCatalog::RegisterTemplate(kStageChestGuid, "Maps-Data/StageChest",
        engine::Prefab("StageChest", [](engine::GameObject& root) { engine::GameObject::Create("Lid", root.transform()); }));
    engine::AssetCatalog::RegisterTemplate(kStageSparkGuid, "Maps-Data/StageSpark",
        engine::Prefab("StageSpark", [](engine::GameObject&) {}));
    // Without craft data only the spark settings are left out; the chest is still set up.
    if (const std::shared_ptr<CraftManagerData> craft = data.CraftManager()) {
        craft->RaritySpark[Rarities::Legendary] = AssetReference{kStageSparkGuid};
        craft->ExtraSparkOffsets = {{1, 0, 0}, {-1, 0, 0}};
    }
    auto airdrop = std::make_shared<GameOverAirdrop>();
    airdrop->ChestData.AssetReferenceGameObject = AssetReference{kStageChestGuid};
    airdrop->ChestData.Scale = {1, 1, 1};
    // The lid starts at 1.5 s, and 0.5 s more brings it to 2.0 s, the position of the "Chest End"
    // entry.
    airdrop->ChestLidOpenTime = 0.5f;
    auto shake = Entry("Chest FallShake", 1.9f);
    shake->UseChestFallAlpha = true;
    shake->FallAlpha = 1.0f;
    airdrop->VisualDatas = {Entry("Chest Fall", 0.1f), shake, Entry("Chest Open", 1.5f), Entry("Chest Spark", 1.6f),
                            Entry("Chest End", 2.0f)};
    // Without level data nothing is installed, but the caller still gets the airdrop.
    if (const std::shared_ptr<LevelManagerData> levels = data.LevelManager()) levels->WaveRewardAirdropVisualData = airdrop;
    return airdrop;
}

}  // namespace Valdrenn::testing
