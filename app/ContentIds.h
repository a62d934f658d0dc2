// Content references: small values that name one piece of design data by
// its key and resolve it on demand by searching the current design data
// (GameDataManager's typed accessors). Design data, drops, save records and
// screens hold these instead of pointers to other records. The localized
// text reference is VelkoLocalizationId (its own header).
//
// Every kind has one public key member, written to JSON as "id" (the audio
// reference keeps "Id"). Equality and hashes use the key only: Equals with
// a value of the same kind compares keys, Equals with an untyped value is
// true only for a reference of exactly the same kind with an equal key.
// Integer kinds hash to their key, text kinds to the text's hash (0 without
// text). Keys also order the references (some key maps).
//
// Resolution never fails: a missing record, an empty key or no design-data
// manager give none. Kinds with an "empty key" rule answer none for their
// default key without searching; the others search it like any key.
//
// Some kinds keep the found record in a private cache that belongs to the
// value: copying a reference copies the cache, resolving through a copy fills
// only the copy, and nothing empties it when design data is patched, so a
// reference that resolved once keeps answering the record it found then
// (even after its key changed). The cache is not written to JSON nor copied
// by the serializer's deep copies. A search that found nothing is repeated
// on the next call.
//
// Main thread only (resolution reads design data and writes caches).
#pragma once

#include "app/AssetReference.h"
#include "combat/Fwd.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"

#include <any>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

namespace Valdrenn {

class Artifact;
class BaseAbilityTalentAction;
class Blueprint;
class IPassiveTalentAction;
class RuneAbilityTalentAction;
class VelkoAudio;
class VelkoRuneId;
struct CharacterData;
struct CollectTargetData;
struct DimensionBoss;
struct DimensionData;
struct DimensionRewardSet;
struct DimensionStage;
struct FactionGroup;
struct FocusGroup;
struct HordeData;
struct HunterData;
struct HunterUpgradeData;
struct MapParameters;
struct PetData;
struct QuestNodeData;
struct RegionData;
struct SkinData;
struct UnitData;
struct UserDimensionSaveData;
struct XPBoostSaveData;

// Marks the reference kinds (std::hash below) and gives the key equality,
// the untyped equality and the ordering. `Key` is the key member.
#define VALDRENN_CONTENT_ID(Type, Key)                                                               \
    static constexpr bool IsVelkoContentId = true;                                                   \
    bool Equals(const Type& other) const { return Key == other.Key; }                                \
    bool Equals(const std::any& other) const {                                                       \
        if (other.type() != typeid(Type)) return false;                                              \
        return Equals(*std::any_cast<Type>(&other));                                                 \
    }                                                                                                \
    friend bool operator==(const Type& a, const Type& b) { return a.Equals(b); }                     \
    friend auto operator<=>(const Type& a, const Type& b) { return a.Key <=> b.Key; }

// The text hash of the text kinds: 0 for no text.
std::int32_t ContentIdTextHash(const std::string& text);

class VelkoActiveAbilityId {
public:
    std::int32_t AbilityId = 0;

    VelkoActiveAbilityId() = default;
    explicit VelkoActiveAbilityId(std::int32_t id) : AbilityId(id) {}

    // The first ability with this AbilityId over every list of
    // TalentTreeData::ActiveAbilities in order; none for 0.
    std::shared_ptr<BaseAbilityTalentAction> GetData() const;
    // A per-owner copy of the ability (TalentAction::Clone): owned by `unit`
    // (or none), reading `characterData` (or none), with `rune` attached.
    // None when the ability does not resolve; the design-data ability is
    // unchanged.
    std::shared_ptr<BaseAbilityTalentAction> GetDataClone(engine::Ref<Unit> unit,
                                                          std::shared_ptr<CharacterData> characterData,
                                                          std::optional<VelkoRuneId> rune) const;

    std::int32_t GetHashCode() const { return AbilityId; }
    VALDRENN_CONTENT_ID(VelkoActiveAbilityId, AbilityId)
};
BOOST_DESCRIBE_STRUCT(VelkoActiveAbilityId, (), (AbilityId))
inline void DescribeMarks(engine::serializer::Marks<VelkoActiveAbilityId>& m) { m["AbilityId"].JsonProperty("id"); }

class VelkoArtifactId {
public:
    std::int32_t ArtifactId = 0;

    VelkoArtifactId() = default;
    explicit VelkoArtifactId(std::int32_t id) : ArtifactId(id) {}

    // The artifact of DimensionManagerData::GetAllArtifacts() with this id;
    // none for 0. Cached.
    std::shared_ptr<Artifact> GetData() const;

