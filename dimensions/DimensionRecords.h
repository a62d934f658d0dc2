// The dimension design records: bosses, reward sets, dungeon floors, the
// cleared-floor record and hub hunters. Stages are in DimensionStage.h.
#pragma once

#include "app/records/AssetReference.h"
#include "app/records/Color.h"
#include "combat/records/UnitAttributeType.h"
#include "dimensions/DimensionIds.h"
#include "dimensions/DimensionParameter.h"
#include "dimensions/UserDimensionSaveData.h"
#include "framework/VelkoPair.h"
#include "items/Currency.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "playerdata/LevelUnlock.h"
#include "screens/shop/ShopTabData.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

struct BossSpawnInfo;

struct DimensionBoss {
    std::int32_t Id = 0;
    // The boss's shown name and the colour it is written in.
    std::string BossName;
    Color NameColor = Color::white();
    // The boss spawns of a dimension on this boss.
    std::shared_ptr<Valdrenn::BossSpawnInfo> SpawnInfo;
    // Its icon (icon group).
    AssetReference IconAssetReference;
};
BOOST_DESCRIBE_STRUCT(DimensionBoss, (), (Id, BossName, NameColor, SpawnInfo, IconAssetReference))

// A weighted reward set of one difficulty.
struct DimensionRewardSet {
    std::int32_t Id = 0;
    std::vector<std::shared_ptr<DimensionParameter>> Rewards;
    // Weight in the reward-set draw.
    float Weight = 1;
};
BOOST_DESCRIBE_STRUCT(DimensionRewardSet, (), (Id, Rewards, Weight))

using WeightedDropList = std::vector<VelkoCore::VelkoPair<std::shared_ptr<IDropable>, float>>;

// One dungeon floor.
struct DimensionDungeon {
    std::int32_t Level = 0;
    VelkoDimensionBossId BossId;
    UnitAttributeType Attribute = UnitAttributeType::None;
    std::shared_ptr<Currency> EntryCost;
    WeightedDropList DropTable;
    WeightedDropList DropTableMulti;
    WeightedDropList DropTableHidden;
    WeightedDropList DropTableHiddenSingle;
    std::vector<std::shared_ptr<IDropable>> FixedRewards;
    // The floor's modifiers.
    std::vector<std::shared_ptr<DimensionParameter>> DimensionParameters;
    bool Disabled = false;
    AssetReference IconAssetReference;
};
BOOST_DESCRIBE_STRUCT(DimensionDungeon, (),
                      (Level, BossId, Attribute, EntryCost, DropTable, DropTableMulti, DropTableHidden,
                       DropTableHiddenSingle, FixedRewards, DimensionParameters, Disabled, IconAssetReference))

// A cleared dungeon floor (the user record's list).
struct StageClearData {
    // The dungeon's dimension stage id.
    std::int32_t StageId = 0;
    std::int32_t FloorLevel = 0;

    StageClearData() = default;
    StageClearData(std::int32_t stageId, std::int32_t floorLevel) : StageId(stageId), FloorLevel(floorLevel) {}
};
BOOST_DESCRIBE_STRUCT(StageClearData, (), (StageId, FloorLevel))
inline void DescribeMarks(engine::serializer::Marks<StageClearData>& m) {
    m["StageId"].JsonProperty("s");
    m["FloorLevel"].JsonProperty("f");
}

// The dimension shop record (no members).
struct DimensionShop {};
BOOST_DESCRIBE_STRUCT(DimensionShop, (), ())

// A hub hunter (vendor of dimension upgrades).
struct HunterData {
    // The hunter id text; the key a hunter reference matches.
    std::string Name;
    // The hunter's model on the hunter screen (asset group "Hunters") and the
    // icon of its node on the map.
    AssetReference HunterPrefab;
    AssetReference WorldMapIcon;
    // Local position of the model's anchor, the model's local scale and
    // local Euler rotation on the hunter screen.
    glm::vec3 SpawnPosition{0.0f};
    glm::vec3 HunterUIScale{1.0f};
    glm::vec3 HunterUIRotation{0.0f};
    // Lines the hunter says; one is picked at random for the screen.
    std::vector<std::string> ChatTexts;
    // Price of the next step of an upgrade, keyed by its current level (0 =
    // first step); the highest level is one more than the highest key.
    std::map<HunterUpgradeType, std::map<std::int32_t, std::shared_ptr<Currency>>> HunterUpgradeCosts;
    // The hunter's ordinary shop tabs.
    std::vector<std::shared_ptr<ShopTabData>> ShopTabDatas;
    // Level shop tabs keyed by the shown (1-based) shop level from which
    // their upgrade products can be bought.
    std::map<std::int32_t, std::shared_ptr<ShopTabData>> LevelShopData;
    // The progress an upgrade type needs before it can be bought.
    std::map<HunterUpgradeType, LevelUnlock> UpgradeTypeUnlocks;

    // The tabs the shop draws for hunter `hunterId` (this hunter's id): the
    // ordinary tabs, then the level tabs with bought steps hidden, each
    // upgrade product named, priced or maxed out (without a price) for the
    // player's level of it. Products are shared with this record and rewritten in place; every
    // pass starts again from their stored description and price
    // (HunterShop.cpp).
    std::vector<std::shared_ptr<ShopTabData>> GetRuntimeShopTabDatas(const VelkoHunterId& hunterId) const;
    // Applies the unlock rule of `type` to one product: without it (or once
    // it holds) nothing; otherwise "Unavailable", and no price while the
    // player's stage level is below the rule's level.
    static void UpdateShopEntry(const HunterData& hunterData, HunterUpgradeType type, ShopProductData& product);
    // `description` followed by the change one more level of `type` makes
    // (the current against the next value); unchanged for other values.
    static std::string ProcessHunterUpgrade(HunterUpgradeType type, const std::string& description);
    // Logs the sum of every upgrade price (a design aid); returns it.
    std::int64_t LogTotalPrice() const;
};
BOOST_DESCRIBE_STRUCT(HunterData, (),
                      (Name, HunterPrefab, WorldMapIcon, SpawnPosition, HunterUIScale, HunterUIRotation, ChatTexts,
                       HunterUpgradeCosts, ShopTabDatas, LevelShopData, UpgradeTypeUnlocks))

inline void DescribeMarks(engine::serializer::Marks<HunterData>& m) { m["Name"].PrimaryKey(); }

}  // namespace Valdrenn

// Type tables built once, in DimensionRecords.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionBoss, Valdrenn::DimensionRewardSet, Valdrenn::DimensionDungeon,
                        Valdrenn::StageClearData, Valdrenn::DimensionShop, Valdrenn::HunterData)
