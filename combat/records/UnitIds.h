// The unit reference, resolved in the `Unit` group of the configuration.
// The rules every reference kind follows are in app/records/ContentIds.h.
#pragma once

#include "app/records/AssetReference.h"
#include "app/records/ContentIdBase.h"
#include "combat/Fwd.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

struct UnitData;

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

}  // namespace Valdrenn

// Type tables built once, in UnitIds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoUnitId)
