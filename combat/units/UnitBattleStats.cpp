// Unit: the battle statistics recording of the player's hero.
#include "combat/units/Unit.h"
#include "battle/BattleQueries.h"

#include "app/SubsystemSeams.h"
#include "battle/GameStatistics.h"
#include "combat/weapons/UnitWeapon.h"

#include <memory>

namespace Valdrenn {

void Unit::StartRecordUnitStats()
{
    StopRecordUnitStats();
    GameStatistics = std::make_shared<Valdrenn::GameStatistics>();
    if (!_health || !_energy) {
        return;  // not started up: nothing to listen to yet
    }
    // Every listener writes into the record the unit holds at that moment.
    const auto record = [this]() -> Valdrenn::GameStatistics* { return GameStatistics.get(); };

    _statsSubscriptions.push_back(_unitWeapon->FireWeaponEvent.Subscribe([record](int) {
        if (auto* stats = record()) ++stats->ShotsFired;
    }));
    _statsSubscriptions.push_back(_unitWeapon->PostImpactEvent.Subscribe([record](HitInfo hit) {
        if (auto* stats = record()) {
            const float dealt = hit.AmountDamage + hit.AmountDamageShieldAbsorb;
            stats->DamageDealt += dealt;
            if (dealt > stats->HighestDamageDealt) stats->HighestDamageDealt = dealt;
        }
    }));
    _statsSubscriptions.push_back(PostReceiveDamageEvent.Subscribe([record](HitInfo hit) {
        if (auto* stats = record()) {
            stats->DamageTaken += hit.AmountDamage;
            stats->DamageTakenWithShield += hit.AmountDamageShieldAbsorb;
            const float taken = hit.AmountDamage + hit.AmountDamageShieldAbsorb;
            if (taken > stats->HighestDamageTaken) stats->HighestDamageTaken = taken;
        }
    }));
    // A heal counts here as well as through the health increase below; wave
    // heals only through the increase.
    _statsSubscriptions.push_back(PostReceiveHealEvent.Subscribe([record](HitInfo hit) {
        auto* stats = record();
        if (stats == nullptr || BattleQueries::IsWaveHit(hit)) return;
        stats->HealthRegenerated += hit.AmountHeal;
    }));
    _statsSubscriptions.push_back(_health->ValueChangeEvent().Subscribe([record](float oldValue, float newValue) {
        auto* stats = record();
        if (stats != nullptr && newValue > oldValue) stats->HealthRegenerated += newValue - oldValue;
    }));
    _statsSubscriptions.push_back(_energy->ValueChangeEvent().Subscribe([record](float oldValue, float newValue) {
        auto* stats = record();
        if (stats != nullptr && newValue > oldValue) stats->EnergyRegenerated += newValue - oldValue;
    }));
}

void Unit::StopRecordUnitStats()
{
    // All six go, the energy listener included: one left behind would add
    // to every later recording of this (pooled) unit.
    _statsSubscriptions.clear();
}

}  // namespace Valdrenn
