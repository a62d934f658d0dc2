/*
 * Fills the hero upgrade scene with a hunter, a preview hero and particle effects, and switches
 * the effects on request. UpdateVisualAsset starts a round of asynchronous spawns, and each
 * finished instance comes back through Arrived, which files it by role. The Show methods therefore
 * act on whatever has arrived so far. ClearVisuals ends the round, and the loaded flag and spawn
 * generation keep its late arrivals from entering the next one. The last part registers the effect
 * and scene templates under the same keys that the scene's component refers to.
 */
#include "screens/hero/ui/HeroUpgradeMapVisual.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "battle/VelkoMapExporter.h"
#include "combat/hero/Hero.h"
#include "dimensions/DimensionIds.h"
#include "dimensions/DimensionRecords.h"
#include "items/skins/Skins.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/ParticleSystem.h"
#include "screens/shop/SkinData.h"

namespace Valdrenn {

using engine::Ref;

namespace {

// An empty reference is skipped, so callers can pass effects that have no live particle system.
void SetActive(const Ref<engine::ParticleSystem>& effect, bool active)
{
    if (engine::ParticleSystem* live = effect.get()) live->gameObject()->SetActive(active);
}

// Uses find because indexing would need to insert, which a const map forbids. Null means either no
// entry for the attribute or an entry whose effect is no longer there.
engine::ParticleSystem* Lookup(const std::map<UnitAttributeType, Ref<engine::ParticleSystem>>& effects,
                               UnitAttributeType attribute)
{
    const auto at = effects.find(attribute);
    return at != effects.end() ? at->second.get() : nullptr;
}

}  // namespace

// Null until the hero has finished loading, and again after ClearVisuals.
Hero* HeroUpgradeMapVisual::HeroPreview() const
{
    return _heroPreview.get();
}

// Selection is a callback that may be unset; a default selection then stands in. It is asked
// afresh on each call, so nothing here caches an old choice.
HeroUpgradeMapVisual::HeroSelection HeroUpgradeMapVisual::CurrentSelection() const
{
    return Selection ? Selection() : HeroSelection{};
}

engine::ParticleSystem* HeroUpgradeMapVisual::SuccessEffect(UnitAttributeType attribute) const
{
    return Lookup(_successEffect, attribute);
}

engine::ParticleSystem* HeroUpgradeMapVisual::StaticEffect(UnitAttributeType attribute) const
{
    return Lookup(_staticEffect, attribute);
}

// Starts loading once per round. The flag is set before any spawn has succeeded, so a failed one
// isn't retried until ClearVisuals resets it.
void HeroUpgradeMapVisual::UpdateVisualAsset()
{
    if (_assetLoaded) return;
    _assetLoaded = true;
    // Must come before the spawns, since each Spawn call captures the current number.
    ++_spawnGeneration;
    if (const std::shared_ptr<HunterData> victor = VelkoHunterId::Victor.GetData();
        victor && victor->HunterPrefab.RuntimeKeyIsValid()) {
        Spawn(std::make_shared<engine::AssetReferenceGameObject>(victor->HunterPrefab.AssetGUID), VictorSpawnPoint.get(),
              Role::Hunter, UnitAttributeType::None, false);
    } else {
        // A missing hunter costs only a warning; the effects and the hero are still spawned.
        engine::Debug::LogWarning("HeroUpgradeMapVisual: the hunter Victor has no model");
    }
    Spawn(Electricity1Asset, ElectricityTransform.get(), Role::Electricity, UnitAttributeType::None, false);
    Spawn(Electricity2Asset, ElectricityTransform.get(), Role::Electricity, UnitAttributeType::None, false);
    for (const AttributeAsset& entry : SuccessEffectRGB) {
        Spawn(entry.Value, SuccessEffectTransform.get(), Role::Success, entry.Key, false);
    }
    for (const AttributeAsset& entry : StaticEffectRGB) {
        Spawn(entry.Value, StaticEffectTransform.get(), Role::Static, entry.Key, false);
    }
    GameManager* game = GameManager::Instance();
    // Without a GameManager the reference is null, which Spawn ignores. This is the one call that
    // passes true for lobby, putting the hero in the Lobby asset group while the rest use
    // ReleaseOnDestroy.
    Spawn(game != nullptr ? game->PreviewHeroAssetReference : nullptr, PlayerSpawnPoint.get(), Role::Hero,
          UnitAttributeType::None, true);
}

void HeroUpgradeMapVisual::Spawn(const engine::AssetReferenceGameObjectPtr& reference, engine::Transform* parent,
                                 Role role, UnitAttributeType attribute, bool lobby)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr || !reference) return;
    // The callback can run after this component is gone, so it holds a Ref to test instead of a
    // bare this.
    const Ref<HeroUpgradeMapVisual> self(this);
    const std::uint32_t generation = _spawnGeneration;
    assets->InstantiateAssetAsync(lobby ? AddressableGroupType::Lobby : AddressableGroupType::ReleaseOnDestroy, reference,
        parent, [self, generation, role, attribute](engine::GameObject* instance) {
            if (instance == nullptr) return;
            HeroUpgradeMapVisual* visual = self.get();
            // Suppose an instance was requested in generation 1. After ClearVisuals alone the flag
            // is false and rejects it; after a further UpdateVisualAsset the flag is true again,
            // but 1 no longer matches 2. Both tests are needed to cover the two cases.
            if (visual == nullptr || !visual->_assetLoaded || visual->_spawnGeneration != generation) {
                // Asked for by a spawn that was cleared since.
                engine::Object::Destroy(instance);
                return;
            }
            visual->Arrived(instance, role, attribute);
        });
}

