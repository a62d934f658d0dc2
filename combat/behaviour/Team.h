// Team: one side of a battle and the units on it, each filed as alive or
// dead in the order it joined that list. Units join and leave through
// Unit::SetTeam; their health changes move them between the lists. Owned by
// the TeamManager (units hold it shared). Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "combat/units/CombatEvents.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <vector>

namespace Valdrenn {

class Team {
public:
    static constexpr std::int32_t PlayerTeamId = 1;
    static constexpr std::int32_t EnemyTeamId = 2;

    explicit Team(std::int32_t teamId) : TeamId(teamId) {}
    virtual ~Team() = default;
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    std::int32_t TeamId = 0;
    // Members; a destroyed unit reads none and is skipped by every query.
    std::vector<engine::Ref<Unit>> AliveUnits;
    std::vector<engine::Ref<Unit>> DeadUnits;
    // Raised with a unit when it moves from alive to dead.
    EngineUnitEvent UnitDiedEvent;

    // Files the unit as alive or dead, unless it is already in that list.
    void Add(Unit* unit);
    void Remove(Unit* unit);
    // Moves a unit whose state no longer matches its list; a move to the
    // dead list raises UnitDiedEvent unless `raiseDiedEvent` is false (a unit
    // put away into its pool has not died).
    void UpdateUnitState(Unit* unit, bool raiseDiedEvent = true);
    void ClearAll();

    std::int32_t GetHashCode() const { return TeamId; }
    // Same run-time type and TeamId.
    friend bool operator==(const Team& a, const Team& b);
};

// Team equality through pointers: none equals none only.
bool SameTeam(const Team* a, const Team* b);

}  // namespace Valdrenn
