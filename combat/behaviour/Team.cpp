/*
 * Keeps a team's alive and dead lists in step with its units' state and defines when two teams
 * count as the same. UpdateUnitState moves only units already listed, so Add has to come first.
 */
#include "combat/behaviour/Team.h"

#include "combat/units/Unit.h"

#include <algorithm>
#include <typeinfo>

namespace Valdrenn {

namespace {
bool Contains(const std::vector<engine::Ref<Unit>>& list, const Unit* unit)
{
    return std::any_of(list.begin(), list.end(), [unit](const engine::Ref<Unit>& u) { return u.get() == unit; });
}
// Also drops entries whose unit is destroyed, so each removal tidies the list.
void Erase(std::vector<engine::Ref<Unit>>& list, const Unit* unit)
{
    std::erase_if(list, [unit](const engine::Ref<Unit>& u) { return u.get() == unit || !u; });
}
}  // namespace

void Team::Add(Unit* unit)
{
    if (unit == nullptr) {
        return;
    }
    // Only the matching list is checked; moving between lists is left to UpdateUnitState.
    auto& list = unit->IsAlive() ? AliveUnits : DeadUnits;
    if (!Contains(list, unit)) {
        list.emplace_back(unit);
    }
}

void Team::Remove(Unit* unit)
{
    Erase(AliveUnits, unit);
    Erase(DeadUnits, unit);
}

void Team::UpdateUnitState(Unit* unit, bool raiseDiedEvent)
{
    if (unit == nullptr) {
        return;
    }
    if (unit->IsAlive()) {
        if (Contains(DeadUnits, unit)) {
            Erase(DeadUnits, unit);
            AliveUnits.emplace_back(unit);
        }
        return;
    }
    if (Contains(AliveUnits, unit)) {
        Erase(AliveUnits, unit);
        DeadUnits.emplace_back(unit);
        if (raiseDiedEvent) {
            // Raised after the move, so handlers already find the unit in DeadUnits. A repeated
            // call finds it there and raises nothing.
            UnitDiedEvent.Invoke(unit);
        }
    }
}

void Team::ClearAll()
{
    AliveUnits.clear();
    DeadUnits.clear();
}

bool operator==(const Team& a, const Team& b) { return typeid(a) == typeid(b) && a.TeamId == b.TeamId; }

bool SameTeam(const Team* a, const Team* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return *a == *b;
}

}  // namespace Valdrenn