void HeroUpgradeMapVisual::Arrived(engine::GameObject* instance, Role role, UnitAttributeType attribute)
{
    engine::Transform* placed = instance->transform();
    // Clears whatever transform the prefab brought along, so the instance sits exactly on its
    // anchor.
    placed->SetLocalPosition(glm::vec3(0.0f));
    placed->SetLocalEulerAngles(glm::vec3(0.0f));
    placed->SetLocalScale(glm::vec3(1.0f));
    // Every accepted instance is recorded here whatever its role, because this list is what
    // ClearVisuals destroys.
    _assets.emplace_back(instance);
    switch (role) {
    case Role::Hunter:
        break;
    case Role::Electricity:
        _electricity.emplace_back(instance->GetComponentInChildren<engine::ParticleSystem>(true));
        // Hides the instance's root, while the Show methods switch the object that holds the
        // particle system. The two must be the same object for the effect to reappear, as they are
        // in RegisterEffect's prefabs.
        instance->SetActive(false);
        break;
    case Role::Success:
    case Role::Static: {
        auto& effects = role == Role::Success ? _successEffect : _staticEffect;
        effects[attribute] = Ref<engine::ParticleSystem>(instance->GetComponentInChildren<engine::ParticleSystem>(true));
        instance->SetActive(false);
        break;
    }
    case Role::Hero:
        _heroPreview = Ref<Hero>(instance->GetComponent<Hero>());
        // The selection may have been made while the hero was still loading, so it is applied on
        // arrival.
        DressHero();
        break;
    }
}

// Does nothing if the hero, its Skins component or the selected skin is missing, so it can be
// called at any stage of loading.
void HeroUpgradeMapVisual::DressHero() const
{
    Hero* hero = _heroPreview.get();
    Skins* skins = hero != nullptr ? hero->GetComponent<Skins>() : nullptr;
    const HeroSelection selection = CurrentSelection();
    if (skins != nullptr && selection.Skin) skins->SetSkin(selection.Skin->SkinIndex, selection.Attribute);
}

void HeroUpgradeMapVisual::ShowElectricity(bool visible)
{
    for (const Ref<engine::ParticleSystem>& effect : _electricity) SetActive(effect, visible);
}

// Shows at most one colour: with Red and true, Green and Blue are switched off in the same pass.
// An attribute with no effect hides them all.
void HeroUpgradeMapVisual::ShowSuccessParticle(bool visible, UnitAttributeType attributeType)
{
    for (const auto& [attribute, effect] : _successEffect) SetActive(effect, visible && attribute == attributeType);
}

// Takes the colour from the current selection, so call it again after the selection changes. It
// also dresses the hero, even when visible is false.
void HeroUpgradeMapVisual::ShowStaticParticle(bool visible)
{
    const UnitAttributeType shown = CurrentSelection().Attribute;
    for (const auto& [attribute, effect] : _staticEffect) SetActive(effect, visible && attribute == shown);
    DressHero();
}

void HeroUpgradeMapVisual::ClearVisuals()
{
    // With the flag down, instances still loading are destroyed on arrival instead of being filed.
    // The generation is left alone, since resetting it could let an old number match again.
    _assetLoaded = false;
    _electricity.clear();
    _successEffect.clear();
    _staticEffect.clear();
    for (const Ref<engine::GameObject>& asset : _assets) {
        // The instance may already have been destroyed elsewhere, so each reference is checked
        // first.
        if (engine::GameObject* live = asset.get()) engine::Object::Destroy(live);
    }
    _assets.clear();
    _heroPreview = {};
}

