// DimensionalHub: the 3D hub scene behind the compass screen, with its
// portal. Initialize hides the portal and loads the portal's particle
// effect under it; once the effect is there and the player holds an active
// dimension, the portal opens in that dimension's rarity. CreatePortal tints
// the effect with the rarity's gradient (a rarity without one keeps the
// current colours), shows the portal and restarts the effect; ClosePortal
// stops and clears the effect and hides the portal. Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/media/ParticleSystem.h"

#include <utility>
#include <vector>

namespace Valdrenn {

class DimensionalHub final : public engine::CopyableComponent<DimensionalHub> {
public:
    engine::Ref<engine::Transform> ProtalTransform;
    engine::AssetReferenceGameObjectPtr PortalParticleReference;
    engine::Ref<engine::GameObject> PortalParticle;
    engine::Ref<engine::ParticleSystem> PortalParticleSystem;
    // The portal's colours by rarity; the first pair of a rarity counts.
    std::vector<std::pair<Rarities, engine::ColorGradient>> Gradients;

    void Initialize();
    void CreatePortal(Rarities rarity);
    void ClosePortal();
};

// The compass screen's hub scene (GUID "maps-DimensionalHub"): a map
// exporter, the two hunters' nodes, the portal ("Portal") and one gradient
// per rarity from Rare up, and the portal effect
// ("effects-DimensionalPortal") it loads.
inline constexpr const char* kDimensionalHubGuid = "maps-DimensionalHub";
inline constexpr const char* kDimensionalPortalGuid = "effects-DimensionalPortal";
engine::Prefab DimensionalHubTemplate();
engine::AssetReferenceGameObjectPtr RegisterDimensionalHubTemplates();

}  // namespace Valdrenn