    std::int32_t GetHashCode() const { return ArtifactId; }
    VALDRENN_CONTENT_ID(VelkoArtifactId, ArtifactId)

private:
    mutable std::shared_ptr<Artifact> _cachedArtifact;
};
BOOST_DESCRIBE_STRUCT(VelkoArtifactId, (), (ArtifactId))
inline void DescribeMarks(engine::serializer::Marks<VelkoArtifactId>& m) { m["ArtifactId"].JsonProperty("id"); }

// An audio entry of MusicManager::Audios by its UniqueId. Unlike the other
// kinds it is an object compared by identity (no key equality, no hash),
// and its key is written as "Id".
class VelkoAudioId {
public:
    std::int32_t Id = 0;

    // False for 0; otherwise true, or with `expensiveCheck` true only when
    // MusicManager's Audios holds an entry with this UniqueId.
    bool IsValid(bool expensiveCheck) const;
    // That entry; none for 0, without a music manager or when absent.
    std::shared_ptr<VelkoAudio> GetAsset() const;
};
BOOST_DESCRIBE_STRUCT(VelkoAudioId, (), (Id))

class VelkoBlueprintId {
public:
    std::int32_t BlueprintId = 0;

    VelkoBlueprintId() = default;
    explicit VelkoBlueprintId(std::int32_t id) : BlueprintId(id) {}

    // The blueprint of CraftManagerData::AllBlueprints() whose
    // InternalBlueprintId is this id (0 is searched too). Cached.
    std::shared_ptr<Blueprint> GetData() const;

    std::int32_t GetHashCode() const { return BlueprintId; }
    VALDRENN_CONTENT_ID(VelkoBlueprintId, BlueprintId)

private:
    mutable std::shared_ptr<Blueprint> _cachedData;
};
BOOST_DESCRIBE_STRUCT(VelkoBlueprintId, (), (BlueprintId))
inline void DescribeMarks(engine::serializer::Marks<VelkoBlueprintId>& m) { m["BlueprintId"].JsonProperty("id"); }

class VelkoCollectId {
public:
    std::int32_t Id = 0;

    // The entry of LevelManagerData's CollectTargetData with this CollectId; none for 0.
    std::shared_ptr<CollectTargetData> GetData() const;

    std::int32_t GetHashCode() const { return Id; }
    VALDRENN_CONTENT_ID(VelkoCollectId, Id)
};
BOOST_DESCRIBE_STRUCT(VelkoCollectId, (), (Id))
inline void DescribeMarks(engine::serializer::Marks<VelkoCollectId>& m) { m["Id"].JsonProperty("id"); }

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

class VelkoFactionGroupId {
public:
    std::int32_t GroupId = 0;

    VelkoFactionGroupId() = default;
    explicit VelkoFactionGroupId(std::int32_t id) : GroupId(id) {}

    // The faction of GameManagerData's Unit->FactionGroups with this GroupId
    // (0 is searched too). Cached.
    std::shared_ptr<FactionGroup> GetData() const;

    std::int32_t GetHashCode() const { return GroupId; }
    VALDRENN_CONTENT_ID(VelkoFactionGroupId, GroupId)

private:
    mutable std::shared_ptr<FactionGroup> _cached;
};
BOOST_DESCRIBE_STRUCT(VelkoFactionGroupId, (), (GroupId))
inline void DescribeMarks(engine::serializer::Marks<VelkoFactionGroupId>& m) { m["GroupId"].JsonProperty("id"); }

class VelkoFocusGroupId {
public:
    std::int32_t GroupId = 0;

    VelkoFocusGroupId() = default;
    explicit VelkoFocusGroupId(std::int32_t id) : GroupId(id) {}

    // The focus group of GameManagerData's Unit->FocusGroups with this
    // GroupId (0 is searched too). Cached.
    std::shared_ptr<FocusGroup> GetData() const;

    std::int32_t GetHashCode() const { return GroupId; }
    VALDRENN_CONTENT_ID(VelkoFocusGroupId, GroupId)

private:
    mutable std::shared_ptr<FocusGroup> _cached;
};
BOOST_DESCRIBE_STRUCT(VelkoFocusGroupId, (), (GroupId))
inline void DescribeMarks(engine::serializer::Marks<VelkoFocusGroupId>& m) { m["GroupId"].JsonProperty("id"); }

class VelkoHordeId {
public:
    std::int32_t Id = 0;

    // The entry of LevelManagerData's HordeData with this HordeId; none for 0.
    std::shared_ptr<HordeData> GetData() const;

    std::int32_t GetHashCode() const { return Id; }
    VALDRENN_CONTENT_ID(VelkoHordeId, Id)
};
BOOST_DESCRIBE_STRUCT(VelkoHordeId, (), (Id))
inline void DescribeMarks(engine::serializer::Marks<VelkoHordeId>& m) { m["Id"].JsonProperty("id"); }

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

class VelkoPassiveAbilityId {
public:
    std::int32_t PassiveId = 0;

