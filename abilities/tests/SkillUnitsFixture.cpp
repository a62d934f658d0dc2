/*
 * Places units for skill tests and turns seconds into frames, keeping a unit's transform and its
 * cached LastTransformPosition equal.
 */
#include "abilities/tests/SkillUnitsFixture.h"

#include "platform/engine/Transform.h"

#include <cmath>

namespace Valdrenn::testing {

SkillUnitsTest::SkillUnitsTest()
{
    shooter->transform()->SetPosition(glm::vec3(0.0f));
    shooter->LastTransformPosition = glm::vec3(0.0f);
}

TestUnit* SkillUnitsTest::At(const glm::vec3& position, const std::shared_ptr<Team>& team, float maxHealth)
{
    TestUnit* unit = Body(position, team);
    unit->statsToInstall.MaxHealth = maxHealth;
    unit->UpdateUnitStats(true);
    unit->LastTransformPosition = position;
    return unit;
}

void SkillUnitsTest::Run(engine::Routine routine, int frames)
{
    routines.push_back(pools->StartCoroutine(std::move(routine)));
    engine.StepFrames(frames);
}

// Rounds to the nearest frame at 60 frames per second, so 0.5 seconds is 30 frames. Cutting off
// instead could lose a frame when the product lands just under a whole number.
void SkillUnitsTest::Advance(float seconds) { engine.StepFrames(static_cast<int>(std::lround(seconds * 60.0f))); }

}  // namespace Valdrenn::testing
