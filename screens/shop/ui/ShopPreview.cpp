/*
 * Runs the loading of a preview model as a chain of routines. Preview starts LoadPreview, which
 * waits a frame and then runs the virtual CreatePreviewObject; for a skin that leads through
 * LoadPreviewHero to the asset manager, whose callback ends in Deliver. The preview may be
 * destroyed at any wait, so the routines carry a Ref and look it up again instead of relying on
 * `this`. PreviewObject is the shared state: Deliver sets it, and Clean or the next load releases
 * it.
 */
#include "screens/shop/ui/ShopPreview.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "items/skins/Skins.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "ui/widgets/UIHero.h"

#include <glm/gtc/quaternion.hpp>

namespace Valdrenn {

using engine::Ref;

// Routines and their arguments are built in plain functions: g++ 12
// mishandles temporaries with destructors inside coroutine bodies.

void ShopPreview::Initialize(engine::Transform* parent, Action onInitialized, std::shared_ptr<IDropable> drop)
{
    (void)onInitialized, (void)drop;
    Parent = Ref<engine::Transform>(parent);
}

void ShopPreview::Preview(std::int32_t index, Action previewCallback)
{
    StartOnGameManager(LoadPreview(Ref<ShopPreview>(this), index, std::move(previewCallback)));
}

// Static, so that nothing in it depends on a component that may be gone after a wait. `live` is
// used only up to the second wait; after that the Ref is tested anew.
engine::Routine ShopPreview::LoadPreview(Ref<ShopPreview> preview, std::int32_t index, Action previewCallback)
{
    co_yield engine::WaitForNextFrame{};
    ShopPreview* live = preview.get();
    if (live == nullptr || !live->Parent) {
        co_return;
    }
    engine::Routine create = live->CreatePreviewObject(index);
    co_yield std::move(create);
    // A preview destroyed while loading (its tile gone) is not called back.
    if (previewCallback && preview) {
        previewCallback();
    }
}

engine::Routine ShopPreview::CreatePreviewObject(std::int32_t index)
{
    (void)index;
    // An empty routine rather than none, because LoadPreview waits on whatever it gets and then
    // runs the callback.
    return engine::Routines::Nothing();
}

void ShopPreview::Clean()
{
    AddressablesManager* assets = AddressablesManager::Instance();
    // Without the manager the reference is kept, so a later call can still release the model.
    if (assets == nullptr) {
        return;
    }
    if (engine::GameObject* model = PreviewObject.get()) {
        assets->ReleaseAsset(AddressableGroupType::ReleaseOnDestroy, model);
    }
    // Cleared after the release, so a second call doesn't release the same model again.
    PreviewObject = Ref<engine::GameObject>();
}

// The parent and the drop are stored before the callback runs, so the callback can already call
// Preview.
void SkinPreview::Initialize(engine::Transform* parent, Action onInitialized, std::shared_ptr<IDropable> drop)
{
    ShopPreview::Initialize(parent, nullptr, nullptr);
    _drop = std::move(drop);
    if (onInitialized) {
        onInitialized();
    }
}

engine::Routine SkinPreview::CreatePreviewObject(std::int32_t index)
{
    return LoadPreviewHero(Ref<SkinPreview>(this), index, UnitAttributeType::Neutral);
}

namespace {

engine::AssetReferenceGameObjectPtr PreviewHeroTemplate()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PreviewHeroAssetReference : nullptr;
}

// Without design data the model stays where it was instantiated, at the parent's position and
// rotation.
void Place(engine::GameObject& model)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = manager ? manager->ShopUI() : nullptr;
    if (!shop) {
        return;
    }
    engine::Transform* at = model.transform();
    at->SetLocalPosition(shop->SkinPreviewPosition);
    // The design holds degrees and glm takes radians, so 180 becomes about 3.14.
    at->SetRotation(glm::quat(glm::radians(shop->SkinPreviewEuler)));
    at->SetLocalScale(shop->SkinPreviewScale);
}

// The delivered model: dressed and placed, or released when its preview
// has gone meanwhile.
void Deliver(const Ref<SkinPreview>& preview, engine::GameObject* model, std::int32_t index,
             UnitAttributeType attributeType)
{
    if (model == nullptr) {
        return;
    }
    SkinPreview* live = preview.get();
    if (live == nullptr) {
        AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, model);
        return;
    }
    // Stored before the model is dressed, so from here on Clean or another load can release it.
    live->PreviewObject = Ref<engine::GameObject>(model);
    live->PreviewHeroSkins = Ref<Skins>(model->GetComponent<Skins>());
    if (auto* hero = model->GetComponent<UIHero>()) {
        // Set before TryUpdateWeapon, so the weapon update already runs on a hero marked as a shop
        // model.
        hero->ShopHero = true;
        hero->TryUpdateWeapon();
    }
    if (Skins* skins = live->PreviewHeroSkins.get()) {
        skins->SetSkin(index, attributeType);
    }
    Place(*model);
}

// The callback holds the Ref and not a pointer, because the model can arrive after the preview is
// destroyed; Deliver then gives it back.
engine::Routine InstantiatePreviewHero(AddressablesManager& assets, engine::AssetReferenceGameObjectPtr reference,
                            engine::Transform* parent, Ref<SkinPreview> preview, std::int32_t index,
                            UnitAttributeType attributeType)
{
    return assets.InstantiateAssetCoroutine(
        AddressableGroupType::ReleaseOnDestroy, std::move(reference), parent->position(), parent->rotation(),
        parent, [preview, index, attributeType](engine::GameObject* model) { Deliver(preview, model, index, attributeType); });
}

}  // namespace

engine::Routine SkinPreview::LoadPreviewHero(Ref<SkinPreview> preview, std::int32_t index,
                                             UnitAttributeType attributeType)
{
    SkinPreview* live = preview.get();
    engine::Transform* parent = live ? live->Parent.get() : nullptr;
    AddressablesManager* assets = AddressablesManager::Instance();
    if (parent == nullptr || assets == nullptr) {
        co_return;
    }
    // The old model goes before the template is looked up, so a missing template leaves the tile
    // empty rather than showing the former skin.
    if (engine::GameObject* previous = live->PreviewObject.get()) {
        assets->ReleaseAsset(AddressableGroupType::ReleaseOnDestroy, previous);
        live->PreviewObject = Ref<engine::GameObject>();
    }
    engine::AssetReferenceGameObjectPtr reference = PreviewHeroTemplate();
    if (!reference) {
        VelkoCore::Logger::Game().LogError("The shop's skin preview has no preview hero template.");
        co_return;
    }
    engine::Routine load = InstantiatePreviewHero(*assets, std::move(reference), parent, preview, index, attributeType);
    co_yield std::move(load);
}

}  // namespace Valdrenn
