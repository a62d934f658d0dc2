// engine::AIPath: a moving agent that follows grid paths. While canSearch it
// asks AstarPath::active() for a path to `destination` at most every
// repathRate seconds, when the destination moved or the end of the path is
// not reached yet (SearchPath asks at once). A search that fails keeps the
// agent on its last path (its order stands) and the next automatic search
// waits repathRate like any other, so an unreachable destination never
// makes the agent search every frame. Without an active AstarPath (a scene
// with no path grid, such as a screen showing a model) there is no
// automatic search; SearchPath logs the missing grid. While canMove and not isStopped it
// walks the path at maxSpeed (metres per second) and turns towards its way
// at rotationSpeed (degrees per second) in Update. It stops within
// endReachedDistance of the path's end and then reads reachedEndOfPath. An
// agent without a path (or with an error path) stays where it is. Main
// thread only.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/navigation/GridGraph.h"

namespace engine {

class AIPath final : public CopyableComponent<AIPath> {
public:
    float maxSpeed = 5.0f;
    float rotationSpeed = 360.0f;
    float endReachedDistance = 0.2f;
    float repathRate = 0.5f;
    bool canSearch = true;
    bool canMove = true;
    bool isStopped = false;
    bool updateRotation = true;

    glm::vec3 destination() const { return _destination; }
    // A destination that is not finite is refused with an error log.
    void SetDestination(const glm::vec3& value);
    bool hasPath() const { return _path != nullptr && !_path->error; }
    bool pathPending() const { return _pending != nullptr; }
    bool reachedEndOfPath() const { return _reachedEnd; }
    // Whether the agent is within endReachedDistance of its destination.
    bool reachedDestination() const;
    glm::vec3 velocity() const { return _velocity; }
    glm::vec3 position() const;
    glm::vec3 steeringTarget() const;
    float remainingDistance() const;
    const std::shared_ptr<Path>& path() const { return _path; }
    // Searches requested so far (for tests and summaries).
    int searchCount() const { return _searches; }

    // Asks for a path to the destination now (it completes on a later frame).
    void SearchPath();
    // Follows this path (a done one); null clears the current path.
    void SetPath(std::shared_ptr<Path> path);
    void Teleport(const glm::vec3& position, bool clearPath = true);

    void Update() override;

private:
    void Follow(float dt);

    glm::vec3 _destination{0.0f};
    glm::vec3 _searchedFor{std::numeric_limits<float>::infinity()};
    std::shared_ptr<Path> _path;
    std::shared_ptr<Path> _pending;
    std::size_t _waypoint = 0;
    float _lastRepath = -1e9f;
    int _searches = 0;
    glm::vec3 _velocity{0.0f};
    bool _reachedEnd = false;
};

} // namespace engine
