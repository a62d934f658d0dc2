// Shop references: pets and skins, resolved in the current ShopUIData.
// The rules every reference kind follows are in app/gamedata/ContentIds.h.
#pragma once

#include "app/records/ContentIdBase.h"
#include "screens/shop/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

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

}  // namespace Valdrenn

// Type tables built once, in ShopIds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoPetId, Valdrenn::VelkoSkinId)
