/*
 * Builds a hero model in code and registers it in the asset catalog as a prefab under a fixed
 * guid. The prefab holds the build function, which is given the root object and fills it: the
 * collider first, then the bones, then the components that point at those bones. That order
 * matters because the skin, back-pack, pouch and chest references are taken from transforms that
 * must already exist. The caller gets back a reference carrying only the guid.
 */
#include "screens/hero/ui/PreviewHeroTemplate.h"

#include "combat/hero/Hero.h"
#include "combat/hero/HeroTemplate.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/skins/SkinRig.h"
#include "items/skins/Skins.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/physics/Collider.h"
#include "ui/widgets/UIHero.h"

namespace Valdrenn {

namespace {

// Shared by the registration and the returned reference. If the two strings differed, the
// reference would name a template that was not registered.
constexpr const char* kPreviewHeroGuid = "units-PreviewHero";

engine::Transform* Child(engine::Transform* parent, const char* name, glm::vec3 localPosition)
{
    engine::Transform* child = engine::GameObject::Create(name, parent)->transform();
    child->SetLocalPosition(localPosition);
    return child;
}

void BuildPreviewHero(engine::GameObject& root)
{
    root.SetLayer(engine::LayerMask::Unit);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    // With its centre at y 1 and a height of 2, the capsule runs from y 0 to y 2, so the root's
    // origin lies at the feet.
    capsule->SetCenter({0, 1, 0});
    capsule->SetRadius(0.4f);
    capsule->SetHeight(2.0f);
    root.AddComponent<engine::AnimancerComponent>();

    // The skeleton the skins bind their meshes to, by bone name.
    engine::Transform* hips = Child(root.transform(), "Hips", {0, 1.0f, 0});
    // Positions are relative to the parent, so heights add up: hips at 1.0, spine at 1.3, head at
    // 1.8. Moving the hips moves everything above them.
    engine::Transform* spine = Child(hips, "Spine", {0, 0.3f, 0});
    engine::Transform* head = Child(spine, "Head", {0, 0.5f, 0});
    auto* bones = root.AddComponent<HumanoidBones>();
    bones->bones = {{"Hips", engine::Ref<engine::Transform>(hips)}, {"Spine", engine::Ref<engine::Transform>(spine)},
        {"Head", engine::Ref<engine::Transform>(head)}};
    auto* body = engine::GameObject::Create("Body", root.transform())->AddComponent<SkinnedMeshRenderer>();
    body->bones = {engine::Ref<engine::Transform>(hips), engine::Ref<engine::Transform>(spine), engine::Ref<engine::Transform>(head)};
    auto* skins = root.AddComponent<Skins>();
    skins->SkinnedMeshRenderer = engine::Ref<SkinnedMeshRenderer>(body);
    skins->HeadTransform = engine::Ref<engine::Transform>(head);
    // Hung from the spine so that it follows the upper body: 0.1 above the spine and 0.2 behind
    // it.
    skins->BackPackTransform = engine::Ref<engine::Transform>(Child(spine, "BackPack", {0, 0.1f, -0.2f}));
    skins->PouchTransform = engine::Ref<engine::Transform>(Child(hips, "Pouch", {0.2f, 0, 0}));

    // The gun in the right hand; the menu model builds it from the gear.
    Child(root.transform(), "GunRight", {0.3f, 1.4f, 0.8f})->gameObject()->AddComponent<WeaponVisual>();
    auto* hero = root.AddComponent<Hero>();
    GiveHeroClips(*hero);
    // This skeleton has no chest bone of its own, so the spine stands in for it.
    hero->UpperChestTransform = engine::Ref<engine::Transform>(spine);
    hero->PetPosition = engine::Ref<engine::Transform>(Child(root.transform(), "PetPosition", {-1.0f, 0, -1.0f}));
    // Finds the gun builder when it wakes.
    root.AddComponent<UIHero>();
}

}  // namespace

engine::AssetReferenceGameObjectPtr RegisterPreviewHeroTemplate()
{
    engine::AssetCatalog::RegisterTemplate(kPreviewHeroGuid, "Units/PreviewHero", engine::Prefab("PreviewHero", &BuildPreviewHero));
    return std::make_shared<engine::AssetReferenceGameObject>(kPreviewHeroGuid);
}

}  // namespace Valdrenn
