/*
 * Loads the 3D model of a pet into its shop tile and swaps out the one shown before.
 * CreatePreviewObject lets the base class do its part, then hands over to LoadPet, which looks up
 * the model for the index, releases the old model and waits for the asset manager. The finished
 * model comes back through Deliver, which stores and places it. Because loading spans several
 * frames, the tile is held through a Ref and looked up again after each wait instead of being
 * trusted to still exist.
 */
#include "screens/shop/ui/ShopPreview.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ShopIds.h"

namespace Valdrenn {

using engine::Ref;

namespace {

// Null while there is no game data manager, so callers check the result.
std::shared_ptr<ShopUIData> ShopDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->ShopUI() : nullptr;
}

// Resolves a pet index to a loadable model, or null when there is none.
engine::AssetReferenceGameObjectPtr PetModel(const ShopUIData& shop, std::int32_t index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With 5 pet objects, 0 to 4 pass and 5 gives null.
    if (index < 0 || static_cast<std::size_t>(index) >= shop.PetObjects.size()) return nullptr;
    const std::shared_ptr<PetData> data = VelkoPetId(index).GetData();
    if (!data || !data->PetGameObjectAssetReference.RuntimeKeyIsValid()) return nullptr;
    return AddressablesManager::CachedTemplateReference(
        std::make_shared<engine::AssetReference>(data->PetGameObjectAssetReference.AssetGUID));
}

// The delivered model placed in the tile, or released when its preview has
// gone meanwhile.
void Deliver(const Ref<PetPreview>& preview, engine::GameObject* model)
{
    if (model == nullptr) return;
    PetPreview* live = preview.get();
    if (live == nullptr) {
        // Nobody else holds this model now, so it is given back under the same group it was loaded
        // with.
        AddressablesManager::RuntimeReleaseAsset(AddressableGroupType::ReleaseOnDestroy, model);
        return;
    }
    // Stored before placing, so the next LoadPet finds and releases it even when there is no shop
    // design to place it by.
    live->PreviewObject = Ref<engine::GameObject>(model);
    if (const std::shared_ptr<ShopUIData> shop = ShopDesign()) {
        engine::Transform* at = model->transform();
        at->SetLocalPosition(shop->PetPreviewPosition);
        // The design stores degrees while glm expects radians. Rotation is set in world space,
        // whereas position and scale are relative to the parent.
        at->SetRotation(glm::quat(glm::radians(shop->PetPreviewEuler)));
        at->SetLocalScale(shop->PetPreviewScale);
    }
}

engine::Routine InstantiatePet(AddressablesManager& assets, engine::AssetReferenceGameObjectPtr reference, glm::vec3 position,
                               glm::quat rotation, engine::Transform* parent, Ref<PetPreview> preview)
{
    // The callback captures the Ref by value, because the model may arrive after the tile is gone.
    return assets.InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy, std::move(reference), position, rotation,
        parent, [preview](engine::GameObject* model) { Deliver(preview, model); });
}

Ref<engine::Transform> ParentOf(const Ref<PetPreview>& preview)
{
    PetPreview* live = preview.get();
    return live != nullptr ? live->Parent : Ref<engine::Transform>();
}

}  // namespace

// The base gets neither the callback nor the drop: the callback runs here instead, after `_drop`
// is stored, so it already sees the drop.
void PetPreview::Initialize(engine::Transform* parent, Action onInitialized, std::shared_ptr<IDropable> drop)
{
    ShopPreview::Initialize(parent, nullptr, nullptr);
    _drop = std::move(drop);
    if (onInitialized) onInitialized();
}

engine::Routine PetPreview::CreatePreviewObject(std::int32_t index)
{
    // Taken before the first wait, because the tile may be destroyed while the routine is
    // suspended.
    const Ref<PetPreview> self(this);
    engine::Routine base = ShopPreview::CreatePreviewObject(index);
    co_yield std::move(base);
    const Ref<engine::Transform> parent = ParentOf(self);
    // Ends quietly when the tile is gone or has no parent.
    if (!parent) co_return;
    engine::Routine load = LoadPet(self, index, parent->position(), parent->rotation(), parent.get(), [](Pet*) {});
    co_yield std::move(load);
}

// The Ref, reference and callback are taken by value so that they live in the routine's own frame
// across its waits.
engine::Routine PetPreview::LoadPet(Ref<PetPreview> preview, std::int32_t index, glm::vec3 position, glm::quat rotation,
                                    engine::Transform* parent, PetCallback petCallback)
{
    const std::shared_ptr<ShopUIData> shop = ShopDesign();
    engine::AssetReferenceGameObjectPtr reference = shop ? PetModel(*shop, index) : nullptr;
    AddressablesManager* assets = AddressablesManager::Instance();
    if (!reference || assets == nullptr) {
        if (petCallback) petCallback(nullptr);
        co_return;
    }
    if (PetPreview* live = preview.get()) {
        // Reached only once a new model can be requested, so an index without a model leaves the
        // current one standing. The handle is emptied with the release, so the same model isn't
        // released again by the next load.
        if (engine::GameObject* previous = live->PreviewObject.get()) {
            assets->ReleaseAsset(AddressableGroupType::ReleaseOnDestroy, previous);
            live->PreviewObject = Ref<engine::GameObject>();
        }
    }
    engine::Routine load = InstantiatePet(*assets, std::move(reference), position, rotation, parent, preview);
    co_yield std::move(load);
    co_yield engine::WaitForNextFrame{};
}

}  // namespace Valdrenn