    VelkoPassiveAbilityId() = default;
    explicit VelkoPassiveAbilityId(std::int32_t id) : PassiveId(id) {}

    // The first passive with this TalentId over every list of
    // TalentTreeData::PassiveAbilities in order; none for 0.
    std::shared_ptr<IPassiveTalentAction> GetData() const;

    std::int32_t GetHashCode() const { return PassiveId; }
    VALDRENN_CONTENT_ID(VelkoPassiveAbilityId, PassiveId)
};
BOOST_DESCRIBE_STRUCT(VelkoPassiveAbilityId, (), (PassiveId))
inline void DescribeMarks(engine::serializer::Marks<VelkoPassiveAbilityId>& m) { m["PassiveId"].JsonProperty("id"); }

class VelkoPetId {
public:
    std::int32_t PetId = 0;

    VelkoPetId() = default;
    explicit VelkoPetId(std::int32_t id) : PetId(id) {}

    // The pet of ShopUIData::PetObjects with this PetId (0 is searched too). Cached.
    std::shared_ptr<PetData> GetData() const;

    std::int32_t GetHashCode() const { return PetId; }
    VALDRENN_CONTENT_ID(VelkoPetId, PetId)

private:
    mutable std::shared_ptr<PetData> _cachedData;
};
BOOST_DESCRIBE_STRUCT(VelkoPetId, (), (PetId))
inline void DescribeMarks(engine::serializer::Marks<VelkoPetId>& m) { m["PetId"].JsonProperty("id"); }

// A quest node by its region and node numbers joined by a comma ("3,7").
class VelkoQuestNodeId {
public:
    std::string RegionNodeId;

    // The first comma-separated part as a decimal integer (white space
    // around it and a sign allowed); 0 without text or when it is no number.
    std::int32_t RegionId() const;
    // The second part, read the same way; 0 without text, with fewer than
    // two parts or when it is no number.
    std::int32_t NodeId() const;
    // The node with that QuestNodeIdentifier in the QuestNodeDatas of
    // LevelManagerData's region; none without text, unless the text has
    // exactly two parts that both read as numbers, or when the region or its
    // list is absent.
    std::shared_ptr<QuestNodeData> GetData() const;
    // "[region {RegionId}, node {NodeId}]".
    std::string ToString() const;

    std::int32_t GetHashCode() const { return ContentIdTextHash(RegionNodeId); }
    VALDRENN_CONTENT_ID(VelkoQuestNodeId, RegionNodeId)
};
BOOST_DESCRIBE_STRUCT(VelkoQuestNodeId, (), (RegionNodeId))
inline void DescribeMarks(engine::serializer::Marks<VelkoQuestNodeId>& m) { m["RegionNodeId"].JsonProperty("id"); }

// A rune named by id without a resolution of its own (its cache is kept for
// the code that fills it).
class VelkoReferenceRuneId {
public:
    std::int32_t RuneId = 0;

    VelkoReferenceRuneId() = default;
    explicit VelkoReferenceRuneId(std::int32_t id) : RuneId(id) {}

    std::int32_t GetHashCode() const { return RuneId; }
    VALDRENN_CONTENT_ID(VelkoReferenceRuneId, RuneId)

private:
    mutable std::shared_ptr<RuneAbilityTalentAction> _cachedRune;
};
BOOST_DESCRIBE_STRUCT(VelkoReferenceRuneId, (), (RuneId))
inline void DescribeMarks(engine::serializer::Marks<VelkoReferenceRuneId>& m) { m["RuneId"].JsonProperty("id"); }

class VelkoReferenceStatsId {
public:
    std::int32_t StatsId = 0;

    VelkoReferenceStatsId() = default;
    explicit VelkoReferenceStatsId(std::int32_t id) : StatsId(id) {}

    // The passive of TalentTreeData::ReferenceStatsPassives with this
    // TalentId (0 is searched too). Cached while the cached passive's
    // TalentId still equals StatsId: a changed key is searched anew.
    std::shared_ptr<IPassiveTalentAction> GetData() const;

    std::int32_t GetHashCode() const { return StatsId; }
    VALDRENN_CONTENT_ID(VelkoReferenceStatsId, StatsId)

private:
    mutable std::shared_ptr<IPassiveTalentAction> _cachedData;
};
BOOST_DESCRIBE_STRUCT(VelkoReferenceStatsId, (), (StatsId))
inline void DescribeMarks(engine::serializer::Marks<VelkoReferenceStatsId>& m) { m["StatsId"].JsonProperty("id"); }

class VelkoRegionId {
public:
    std::int32_t RegionId = 0;

    // LevelManagerData's RegionData entry of this region number (0 is looked up too).
    std::shared_ptr<RegionData> GetData() const;

