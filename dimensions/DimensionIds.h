// Dimension references: bosses, stages, hunters, map parameters and reward
// sets, resolved in the current DimensionManagerData.
// The rules every reference kind follows are in app/gamedata/ContentIds.h.
#pragma once

#include "app/records/ContentIdBase.h"
#include "dimensions/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

struct DimensionBoss;
struct DimensionRewardSet;
struct DimensionStage;
struct HunterData;
struct HunterUpgradeData;
struct MapParameters;

class VelkoDimensionBossId {
public:
    std::int32_t DimensionBossId = 0;

    // The boss of DimensionManagerData::DimensionBosses with this Id; none for 0.
    std::shared_ptr<DimensionBoss> GetData() const;

    std::int32_t GetHashCode() const { return DimensionBossId; }
    VALDRENN_CONTENT_ID(VelkoDimensionBossId, DimensionBossId)
};
BOOST_DESCRIBE_STRUCT(VelkoDimensionBossId, (), (DimensionBossId))
inline void DescribeMarks(engine::serializer::Marks<VelkoDimensionBossId>& m) {
    m["DimensionBossId"].JsonProperty("id");
}

class VelkoDimensionStageId {
public:
    std::int32_t DimensionStageId = 0;

    // The stage of DimensionManagerData::DimensionStages with this Id; none for 0.
    std::shared_ptr<DimensionStage> GetData() const;

    std::int32_t GetHashCode() const { return DimensionStageId; }
    VALDRENN_CONTENT_ID(VelkoDimensionStageId, DimensionStageId)
};
BOOST_DESCRIBE_STRUCT(VelkoDimensionStageId, (), (DimensionStageId))
inline void DescribeMarks(engine::serializer::Marks<VelkoDimensionStageId>& m) {
    m["DimensionStageId"].JsonProperty("id");
}

class VelkoHunterId {
public:
    std::string HunterId;

    VelkoHunterId() = default;
    explicit VelkoHunterId(std::string id) : HunterId(std::move(id)) {}

    // The two hub hunters.
    static const VelkoHunterId Victor;    // "Victor"
    static const VelkoHunterId Q51190mn;  // "q511-90mn"

    // The hunter of DimensionManagerData::HunterDatas whose Name equals the
    // key (ordinal; the empty key is searched too).
    std::shared_ptr<HunterData> GetData() const;
    // This hunter's upgrade record in `saveData`, or, when none is given, in
    // the player's current dimension save record (IDimensionSaveTable); none when
    // there is no record or the id is neither hub hunter's.
    std::shared_ptr<HunterUpgradeData> GetUpgradeData(std::shared_ptr<UserDimensionSaveData> saveData = nullptr) const;

    std::int32_t GetHashCode() const { return ContentIdTextHash(HunterId); }
    VALDRENN_CONTENT_ID(VelkoHunterId, HunterId)
};
BOOST_DESCRIBE_STRUCT(VelkoHunterId, (), (HunterId))
inline void DescribeMarks(engine::serializer::Marks<VelkoHunterId>& m) { m["HunterId"].JsonProperty("id"); }
inline const VelkoHunterId VelkoHunterId::Victor{"Victor"};
inline const VelkoHunterId VelkoHunterId::Q51190mn{"q511-90mn"};

class VelkoMapParametersId {
public:
    std::int32_t MapParametersId = 0;

    // A copy (MapParameters::Clone) of the first set with this Id over the
    // MapParameters lists of DimensionManagerData::MapParameterGroups in
    // order (groups without a list are skipped; 0 is searched too). With
    // `dimensionData` the copy's MainParameter takes its RollValue (a set
    // without a main parameter is returned without one). None when no set
    // matches.
    std::shared_ptr<MapParameters> GetData(const DimensionData* dimensionData = nullptr) const;

    std::int32_t GetHashCode() const { return MapParametersId; }
    VALDRENN_CONTENT_ID(VelkoMapParametersId, MapParametersId)
};
BOOST_DESCRIBE_STRUCT(VelkoMapParametersId, (), (MapParametersId))
inline void DescribeMarks(engine::serializer::Marks<VelkoMapParametersId>& m) {
    m["MapParametersId"].JsonProperty("id");
}

class VelkoRewardSetId {
public:
    std::int32_t RewardSetId = 0;

    VelkoRewardSetId() = default;
    explicit VelkoRewardSetId(std::int32_t id) : RewardSetId(id) {}

    // The first set with this Id over every list of
    // DimensionManagerData::DimensionDifficultyRewardSets in map order; none for 0.
    std::shared_ptr<DimensionRewardSet> GetData() const;

    std::int32_t GetHashCode() const { return RewardSetId; }
    VALDRENN_CONTENT_ID(VelkoRewardSetId, RewardSetId)
};
BOOST_DESCRIBE_STRUCT(VelkoRewardSetId, (), (RewardSetId))
inline void DescribeMarks(engine::serializer::Marks<VelkoRewardSetId>& m) { m["RewardSetId"].JsonProperty("id"); }

}  // namespace Valdrenn

// Type tables built once, in DimensionIds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoDimensionBossId, Valdrenn::VelkoDimensionStageId, Valdrenn::VelkoHunterId, Valdrenn::VelkoMapParametersId, Valdrenn::VelkoRewardSetId)
