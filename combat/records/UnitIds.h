// The unit reference, resolved in the `Unit` group of the configuration.
// The rules every reference kind follows are in app/gamedata/ContentIds.h.
#pragma once

#include "app/records/AssetReference.h"
#include "app/records/ContentIdBase.h"
#include "combat/Fwd.h"
#include "platform/engine/Ref.h"

#include <cstddef>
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
    // Unit->UnitDataList; none for the empty text. Cached: the entry found
    // first keeps answering (its group stays alive with it, past a patch).
    // The cache holds the group and the entry's place, never the record's
    // address, and checks the place on every call, so a list that grew or
    // moved its entries is searched again. The pointer returned shares the
    // group but points into its list: use it within the frame, and call
    // again rather than keep it.
    std::shared_ptr<UnitData> GetData() const;
    // Forgets the cached unit record.
    void ClearCache()
    {
        _cachedGroup.reset();
        _cachedKey.clear();
    }
    // A new reference to the template with this GUID on every call; none
    // for the empty text.
    std::optional<AssetReference> GetAssetReference() const;

    std::int32_t GetHashCode() const { return ContentIdTextHash(UnitGuid); }
    VALDRENN_CONTENT_ID(VelkoUnitId, UnitGuid)

private:
    // The group (GameManagerData::UnitGroup) of the cached entry, its index
    // in UnitDataList and its key.
    mutable std::shared_ptr<void> _cachedGroup;
    mutable std::size_t _cachedIndex = 0;
    mutable std::string _cachedKey;
};
BOOST_DESCRIBE_STRUCT(VelkoUnitId, (), (UnitGuid))
inline void DescribeMarks(engine::serializer::Marks<VelkoUnitId>& m) { m["UnitGuid"].JsonProperty("id"); }

}  // namespace Valdrenn

// Type tables built once, in UnitIds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoUnitId)
