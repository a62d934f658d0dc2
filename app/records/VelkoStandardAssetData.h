// VelkoStandardAssetData: a visual effect of the design data: the template
// to instantiate, the sounds one of which plays when it appears, and the
// local rotation (Euler degrees) and scale it takes when given.
#pragma once

#include "app/records/AssetReference.h"
#include "platform/serializer/Describe.h"
#include "app/records/VelkoAudioId.h"

#include <glm/vec3.hpp>

#include <optional>
#include <vector>

namespace Valdrenn {

struct VelkoStandardAssetData {
    AssetReference Asset;
    std::vector<VelkoAudioId> SpawnAudios;
    std::optional<glm::vec3> OverrideObjectEuler;
    std::optional<glm::vec3> OverrideObjectScale;
};
BOOST_DESCRIBE_STRUCT(VelkoStandardAssetData, (), (Asset, SpawnAudios, OverrideObjectEuler, OverrideObjectScale))

}  // namespace Valdrenn

// Type tables built once, in VelkoStandardAssetData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoStandardAssetData)
