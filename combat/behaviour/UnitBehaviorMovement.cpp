// Movement orders of UnitBehavior: path orders through the grid agent, and
// joystick steps that test the physics scene and the path-finding grid and
// turn a blocked step into a slide along the obstacle.
#include "abilities/UnitAbility.h"
#include "app/gamedata/settings/GameJoystickSettings.h"
#include "app/gamedata/settings/GameMovementSettings.h"
#include "battle/BattleHud.h"
#include "battle/BattleQueries.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/Unit.h"
#include "framework/Seam.h"
#include "app/SubsystemSeams.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

// Straight up; the capsule ends and the downward ground cast are built from it.
constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);

// A vector shorter than 1e-5 gives zero instead of being divided by its tiny length, so callers
// must expect a zero direction, for example when the ordered point is where the unit already
// stands.
glm::vec3 UnitOrZero(const glm::vec3& v)
{
    const float length = glm::length(v);
    return length < 1e-5f ? glm::vec3(0.0f) : v / length;
}

// v without its part along the normal n (unchanged for a degenerate normal).
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& n)
{
    // The normal needs no unit length, since the part along it is divided by its squared length.
    const float squared = glm::dot(n, n);
    if (squared < std::numeric_limits<float>::min()) {
        return v;
    }
    return v - n * (glm::dot(v, n) / squared);
}

// The volume swept through the scene. Both ends and the radius are in world units, fixed at the
// start of a step.
struct Capsule {
    glm::vec3 bottom;
    glm::vec3 top;
    float radius;
};

// Turns the two layer numbers into mask bits. Walkable ground is left out because it is cast
// against separately, for height alone.
int BlockingMask() { return (1 << engine::LayerMask::Obstacle) | (1 << engine::LayerMask::Building); }

// A running non-interruptible cast that a move may not cut.
bool HeldByCast(const UnitBehavior& behavior, const Unit& owner, bool directMovementGuard)
{
    if (behavior.CurrentUnitState() != UnitState::Casting) {
        return false;
    }
    const UnitAbility* active = owner.CurrentActiveAbility.get();
    // A cast that is already ending no longer holds the unit, even if its talent is
    // non-interruptible.
    if (active == nullptr || active->IsEnding()) {
        return false;
    }
    // The ability's talent decides whether a move may cut the cast.
    const auto& talent = active->TalentAction();
    if (talent == nullptr || !talent->NonInterruptable) {
        return false;
    }
    // StopMovement passes false and is refused by any non-interruptible cast. Move passes true and
    // gets the two exceptions below: the default weapon ability, and talents that opt out.
    if (!directMovementGuard) {
        return true;
    }
    return !active->IsDefaultWeaponAbility() && !talent->SkipNonInterruptibleDirectMovement;
}
}  // namespace

// Working data of one joystick step, filled by JoystickStep and passed by reference through the
// two move tests. isSliding comes back set from the physics slide and slows the turn that follows.
struct UnitBehavior::StepRecord {
    glm::vec3 pos{0.0f};
    glm::vec3 nextPosition{0.0f};
    glm::vec3 nextPosDir{0.0f};
    engine::Transform* tr = nullptr;
    bool isSliding = false;
    glm::vec3 increase{0.0f};
    Capsule capsule{};
};

// Orders a move by path or by joystick step. The cast check comes first, so a refused order
// changes nothing except dropping the queued default attack.
void UnitBehavior::Move(const glm::vec3& position, bool directMovement, bool forceSearchPath)
{
    Unit* owner = Owner.get();
    if (owner == nullptr) {
        return;
    }
    if (HeldByCast(*this, *owner, true)) {
        DropQueuedDefaultAttack();
        return;
    }
    if (engine::Transform* marker = TapMovementTransform.get()) {
        marker->SetPosition(position);
    }
    SetAgentDestination(position);
    // Click-to-move overrides directMovement: with both set, the order still goes through the path
    // branch.
    const bool clickToMove = CurrentManualMoveMode == ManualMoveMode::ClickToMove;
    if (!directMovement || clickToMove) {
        SetUnitState(UnitState::Moving);
        SetAgentEnabled(true);
        owner->SetAutoMove(false);
        if (forceSearchPath) {
            AgentSearchPath();
        }
        // A path order gives up the current target at once, whereas JoystickStep decides for
        // itself whether to keep it.
        SetTarget(nullptr);
        DropQueuedDefaultAttack();
    } else {
        JoystickStep(position);
    }
    if (clickToMove && owner == BattleQueries::PlayerHero()) {
        BattleHud().SpawnMoveTargetFootstep(position + glm::vec3(0.0f, 0.1f, 0.0f));
    }
}

