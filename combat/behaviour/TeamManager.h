// TeamManager: the registry of teams and the questions combat asks of them:
// enemies and allies of a unit (alive and targetable only), within a range
// of a point (inclusive; optionally nearest first), and every alive or dead
// unit. Every query returns a new list the caller owns. The player team (1)
// and the enemy team (2) exist from creation. Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "combat/behaviour/Team.h"
#include "framework/MonoSingleton.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace Valdrenn {

class TeamManager : public VelkoCore::MonoSingleton<TeamManager> {
public:
    const std::vector<std::shared_ptr<Team>>& Teams() const { return _teams; }
    const std::shared_ptr<Team>& PlayerTeam() const { return _playerTeam; }
    const std::shared_ptr<Team>& EnemyTeam() const { return _enemyTeam; }

    // A new team appended to Teams.
    std::shared_ptr<Team> CreateTeam(std::int32_t id);
    // Teams not equal to the unit's team (every team for a unit without one).
    std::vector<Team*> GetOtherTeams(const Unit* unit) const;
    std::vector<Unit*> GetEnemies(const Unit* unit) const;
    // Cached positions (Unit::LastTransformPosition) at most `range` away.
    std::vector<Unit*> GetEnemiesWithinRange(const Unit* unit, const glm::vec3& position, float range) const;
    // The same, nearest first; equal distances keep their order.
    std::vector<Unit*> GetEnemiesWithinRangeOrdered(const Unit* unit, const glm::vec3& position, float range) const;
    std::vector<Unit*> GetAllies(const Unit* unit, bool includeSelf) const;
    std::vector<Unit*> GetAlliesWithinRange(const Unit* unit, const glm::vec3& position, float range,
                                            bool includeSelf) const;
    std::vector<Unit*> GetAlliesWithinRangeOrdered(const Unit* unit, const glm::vec3& position, float range,
                                                   bool includeSelf) const;
    std::vector<Unit*> GetAllAliveUnits() const;
    std::vector<Unit*> GetAllDeadUnits() const;
    // Per team, its alive units followed by its dead ones.
    std::vector<Unit*> GetAllUnits() const;
    // Empties both lists of every team (a map is unloaded).
    void ClearAllTeams();

    // Makes the player team and the enemy team (the singleton's creation).
    void Initialize() override;

private:
    std::vector<std::shared_ptr<Team>> _teams;
    std::shared_ptr<Team> _playerTeam;
    std::shared_ptr<Team> _enemyTeam;
};

}  // namespace Valdrenn
