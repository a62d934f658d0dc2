/*
 * Counts the magazines a unit has to eject and emits them through one particle object, loaded on
 * first use. Each drop raises EjectMagazineEmitsLeft; the end-of-frame callback, or the load
 * callback if the object arrives later, emits the total and zeroes it. Both callbacks hold the
 * unit by engine::Ref and do nothing once it is gone.
 */
#include "abilities/records/AbilityData.h"
#include "abilities/UnitAbility.h"
#include "app/ObjectPoolManager.h"
#include "combat/particles/BattleParticles.h"
#include "combat/units/Unit.h"
#include "framework/AddressablesExtensions.h"
#include "framework/VelkoEngine.h"

#include <memory>

namespace Valdrenn {

void Unit::AnimationClipDrop()
{
    UnitAbility* ability = DefaultAbility.get();
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (ability == nullptr || pools == nullptr) {
        return;
    }
    const AssetReference magazine = ability->SpawnAssets().EjectedMagazineAssetReference;
    const auto reference = std::make_shared<engine::AssetReferenceGameObject>(magazine.AssetGUID);
    if (!VelkoCore::AddressablesExtensions::IsValidReference(reference)) {
        return;
    }
    // Each clip drop drops one magazine; the drops of one frame leave in one
    // emission.
    EjectMagazineEmitsLeft += 1;
    const engine::Ref<Unit> self(this);
    if (!EjectMagazineParticleObject && !EjectMagazineParticleLoading) {
        EjectMagazineParticleLoading = true;
        StartCoroutine(pools->GetAssetReferenceCoroutine<EjectParticle>(
            AddressableGroupType::ReleaseOnDestroy, reference, [self](EjectParticle* particle) {
                Unit* unit = self.get();
                // Cleared even when the load gave no particle, so that the next drop can try
                // again; the waiting count is kept for it.
                if (unit != nullptr) unit->EjectMagazineParticleLoading = false;
                if (particle == nullptr || unit == nullptr) return;
                particle->Initialize(unit);
                unit->EjectMagazineParticleObject = engine::Ref<EjectParticle>(particle);
                // Loaded after the frame ended: the waiting magazines leave now.
                if (unit->EjectMagazineEmitsLeft > 0) particle->Emit(unit->EjectMagazineEmitsLeft);
                unit->EjectMagazineEmitsLeft = 0;
            }));
    }
    VelkoCore::VelkoEngine::ContainerDispatch(VelkoCore::DispatchContainerType::WaitForEndOfFrame, [self] {
        Unit* unit = self.get();
        if (unit == nullptr) return;
        // Three drops in one frame queue three callbacks: the first emits 3 and zeroes the count,
        // the other two find nothing left.
        if (EjectParticle* particle = unit->EjectMagazineParticleObject.get(); particle != nullptr && unit->EjectMagazineEmitsLeft > 0) {
            particle->Emit(unit->EjectMagazineEmitsLeft);
            unit->EjectMagazineEmitsLeft = 0;
        }
    });
}

}  // namespace Valdrenn
