/*
 * Opens and closes the hub's portal and builds the scene that holds it. Loading the particle
 * effect takes time, so Initialize only starts it, and a callback later fills the effect fields
 * and opens the portal if a dimension is active. CreatePortal and ClosePortal test the portal node
 * and the particle system separately and can therefore run before the effect has arrived. The
 * template sets the node, effect reference and gradients that these methods read, so it has to
 * finish before Initialize is called.
 */
#include "dimensions/ui/DimensionalHub.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "battle/VelkoMapExporter.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionData.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/ui/HunterScreens.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"

#include <algorithm>

namespace Valdrenn {

void DimensionalHub::Initialize()
{
    if (ProtalTransform) ProtalTransform->gameObject()->SetActive(false);
    // Without a usable effect reference the portal stays hidden for now, but CreatePortal can
    // still show the bare node.
    if (!PortalParticleReference || !PortalParticleReference->RuntimeKeyIsValid()) return;
    AddressablesManager* assets = AddressablesManager::Instance();
    GameManager* game = GameManager::Instance();
    if (assets == nullptr || game == nullptr) return;
    // The reference tests false once the hub is destroyed, which can happen while the load is
    // still running.
    const engine::Ref<DimensionalHub> self(this);
    auto arrived = [self](engine::GameObject* effect) {
        if (effect == nullptr) return;
        // No hub is left to own the effect, so it is destroyed here instead of staying behind in
        // the scene.
        if (!self) {
            engine::Object::Destroy(effect);
            return;
        }
        self->PortalParticle = engine::Ref<engine::GameObject>(effect);
        self->PortalParticleSystem = engine::Ref<engine::ParticleSystem>(effect->GetComponent<engine::ParticleSystem>());
        // With false the effect keeps its local placement and so moves to the portal. If there is
        // no portal node, it hangs on the hub itself.
        effect->transform()->SetParent(self->ProtalTransform ? self->ProtalTransform.get() : self->transform(), false);
        // Read when the effect arrives and not when the load began, so a dimension activated in
        // between counts.
        const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
        if (record && record->ActiveDimension && !record->ActiveDimension->IsEmpty(true)) {
            self->CreatePortal(record->ActiveDimension->Rarity);
        }
    };
    // Runs on the game manager, so the load doesn't depend on the hub staying alive. That is why
    // the callback checks for the hub.
    game->StartCoroutine(
        assets->InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy, PortalParticleReference, std::move(arrived)));
}

void DimensionalHub::CreatePortal(Rarities rarity)
{
    const auto gradient = std::find_if(Gradients.begin(), Gradients.end(), [rarity](const auto& pair) { return pair.first == rarity; });
    if (PortalParticleSystem && gradient != Gradients.end()) {
        PortalParticleSystem->colorOverLifetimeEnabled = true;
        PortalParticleSystem->colorOverLifetime = gradient->second;
    }
    // The effect is a child of this node, so the node is switched on before the effect is played.
    if (ProtalTransform) ProtalTransform->gameObject()->SetActive(true);
    if (PortalParticleSystem) {
        // Clearing between stop and play drops particles that are still alive. Going from Rare to
        // Epic therefore leaves no blue ones among the purple.
        PortalParticleSystem->Stop(true);
        PortalParticleSystem->Clear(true);
        PortalParticleSystem->Play(true);
    }
}

// The loaded effect is kept, so a later CreatePortal can reopen the portal without loading again.
void DimensionalHub::ClosePortal()
{
    if (PortalParticleSystem) {
        PortalParticleSystem->Stop(true);
        PortalParticleSystem->Clear(true);
    }
    if (ProtalTransform) ProtalTransform->gameObject()->SetActive(false);
}

namespace {

// Keys at the start and end of a particle's life. For Rare, a linear blend halfway gives (0.6,
// 0.75, 1.0) at alpha 0.5, so particles fade out as they take on the colour.
engine::ColorGradient TwoKeys(glm::vec4 from, glm::vec4 to)
{
    return engine::ColorGradient{{{0.0f, from}, {1.0f, to}}};
}

}  // namespace

engine::Prefab DimensionalHubTemplate()
{
    return engine::Prefab("DimensionalHub", [](engine::GameObject& root) {
        root.AddComponent<VelkoMapExporter>();
        engine::GameObject* portal = engine::GameObject::Create("Portal", root.transform());
        portal->transform()->SetLocalPosition({0.0f, 1.5f, 6.0f});
        engine::Object::Instantiate(HunterNodeTemplate(VelkoHunterId::Victor), root.transform(), "HunterVictor")
            ->transform()->SetLocalPosition({-4.0f, 0.0f, 4.0f});
        engine::Object::Instantiate(HunterNodeTemplate(VelkoHunterId::Q51190mn), root.transform(), "HunterQ511")
            ->transform()->SetLocalPosition({4.0f, 0.0f, 4.0f});
        auto* hub = root.AddComponent<DimensionalHub>();
        // The hub has no lookup by name, so its portal node must be handed over here.
        hub->ProtalTransform = engine::Ref<engine::Transform>(portal->transform());
        hub->PortalParticleReference = std::make_shared<engine::AssetReferenceGameObject>(kDimensionalPortalGuid);
        // One value fills all four components, so the start colour is also fully opaque.
        const glm::vec4 white(1.0f);
        hub->Gradients = {
            {Rarities::Rare, TwoKeys(white, {0.2f, 0.5f, 1.0f, 0.0f})},
            {Rarities::Epic, TwoKeys(white, {0.6f, 0.2f, 0.9f, 0.0f})},
            {Rarities::Legendary, TwoKeys(white, {1.0f, 0.6f, 0.1f, 0.0f})},
            {Rarities::Mythic, TwoKeys(white, {0.9f, 0.1f, 0.2f, 0.0f})},
        };
    });
}

// Registers the effect as well as the hub but returns just the hub's reference, since the hub
// reaches the effect through its own GUID.
engine::AssetReferenceGameObjectPtr RegisterDimensionalHubTemplates()
{
    engine::AssetCatalog::RegisterTemplate(kDimensionalPortalGuid, "Effects/DimensionalPortal",
        engine::Prefab("DimensionalPortal", [](engine::GameObject& root) {
            auto* particles = root.AddComponent<engine::ParticleSystem>();
            // Keeps the effect emitting until ClosePortal stops it.
            particles->loop = true;
        }));
    engine::AssetCatalog::RegisterTemplate(kDimensionalHubGuid, "Maps/DimensionalHub", DimensionalHubTemplate());
    return std::make_shared<engine::AssetReferenceGameObject>(kDimensionalHubGuid);
}

}  // namespace Valdrenn