// Takes one frame's step towards the position, which supplies only a direction: at speed 5 and a
// frame of 0.02 s the unit advances 0.1, however far away the point lies. Needs a live owner,
// which Move has checked.
void UnitBehavior::JoystickStep(const glm::vec3& position)
{
    Unit* owner = Owner.get();
    engine::Transform* own = owner->transform();
    // The direction is measured from the last recorded position, while the step itself starts at
    // the current transform position.
    MoveInputDirection = UnitOrZero(position - owner->LastTransformPosition);

    StepRecord step;
    const float stepLength = AgentMovementSpeed() * engine::Time::deltaTime();
    step.increase = MoveInputDirection * stepLength;
    step.tr = own;
    step.pos = own->position();
    step.nextPosition = step.pos + step.increase;
    // Becomes zero when the step is shorter than 1e-5, as on a frame with no elapsed time. The
    // turn and the sweep both use this direction.
    step.nextPosDir = UnitOrZero(step.nextPosition - step.pos);

    // Fallback body for a unit without a capsule collider: with these numbers the capsule runs
    // from the unit's position to 2 above it.
    float height = 2.0f;
    float radius = 0.5f;
    glm::vec3 center(0.0f, 1.0f, 0.0f);
    if (const engine::CapsuleCollider* collider = _capsuleCollider.get()) {
        height = collider->height();
        radius = collider->radius();
        center = collider->center();
    }
    step.capsule.bottom = step.pos + center - kUp * (height / 2.0f);
    step.capsule.top = step.capsule.bottom + kUp * height;
    step.capsule.radius = radius;

    // Ground under the desired position.
    engine::RaycastHit ground;
    // Without ground under the target point the unit keeps its present height.
    float pointY = step.pos.y;
    // The cast starts 25 above the target point (50 * 0.5) and travels 50 down, so it finds ground
    // up to about 25 below as well as on higher terrain.
    if (engine::Physics::SphereCast(step.nextPosition + kUp * 50.0f * 0.5f, 0.5f, -kUp, ground, 50.0f,
                                    1 << engine::LayerMask::Walkable, engine::QueryTriggerInteraction::Ignore)) {
        pointY = ground.point.y;
    }

    // Must run before the turn, which reads the isSliding flag set in here.
    TryMoveWithSlide(step, pointY, stepLength);

    // Turning towards the step.
    const GameJoystickSettings& joystick = JoystickSettings();
    const float now = engine::Time::time();
    const UnitAbility* attack = owner->DefaultAbility.get();
    const bool attackCooling = attack != nullptr && now < attack->CanCastTime;
    // While the default attack is held the facing is left alone. After a release at 10.0 with a
    // release time of 0.3, turning resumes at 10.3, or sooner if the attack is still cooling down.
    if (!IsHoldingDefaultAttack() &&
        (now >= DefaultAttackReleaseTime() + joystick.JoystickHeroRotationReleaseTime || attackCooling)) {
        // A unit with a target keeps its facing in this step. The target is dropped just below, so
        // a later step can turn it.
        if (Target() == nullptr) {
            float maxRadians = joystick.JoystickHeroRotationSpeed * engine::Time::deltaTime();
            if (step.isSliding) {
                maxRadians *= MovementSettings().AstarProjectOnPlaneSlidingRotationFactor;
            }
            const glm::vec3 forward =
                engine::Vector3::RotateTowards(own->forward(), step.nextPosDir, maxRadians, 0.0f);
            // Flattened so that the unit stays upright. An almost vertical direction leaves
            // nothing to normalise, and the rotation is then kept.
            glm::vec3 flat(forward.x, 0.0f, forward.z);
            if (glm::dot(flat, flat) > 1e-12f) {
                own->SetRotation(engine::Quaternion::LookRotation(glm::normalize(flat)));
            }
        }
        // The flag saves the target for one step and is used up here; the next step that gets this
        // far clears the target.
        if (DefaultAttackAllowSingleFire) {
            DefaultAttackAllowSingleFire = false;
        } else {
            SetTarget(nullptr);
        }
        DropQueuedDefaultAttack();
    }
    // The step has placed the unit itself, so path following is switched off until a path order in
    // Move enables it again.
    SetAgentEnabled(false);
    owner->SetAutoMove(false);
}