// ---- the scene template ----

namespace {

constexpr const char* kElectricity1Guid = "effects-HeroUpgradeElectricity1";
constexpr const char* kElectricity2Guid = "effects-HeroUpgradeElectricity2";

struct ColourEffect {
    UnitAttributeType attribute;
    const char* success;
    const char* still;
};
// Both the registration and the scene template loop over this table, so a new row reaches both.
// Each key must begin with "effects-", because registration cuts that many characters off to get
// the name.
constexpr ColourEffect kColourEffects[] = {
    {UnitAttributeType::Red, "effects-HeroUpgradeSuccessRed", "effects-HeroUpgradeStaticRed"},
    {UnitAttributeType::Green, "effects-HeroUpgradeSuccessGreen", "effects-HeroUpgradeStaticGreen"},
    {UnitAttributeType::Blue, "effects-HeroUpgradeSuccessBlue", "effects-HeroUpgradeStaticBlue"},
};

engine::Transform* Anchor(engine::GameObject& root, const char* name, glm::vec3 at)
{
    engine::GameObject* anchor = engine::GameObject::Create(name, root.transform());
    anchor->transform()->SetLocalPosition(at);
    return anchor->transform();
}

engine::AssetReferenceGameObjectPtr Reference(const char* guid)
{
    return std::make_shared<engine::AssetReferenceGameObject>(guid);
}

void RegisterEffect(const char* guid, const char* name, bool loop)
{
    engine::AssetCatalog::RegisterTemplate(guid, std::string("Effects/") + name,
        engine::Prefab(name, [loop](engine::GameObject& root) {
            // The particle system is put on the root itself, which lets hiding the instance and
            // showing the effect act on one object.
            auto* particles = root.AddComponent<engine::ParticleSystem>();
            particles->loop = loop;
            particles->playOnAwake = true;
        }));
}

}  // namespace

// The anchors for the effects share the player's x of 0.5, so they play where the hero stands,
// with the electricity one unit higher.
engine::Prefab HeroUpgradeSceneTemplate()
{
    return engine::Prefab("HeroUpgradeScene", [](engine::GameObject& root) {
        root.AddComponent<VelkoMapExporter>();
        auto* visual = root.AddComponent<HeroUpgradeMapVisual>();
        visual->VictorSpawnPoint = Ref<engine::Transform>(Anchor(root, "VictorSpawnPoint", {-1.5f, 0.0f, 2.0f}));
        visual->PlayerSpawnPoint = Ref<engine::Transform>(Anchor(root, "PlayerSpawnPoint", {0.5f, 0.0f, 0.0f}));
        visual->ElectricityTransform = Ref<engine::Transform>(Anchor(root, "Electricity", {0.5f, 1.0f, 0.0f}));
        visual->SuccessEffectTransform = Ref<engine::Transform>(Anchor(root, "SuccessEffects", {0.5f, 0.0f, 0.0f}));
        visual->StaticEffectTransform = Ref<engine::Transform>(Anchor(root, "StaticEffects", {0.5f, 0.0f, 0.0f}));
        visual->Electricity1Asset = Reference(kElectricity1Guid);
        visual->Electricity2Asset = Reference(kElectricity2Guid);
        for (const ColourEffect& colour : kColourEffects) {
            visual->SuccessEffectRGB.emplace_back(colour.attribute, Reference(colour.success));
            visual->StaticEffectRGB.emplace_back(colour.attribute, Reference(colour.still));
        }
    });
}

engine::AssetReferenceGameObjectPtr RegisterHeroUpgradeSceneTemplates()
{
    RegisterEffect(kElectricity1Guid, "HeroUpgradeElectricity1", true);
    RegisterEffect(kElectricity2Guid, "HeroUpgradeElectricity2", true);
    for (const ColourEffect& colour : kColourEffects) {
        // sizeof counts the terminating zero, so 9 - 1 = 8 characters are skipped and
        // "effects-HeroUpgradeSuccessRed" becomes "HeroUpgradeSuccessRed". Success effects play
        // once, while the static ones loop.
        RegisterEffect(colour.success, colour.success + sizeof("effects-") - 1, false);
        RegisterEffect(colour.still, colour.still + sizeof("effects-") - 1, true);
    }
    engine::AssetCatalog::RegisterTemplate(kHeroUpgradeSceneGuid, "Maps/HeroUpgrade", HeroUpgradeSceneTemplate());
    return Reference(kHeroUpgradeSceneGuid);
}

}  // namespace Valdrenn
