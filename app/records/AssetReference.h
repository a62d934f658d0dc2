// AssetReference: an addressable asset reference as design data stores it
// (the asset's GUID; empty = none). Loading belongs to the asset manager.
#pragma once

#include "platform/serializer/Describe.h"

#include <string>

namespace Valdrenn {

struct AssetReference {
    std::string AssetGUID;

    bool RuntimeKeyIsValid() const { return !AssetGUID.empty(); }
    friend bool operator==(const AssetReference&, const AssetReference&) = default;
};
BOOST_DESCRIBE_STRUCT(AssetReference, (), (AssetGUID))

}  // namespace Valdrenn

// Type tables built once, in AssetReference.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::AssetReference)
