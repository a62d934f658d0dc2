/*
 * Moves an agent along a grid path in three stages: Update requests a search when one is due, the
 * search callback installs the result through SetPath, and Follow walks it within one frame's
 * distance budget. _pending is the request being waited for and _path the one being followed, so
 * the agent keeps walking its old path while a new search runs. _waypoint is the index of the
 * point it is heading for.
 */
#include "platform/navigation/AIPath.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AstarPath.h"

namespace engine {

void AIPath::SetDestination(const glm::vec3& value)
{
    if (!Vector3::IsFinite(value)) {
        Debug::LogError("[AIPath] a destination that is not finite was refused.");
        return;
    }
    _destination = value;
}

glm::vec3 AIPath::position() const { return transform()->position(); }

bool AIPath::reachedDestination() const
{
    const glm::vec3 p = position();
    // Height is ignored: a destination 3 m straight above the agent is at distance 0 here.
    return std::hypot(p.x - _destination.x, p.z - _destination.z) <= endReachedDistance;
}

glm::vec3 AIPath::steeringTarget() const
{
    if (!hasPath() || _path->vectorPath.empty()) {
        return position();
    }
    return _path->vectorPath[std::min(_waypoint, _path->vectorPath.size() - 1)];
}

float AIPath::remainingDistance() const
{
    if (!hasPath() || _path->vectorPath.empty()) {
        // Infinity keeps an agent without a path from looking as if it had arrived.
        return std::numeric_limits<float>::infinity();
    }
    const auto& points = _path->vectorPath;
    std::size_t i = std::min(_waypoint, points.size() - 1);
    // Adds the straight leg to the current waypoint and then the legs between the later points: 2
    // m to the waypoint and legs of 3 m and 4 m give 9.
    float total = glm::length(points[i] - position());
    for (; i + 1 < points.size(); ++i) {
        total += glm::length(points[i + 1] - points[i]);
    }
    return total;
}

void AIPath::SearchPath()
{
    AstarPath* astar = AstarPath::active();
    if (astar == nullptr) {
        Debug::LogError("[AIPath] no active AstarPath in the scene; the agent cannot search a path.");
        return;
    }
    _searchedFor = _destination;
    _lastRepath = Time::time();
    ++_searches;
    // The callback runs on a later frame, when this agent may be gone, so it captures a Ref
    // instead of a raw pointer.
    Ref<AIPath> self(this);
    auto request = astar->StartPath(position(), _destination, [self](Path& path) {
        AIPath* agent = self.get();
        // StartPath returns the same Path object that the callback receives, so its address
        // identifies the request.
        if (agent == nullptr || agent->_pending.get() != &path) {
            return; // gone, or a newer request replaced this one
        }
        // Moving the pointer out empties _pending on both branches below, so Update can search
        // again.
        std::shared_ptr<Path> done = std::move(agent->_pending);
        if (done->error && agent->_path != nullptr) {
            return; // keep following the last path; retried on the repath schedule
        }
        agent->SetPath(std::move(done));
    });
    _pending = std::move(request);
}

void AIPath::SetPath(std::shared_ptr<Path> path)
{
    _pending.reset();
    _reachedEnd = false;
    // Heads for point 1, so the agent does not turn back to the path's first point. Follow clamps
    // the index for shorter paths.
    _waypoint = 1;
    if (path != nullptr && !path->IsDone()) {
        Debug::LogError("[AIPath] SetPath needs a path whose search has completed; ignored.");
        return;
    }
    _path = std::move(path);
}

void AIPath::Teleport(const glm::vec3& position, bool clearPath)
{
    if (!Vector3::IsFinite(position)) {
        Debug::LogError("[AIPath] Teleport to a position that is not finite was refused.");
        return;
    }
    transform()->SetPosition(position);
    _velocity = glm::vec3(0.0f);
    if (clearPath) {
        // Dropping _pending as well keeps a search begun from the old position from being
        // followed, since its callback no longer finds a match.
        _path.reset();
        _pending.reset();
        _reachedEnd = false;
    }
}

void AIPath::Update()
{
    // Without a path grid in the scene (a screen's model standing at its
    // anchor) there is nothing to ask; an explicit SearchPath says so.
    if (canSearch && !_pending && Time::time() - _lastRepath >= repathRate && AstarPath::active() != nullptr) {
        // _searchedFor starts out infinite, so it differs from any finite destination until the
        // first search. Once the end is reached, only a changed destination starts another.
        if (_destination != _searchedFor || !_reachedEnd) {
            SearchPath();
        }
    }
    // Cleared first, so the velocity reads zero in each frame in which Follow does not move the
    // agent.
    _velocity = glm::vec3(0.0f);
    const float dt = Time::deltaTime();
    // Follow divides by dt, so a frame without elapsed time must not reach it.
    if (canMove && !isStopped && hasPath() && dt > 0.0f) {
        Follow(dt);
    }
}

void AIPath::Follow(float dt)
{
    const auto& points = _path->vectorPath;
    if (points.empty()) {
        return;
    }
    const glm::vec3 start = position();
    glm::vec3 at = start;
    float budget = maxSpeed * dt;
    if (!std::isfinite(budget) || budget <= 0.0f) {
        return;
    }
    _waypoint = std::min(std::max<std::size_t>(_waypoint, 1), points.size() - 1);
    if (points.size() == 1) {
        _waypoint = 0;
    }
    // Spends the frame's distance over as many waypoints as it covers: with 1 m to go and
    // waypoints 0.4 m and then 3 m further on, the agent passes the first and moves 0.6 m towards
    // the second.
    while (budget > 0.0f) {
        const glm::vec3 target = points[_waypoint];
        const bool last = _waypoint + 1 >= points.size();
        const float toTarget = glm::length(target - at);
        if (last) {
            // Stop at endReachedDistance from the end.
            const float travel = std::min(budget, std::max(0.0f, toTarget - endReachedDistance));
            // Avoids dividing by zero when the agent already stands on the end point.
            if (toTarget > 1e-6f) {
                at += (target - at) / toTarget * travel;
            }
            // The small margin absorbs rounding, because a full last move leaves almost exactly
            // endReachedDistance.
            if (toTarget - travel <= endReachedDistance + 1e-4f) {
                _reachedEnd = true;
            }
            break;
        }
        if (toTarget <= budget) {
            at = target;
            budget -= toTarget;
            ++_waypoint;
        } else {
            at += (target - at) / toTarget * budget;
            budget = 0.0f;
        }
    }
    const glm::vec3 moved = at - start;
    Transform* own = transform();
    own->SetPosition(at);
    // Taken from the distance really covered, so a shortened last move reads slower than maxSpeed.
    _velocity = moved / dt;
    const glm::vec3 flat(moved.x, 0.0f, moved.z);
    // A move that is purely vertical or almost zero gives no heading, so the rotation is kept.
    if (updateRotation && Vector3::SqrMagnitude(flat) > 1e-10f) {
        const glm::quat want = Quaternion::LookRotation(flat);
        own->SetRotation(Quaternion::RotateTowards(own->rotation(), want, rotationSpeed * dt));
    }
}

} // namespace engine
