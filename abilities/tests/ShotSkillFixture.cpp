/*
 * Keeps each unit's cached position in step with where it is placed, so code reading either sees
 * the same spot, totals the damage a unit received, and turns game seconds into frames.
 */
#include "abilities/tests/ShotSkillFixture.h"

#include "platform/engine/Transform.h"

namespace Valdrenn::testing {

SkillTest::SkillTest()
{
    shooter->transform()->SetPosition(glm::vec3(0.0f));
    shooter->LastTransformPosition = glm::vec3(0.0f);
}

TestUnit* SkillTest::Enemy(const glm::vec3& position)
{
    TestUnit* unit = Body(position, teams->EnemyTeam());
    unit->LastTransformPosition = position;
    return unit;
}

float SkillTest::DamageOn(Unit* unit)
{
    float total = 0;
    // A negative amount counts as zero, so it can't cancel damage from another hit.
    for (const ReceivedHit& hit : HitsOn(unit)) total += hit.hit.AmountDamage > 0 ? hit.hit.AmountDamage : 0;
    return total;
}

void SkillTest::RunFor(double seconds)
{
    // Sixty frames a second, rounded to the nearest: 0.33 s is 19.8 frames and gives 20, where the
    // cast alone would cut it to 19.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    engine.StepFrames(frames);
}

}  // namespace Valdrenn::testing