// Sweeps the capsule along the step. A free sweep hands over to the grid test; a blocked one
// slides along the surface hit, without asking the grid and without changing height.
void UnitBehavior::TryMoveWithSlide(StepRecord& step, float pointY, float stepLength)
{
    const float distance = glm::length(step.nextPosition - step.pos);
    engine::RaycastHit hit;
    // A zero step has no direction to sweep, so it counts as unblocked and goes on to the grid
    // test.
    const bool blocked = distance > 0 &&
                         engine::Physics::CapsuleCast(step.capsule.bottom, step.capsule.top, step.capsule.radius,
                                                      step.nextPosDir, hit, distance, BlockingMask(),
                                                      engine::QueryTriggerInteraction::Ignore);
    if (!blocked) {
        TestNearestSlide(step, pointY, stepLength);
        return;
    }
    const GameMovementSettings& settings = MovementSettings();
    // The length left shows how oblique the contact is: about 0.71 for a step at 45 degrees to the
    // wall, 0 for one straight into it.
    glm::vec3 v = ProjectOnPlane(step.nextPosDir, hit.normal);
    const float length = glm::length(v);
    if (length <= settings.AstarProjectOnPlaneDeadZone) {
        SetUnitState(UnitState::Idle);
        return;
    }
    // Lifts weak slides to the minimum: with a minimum of 0.5, a length of 0.25 is scaled by 2.
    // Height is not scaled because the move below ignores it.
    if (length < settings.AstarProjectOnPlaneMinMoveValue) {
        const float scale = settings.AstarProjectOnPlaneMinMoveValue / length;
        v.x *= scale;
        v.z *= scale;
    }
    SetUnitState(UnitState::Moving);
    const glm::vec3 candidate = step.tr->position() + glm::vec3(v.x * stepLength, 0.0f, v.z * stepLength);
    const glm::vec3 offset = candidate - step.pos;
    // A slide that points straight up or down has no horizontal direction; it moves nothing and
    // avoids a division by zero.
    const glm::vec3 flat(v.x, 0.0f, v.z);
    const float flatLength = glm::length(flat);
    if (flatLength > 0) {
        engine::RaycastHit again;
        // Second sweep, from the slid position and with a scaled radius. Its reach is not
        // multiplied by the step length, so it looks well ahead: a slide of 0.7 with a step of 0.1
        // moves 0.07 but tests 0.7.
        const bool stillBlocked = engine::Physics::CapsuleCast(
            step.capsule.bottom + offset, step.capsule.top + offset,
            step.capsule.radius * settings.AstarProjectOnPlaneCapsuleRadiusMultiplier, flat / flatLength, again,
            std::max(length, settings.AstarProjectOnPlaneMinMoveValue), BlockingMask(),
            engine::QueryTriggerInteraction::Ignore);
        if (!stillBlocked) {
            step.tr->SetPosition(candidate);
        }
    }
    // Set even when the second sweep refused the move, so the turn is scaled in that case too.
    step.isSliding = true;
}

