// HeroUpgradeMapVisual: the actors and effects of the hero upgrade screen's
// 3D scene, on the root of the scene template.
//
// UpdateVisualAsset spawns, once until the next ClearVisuals: the hunter
// Victor's model, the two electricity effects, one success and one static
// effect per colour attribute (each spawned inactive) and the preview hero,
// dressed in the screen's selected skin and attribute. Loads complete on
// later frames, in any order; an instance that arrives after the spawn it
// belongs to was cleared (or after this component is gone) is destroyed at
// once, so a quick close and reopen never leaves two sets behind. The Show*
// operations switch the effects; ClearVisuals destroys everything spawned.
//
// The selection comes from the screen that shows the scene (Selection);
// without one the hero stays undressed and the attribute reads as Neutral.
// Main thread only.
#pragma once

#include "combat/records/UnitAttributeType.h"
#include "framework/VelkoPair.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "screens/shop/Fwd.h"
#include "app/records/VelkoAudioId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace Valdrenn {

class Hero;

class HeroUpgradeMapVisual final : public engine::CopyableComponent<HeroUpgradeMapVisual> {
public:
    using AttributeAsset = VelkoCore::VelkoPair<UnitAttributeType, engine::AssetReferenceGameObjectPtr>;

    // The skin and attribute the scene dresses the hero in.
    struct HeroSelection {
        std::shared_ptr<SkinData> Skin;
        UnitAttributeType Attribute = UnitAttributeType::Neutral;
    };

    engine::AssetReferenceGameObjectPtr Electricity1Asset, Electricity2Asset;
    // One entry per colour attribute (a second entry of an attribute is
    // spawned, but only the one that arrives last is switched).
    std::vector<AttributeAsset> SuccessEffectRGB, StaticEffectRGB;
    // Played by the screen during a star attempt.
    VelkoAudioId SucceedAudio, FailAudio, ElectricAudio;
    engine::Ref<engine::Transform> ElectricityTransform, SuccessEffectTransform, StaticEffectTransform;
    engine::Ref<engine::Transform> VictorSpawnPoint, PlayerSpawnPoint;
    // Set by the screen that shows the scene.
    std::function<HeroSelection()> Selection;

    void Initialize() {}
    void UpdateVisualAsset();
    void ShowElectricity(bool visible);
    void ShowSuccessParticle(bool visible, UnitAttributeType attributeType);
    void ShowStaticParticle(bool visible);
    void ClearVisuals();

    bool AssetLoaded() const { return _assetLoaded; }
    UnitAttributeType SelectedAttribute() const { return CurrentSelection().Attribute; }
    const std::vector<engine::Ref<engine::GameObject>>& Assets() const { return _assets; }
    Hero* HeroPreview() const;
    std::size_t ElectricityCount() const { return _electricity.size(); }
    engine::ParticleSystem* SuccessEffect(UnitAttributeType attribute) const;
    engine::ParticleSystem* StaticEffect(UnitAttributeType attribute) const;

private:
    enum class Role { Hunter, Electricity, Success, Static, Hero };

    HeroSelection CurrentSelection() const;
    void Spawn(const engine::AssetReferenceGameObjectPtr& reference, engine::Transform* parent, Role role,
               UnitAttributeType attribute, bool lobby);
    void Arrived(engine::GameObject* instance, Role role, UnitAttributeType attribute);
    void DressHero() const;

    bool _assetLoaded = false;
    // Counts spawns; an arrival carries the count it was asked under.
    std::uint32_t _spawnGeneration = 0;
    std::vector<engine::Ref<engine::GameObject>> _assets;
    std::vector<engine::Ref<engine::ParticleSystem>> _electricity;
    std::map<UnitAttributeType, engine::Ref<engine::ParticleSystem>> _successEffect, _staticEffect;
    engine::Ref<Hero> _heroPreview;
};

// The scene template (GUID "maps-HeroUpgrade"): a map exporter and the
// visual with its anchors "VictorSpawnPoint", "PlayerSpawnPoint",
// "Electricity", "SuccessEffects" and "StaticEffects", and the effect
// templates it spawns (an electricity pair, success and static effects for
// Red, Green and Blue).
inline constexpr const char* kHeroUpgradeSceneGuid = "maps-HeroUpgrade";
engine::Prefab HeroUpgradeSceneTemplate();
// Registers the scene and effect templates; the scene's reference.
engine::AssetReferenceGameObjectPtr RegisterHeroUpgradeSceneTemplates();

}  // namespace Valdrenn
