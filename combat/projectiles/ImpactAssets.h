// ImpactAssets: the impact visuals and sounds of a firing source, by what
// was hit; IProjectileImpactSource: what a projectile or area effect asks of
// the ability that spawned it. The ability base answers from its own impact
// asset record; a source that is not one plays no impact. Main thread only.
#pragma once

#include "platform/engine/assets/AssetReference.h"
#include "app/records/VelkoAudioId.h"
#include "combat/Fwd.h"

#include <vector>

namespace Valdrenn {

struct ImpactAssets {
    engine::AssetReferenceGameObjectPtr UnitHumanImpactAssetReference;
    std::vector<VelkoAudioId> UnitHumanImpactAudios;
    engine::AssetReferenceGameObjectPtr UnitZombieImpactAssetReference;
    std::vector<VelkoAudioId> UnitZombieImpactAudios;
    engine::AssetReferenceGameObjectPtr OtherImpactAssetReference;
    std::vector<VelkoAudioId> OtherImpactAudios;
    engine::AssetReferenceGameObjectPtr NullImpactAssetReference;
    std::vector<VelkoAudioId> NullImpactAudios;
};

class IProjectileImpactSource {
public:
    virtual ~IProjectileImpactSource() = default;
    // The impact assets for a hit of this shot; none plays no impact. For an
    // area effect the record is null.
    virtual const ImpactAssets* GetImpactAssets(const ProjectileData* data) = 0;
};

}  // namespace Valdrenn