// Checks a physically free step against the grid and ends in one of three ways: the full step, a
// slide along the edge of blocked nodes, or Idle.
void UnitBehavior::TestNearestSlide(StepRecord& step, float pointY, float stepLength)
{
    engine::AstarPath* astar = engine::AstarPath::active();
    if (astar == nullptr) {
        return;
    }
    const engine::GridGraph& grid = astar->gridGraph();
    // The search is unconstrained, so the nearest node may itself be unwalkable; later tests
    // depend on that.
    const engine::NNInfo nearest = grid.GetNearest(step.nextPosition, engine::NNConstraint::None());
    const engine::GraphNode* node = nearest.node;
    if (node == nullptr) {
        return;  // off the grid: the unit stays where it is
    }
    const glm::vec3 diff = step.nextPosition - nearest.position;

    const auto neighboursOf = [&grid](const engine::GraphNode& n) {
        std::array<const engine::GraphNode*, 4> around{grid.GetNode(n.x - 1, n.z), grid.GetNode(n.x + 1, n.z),
                                                        grid.GetNode(n.x, n.z - 1), grid.GetNode(n.x, n.z + 1)};
        return around;
    };
    const auto around = neighboursOf(*node);
    // A missing neighbour counts as not walkable here, so a node at the grid's border also enters
    // the branch below.
    int walkable = 0;
    for (const engine::GraphNode* n : around) {
        if (n != nullptr && n->walkable) ++walkable;
    }

    if (walkable < 4) {
        bool open = false;
        for (const engine::GraphNode* n : around) {
            if (n == nullptr || n->walkable) continue;
            int blockedAround = 0;
            for (const engine::GraphNode* m : neighboursOf(*n)) {
                if (m != nullptr && !m->walkable) ++blockedAround;
            }
            // The node itself is among these four, so beside a walkable node a blocked neighbour
            // has at most three blocked sides and the step counts as open. The edge slide is left
            // for blocked nodes deep in an obstacle, or for missing neighbours.
            if (blockedAround < 4) {
                open = true;
                break;
            }
        }
        if (open) {
            walkable = 4;
        } else {
            // The wall normal: a walkable neighbour alone in its column, else in its row.
            const engine::GraphNode* chosen = nullptr;
            // The count includes the neighbour itself, so 1 means alone. If only (5,4) and (5,6)
            // are walkable around (5,5), they share column 5, pass 0 finds nothing, and pass 1
            // takes (5,4). Nothing is chosen only when no neighbour is walkable.
            for (int pass = 0; pass < 2 && chosen == nullptr; ++pass) {
                for (const engine::GraphNode* n : around) {
                    if (n == nullptr || !n->walkable) continue;
                    int same = 0;
                    for (const engine::GraphNode* m : around) {
                        if (m != nullptr && m->walkable && (pass == 0 ? m->x == n->x : m->z == n->z)) ++same;
                    }
                    if (same == 1) {
                        chosen = n;
                        break;
                    }
                }
            }
            if (chosen == nullptr) {
                SetUnitState(UnitState::Idle);
                return;
            }
            const glm::vec3 d = UnitOrZero(chosen->position - node->position);
            // A unit already facing the open side skips the slide and takes the ordinary test
            // below, which lets it walk out.
            if (!(glm::dot(d, step.tr->forward()) > 0)) {
                // Removes the part along the wall normal: with d = (1, 0, 0), a direction of
                // (-0.6, 0, 0.8) becomes (0, 0, 0.8).
                const glm::vec3 v = ProjectOnPlane(step.nextPosDir, d);
                if (!(glm::length(v) > 0)) {
                    SetUnitState(UnitState::Idle);
                    return;
                }
                SetUnitState(UnitState::Moving);
                step.tr->Translate(glm::vec3(v.x * stepLength, 0.0f, v.z * stepLength));
                return;
            }
        }
    }

    // One walkable neighbour is enough, so a unit on a blocked node can leave it. The distance
    // limit refuses points too far from their nearest node, such as those beyond the grid.
    if ((walkable != 0 || node->walkable) && glm::length(diff) <= MovementSettings().AstarNodeSize) {
        SetUnitState(UnitState::Moving);
        // Compares squared lengths: a step under about 1e-5 sets the state to Moving but leaves
        // the position untouched.
        if (glm::dot(step.increase, step.increase) >= 9.9999994e-11f) {
            step.nextPosition.y = pointY;
            step.tr->SetPosition(step.nextPosition);
        }
    } else {
        SetUnitState(UnitState::Idle);
    }
}

// Ends movement unless a non-interruptible cast holds the unit, default weapon attacks included.
// Without an owner the check is skipped and the rest still runs.
void UnitBehavior::StopMovement()
{
    const Unit* owner = Owner.get();
    if (owner != nullptr && HeldByCast(*this, *owner, false)) {
        return;
    }
    MoveInputDirection = glm::vec3(0.0f);
    SetCastOrIdleOrMove(true);
    SetAgentEnabled(false);
}

}  // namespace Valdrenn
