/*
 * Checks the teams kept by the fixture's `teams` manager: who belongs to them, who is alive or
 * dead, and what the enemy, ally and range queries return. Units usually come from Alive, which
 * fills their stats and position before they join a team; tests then change health or membership
 * directly. Results are compared as whole lists, so their order is part of the contract and units
 * must be created in the order expected.
 */
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"

#include "combat/testing/CombatFixture.h"

namespace Valdrenn::testing {
namespace {

// A unit that the queries may not target (an interactable ally).
class UntargetableUnit : public TestUnit {
public:
    bool IsTargetable() const override { return false; }
};

class TeamTest : public CombatFixture {
protected:
    TestUnit* Alive(const std::shared_ptr<Team>& team, glm::vec3 position = glm::vec3(0.0f))
    {
        // Stats and position are in place before SetTeam, so the team receives a unit that is
        // already alive.
        TestUnit* unit = MakeUnit();
        unit->UpdateUnitStats(true);
        unit->LastTransformPosition = position;
        unit->SetTeam(team);
        return unit;
    }
    int deaths = 0;
    // Kept as a member so that the listener lasts for the whole test. It is declared after deaths
    // and is therefore destroyed before the counter it writes to.
    engine::EventSubscription counting;
};

TEST_F(TeamTest, TheTwoTeamsExistFromTheStart)
{
    ASSERT_EQ(teams->Teams().size(), 2u);
    EXPECT_EQ(teams->PlayerTeam()->TeamId, 1);
    EXPECT_EQ(teams->EnemyTeam()->TeamId, 2);
    // Compared with a separately built Team(1), so equality rests on the id and not on being the
    // same object.
    EXPECT_TRUE(*teams->PlayerTeam() == Team(1));
    EXPECT_FALSE(SameTeam(teams->PlayerTeam().get(), nullptr));
    EXPECT_TRUE(SameTeam(nullptr, nullptr));
    EXPECT_EQ(teams->EnemyTeam()->GetHashCode(), 2);
}

TEST_F(TeamTest, AddingTwiceLeavesOneEntryAndSettingATeamMovesTheUnit)
{
    TestUnit* unit = Alive(teams->PlayerTeam());
    // SetTeam has already listed the unit, which makes this Add the duplicate.
    teams->PlayerTeam()->Add(unit);
    EXPECT_EQ(teams->PlayerTeam()->AliveUnits.size(), 1u);
    unit->SetTeam(teams->EnemyTeam());
    EXPECT_TRUE(teams->PlayerTeam()->AliveUnits.empty());
    EXPECT_EQ(teams->EnemyTeam()->AliveUnits.size(), 1u);
}

TEST_F(TeamTest, DeathsRaiseTheEventOncePerDeath)
{
    auto& team = *teams->EnemyTeam();
    counting = team.UnitDiedEvent.Subscribe([this](Unit*) { ++deaths; });
    TestUnit* unit = Alive(teams->EnemyTeam());

    // Changing the health is enough: the team moves the unit between its lists and raises the
    // event without a call to UpdateUnitState.
    unit->Health()->SetValue(0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(team.DeadUnits.size(), 1u);
    team.UpdateUnitState(unit);
    EXPECT_EQ(deaths, 1) << "already listed as dead";

    // Revival takes the unit off the dead list, so the next drop to zero is a new death and the
    // count goes from 1 to 2.
    unit->Health()->SetValue(30);
    EXPECT_EQ(team.AliveUnits.size(), 1u);
    EXPECT_TRUE(team.DeadUnits.empty());
    unit->Health()->SetValue(0);
    EXPECT_EQ(deaths, 2);
}

TEST_F(TeamTest, EnemiesAndAlliesAreAliveAndTargetableOnly)
{
    TestUnit* hero = Alive(teams->PlayerTeam());
    TestUnit* friendUnit = Alive(teams->PlayerTeam());
    TestUnit* zombie = Alive(teams->EnemyTeam());
    TestUnit* dead = Alive(teams->EnemyTeam());
    dead->Health()->SetValue(0);
    // Built by hand because Alive makes plain TestUnits. It is alive and on the hero's team, yet
    // has to stay out of the ally and enemy results.
    auto* ally = engine::GameObject::Create("Ally")->AddComponent<UntargetableUnit>();
    ally->UpdateUnitStats(true);
    ally->SetTeam(teams->PlayerTeam());

    EXPECT_EQ(teams->GetEnemies(hero), std::vector<Unit*>{zombie});
    EXPECT_EQ(teams->GetEnemies(zombie), (std::vector<Unit*>{hero, friendUnit}));
    EXPECT_EQ(teams->GetAllies(hero, false), std::vector<Unit*>{friendUnit});
    EXPECT_EQ(teams->GetAllies(hero, true), (std::vector<Unit*>{hero, friendUnit}));
    // The unfiltered lists ignore targetability, so ally appears here. Units come team by team in
    // joining order, with the dead one last.
    EXPECT_EQ(teams->GetAllAliveUnits(), (std::vector<Unit*>{hero, friendUnit, ally, zombie}));
    EXPECT_EQ(teams->GetAllDeadUnits(), std::vector<Unit*>{dead});
    EXPECT_EQ(teams->GetAllUnits(), (std::vector<Unit*>{hero, friendUnit, ally, zombie, dead}));

    teams->PlayerTeam()->Remove(hero);
    EXPECT_EQ(teams->GetAllies(hero, false), (std::vector<Unit*>{friendUnit}))
        << "a unit not in its alive list gets the whole list";

    TestUnit* loner = MakeUnit();
    loner->UpdateUnitStats(true);
    EXPECT_EQ(teams->GetOtherTeams(loner).size(), 2u) << "without a team every team is another";
    // The hero was removed from its team, ally is untargetable and dead is dead, which leaves one
    // unit from each team.
    EXPECT_EQ(teams->GetEnemies(loner), (std::vector<Unit*>{friendUnit, zombie}));
}

TEST_F(TeamTest, RangeQueriesAreInclusiveAndOrderedByDistance)
{
    TestUnit* hero = Alive(teams->PlayerTeam());
    // Distances from the origin are 5, 2, 5.01 and 2: one exactly on the limit, one just beyond
    // it, and a tie.
    TestUnit* far = Alive(teams->EnemyTeam(), {5, 0, 0});
    TestUnit* near = Alive(teams->EnemyTeam(), {0, 0, 2});
    TestUnit* outside = Alive(teams->EnemyTeam(), {5.01f, 0, 0});
    TestUnit* tie = Alive(teams->EnemyTeam(), {0, 2, 0});
    (void)outside;
    EXPECT_EQ(teams->GetEnemiesWithinRange(hero, glm::vec3(0.0f), 5), (std::vector<Unit*>{far, near, tie}));
    EXPECT_EQ(teams->GetEnemiesWithinRangeOrdered(hero, glm::vec3(0.0f), 5), (std::vector<Unit*>{near, tie, far}))
        << "equal distances keep their order";

    // At distance 1 the buddy sits on the limit, while the hero at 0 sorts first when it is
    // included.
    TestUnit* buddy = Alive(teams->PlayerTeam(), {0, 0, 1});
    EXPECT_EQ(teams->GetAlliesWithinRangeOrdered(hero, glm::vec3(0.0f), 1, true), (std::vector<Unit*>{hero, buddy}));
    EXPECT_EQ(teams->GetAlliesWithinRange(hero, glm::vec3(0.0f), 1, false), std::vector<Unit*>{buddy});
}

TEST_F(TeamTest, ClearingEmptiesEveryTeam)
{
    Alive(teams->PlayerTeam());
    // This unit ends up on the dead list, so clearing has to empty both lists.
    Alive(teams->EnemyTeam())->Health()->SetValue(0);
    teams->CreateTeam(3);
    // Relies on CreateTeam appending the new team at the end.
    Alive(teams->Teams().back());
    teams->ClearAllTeams();
    EXPECT_TRUE(teams->GetAllUnits().empty());
    EXPECT_EQ(teams->Teams().size(), 3u);
}

}  // namespace
}  // namespace Valdrenn::testing
