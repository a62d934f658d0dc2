/*
 * Owns the teams and answers who is an enemy or ally of a unit, optionally within a range and
 * sorted by distance. Queries build a fresh vector of raw pointers from the team lists, skipping
 * destroyed units. Enemy and ally queries also leave out units that cannot be targeted, while the
 * GetAll queries keep them. Initialize has to run first, since without teams every query comes
 * back empty.
 */
#include "combat/behaviour/TeamManager.h"

#include "combat/units/Unit.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Valdrenn {

namespace {
void AppendTargetable(std::vector<Unit*>& out, const std::vector<engine::Ref<Unit>>& list)
{
    for (const auto& ref : list) {
        if (Unit* unit = ref.get(); unit != nullptr && unit->IsTargetable()) {
            out.push_back(unit);
        }
    }
}
void AppendAll(std::vector<Unit*>& out, const std::vector<engine::Ref<Unit>>& list)
{
    for (const auto& ref : list) {
        if (Unit* unit = ref.get()) {
            out.push_back(unit);
        }
    }
}
std::vector<Unit*> WithinRange(std::vector<Unit*> units, const glm::vec3& position, float range, bool ordered)
{
    // The range is inclusive: at range 5 a unit exactly 5 away stays. Writing the test as a
    // negated <= also drops units whose distance is NaN, which would break the ordering the sort
    // below relies on.
    std::erase_if(units, [&](const Unit* u) { return !(glm::distance(u->LastTransformPosition, position) <= range); });
    if (ordered) {
        // Stable, so units at equal distance keep their order from the team list.
        std::stable_sort(units.begin(), units.end(), [&](const Unit* a, const Unit* b) {
            return glm::distance(a->LastTransformPosition, position) < glm::distance(b->LastTransformPosition, position);
        });
    }
    return units;
}
}  // namespace

void TeamManager::Initialize()
{
    // The player team is created first, so its units come first in the queries that walk all
    // teams.
    _playerTeam = CreateTeam(Team::PlayerTeamId);
    _enemyTeam = CreateTeam(Team::EnemyTeamId);
}

std::shared_ptr<Team> TeamManager::CreateTeam(std::int32_t id)
{
    auto team = std::make_shared<Team>(id);
    _teams.push_back(team);
    return team;
}

std::vector<Team*> TeamManager::GetOtherTeams(const Unit* unit) const
{
    // A null unit or one without a team has no side of its own, so every team counts as another
    // one. GetEnemies follows the same rule.
    const Team* own = unit != nullptr ? unit->Team().get() : nullptr;
    std::vector<Team*> out;
    for (const auto& team : _teams) {
        if (!SameTeam(team.get(), own)) {
            out.push_back(team.get());
        }
    }
    return out;
}

std::vector<Unit*> TeamManager::GetEnemies(const Unit* unit) const
{
    // Asked by every unit, often several times a frame: the other teams are
    // walked in place and the answer's room is made once.
    const Team* own = unit != nullptr ? unit->Team().get() : nullptr;
    // An upper bound: with 8 alive enemies of which 3 cannot be targeted, room is made for 8 and 5
    // are returned.
    std::size_t room = 0;
    for (const auto& team : _teams) {
        if (!SameTeam(team.get(), own)) {
            room += team->AliveUnits.size();
        }
    }
    std::vector<Unit*> out;
    out.reserve(room);
    for (const auto& team : _teams) {
        if (!SameTeam(team.get(), own)) {
            AppendTargetable(out, team->AliveUnits);
        }
    }
    return out;
}

std::vector<Unit*> TeamManager::GetEnemiesWithinRange(const Unit* unit, const glm::vec3& position, float range) const
{
    return WithinRange(GetEnemies(unit), position, range, false);
}

std::vector<Unit*> TeamManager::GetEnemiesWithinRangeOrdered(const Unit* unit, const glm::vec3& position,
                                                             float range) const
{
    return WithinRange(GetEnemies(unit), position, range, true);
}

std::vector<Unit*> TeamManager::GetAllies(const Unit* unit, bool includeSelf) const
{
    std::vector<Unit*> out;
    // The opposite of GetEnemies: without a unit or a team there are no allies at all.
    if (unit == nullptr || unit->Team() == nullptr) {
        return out;
    }
    AppendTargetable(out, unit->Team()->AliveUnits);
    // With includeSelf the unit is still listed only if it is alive and targetable, as it goes
    // through the same filter.
    if (!includeSelf) {
        std::erase(out, unit);
    }
    return out;
}

std::vector<Unit*> TeamManager::GetAlliesWithinRange(const Unit* unit, const glm::vec3& position, float range,
                                                     bool includeSelf) const
{
    return WithinRange(GetAllies(unit, includeSelf), position, range, false);
}

std::vector<Unit*> TeamManager::GetAlliesWithinRangeOrdered(const Unit* unit, const glm::vec3& position, float range,
                                                            bool includeSelf) const
{
    return WithinRange(GetAllies(unit, includeSelf), position, range, true);
}

std::vector<Unit*> TeamManager::GetAllAliveUnits() const
{
    std::vector<Unit*> out;
    for (const auto& team : _teams) {
        AppendAll(out, team->AliveUnits);
    }
    return out;
}

std::vector<Unit*> TeamManager::GetAllDeadUnits() const
{
    std::vector<Unit*> out;
    for (const auto& team : _teams) {
        AppendAll(out, team->DeadUnits);
    }
    return out;
}

std::vector<Unit*> TeamManager::GetAllUnits() const
{
    std::vector<Unit*> out;
    for (const auto& team : _teams) {
        // The order is team by team, alive before dead, so one team's dead come before the next
        // team's living.
        AppendAll(out, team->AliveUnits);
        AppendAll(out, team->DeadUnits);
    }
    return out;
}

// Empties the lists but keeps the Team objects, so pointers to them stay valid and units can be
// added again without another Initialize.
void TeamManager::ClearAllTeams()
{
    for (const auto& team : _teams) {
        team->ClearAll();
    }
}

}  // namespace Valdrenn