    std::int32_t GetHashCode() const { return RegionId; }
    VALDRENN_CONTENT_ID(VelkoRegionId, RegionId)
};
BOOST_DESCRIBE_STRUCT(VelkoRegionId, (), (RegionId))
inline void DescribeMarks(engine::serializer::Marks<VelkoRegionId>& m) { m["RegionId"].JsonProperty("id"); }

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

class VelkoRuneId {
public:
    std::int32_t RuneId = 0;

    VelkoRuneId() = default;
    // A reference with an empty cache.
    explicit VelkoRuneId(std::int32_t id) : RuneId(id) {}

    // The rune with this Id; none for 0. A cached rune whose Id still equals
    // RuneId is returned; otherwise TalentTreeData::RuneActiveAbilities is
    // searched (entries in key order; the first entry whose list holds the
    // rune, then the first pair there holding it): the rune takes the pair's
    // unlock rule as UnlockLevel and the entry's active ability as
    // LinkedAbility. Failing that RunePassiveAbilities is searched the same
    // way: the rune takes the entry's passive as LinkedAbility (none when the
    // passive is no TalentAction) and keeps its UnlockLevel. The rune objects
    // are the design-data records themselves: resolving writes into them. A
    // cached rune is replaced only when a search finds one.
    std::shared_ptr<RuneAbilityTalentAction> GetData() const;

    std::int32_t GetHashCode() const { return RuneId; }
    VALDRENN_CONTENT_ID(VelkoRuneId, RuneId)

private:
    mutable std::shared_ptr<RuneAbilityTalentAction> _cachedRune;
};
BOOST_DESCRIBE_STRUCT(VelkoRuneId, (), (RuneId))
inline void DescribeMarks(engine::serializer::Marks<VelkoRuneId>& m) { m["RuneId"].JsonProperty("id"); }

class VelkoSkinId {
public:
    std::int32_t SkinId = 0;

    VelkoSkinId() = default;
    // A reference with an empty cache.
    explicit VelkoSkinId(std::int32_t id) : SkinId(id) {}

    // The skin of ShopUIData::SkinObjects whose SkinIndex is this id (0 is
    // searched too). Cached.
    std::shared_ptr<SkinData> GetData() const;

    std::int32_t GetHashCode() const { return SkinId; }
    VALDRENN_CONTENT_ID(VelkoSkinId, SkinId)

private:
    mutable std::shared_ptr<SkinData> _cachedData;
};
BOOST_DESCRIBE_STRUCT(VelkoSkinId, (), (SkinId))
inline void DescribeMarks(engine::serializer::Marks<VelkoSkinId>& m) { m["SkinId"].JsonProperty("id"); }

// A unit kind by the asset GUID of its template.
class VelkoUnitId {
public:
    std::string UnitGuid;

    VelkoUnitId() = default;
    explicit VelkoUnitId(std::string guid) : UnitGuid(std::move(guid)) {}

    // The Data of the A/B wrapper paired with this GUID in GameManagerData's
    // Unit->UnitDataList; none for the empty text. Cached (the record found
    // stays alive with the design data it came from).
    std::shared_ptr<UnitData> GetData() const;
    // Forgets the cached unit record.
    void ClearCache() { _cachedUnitData.reset(); }
    // A new reference to the template with this GUID on every call; none
    // for the empty text.
    std::optional<AssetReference> GetAssetReference() const;

    std::int32_t GetHashCode() const { return ContentIdTextHash(UnitGuid); }
    VALDRENN_CONTENT_ID(VelkoUnitId, UnitGuid)

private:
    mutable std::shared_ptr<UnitData> _cachedUnitData;
};
BOOST_DESCRIBE_STRUCT(VelkoUnitId, (), (UnitGuid))
inline void DescribeMarks(engine::serializer::Marks<VelkoUnitId>& m) { m["UnitGuid"].JsonProperty("id"); }

class VelkoXpBoostId {
public:
    std::int32_t XpBoostId = 0;

    // A copy of the boost of GameManagerData's Game->ExperienceBoostDatas
    // with this XpBoostId; the empty record (id 0, no name, zero values) for
    // 0 or when none matches.
    XPBoostSaveData GetData() const;

    std::int32_t GetHashCode() const { return XpBoostId; }
    VALDRENN_CONTENT_ID(VelkoXpBoostId, XpBoostId)
};
BOOST_DESCRIBE_STRUCT(VelkoXpBoostId, (), (XpBoostId))
inline void DescribeMarks(engine::serializer::Marks<VelkoXpBoostId>& m) { m["XpBoostId"].JsonProperty("id"); }

}  // namespace Valdrenn

// Every reference kind (except the audio reference) hashes by its key.
template <class T>
    requires requires { T::IsVelkoContentId; }
struct std::hash<T> {
    std::size_t operator()(const T& value) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
    }
};
