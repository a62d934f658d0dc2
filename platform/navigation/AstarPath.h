// engine::AstarPath: the scene's path-finding service, a component that
// owns one GridGraph. Path requests complete on a later frame: a request
// made in frame N is searched in this component's Update of frame N + 1 or
// later, and its callback runs then (on the main thread), with an error path
// when there is no walkable node or no way. Graph updates queued with
// UpdateGraphs are applied in the same Update, before the searches. The
// first enabled AstarPath is `active`. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/navigation/GridGraph.h"

namespace engine {

using OnPathDelegate = std::function<void(Path&)>;

class AstarPath final : public Component {
public:
    static AstarPath* active();

    GridGraph& data() { return _graph; }
    GridGraph& gridGraph() { return _graph; }
    // Scans the grid at once, then raises OnPostScan.
    void Scan();
    // Raised after every scan of any graph host, on the main thread.
    static Event<AstarPath*>& OnPostScan();

    // Queues a search; the returned path reads IsDone() once it ran.
    std::shared_ptr<Path> StartPath(const glm::vec3& start, const glm::vec3& end, OnPathDelegate callback = {});
    std::shared_ptr<Path> StartFleePath(const glm::vec3& start, const glm::vec3& avoid, float length,
        OnPathDelegate callback = {});
    // Re-tests the nodes in the box in the next Update (FlushGraphUpdates: now).
    void UpdateGraphs(const Bounds& bounds);
    void FlushGraphUpdates();
    NNInfo GetNearest(const glm::vec3& position, const NNConstraint& constraint = {}) const
    {
        return _graph.GetNearest(position, constraint);
    }
    int pendingRequests() const { return static_cast<int>(_requests.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Request {
        std::shared_ptr<Path> path;
        OnPathDelegate callback;
        int frame = 0;
        bool flee = false;
        float fleeLength = 0.0f;
    };
    GridGraph _graph;
    std::deque<Request> _requests;
    std::vector<Bounds> _updates;
};

} // namespace engine
