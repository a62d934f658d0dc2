/*
 * Builds the hero model in code and registers it in the asset catalog. RegisterHeroTemplate gives
 * the catalog BuildHero as the prefab's builder and returns a reference made from the same guid,
 * so both sides meet at kHeroGuid. BuildHero assembles the root and its children, and fills the
 * clips through GiveHeroClips, which can also be called alone on a Hero made elsewhere.
 */
#include "combat/hero/HeroTemplate.h"

#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponVisual.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/physics/Collider.h"

#include <memory>

namespace Valdrenn {

namespace {

constexpr const char* kHeroGuid = "units-Hero";

engine::Transform* Child(engine::GameObject& root, const char* name, glm::vec3 localPosition)
{
    engine::Transform* child = engine::GameObject::Create(name, root.transform())->transform();
    child->SetLocalPosition(localPosition);
    return child;
}

void BuildHero(engine::GameObject& root)
{
    root.SetLayer(engine::LayerMask::Unit);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    // A height of 2 around a centre at y = 1 spans y = 0 to y = 2, so the root's origin lies at
    // the feet. A new height needs the centre moved to half of it.
    capsule->SetCenter({0, 1, 0});
    capsule->SetRadius(0.4f);
    capsule->SetHeight(2.0f);
    root.AddComponent<engine::AnimancerComponent>();
    // The gun in the right hand; the unit finds its builder when it wakes.
    Child(root, "GunRight", {0.3f, 1.4f, 0.8f})->gameObject()->AddComponent<WeaponVisual>();
    auto* hero = root.AddComponent<Hero>();
    GiveHeroClips(*hero);
    hero->UpperChestTransform = engine::Ref<engine::Transform>(Child(root, "UpperChest", {0, 1.3f, 0}));
    // Behind and to the left of the hero, where its pet stands.
    hero->PetPosition = engine::Ref<engine::Transform>(Child(root, "PetPosition", {-1.0f, 0, -1.0f}));
}

} // namespace

void GiveHeroClips(Hero& hero)
{
    // Makes a new clip object on each call, so two heroes share none of them.
    const auto clip = [](const char* name) { return std::make_shared<const engine::AnimationClip>(name, 1.0f, true); };
    hero.IdleClip = clip("idle");
    hero.MoveClip = clip("move");
    hero.AimIdle = clip("aim-idle");
    hero.AimClips = {clip("aim-low"), clip("aim-high")};
}

engine::AssetReferenceGameObjectPtr RegisterHeroTemplate()
{
    engine::AssetCatalog::RegisterTemplate(kHeroGuid, "Units/Hero", engine::Prefab("Hero", &BuildHero));
    return std::make_shared<engine::AssetReferenceGameObject>(kHeroGuid);
}

} // namespace Valdrenn
