// Item references: blueprints (CraftManagerData), artifacts
// (DimensionManagerData) and experience boosts (the `Game` group).
// The rules every reference kind follows are in app/gamedata/ContentIds.h.
#pragma once

#include "app/records/ContentIdBase.h"
#include "items/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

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

// Type tables built once, in ItemContentIds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoArtifactId, Valdrenn::VelkoBlueprintId, Valdrenn::VelkoXpBoostId)
