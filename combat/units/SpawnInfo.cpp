// SpawnInfo's pool rules, and the type tables of the records in SpawnInfo.h.
#include "combat/units/SpawnInfo.h"

#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "combat/units/Unit.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/Debug.h"

#include <memory>

namespace Valdrenn {

namespace {
engine::AssetReferenceGameObjectPtr TemplateOf(const AssetReference& reference)
{
    if (!reference.RuntimeKeyIsValid()) {
        return nullptr;
    }
    return std::make_shared<engine::AssetReferenceGameObject>(reference.AssetGUID);
}

// Gives null both for an invalid reference and when there is no pool manager, so callers need only
// one test.
ObjectPoolManager::PoolPtr PoolOf(const AssetReference& reference)
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    const auto asset = TemplateOf(reference);
    return pools != nullptr && asset ? pools->GetAssetReferencePool(AddressableGroupType::Game, asset) : nullptr;
}
}  // namespace

engine::Routine SpawnInfo::Init()
{
    // Keeps growth and shrinkage paired: with Amount.y at 5, a second growth would add 10 in total
    // while Unload takes back 5.
    if (Initialized) {
        co_return;
    }
    const auto pool = PoolOf(UnitAssetReference);
    if (!pool) {
        engine::Debug::LogError("Unit asset reference is not valid");
        co_return;
    }
    pool->AddSize(Amount.y);
    Initialized = true;
}

void SpawnInfo::Unload()
{
    if (!Initialized) {
        return;
    }
    // Amount.y must still be what it was in Init, or the pool is left at the wrong size. The flag
    // is cleared even when no pool is found, so a later Init can grow it again.
    if (const auto pool = PoolOf(UnitAssetReference)) {
        pool->AddSize(-Amount.y);
    }
    Initialized = false;
}

int SpawnInfo::UnitsAvailableInPool() const
{
    const auto pool = PoolOf(UnitAssetReference);
    return pool ? pool->PoolSize() : 0;
}

engine::Routine SpawnInfo::GetUnitsFromPool(int amount, std::function<void(std::vector<Unit*>)> callback)
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    const auto asset = TemplateOf(UnitAssetReference);
    // Shared with the arrival callbacks, so the list lives as long as any of them. It holds
    // references because a unit can be destroyed before the others have arrived.
    auto arrived = std::make_shared<std::vector<engine::Ref<Unit>>>();
    engine::Component* host = GameManager::Instance();
    if (host == nullptr) {
        host = pools;
    }
    if (pools != nullptr && host != nullptr && amount > 0) {
        engine::Routine all = VelkoCore::CoroutineExtensions::StartMultiCoroutine(
            host, amount, [pools, asset, arrived](int) {
                return pools->GetAssetReferenceCoroutine<Unit>(AddressableGroupType::Game, asset, [arrived](Unit* unit) {
                    if (unit != nullptr) {
                        arrived->emplace_back(unit);
                    }
                });
            });
        co_yield std::move(all);
    }
    // Also runs when nothing was requested or no host exists, so the caller gets an empty list
    // instead of waiting for an answer.
    if (callback) {
        std::vector<Unit*> units;
        for (const auto& ref : *arrived) {
            if (Unit* unit = ref.get()) {
                units.push_back(unit);
            }
        }
        callback(std::move(units));
    }
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::SpawnInfo, Valdrenn::SpawnInfoSet)
