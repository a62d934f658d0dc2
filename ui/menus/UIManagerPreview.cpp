// UIManager: the hero preview of screens that show another player's hero.
// The template in UIManager.h binds the caller's data to its action; the
// routine here does the rest.
#include "ui/menus/UIManager.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "framework/AddressablesExtensions.h"
#include "framework/Logger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AIPath.h"
#include "screens/shop/PetData.h"

namespace Valdrenn {

namespace {

using PetAccess = GetSetT<Pet*>;

// What the routine's callbacks hand back to it.
struct PreviewState {
    engine::Ref<Hero> hero;
};

// Routines and their arguments are built in plain functions: g++ 12
// mishandles temporaries with destructors inside coroutine bodies.
engine::AssetReferenceGameObjectPtr HeroTemplate()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->HeroAssetAddressable : nullptr;
}

engine::Routine InstantiateHero(std::shared_ptr<PreviewState> state, engine::AssetReferenceGameObjectPtr reference,
    glm::vec3 position, glm::quat rotation, engine::Transform* parent, std::function<void(Hero*)> applyData)
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        VelkoCore::Logger::Game().LogError("[LoadPreviewHero] There is no AddressablesManager: no hero is made.");
        return engine::Routines::Nothing();
    }
    return assets->InstantiateAssetCoroutine(AddressableGroupType::ReleaseOnDestroy, std::move(reference), position,
        rotation, parent, [state, applyData = std::move(applyData)](engine::GameObject* instance) {
            Hero* hero = instance != nullptr ? instance->GetComponent<Hero>() : nullptr;
            if (hero == nullptr) {
                return;
            }
            state->hero = engine::Ref<Hero>(hero);
            // A preview model stands where it is placed: the battle hero's
            // path agent would search a path grid the screen has none of.
            if (auto* agent = instance->GetComponent<engine::AIPath>()) {
                agent->SetEnabled(false);
            }
            if (applyData) {
                applyData(hero);
            }
        });
}

std::shared_ptr<PetData> FindPet(std::int32_t petId)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = manager != nullptr ? manager->ShopUI() : nullptr;
    if (!shop) {
        return nullptr;
    }
    for (const std::shared_ptr<PetData>& pet : shop->PetObjects) {
        if (pet && pet->PetId == petId) {
            return pet;
        }
    }
    return nullptr;
}

// The one template reference of the pet's model (the asset manager keeps one
// per GUID for the run, and a pooled pet remembers the one it came from);
// none when the pet has no model.
engine::AssetReferenceGameObjectPtr PetTemplate(const PetData& pet)
{
    if (!pet.PetGameObjectAssetReference.RuntimeKeyIsValid()) {
        return nullptr;
    }
    return AddressablesManager::CachedTemplateReference(
        std::make_shared<engine::AssetReference>(pet.PetGameObjectAssetReference.AssetGUID));
}

void SetPet(const PetAccess& access, Pet* pet)
{
    if (access.SetFunc()) {
        access.SetFunc()(pet);
    }
}

void RemovePet(const PetAccess& access, Pet* current)
{
    if (current != nullptr) {
        engine::Object::Destroy(current->gameObject());
    }
    SetPet(access, nullptr);
}

// A pooled pet at the hero's pet spot, bound to the hero and handed to the
// setter. A pet delivered after its hero went is destroyed: nobody would own
// it, and the pets' pool hooks leave a released pet standing where it is.
engine::Routine SpawnPet(engine::Ref<Hero> hero, engine::AssetReferenceGameObjectPtr reference, PetAccess access)
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (pools == nullptr) {
        VelkoCore::Logger::Game().LogError("[LoadPreviewHero] There is no ObjectPoolManager: the preview has no pet.");
        return engine::Routines::Nothing();
    }
    ObjectPoolManager::PoolPtr pool = pools->GetAssetReferencePool(AddressableGroupType::Game, reference);
    if (!pool) {
        return engine::Routines::Nothing();
    }
    return pool->GetCoroutineAs<Pet>([hero, access = std::move(access)](Pet* pet) {
        if (pet == nullptr) {
            return;
        }
        Hero* owner = hero.get();
        if (owner == nullptr) {
            engine::Object::Destroy(pet->gameObject());
            return;
        }
        const engine::Transform* spot = owner->PetPosition ? owner->PetPosition.get() : owner->transform();
        pet->transform()->SetPosition(spot->position());
        pet->transform()->SetRotation(spot->rotation());
        pet->SetOwner(owner);
        SetPet(access, pet);
    });
}

// The preview pet follows the hero's pet override. Everything up to the
// pooled pet's delivery happens at once; the routine waits for the pet.
engine::Routine MatchPet(engine::Ref<Hero> hero, const PetAccess& access)
{
    Pet* current = access.GetFunc() ? access.GetFunc()() : nullptr;
    const std::shared_ptr<CharacterData>& build = hero->CharacterData;
    if (!build || !build->OverrideSelectedPet) {
        if (current != nullptr) {
            RemovePet(access, current);
        }
        return engine::Routines::Nothing();
    }
    const std::shared_ptr<PetData> pet = FindPet(*build->OverrideSelectedPet);
    if (!pet) {
        return engine::Routines::Nothing();
    }
    engine::AssetReferenceGameObjectPtr reference = PetTemplate(*pet);
    if (current != nullptr && reference != nullptr && current->AssetReferenceGameObject() == reference) {
        return engine::Routines::Nothing();
    }
    RemovePet(access, current);
    if (!VelkoCore::AddressablesExtensions::IsValidReference(reference)) {
        return engine::Routines::Nothing();
    }
    return SpawnPet(std::move(hero), std::move(reference), access);
}

} // namespace

engine::Routine UIManager::LoadPreviewHeroCore(std::function<void(Hero*)> applyData,
    std::optional<GetSetT<Pet*>> getSetPet, glm::vec3 spawnPosition, glm::quat lookRotation, engine::Transform* tr,
    std::function<void(Hero*)> createdHero)
{
    engine::AssetReferenceGameObjectPtr heroTemplate = HeroTemplate();
    if (!VelkoCore::AddressablesExtensions::IsValidReference(heroTemplate)) {
        co_return;
    }
    auto state = std::make_shared<PreviewState>();
    {
        engine::Routine instantiate
            = InstantiateHero(state, std::move(heroTemplate), spawnPosition, lookRotation, tr, std::move(applyData));
        co_yield std::move(instantiate);
    }
    if (getSetPet && state->hero) {
        engine::Routine pet = MatchPet(state->hero, *getSetPet);
        co_yield std::move(pet);
    }
    if (createdHero) {
        createdHero(state->hero.get());
    }
}

} // namespace Valdrenn
